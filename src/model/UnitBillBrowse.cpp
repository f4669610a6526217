/*
 * Browses bills through host query functions and keeps the loaded bill in the shared line list and
 * in its own head and context. Navigate and FindBill locate a bill number, ask through the Leave
 * callback before dropping the current bill, and hand over to LoadBill, which reads into fresh
 * lines and swaps them in only after every step passed. The state actions and deletion check the
 * maker control, ask the user, call the host and clear the bill. Each outcome is a TBrowseResult
 * whose Box carries the message to show, so the class itself displays nothing.
 */
#include "model/UnitBillBrowse.h"

#include "model/UnitBillPacket.h"

#include "model/UnitLineCalc.h"
#include "model/OrderAction.h"
#include "model/QuarnQueries.h"
#include "model/UnitSysmsgInfo.h"
#include "platform/win/MessageBoxFlags.h"
#include "platform/data/StrToInt.h"
#include "model/HostProtocol.h"
#include "model/UnitHostRequests.h"
#include "model/UnitSet.h"
#include "model/VornaskMIS_TLB.h"
#include "model/GlobalText.h"

#include <algorithm>
#include <exception>

const QString TBillBrowse::FirstBillText = QStringLiteral("已是首张直配订单!");
const QString TBillBrowse::LastBillText = QStringLiteral("已是末张直配订单!");

namespace {

const QString OwnBillText = QStringLiteral("订单本人控制下不能操作非本人单据!");

TBrowseBox Warning(const QString& Text, const QString& Focus = QString())
{
    return {Text, QStringLiteral("警告"), MB_OK | MB_ICONWARNING, Focus};
}

TBrowseResult Refusal(const TBrowseBox& Box)
{
    TBrowseResult R;
    R.Status = TBrowseStatus::Refused;
    R.Box = Box;
    return R;
}

TBrowseBox Question(const QString& Text, const QString& Caption, unsigned Extra = 0)
{
    return {Text, Caption, MB_YESNO | MB_ICONQUESTION | Extra, QString()};
}

} // namespace

TBillBrowse::TBillBrowse(TBrowseKind Kind, ICoorDisp* Host, TQuarnQueries& Quarn,
                         const TsysmsgInfo& Info, TIndentRecords& Lines)
    : FKind(Kind), FHost(Host), FQuarn(Quarn), FInfo(Info), FLines(Lines)
{
    // Change and Confirm start on state 0, the other kinds on state 1.
    const bool Pending = Kind == TBrowseKind::Change || Kind == TBrowseKind::Confirm;
    FContext.StateFilter = Pending ? QStringLiteral("0") : QStringLiteral("1");
}

void TBillBrowse::SetStateFilter(int StateIndex)
{
    // Indices outside 0..3 fall back to 1: -1 and 7 both filter on state 1.
    if (StateIndex < 0 || StateIndex > 3)
        StateIndex = 1;
    FContext.StateFilter = QString::number(StateIndex);
}

void TBillBrowse::SetCalcOptions(bool CalcKcl, bool Calcbv)
{
    FCalcKcl = CalcKcl;
    FCalcbv = Calcbv;
}

void TBillBrowse::SetSupplier(const QString& Code, const QString& Name)
{
    FHead.Chbm = Code;
    FHead.Chbmmc = Name;
}

void TBillBrowse::SetSuspendNote(const QString& Note)
{
    FContext.SuspendNote = Note.trimmed();
}

bool TBillBrowse::AuxAccounting() const
{
    // Either flag at "1" turns on the sub-code loading and barcode lookups.
    return FInfo.Zmqy == QLatin1String("1") || FInfo.Ypphqy == QLatin1String("1");
}

TBrowseResult TBillBrowse::HostRefused(const QVariant& Errors) const
{
    return Refusal({HostErrorText(Errors, QString()), QStringLiteral("错误"),
                    MB_OK | MB_ICONERROR, QString()});
}

TBrowseBox TBillBrowse::LeaveQuestion() const
{
    return Question(QStringLiteral("直配订单 ") + FContext.BillNo + QStringLiteral(" 的修改尚未保存，确认要放弃修改吗？"),
                    QStringLiteral("提问"), MB_DEFBUTTON2);
}

