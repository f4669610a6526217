#include "review/UnitOrdanixSomeAffirm.h"

#include "core/UnitOrderQuerySql.h"
#include "core/UnitQuarnClass.h"
#include "grids/AdvDBEh.h"
#include "platform/data/ADODataSet.h"
#include "platform/widgets/FlatControls.h"
#include "platform/widgets/RopWin.h"
#include "platform/win/EventGuard.h"
#include "platform/win/MessageBox.h"
#include "review/ListScreenTools.h"
#include "shell/UnitHostRequests.h"
#include "shell/global.h"

#include <QMenu>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace UnitOrdanixSomeAffirm {
bool StartFailed = false;
int SearchedState = 0;
QString RangeBeginText;
QString RangeEndText;
const QString PrintTitle = QStringLiteral("直配订单");
} // namespace UnitOrdanixSomeAffirm

using namespace UnitOrdanixSomeAffirm;

namespace {

const QString LayoutSection = QStringLiteral("HeadOrdanixSomeAffirm");
const QString TablePrefixes = QStringLiteral("zb,cb,spda,bmda,csda,sptm,rhda");
const QString FieldMap = QStringLiteral(
    "f_dhbmbm:=f_dhbm;f_dhbmmc:=f_bmmc;f_rhmc:=f_bmmc;f_bdbm:=f_chbm;f_bdmc:=f_csmc");
const QString TickField = QStringLiteral("f_cz");
const QString Ticked = QStringLiteral("1");
const QString Unticked = QStringLiteral("0");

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

struct TOperation {
    const char* Caption;
    int ImageIndex;
    int State; // the order state listed
    int FuncNo;
};
const TOperation Affirm{"确认", 7, 0, ufConfirmBill};
const TOperation Terminate{"终止", 8, 1, ufTerminateBill};
const TOperation Suspend{"中止", 9, 1, ufSuspendBill};

// Runs Action when the scope is left, also by an exception; Action must not throw.
template <class F>
class TScopeExit {
public:
    explicit TScopeExit(F Action) : FAction(std::move(Action)) {}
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

TFrmOrdanixSomeAffirm::TFrmOrdanixSomeAffirm(QWidget* Owner) : TFrmBase(Owner)
{
    setObjectName(QStringLiteral("FrmOrdanixSomeAffirm"));
    setWindowTitle(QStringLiteral("直配订单成批操作"));
    CreateControls();
    FormCreate(this);
}

TFrmOrdanixSomeAffirm::~TFrmOrdanixSomeAffirm() = default;

void TFrmOrdanixSomeAffirm::CreateControls()
{
    auto* Layout = new QVBoxLayout(PanelMain);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);

    auto* ToolBar = MakeListToolBar(
        PanelMain, {{&btnSearch, QStringLiteral("btnSearch"), QStringLiteral("重  查")},
                    {&ButFilter, QStringLiteral("ButFilter"), QStringLiteral("过  滤")},
                    {&btnChoose, QStringLiteral("btnChoose"), QStringLiteral("选  项")},
                    {&btnShow, QStringLiteral("btnShow"), QStringLiteral("条  件"), 0, true},
                    {&btnoperate, QStringLiteral("btnoperate"), QStringLiteral("确  认")},
                    {&btnselect, QStringLiteral("btnselect"), QStringLiteral("操作选择"), 92},
                    {&btnPreview, QStringLiteral("btnPreview"), QStringLiteral("预  览")},
                    {&btnPrint, QStringLiteral("btnPrint"), QStringLiteral("打  印")},
                    {&btnHand, QStringLiteral("btnHand"), QStringLiteral("助  手")},
                    {&btnExit, QStringLiteral("btnExit"), QStringLiteral("退  出")}});

    Menuselect = new QMenu(btnselect);
    Menuselect->setObjectName(QStringLiteral("Menuselect"));
    N1 = Menuselect->addAction(QStringLiteral("全  选"));
    N1->setObjectName(QStringLiteral("N1"));
    N1->setData(1);
    N2 = Menuselect->addAction(QStringLiteral("全不选"));
    N2->setObjectName(QStringLiteral("N2"));
    N2->setData(2);
    btnselect->setMenu(Menuselect);
    btnselect->setPopupMode(QToolButton::InstantPopup);

    MemoCondition = MakeConditionMemo(PanelMain);

