/*
 * Batch screen built on the shared list frame: it lists orders in the state an operation needs,
 * lets the user tick rows, and runs confirm, terminate or suspend on each ticked row through the
 * host. The radio buttons choose the operation. SearchStarted records the state to search in
 * SearchedState, which SearchSql puts into the query, and choosing an operation whose state
 * differs from it empties the result. Kept and SearchedState live in the unit's namespace, so they
 * outlive a screen. btnoperateClick walks the rows, removes each one the host accepted, and stops
 * at the first bad request or refusal.
 */
#include "review/UnitOrdanixSomeAffirm.h"

#include "grids/AdvDBEh.h"
#include "model/OrderAction.h"
#include "model/UnitOrderQuerySql.h"
#include "platform/data/ADODataSet.h"
#include "platform/widgets/FlatControls.h"
#include "platform/win/EventGuard.h"
#include "platform/win/MessageBox.h"
#include "shell/global.h"

#include <QMenu>

namespace UnitOrdanixSomeAffirm {
// Handed to the base by reference, so the last range and the start-up result carry over to the
// next screen of this kind.
TListKept Kept;
// The state of the last search; RdoAffirmClick compares the chosen operation's state with it.
int SearchedState = 0;
} // namespace UnitOrdanixSomeAffirm

using namespace UnitOrdanixSomeAffirm;

namespace {

const QString TablePrefixes = QStringLiteral("zb,cb,spda,bmda,csda,sptm,rhda");
const QString FieldMap = QStringLiteral(
    "f_dhbmbm:=f_dhbm;f_dhbmmc:=f_bmmc;f_rhmc:=f_bmmc;f_bdbm:=f_chbm;f_bdmc:=f_csmc");
// The tick column: "1" marks a row for btnoperateClick, and "0" leaves it alone.
const QString TickField = QStringLiteral("f_cz");
const QString Ticked = QStringLiteral("1");
const QString Unticked = QStringLiteral("0");

// Fields summed in the grid footer; WriteCountFooter recalculates them after rows are removed or
// emptied.
const QStringList SumFields = {QStringLiteral("f_dhzjsl"), QStringLiteral("f_dhltsl"),
                               QStringLiteral("f_dhsl"),   QStringLiteral("f_dhje"),
                               QStringLiteral("f_hsje"),   QStringLiteral("f_dhsj"),
                               QStringLiteral("f_lxzjsl"), QStringLiteral("f_lxltsl"),
                               QStringLiteral("f_lxsl")};

// The list's persistent fields, in grid column order.
std::vector<TListField> ListFields()
{
    const auto Text = [](const char* Name, const char* Label, int Size, bool Hidden, int Prefix) {
        TListField F;
        F.Name = QString::fromUtf8(Name);
        F.Label = QString::fromUtf8(Label);
        F.Size = Size;
        F.Hidden = Hidden;
        F.Prefix = Prefix;
        return F;
    };
    // Number fields keep TListField's default Size and Prefix; Mask sets QuantityMask.
    const auto Number = [](const char* Name, const char* Label, TFieldType Type,
                           const char* Format, bool Mask, bool Hidden) {
        TListField F;
        F.Name = QString::fromUtf8(Name);
        F.Label = QString::fromUtf8(Label);
        F.Type = Type;
        F.Format = QString::fromUtf8(Format);
        F.QuantityMask = Mask;
        F.Hidden = Hidden;
        return F;
    };
    return {
        Text("f_djh", "单据号", 12, false, 1),
        Text("f_cz", "是否操作", 1, true, 0),
        Text("f_Ddlx", "订单类型", 10, true, 0),
        Text("f_dhbmbm", "订货部门编码", 20, false, 1),
        Text("f_dhbmmc", "订货部门名称", 60, false, 4),
        Text("f_rhbm", "入货部门编码", 15, false, 1),
        Text("f_rhmc", "入货部门名称", 50, false, 7),
        Text("f_Bdbm", "供应商编码", 20, false, 1),
        Text("f_bdmc", "供应商名称", 60, false, 5),
        Text("f_Dhrq", "订货日期", 10, false, 1),
        Text("f_yxrq", "订货有效日期", 20, false, 1),
        Text("f_zdrbm", "制单人编码", 8, false, 1),
        Text("f_zdrmc", "制单人名称", 8, false, 1),
        Text("f_qrrbm", "确认人编码", 20, false, 1),
        Text("f_qrrmc", "确认人名称", 20, false, 1),
        Text("f_ddzt", "订单状态", 10, true, 0),
        Text("f_zzrbm", "终(中)止人编码", 20, false, 1),
        Text("f_zzrmc", "终(中)止人名称", 20, false, 1),
        Text("f_zzbz", "中止备注", 60, true, 1),
        Number("f_dhzjsl", "订货数量|整件", ftInteger, "", false, false),
        Number("f_dhltsl", "订货数量|零头", ftFloat, "", true, true),
        Number("f_dhsl", "订货数量|合计", ftFloat, "", true, true),
        Number("f_dhje", "无税金额", ftFloat, "0.00", false, true),
        Number("f_hsje", "含税金额", ftFloat, "0.00", false, true),
        Number("f_dhsj", "订货税金", ftFloat, "0.00", false, true),
        Number("f_lxzjsl", "履行数量|整件", ftInteger, "", false, false),
        Number("f_lxltsl", "履行数量|零头", ftFloat, "", true, true),
        Number("f_lxsl", "履行数量|合计", ftFloat, "", true, true),
        Text("f_zbdhbz", "主表订货备注", 255, false, 1),
    };
}

// One batch operation: its button caption, image and host action. State parses OrderActionState as
// an int, so non-numeric text gives 0.
struct TOperation {
    const char* Caption;
    int ImageIndex;
    TOrderAction Action;
    // The order state listed: the one the action needs.
    int State() const { return OrderActionState(Action).toInt(); }
};
const TOperation Affirm{"确认", 7, TOrderAction::Confirm};
const TOperation Terminate{"终止", 8, TOrderAction::Terminate};
const TOperation Suspend{"中止", 9, TOrderAction::Suspend};

// Runs Action when the scope is left, also by an exception; Action must not throw.
template <class F>
class TScopeExit {
public:
    explicit TScopeExit(F Action) : FAction(std::move(Action)) {}
    // Runs the action in the destructor, so the action must not throw.
    ~TScopeExit() { FAction(); }
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;

private:
    F FAction;
};

// Signals of the dataset held back while it lives; the views catch up at once afterwards.
class TControlsDisabled {
public:
    explicit TControlsDisabled(TDataSet& DataSet) : FDataSet(DataSet) { FDataSet.DisableControls(); }
    ~TControlsDisabled() { FDataSet.EnableControls(); }
    TControlsDisabled(const TControlsDisabled&) = delete;
    TControlsDisabled& operator=(const TControlsDisabled&) = delete;

private:
    TDataSet& FDataSet;
};

} // namespace

