// The column string grid: footer sums, the selection and edit decisions, Enter and arrow options.
#include "platform/widgets/AdvColumnGrid.h"
#include "tools/KeyboardInput.h"

#include <QApplication>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPointer>
#include <QScrollBar>
#include <QToolTip>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A grid laid out like the order grid: one header row, data rows and the floating footer.
class GridFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid = std::make_unique<TAdvColumnGrid>();
        grid->SetColCount(4);
        grid->SetRowCount(6);  // header, 4 data rows, footer
        grid->SetFloatingFooterVisible(true);
        grid->SetEditing(true);
        grid->SetFooterCalc(1, acSum);
        grid->SetFooterCalc(3, acSum);
        grid->resize(400, 300);
        grid->show();
        grid->setFocus();
        QApplication::processEvents();
    }

    // A key to the grid, its open editor taking it.
    void Key(int qtKey, const QString& text = {}) { KeyTo(grid.get(), qtKey, Qt::NoModifier, text); }

    void Type(const QString& text)
    {
        for (QChar ch : text)
            Key(ch.isDigit() ? Qt::Key_0 + ch.digitValue() : Qt::Key_Period, QString(ch));
    }

    std::unique_ptr<TAdvColumnGrid> grid;
};

TEST_F(GridFixture, FooterIsLastRowAndSumsAfterEditsInsertAndRemove)
{
    EXPECT_EQ(grid->FooterRow(), 5);
    EXPECT_EQ(grid->LastDataRow(), 4);
    grid->SetCells(1, 1, "1.5");
    grid->SetCells(1, 2, "2.25");
    grid->SetCells(1, 3, "abc");  // not a number: counts 0
    grid->SetCells(3, 4, "-4");
    grid->CalcFooter();
    EXPECT_EQ(grid->Cells(1, 5), "3.75");
    EXPECT_EQ(grid->Cells(3, 5), "-4.00");
    EXPECT_EQ(grid->Cells(0, 5), "");  // no sum asked for this column

    grid->SetCells(1, 2, "10");
    grid->CalcFooter(1);
    EXPECT_EQ(grid->Cells(1, 5), "11.50");

    grid->InsertRows(2, 1);  // before row 2; the footer stays last
    EXPECT_EQ(grid->RowCount(), 7);
    EXPECT_EQ(grid->FooterRow(), 6);
    EXPECT_EQ(grid->Cells(1, 3), "10");
    grid->SetCells(1, 2, "100");
    grid->CalcFooter();
    EXPECT_EQ(grid->Cells(1, 6), "111.50");

    grid->RemoveRows(3, 1);  // the row holding 10
    grid->CalcFooter();
    EXPECT_EQ(grid->Cells(1, grid->FooterRow()), "101.50");
    // Removing can never take the footer or the header.
    grid->RemoveRows(grid->FooterRow(), 1);
    EXPECT_EQ(grid->Cells(1, grid->FooterRow()), "101.50");
}

// Plain decimals take a quicker path than the rest; every form reads as before.
TEST_F(GridFixture, FooterReadsEveryFormOfNumber)
{
    const struct {
        const char* Text;
        const char* Sum;
    } cases[] = {
        {"2.5", "2.50"},    {" 7 ", "7.00"},      {"-.5", "-0.50"}, {"5.", "5.00"},     {"+3", "3.00"},
        {"1e2", "100.00"},  {"1,234.5", "1234.50"}, {"1.2.3", "0.00"}, {"--1", "0.00"}, {"-", "0.00"},
        {"0.1", "0.10"},    {"123456789012.25", "123456789012.25"},
    };
    for (const auto& c : cases) {
        grid->SetCells(1, 1, QString::fromLatin1(c.Text));
        grid->CalcFooter();
        EXPECT_EQ(grid->Cells(1, grid->FooterRow()), QLatin1String(c.Sum)) << c.Text;
    }
}

