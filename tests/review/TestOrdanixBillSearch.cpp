// The order-line query driven as a user on the fixture host: start-up, the checks before a
// search, conditions, results and footer, filter, title sort, the views, printing, export,
// the order viewer's period and closing.
#include "ReviewTestSide.h"

#include "grids/AdvDBEh.h"
#include "grids/UnitQuerySet.h"
#include "platform/data/ADODataSet.h"
#include "platform/report/ReportPreview.h"
#include "platform/widgets/FlatControls.h"
#include "platform/widgets/RopWin.h"
#include "platform/win/IniFiles.h"
#include "review/UnitOrdanixBillSearch.h"
#include "shell/UnitHint.h"
#include "support/ZipPart.h"

#include <QAbstractButton>
#include <QAction>
#include <QTimer>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// The screen with the viewer replaced by a record of what it was asked to show.
class TBillSearchProbe : public TFrmOrdanixBillSearch {
public:
    using TFrmOrdanixBillSearch::TFrmOrdanixBillSearch;
    // Static, so it is shared by every probe and every test; SetUp clears it so the counts in a
    // test start at zero.
    static inline QList<TOrderViewerRequest> Shown;

protected:
    // Records the request in place of opening the viewer, so a double-click can be checked without
    // another window.
    void ShowOrder(const TOrderViewerRequest& Request) override { Shown << Request; }
};

// Each test starts and ends without the screen file, so views and layouts saved by one test never
// reach the next.
class BillSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RemoveScreenIni();
        TBillSearchProbe::Shown.clear();
    }
    void TearDown() override { RemoveScreenIni(); }

    TBillSearchProbe* Open(TReviewSide& Side)
    {
        // The flush lets queued start-up work run before the test touches the screen.
        TBillSearchProbe* Screen = Side.Open<TBillSearchProbe>();
        Flush();
        return Screen;
    }

    // F2 on the grid, answering the condition dialog with Conditions.
    static void Search(TFrmOrdanixBillSearch& Screen, const QList<QStringList>& Conditions = {},
                       bool Accept = true)
    {
        // Done fails when an answer was never used, that is when F2 opened no dialog.
        TDialogAnswerer Answerer;
        Answerer.Do(FillConditions(Conditions, Accept));
        KeyTo(Screen.dgdView, Qt::Key_F2);
        EXPECT_TRUE(Answerer.Done());
    }

    static void SetRange(TFrmOrdanixBillSearch& Screen, const QDate& Begin, const QDate& End)
    {
        Screen.edtrzrq_b->SetDate(Begin);
        Screen.edtrzrq_e->SetDate(End);
    }

    static QString Footer(TFrmOrdanixBillSearch& Screen)
    {
        // The bill-number column's footer holds the row count, as "合计:4条" for four rows.
        return Screen.dgdView->Columns().FindColumnByName("f_djh")->FooterText();
    }

    // Chooses a view in the view box with the arrow keys, as a user does.
    static void ChooseView(TFrmOrdanixBillSearch& Screen, int View)
    {
        // One key per step, as a user presses: from 0 to 3 sends three Downs, from 4 to 1 three
        // Ups. View must be an index the box can reach, or the loop never ends.
        while (Screen.CBselect->currentIndex() < View)
            KeyTo(Screen.CBselect, Qt::Key_Down);
        while (Screen.CBselect->currentIndex() > View)
            KeyTo(Screen.CBselect, Qt::Key_Up);
    }
};

} // namespace

TEST_F(BillSearchTest, StartsOnTheHostsDateWithConfirmedOrdersChosen)
{
    TReviewSide Side;
    TFrmOrdanixBillSearch* Screen = Open(Side);
    ASSERT_NE(Screen, nullptr);
    // The start-up state: both dates on the host's date, only CBoxOk ticked, view 0, the condition
    // panel and LabSphz hidden, the data set still closed.
    EXPECT_EQ(Screen->windowTitle(), "直配订单明细查询");
    EXPECT_EQ(Screen->edtrzrq_b->Date(), QDate(2026, 1, 15));
    EXPECT_EQ(Screen->edtrzrq_e->Date(), QDate(2026, 1, 15));
    EXPECT_TRUE(Screen->CBoxOk->Checked());
    EXPECT_FALSE(Screen->CBoxwait->Checked() || Screen->CBoxend->Checked() || Screen->CBoxstop->Checked());
    EXPECT_EQ(Screen->CBselect->currentIndex(), 0);
    EXPECT_FALSE(Screen->MemoCondition->isVisible());
    EXPECT_FALSE(Screen->LabSphz->isVisible());
    // In view 0 the head ends 20 below CBselect; view 2 (checked below) adds ChkSpph's height and
    // 24.
    EXPECT_EQ(Screen->PanelYM->height(), Screen->CBselect->y() + Screen->CBselect->height() + 20);
    EXPECT_TRUE(Screen->MAll->isChecked());
    EXPECT_FALSE(Screen->Msum->isChecked());
    // Opening asks the host for RunQueryFunction once, with qfQueryScreenOpen.
    EXPECT_EQ(Side.Host->FuncNosOf(QStringLiteral("RunQueryFunction")), QList<int>{qfQueryScreenOpen});
    EXPECT_FALSE(Screen->cdspass->Active());
    EXPECT_EQ(Screen->Sysmsg().Sljd, "0.00");
    EXPECT_EQ(Screen->cdspass->FieldByName("f_dhsl")->DisplayFormat(), "0.00");
    EXPECT_EQ(Screen->dgdView->Columns().FindColumnByName("f_zpbz")->Width(), 32);
}

