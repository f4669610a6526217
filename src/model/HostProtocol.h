#pragma once
// The numbers both sides of the host boundary agree on: the numbered operations of
// RunQueryFunction / RunUpdateFunction and the window messages between host and screens.
// The plug-in and the host stand-in both include this header, so a number lives in one place.

#include <QString>

// RunQueryFunction
constexpr int qfNewBillNo = 0;
constexpr int qfFirstBill = 1;
constexpr int qfPriorBill = 2;
constexpr int qfNextBill = 3;
constexpr int qfLastBill = 4;
constexpr int qfLoadBill = 5;
constexpr int qfJxcList = 13;
constexpr int qfStockRates = 14;
constexpr int qfQueryScreenOpen = 28;
constexpr int qfFindBill = 31;
constexpr int qfCheckSupplierGoods = 59;
constexpr int qfLastPurchasePrice = 60;

// RunUpdateFunction
constexpr int ufSaveNewBill = 0;
constexpr int ufDeleteBill = 1;
constexpr int ufSaveBill = 2;
constexpr int ufConfirmBill = 8;
constexpr int ufTerminateBill = 9;
constexpr int ufSuspendBill = 10;
constexpr int ufLoadGoods = 43;

// The order type of every request: direct-delivery order.
inline const QString DirectOrderType = QStringLiteral("2");

// Window messages: WM_USER ($400) + 2, + 3, + 4.
constexpr unsigned WM_FORMRESIZE = 0x0402; // host to screen: WParam height, LParam width
constexpr unsigned WM_QUERYSTART = 0x0403; // library to the host application window
constexpr unsigned WM_FORMCLOSED = 0x0404; // library to the host control: a screen closes