QString TFrmOrdanixSomeAffirm::LayoutSection() const
{
    return QStringLiteral("HeadOrdanixSomeAffirm");
}

QString TFrmOrdanixSomeAffirm::PrintTitle() const
{
    return QStringLiteral("直配订单");
}

TFrmOrdanixSomeAffirm::TFrmOrdanixSomeAffirm(QWidget* Owner) : TFrmOrdanixList(Owner, Kept)
{
    setObjectName(QStringLiteral("FrmOrdanixSomeAffirm"));
    setWindowTitle(QStringLiteral("直配订单成批操作"));
    TListTop Top;
    // The operation button starts as 确认, matching RdoAffirm checked and the Affirm image set
    // below.
    Top.Own = {{&btnoperate, QStringLiteral("btnoperate"), QStringLiteral("确  认")},
               {&btnselect, QStringLiteral("btnselect"), QStringLiteral("操作选择"), 92}};
    Top.DateCaption = QStringLiteral("订货日期:");
    TFlatPanel* ToolBar = BuildTop(Top);

    Menuselect = MakeButtonMenu(btnselect, QStringLiteral("Menuselect"),
                                {{&N1, QStringLiteral("N1"), QStringLiteral("全  选")},
                                 {&N2, QStringLiteral("N2"), QStringLiteral("全不选")}},
                                QToolButton::InstantPopup);

    // Raised to fit the row of radio buttons placed at y 8.
    PanelYM->setFixedHeight(37);
    MakeLabel(PanelYM, QStringLiteral("成批操作:"), 336, 8, 60);
    const auto MakeRadio = [this](const QString& Name, const QString& Caption, int Left) {
        auto* Radio = new TFlatRadioButton(Caption, PanelYM);
        Radio->setObjectName(Name);
        Radio->setGeometry(Left, 8, 54, 21);
        return Radio;
    };
    RdoAffirm = MakeRadio(QStringLiteral("RdoAffirm"), QStringLiteral("确认"), 398);
    Rdoend = MakeRadio(QStringLiteral("Rdoend"), QStringLiteral("终止"), 456);
    Rdostop = MakeRadio(QStringLiteral("Rdostop"), QStringLiteral("中止"), 514);
    RdoAffirm->SetChecked(true);
    btnoperate->SetImageIndex(Affirm.ImageIndex);

    BuildGrid();
    // Rows may be updated, never inserted or deleted by the user; only the tick is editable, so
    // every request is built from the row as the host listed it.
    dgdView->SetAllowedOperations(alopUpdateEh);
    dgdView->AutoSorted = true;
    dgdView->SetAutoSortMarking(true);
    dgdView->SetMultiSortMarking(true);
    BuildListColumns(*cdspass, *dgdView, ListFields(), QString(), SumFields,
                     QStringLiteral("f_djh"),
                     {{TickField, 57}, {QStringLiteral("f_zbdhbz"), 100}}, {TickField});
    TColumnEh* Tick = dgdView->Columns().FindColumnByName(TickField);
    Tick->SetCheckboxes(true);
    // The first key is stored when the box is checked and the second when it is unchecked.
    Tick->SetKeyList({Ticked, Unticked});
    Tick->SetTitleButton(false);
    FinishList(ToolBar, {QStringLiteral("    操  作: F5"), QStringLiteral("    打开订单: Enter")});

    btnoperate->OnClick = [this] { btnoperateClick(); };
    // Both menu items share N1Click, which tells them apart by the sender.
    for (QAction* A : {N1, N2})
        ConnectGuarded(A, &QAction::triggered, this, [this, A] { N1Click(A); });
    // All three radios share one handler, which reads whichever radio is checked.
    for (TFlatRadioButton* R : {RdoAffirm, Rdoend, Rdostop})
        R->OnClick = [this] { RdoAffirmClick(); };
    FormCreate(this);
}

