#pragma once
// Confirming, terminating or suspending one order through the host: the one place a rule of these
// actions goes. The confirm screen and the terminate and suspend screen act on their shown bill
// (TBillBrowse), the batch screen on each ticked order of its list.

#include "model/VornaskMIS_TLB.h"

#include <QString>
#include <QVariant>

enum class TOrderAction { Confirm, Terminate, Suspend };

// The host's operation of an action (ufConfirmBill, ufTerminateBill, ufSuspendBill).
int OrderActionFunction(TOrderAction Action);
// The order state an action needs: "0" pending for confirming, "1" confirmed for the others.
QString OrderActionState(TOrderAction Action);

struct TOrderActionResult {
    enum class TStatus {
        Done,       // the host carried it out
        BadRequest, // a value of the request was refused before sending: Error says which
        Refused,    // the host refused: its message lines in HostErrors
    };
    TStatus Status = TStatus::Done;
    QString Error;
    QVariant HostErrors;
    bool Ok() const { return Status == TStatus::Done; }
};

// The action on bill BillNo of the ordering department DeptCode (empty: any), by the operator
// StaffCode/StaffName; a suspension carries Note.
TOrderActionResult RunOrderAction(ICoorDisp& Host, TOrderAction Action, const QString& DeptCode,
                                  const QString& BillNo, const QString& StaffCode,
                                  const QString& StaffName, const QString& Note);