    PanelYM = new TFlatPanel(PanelMain);
    PanelYM->setObjectName(QStringLiteral("PanelYM"));
    PanelYM->setFixedHeight(37);
    MakeLabel(PanelYM, QStringLiteral("订货日期:"), 8, 8, 60);
    MakeLabel(PanelYM, QStringLiteral("从"), 70, 8, 14);
    edtrzrq_b = MakeDatePicker(PanelYM, QStringLiteral("edtrzrq_b"), 86, 8);
    MakeLabel(PanelYM, QStringLiteral("到"), 196, 8, 14);
    edtrzrq_e = MakeDatePicker(PanelYM, QStringLiteral("edtrzrq_e"), 212, 8);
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

    cdspass = new TADODataSet(this);
    cdspass->setObjectName(QStringLiteral("cdspass"));
    dgdView = new TAdvDBGridEh(PanelMain);
    dgdView->setObjectName(QStringLiteral("dgdView"));
    // Rows may be updated, never inserted or deleted by the user; only the tick is editable, so
    // every request is built from the row as the host listed it.
    dgdView->SetAllowedOperations(alopUpdateEh);
    dgdView->SetFooterRowCount(1);
    dgdView->AutoSorted = true;
    dgdView->SetAutoSortMarking(true);
    dgdView->SetMultiSortMarking(true);
    BuildListColumns(*cdspass, *dgdView, ListFields(), QString(), SumFields,
                     QStringLiteral("f_djh"),
                     {{TickField, 57}, {QStringLiteral("f_zbdhbz"), 100}}, {TickField});
    TColumnEh* Tick = dgdView->Columns().FindColumnByName(TickField);
    Tick->SetCheckboxes(true);
    Tick->SetKeyList({Ticked, Unticked});
    Tick->SetTitleButton(false);
    dgdView->SetDataSet(cdspass);

    Layout->addWidget(ToolBar);
    Layout->addWidget(MemoCondition);
    Layout->addWidget(PanelYM);
    Layout->addWidget(dgdView, 1);

    RopHelp = MakeListHelpNote(this, {QStringLiteral("    操  作: F5"), QStringLiteral("    打开订单: Enter")});

