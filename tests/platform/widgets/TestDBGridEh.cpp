// The data grid over a client dataset: sort markers, titles, footers, the check column.
#include "platform/widgets/DBGridEh.h"

#include "platform/data/ClientDataSet.h"
#include "tools/KeyboardInput.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Sorts the dataset by the marked columns on every change of the marking, as a screen does.
class SortingGrid : public TDBGridEh {
public:
    // Counts only activations of the data link, so it reads 1 after SetUp and 2 once the dataset
    // is closed and its data packet is set back.
    int linkActive = 0;
    // One step per call of SortMarkingChanged; three title clicks give 3.
    int markingChanged = 0;

protected:
    // Runs the base first, then rebuilds the dataset's "customindex" from the marked columns in
    // marking order. Each column whose marker is not smDownEh goes into the descending list.
    // Example: f_djh at smDownEh and f_spbm at smUpEh give fields "f_djh;f_spbm" and descending
    // "f_spbm".
    void SortMarkingChanged() override
    {
        TDBGridEh::SortMarkingChanged();
        ++markingChanged;
        // The fixture always attaches a TClientDataSet, so the cast has a target here.
        auto* cds = qobject_cast<TClientDataSet*>(DataSet());
        QStringList fields, desc;
        for (TColumnEh* c : SortMarkedColumns()) {
            fields << c->FieldName();
            if (c->SortMarker() != smDownEh)
                desc << c->FieldName();
        }
        // Drops the index left by the previous marking so the same name can be added again with
        // the new fields.
        if (cds->IndexDefs().IndexOf("customindex") >= 0)
            cds->DeleteIndex("customindex");
        cds->AddIndex("customindex", fields.join(';'), ixCaseInsensitive, desc.join(';'));
        // Selecting the index reorders the dataset, and the grid's rows follow it. This is what
        // the row checks after the clicks read.
        cds->SetIndexName("customindex");
    }
    // The base runs first; only activations (active true) are counted.
    void LinkActive(bool active) override
    {
        TDBGridEh::LinkActive(active);
        if (active)
            ++linkActive;
    }
};

// Four records, two for each f_djh, in an unsorted order so that sorting visibly moves them. All
// four columns have title buttons, auto and multi sort marking are on, and one footer row is
// shown.
class DBGridFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        cds = std::make_unique<TClientDataSet>();
        cds->FieldDefs().Add("f_djh", ftString, 12);
        cds->FieldDefs().Add("f_spbm", ftString, 20);
        cds->FieldDefs().Add("f_dhsl", ftFloat);
        cds->FieldDefs().Add("f_cz", ftString, 1);
        cds->CreateDataSet();
        // The f_dhsl values add up to 1.5 + 2.0 + 2.25 + 4.0 = 9.75, the footer sum checked later.
        const struct { const char* djh; const char* spbm; double sl; } rows[] = {
            {"000000000002", "B", 1.5}, {"000000000001", "C", 2.0}, {"000000000002", "A", 2.25},
            {"000000000001", "A", 4.0}};
        for (const auto& r : rows) {
            cds->Append();
            cds->FieldByName("f_djh")->SetAsString(r.djh);
            cds->FieldByName("f_spbm")->SetAsString(r.spbm);
            cds->FieldByName("f_dhsl")->SetAsFloat(r.sl);
            // "0" is the unticked value the check column reads.
            cds->FieldByName("f_cz")->SetAsString("0");
            cds->Post();
        }
        // With "0.00", 2.0 shows as "2.00" and 2.25 as "2.25", in the cells and in the footer
        // sums.
        cds->FieldByName("f_dhsl")->SetDisplayFormat("0.00");
        grid = std::make_unique<SortingGrid>();
        for (const char* name : {"f_djh", "f_spbm", "f_dhsl", "f_cz"}) {
            TColumnEh* c = grid->Columns().Add();
            c->SetFieldName(name);
            c->SetTitleButton(true);
        }
        grid->SetAutoSortMarking(true);
        grid->SetMultiSortMarking(true);
        grid->SetFooterRowCount(1);
        // The dataset is already open when it is attached, so the link becomes active once, giving
        // linkActive 1.
        grid->SetDataSet(cds.get());
        grid->resize(500, 300);
        grid->show();
        QApplication::processEvents();
    }

    // The display text of the model at the view's 0-based row and column.
    QString Cell(int row, int col) { return grid->model()->data(grid->model()->index(row, col)).toString(); }

    std::unique_ptr<TClientDataSet> cds;
    std::unique_ptr<SortingGrid> grid;
};

