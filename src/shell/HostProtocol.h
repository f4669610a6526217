#pragma once
// The numbers both sides of the host boundary agree on: the numbered operations of
// RunQueryFunction / RunUpdateFunction and the window messages between host and screens.
// The plug-in and the host stand-in both include this header, so a number lives in one place.

#include "platform/win/WinMessages.h"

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

// Window messages ($402, $403, $404).
constexpr UINT WM_FORMRESIZE = WM_USER + 2;  // host to screen: WParam height, LParam width
constexpr UINT WM_QUERYSTART = WM_USER + 3;  // library to the host application window
constexpr UINT WM_FORMCLOSED = WM_USER + 4;  // library to the host control: a screen closes