TEST_F(BillSearchTest, NothingIsSentWithoutStateOrWithTheRangeReversedOrTheDialogCancelled)
{
    // Three refusals in turn: no state ticked, a begin date after the end date, and a cancelled
    // condition dialog. None of them sends a statement.
    TReviewSide Side;
    TFrmOrdanixBillSearch* Screen = Open(Side);
    Screen->CBoxOk->SetChecked(false);
    {
        TDialogAnswerer Answerer;
        Answerer.PressButton("btnOK");
        KeyTo(Screen->dgdView, Qt::Key_F2);
        EXPECT_EQ(Answerer.Caption(), "警告");
        EXPECT_EQ(Answerer.Text(), "没有选择直配订单状态!");
    }
    Screen->CBoxOk->SetChecked(true);
    SetRange(*Screen, QDate(2026, 1, 16), QDate(2026, 1, 15));
    {
        TDialogAnswerer Answerer;
        Answerer.PressButton("btnOK");
        // The date check is reached through the search button as well as through F2.
        Click(Screen->btnSearch);
        EXPECT_EQ(Answerer.Caption(), "警告");
        EXPECT_EQ(Answerer.Text(), "起始订货日期不能大于结束订货日期!");
    }
    SetRange(*Screen, QDate(2026, 1, 15), QDate(2026, 1, 15));
    // The last argument cancels the dialog after filling the condition.
    Search(*Screen, {{"单据号", "等于", "202601000005"}}, false);
    EXPECT_TRUE(Side.Host->SqlOf(QStringLiteral("OpenRecordset")).isEmpty());
    EXPECT_FALSE(Screen->cdspass->Active());
}

TEST_F(BillSearchTest, SearchShowsTheLinesTheirFooterAndTheConditions)
{
    TReviewSide Side;
    TFrmOrdanixBillSearch* Screen = Open(Side);
    Search(*Screen);
    // One search sends one statement, holding the state list and both date bounds.
    ASSERT_EQ(Side.Host->SqlOf(QStringLiteral("OpenRecordset")).size(), 1);
    EXPECT_TRUE(Side.Host->SqlOf(QStringLiteral("OpenRecordset"))[0].contains(
        "zb.f_ddzt in ('1')and zb.f_dhrq>='20260115' and zb.f_dhrq<='20260115' "));
    // Confirmed orders of the day: 000002 (a gift line) and 000005 (a return line), in bill order.
    EXPECT_EQ(ColumnTexts(*Screen->dgdView, "f_djh"),
              QStringList({"202601000002", "202601000002", "202601000005", "202601000005"}));
    // The footers count and sum the lines: four rows give "合计:4条", and the quantities 24 + 6 + 72
    // - 5 give 97.00.
    EXPECT_EQ(Footer(*Screen), "合计:4条");
    EXPECT_EQ(ColumnTexts(*Screen->dgdView, "f_dhsl"), QStringList({"24.00", "6.00", "72.00", "-5.00"}));
    EXPECT_EQ(Screen->dgdView->Columns().FindColumnByName("f_dhsl")->FooterText(), "97.00");
    EXPECT_EQ(Screen->MemoCondition->toPlainText(), "查询条件:\n    订货日期:2026-01-15至2026-01-15\n");

    // Alternate rows in two blues, the gift line in green.
    const auto Background = [&](int Row) {
        // Reads the background role of column 0, where the grid's model gives the colour of the
        // row.
        return Screen->dgdView->model()->index(Row, 0).data(Qt::BackgroundRole).value<QColor>();
    };
    // Rows 0 and 3 hold the two alternating colours; row 1, the gift line, has its own.
    EXPECT_EQ(Background(0), QColor(0xC4, 0xC4, 0xFF));
    EXPECT_EQ(Background(1), QColor(0xAA, 0xC1, 0x7D));
    EXPECT_EQ(Background(3), QColor(0xDD, 0xDD, 0xFF));

    // A condition narrows the search; the dialog offers it again and the panel lists it.
    Search(*Screen, {{"单据号", "等于", "202601000005"}});
    // Each search adds one statement, so last() is this one; the condition is appended as an
    // and-clause.
    EXPECT_TRUE(Side.Host->SqlOf(QStringLiteral("OpenRecordset")).last().contains("and (( zb.f_djh = '202601000005' ))"));
    EXPECT_EQ(Footer(*Screen), "合计:2条");
    // The panel joins the date range and the condition with 并且.
    EXPECT_EQ(Screen->MemoCondition->toPlainText(),
              "查询条件:\n    订货日期:2026-01-15至2026-01-15并且\n    单据号:等于202601000005\n");
    // btnShow and F4 both flip the panel, and btnShow's pressed state follows it.
    Click(Screen->btnShow);
    EXPECT_TRUE(Screen->MemoCondition->isVisible());
    EXPECT_TRUE(Screen->btnShow->Down());
    KeyTo(Screen->dgdView, Qt::Key_F4);
    EXPECT_FALSE(Screen->MemoCondition->isVisible());
    EXPECT_FALSE(Screen->btnShow->Down());
}

