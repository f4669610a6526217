/*
 * Base for the list query screens: a tool bar, a condition memo, a date range bar and a data-aware
 * grid over one dataset. A search sends a statement for the chosen dates to the host and shows the
 * records. Subclasses supply the layout section, title, conditions, statement and hooks through
 * virtual methods, which btnSearchClick calls in a fixed order. FinishList lays out and wires what
 * BuildTop and BuildGrid created, so it must come after both. StartList then loads the system
 * info; if that fails, the kept StartFailed flag makes showEvent close the screen once shown.
 */
#include "review/UnitOrdanixList.h"

#include "core/UnitQuarnClass.h"
#include "grids/AdvDBEh.h"
#include "model/HostProtocol.h"
#include "model/UnitHostRequests.h"
#include "platform/data/ADODataSet.h"
#include "platform/widgets/FlatControls.h"
#include "platform/widgets/RopWin.h"
#include "platform/win/EventGuard.h"
#include "platform/win/MessageBox.h"
#include "shell/global.h"

#include <QApplication>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

TFrmOrdanixList::TFrmOrdanixList(QWidget* Owner, TListKept& Kept) : TFrmBase(Owner), FKept(Kept) {}

TFrmOrdanixList::~TFrmOrdanixList() = default;

TFlatPanel* TFrmOrdanixList::BuildTop(const TListTop& Top)
{
    // The four common buttons come first, then Top.Own, then preview, print, help and exit.
    // btnShow, and ButFilter when Top.FilterStaysDown, are built to stay pressed.
    std::vector<TListToolButton> Buttons = {
        {&btnSearch, QStringLiteral("btnSearch"), QStringLiteral("重  查")},
        {&ButFilter, QStringLiteral("ButFilter"), QStringLiteral("过  滤"), 0, Top.FilterStaysDown},
        {&btnChoose, QStringLiteral("btnChoose"), QStringLiteral("选  项")},
        {&btnShow, QStringLiteral("btnShow"), QStringLiteral("条  件"), 0, true}};
    Buttons.insert(Buttons.end(), Top.Own.begin(), Top.Own.end());
    Buttons.insert(Buttons.end(),
                   {{&btnPreview, QStringLiteral("btnPreview"), QStringLiteral("预  览")},
                    {&btnPrint, QStringLiteral("btnPrint"), QStringLiteral("打  印"), Top.PrintWidth},
                    {&btnHand, QStringLiteral("btnHand"), QStringLiteral("助  手")},
                    {&btnExit, QStringLiteral("btnExit"), QStringLiteral("退  出")}});
    TFlatPanel* ToolBar = MakeListToolBar(PanelMain, Buttons);
    MemoCondition = MakeConditionMemo(PanelMain);
    PanelYM = new TFlatPanel(PanelMain);
    PanelYM->setObjectName(QStringLiteral("PanelYM"));
    // From FromLeft, the begin picker sits 16 pixels right and "到" 126 pixels right, with the end
    // picker at 142. FromLeft 80, for example, puts the pickers at 96 and 222.
    MakeLabel(PanelYM, Top.DateCaption, 8, 8, Top.CaptionWidth);
    MakeLabel(PanelYM, QStringLiteral("从"), Top.FromLeft, 8, 14);
    edtrzrq_b = MakeDatePicker(PanelYM, QStringLiteral("edtrzrq_b"), Top.FromLeft + 16, 8);
    MakeLabel(PanelYM, QStringLiteral("到"), Top.FromLeft + 126, 8, 14);
    edtrzrq_e = MakeDatePicker(PanelYM, QStringLiteral("edtrzrq_e"), Top.FromLeft + 142, 8);
    return ToolBar;
}

void TFrmOrdanixList::BuildGrid()
{
    cdspass = new TADODataSet(this);
    cdspass->setObjectName(QStringLiteral("cdspass"));
    dgdView = new TAdvDBGridEh(PanelMain);
    dgdView->setObjectName(QStringLiteral("dgdView"));
    dgdView->SetFooterRowCount(1);
}