TBrowseResult TBillBrowse::Navigate(TBrowseMove Move, const TAskUser& Leave)
{
    // Prior and Next search from the current bill number; First and Last need only period,
    // department and state.
    const bool FromCurrent = Move == TBrowseMove::Prior || Move == TBrowseMove::Next;
    const THostParams P =
        FromCurrent ? PriorNextBillParams(FContext.Period, FContext.DeptFilter, FContext.BillNo,
                                          FContext.StateFilter)
                    : FirstLastBillParams(FContext.Period, FContext.DeptFilter,
                                          FContext.StateFilter);
    if (!P.Ok())
        return Refusal(Warning(P.Error()));
    // Indexed by the TBrowseMove value, so this order must match the enum's declaration order.
    static constexpr int FuncNos[] = {qfFirstBill, qfPriorBill, qfNextBill, qfLastBill};
    QVariant Data;
    QVariant Params = P.Value();
    if (!FHost->RunQueryFunction(FuncNos[static_cast<int>(Move)], Data, Params))
        return HostRefused(Data);
    bool Converted = false;
    // A reply that does not convert is refused as an invalid integer; zero means no bill lies in
    // that direction.
    const qint64 Found = ReplyBillNo(Data, &Converted);
    if (!Converted)
        return Refusal({QStringLiteral("'%1' is not a valid integer value").arg(Data.toString()),
                        QStringLiteral("错误"), MB_OK | MB_ICONERROR, QString()});
    if (Found == 0) {
        TBrowseResult R;
        // First and Prior report the first-bill text, Next and Last the last-bill text; Status
        // stays default and nothing loads.
        const bool AtStart = Move == TBrowseMove::First || Move == TBrowseMove::Prior;
        R.Box = {AtStart ? FirstBillText : LastBillText, QStringLiteral("提示"),
                 MB_OK | MB_ICONINFORMATION, QString()};
        return R;
    }
    // Asked only after a bill was found, so a move that goes nowhere never prompts; a no keeps the
    // current bill.
    if (Leave && !Leave(LeaveQuestion()))
        return {};
    return LoadBill(Data.toString(), FContext.DeptFilter);
}

TBrowseResult TBillBrowse::FindBill(const QString& Typed, const TAskUser& Leave)
{
    QString BillNo = Typed;
    qint64 Value = 0;
    // ZeroPad brings the number to 12 digits; a longer result is refused rather than cut.
    if (!BillNo.trimmed().isEmpty() && TryStrToInt64(BillNo, Value)) {
        // Cutting a longer number to its last 12 digits would find another bill.
        BillNo = ZeroPad(12, false, Value);
        if (BillNo.size() > 12)
            return Refusal(Warning(QStringLiteral("单据号不能超过12位!")));
    }
    // An empty entry or the bill already shown does nothing.
    if (BillNo.trimmed().isEmpty() || BillNo == FContext.BillNo)
        return {};
    // The change screen asks for pending orders only.
    const QString State =
        FKind == TBrowseKind::Change ? QStringLiteral("0") : FContext.StateFilter;
    const THostParams P = FindBillParams(FContext.Period, FContext.DeptFilter, BillNo, State);
    if (!P.Ok())
        return Refusal(Warning(P.Error()));
    QVariant Data;
    QVariant Params = P.Value();
    if (!FHost->RunQueryFunction(qfFindBill, Data, Params))
        return HostRefused(Data);
    if (Leave && !Leave(LeaveQuestion()))
        return {};
    return LoadBill(BillNo, FContext.DeptFilter);
}

