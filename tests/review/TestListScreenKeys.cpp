// The list screens' hot keys as the window system delivers them: to the widget with the focus
// (the window when none), each key taken once on its way up, also when a later key happens to
// lie at the same address, and also after another screen of the panel has been closed.
#include "ReviewTestSide.h"

#include "entry/UnitOrdanixModify.h"
#include "grids/AdvDBEh.h"
#include "review/UnitOrdanixBillSearch.h"
#include "review/UnitOrdanixSomeAffirm.h"
#include "platform/data/ADODataSet.h"
#include "platform/widgets/FlatControls.h"
#include "platform/widgets/RopWin.h"
#include "tools/KeyboardInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The screen's condition dialog, cancelled; false when F2 opened none.
bool F2OpensTheConditionDialog(TReviewSide& Side)
{
    TDialogAnswerer Answerer;
    Answerer.Do(FillConditions({}, false));
    KeyTo(Side.Window.get(), Qt::Key_F2);
    return Answerer.Answered() == 1 && Answerer.Seen()[0].ClassName == "TFrmQuerySet";
}

template <class TScreen>
void ExpectF2AfterTheChangeScreenClosed()
{
    RemoveScreenIni();
    TReviewSide Side;
    auto* Change = Side.Open<TFrmOrdanixModify>();
    ASSERT_NE(Change, nullptr);
    ASSERT_TRUE(Change->isVisible());
    // The host closes the screen in the panel before it opens the next one; the closed screen
    // is not freed yet.
    QApplication::setActiveWindow(Side.Window.get());
    Change->close();
    QCoreApplication::processEvents();
    QWidget* Focus = Side.Window->focusWidget();
    EXPECT_TRUE(!Focus || Focus->isVisible()) << Focus->objectName().toStdString();

    auto* Screen = Side.Open<TScreen>();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Screen->isAncestorOf(Side.Window->focusWidget()));
    EXPECT_TRUE(F2OpensTheConditionDialog(Side));
    RemoveScreenIni();
}

} // namespace

TEST(ListScreenKeys, F2OpensTheConditionsAfterTheChangeScreenClosedInThePanel)
{
    ExpectF2AfterTheChangeScreenClosed<TFrmOrdanixBillSearch>();
    ExpectF2AfterTheChangeScreenClosed<TFrmOrdanixSomeAffirm>();
}

// F4 shows or hides the condition panel: each press at any widget of the screen turns it once,
// also when one key event is sent again (a new key at the address of the last one), first to a
// widget and then to one of its parents.
TEST(ListScreenKeys, EachKeyIsTakenOnceWhereverItArrives)
{
    RemoveScreenIni();
    TReviewSide Side;
    auto* Screen = Side.Open<TFrmOrdanixBillSearch>();
    Flush();
    // One event object sent straight to each receiver, not as the keyboard sends a key: the screen
    // must tell a new key from the last one even where both share an address.
    QKeyEvent F4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    bool Shown = false;
    // Not in a date, where F4 opens the calendar.
    Screen->dgdView->setFocus();
    for (QWidget* Receiver : {static_cast<QWidget*>(Screen->dgdView->viewport()),
                              static_cast<QWidget*>(Screen->dgdView), Screen->PanelMain,
                              static_cast<QWidget*>(Screen), Screen->edtrzrq_b->parentWidget(),
                              static_cast<QWidget*>(Screen->dgdView)}) {
        QApplication::sendEvent(Receiver, &F4);
        Shown = !Shown;
        EXPECT_EQ(Screen->MemoCondition->isVisible(), Shown) << Receiver->objectName().toStdString();
    }
    // The grid gets its keys once: Down moves one row.
    Screen->CBoxwait->SetChecked(true);
    Screen->edtrzrq_b->SetDate(QDate(2025, 12, 1));
    {
        TDialogAnswerer Answerer;
        Answerer.Do(FillConditions({}));
        KeyTo(Screen->dgdView, Qt::Key_F2);
        ASSERT_TRUE(Answerer.Done());
    }
    ASSERT_GE(Screen->dgdView->model()->rowCount(), 3);
    Screen->dgdView->setCurrentIndex(Screen->dgdView->model()->index(0, 0));
    KeyTo(Screen->dgdView, Qt::Key_Down);
    EXPECT_EQ(Screen->dgdView->currentIndex().row(), 1);
    RemoveScreenIni();
}