void TFrmOrdanixList::FinishList(TFlatPanel* ToolBar, const QStringList& OwnKeys)
{
    // Only the grid takes a stretch factor, so it gets all spare height.
    dgdView->SetDataSet(cdspass);
    auto* Layout = new QVBoxLayout(PanelMain);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(ToolBar);
    Layout->addWidget(MemoCondition);
    Layout->addWidget(PanelYM);
    Layout->addWidget(dgdView, 1);

    RopHelp = MakeListHelpNote(this, OwnKeys);

    btnSearch->OnClick = [this] { btnSearchClick(); };
    ButFilter->OnClick = [this] { ButFilterClick(); };
    btnChoose->OnClick = [this] { btnChooseClick(); };
    btnShow->OnClick = [this] { btnShowClick(); };
    btnPreview->OnClick = [this] { btnPreviewClick(); };
    btnPrint->OnClick = [this] { btnPrintClick(); };
    btnHand->OnClick = [this] { btnHandClick(); };
    btnExit->OnClick = [this] { btnExitClick(); };
    dgdView->OnDblClick = [this] { dgdViewDblClick(); };
    dgdView->OnKeyDown = [this](int& Key, TShiftState Shift) { dgdViewKeyDown(Key, Shift); };
    dgdView->OnGetCellParams = [this](TColumnEh*, int RecNo, TColor& Background, QFont&) {
        RowColor(RecNo, Background);
    };
    // Form-level keys go to FormKeyDown, run through GuardEvent.
    new TKeyPreview(this, [this](int& Key, Qt::KeyboardModifiers Shift) {
        GuardEvent(this, [&] { FormKeyDown(Key, Shift); });
    });
}

