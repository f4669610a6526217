/*
 * Maps each order action to the host's update operation and its required order state. It then
 * builds and sends the request, reporting a refused request value or the host's message lines.
 */
#include "model/OrderAction.h"

#include "model/HostProtocol.h"
#include "model/UnitHostRequests.h"

int OrderActionFunction(TOrderAction Action)
{
    switch (Action) {
    case TOrderAction::Confirm: return ufConfirmBill;
    case TOrderAction::Terminate: return ufTerminateBill;
    case TOrderAction::Suspend: break;
    }
    // Suspend, and any value outside the enumeration, ends here.
    return ufSuspendBill;
}

QString OrderActionState(TOrderAction Action)
{
    return Action == TOrderAction::Confirm ? QStringLiteral("0") : QStringLiteral("1");
}

TOrderActionResult RunOrderAction(ICoorDisp& Host, TOrderAction Action, const QString& DeptCode,
                                  const QString& BillNo, const QString& StaffCode,
                                  const QString& StaffName, const QString& Note)
{
    TOrderActionResult Result;
    // Only a suspension carries Note; confirm and terminate share one request shape.
    const THostParams Request = Action == TOrderAction::Suspend
        ? SuspendBillParams(DeptCode, BillNo, StaffCode, StaffName, Note)
        : BillActionParams(DeptCode, BillNo, StaffCode, StaffName);
    if (!Request.Ok()) {
        Result.Status = TOrderActionResult::TStatus::BadRequest;
        Result.Error = Request.Error();
        return Result;
    }
    QVariant Data;
    QVariant Params = Request.Value();
    // When the host refuses, its message lines left in Data are kept for the caller to show.
    if (!Host.RunUpdateFunction(OrderActionFunction(Action), Data, Params)) {
        Result.Status = TOrderActionResult::TStatus::Refused;
        Result.HostErrors = Data;
    }
    return Result;
}