TEST_F(GridFixture, RowCountChangesKeepTheFooterOutOfTheData)
{
    grid->SetCells(1, 1, "5");
    grid->CalcFooter();
    grid->SetRowCount(10);
    EXPECT_EQ(grid->Cells(1, 9), "5.00");
    EXPECT_EQ(grid->Cells(1, 5), "");  // the old footer row is an empty data row now
    grid->CalcFooter();
    EXPECT_EQ(grid->Cells(1, 9), "5.00");
    grid->SetRowCount(3);
    EXPECT_EQ(grid->Cells(1, 1), "5");
    EXPECT_EQ(grid->Cells(1, 2), "5.00");
}

TEST(AdvColumnGridRows, RowCountWithoutFooterAddsAndCutsAtTheEnd)
{
    TAdvColumnGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(3);
    grid.SetCells(0, 2, "last");
    grid.SetRowCount(5);
    EXPECT_EQ(grid.Cells(0, 2), "last");
    EXPECT_EQ(grid.Cells(0, 4), "");
    grid.SetRow(4);
    grid.SetRowCount(3);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Cells(0, 2), "last");
}

TEST_F(GridFixture, FloatFormatIsChecked)
{
    grid->SetCells(1, 1, "2");
    grid->SetFloatFormat("%.3f");
    grid->CalcFooter();
    EXPECT_EQ(grid->Cells(1, 5), "2.000");
    grid->SetFloatFormat("%s%n");  // not a float format: the default is used
    grid->CalcFooter();
    EXPECT_EQ(grid->Cells(1, 5), "2.00");
    // A sum on a tie rounds half away from zero, as amounts do everywhere else.
    grid->SetCells(1, 1, "0.125");
    grid->SetFloatFormat("%.2f");
    grid->CalcFooter();
    EXPECT_EQ(grid->Cells(1, 5), "0.13");
    grid->SetFloatFormat("[%8.1f]");
    grid->CalcFooter();
    EXPECT_EQ(grid->Cells(1, 5), "[     0.1]");
}

TEST_F(GridFixture, HeaderRowIsTheColumnHeaderShownWithoutMarkup)
{
    grid->Columns()[0]->SetHeader("<P align=center>商品编码</P>");
    EXPECT_EQ(grid->Cells(0, 0), "<P align=center>商品编码</P>");
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "商品编码");
    grid->SetCells(1, 0, "数量");
    EXPECT_EQ(grid->Columns()[1]->Header(), "数量");
    EXPECT_EQ(grid->Columns()[2]->Width(), 64);
}

TEST_F(GridFixture, RefusedSelectionKeepsTheCursor)
{
    grid->SetRow(2);
    grid->SetCol(1);
    int asked = 0;
    grid->OnSelectCell = [&](int col, int row, bool& canSelect) {
        ++asked;
        canSelect = !(row == 3 && col == 1);
    };
    Key(Qt::Key_Down);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(grid->Row(), 2);
    grid->SetRow(3);  // programmatic moves ask too
    EXPECT_EQ(grid->Row(), 2);
    Key(Qt::Key_Right);
    EXPECT_EQ(grid->Col(), 2);
    Key(Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 3);
    // The header and the footer are never selected.
    EXPECT_FALSE(grid->MoveCurrent(2, 0));
    EXPECT_FALSE(grid->MoveCurrent(2, grid->FooterRow()));
}

TEST_F(GridFixture, EditorOpensOnlyWhereTheColumnAndTheEventAllowIt)
{
    grid->Columns()[0]->SetReadOnly(true);
    grid->Columns()[3]->SetReadOnly(true);
    int asked = 0;
    grid->OnCanEditCell = [&](int row, int col, bool& canEdit) {
        ++asked;
        if (col == 3 && row == 2)
            canEdit = true;  // a read-only column opened for one line (the return reason)
        if (col == 2 && row == 1)
            canEdit = false;
    };
    grid->SetCol(0);
    grid->SetRow(1);
    grid->SetEditorMode(true);
    EXPECT_FALSE(grid->EditorMode());
    Type("7");
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(0, 1), "");

    grid->SetCol(3);
    EXPECT_FALSE(grid->ShowInplaceEdit());
    grid->SetRow(2);
    EXPECT_TRUE(grid->ShowInplaceEdit());
    grid->HideInplaceEdit();
    grid->Columns()[3]->SetWidth(0);  // a hidden column never edits, whatever the event says
    EXPECT_FALSE(grid->ShowInplaceEdit());
    grid->SetRow(1);

    grid->SetCol(2);
    EXPECT_FALSE(grid->ShowInplaceEdit());
    grid->SetRow(2);
    const int before = asked;
    EXPECT_TRUE(grid->ShowInplaceEdit());
    EXPECT_GT(asked, before);  // asked every time
    EXPECT_TRUE(grid->EditorMode());

    grid->SetEditing(false);
    grid->HideInplaceEdit();
    EXPECT_FALSE(grid->ShowInplaceEdit());
}

