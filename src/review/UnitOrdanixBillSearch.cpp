#include "review/UnitOrdanixBillSearch.h"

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

#include <QLabel>
#include <QMenu>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace UnitOrdanixBillSearch {
bool StartFailed = false;
int CurrentView = 0;
QString PrintTitle = QStringLiteral("直配订单明细查询");
QString RangeBeginText;
QString RangeEndText;
} // namespace UnitOrdanixBillSearch

using namespace UnitOrdanixBillSearch;

namespace {

const QString LayoutSection = QStringLiteral("HeadOrdanixBill");
const QString DefaultTitle = QStringLiteral("直配订单明细查询");

struct TViewInfo {
    const char* Item;
    const char* Title;
    bool OpensOrders;
};
const TViewInfo Views[] = {
    {"明细查询", "直配订单明细查询", true},     {"单据汇总", "直配订单单据汇总", true},
    {"商品汇总", "直配订单商品汇总", false},    {"品牌汇总", "直配订单品牌汇总", false},
    {"供应商汇总", "直配订单供应商汇总", false}, {"订货日期汇总", "直配订单订货日期汇总", false},
};
constexpr int ViewCount = int(std::size(Views));

const QStringList SumFields = {QStringLiteral("f_dhzjsl"), QStringLiteral("f_dhltsl"),
                               QStringLiteral("f_dhsl"),   QStringLiteral("f_dhje"),
                               QStringLiteral("f_hsje"),   QStringLiteral("f_lsje"),
                               QStringLiteral("f_lxzjsl"), QStringLiteral("f_lxltsl"),
                               QStringLiteral("f_lxsl")};

constexpr TColor GiftRowColor = 0x007DC1AA;

std::vector<TListField> ListFields()
{
    std::vector<TListField> Fields;
    for (const TOrderLineField& F : OrderLineQueryFields()) {
        TListField L;
        L.Name = QString::fromUtf8(F.Name);
        L.Label = QString::fromUtf8(F.Label);
        L.Type = F.Type == TOrderLineFieldType::Text      ? ftString
                 : F.Type == TOrderLineFieldType::Integer ? ftInteger
                                                          : ftFloat;
        L.Size = F.Size;
        L.Format = QString::fromUtf8(F.Format ? F.Format : "");
        L.QuantityMask = F.QuantityMask;
        L.Hidden = F.Hidden;
        L.Prefix = F.Prefix;
        Fields.push_back(L);
    }
    return Fields;
}

QString LayoutSectionOf(int View)
{
    return LayoutSection + QString::number(View);
}

TFlatCheckBox* MakeCheck(QWidget* Parent, const QString& Name, const QString& Caption, int Left,
                         int Top, int Width)
{
    auto* Box = new TFlatCheckBox(Caption, Parent);
    Box->setObjectName(Name);
    Box->setGeometry(Left, Top, Width, 21);
    return Box;
}

} // namespace

TFrmOrdanixBillSearch::TFrmOrdanixBillSearch(QWidget* Owner) : TFrmBase(Owner)
{
    setObjectName(QStringLiteral("FrmOrdanixBillSearch"));
    setWindowTitle(QStringLiteral("直配订单明细查询"));
    CreateControls();
    FormCreate(this);
}

TFrmOrdanixBillSearch::~TFrmOrdanixBillSearch() = default;

