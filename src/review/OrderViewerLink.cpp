#include "review/OrderViewerLink.h"

#include "review/UnitOrdanixSearch.h"
#include "shell/UnitBaseForm.h"

void OpenOrderViewer(QWidget* Owner, const TOrderViewerRequest& Request)
{
    // Closes at once, without a box, when the host does not deliver the bill.
    const std::unique_ptr<TFrmOrdanixSearch> Viewer = TFrmOrdanixSearch::CreateForBill(
        Owner, Request.Period, Request.BillNo, Request.DeptCode, Request.OperCode, HostIntf);
    Viewer->exec();
}

QString OrderPeriodOf(const QString& OrderDate)
{
    return OrderDate.trimmed().left(6);
}
