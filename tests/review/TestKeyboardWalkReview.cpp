// The review screens walked by keys alone, as a buyer works them all day: every step is one key
// at the widget with the focus, the boxes it opens answered by keys too, and the focus must land
// where the next key is meant to go.
#include "ReviewTestFixture.h"
#include "ReviewTestSide.h"

#include "grids/AdvDBEh.h"
#include "platform/widgets/RopWin.h"
#include "review/UnitOrdanixAffirm.h"
#include "review/UnitOrdanixBillSearch.h"
#include "review/UnitOrdanixOver.h"
#include "review/UnitOrdanixSearch.h"
#include "review/UnitOrdanixSomeAffirm.h"
#include "tools/KeyboardInput.h"

#include <QTextEdit>

#include <vector>

namespace {

struct TKeyStep {
    const char* Does;            // what the step is for, named in a failure
    int Key;
    Qt::KeyboardModifiers Mods;
    std::vector<int> Answers;    // one key per box the step opens, in order
    const char* Focus;           // object name of the focus widget afterwards; null: screen closed
    const char* FirstBox = "";   // caption of the first box, when it matters
};

constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;

class TKeyboardWalkReview : public TReviewScreenTest {
protected:
    void Press(int QtKey, Qt::KeyboardModifiers Mods)
    {
        Activate();
        KeyTo(Screen, QtKey, Mods);
        QCoreApplication::processEvents();
    }