    btnSearch->OnClick = [this] { btnSearchClick(); };
    ButFilter->OnClick = [this] { ButFilterClick(); };
    btnChoose->OnClick = [this] { btnChooseClick(); };
    btnShow->OnClick = [this] { btnShowClick(); };
    btnoperate->OnClick = [this] { btnoperateClick(); };
    btnPreview->OnClick = [this] { btnPreviewClick(); };
    btnPrint->OnClick = [this] { btnPrintClick(); };
    btnHand->OnClick = [this] { btnHandClick(); };
    btnExit->OnClick = [this] { btnExitClick(); };
    for (QAction* A : {N1, N2})
        ConnectGuarded(A, &QAction::triggered, this, [this, A] { N1Click(A); });
    for (TFlatRadioButton* R : {RdoAffirm, Rdoend, Rdostop})
        R->OnClick = [this] { RdoAffirmClick(); };
    dgdView->OnDblClick = [this] { dgdViewDblClick(); };
    // Enter on a row opens its order, as a double-click does; the space bar ticks the row
    // wherever the cursor stands in it.
    dgdView->OnKeyDown = [this](int& Key, TShiftState Shift) {
        if (Key == vk::Return && Shift == Qt::NoModifier) {
            Key = 0;
            dgdViewDblClick();
        } else if (Key == vk::Space && Shift == Qt::NoModifier && dgdView->Row() >= 0) {
            Key = 0;
            dgdView->ToggleCheck(dgdView->Columns().FindColumnByName(TickField)->Index(), dgdView->Row());
        }
    };
    dgdView->OnGetCellParams = [this](TColumnEh* Column, int RecNo, TColor& Background, QFont& Font) {
        dgdViewGetCellParams(Column, RecNo, Background, Font);
    };
    FKeyPreview = new TKeyPreview(this, [this](int& Key, Qt::KeyboardModifiers Shift) {
        GuardEvent(this, [&] { FormKeyDown(Key, Shift); });
    });
}

void TFrmOrdanixSomeAffirm::FormCreate(QObject*)
{
    StartFailed = false;
    FQuarn = std::make_unique<TQuarnClass>(HostIntf.get(), WidgetHandle(this));

    FInfo.Zybm = OperatorCode;
    QString Error;
    if (!FQuarn->LoadSystemInfo(FInfo, TsysmsgItems{0, 1, 2, 3, 4, 12, 13, 14, 16, 92}, Error)) {
        MessageBox(this, Error, QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        StartFailed = true;
        return;
    }

    const QDate Today = DayOfText(FInfo.Dqrq);
    edtrzrq_b->SetDate(Today);
    edtrzrq_e->SetDate(Today);

    QVariant Data;
    QVariant Params = QueryScreenOpenParams(FInfo.Dqny).Value();
    if (!HostIntf->RunQueryFunction(qfQueryScreenOpen, Data, Params))
        ShowHostErrors(this, Data, QString());

    for (const QString& Name : ListQuantityFields)
        cdspass->FieldByName(Name)->SetDisplayFormat(FInfo.Sljd);
    dgdView->LoadColumnLayout(QuarnIniName, LayoutSection, QString());
}

void TFrmOrdanixSomeAffirm::showEvent(QShowEvent* Event)
{
    TFrmBase::showEvent(Event);
    if (StartFailed)
        QTimer::singleShot(0, this, [this] { close(); });
}

void TFrmOrdanixSomeAffirm::FormClose(QObject* Sender, TCloseAction& Action)
{
    FQuarn.reset();
    dgdView->SetDataSet(nullptr);
    delete cdspass;
    cdspass = nullptr;
    dgdView->SaveColumnLayout(QuarnIniName, LayoutSection, QString());
    TFrmBase::FormClose(Sender, Action);
}

int TFrmOrdanixSomeAffirm::NeededState() const
{
    return RdoAffirm->Checked() ? Affirm.State : Terminate.State;
}

void TFrmOrdanixSomeAffirm::RdoAffirmClick()
{
    const TOperation& Op = RdoAffirm->Checked() ? Affirm : Rdoend->Checked() ? Terminate : Suspend;
    btnoperate->SetCaption(QString::fromUtf8(Op.Caption));
    btnoperate->SetImageIndex(Op.ImageIndex);
    if (Op.State != SearchedState && cdspass->Active()) {
        // No listed order may be in the wrong state for the button: the list is emptied.
        const RecordsetPtr Rows = cdspass->Recordset();
        cdspass->SetRecordset(TMemoryRecordset::EmptyLike(*Rows));
        dgdView->viewport()->update();
    }
    WriteCountFooter();
}

QString TFrmOrdanixSomeAffirm::ConditionText() const
{
    return OrderDateRangeText(RangeBeginText, RangeEndText);
}

QString TFrmOrdanixSomeAffirm::ConditionDescription() const
{
    QString Text;
    dgdView->DescribeConditions(ConditionText(), Text);
    return Text;
}

void TFrmOrdanixSomeAffirm::ShowConditions()
{
    ShowConditionText(*MemoCondition, ConditionDescription());
}

void TFrmOrdanixSomeAffirm::WriteCountFooter()
{
    if (TColumnEh* Column = dgdView->Columns().FindColumnByName(QStringLiteral("f_djh")))
        Column->SetFooterValue(CountFooterText(cdspass && cdspass->Active() ? cdspass->RecordCount() : 0));
    dgdView->SumListRecalc();
}

void TFrmOrdanixSomeAffirm::btnSearchClick()
{
    QString Begin, End;
    if (!ReadOrderDateRange(this, edtrzrq_b->Date(), edtrzrq_e->Date(), Begin, End))
        return;
    if (FInfo.Sjklx == TDbKind::Other) {
        // No statement exists for the host's database: nothing is sent.
        MessageBox(this, EUnsupportedDbKind().Message(), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return;
    }
    RangeBeginText = ShortDateText(edtrzrq_b->Date());
    RangeEndText = ShortDateText(edtrzrq_e->Date());
    SearchedState = NeededState();

    QString Where;
    if (!dgdView->QueryDialog(Where, QStringLiteral("直配订单查询条件设置："), TablePrefixes, QString(),
                              FieldMap))
        return;
    const QString Sql = ComposeBatchOrderQuery(FInfo.Sjklx, SearchedState, Begin, End, FInfo.Ddbrkz,
                                               FInfo.Zybm, Where);
    if (!OpenHostRecordset(this, Sql, *cdspass))
        return;
    WriteCountFooter();
    ShowConditions();
}

void TFrmOrdanixSomeAffirm::N1Click(QAction* Sender)
{
    if (!cdspass->Active())
        return;
    const QString Value = Sender == N1 ? Ticked : Unticked;
    {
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
    if (MessageBox(this, QStringLiteral("你确定要成批") + btnoperate->Caption() + QStringLiteral("吗？"),
                   QStringLiteral("提问"), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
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
        const int Count = cdspass->RecordCount();
        for (int i = 0; i < Count; ++i) {
            if (Tick->AsString() != Ticked) {
                cdspass->Next();
                continue;
            }
            const THostParams Request =
                Op.FuncNo == ufSuspendBill
                    ? SuspendBillParams(Dept->AsString(), Bill->AsString(), FInfo.Zybm, FInfo.Zymc,
                                        QStringLiteral("成批中止"))
                    : BillActionParams(Dept->AsString(), Bill->AsString(), FInfo.Zybm, FInfo.Zymc);
            if (!Request.Ok()) {
                ParamsError = Request.Error();
                break;
            }
            QVariant Data;
            QVariant Params = Request.Value();
            if (!HostIntf->RunUpdateFunction(Op.FuncNo, Data, Params)) {
                Refusal = Data;
                Refused = true;
                break;
            }
            cdspass->Delete();
        }
    }
    if (!ParamsError.isEmpty())
        MessageBox(this, ParamsError, QStringLiteral("错误"), MB_OK | MB_ICONERROR);
    if (Refused)
        ShowHostErrors(this, Refusal, QString());
}

void TFrmOrdanixSomeAffirm::ButFilterClick()
{
    if (!dgdView->FilterDialog(QStringLiteral("直配订单过滤"), QString(), false))
        return;
    WriteCountFooter();
    ShowConditions();
}

void TFrmOrdanixSomeAffirm::btnChooseClick()
{
    dgdView->ChooseColumns();
}

void TFrmOrdanixSomeAffirm::btnShowClick()
{
    const bool Show = !MemoCondition->isVisible();
    MemoCondition->setVisible(Show);
    btnShow->SetDown(Show);
}

void TFrmOrdanixSomeAffirm::btnPreviewClick()
{
    if (!cdspass->Active())
        return;
    PreviewResultGrid(this, *dgdView,
                      GridPrintInfo(*MemoCondition, ConditionDescription(), PrintTitle, FInfo.Zymc, false));
}

void TFrmOrdanixSomeAffirm::btnPrintClick()
{
    if (!cdspass->Active())
        return;
    if (MessageBox(this, QStringLiteral("请准备好打印机，进行打印!"), QStringLiteral("提示"),
                   MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
        return;
    PrintResultGrid(this, *dgdView,
                    GridPrintInfo(*MemoCondition, ConditionDescription(), PrintTitle, FInfo.Zymc, false));
}

void TFrmOrdanixSomeAffirm::btnHandClick()
{
    RopHelp->ShowUnder(btnHand);
}

void TFrmOrdanixSomeAffirm::btnExitClick()
{
    close();
}

void TFrmOrdanixSomeAffirm::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    ListScreenKeyDown(Key, Shift, {btnPrint, btnPreview, btnExit, btnSearch, btnChoose, btnShow, btnHand});
    // The operation, which the buttons alone offered.
    if (Key == vk::F5 && !(Shift & (Qt::ControlModifier | Qt::AltModifier)))
        btnoperate->Click();
}

void TFrmOrdanixSomeAffirm::dgdViewGetCellParams(TColumnEh*, int RecNo, TColor& Background, QFont&)
{
    Background = ListRowColor(RecNo);
}

void TFrmOrdanixSomeAffirm::dgdViewDblClick()
{
    if (!cdspass || !cdspass->Active() || cdspass->IsEmpty())
        return;
    const TWaitCursor Hourglass;
    TOrderViewerRequest Request;
    Request.OperCode = OperatorCode;
    Request.DeptCode = cdspass->FieldByName(QStringLiteral("f_dhbmbm"))->AsString();
    Request.BillNo = cdspass->FieldByName(QStringLiteral("f_djh"))->AsString();
    Request.Period = OrderPeriodOf(cdspass->FieldByName(QStringLiteral("f_Dhrq"))->AsString());
    ShowOrder(Request);
}

void TFrmOrdanixSomeAffirm::ShowOrder(const TOrderViewerRequest& Request)
{
    OpenOrderViewer(this, Request);
}