TEST_F(GridFixture, TypingEditsTheCellLiveAndFiresCellsChanged)
{
    int changes = 0;
    grid->OnCellsChanged = [&](int col, int row) {
        EXPECT_EQ(col, 1);
        EXPECT_EQ(row, 1);
        ++changes;
    };
    grid->SetCells(1, 1, "old");
    grid->SetCol(1);
    Type("12");
    EXPECT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(1, 1), "12");
    EXPECT_EQ(changes, 2);
    grid->CalcFooter();
    EXPECT_EQ(grid->Cells(1, 5), "12.00");
    Key(Qt::Key_Escape);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(1, 1), "old");
}

TEST_F(GridFixture, KeyPressHandlerSwallowsCharactersAndKeyDownConsumesKeys)
{
    grid->OnKeyPress = [](QChar& key) {
        if (!key.isDigit() && key != QChar('\r'))
            key = QChar();
    };
    grid->SetCol(1);
    Type("4.5");
    EXPECT_EQ(grid->Cells(1, 1), "45");
    grid->OnKeyDown = [](int& key, TShiftState) {
        if (key == vk::Down)
            key = 0;
    };
    Key(Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_TRUE(grid->EditorMode());
}

TEST_F(GridFixture, EnterAdvancesOnlyWhenSwitchedOn)
{
    grid->SetCol(1);
    Type("3");
    Key(Qt::Key_Return);  // closes the editor, stays
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->Col(), 1);

    grid->Navigation.AdvanceOnEnter = true;
    Type("4");
    Key(Qt::Key_Return);
    EXPECT_EQ(grid->Cells(1, 1), "4");
    EXPECT_EQ(grid->Col(), 2);
    grid->SetCol(3);
    Key(Qt::Key_Return);  // past the last column: next row
    EXPECT_EQ(grid->Col(), 0);
    EXPECT_EQ(grid->Row(), 2);
}

TEST_F(GridFixture, EnterDealtWithByTheKeyDownHandlerIsNotAdvancedAgain)
{
    grid->Navigation.AdvanceOnEnter = true;
    grid->SetCol(0);
    // A handler that places the cursor itself (a pick putting it in the quantity column).
    grid->OnKeyDown = [&](int& key, TShiftState) {
        if (key == vk::Return && grid->Col() == 0) {
            grid->Navigation.AdvanceOnEnter = false;
            grid->SetCol(2);
            grid->Navigation.AdvanceOnEnter = true;
        }
    };
    Type("5");
    Key(Qt::Key_Return);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Cells(0, 1), "5");

    // A handler that waits for the user (a message box) and leaves the cursor where it is.
    grid->OnKeyDown = [&](int& key, TShiftState) {
        if (key == vk::Return && grid->Col() == 2)
            QApplication::processEvents();
    };
    Type("6");
    Key(Qt::Key_Return);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 1);

    // A handler that does nothing: the grid's own advance.
    grid->SetCol(1);
    Key(Qt::Key_Return);
    EXPECT_EQ(grid->Col(), 2);
    Key(Qt::Key_Return);  // the waiting handler again, from the grid without an editor
    EXPECT_EQ(grid->Col(), 2);
}

