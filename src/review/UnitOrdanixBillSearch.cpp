/*
 * Order-line query screen with six views chosen in a combo box, built on TFrmOrdanixList. The
 * current view and print title live at namespace scope, so they outlast one form, and FormClose
 * resets them. Switching views saves the grid's column layout under the old view's section and
 * loads the new one's. The combo index also picks the SQL view and its placeholder fields. A
 * search needs at least one order state checked, and the print menu's two items are exclusive and
 * print at once.
 */
#include "review/UnitOrdanixBillSearch.h"

#include "grids/AdvDBEh.h"
#include "model/UnitOrderQuerySql.h"
#include "platform/data/ADODataSet.h"
#include "platform/widgets/FlatControls.h"
#include "platform/win/EventGuard.h"
#include "platform/win/MessageBox.h"
#include "shell/global.h"

#include <QLabel>
#include <QMenu>
#include <QTextEdit>

namespace UnitOrdanixBillSearch {
// Index into Views shared by LayoutSection, OpensOrders and the print title; set back to 0 by
// FormClose.
int CurrentView = 0;
QString PrintTitle = QStringLiteral("直配订单明细查询");
TListKept Kept;
} // namespace UnitOrdanixBillSearch

using namespace UnitOrdanixBillSearch;

namespace {

const QString LayoutSectionStem = QStringLiteral("HeadOrdanixBill");
const QString DefaultTitle = QStringLiteral("直配订单明细查询");

struct TViewInfo {
    const char* Item;
    const char* Title;
    bool OpensOrders;
};
// The order must match the combo items and TOrderLineView: index 2 is the goods summary, whose
// extra options CBselectChange shows. OpensOrders is true only for the first two views.
const TViewInfo Views[] = {
    {"明细查询", "直配订单明细查询", true},     {"单据汇总", "直配订单单据汇总", true},
    {"商品汇总", "直配订单商品汇总", false},    {"品牌汇总", "直配订单品牌汇总", false},
    {"供应商汇总", "直配订单供应商汇总", false}, {"订货日期汇总", "直配订单订货日期汇总", false},
};
constexpr int ViewCount = int(std::size(Views));

// Columns that get a sum footer; f_djh gets the static text footer.
const QStringList SumFields = {QStringLiteral("f_dhzjsl"), QStringLiteral("f_dhltsl"),
                               QStringLiteral("f_dhsl"),   QStringLiteral("f_dhje"),
                               QStringLiteral("f_hsje"),   QStringLiteral("f_lsje"),
                               QStringLiteral("f_lxzjsl"), QStringLiteral("f_lxltsl"),
                               QStringLiteral("f_lxsl")};

constexpr TColor GiftRowColor = 0x007DC1AA;

std::vector<TListField> ListFields()
{
    std::vector<TListField> Fields;
    // Each query field becomes a list field: text stays text, integer stays integer, every other
    // type becomes float, and a null format becomes empty.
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
    // For example, view 2 uses section "HeadOrdanixBill2", so each view keeps its own column
    // layout.
    return LayoutSectionStem + QString::number(View);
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

TFrmOrdanixBillSearch::TFrmOrdanixBillSearch(QWidget* Owner) : TFrmOrdanixList(Owner, Kept)
{
    setObjectName(QStringLiteral("FrmOrdanixBillSearch"));
    setWindowTitle(QStringLiteral("直配订单明细查询"));
    TListTop Top;
    Top.FilterStaysDown = true;
    Top.PrintWidth = 80;
    Top.DateCaption = QStringLiteral("单据入账日期:");
    Top.CaptionWidth = 90;
    Top.FromLeft = 98;
    TFlatPanel* ToolBar = BuildTop(Top);

    MenuDyfs = MakeButtonMenu(btnPrint, QStringLiteral("MenuDyfs"),
                              {{&MAll, QStringLiteral("MAll"), QStringLiteral("标准打印")},
                               {&Msum, QStringLiteral("Msum"), QStringLiteral("只打合计")}},
                              QToolButton::MenuButtonPopup);
    // Checkable so the chosen print mode shows as a check; MAllClick keeps exactly one of them
    // checked.
    for (QAction* A : {MAll, Msum})
        A->setCheckable(true);

    MakeLabel(PanelYM, QStringLiteral("单据状态:"), 360, 8, 60);
    CBoxwait = MakeCheck(PanelYM, QStringLiteral("CBoxwait"), QStringLiteral("待确认"), 420, 8, 64);
    CBoxOk = MakeCheck(PanelYM, QStringLiteral("CBoxOk"), QStringLiteral("确认"), 488, 8, 52);
    CBoxend = MakeCheck(PanelYM, QStringLiteral("CBoxend"), QStringLiteral("终止"), 544, 8, 52);
    CBoxstop = MakeCheck(PanelYM, QStringLiteral("CBoxstop"), QStringLiteral("中止"), 600, 8, 52);
    // Confirmed orders are the state searched by default.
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
    // The 17-pixel height of the option boxes enters the panel height in ShowGoodsSummaryOptions.
    ChkSpph->setFixedHeight(17);
    ChkSpcm->setFixedHeight(17);

    BuildGrid();
    dgdView->SetReadOnly(true);
    dgdView->SetAllowedOperations(0);
    // An empty quantity mask is passed and no field is editable; f_zpbz and f_zbdhbz get fixed
    // widths of 32 and 100.
    BuildListColumns(*cdspass, *dgdView, ListFields(), QString(), SumFields,
                     QStringLiteral("f_djh"),
                     {{QStringLiteral("f_zpbz"), 32}, {QStringLiteral("f_zbdhbz"), 100}}, {});
    FinishList(ToolBar, {QStringLiteral("    打开订单: Enter")});

    for (QAction* A : {MAll, Msum})
        ConnectGuarded(A, &QAction::triggered, this, [this, A] { MAllClick(A); });
    ConnectGuarded(CBselect, &QComboBox::activated, this, [this] { CBselectChange(); });
    // FormCreate runs last, once every control and column exists.
    FormCreate(this);
}

void TFrmOrdanixBillSearch::FormCreate(QObject*)
{
    // When StartList fails, the rest of the setup is skipped.
    if (!StartList(TsysmsgItems{0, 1, 2, 3, 4, 12, 13, 14, 16}))
        return;
    MAll->setChecked(true);
    Msum->setChecked(false);
    SetupGridSorting();
    // The screen starts on the detail view, whose goods-summary options stay hidden.
    ShowGoodsSummaryOptions(false);
}

void TFrmOrdanixBillSearch::FormClose(QObject* Sender, TCloseAction& Action)
{
    TFrmOrdanixList::FormClose(Sender, Action);
    // Reset so the next form opens on the first view with the default title.
    CurrentView = 0;
    UnitOrdanixBillSearch::PrintTitle = DefaultTitle;
}

QString TFrmOrdanixBillSearch::LayoutSection() const
{
    return LayoutSectionOf(CurrentView);
}

QString TFrmOrdanixBillSearch::PrintTitle() const
{
    return UnitOrdanixBillSearch::PrintTitle;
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
    // Below is the combo's bottom edge: 36 + 21 = 57. With the options shown the panel is 57 + 17
    // + 24 = 98 high; hidden, 57 + 20 = 77.
    const int Below = CBselect->y() + CBselect->height();
    PanelYM->setFixedHeight(Show ? Below + ChkSpph->height() + 24 : Below + 20);
    for (QWidget* W : std::initializer_list<QWidget*>{ChkSpcm, ChkSpph, LabSphz})
        W->setVisible(Show);
}

void TFrmOrdanixBillSearch::CBselectChange()
{
    // A blank selection falls back to the first view, and the index is clamped into Views.
    if (CBselect->currentText().isEmpty())
        CBselect->setCurrentIndex(0);
    const int View = qBound(0, CBselect->currentIndex(), ViewCount - 1);
    ShowGoodsSummaryOptions(false);
    // The old view's layout must be saved before CurrentView changes, since LayoutSection reads
    // it; only then is the new view's layout loaded.
    dgdView->SaveColumnLayout(QuarnIniName, LayoutSection(), QString());
    CurrentView = View;
    dgdView->LoadColumnLayout(QuarnIniName, LayoutSection(), QString());
    UnitOrdanixBillSearch::PrintTitle = QString::fromUtf8(Views[View].Title);
    // Only the goods summary, view 2, shows the batch and size options.
    if (View == 2)
        ShowGoodsSummaryOptions(true);
}

TOrderStates TFrmOrdanixBillSearch::CheckedStates() const
{
    TOrderStates States;
    States.Pending = CBoxwait->Checked();
    States.Confirmed = CBoxOk->Checked();
    States.Terminated = CBoxend->Checked();
    States.Suspended = CBoxstop->Checked();
    return States;
}

bool TFrmOrdanixBillSearch::SearchAllowed()
{
    dgdView->setFocus();
    // Focus moves to the grid first; with no state checked, a warning is shown and the search is
    // refused.
    if (CheckedStates().Any())
        return true;
    MessageBox(this, QStringLiteral("没有选择直配订单状态!"), QStringLiteral("警告"), MB_OK | MB_ICONWARNING);
    return false;
}

bool TFrmOrdanixBillSearch::QueryConditions(QString& Where)
{
    return dgdView->QueryDialog(Where, QStringLiteral("直配订单查询条件设置："), OrderLineQueryPrefixes(),
                                QStringLiteral("赠品: 1 是;0 否"), OrderLineQueryFieldMap());
}

QString TFrmOrdanixBillSearch::SearchSql(const QString& Begin, const QString& End, const QString& Where)
{
    // The view comes from the combo's current index, and the summary options from the two check
    // boxes.
    return ComposeOrderLineQuery(FInfo.Sjklx, TOrderLineView(CBselect->currentIndex()), CheckedStates(), Begin,
                                 End, Where, ChkSpph->Checked(), ChkSpcm->Checked());
}

void TFrmOrdanixBillSearch::SearchOpened()
{
    ShowPlaceholdersEmpty(TOrderLineView(CBselect->currentIndex()));
}

void TFrmOrdanixBillSearch::ShowPlaceholdersEmpty(TOrderLineView View)
{
    // A summary's statement fills the numbers it has no value for with 0.00; they show empty, as
    // its texts without a value do. A mask of an empty literal shows nothing.
    const QStringList Placeholders = OrderLineViewPlaceholders(View);
    for (const TOrderLineField& F : OrderLineQueryFields()) {
        // Text fields and quantity-mask fields keep their formats; only the other numeric fields
        // are touched.
        if (F.Type == TOrderLineFieldType::Text || F.QuantityMask)
            continue;
        const QString Name = QString::fromUtf8(F.Name);
        // A placeholder field gets the format '' and shows nothing; any other gets its own format
        // back, so switching views undoes earlier blanking.
        if (TField* Field = cdspass->FindField(Name))
            Field->SetDisplayFormat(Placeholders.contains(Name, Qt::CaseInsensitive)
                                        ? QStringLiteral("''")
                                        : QString::fromUtf8(F.Format ? F.Format : ""));
    }
}

bool TFrmOrdanixBillSearch::FilterOn() const
{
    // A filter counts only while the dataset is filtered with a non-blank filter text.
    return cdspass && cdspass->Filtered() && !cdspass->Filter().trimmed().isEmpty();
}

void TFrmOrdanixBillSearch::ConditionsShown()
{
    ShowFilterState();
}

void TFrmOrdanixBillSearch::ShowFilterState()
{
    // A filter narrows every search after it: while it is on, its button stays pressed and the
    // condition panel, which names it, is shown.
    const bool On = FilterOn();
    ButFilter->SetDown(On);
    // The panel is only ever opened here, never closed.
    if (On && !MemoCondition->isVisible())
        btnShowClick();
}

bool TFrmOrdanixBillSearch::OpensOrders() const
{
    // Clamped so that an out-of-range view cannot index past Views.
    return Views[qBound(0, CurrentView, ViewCount - 1)].OpensOrders;
}

bool TFrmOrdanixBillSearch::TotalsOnly() const
{
    return Msum->isChecked();
}

void TFrmOrdanixBillSearch::PreviewOptions(TGridPrintInfo& Info) const
{
    // Saved as a workbook, each printed page is a sheet, and the workbook opens.
    Info.XlsxSheetPerPage = true;
    Info.OpenXlsxAfterExport = true;
}

void TFrmOrdanixBillSearch::MAllClick(QAction* Sender)
{
    // The two actions act as a radio pair, and picking either one prints at once.
    MAll->setChecked(Sender == MAll);
    Msum->setChecked(Sender == Msum);
    btnPrint->Click();
}

void TFrmOrdanixBillSearch::RowColor(int RecNo, TColor& Background) const
{
    // Gift rows override the alternating colour.
    Background = ListRowColor(RecNo);
    const TField* Gift = cdspass ? cdspass->FindField(QStringLiteral("f_zpbz")) : nullptr;
    // RecNo is 1-based while CellText takes a 0-based row, hence RecNo - 1; a gift row is one
    // whose f_zpbz text is "是".
    if (Gift && cdspass->Active() && cdspass->CellText(RecNo - 1, Gift->Index()) == QStringLiteral("是"))
        Background = GiftRowColor;
}
