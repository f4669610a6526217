#pragma once
// Requests to the host's numbered operations (RunQueryFunction / RunUpdateFunction) and readers
// of their replies. Params is a text of fields joined by TAB. A field holding TAB, CR or LF would
// shift the host's fields, so such a request is refused: check Ok() and show Error instead of
// sending it.

#include "model/HostProtocol.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

// The Params of one request, or why it was refused.
class THostParams {
public:
    THostParams() = default;
    static THostParams Text(const QString& AText);
    static THostParams Unassigned();
    static THostParams Refused(const QString& AError);

    bool Ok() const { return FError.isEmpty(); }
    QString Error() const { return FError; }
    // The Params argument to pass: the text, or an invalid QVariant where none is sent.
    QVariant Value() const { return FValue; }
    QString ToString() const { return FValue.toString(); }

private:
    QVariant FValue;
    QString FError;
};

// One field of a request with the caption named in a refusal.
struct THostField {
    QString Caption;
    QString Value;
};

// Joins the fields by TAB; refused when one holds TAB, CR or LF.
THostParams JoinHostFields(const QList<THostField>& Fields);

// qfNewBillNo: period; unit chain code; "2".
THostParams NewBillNoParams(const QString& Period, const QString& Dybm);
// qfFirstBill and qfLastBill: period; ordering department; "2"; state.
THostParams FirstLastBillParams(const QString& Period, const QString& DeptCode, const QString& State);
// qfPriorBill and qfNextBill: period; ordering department; "2"; current bill number; state.
THostParams PriorNextBillParams(const QString& Period, const QString& DeptCode,
                                const QString& BillNo, const QString& State);
// qfLoadBill of the viewer, confirm and terminate/suspend screens: with auxiliary accounting on
// (sub-code or batch number) three more fields "0", "0", "1".
THostParams LoadBillParams(const QString& Period, const QString& DeptCode, const QString& BillNo,
                           bool AuxAccounting);
// qfLoadBill of the change screen: period; department; "2"; bill; CalcKcl; Calcbv[; "1"].
THostParams LoadBillModifyParams(const QString& Period, const QString& DeptCode,
                                 const QString& BillNo, const QString& CalcKcl,
                                 const QString& Calcbv, bool AuxAccounting);

// The order line a qfJxcList request is about.
struct TJxcLine {
    QString GoodsCode;
    double Dwbl = 0;
    int Phhs = 0;
    QString Spph;
    QString Scrq;
    QString Zmbm;
};
// qfJxcList: period; goods; ratio; receiving department; DateBegin; DateEnd; then with sub-code
// or batch-number accounting on "0"; "1"; Spph; Scrq; Zmbm; "" -- except for a batch-kept line
// (Phhs 1, batch accounting on) that lacks its batch number or production date.
THostParams JxcListParams(const QString& Period, const TJxcLine& Line, const QString& RecvDept,
                          const QString& DateBegin, const QString& DateEnd, bool Zmqy,
                          bool Ypphqy);
// qfStockRates.
THostParams StockRatesParams(const QString& Period, const QString& RecvDept,
                             const QString& GoodsCode, const QString& CalcKcl,
                             const QString& Calcbv, const QString& Spph, const QString& Scrq,
                             const QString& Zmbm);
// qfQueryScreenOpen: the period alone.
THostParams QueryScreenOpenParams(const QString& Period);
// qfFindBill: period; department; "2"; typed bill number; state.
THostParams FindBillParams(const QString& Period, const QString& DeptCode, const QString& BillNo,
                           const QString& State);
// qfFindBill of the change screen: the first four fields only.
THostParams FindBillModifyParams(const QString& Period, const QString& DeptCode,
                                 const QString& BillNo);
// qfCheckSupplierGoods and qfLastPurchasePrice: period; goods; supplier; receiving department.
THostParams SupplierGoodsParams(const QString& Period, const QString& GoodsCode,
                                const QString& SupplierCode, const QString& RecvDept);

// ufSaveNewBill: exactly "2\t0".
THostParams SaveNewBillParams();
// ufDeleteBill: department; "2"; bill number.
THostParams DeleteBillParams(const QString& DeptCode, const QString& BillNo);
// ufSaveBill: Params unassigned.
THostParams SaveBillParams();
// ufConfirmBill and ufTerminateBill: department; "2"; bill; staff code; staff name.
THostParams BillActionParams(const QString& DeptCode, const QString& BillNo,
                             const QString& StaffCode, const QString& StaffName);
// ufSuspendBill: as BillActionParams, then the note.
THostParams SuspendBillParams(const QString& DeptCode, const QString& BillNo,
                              const QString& StaffCode, const QString& StaffName,
                              const QString& Note);
// ufLoadGoods: "2"; current date; "(f_bmbm='<level-1 code>')"; supplier; ""; staff; "1";
// FirstGys; "1"; CalcKcl; Calcbv. The level-1 length is the first character of DeptStructure;
// refused when that is no digit.
THostParams LoadGoodsParams(const QString& CurrentDate, const QString& RecvDept,
                            const QString& DeptStructure, const QString& SupplierCode,
                            const QString& StaffCode, const QString& FirstGys,
                            const QString& CalcKcl, const QString& Calcbv);

// A bill number reply as a 64-bit integer; 0 (and Ok false) when it is no integer.
qint64 ReplyBillNo(const QVariant& Data, bool* Ok = nullptr);
// A Boolean reply: a bool, a number (not 0 is true) or the text true/false or a number.
bool ReplyBoolean(const QVariant& Data, bool* Ok = nullptr);
// A data packet reply.
QByteArray ReplyPacket(const QVariant& Data);

// The three figures qfJxcList leaves in Params: opening stock, daily average, stock.
struct TJxcFigures {
    double Opening = 0;
    double DailyAverage = 0;
    double Stock = 0;
};
// False when Params does not hold three numbers joined by TAB.
bool ReadJxcFigures(const QVariant& Params, TJxcFigures& Figures);