TEST_F(GridFixture, CursorKeysLeaveTheEditorOnlyWhenSwitchedOn)
{
    grid->SetCol(1);
    Type("9");
    Key(Qt::Key_Right);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_TRUE(grid->EditorMode());

    grid->Navigation.CursorWalkEditor = true;
    Key(Qt::Key_Right);  // the caret is at the end
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_FALSE(grid->EditorMode());
    // Up and Down always leave the editor.
    Type("1");
    Key(Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_FALSE(grid->EditorMode());
}

// A key handler that switches the walk on for the cursor keys, as the order screens' does: the
// press it sees leaves an editor it stands at the edge of, the handler seeing it once.
TEST_F(GridFixture, TheHandlersWalkActsOnTheVeryKeyThatSwitchedItOn)
{
    int seen = 0;
    grid->OnKeyDown = [&](int& key, TShiftState) {
        ++seen;
        if (key == vk::Left || key == vk::Right)
            grid->Navigation.CursorWalkEditor = true;
        else
            grid->Navigation.CursorWalkEditor = false;
    };
    grid->SetCol(1);
    ASSERT_TRUE(grid->ShowInplaceEdit());
    Key(Qt::Key_Right);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(seen, 1);
    // Within the text the key moves the caret and the editor stays.
    grid->SetCol(1);
    Type("12");
    Key(Qt::Key_Left);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_TRUE(grid->EditorMode());
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    EXPECT_EQ(grid->Col(), 0);
}

// After a refusal the cell's text is typed over: when the screen selects it, and when the
// program rewrites the cell under the open editor.
TEST_F(GridFixture, RefusedTextIsTypedOver)
{
    grid->SetCol(1);
    Type("12.3");
    grid->SelectEditorText();
    Type("5");
    EXPECT_EQ(grid->Cells(1, 1), "5");
    grid->SetCells(1, 1, "0.00");
    Type("3");
    EXPECT_EQ(grid->Cells(1, 1), "3");
    Type("4");
    EXPECT_EQ(grid->Cells(1, 1), "34");
    // The platform may take the selection away from an editor without the focus while its
    // window is not active again after a box; the offered text is typed over all the same.
    grid->SetCells(1, 1, "0.00");
    grid->InplaceEditor()->deselect();
    Type("6");
    EXPECT_EQ(grid->Cells(1, 1), "6");
    // A caret placed by hand takes the typing where it stands.
    grid->SelectEditorText();
    Key(Qt::Key_Home);
    Type("1");
    EXPECT_EQ(grid->Cells(1, 1), "16");
}

// A sum wider than its column is never drawn cut: the footer elides it as the cells are and its
// tool tip shows it whole.
TEST_F(GridFixture, ASumThatDoesNotFitShowsWholeInTheFootersToolTip)
{
    grid->Columns()[1]->SetWidth(40);
    grid->SetCells(1, 1, "4166666755");
    grid->CalcFooter();
    ASSERT_EQ(grid->Cells(1, 5), "4166666755.00");
    QWidget* footer = grid->findChild<QWidget*>(QStringLiteral("FloatingFooter"));
    ASSERT_TRUE(footer);
    const QPoint at(grid->columnViewportPosition(1) + 20, footer->height() / 2);
    QHelpEvent help(QEvent::ToolTip, at, footer->mapToGlobal(at));
    QApplication::sendEvent(footer, &help);
    EXPECT_TRUE(help.isAccepted());
    EXPECT_EQ(QToolTip::text(), "4166666755.00");
    QToolTip::hideText();
    // A sum that fits needs no tip: the footer leaves the event unanswered.
    grid->Columns()[1]->SetWidth(200);
    QApplication::processEvents();
    QHelpEvent again(QEvent::ToolTip, at, footer->mapToGlobal(at));
    QApplication::sendEvent(footer, &again);
    EXPECT_FALSE(again.isAccepted());
}

TEST_F(GridFixture, RightArrowMovesTheCursor)
{
    grid->SetCol(0);
    Key(Qt::Key_Right);
    EXPECT_EQ(grid->Col(), 1);
}

// A subclass extends the key handling after the grid's own, as the program's additions do.
class SkippingGrid : public TAdvColumnGrid {
public:
    int seenCol = -1;
    void KeyDown(int& Key, TShiftState Shift) override
    {
        TAdvColumnGrid::KeyDown(Key, Shift);
        seenCol = Col();
    }
};

TEST(AdvColumnGridHooks, KeyDownOverrideRunsAfterTheGridMoved)
{
    SkippingGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(3);
    DeliverKey(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.seenCol, 1);
}

TEST_F(GridFixture, ZeroWidthHidesTheColumnAndColoursAreKeptPerCell)
{
    grid->Columns()[2]->SetWidth(0);
    EXPECT_TRUE(grid->isColumnHidden(2));
    grid->Columns()[2]->SetWidth(120);
    EXPECT_FALSE(grid->isColumnHidden(2));
    EXPECT_EQ(grid->columnWidth(2), 120);

    grid->SetColors(1, 2, clRed);
    EXPECT_EQ(grid->Colors(1, 2), clRed);
    grid->InsertRows(1, 1);
    EXPECT_EQ(grid->Colors(1, 3), clRed);
    EXPECT_EQ(grid->Colors(1, 2), clNone);
    const QVariant bg = grid->model()->data(grid->model()->index(2, 1), Qt::BackgroundRole);
    EXPECT_EQ(bg.value<QColor>(), QColor(255, 0, 0));
}

TEST_F(GridFixture, EditingOffClosesTheEditorKeepingWhatWasTyped)
{
    grid->SetCol(1);
    Type("12");
    ASSERT_TRUE(grid->EditorMode());
    grid->SetEditing(false);
    // Closed as Enter closes it: the text stays in the cell.
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->InplaceEditor(), nullptr);
    EXPECT_EQ(grid->Cells(1, 1), "12");
    Type("3");
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(1, 1), "12");
}

