#pragma once
// The way from a list screen's row to the modal order viewer ("直配订单显示").

#include <QString>

class QWidget;

// One order to show: the row's ordering department and bill number, and the period to look in.
struct TOrderViewerRequest {
    QString OperCode;
    QString DeptCode;
    QString BillNo;
    QString Period;
};

// Builds the viewer owned by Owner over the host object, shows it modally and frees it.
// TFrmOrdanixSearch::CreateForBill does the building.
void OpenOrderViewer(QWidget* Owner, const TOrderViewerRequest& Request);

// The period of an order: the year and month of its order date 'yyyymmdd'.
QString OrderPeriodOf(const QString& OrderDate);