bool TFrmOrdanixList::StartList(const TsysmsgItems& Items)
{
    // FKept outlives the screen, so the failure flag is reset at every start.
    FKept.StartFailed = false;
    FQuarn = std::make_unique<TQuarnClass>(HostIntf.get(), WidgetHandle(this));

    FInfo.Zybm = OperatorCode;
    QString Error;
    if (!FQuarn->LoadSystemInfo(FInfo, Items, Error)) {
        MessageBox(this, Error, QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        FKept.StartFailed = true;
        return false;
    }

    // Both ends of the range start at the host's current day.
    const QDate Today = DayOfText(FInfo.Dqrq);
    edtrzrq_b->SetDate(Today);
    edtrzrq_e->SetDate(Today);

    QVariant Data;
    QVariant Params = QueryScreenOpenParams(FInfo.Dqny).Value();
    // A failure here is only reported; the start goes on.
    if (!HostIntf->RunQueryFunction(qfQueryScreenOpen, Data, Params))
        ShowHostErrors(this, Data, QString());

    // Every quantity field shows with the system's quantity precision.
    for (const QString& Name : ListQuantityFields)
        cdspass->FieldByName(Name)->SetDisplayFormat(FInfo.Sljd);
    // As the single-order screens do: without the right under price control, the purchase prices
    // and the amounts at them neither show nor print, nor can be chosen or searched for.
    PriceRight = FQuarn->MaySeePurchasePrices(FInfo, OperatorCode);
    if (!PriceRight)
        dgdView->WithholdColumns(ListPurchasePriceFields);
    dgdView->LoadColumnLayout(QuarnIniName, LayoutSection(), QString());
    return true;
}

void TFrmOrdanixList::showEvent(QShowEvent* Event)
{
    TFrmBase::showEvent(Event);
    // The close is posted to the event loop, so it runs after the show has finished rather than
    // inside showEvent.
    if (FKept.StartFailed)
        QTimer::singleShot(0, this, [this] { close(); });
}

void TFrmOrdanixList::FormClose(QObject* Sender, TCloseAction& Action)
{
    // The grid is unbound before the dataset is deleted, so it is never left pointing at a deleted
    // dataset; the column layout is saved afterwards.
    FQuarn.reset();
    dgdView->SetDataSet(nullptr);
    delete cdspass;
    cdspass = nullptr;
    dgdView->SaveColumnLayout(QuarnIniName, LayoutSection(), QString());
    TFrmBase::FormClose(Sender, Action);
}

QString TFrmOrdanixList::ConditionText() const
{
    // Built from the range kept at the last search, not from the pickers, so changing a date
    // without searching does not alter the shown or printed condition.
    return OrderDateRangeText(FKept.RangeBeginText, FKept.RangeEndText);
}

QString TFrmOrdanixList::ConditionDescription() const
{
    QString Text;
    dgdView->DescribeConditions(ConditionText(), Text);
    return Text;
}

void TFrmOrdanixList::ShowConditions()
{
    ShowConditionText(*MemoCondition, ConditionDescription());
}

void TFrmOrdanixList::WriteCountFooter()
{
    // The record count goes in the footer of the f_djh column, and only if that column exists;
    // without an open dataset the count is 0.
    if (TColumnEh* Column = dgdView->Columns().FindColumnByName(QStringLiteral("f_djh")))
        Column->SetFooterValue(CountFooterText(cdspass && cdspass->Active() ? cdspass->RecordCount() : 0));
}

void TFrmOrdanixList::btnSearchClick()
{
    if (!SearchAllowed())
        return;
    QString Begin, End;
    if (!ReadOrderDateRange(this, edtrzrq_b->Date(), edtrzrq_e->Date(), Begin, End))
        return;
    if (FInfo.Sjklx == TDbKind::Other) {
        // No statement exists for the host's database: nothing is sent.
        MessageBox(this, EUnsupportedDbKind().Message(), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return;
    }
    // The range text is kept before the conditions and the statement are tried, so a cancelled or
    // failed search still changes it.
    FKept.RangeBeginText = ShortDateText(edtrzrq_b->Date());
    FKept.RangeEndText = ShortDateText(edtrzrq_e->Date());
    SearchStarted();

    QString Where;
    if (!QueryConditions(Where))
        return;
    if (!OpenHostRecordset(this, SearchSql(Begin, End, Where), *cdspass))
        return;
    SearchOpened();
    WriteCountFooter();
    ShowConditions();
    ConditionsShown();
}

void TFrmOrdanixList::ButFilterClick()
{
    // The footer and condition text change only when the filter dialog was applied;
    // ConditionsShown runs either way.
    if (dgdView->FilterDialog(QStringLiteral("直配订单过滤"), QString(), false)) {
        WriteCountFooter();
        ShowConditions();
    }
    ConditionsShown();
}

void TFrmOrdanixList::btnChooseClick()
{
    dgdView->ChooseColumns();
}

void TFrmOrdanixList::btnShowClick()
{
    const bool Show = !MemoCondition->isVisible();
    MemoCondition->setVisible(Show);
    btnShow->SetDown(Show);
}

void TFrmOrdanixList::btnPreviewClick()
{
    // Nothing happens before a search has opened the dataset.
    if (!cdspass || !cdspass->Active())
        return;
    // The preview starts with totals off and lets the subclass adjust the settings; printing
    // passes TotalsOnly directly and skips PreviewOptions.
    TGridPrintInfo Info = GridPrintInfo(*MemoCondition, ConditionDescription(), PrintTitle(), FInfo.Zymc, false);
    PreviewOptions(Info);
    PreviewResultGrid(this, *dgdView, Info);
}

void TFrmOrdanixList::btnPrintClick()
{
    if (!cdspass || !cdspass->Active())
        return;
    if (MessageBox(this, QStringLiteral("请准备好打印机，进行打印!"), QStringLiteral("提示"),
                   MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
        return;
    PrintResultGrid(this, *dgdView,
                    GridPrintInfo(*MemoCondition, ConditionDescription(), PrintTitle(), FInfo.Zymc, TotalsOnly()));
}

void TFrmOrdanixList::btnHandClick()
{
    RopHelp->ShowUnder(btnHand);
}

void TFrmOrdanixList::btnExitClick()
{
    close();
}

void TFrmOrdanixList::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // F4 and Alt+Down in a date of the range open its calendar.
    if (TFlatDateTimePicker::IsCalendarKey(QApplication::focusWidget(), Key, Shift))
        return;
    // F7 with no modifier sorts by the current column; Ctrl+F7 adds it to the sort.
    if (Key == vk::F7 && !(Shift & ~Qt::ControlModifier)) {
        SortByCurrentColumn(Shift & Qt::ControlModifier);
        return;
    }
    // The common keys are handled, then the screen's own keys get the same key.
    ListScreenKeyDown(Key, Shift,
                      {btnPrint, btnPreview, btnExit, btnSearch, btnChoose, btnShow, btnHand, ButFilter});
    OwnKeyDown(Key, Shift);
}

void TFrmOrdanixList::SortByCurrentColumn(bool Add)
{
    // As a click on the title of the grid's current column: ascending, again descending.
    if (cdspass && cdspass->Active() && dgdView->Col() >= 0)
        dgdView->ClickTitle(dgdView->Col(), Add);
}

void TFrmOrdanixList::RowColor(int RecNo, TColor& Background) const
{
    Background = ListRowColor(RecNo);
}

void TFrmOrdanixList::dgdViewKeyDown(int& Key, TShiftState Shift)
{
    // Enter without modifiers opens the order like a double click; zeroing Key keeps the grid from
    // handling it too.
    if (Key == vk::Return && Shift == Qt::NoModifier) {
        Key = 0;
        dgdViewDblClick();
    }
}

void TFrmOrdanixList::dgdViewDblClick()
{
    // Nothing opens when the subclass shows no orders or there are no records.
    if (!OpensOrders() || !cdspass || !cdspass->Active() || cdspass->IsEmpty())
        return;
    // The hourglass lasts until the viewer request returns.
    const TWaitCursor Hourglass;
    TOrderViewerRequest Request;
    Request.OperCode = OperatorCode;
    Request.DeptCode = cdspass->FieldByName(QStringLiteral("f_dhbmbm"))->AsString();
    Request.BillNo = cdspass->FieldByName(QStringLiteral("f_djh"))->AsString();
    // The order's own month, not the current period: older orders are found where they belong.
    Request.Period = OrderPeriodOf(cdspass->FieldByName(QStringLiteral("f_Dhrq"))->AsString());
    ShowOrder(Request);
}

void TFrmOrdanixList::ShowOrder(const TOrderViewerRequest& Request)
{
    OpenOrderViewer(this, Request);
}