// A screen whose grid reports focus changes into the screen's own data, as order screens do.
class GridScreen : public QWidget {
public:
    explicit GridScreen(QWidget* parent = nullptr) : QWidget(parent)
    {
        grid = new TAdvColumnGrid(this);
        grid->SetColCount(3);
        grid->SetRowCount(4);
        grid->SetEditing(true);
        grid->resize(300, 200);
        // The capture is large enough to live on the heap, where a freed handler is caught.
        grid->OnExit = [this, gone = gone, late = late, name = QString("sgdInput")] {
            if (*gone)
                ++*late;
            else
                exits.push_back(name);
        };
    }
    ~GridScreen() override { *gone = true; }

    TAdvColumnGrid* grid = nullptr;
    std::vector<QString> exits;
    std::shared_ptr<bool> gone = std::make_shared<bool>(false);
    std::shared_ptr<int> late = std::make_shared<int>(0);  // exits reported to a screen on its way out
};

// Opens the editor of the screen's grid with the focus in it.
void TypeIntoGrid(QWidget* window, TAdvColumnGrid* grid)
{
    window->show();
    window->activateWindow();
    QApplication::processEvents();
    grid->setFocus();
    grid->SetCol(1);
    KeyTo(window, Qt::Key_5, Qt::NoModifier, "5");
    ASSERT_TRUE(grid->EditorMode());
    ASSERT_EQ(QApplication::focusWidget(), grid->InplaceEditor());
}

// A grid deleted while its editor has the focus, and a screen closed (and freed) with an open
// editor, report no exit from a grid or screen on its way out. Under AddressSanitizer the old
// grid called its freed OnExit here.
TEST(AdvColumnGridLifetime, NoExitFromAGridOrScreenOnItsWayOut)
{
    auto* grid = new TAdvColumnGrid;  // a window of its own: deleting it takes the focus away
    grid->SetColCount(3);
    grid->SetRowCount(4);
    grid->SetEditing(true);
    const auto exits = std::make_shared<int>(0);
    grid->OnExit = [exits, name = QString("sgdInput")] { *exits += static_cast<int>(name.size()); };
    TypeIntoGrid(grid, grid);
    delete grid;
    EXPECT_EQ(*exits, 0);

    GridScreen screen;
    TypeIntoGrid(&screen, screen.grid);
    delete screen.grid;
    EXPECT_TRUE(screen.exits.empty());
    screen.hide();

    QWidget host;  // the host's window and panel
    host.resize(400, 300);
    auto* embedded = new GridScreen(&host);
    const std::shared_ptr<int> late = embedded->late;
    embedded->setAttribute(Qt::WA_DeleteOnClose);
    TypeIntoGrid(&host, embedded->grid);
    const QPointer<GridScreen> closing(embedded);
    embedded->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(closing);
    EXPECT_EQ(*late, 0);
}

} // namespace

