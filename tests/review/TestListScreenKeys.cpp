// The list screens' hot keys as the window system delivers them: to the widget with the focus
// (the window when none), each key taken once on its way up, also when a later key happens to
// lie at the same address, and also after another screen of the panel has been closed.
#include "ReviewTestSide.h"

#include "entry/UnitOrdanixModify.h"
#include "grids/AdvDBEh.h"
#include "review/UnitOrdanixBillSearch.h"
#include "review/UnitOrdanixSomeAffirm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// A key pressed as the window system delivers it: to the focus widget of the host's window, or
// to the window itself when nothing has the focus.
void PressAtFocus(TReviewSide& Side, int Key)
{
    QApplication::setActiveWindow(Side.Window.get());
    QWidget* Focus = Side.Window->focusWidget();
    PressKey(Focus ? Focus : Side.Window.get(), Key);
}

// The screen's condition dialog, cancelled; false when F2 opened none.
bool F2OpensTheConditionDialog(TReviewSide& Side)
{
    TDialogAnswerer Answerer;
    Answerer.Do(FillConditions({}, false));
    PressAtFocus(Side, Qt::Key_F2);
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
    QKeyEvent F4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    bool Shown = false;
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
        PressKey(Screen->dgdView, Qt::Key_F2);
        ASSERT_TRUE(Answerer.Done());
    }
    ASSERT_GE(Screen->dgdView->model()->rowCount(), 3);
    Screen->dgdView->setCurrentIndex(Screen->dgdView->model()->index(0, 0));
    PressKey(Screen->dgdView, Qt::Key_Down);
    EXPECT_EQ(Screen->dgdView->currentIndex().row(), 1);
    RemoveScreenIni();
}