void TFrmOrdanixSomeAffirm::FormCreate(QObject*)
{
    StartList(TsysmsgItems{0, 1, 2, 3, 4, 12, 13, 14, 16, 92});
}

int TFrmOrdanixSomeAffirm::NeededState() const
{
    // Suspend has no branch of its own: a suspension lists the orders in the state that
    // termination needs.
    return RdoAffirm->Checked() ? Affirm.State() : Terminate.State();
}

void TFrmOrdanixSomeAffirm::RdoAffirmClick()
{
    const TOperation& Op = RdoAffirm->Checked() ? Affirm : Rdoend->Checked() ? Terminate : Suspend;
    btnoperate->SetCaption(QString::fromUtf8(Op.Caption));
    btnoperate->SetImageIndex(Op.ImageIndex);
    // For example, after a search for 确认 the user picks 终止; if the two states differ, the
    // recordset is replaced by an empty one of the same shape. With nothing open, there is nothing
    // to empty.
    if (Op.State() != SearchedState && cdspass->Active()) {
        // No listed order may be in the wrong state for the button: the list is emptied.
        const RecordsetPtr Rows = cdspass->Recordset();
        cdspass->SetRecordset(TMemoryRecordset::EmptyLike(*Rows));
        dgdView->viewport()->update();
    }
    WriteCountFooter();
}

void TFrmOrdanixSomeAffirm::WriteCountFooter()
{
    // The base writes the row count, then the sum footer is recalculated so the totals match the
    // rows that are left.
    TFrmOrdanixList::WriteCountFooter();
    dgdView->SumListRecalc();
}

void TFrmOrdanixSomeAffirm::SearchStarted()
{
    // Runs after the range is taken and before SearchSql, so the query and RdoAffirmClick's later
    // check use the same state.
    SearchedState = NeededState();
}

bool TFrmOrdanixSomeAffirm::QueryConditions(QString& Where)
{
    return dgdView->QueryDialog(Where, QStringLiteral("直配订单查询条件设置："), TablePrefixes, QString(),
                                FieldMap);
}

QString TFrmOrdanixSomeAffirm::SearchSql(const QString& Begin, const QString& End, const QString& Where)
{
    return ComposeBatchOrderQuery(FInfo.Sjklx, SearchedState, Begin, End, FInfo.Ddbrkz, FInfo.Zybm,
                                  Where);
}