TEST_F(GridFixture, RowsAppendedInABatchReachTheViewAtItsEnd)
{
    QAbstractItemModel* model = grid->model();
    grid->MoveCurrent(2, 3);
    grid->BeginUpdate();
    grid->BeginUpdate(); // pairs nest
    for (int i = 0; i < 50; ++i) {
        const int row = grid->FooterRow();
        grid->InsertRows(row);
        grid->SetCells(1, row, QString::number(i));
    }
    EXPECT_EQ(model->rowCount(), 4); // the view has not been told yet
    EXPECT_EQ(grid->LastDataRow(), 54);
    grid->EndUpdate();
    EXPECT_EQ(model->rowCount(), 4);
    grid->EndUpdate();
    EXPECT_EQ(model->rowCount(), 54);
    EXPECT_EQ(model->index(53, 1).data().toString(), "49");
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->currentIndex().row(), 2);

    // A change elsewhere inside a batch first announces what is pending.
    grid->BeginUpdate();
    grid->InsertRows(grid->FooterRow());
    grid->RemoveRows(1);
    EXPECT_EQ(model->rowCount(), 54);
    grid->EndUpdate();
    EXPECT_EQ(model->rowCount(), 54);
    grid->CalcFooter();
    EXPECT_EQ(grid->Cells(1, grid->FooterRow()), "1225.00");
}

// Records the regions the viewport and the footer paint.
class PaintRecorder : public QObject {
public:
    QRegion Viewport;
    int FooterPaints = 0;
    QWidget* Footer = nullptr;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            if (watched == Footer)
                ++FooterPaints;
            else
                Viewport += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

// The grid's queued repaint, then the paint it asks for.
void Settle()
{
    QApplication::processEvents();
    QApplication::processEvents();
}

TEST_F(GridFixture, ACellChangePaintsItsRowWhereTheRowIsAtThePaint)
{
    grid->SetRowCount(202); // header, 200 data rows, footer
    QApplication::processEvents();
    PaintRecorder paints;
    for (QWidget* child : grid->findChildren<QWidget*>())
        if (child->parentWidget() == grid.get() && child != grid->viewport() && child->geometry().height()
            == grid->rowHeight(0) && child->y() > grid->viewport()->geometry().bottom())
            paints.Footer = child;
    ASSERT_NE(paints.Footer, nullptr);
    grid->viewport()->installEventFilter(&paints);
    paints.Footer->installEventFilter(&paints);

    grid->SetCells(2, 3, QStringLiteral("7"));
    Settle();
    const QRect row3 = grid->visualRect(grid->model()->index(2, 2));
    EXPECT_TRUE(paints.Viewport.contains(row3));
    EXPECT_FALSE(paints.Viewport.intersects(grid->visualRect(grid->model()->index(8, 2))));
    EXPECT_EQ(paints.FooterPaints, 0);

    // Changed, then scrolled before the repaint: the row is painted where it has gone.
    paints.Viewport = QRegion();
    grid->SetCells(1, 12, QStringLiteral("5"));
    grid->verticalScrollBar()->setValue(5);
    Settle();
    EXPECT_TRUE(paints.Viewport.contains(grid->visualRect(grid->model()->index(10, 1))));

    // The footer row repaints the footer.
    grid->CalcFooter();
    Settle();
    EXPECT_GT(paints.FooterPaints, 0);
    grid->viewport()->removeEventFilter(&paints);
    paints.Footer->removeEventFilter(&paints);
}