void TFrmOrdanixBillSearch::CreateControls()
{
    auto* Layout = new QVBoxLayout(PanelMain);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);

    auto* ToolBar = MakeListToolBar(
        PanelMain, {{&btnSearch, QStringLiteral("btnSearch"), QStringLiteral("重  查")},
                    {&ButFilter, QStringLiteral("ButFilter"), QStringLiteral("过  滤"), 0, true},
                    {&btnChoose, QStringLiteral("btnChoose"), QStringLiteral("选  项")},
                    {&btnShow, QStringLiteral("btnShow"), QStringLiteral("条  件"), 0, true},
                    {&btnPreview, QStringLiteral("btnPreview"), QStringLiteral("预  览")},
                    {&btnPrint, QStringLiteral("btnPrint"), QStringLiteral("打  印"), 80},
                    {&btnHand, QStringLiteral("btnHand"), QStringLiteral("助  手")},
                    {&btnExit, QStringLiteral("btnExit"), QStringLiteral("退  出")}});

    MenuDyfs = new QMenu(btnPrint);
    MenuDyfs->setObjectName(QStringLiteral("MenuDyfs"));
    MAll = MenuDyfs->addAction(QStringLiteral("标准打印"));
    MAll->setObjectName(QStringLiteral("MAll"));
    MAll->setData(1);
    Msum = MenuDyfs->addAction(QStringLiteral("只打合计"));
    Msum->setObjectName(QStringLiteral("Msum"));
    Msum->setData(2);
    for (QAction* A : {MAll, Msum})
        A->setCheckable(true);
    btnPrint->setMenu(MenuDyfs);
    btnPrint->setPopupMode(QToolButton::MenuButtonPopup);

    MemoCondition = MakeConditionMemo(PanelMain);

    PanelYM = new TFlatPanel(PanelMain);
    PanelYM->setObjectName(QStringLiteral("PanelYM"));
    MakeLabel(PanelYM, QStringLiteral("单据入账日期:"), 8, 8, 90);
    MakeLabel(PanelYM, QStringLiteral("从"), 98, 8, 14);
    edtrzrq_b = MakeDatePicker(PanelYM, QStringLiteral("edtrzrq_b"), 114, 8);
    MakeLabel(PanelYM, QStringLiteral("到"), 224, 8, 14);
    edtrzrq_e = MakeDatePicker(PanelYM, QStringLiteral("edtrzrq_e"), 240, 8);
    MakeLabel(PanelYM, QStringLiteral("单据状态:"), 360, 8, 60);
    CBoxwait = MakeCheck(PanelYM, QStringLiteral("CBoxwait"), QStringLiteral("待确认"), 420, 8, 64);
    CBoxOk = MakeCheck(PanelYM, QStringLiteral("CBoxOk"), QStringLiteral("确认"), 488, 8, 52);
    CBoxend = MakeCheck(PanelYM, QStringLiteral("CBoxend"), QStringLiteral("终止"), 544, 8, 52);
    CBoxstop = MakeCheck(PanelYM, QStringLiteral("CBoxstop"), QStringLiteral("中止"), 600, 8, 52);
    CBoxOk->SetChecked(true);
    MakeLabel(PanelYM, QStringLiteral("单据查询方式:"), 8, 36, 90);
    CBselect = new TFlatComboBox(PanelYM);
    CBselect->setObjectName(QStringLiteral("CBselect"));
    CBselect->SetStyle(TFlatComboBox::csDropDownList);
    for (const TViewInfo& V : Views)
        CBselect->addItem(QString::fromUtf8(V.Item));
    CBselect->setGeometry(114, 36, 230, 21);
    LabSphz = MakeLabel(PanelYM, QStringLiteral("商品汇总方式:"), 8, 62, 90);
    LabSphz->setObjectName(QStringLiteral("LabSphz"));
    ChkSpph = MakeCheck(PanelYM, QStringLiteral("ChkSpph"), QStringLiteral("批号汇总"), 114, 62, 90);
    ChkSpcm = MakeCheck(PanelYM, QStringLiteral("ChkSpcm"), QStringLiteral("尺码汇总"), 214, 62, 90);
    ChkSpph->setFixedHeight(17);
    ChkSpcm->setFixedHeight(17);

    cdspass = new TADODataSet(this);
    cdspass->setObjectName(QStringLiteral("cdspass"));
    dgdView = new TAdvDBGridEh(PanelMain);
    dgdView->setObjectName(QStringLiteral("dgdView"));
    dgdView->SetReadOnly(true);
    dgdView->SetAllowedOperations(0);
    dgdView->SetFooterRowCount(1);
    BuildListColumns(*cdspass, *dgdView, ListFields(), QString(), SumFields,
                     QStringLiteral("f_djh"),
                     {{QStringLiteral("f_zpbz"), 32}, {QStringLiteral("f_zbdhbz"), 100}}, {});
    dgdView->SetDataSet(cdspass);

    Layout->addWidget(ToolBar);
    Layout->addWidget(MemoCondition);
    Layout->addWidget(PanelYM);
    Layout->addWidget(dgdView, 1);

    RopHelp = MakeListHelpNote(this, {QStringLiteral("    打开订单: Enter")});

    btnSearch->OnClick = [this] { btnSearchClick(); };
    ButFilter->OnClick = [this] { ButFilterClick(); };
    btnChoose->OnClick = [this] { btnChooseClick(); };
    btnShow->OnClick = [this] { btnShowClick(); };
    btnPreview->OnClick = [this] { btnPreviewClick(); };
    btnPrint->OnClick = [this] { btnPrintClick(); };
    btnHand->OnClick = [this] { btnHandClick(); };
    btnExit->OnClick = [this] { btnExitClick(); };
    for (QAction* A : {MAll, Msum})
        ConnectGuarded(A, &QAction::triggered, this, [this, A] { MAllClick(A); });
    ConnectGuarded(CBselect, &QComboBox::activated, this, [this] { CBselectChange(); });
    dgdView->OnDblClick = [this] { dgdViewDblClick(); };
    // Enter on a row opens its order, as a double-click does.
    dgdView->OnKeyDown = [this](int& Key, TShiftState Shift) {
        if (Key == vk::Return && Shift == Qt::NoModifier) {
            Key = 0;
            dgdViewDblClick();
        }
    };
    dgdView->OnGetCellParams = [this](TColumnEh* Column, int RecNo, TColor& Background, QFont& Font) {
        dgdViewGetCellParams(Column, RecNo, Background, Font);
    };
    FKeyPreview = new TKeyPreview(this, [this](int& Key, Qt::KeyboardModifiers Shift) {
        GuardEvent(this, [&] { FormKeyDown(Key, Shift); });
    });
}