    void Walk(const std::vector<TKeyStep>& Steps)
    {
        for (const TKeyStep& S : Steps) {
            SCOPED_TRACE(S.Does);
            TDialogAnswerer Answerer;
            for (int A : S.Answers) {
                // C and O are the Alt+letter of the dialogs' Cancel and OK buttons.
                const auto Mods = A == Qt::Key_C || A == Qt::Key_O ? Qt::AltModifier : Qt::NoModifier;
                Answerer.Do([A, Mods](QWidget* Dialog) { KeyTo(Dialog, A, Mods); });
            }
            Press(S.Key, S.Mods);
            QCoreApplication::processEvents();
            EXPECT_EQ(Answerer.Answered(), int(S.Answers.size()));
            if (*S.FirstBox && Answerer.Answered() > 0) {
                EXPECT_EQ(Answerer.Seen()[0].Caption.toStdString(), S.FirstBox);
            }
            if (!S.Focus) {
                EXPECT_TRUE(!Screen || !Screen->isVisible());
                return;
            }
            ASSERT_TRUE(Screen && Screen->isVisible());
            Activate();
            QWidget* F = Panel->focusWidget();
            EXPECT_EQ(F ? F->objectName().toStdString() : std::string("<none>"), S.Focus);
        }
    }
};

// The three screens of one order: their own buttons are on keys, and every box hands the focus
// back to the grid.
TEST_F(TKeyboardWalkReview, OneOrderScreens)
{
    // Confirm: browse, search by number, choose columns, refuse and then confirm, leave.
    auto* A = Open<TFrmOrdanixAffirm>();
    // F1 shows the help note of the keys; Esc closes it.
    Press(Qt::Key_F1, None);
    ASSERT_TRUE(A->RopHelp->isVisible());
    EXPECT_TRUE(A->RopHelp->Lines().contains(QStringLiteral("单  号: F2    确  认: F5    助  手: F1")));
    KeyTo(A->RopHelp, Qt::Key_Escape);
    EXPECT_FALSE(A->RopHelp->isVisible());
    Walk({{"opens on the grid", Qt::Key_unknown, None, {}, "sgdInput"},
          {"Tab to the bill number", Qt::Key_Tab, None, {}, "edtdjh"},
          {"Shift+Tab back", Qt::Key_Backtab, Shift, {}, "sgdInput"},
          {"F9 first order", Qt::Key_F9, None, {}, "sgdInput"},
          {"F10 before the first", Qt::Key_F10, None, {Qt::Key_Return}, "sgdInput", "提示"},
          {"F12 last order", Qt::Key_F12, None, {}, "sgdInput"},
          {"F2 bill number, Esc keeps the order", Qt::Key_F2, None, {Qt::Key_Escape}, "sgdInput", "输入"},
          {"F3 columns, Alt+C", Qt::Key_F3, None, {Qt::Key_C}, "sgdInput", "选择项目"},
          {"Ctrl+V preview, Esc closes it", Qt::Key_V, Ctrl, {Qt::Key_Escape}, "sgdInput"},
          {"F5 confirm, Esc answers No", Qt::Key_F5, None, {Qt::Key_Escape}, "sgdInput", "提问"},
          {"F5 confirm, Y, then the note", Qt::Key_F5, None, {Qt::Key_Y, Qt::Key_Return, Qt::Key_Return}, "sgdInput", "提问"},
          {"Esc leaves", Qt::Key_Escape, None, {}, nullptr}});
}

TEST_F(TKeyboardWalkReview, TerminateAndSuspendScreen)
{
    Open<TFrmOrdanixOver>();
    Walk({{"opens on the grid", Qt::Key_unknown, None, {}, "sgdInput"},
          {"F7 suspension note", Qt::Key_F7, None, {}, "edtzzbz"},
          {"Enter takes the note", Qt::Key_Return, None, {}, "sgdInput"},
          {"F7 again", Qt::Key_F7, None, {}, "edtzzbz"},
          {"Esc closes the note only", Qt::Key_Escape, None, {}, "sgdInput"},
          {"F6 suspend, Esc answers No", Qt::Key_F6, None, {Qt::Key_Escape}, "sgdInput", "提问"},
          {"F5 terminate, Esc answers No", Qt::Key_F5, None, {Qt::Key_Escape}, "sgdInput", "提问"},
          {"F5 terminate, Y", Qt::Key_F5, None, {Qt::Key_Y, Qt::Key_Return}, "sgdInput", "提问"},
          {"Esc leaves", Qt::Key_Escape, None, {}, nullptr}});
}

TEST_F(TKeyboardWalkReview, Viewer)
{
    auto* S = Open<TFrmOrdanixSearch>();
    Walk({{"opens on the grid", Qt::Key_unknown, None, {}, "sgdInput"},
          {"Tab to the bill number", Qt::Key_Tab, None, {}, "edtdjh"},
          {"Tab to the state list", Qt::Key_Tab, None, {}, "cmbzt"}});
    const int State = S->cmbzt->currentIndex();
    Walk({{"Down picks the next state", Qt::Key_Down, None, {}, "cmbzt"}});
    EXPECT_EQ(S->cmbzt->currentIndex(), State + 1);
    Walk({{"Tab back to the grid", Qt::Key_Tab, None, {}, "sgdInput"},
          {"F7 suspension note, read only", Qt::Key_F7, None, {}, "edtzzbz"},
          {"Enter closes it", Qt::Key_Return, None, {}, "sgdInput"},
          {"F2 bill number, Enter", Qt::Key_F2, None, {Qt::Key_Return}, "sgdInput", "输入"}});
    // The column chooser by keys: the space bar unticks the first column, Alt+O applies.
    {
        TDialogAnswerer Answerer;
        Answerer.Do([](QWidget* Dialog) {
            KeyTo(Dialog, Qt::Key_Space, None);
            KeyTo(Dialog, Qt::Key_O, Qt::AltModifier);
        });
        Press(Qt::Key_F3, None);
        EXPECT_EQ(Answerer.Answered(), 1);
    }
    EXPECT_FALSE(ColumnVisible(S->sgdInput->Columns()[0]));
    Walk({{"back on the grid; Esc leaves", Qt::Key_Escape, None, {}, nullptr}});
}

// The order-line query and the batch screen: dates and boxes by Tab, the search and its
// condition dialog by keys, the grid after it.
TEST_F(TKeyboardWalkReview, ListScreens)
{
    auto* Q = Open<TFrmOrdanixBillSearch>();
    Press(Qt::Key_F1, None);
    ASSERT_TRUE(Q->RopHelp->isVisible());
    KeyTo(Q->RopHelp, Qt::Key_Escape);
    EXPECT_FALSE(Q->RopHelp->isVisible());
    Walk({{"opens on the begin date", Qt::Key_unknown, None, {}, "edtrzrq_b"},
          {"one Tab to the end date", Qt::Key_Tab, None, {}, "edtrzrq_e"},
          {"one Tab to the first state", Qt::Key_Tab, None, {}, "CBoxwait"},
          {"Shift+Tab back to the end date", Qt::Key_Backtab, Shift, {}, "edtrzrq_e"},
          {"F2 searches, Alt+O runs the conditions", Qt::Key_F2, None, {Qt::Key_O}, "dgdView"},
          {"Ctrl+S shows the conditions", Qt::Key_S, Ctrl, {}, "dgdView"}});
    EXPECT_TRUE(Q->MemoCondition->isVisible());
    ASSERT_GT(Q->dgdView->model()->rowCount(), 0);
    Walk({{"Enter opens the row's order, Esc closes it", Qt::Key_Return, None, {Qt::Key_Escape}, "dgdView",
           "直配订单显示"},
          {"F4 hides them", Qt::Key_F4, None, {}, "dgdView"},
          {"F3 columns, Alt+C", Qt::Key_F3, None, {Qt::Key_C}, "dgdView"},
          {"Ctrl+V preview, Esc closes it", Qt::Key_V, Ctrl, {Qt::Key_Escape}, "dgdView"},
          {"Ctrl+P asks for the printer, Esc", Qt::Key_P, Ctrl, {Qt::Key_Escape}, "dgdView", "提示"},
          {"Esc leaves", Qt::Key_Escape, None, {}, nullptr}});

    auto* B = Open<TFrmOrdanixSomeAffirm>();
    Walk({{"opens on the begin date", Qt::Key_unknown, None, {}, "edtrzrq_b"},
          {"one Tab to the end date", Qt::Key_Tab, None, {}, "edtrzrq_e"},
          {"one Tab to the operation", Qt::Key_Tab, None, {}, "RdoAffirm"},
          {"Right chooses terminating", Qt::Key_Right, None, {}, "Rdoend"}});
    EXPECT_TRUE(B->Rdoend->Checked());
    EXPECT_EQ(B->btnoperate->Caption(), "终止");
    Walk({{"Left back to confirming", Qt::Key_Left, None, {}, "RdoAffirm"},
          {"Tab to the grid", Qt::Key_Tab, None, {}, "dgdView"},
          {"F2 searches, Alt+O", Qt::Key_F2, None, {Qt::Key_O}, "dgdView"},
          {"Ctrl+S shows the conditions", Qt::Key_S, Ctrl, {}, "dgdView"}});
    EXPECT_TRUE(B->MemoCondition->isVisible());
    ASSERT_GT(B->dgdView->model()->rowCount(), 0);
    Walk({{"Enter opens the row's order, Esc closes it", Qt::Key_Return, None, {Qt::Key_Escape}, "dgdView",
           "直配订单显示"},
          {"Space ticks the row from any column", Qt::Key_Space, None, {}, "dgdView"}});
    EXPECT_EQ(ColumnTexts(*B->dgdView, QStringLiteral("f_cz")).value(B->dgdView->currentIndex().row()), "1");
    Walk({{"F5 asks; Enter answers No", Qt::Key_F5, None, {Qt::Key_Return}, "dgdView", "提问"},
          {"Esc leaves", Qt::Key_Escape, None, {}, nullptr}});
}

} // namespace