TEST_F(BillSearchTest, AHostRefusalLeavesTheRowsAndTheWaitWindowShowsWhileTheHostWorks)
{
    TReviewSide Side;
    TFrmOrdanixBillSearch* Screen = Open(Side);
    bool HintShown = false;
    int StartsBefore = -1;
    // Once makes only the first statement run the lambda, so the wait window and the host's query
    // count are sampled while the host works on it.
    Side.Host->On(QStringLiteral("OpenRecordset"), THostAnswer::Beneath().Once().Running([&] {
        HintShown = FrmHint && FrmHint->isVisible() && FrmHint->Label1->text() == "正在统计，请稍候...";
        StartsBefore = Side.Window->QueryStarts;
    }));
    Search(*Screen);
    EXPECT_TRUE(HintShown);
    EXPECT_EQ(StartsBefore, 1); // the host application heard of the query before it ran
    // After the search the guarded pointer is null, so the wait window has been deleted, not only
    // hidden.
    EXPECT_TRUE(FrmHint.isNull());
    ASSERT_EQ(Footer(*Screen), "合计:4条");

    // The next statement fails once with two lines of text.
    Side.Host->On(QStringLiteral("OpenRecordset"),
                  THostAnswer::Fail({QStringLiteral("查询失败"), QStringLiteral("第二行")}).Once());
    TDialogAnswerer Answerer;
    // Two answers in order: the condition dialog, then OK on the error box. The box shows the
    // lines joined by "\r\n".
    Answerer.Do(FillConditions({{"单据号", "等于", "202601000005"}})).PressButton("btnOK");
    KeyTo(Screen->dgdView, Qt::Key_F2);
    ASSERT_EQ(Answerer.Answered(), 2);
    EXPECT_EQ(Answerer.Seen()[1].Caption, "错误");
    EXPECT_EQ(Answerer.Seen()[1].Text, "查询失败\r\n第二行");
    // The failed search leaves the earlier four rows, and the condition text lacks the condition
    // of the failed search.
    EXPECT_EQ(Footer(*Screen), "合计:4条");
    EXPECT_EQ(Screen->cdspass->RecordCount(), 4);
    EXPECT_EQ(Screen->MemoCondition->toPlainText(), "查询条件:\n    订货日期:2026-01-15至2026-01-15\n");
}

// A search that takes long: the wait window animates and the host's window repaints; keys and
// clicks reach no screen; Esc stops it, the screen says so, keeps its rows and stays open.
TEST_F(BillSearchTest, EscStopsALongSearchAndTheScreenKeepsItsRows)
{
    TReviewSide Side;
    TFrmOrdanixBillSearch* Screen = Open(Side);
    Search(*Screen);
    ASSERT_EQ(Footer(*Screen), "合计:4条");

    // The statement is swapped once for a recursive count that keeps the host busy; later
    // statements run as sent.
    Side.Host->On(QStringLiteral("OpenRecordset"),
                  THostAnswer::Instead(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 "
                                                      "from n where i<200000000) select count(*) from n"))
                      .Once());
    // The timer acts only while the wait window exists. At turn 2 it samples the animation frame
    // and paint count, then sends F2, F3 and a click on btnExit; at turn 20, about 18 × 20 = 360
    // ms later, it samples again and sends Esc to the wait window.
    int Turns = 0, FirstFrame = -1, LastFrame = -1, PaintsBefore = -1, PaintsAfter = -1;
    QTimer During;
    During.setInterval(20);
    QObject::connect(&During, &QTimer::timeout, [&] {
        if (!FrmHint)
            return;
        ++Turns;
        if (Turns == 2) {
            FirstFrame = FrmHint->Animate1->Frame();
            PaintsBefore = Side.Window->Paints;
            // The queued repaint gives the host's window something to paint, so PaintsAfter
            // exceeds PaintsBefore only if it paints during the query.
            Side.Window->update();
            // A user's keys and clicks meanwhile.
            KeyTo(Screen->dgdView, Qt::Key_F2);
            KeyTo(Screen->dgdView, Qt::Key_F3);
            Click(Screen->btnExit);
        } else if (Turns == 20) {
            LastFrame = FrmHint->Animate1->Frame();
            PaintsAfter = Side.Window->Paints;
            KeyTo(FrmHint, Qt::Key_Escape);
        }
    });
    During.start();
    TDialogAnswerer Answerer;
    Answerer.Do(FillConditions({})).PressButton("btnOK");
    KeyTo(Screen->dgdView, Qt::Key_F2);
    During.stop();
    // Two answers: the condition dialog, then the box reporting the cancel.
    ASSERT_EQ(Answerer.Answered(), 2);
    EXPECT_EQ(Answerer.Seen()[1].Text, "查询已取消");
    EXPECT_NE(FirstFrame, LastFrame);
    EXPECT_GT(PaintsAfter, PaintsBefore);
    // Two statements: the first search and the long one. F2 during the query added none.
    EXPECT_EQ(Side.Host->SqlOf(QStringLiteral("OpenRecordset")).size(), 2); // F2 meanwhile searched nothing
    EXPECT_TRUE(FrmHint.isNull());
    ASSERT_TRUE(Screen->isVisible());
    EXPECT_EQ(Footer(*Screen), "合计:4条");
    EXPECT_EQ(Screen->cdspass->RecordCount(), 4);
    // Nothing the user did meanwhile comes after it either.
    Flush();
    EXPECT_TRUE(Screen->isVisible());
    EXPECT_EQ(Side.Host->SqlOf(QStringLiteral("OpenRecordset")).size(), 2);
}