TBrowseResult TBillBrowse::LoadBill(const QString& BillNo, const QString& DeptCode)
{
    // Held until the function returns, so it spans the whole load including the barcode queries.
    const std::shared_ptr<void> Wait = FWaitWindow ? FWaitWindow() : nullptr;
    const bool Change = FKind == TBrowseKind::Change;
    const THostParams P =
        Change ? LoadBillModifyParams(FContext.Period, DeptCode, BillNo, FlagText(FCalcKcl), FlagText(FCalcbv),
                                      AuxAccounting())
               : LoadBillParams(FContext.Period, DeptCode, BillNo, AuxAccounting());
    if (!P.Ok())
        return Refusal(Warning(P.Error()));

    // Read into locals; FLines and FHead change only after the load and the state test pass, so
    // every refusal keeps the previous bill.
    TIndentRecords Fresh;
    TBillHead Head;
    try {
        QVariant Data;
        QVariant Params = P.Value();
        // A refused load shows nothing; the previous bill stays.
        if (!FHost->RunQueryFunction(qfLoadBill, Data, Params))
            return Refusal({});
        TBillPacketOptions Options;
        Options.ChangeColumns = Change;
        Options.AuxAccounting = AuxAccounting();
        ReadBillPacket(ReplyPacket(Data), Options, Fresh, Head);
        if (Options.AuxAccounting) {
            // A sub-code has a barcode of its own; one query per goods and sub-code.
            QHash<QString, QString> Barcodes;
            for (int i = 0; i < Fresh.Count(); ++i) {
                TIndentRecord& L = *Fresh.Items(i);
                if (L.Zmbm.trimmed().isEmpty())
                    continue;
                // Goods and sub-code joined by a tab, so three lines of the same pair cost one
                // query.
                const QString Key = L.Spbm + QChar(u'\t') + L.Zmbm;
                const auto It = Barcodes.constFind(Key);
                if (It != Barcodes.constEnd()) {
                    L.Sptm = *It;
                    continue;
                }
                FQuarn.GetSubCodeBarcode(L.Spbm, L.Zmbm, L.Sptm);
                Barcodes.insert(Key, L.Sptm);
            }
        }
    } catch (const std::exception& E) {
        return Refusal({QString::fromUtf8(E.what()), QStringLiteral("错误"), MB_OK | MB_ICONERROR,
                        QString()});
    }
    // The change screen refuses bills not in state 0 after reading them, with nothing swapped in.
    if (Change && Head.Ddzt != QLatin1String("0"))
        return Refusal(Warning(QStringLiteral("直配订单 %1 不是待确认状态，不能修改!").arg(BillNo)));

    Head.Djh = BillNo;
    // Swap puts the loaded lines into the shared list the grid reads.
    FLines.Swap(Fresh);
    FHead = std::move(Head);
    FContext.BillNo = BillNo;
    FMaker = FHead.Zdrbm;
    FContext.SuspendNote.clear();
    // The viewer's state list shows the bill's state, and browsing goes on in that state.
    const bool Viewer = FKind == TBrowseKind::ViewerEmbedded || FKind == TBrowseKind::ViewerModal;
    bool StateOk = false;
    const int StateIndex = FHead.Ddzt.toInt(&StateOk);
    // A non-numeric Ddzt or one outside 0..3 leaves the filter as it was.
    if (Viewer && StateOk && StateIndex >= 0 && StateIndex <= 3)
        SetStateFilter(StateIndex);
    TBrowseResult R;
    R.Status = TBrowseStatus::Done;
    R.Loaded = true;
    return R;
}

void TBillBrowse::ClearBill()
{
    // Only the lines and these head fields are cleared; FContext.BillNo stays.
    FLines.Clear();
    FHead.Djh.clear();
    FHead.Chbm.clear();
    FHead.Chbmmc.clear();
    FHead.Rhbm.clear();
    FHead.Rhbmmc.clear();
    FHead.Zbdhbz.clear();
}

TBrowseResult TBillBrowse::ChangeState(int StateIndex)
{
    SetStateFilter(StateIndex);
    ClearBill();
    // Switching state loads the last bill of the new state without the leave question; Cleared
    // tells the screen nothing was loaded.
    TBrowseResult R = Navigate(TBrowseMove::Last);
    R.Cleared = !R.Loaded;
    return R;
}

bool TBillBrowse::OwnBillAllowed() const
{
    // With Ddbrkz off anyone may act; with it on only the employee whose Zybm equals the bill's
    // maker.
    return !FInfo.Ddbrkz || FMaker == FInfo.Zybm;
}

TBrowseResult TBillBrowse::ConfirmBill(const TAskUser& Ask)
{
    return StateAction(TOrderAction::Confirm, Ask);
}

TBrowseResult TBillBrowse::TerminateBill(const TAskUser& Ask)
{
    return StateAction(TOrderAction::Terminate, Ask);
}

TBrowseResult TBillBrowse::SuspendBill(const TAskUser& Ask)
{
    return StateAction(TOrderAction::Suspend, Ask);
}

