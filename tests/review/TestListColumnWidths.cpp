// The list screens' default columns at the screens' font: a whole bill number in its column.
#include "ReviewTestSide.h"

#include "grids/AdvDBEh.h"
#include "platform/widgets/Colors.h"
#include "platform/widgets/FlatControls.h"
#include "review/UnitOrdanixBillSearch.h"
#include "review/UnitOrdanixSomeAffirm.h"

#include <QAbstractItemDelegate>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

namespace {

// Sends F2 to the grid with the answerer armed first, because the condition dialog opens and is
// answered inside KeyTo; FillConditions is given an empty list, so no condition narrows the
// search.
void SearchAll(QWidget* Grid)
{
    TDialogAnswerer Answerer;
    Answerer.Do(FillConditions({}));
    KeyTo(Grid, Qt::Key_F2);
}

// The bill number of the first row shows whole: what the cell's painter needs, and the grid line.
void ExpectBillNumberFits(TAdvDBGridEh& Grid)
{
    // An ASSERT failing here returns from this helper only; the test's later lines still run.
    const TColumnEh* Column = Grid.Columns().FindColumnByName(QStringLiteral("f_djh"));
    ASSERT_NE(Column, nullptr);
    ASSERT_GT(Grid.model()->rowCount(), 0);
    const QModelIndex Index = Grid.model()->index(0, Column->Index());
    // The check uses a full twelve-character bill number, so a column wide enough only for a
    // shorter number fails.
    EXPECT_EQ(Index.data().toString().size(), 12);
    // The option carries the grid's widget, state and font, as the grid passes them to its
    // delegate, so sizeHint measures the text as it is painted. The extra pixel is the grid line:
    // a hint of 96 needs a column of at least 97.
    QStyleOptionViewItem Option;
    Option.initFrom(&Grid);
    Option.widget = &Grid;
    Option.font = Grid.font();
    const int Needed = Grid.itemDelegateForIndex(Index)->sizeHint(Option, Index).width() + 1;
    EXPECT_GE(Grid.columnWidth(Column->Index()), Needed);
}

} // namespace

TEST(ListColumnWidths, BillNumbersShowWhole)
{
    InstallFontSubstitutions();
    // The screen file is removed before and after, so saved widths from another test are not
    // measured in place of the defaults.
    RemoveScreenIni();
    TReviewSide Side;
    {
        auto* Screen = Side.Open<TFrmOrdanixBillSearch>();
        Flush();
        Screen->CBoxwait->SetChecked(true);
        Screen->edtrzrq_b->SetDate(QDate(2025, 12, 1));
        SearchAll(Screen->dgdView);
        Flush();
        ExpectBillNumberFits(*Screen->dgdView);
        // Each screen is closed and flushed before the next opens, so the second is measured alone
        // in the panel.
        Screen->close();
        Flush();
    }
    {
        auto* Screen = Side.Open<TFrmOrdanixSomeAffirm>();
        Flush();
        Screen->edtrzrq_b->SetDate(QDate(2025, 12, 1));
        SearchAll(Screen->dgdView);
        Flush();
        ExpectBillNumberFits(*Screen->dgdView);
        Screen->close();
        Flush();
    }
    RemoveScreenIni();
}