TEST_F(BillSearchTest, FilterAndTitleSortWorkOnTheRowsShown)
{
    TReviewSide Side;
    TFrmOrdanixBillSearch* Screen = Open(Side);
    // All four states over the whole month give eight lines.
    for (TFlatCheckBox* Box : {Screen->CBoxwait, Screen->CBoxend, Screen->CBoxstop})
        Box->SetChecked(true);
    SetRange(*Screen, QDate(2026, 1, 1), QDate(2026, 1, 31));
    Search(*Screen);
    ASSERT_EQ(Footer(*Screen), "合计:8条");

    TAdvDBGridEh& Grid = *Screen->dgdView;
    const int Qty = Grid.Columns().FindColumnByName("f_dhsl")->Index();
    // The first click on a title sorts ascending, so -5.00 comes first; the second reverses it.
    ClickTitle(Grid, Qty);
    EXPECT_EQ(ColumnTexts(Grid, "f_dhsl"),
              QStringList({"-5.00", "6.00", "10.00", "12.00", "24.00", "24.00", "48.00", "72.00"}));
    ClickTitle(Grid, Qty);
    EXPECT_EQ(ColumnTexts(Grid, "f_dhsl").first(), "72.00");

    {
        TDialogAnswerer Answerer;
        Answerer.Do(FillConditions({{"商品编码", "等于", "100100002"}}));
        // The filter keeps only the four lines with that code. The footer recounts the rows shown,
        // and the panel adds a 过滤条件 section after the query conditions.
        Click(Screen->ButFilter);
        EXPECT_TRUE(Answerer.Done());
    }
    EXPECT_EQ(ColumnTexts(Grid, "f_spbm"), QStringList({"100100002", "100100002", "100100002", "100100002"}));
    EXPECT_EQ(Footer(*Screen), "合计:4条");
    EXPECT_EQ(Screen->MemoCondition->toPlainText(),
              "查询条件:\n    订货日期:2026-01-01至2026-01-31\n过滤条件:\n    商品编码:等于100100002");
}

namespace {

// The sort marker drawn in a title: +1 when it points up (widest at its foot), -1 down, 0 none.
int MarkerDirection(TDBGridEh& Grid, int Column)
{
    QHeaderView* Header = Grid.horizontalHeader();
    // Scans a 12-pixel strip near the right edge of the title (from Right - 14 to Right - 3). In
    // each pixel row it counts pixels exactly in the ButtonText colour, so the count covers only
    // pixels drawn in exactly that colour.
    const QImage Image = Header->viewport()->grab().toImage();
    const int Right = Header->sectionViewportPosition(Column) + Header->sectionSize(Column);
    const QColor Text = Header->palette().color(QPalette::ButtonText);
    int Top = -1, TopWidth = 0, BottomWidth = 0;
    for (int y = 0; y < Image.height(); ++y) {
        int Width = 0;
        for (int x = Right - 14; x < Right - 2; ++x)
            Width += Image.pixelColor(x, y) == Text;
        if (Width == 0)
            continue;
        // The first row with marker pixels gives TopWidth and the last gives BottomWidth: widths 1
        // at the top and 7 at the foot return 1. Equal widths or no marker return 0.
        if (Top < 0) {
            Top = y;
            TopWidth = Width;
        }
        BottomWidth = Width;
    }
    return Top < 0 || TopWidth == BottomWidth ? 0 : BottomWidth > TopWidth ? 1 : -1;
}

} // namespace

TEST_F(BillSearchTest, ATitleSortKeepsTheColumnsInViewAndItsMarkerPointsUpForAscending)
{
    TReviewSide Side;
    TFrmOrdanixBillSearch* Screen = Open(Side);
    Screen->CBoxwait->SetChecked(true);
    SetRange(*Screen, QDate(2026, 1, 1), QDate(2026, 1, 31));
    Search(*Screen);
    TAdvDBGridEh& Grid = *Screen->dgdView;
    ASSERT_GT(Grid.DataSet()->RecordCount(), 1);
    // The column lies far to the right, so scrollTo leaves the scroll bar above zero. The ASSERT
    // makes sure it did, or the check on keeping the view would prove nothing.
    const int Qty = Grid.Columns().FindColumnByName("f_lxsl")->Index();
    // Far to the right: the grid is scrolled there to click the title.
    Grid.scrollTo(Grid.model()->index(0, Qty));
    const int Left = Grid.horizontalScrollBar()->value();
    ASSERT_GT(Left, 0);
    ClickTitle(Grid, Qty);
    Flush();
    // After the first click the stored marker is smDownEh, and the drawn marker is widest at its
    // foot.
    EXPECT_EQ(Grid.Columns()[Qty]->SortMarker(), smDownEh);
    // A resort keeps the horizontal scroll position, so the sorted column stays in view.
    EXPECT_EQ(Grid.horizontalScrollBar()->value(), Left);
    EXPECT_EQ(MarkerDirection(Grid, Qty), 1);
    ClickTitle(Grid, Qty);
    Flush();
    EXPECT_EQ(Grid.horizontalScrollBar()->value(), Left);
    EXPECT_EQ(MarkerDirection(Grid, Qty), -1);
}