void TFrmOrdanixBillSearch::FormCreate(QObject*)
{
    StartFailed = false;
    FQuarn = std::make_unique<TQuarnClass>(HostIntf.get(), WidgetHandle(this));

    FInfo.Zybm = OperatorCode;
    QString Error;
    if (!FQuarn->LoadSystemInfo(FInfo, TsysmsgItems{0, 1, 2, 3, 4, 12, 13, 14, 16}, Error)) {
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

    dgdView->LoadColumnLayout(QuarnIniName, LayoutSectionOf(CurrentView), QString());
    MAll->setChecked(true);
    Msum->setChecked(false);
    SetupGridSorting();
    ShowGoodsSummaryOptions(false);
}

void TFrmOrdanixBillSearch::showEvent(QShowEvent* Event)
{
    TFrmBase::showEvent(Event);
    if (StartFailed)
        QTimer::singleShot(0, this, [this] { close(); });
}

void TFrmOrdanixBillSearch::FormClose(QObject* Sender, TCloseAction& Action)
{
    FQuarn.reset();
    dgdView->SetDataSet(nullptr);
    delete cdspass;
    cdspass = nullptr;
    dgdView->SaveColumnLayout(QuarnIniName, LayoutSectionOf(CurrentView), QString());
    CurrentView = 0;
    PrintTitle = DefaultTitle;
    TFrmBase::FormClose(Sender, Action);
}

void TFrmOrdanixBillSearch::SetupGridSorting()
{
    dgdView->AutoSorted = true;
    dgdView->SetAutoSortMarking(true);
    dgdView->SetMultiSortMarking(true);
    dgdView->ClearSortMarkedColumns();
    for (int i = 0; i < dgdView->Columns().Count(); ++i) {
        TColumnEh* Column = dgdView->Columns()[i];
        Column->SetTitleButton(true);
        Column->SetSortMarker(smNoneEh);
        Column->SetSortIndex(-1);
    }
}

void TFrmOrdanixBillSearch::ShowGoodsSummaryOptions(bool Show)
{
    const int Below = CBselect->y() + CBselect->height();
    PanelYM->setFixedHeight(Show ? Below + ChkSpph->height() + 24 : Below + 20);
    for (QWidget* W : std::initializer_list<QWidget*>{ChkSpcm, ChkSpph, LabSphz})
        W->setVisible(Show);
}

void TFrmOrdanixBillSearch::CBselectChange()
{
    if (CBselect->currentText().isEmpty())
        CBselect->setCurrentIndex(0);
    const int View = qBound(0, CBselect->currentIndex(), ViewCount - 1);
    ShowGoodsSummaryOptions(false);
    dgdView->SaveColumnLayout(QuarnIniName, LayoutSectionOf(CurrentView), QString());
    CurrentView = View;
    dgdView->LoadColumnLayout(QuarnIniName, LayoutSectionOf(CurrentView), QString());
    PrintTitle = QString::fromUtf8(Views[View].Title);
    if (View == 2)
        ShowGoodsSummaryOptions(true);
}

QString TFrmOrdanixBillSearch::GetDateRangeText() const
{
    return OrderDateRangeText(RangeBeginText, RangeEndText);
}

QString TFrmOrdanixBillSearch::ConditionDescription() const
{
    QString Text;
    dgdView->DescribeConditions(GetDateRangeText(), Text);
    return Text;
}

void TFrmOrdanixBillSearch::ShowConditions()
{
    ShowConditionText(*MemoCondition, ConditionDescription());
}

void TFrmOrdanixBillSearch::WriteCountFooter()
{
    if (TColumnEh* Column = dgdView->Columns().FindColumnByName(QStringLiteral("f_djh")))
        Column->SetFooterValue(CountFooterText(cdspass && cdspass->Active() ? cdspass->RecordCount() : 0));
}

void TFrmOrdanixBillSearch::btnSearchClick()
{
    dgdView->setFocus();
    TOrderStates States;
    States.Pending = CBoxwait->Checked();
    States.Confirmed = CBoxOk->Checked();
    States.Terminated = CBoxend->Checked();
    States.Suspended = CBoxstop->Checked();
    if (!States.Any()) {
        MessageBox(this, QStringLiteral("没有选择直配订单状态!"), QStringLiteral("警告"),
                   MB_OK | MB_ICONWARNING);
        return;
    }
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

    QString Where;
    if (!dgdView->QueryDialog(Where, QStringLiteral("直配订单查询条件设置："), OrderLineQueryPrefixes(),
                              QStringLiteral("赠品: 1 是;0 否"), OrderLineQueryFieldMap()))
        return;
    const QString Sql = ComposeOrderLineQuery(FInfo.Sjklx, TOrderLineView(CBselect->currentIndex()),
                                              States, Begin, End, Where, ChkSpph->Checked(),
                                              ChkSpcm->Checked());
    if (!OpenHostRecordset(this, Sql, *cdspass))
        return;
    ShowPlaceholdersEmpty(TOrderLineView(CBselect->currentIndex()));
    WriteCountFooter();
    ShowConditions();
    ShowFilterState();
}

void TFrmOrdanixBillSearch::ShowPlaceholdersEmpty(TOrderLineView View)
{
    // A summary's statement fills the numbers it has no value for with 0.00; they show empty, as
    // its texts without a value do. A mask of an empty literal shows nothing.
    const QStringList Placeholders = OrderLineViewPlaceholders(View);
    for (const TOrderLineField& F : OrderLineQueryFields()) {
        if (F.Type == TOrderLineFieldType::Text || F.QuantityMask)
            continue;
        const QString Name = QString::fromUtf8(F.Name);
        if (TField* Field = cdspass->FindField(Name))
            Field->SetDisplayFormat(Placeholders.contains(Name, Qt::CaseInsensitive)
                                        ? QStringLiteral("''")
                                        : QString::fromUtf8(F.Format ? F.Format : ""));
    }
}

bool TFrmOrdanixBillSearch::FilterOn() const
{
    return cdspass && cdspass->Filtered() && !cdspass->Filter().trimmed().isEmpty();
}

void TFrmOrdanixBillSearch::ShowFilterState()
{
    // A filter narrows every search after it: while it is on, its button stays pressed and the
    // condition panel, which names it, is shown.
    const bool On = FilterOn();
    ButFilter->SetDown(On);
    if (On && !MemoCondition->isVisible())
        btnShowClick();
}

void TFrmOrdanixBillSearch::ButFilterClick()
{
    if (dgdView->FilterDialog(QStringLiteral("直配订单过滤"), QString(), false)) {
        WriteCountFooter();
        ShowConditions();
    }
    ShowFilterState();
}

void TFrmOrdanixBillSearch::btnChooseClick()
{
    dgdView->ChooseColumns();
}

void TFrmOrdanixBillSearch::btnShowClick()
{
    const bool Show = !MemoCondition->isVisible();
    MemoCondition->setVisible(Show);
    btnShow->SetDown(Show);
}

bool TFrmOrdanixBillSearch::Printable() const
{
    return cdspass && cdspass->Active();
}

void TFrmOrdanixBillSearch::btnPreviewClick()
{
    if (!Printable())
        return;
    TGridPrintInfo Info = GridPrintInfo(*MemoCondition, ConditionDescription(), PrintTitle, FInfo.Zymc, false);
    // Saved as a workbook, each printed page is a sheet, and the workbook opens.
    Info.XlsxSheetPerPage = true;
    Info.OpenXlsxAfterExport = true;
    PreviewResultGrid(this, *dgdView, Info);
}

void TFrmOrdanixBillSearch::btnPrintClick()
{
    if (!Printable())
        return;
    if (MessageBox(this, QStringLiteral("请准备好打印机，进行打印!"), QStringLiteral("提示"),
                   MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
        return;
    PrintResultGrid(this, *dgdView,
                    GridPrintInfo(*MemoCondition, ConditionDescription(), PrintTitle, FInfo.Zymc,
                                Msum->isChecked()));
}

void TFrmOrdanixBillSearch::MAllClick(QAction* Sender)
{
    MAll->setChecked(Sender == MAll);
    Msum->setChecked(Sender == Msum);
    btnPrint->Click();
}

void TFrmOrdanixBillSearch::btnHandClick()
{
    RopHelp->ShowUnder(btnHand);
}

void TFrmOrdanixBillSearch::btnExitClick()
{
    close();
}

void TFrmOrdanixBillSearch::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    ListScreenKeyDown(Key, Shift, {btnPrint, btnPreview, btnExit, btnSearch, btnChoose, btnShow, btnHand});
}

void TFrmOrdanixBillSearch::dgdViewGetCellParams(TColumnEh*, int RecNo, TColor& Background, QFont&)
{
    Background = ListRowColor(RecNo);
    const TField* Gift = cdspass ? cdspass->FindField(QStringLiteral("f_zpbz")) : nullptr;
    if (Gift && cdspass->Active() && cdspass->CellText(RecNo - 1, Gift->Index()) == QStringLiteral("是"))
        Background = GiftRowColor;
}

void TFrmOrdanixBillSearch::dgdViewDblClick()
{
    if (!Views[qBound(0, CurrentView, ViewCount - 1)].OpensOrders || !cdspass || !cdspass->Active()
        || cdspass->IsEmpty())
        return;
    const TWaitCursor Hourglass;
    TOrderViewerRequest Request;
    Request.OperCode = OperatorCode;
    Request.DeptCode = cdspass->FieldByName(QStringLiteral("f_dhbmbm"))->AsString();
    Request.BillNo = cdspass->FieldByName(QStringLiteral("f_djh"))->AsString();
    // The order's own month, not the current period: older orders are found where they belong.
    Request.Period = OrderPeriodOf(cdspass->FieldByName(QStringLiteral("f_Dhrq"))->AsString());
    ShowOrder(Request);
}

void TFrmOrdanixBillSearch::ShowOrder(const TOrderViewerRequest& Request)
{
    OpenOrderViewer(this, Request);
}