TEST_F(DBGridFixture, ShowsTheDataSetInPlaceWithItsDisplayFormat)
{
    EXPECT_EQ(grid->linkActive, 1);
    ASSERT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(Cell(0, 0), "000000000002");
    EXPECT_EQ(Cell(2, 2), "2.25");
    EXPECT_EQ(Cell(1, 2), "2.00");
    // SetCellValue's row index is the same 0-based row the model shows, so row 1 changes from
    // "2.00" to "7.00".
    cds->SetCellValue(1, 2, 7.0);
    EXPECT_EQ(Cell(1, 2), "7.00");
    // A new result set is a new activation of the link.
    const QVariant packet = cds->Data();
    cds->Close();
    EXPECT_EQ(grid->model()->rowCount(), 0);
    cds->SetData(packet);
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(grid->linkActive, 2);
}

TEST_F(DBGridFixture, SortMarkersKeepMarkingOrderAndTheDataSetFollows)
{
    // A plain click (no second argument) starts a new marking. The second argument true adds to
    // it, and a second click on the same column turns smDownEh (ascending) into smUpEh
    // (descending).
    grid->ClickTitle(0);  // f_djh ascending
    grid->ClickTitle(1, true);
    grid->ClickTitle(1, true);  // f_spbm descending
    const QList<TColumnEh*> marked = grid->SortMarkedColumns();
    ASSERT_EQ(marked.size(), 2);
    EXPECT_EQ(marked[0]->FieldName(), "f_djh");
    EXPECT_EQ(marked[1]->FieldName(), "f_spbm");
    EXPECT_EQ(marked[0]->SortMarker(), smDownEh);
    EXPECT_EQ(marked[1]->SortMarker(), smUpEh);
    // SortIndex is the 1-based place in the marking; a column outside the marking has 0.
    EXPECT_EQ(marked[1]->SortIndex(), 2);
    EXPECT_EQ(grid->markingChanged, 3);
    // f_djh ascending, then f_spbm descending within it: 1C, 1A, 2B, 2A.
    EXPECT_EQ(Cell(0, 0) + Cell(0, 1), "000000000001C");
    EXPECT_EQ(Cell(1, 0) + Cell(1, 1), "000000000001A");
    EXPECT_EQ(Cell(2, 0) + Cell(2, 1), "000000000002B");
    EXPECT_EQ(Cell(3, 0) + Cell(3, 1), "000000000002A");

    // A plain click starts a new marking with that column alone.
    grid->ClickTitle(1);
    ASSERT_EQ(grid->SortMarkedColumns().size(), 1);
    EXPECT_EQ(grid->Columns()[0]->SortMarker(), smNoneEh);
    EXPECT_EQ(grid->Columns()[0]->SortIndex(), 0);
    // A column without a title button ignores clicks.
    grid->Columns()[2]->SetTitleButton(false);
    grid->ClickTitle(2, true);
    EXPECT_EQ(grid->Columns()[2]->SortMarker(), smNoneEh);
}

TEST_F(DBGridFixture, TwoLevelTitlesShareTheirTopPart)
{
    // The one-level header height, taken before the captions that hold '|' make the header two
    // levels tall.
    const int oneLevel = grid->horizontalHeader()->height();
    grid->Columns()[1]->SetTitleCaption("订货数量|整件");
    grid->Columns()[2]->SetTitleCaption("订货数量|合计");
    EXPECT_GT(grid->horizontalHeader()->height(), oneLevel);
    // The header shows only the part after '|', while TitleCaption keeps the whole string.
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), "合计");
    EXPECT_EQ(grid->Columns()[2]->TitleCaption(), "订货数量|合计");
    // Without a caption of its own the title is the field's label.
    cds->FieldByName("f_djh")->SetDisplayLabel("单据号");
    EXPECT_EQ(grid->Columns()[0]->TitleCaption(), "单据号");
}

TEST_F(DBGridFixture, FooterShowsStaticTextSumsAndCount)
{
    grid->Columns()[0]->SetFooterValueType(fvtStaticText);
    grid->Columns()[0]->SetFooterValue("合计:4条");
    grid->Columns()[2]->SetFooterValueType(fvtSum);
    grid->Columns()[1]->SetFooterValueType(fvtCount);
    EXPECT_EQ(grid->Columns()[0]->FooterText(), "合计:4条");
    // 9.75 is the sum of all four f_dhsl values in the display format. Count gives 4 records.
    EXPECT_EQ(grid->Columns()[2]->FooterText(), "9.75");
    EXPECT_EQ(grid->Columns()[1]->FooterText(), "4");
    cds->SetCellValue(0, 2, 10.0);
    // The first record's 1.5 becomes 10.0, so the sum is 9.75 - 1.5 + 10 = 18.25, recomputed
    // without any explicit call.
    EXPECT_EQ(grid->Columns()[2]->FooterText(), "18.25");
    cds->SetFilter("f_djh = '000000000001'");
    cds->SetFiltered(true);
    // Only the f_djh "000000000001" records remain, 2.0 + 4.0 = 6.00, and the count follows the
    // filter to 2.
    EXPECT_EQ(grid->Columns()[2]->FooterText(), "6.00");
    EXPECT_EQ(grid->Columns()[1]->FooterText(), "2");
    // The footer row has its room inside the grid, under the rows, after every relayout.
    grid->resize(480, 260);
    QApplication::processEvents();
    EXPECT_GT(grid->viewport()->geometry().top(), 0);
    // The viewport starts below the header, and one row height plus a line still fits between its
    // bottom and the grid's edge for the footer.
    EXPECT_LE(grid->viewport()->geometry().bottom() + grid->DefaultRowHeight() + 1, grid->height() - 1);
}

