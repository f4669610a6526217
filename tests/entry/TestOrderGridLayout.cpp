// The order grid as a user sees it at the screens' font: whole codes and titles in the default
// columns, and the goods pick list clear of the cell being typed.
#include "EntryTestFixture.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QStyleOptionViewItem>

using namespace ordercol;

TEST_F(TEntryScreenTest, DefaultColumnsShowWholeCodesAndTitles)
{
    OpenScreen();
    ASSERT_TRUE(Screen);
    TAdvColumnGridEx& g = *Screen->sgdInput;
    // The longest codes each column holds: 10-digit goods code, article number, EAN-13.
    g.SetCells(Spbm, 1, QStringLiteral("1001000019"));
    g.SetCells(Sphh, 1, QStringLiteral("1001-00101"));
    g.SetCells(Sptm, 1, QStringLiteral("6912040200019"));
    QCoreApplication::processEvents();
    for (int c : {Spbm, Sphh, Sptm}) {
        // What the cell's painter needs for the text, and the grid line.
        const QModelIndex index = g.model()->index(0, c);
        QStyleOptionViewItem option;
        option.initFrom(&g);
        option.widget = &g;
        option.font = g.font();
        const int needed = g.itemDelegateForIndex(index)->sizeHint(option, index).width() + 1;
        EXPECT_GE(g.columnWidth(c), needed) << g.Cells(c, 1).toStdString();
    }
    for (int c = 0; c < g.ColCount(); ++c)
        EXPECT_GE(g.columnWidth(c), g.horizontalHeader()->sectionSizeHint(c))
            << g.Columns()[c]->Header().toStdString();
}

TEST_F(TEntryScreenTest, GoodsPickListStaysClearOfTheTypedCell)
{
    OpenScreen();
    ASSERT_TRUE(Screen);
    PickDepartmentAndSupplier();
    TAdvColumnGridEx& g = *Screen->sgdInput;
    g.MoveCurrent(Spmc, 1);
    QRect cell, list;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!List() || !List()->isVisible())
            return;
        poll.stop();
        const QRect r = g.visualRect(g.currentIndex());
        cell = QRect(g.viewport()->mapTo(Screen->PnlInput, r.topLeft()), r.size());
        list = List()->geometry();
        Key(Qt::Key_Escape);
    });
    poll.start();
    EnterCell(Spmc, QStringLiteral("商品"));
    ASSERT_TRUE(list.isValid());
    EXPECT_FALSE(list.intersects(cell));
    EXPECT_GT(list.top(), cell.bottom());
    EXPECT_TRUE(Screen->PnlInput->rect().contains(list));
}