void TFrmOrdanixSomeAffirm::N1Click(QAction* Sender)
{
    if (!cdspass->Active())
        return;
    // N1 ticks every row; N2 unticks every row.
    const QString Value = Sender == N1 ? Ticked : Unticked;
    {
        // The grid is not repainted for each row; it is updated once after the loop.
        const TControlsDisabled Quiet(*cdspass);
        TField* Tick = cdspass->FieldByName(TickField);
        cdspass->First();
        while (!cdspass->Eof()) {
            cdspass->Edit();
            Tick->SetAsString(Value);
            cdspass->Post();
            cdspass->Next();
        }
    }
    dgdView->viewport()->update();
}

void TFrmOrdanixSomeAffirm::btnoperateClick()
{
    if (!cdspass->Active())
        return;
    // No is the default button, so Enter cancels. The caption names the chosen operation, because
    // RdoAffirmClick keeps them in step.
    if (MessageBox(this, QStringLiteral("你确定要成批") + btnoperate->Caption() + QStringLiteral("吗？"),
                   QStringLiteral("提问"), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    // Read after the question, from the radios as they stand now.
    const TOperation& Op = RdoAffirm->Checked() ? Affirm : Rdoend->Checked() ? Terminate : Suspend;

    QVariant Refusal;
    bool Refused = false;
    QString ParamsError;
    {
        // The footer tells the rows left and the cursor comes back on every way out, an
        // exception from the host included.
        const TScopeExit Footer([this]() noexcept {
            try {
                WriteCountFooter();
            } catch (...) {
            }
        });
        const TWaitCursor Hourglass;
        const TControlsDisabled Quiet(*cdspass);
        TField* Tick = cdspass->FieldByName(TickField);
        TField* Dept = cdspass->FieldByName(QStringLiteral("f_dhbmbm"));
        TField* Bill = cdspass->FieldByName(QStringLiteral("f_djh"));
        cdspass->First();
        // Count is taken once. Each pass either moves past an unticked row or deletes a ticked
        // one, and Delete leaves the cursor on the following row. For example, with rows ticked,
        // unticked, ticked: pass 0 deletes row 1, pass 1 moves from row 2 to row 3, and pass 2
        // deletes row 3.
        const int Count = cdspass->RecordCount();
        for (int i = 0; i < Count; ++i) {
            if (Tick->AsString() != Ticked) {
                cdspass->Next();
                continue;
            }
            const TOrderActionResult Done =
                RunOrderAction(*HostIntf.get(), Op.Action, Dept->AsString(), Bill->AsString(),
                               FInfo.Zybm, FInfo.Zymc, QStringLiteral("成批中止"));
            // Stops at the first bad request or refusal: rows already done are gone from the list,
            // and the remaining ticked rows stay.
            if (Done.Status == TOrderActionResult::TStatus::BadRequest) {
                ParamsError = Done.Error;
                break;
            }
            if (Done.Status == TOrderActionResult::TStatus::Refused) {
                Refusal = Done.HostErrors;
                Refused = true;
                break;
            }
            // Only an accepted order leaves the list, so the rows left are the ones not yet done.
            cdspass->Delete();
        }
    }
    // Shown after the scope ends, so the footer, cursor and grid are restored before the message
    // appears.
    if (!ParamsError.isEmpty())
        MessageBox(this, ParamsError, QStringLiteral("错误"), MB_OK | MB_ICONERROR);
    if (Refused)
        ShowHostErrors(this, Refusal, QString());
}

void TFrmOrdanixSomeAffirm::dgdViewKeyDown(int& Key, TShiftState Shift)
{
    // Space with no modifier toggles the current row's tick; any other key goes to the base, where
    // Enter opens the order.
    if (Key == vk::Space && Shift == Qt::NoModifier && dgdView->Row() >= 0) {
        Key = 0;
        dgdView->ToggleCheck(dgdView->Columns().FindColumnByName(TickField)->Index(), dgdView->Row());
        return;
    }
    TFrmOrdanixList::dgdViewKeyDown(Key, Shift);
}

void TFrmOrdanixSomeAffirm::OwnKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // F5 runs the operation unless Ctrl or Alt is held; Shift+F5 still runs it.
    if (Key == vk::F5 && !(Shift & (Qt::ControlModifier | Qt::AltModifier)))
        btnoperate->Click();
}