TEST_F(DBGridFixture, CheckColumnTicksOneAndZeroUnlessReadOnly)
{
    grid->Columns()[3]->SetCheckboxes(true);
    const QModelIndex idx = grid->model()->index(1, 3);
    EXPECT_EQ(grid->model()->data(idx, Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // Each toggle flips the field between "0" and "1" and returns true when it wrote.
    EXPECT_TRUE(grid->ToggleCheck(3, 1));
    EXPECT_EQ(cds->CellValue(1, 3).toString(), "1");
    EXPECT_EQ(grid->model()->data(idx, Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(grid->ToggleCheck(3, 1));
    EXPECT_EQ(cds->CellValue(1, 3).toString(), "0");

    // Allowing only updates still permits a toggle; a read-only grid refuses it and record 0 keeps
    // the "1" written before.
    grid->SetAllowedOperations(alopUpdateEh);  // update only still edits
    EXPECT_TRUE(grid->ToggleCheck(3, 0));
    grid->SetReadOnly(true);
    EXPECT_FALSE(grid->ToggleCheck(3, 0));
    EXPECT_EQ(cds->CellValue(0, 3).toString(), "1");
}

TEST_F(DBGridFixture, CellParamsSeeThePaintedRecordAndColumnsHideAndFreeze)
{
    grid->OnGetCellParams = [](TColumnEh*, int recNo, TColor& back, QFont&) {
        // recNo is 1-based: view row 0 is recNo 1, which is odd, so it gets 0xFFC4C4, and row 1
        // (recNo 2) gets 0xFFDDDD.
        back = recNo % 2 ? 0xFFC4C4 : 0xFFDDDD;
    };
    EXPECT_EQ(grid->model()->data(grid->model()->index(0, 0), Qt::BackgroundRole).value<QColor>(),
              ColorToQColor(0xFFC4C4));
    EXPECT_EQ(grid->model()->data(grid->model()->index(1, 0), Qt::BackgroundRole).value<QColor>(),
              ColorToQColor(0xFFDDDD));
    grid->Columns()[1]->SetVisible(false);
    EXPECT_TRUE(grid->isColumnHidden(1));
    grid->Columns()[1]->SetVisible(true);
    grid->Columns()[1]->SetWidth(80);
    EXPECT_EQ(grid->columnWidth(1), 80);
    grid->SetFrozenCols(1);
    EXPECT_EQ(grid->FrozenCols(), 1);
}

TEST_F(DBGridFixture, CursorFollowsTheDataSet)
{
    // RecNo is 1-based and the grid's Row 0-based, so record 3 is row 2 and view row 1 is record
    // 2.
    cds->SetRecNo(3);
    EXPECT_EQ(grid->Row(), 2);
    grid->setCurrentIndex(grid->model()->index(1, 0));
    EXPECT_EQ(cds->RecNo(), 2);
}

} // namespace

// Tab and Shift+Tab move between the cells; Ctrl+Tab and Ctrl+Shift+Tab leave the grid for the
// controls around it, which are reached by the keyboard that way.
TEST_F(DBGridFixture, CtrlTabLeavesTheGrid)
{
    // The grid is moved into a form with a line edit before and after it, so the focus chain runs
    // before, grid, after.
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* before = new QLineEdit(&form);
    before->setObjectName("before");
    grid->setParent(&form);
    auto* after = new QLineEdit(&form);
    after->setObjectName("after");
    layout->addWidget(before);
    layout->addWidget(grid.get());
    layout->addWidget(after);
    form.show();
    // Keys and focus changes land only in the active window.
    QApplication::setActiveWindow(&form);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));

    // A plain Tab moves the current column and keeps the focus in the grid.
    KeyTo(&form, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), grid.get());
    EXPECT_EQ(grid->currentIndex().column(), 1);
    KeyTo(&form, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), grid.get());
    EXPECT_EQ(grid->currentIndex().column(), 0);

    // With Ctrl the grid passes the key on as focus navigation, reaching the next or previous
    // widget in the chain.
    KeyTo(&form, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), after);
    grid->setFocus();
    KeyTo(&form, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before);
    // The form would delete its children at the end of scope, but the fixture's unique_ptr owns
    // the grid, so it is taken out of the form first.
    grid->setParent(nullptr);
}