TBrowseResult TBillBrowse::StateAction(TOrderAction Action, const TAskUser& Ask)
{
    if (FContext.BillNo.trimmed().isEmpty())
        return {};
    if (!OwnBillAllowed())
        return Refusal(Warning(OwnBillText));
    struct TActionTexts {
        const char16_t* Question;
        const char16_t* Success;
    };
    // Indexed by the TOrderAction value, so the row order must match that enum's order; each row
    // holds the question and the success text.
    static constexpr TActionTexts Texts[] = {
        {u"你确定要确认吗？", u"直配订单确认成功！"},
        {u"你确认要终止吗？", u"直配订单终止成功！"},
        {u"你确认要中止吗？", u"直配订单中止成功！"},
    };
    const TActionTexts& T = Texts[static_cast<int>(Action)];
    if (!Ask(Question(QString::fromUtf16(T.Question), QStringLiteral("提问"))))
        return {};
    const TOrderActionResult Done = RunOrderAction(*FHost, Action, FContext.DeptFilter, FContext.BillNo,
                                                   FInfo.Zybm, FInfo.Zymc, FContext.SuspendNote);
    // BadRequest is a parameter failure shown as a warning; Refused carries the host's error list.
    if (Done.Status == TOrderActionResult::TStatus::BadRequest)
        return Refusal(Warning(Done.Error));
    if (Done.Status == TOrderActionResult::TStatus::Refused)
        return HostRefused(Done.HostErrors);
    if (Action == TOrderAction::Suspend)
        FContext.SuspendNote.clear();
    // On success the bill number, lines and head fields are cleared; only Suspend spends the note.
    FContext.BillNo.clear();
    ClearBill();
    TBrowseResult R;
    R.Status = TBrowseStatus::Done;
    R.Cleared = true;
    R.Box = {QString::fromUtf16(T.Success), QStringLiteral("信息"), MB_OK | MB_ICONINFORMATION,
             QString()};
    return R;
}

TBrowseResult TBillBrowse::DeleteBill(const TAskUser& Ask)
{
    if (FContext.BillNo.isEmpty())
        return {};
    if (!OwnBillAllowed())
        return Refusal(Warning(OwnBillText));
    if (!Ask(Question(QStringLiteral("确认要删除 ") + FContext.BillNo + QStringLiteral(" 直配订单吗?"),
                      QStringLiteral("询问"), MB_DEFBUTTON2)))
        return {};
    // The head checks run after the user confirmed; each refusal names the control for the screen
    // to focus.
    if (FHead.Dhrq.trimmed().isEmpty())
        return Refusal(Warning(QStringLiteral("订单日期不能为空!"), QStringLiteral("edtddrq")));
    if (FHead.Chbm.trimmed().isEmpty())
        return Refusal(Warning(QStringLiteral("供应商编码不能为空!"), QStringLiteral("edtchbmbm")));
    if (FHead.Djh.trimmed().isEmpty())
        return Refusal(Warning(QStringLiteral("单据号不能为空!"), QStringLiteral("edtdjh")));
    const THostParams P = DeleteBillParams(FContext.DeptFilter, FContext.BillNo);
    if (!P.Ok())
        return Refusal(Warning(P.Error()));
    QVariant Data;
    QVariant Params = P.Value();
    // Success returns Done with no Box and no Cleared flag; the bill stays loaded here.
    if (!FHost->RunUpdateFunction(ufDeleteBill, Data, Params))
        return HostRefused(Data);
    TBrowseResult R;
    R.Status = TBrowseStatus::Done;
    return R;
}

int TBillBrowse::GridDataRows(int Count) const
{
    // At least 30 rows, else one spare row, two on the change screen: 40 lines give 42 rows there
    // and 41 elsewhere.
    return std::max(30, Count + (FKind == TBrowseKind::Change ? 2 : 1));
}

TOrderGrid TBillBrowse::Grid() const
{
    // Both viewer kinds use the Viewer grid.
    switch (FKind) {
    case TBrowseKind::Change: return TOrderGrid::Entry;
    case TBrowseKind::Confirm: return TOrderGrid::Confirm;
    case TBrowseKind::Over: return TOrderGrid::Over;
    case TBrowseKind::ViewerEmbedded:
    case TBrowseKind::ViewerModal: break;
    }
    return TOrderGrid::Viewer;
}

QStringList TBillBrowse::LineCells(int Index) const
{
    // Cell texts depend on the grid layout, Sljd and the two options from SetCalcOptions.
    return OrderLineCells(*FLines.Items(Index), Grid(),
                          {FInfo.Sljd, FCalcKcl, FCalcbv});
}