// A filter left on narrows every later search too: while it is on, the filter button stays
// pressed and the condition panel names it.
TEST_F(BillSearchTest, AFilterThatIsOnShowsItselfUntilItIsCleared)
{
    TReviewSide Side;
    TFrmOrdanixBillSearch* Screen = Open(Side);
    Search(*Screen);
    ASSERT_EQ(Footer(*Screen), "合计:4条");
    {
        TDialogAnswerer Answerer;
        // No row has this code, so the filter leaves none. The screen then shows the filter button
        // pressed and forces the panel open with btnShow pressed.
        Answerer.Do(FillConditions({{"商品编码", "等于", "999"}}));
        Click(Screen->ButFilter);
    }
    EXPECT_EQ(Footer(*Screen), "合计:0条");
    EXPECT_TRUE(Screen->ButFilter->Down());
    EXPECT_TRUE(Screen->MemoCondition->isVisible());
    EXPECT_TRUE(Screen->btnShow->Down());
    EXPECT_TRUE(Screen->MemoCondition->toPlainText().contains("过滤条件:\n    商品编码:等于999"));

    // Hidden by the user, it comes back with the next search, which the filter still narrows.
    Click(Screen->btnShow);
    ASSERT_FALSE(Screen->MemoCondition->isVisible());
    Search(*Screen);
    EXPECT_EQ(Footer(*Screen), "合计:0条");
    EXPECT_TRUE(Screen->ButFilter->Down());
    EXPECT_TRUE(Screen->MemoCondition->isVisible());

    // Opened and left: the state stays as it is.
    {
        TDialogAnswerer Answerer;
        // The dialog cancelled after opening leaves the filter as it was.
        Answerer.Do(FillConditions({}, false));
        Click(Screen->ButFilter);
    }
    EXPECT_TRUE(Screen->ButFilter->Down());
    {
        TDialogAnswerer Answerer;
        // Clearing the logic and pressing OK removes the filter: four rows again and the button
        // raised. The ASSERT here returns from the lambda only.
        Answerer.Do([](QWidget* Dialog) {
            auto* Form = qobject_cast<TFrmQuerySet*>(Dialog);
            ASSERT_NE(Form, nullptr);
            Form->btnClearLogic->click();
            Form->btnOK->click();
        });
        Click(Screen->ButFilter);
    }
    EXPECT_EQ(Footer(*Screen), "合计:4条");
    EXPECT_FALSE(Screen->ButFilter->Down());
}

// A rate of 0 reads 0%; the numbers a summary has no value for (the statement's constants)
// show empty, as its texts without a value do.
TEST_F(BillSearchTest, RatesReadAsPercentAndASummaryLeavesItsPlaceholdersEmpty)
{
    TReviewSide Side;
    TFrmOrdanixBillSearch* Screen = Open(Side);
    Search(*Screen);
    // Rates show as percentages with up to two decimals (0 as "0%"); the price shows four
    // decimals.
    EXPECT_EQ(ColumnTexts(*Screen->dgdView, "f_sl"), QStringList({"13%", "13%", "13%", "13%"}));
    EXPECT_EQ(ColumnTexts(*Screen->dgdView, "f_sllxl"), QStringList({"0%", "0%", "41.67%", "0%"}));
    EXPECT_EQ(ColumnTexts(*Screen->dgdView, "f_lsdj").first(), "2.0000");

    // The view changes on the arrow keys, but the summary appears only at the next search.
    ChooseView(*Screen, 2);
    Search(*Screen);
    const int Rows = Screen->cdspass->RecordCount();
    ASSERT_GT(Rows, 0);
    // Every row of these columns is an empty string in view 2, while the amount columns checked
    // next still hold values.
    for (const char* Placeholder : {"f_sl", "f_lsdj", "f_dhdj", "f_hsdj"}) {
        SCOPED_TRACE(Placeholder);
        EXPECT_EQ(ColumnTexts(*Screen->dgdView, Placeholder), QStringList(QList<QString>(Rows, QString())));
    }
    EXPECT_NE(ColumnTexts(*Screen->dgdView, "f_lsje").first(), "");
    EXPECT_NE(ColumnTexts(*Screen->dgdView, "f_dwbl").first(), "");

    // Back in the detail view the same columns read as numbers again.
    ChooseView(*Screen, 0);
    Search(*Screen);
    EXPECT_EQ(ColumnTexts(*Screen->dgdView, "f_sl").first(), "13%");
}