namespace {

// The names of the widgets Shift+Tab goes through from where the focus is, until it comes back
// to the grid or has gone round.
QStringList ShiftTabWalk(TReviewSide& Side, QWidget* Grid)
{
    QStringList Names;
    for (int i = 0; i < 20; ++i) {
        KeyTo(Side.Window.get(), Qt::Key_Backtab, Qt::ShiftModifier);
        QWidget* Focus = QApplication::focusWidget();
        if (!Focus || Focus == Grid || Grid->isAncestorOf(Focus) || Names.contains(Focus->objectName()))
            break;
        Names << Focus->objectName();
    }
    return Names;
}

// After a search the keyboard is in the grid: Tab moves between its cells, Ctrl+Tab and
// Ctrl+Shift+Tab leave it, and from there every control of the head is reached; F7 sorts by the
// current column as its title does, Ctrl+F7 adds the column to the sort, F6 filters.
template <class TScreen>
void ExpectHeadSortAndFilterByKeys(const QStringList& HeadControls, const QString& SecondSortField)
{
    RemoveScreenIni();
    TReviewSide Side;
    auto* Screen = Side.Open<TScreen>();
    Flush();
    QApplication::setActiveWindow(Side.Window.get());
    Screen->edtrzrq_b->SetDate(QDate(2020, 1, 1));
    if (auto* Pending = Screen->template findChild<TFlatCheckBox*>(QStringLiteral("CBoxwait")))
        Pending->SetChecked(true);
    if (auto* Terminate = Screen->template findChild<TFlatRadioButton*>(QStringLiteral("Rdoend")))
        Terminate->click(); // the confirmed orders: more than one

    {
        TDialogAnswerer Answerer;
        Answerer.Do(FillConditions({}));
        KeyTo(Side.Window.get(), Qt::Key_F2);
        ASSERT_TRUE(Answerer.Done());
    }
    TAdvDBGridEh* Grid = Screen->dgdView;
    ASSERT_GE(Grid->model()->rowCount(), 2);
    QApplication::setActiveWindow(Side.Window.get());
    Grid->setFocus();
    Grid->setCurrentIndex(Grid->model()->index(0, 0));
    KeyTo(Side.Window.get(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Grid);

    KeyTo(Side.Window.get(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QWidget* Left = QApplication::focusWidget();
    ASSERT_TRUE(Left && Screen->PanelYM->isAncestorOf(Left));
    QStringList Reached = QStringList{Left->objectName()} + ShiftTabWalk(Side, Grid);
    // A group of radio buttons is one stop, at whichever button.
    for (const QString& Name : HeadControls)
        EXPECT_TRUE(std::any_of(Reached.begin(), Reached.end(), [&](const QString& R) { return R.startsWith(Name); }))
            << Name.toStdString() << " not in " << Reached.join(',').toStdString();

    Grid->setFocus();
    KeyTo(Side.Window.get(), Qt::Key_Tab, Qt::ControlModifier);
    QWidget* Right = QApplication::focusWidget();
    EXPECT_TRUE(Right && Right != Grid && Screen->isAncestorOf(Right));

    const int First = Grid->Columns().FindColumnByName(QStringLiteral("f_djh"))->Index();
    const int Second = Grid->Columns().FindColumnByName(SecondSortField)->Index();
    Grid->setFocus();
    Grid->setCurrentIndex(Grid->model()->index(0, First));
    KeyTo(Side.Window.get(), Qt::Key_F7);
    EXPECT_EQ(Screen->cdspass->Sort(), QStringLiteral("f_djh ASC"));
    KeyTo(Side.Window.get(), Qt::Key_F7);
    EXPECT_EQ(Screen->cdspass->Sort(), QStringLiteral("f_djh DESC"));
    Grid->setCurrentIndex(Grid->model()->index(0, Second));
    KeyTo(Side.Window.get(), Qt::Key_F7, Qt::ControlModifier);
    EXPECT_EQ(Screen->cdspass->Sort(), QStringLiteral("f_djh DESC,") + SecondSortField + QStringLiteral(" ASC"));
    const QStringList Bills = ColumnTexts(*Grid, QStringLiteral("f_djh"));
    EXPECT_GT(Bills.first(), Bills.last());

    TDialogAnswerer Answerer;
    QString Ok;
    Answerer.Do([&Ok](QWidget* Dialog) {
        if (auto* Button = Dialog->findChild<QAbstractButton*>(QStringLiteral("btnOK")))
            Ok = Button->text();
        KeyTo(Dialog, Qt::Key_Escape);
    });
    KeyTo(Side.Window.get(), Qt::Key_F6);
    ASSERT_EQ(Answerer.Answered(), 1);
    EXPECT_EQ(Answerer.Seen()[0].ClassName, QStringLiteral("TFrmQuerySet"));
    EXPECT_EQ(Ok, QStringLiteral("过  滤(&O)"));

    const QStringList Help = Screen->RopHelp->Lines();
    for (const char* Line : {"    过  滤: F6", "    离开表格: Ctrl+Tab, Ctrl+Shift+Tab"})
        EXPECT_TRUE(Help.contains(QString::fromUtf8(Line))) << Line;
    RemoveScreenIni();
}

} // namespace

TEST(ListScreenKeys, TheHeadSortingAndFilteringAreReachedByKeys)
{
    ExpectHeadSortAndFilterByKeys<TFrmOrdanixBillSearch>(
        {QStringLiteral("edtrzrq_b"), QStringLiteral("edtrzrq_e"), QStringLiteral("CBoxwait"), QStringLiteral("CBoxOk"),
         QStringLiteral("CBoxend"), QStringLiteral("CBoxstop"), QStringLiteral("CBselect")},
        QStringLiteral("f_spbm"));
    ExpectHeadSortAndFilterByKeys<TFrmOrdanixSomeAffirm>(
        {QStringLiteral("edtrzrq_b"), QStringLiteral("edtrzrq_e"), QStringLiteral("Rdo")},
        QStringLiteral("f_bdmc"));
}