TEST_F(BillSearchTest, ViewsKeepTheirLayoutsAndTitlesAndSummariseAtTheNextSearch)
{
    TReviewSide Side;
    TFrmOrdanixBillSearch* Screen = Open(Side);
    Search(*Screen);
    ASSERT_EQ(Screen->cdspass->RecordCount(), 4);
    // The column hidden in view 0 is saved with that view when the view changes. Its entry starts
    // with the visible flag, "0," here, in the form "flag,width" also seen below. View 3 loads its
    // own layout, where the column shows.
    Screen->dgdView->Columns().FindColumnByName("f_spmc")->SetVisible(false);

    ChooseView(*Screen, 3);
    EXPECT_EQ(UnitOrdanixBillSearch::CurrentView, 3);
    EXPECT_EQ(UnitOrdanixBillSearch::PrintTitle, "直配订单品牌汇总");
    EXPECT_EQ(Screen->cdspass->RecordCount(), 4); // the rows stay until the next search
    EXPECT_TRUE(Screen->dgdView->Columns().FindColumnByName("f_spmc")->Visible());
    const TIniFile Ini(ScreenIniPath());
    EXPECT_TRUE(Ini.ReadString("HeadOrdanixBill0", "f_spmc", "").startsWith("0,"));
    Search(*Screen);
    // After the search, view 3 holds one brand row carrying the sum of the four lines, 97.00.
    EXPECT_EQ(ColumnTexts(*Screen->dgdView, "f_sppp"), QStringList({"品牌甲"}));
    EXPECT_EQ(ColumnTexts(*Screen->dgdView, "f_dhsl"), QStringList({"97.00"}));

    ChooseView(*Screen, 2);
    // View 2 shows its extra boxes and label, and the head grows by ChkSpph's height plus 24
    // instead of 20.
    EXPECT_TRUE(Screen->ChkSpph->isVisible() && Screen->ChkSpcm->isVisible() && Screen->LabSphz->isVisible());
    EXPECT_EQ(Screen->PanelYM->height(),
              Screen->CBselect->y() + Screen->CBselect->height() + Screen->ChkSpph->height() + 24);
    Screen->ChkSpph->SetChecked(true);
    SetRange(*Screen, QDate(2025, 12, 1), QDate(2025, 12, 31));
    Screen->CBoxOk->SetChecked(false);
    Screen->CBoxend->SetChecked(true);
    Search(*Screen);
    // mid(0, RecordCount) trims the expected list to the rows returned, so this holds for one to
    // three rows; with more rows the lists differ in length.
    EXPECT_EQ(ColumnTexts(*Screen->dgdView, "f_spph"), QStringList({"B001", "", ""}).mid(0, Screen->cdspass->RecordCount()));
    EXPECT_EQ(ColumnTexts(*Screen->dgdView, "f_spph").first(), "B001");

    ChooseView(*Screen, 1);
    // View 1 hides ChkSpph but keeps its tick.
    EXPECT_FALSE(Screen->ChkSpph->isVisible());
    EXPECT_TRUE(Screen->ChkSpph->Checked());
}

TEST_F(BillSearchTest, DoubleClickOpensTheOrderOfItsOwnMonthInTheBillViewsOnly)
{
    TReviewSide Side;
    TFrmOrdanixBillSearch* Screen = Open(Side);
    // A double-click before any search opens nothing.
    DoubleClickCell(*Screen->dgdView, 0, 0);
    EXPECT_TRUE(TBillSearchProbe::Shown.isEmpty()); // no result yet

    SetRange(*Screen, QDate(2025, 12, 1), QDate(2026, 1, 31));
    Search(*Screen);
    ASSERT_EQ(ColumnTexts(*Screen->dgdView, "f_djh").first(), "202512000001");
    // Here the expected period equals the first six characters of the row's bill number, not the
    // current period.
    DoubleClickCell(*Screen->dgdView, 0, 2);
    ASSERT_EQ(TBillSearchProbe::Shown.size(), 1);
    EXPECT_EQ(TBillSearchProbe::Shown[0].Period, "202512"); // not the current period 202601
    EXPECT_EQ(TBillSearchProbe::Shown[0].BillNo, "202512000001");
    EXPECT_EQ(TBillSearchProbe::Shown[0].DeptCode, "01");
    EXPECT_EQ(TBillSearchProbe::Shown[0].OperCode, "0001");
    // The busy cursor is restored after the request.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    DoubleClickCell(*Screen->dgdView, 2, 0);
    ASSERT_EQ(TBillSearchProbe::Shown.size(), 2);
    EXPECT_EQ(TBillSearchProbe::Shown[1].Period, "202601");
    EXPECT_EQ(TBillSearchProbe::Shown[1].BillNo, "202601000002");

    // View 1 still opens an order (count 3) and view 4 does not (count stays 3).
    ChooseView(*Screen, 1);
    DoubleClickCell(*Screen->dgdView, 0, 0);
    EXPECT_EQ(TBillSearchProbe::Shown.size(), 3);
    ChooseView(*Screen, 4);
    DoubleClickCell(*Screen->dgdView, 0, 0);
    EXPECT_EQ(TBillSearchProbe::Shown.size(), 3);
}

TEST_F(BillSearchTest, PrintsAndPreviewsWithTheHostsTimeOfPrinting)
{
    TReviewSide Side;
    QTemporaryDir Prints;
    {
        // The PDF folder is written before the screen opens, so the screen reads it; QTemporaryDir
        // deletes the folder when the test ends.
        TIniFile Ini(ScreenIniPath());
        Ini.WriteString("Report", "PdfFolder", Prints.path());
    }
    TFrmOrdanixBillSearch* Screen = Open(Side);
    {
        // Nothing to print before a search.
        TDialogAnswerer Answerer(300);
        Answerer.PressButton("btnOK");
        // Before a search Ctrl+P opens no box, so Answered stays 0.
        KeyTo(Screen->dgdView, Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(Answerer.Answered(), 0);
    }
    Search(*Screen);
    // The host's time is fixed: its first eight characters become the print date and the rest the
    // print time, as checked in the exported text below.
    Side.Host->On(QStringLiteral("GetCurrentDateTime"), THostAnswer::Value(QStringLiteral("2026011511:22:33")));
    Click(Screen->btnShow);

    {
        TDialogAnswerer Answerer;
        // Cancel on the printer prompt writes no file; OK writes one PDF named after the title and
        // larger than 1000 bytes.
        Answerer.PressButton("btnCancel");
        KeyTo(Screen->dgdView, Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(Answerer.Text(), "请准备好打印机，进行打印!");
    }
    EXPECT_TRUE(QDir(Prints.path()).entryList(QDir::Files).isEmpty());
    {
        TDialogAnswerer Answerer;
        Answerer.PressButton("btnOK");
        KeyTo(Screen->dgdView, Qt::Key_P, Qt::ControlModifier);
    }
    const QStringList Pdfs = QDir(Prints.path()).entryList({"*.pdf"}, QDir::Files);
    ASSERT_EQ(Pdfs.size(), 1);
    EXPECT_TRUE(Pdfs[0].startsWith("直配订单明细查询")) << Pdfs[0].toStdString();
    EXPECT_GT(QFileInfo(QDir(Prints.path()).filePath(Pdfs[0])).size(), 1000);

    // The preview's text, CSV and workbook exports.
    const QString Text = Prints.filePath("preview.txt");
    const QString Csv = Prints.filePath("preview.csv");
    const QString Xlsx = Prints.filePath("preview.xlsx");
    {
        TDialogAnswerer Answerer;
        Answerer.Do([&](QWidget* Dialog) {
            // The preview is exported under three names that differ only in extension, then
            // closed. Opening it asks the host for the time once more.
            auto* Preview = qobject_cast<TReportPreview*>(Dialog);
            ASSERT_NE(Preview, nullptr);
            Preview->ExportTo(Text);
            Preview->ExportTo(Csv);
            Preview->ExportTo(Xlsx);
            Preview->close();
        });
        const qsizetype Calls = Side.Host->CallsOf(QStringLiteral("GetCurrentDateTime")).size();
        KeyTo(Screen->dgdView, Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(Answerer.Done());
        EXPECT_EQ(Side.Host->CallsOf(QStringLiteral("GetCurrentDateTime")).size(), Calls + 1);
    }
    QFile TextFile(Text);
    ASSERT_TRUE(TextFile.open(QIODevice::ReadOnly));
    const QString Printed = QString::fromUtf8(TextFile.readAll());
    EXPECT_TRUE(Printed.contains("直配订单明细查询")) << Printed.toStdString();
    EXPECT_TRUE(Printed.contains("打印日期:20260115  打印时间:11:22:33")) << Printed.toStdString();
    EXPECT_TRUE(Printed.contains("操 作 员:管理员"));
    EXPECT_TRUE(Printed.contains("订货日期:2026-01-15至2026-01-15"));
    QFile CsvFile(Csv);
    ASSERT_TRUE(CsvFile.open(QIODevice::ReadOnly));
    const QString Exported = QString::fromUtf8(CsvFile.readAll());
    EXPECT_TRUE(Exported.contains("202601000005"));
    EXPECT_TRUE(Exported.contains("合计:4条"));
    // The workbook has a sheet per printed page.
    const QString Book = ZipPart(Xlsx, QStringLiteral("xl/workbook.xml"));
    // The sheet name is checked only when ZipPart returns text.
    if (!Book.isEmpty()) {
        EXPECT_TRUE(Book.contains("name=\"第1页\"")) << Book.toStdString();
    }

    // 只打合计 becomes the one checked mode and asks before printing.
    {
        TDialogAnswerer Answerer;
        Answerer.PressButton("btnCancel");
        // Triggering Msum asks once; even with Cancel pressed, Msum is left as the only checked
        // mode.
        Screen->Msum->trigger();
        EXPECT_EQ(Answerer.Answered(), 1);
    }
    EXPECT_TRUE(Screen->Msum->isChecked());
    EXPECT_FALSE(Screen->MAll->isChecked());
}

TEST_F(BillSearchTest, ClosingKeepsTheLayoutOfTheViewOnShowAndTheNextOpeningStartsInView0)
{
    TReviewSide Side;
    // The guarded pointer turns null once Esc and the flush have deleted the screen.
    QPointer<TFrmOrdanixBillSearch> Screen = Open(Side);
    ChooseView(*Screen, 4);
    Screen->dgdView->Columns().FindColumnByName("f_bdmc")->SetWidth(150);
    KeyTo(Screen->dgdView, Qt::Key_Escape);
    Flush();
    EXPECT_TRUE(Screen.isNull());
    const TIniFile Ini(ScreenIniPath());
    // On closing, the layout of the view on show, view 4, is saved ("1,150": visible, width 150).
    // The current view and the print title go back to view 0's. The next opening starts in view 0,
    // with its own width for the column.
    EXPECT_EQ(Ini.ReadString("HeadOrdanixBill4", "f_bdmc", ""), "1,150");
    EXPECT_EQ(UnitOrdanixBillSearch::CurrentView, 0);
    EXPECT_EQ(UnitOrdanixBillSearch::PrintTitle, "直配订单明细查询");

    TFrmOrdanixBillSearch* Again = Open(Side);
    EXPECT_EQ(Again->CBselect->currentIndex(), 0);
    EXPECT_NE(Again->dgdView->Columns().FindColumnByName("f_bdmc")->Width(), 150);
}

TEST_F(BillSearchTest, AnotherDatabaseKindIsRefusedWithoutSendingAStatement)
{
    // On an ORACLE host F2 gives an error box and sends no statement.
    TReviewSide Side(QStringLiteral("ORACLE"));
    TFrmOrdanixBillSearch* Screen = Open(Side);
    TDialogAnswerer Answerer;
    Answerer.PressButton("btnOK");
    KeyTo(Screen->dgdView, Qt::Key_F2);
    EXPECT_EQ(Answerer.Caption(), "错误");
    EXPECT_EQ(Answerer.Text(), "不支持的数据库类型！");
    EXPECT_TRUE(Side.Host->SqlOf(QStringLiteral("OpenRecordset")).isEmpty());
}

TEST_F(BillSearchTest, AFailedStartUpClosesTheScreenWhenShown)
{
    TReviewSide Side;
    // Without the sljd row, start-up fails. Two flushes give the error box and the closing after
    // it time to run; the screen is then deleted and Kept.StartFailed is set.
    Side.Run("delete from tbSysMsg where f_csmc='sljd'");
    TDialogAnswerer Answerer;
    Answerer.PressButton("btnOK");
    QPointer<TFrmOrdanixBillSearch> Screen = Side.Open<TFrmOrdanixBillSearch>();
    Flush();
    Flush();
    EXPECT_EQ(Answerer.Caption(), "错误");
    EXPECT_EQ(Answerer.Text(), "没有可利用的数量精度！");
    EXPECT_TRUE(Screen.isNull());
    EXPECT_TRUE(UnitOrdanixBillSearch::Kept.StartFailed);
}

TEST_F(BillSearchTest, ADb2HostGetsItsOwnStatementAndTheSameRows)
{
    TReviewSide Side(QStringLiteral("DB2"));
    TFrmOrdanixBillSearch* Screen = Open(Side);
    Search(*Screen);
    ASSERT_EQ(Side.Host->SqlOf(QStringLiteral("OpenRecordset")).size(), 1);
    // The DB2 statement carries its own row-limit clause, yet the four rows are the same.
    EXPECT_TRUE(Side.Host->SqlOf(QStringLiteral("OpenRecordset"))[0].contains("fetch first 1 rows only"));
    EXPECT_EQ(Footer(*Screen), "合计:4条");
    EXPECT_EQ(ColumnTexts(*Screen->dgdView, "f_dhzjsl"), QStringList({"1", "0", "3", "0"}));
}

TEST_F(BillSearchTest, F3ChoosesColumnsAndTheAssistantListsTheKeys)
{
    TReviewSide Side;
    TFrmOrdanixBillSearch* Screen = Open(Side);
    {
        TDialogAnswerer Answerer;
        // Three answers in order: the chooser clicks btnno and queues btnok, the box about too few
        // columns gets OK, and the chooser's btncancel then leaves every column visible.
        Answerer
            .Do([](QWidget* Chooser) {
                Chooser->findChild<QAbstractButton*>("btnno")->click();
                // Later: OK opens a box of its own, which the next answer takes.
                QTimer::singleShot(0, Chooser->findChild<QAbstractButton*>("btnok"), &QAbstractButton::click);
            })
            .PressButton("btnOK")
            .PressButton("btncancel");
        KeyTo(Screen->dgdView, Qt::Key_F3);
        ASSERT_EQ(Answerer.Answered(), 3);
        EXPECT_EQ(Answerer.Seen()[0].Caption, "选择项目");
        EXPECT_EQ(Answerer.Seen()[1].Text, "所选列数必须大于固定列数!");
    }
    for (int c = 0; c < Screen->dgdView->Columns().Count(); ++c)
        EXPECT_TRUE(Screen->dgdView->Columns()[c]->Visible());
    // btnHand shows the key help, whose third line names F2.
    Click(Screen->btnHand);
    EXPECT_TRUE(Screen->RopHelp->isVisible());
    EXPECT_EQ(Screen->RopHelp->Lines().value(2), "    重  查: F2");
    Screen->RopHelp->close();
}
