// Typed input in the order grid as a buyer types it: Chinese text from the keyboard and from an
// input method, a goods code after the gift key, and numbers that are not numbers.
#include "EntryTestFixture.h"

#include <QInputMethodEvent>

using namespace ordercol;

namespace {

// Text as an input method hands it over: one commit to the widget with the focus.
void CommitText(const QString& Text)
{
    QWidget* W = QApplication::focusWidget();
    ASSERT_TRUE(W);
    QInputMethodEvent Commit;
    Commit.setCommitString(Text);
    QApplication::sendEvent(W, &Commit);
    QCoreApplication::processEvents();
}

} // namespace

// The goods name is reached by the arrow keys, so the cursor keys may still leave the editor when
// the text comes; Enter must then look the goods up by the typed name all the same.
TEST_F(TEntryScreenTest, ChineseTypedIntoTheGoodsNameCellLooksTheGoodsUp)
{
    enum class TWay { Keys, InputMethod, InputMethodInOpenEditor };
    const std::pair<TWay, const char*> Cases[] = {
        {TWay::Keys, "key presses with text"},
        {TWay::InputMethod, "an input-method commit"},
        {TWay::InputMethodInOpenEditor, "an input-method commit into an open editor"},
    };
    for (const auto& [Way, Does] : Cases) {
        SCOPED_TRACE(Does);
        TearDown();
        SetUp();
        OpenScreen();
        PickDepartmentAndSupplier();
        TAdvColumnGridEx& g = *Screen->sgdInput;
        ASSERT_EQ(g.Col(), Spbm);
        // The first Right only lets the cursor keys leave the open editor.
        for (int i = 0; i < 6 && g.Col() < Spmc; ++i)
            Key(Qt::Key_Right);
        ASSERT_EQ(g.Col(), Spmc);
        switch (Way) {
        case TWay::Keys:
            // As the window system sends a character it has no key code for.
            for (QChar c : QStringLiteral("可乐"))
                Key(c.unicode(), Qt::NoModifier, QString(c));
            break;
        case TWay::InputMethod: CommitText(QStringLiteral("可乐")); break;
        case TWay::InputMethodInOpenEditor:
            Type(QStringLiteral("x"));
            Key(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
            Key(Qt::Key_Left);
            ASSERT_TRUE(g.InplaceEditor());
            CommitText(QStringLiteral("可乐"));
            break;
        }
        EXPECT_EQ(Cell(Spmc, 1), "可乐");
        Enter();
        EXPECT_EQ(Screen->Lines.Count(), 1);
        EXPECT_EQ(Cell(Spbm, 1), "100100002");
    }
}

TEST_F(TEntryScreenTest, NumbersFilteredFromAnInputMethodCommit)
{
    OpenScreen();
    PickDepartmentAndSupplier();
    EnterCell(Spbm, "100100001");
    ASSERT_EQ(Screen->sgdInput->Col(), Loose);
    // The quantity column takes digits only, whichever way they come; a refused character
    // leaves what is there.
    CommitText(QStringLiteral("1a2"));
    EXPECT_EQ(Cell(Loose, 1), "12");
    QLineEdit* Editor = Screen->sgdInput->InplaceEditor();
    ASSERT_TRUE(Editor);
    Editor->selectAll();
    Type(QStringLiteral("a"));
    CommitText(QStringLiteral("b"));
    EXPECT_EQ(Cell(Loose, 1), "12");
}

// After a box the window may not be active again, while the keys still come to the cell's
// editor: each character goes in once, after the ones before it.
TEST_F(TEntryScreenTest, AGoodsCodeTypedAfterABoxKeepsEveryDigit)
{
    OpenScreen();
    PickDepartmentAndSupplier();
    TAdvColumnGridEx& g = *Screen->sgdInput;
    {
        TDialogAnswerer Answerer;
        Answerer.PressButton(QStringLiteral("btnNo"));
        Key(Qt::Key_Escape);
        ASSERT_EQ(Answerer.Answered(), 1);
    }
    QApplication::setActiveWindow(nullptr);
    QLineEdit* Editor = g.InplaceEditor();
    ASSERT_TRUE(Editor);
    ASSERT_FALSE(Editor->hasFocus());
    const auto press = [Editor](int Key, const QString& Text) {
        QKeyEvent Event(QEvent::KeyPress, Key, Qt::NoModifier, Text);
        QApplication::sendEvent(Editor, &Event);
    };
    press(Qt::Key_F4, QString());
    for (QChar c : QStringLiteral("100100002"))
        press(Qt::Key_0 + c.digitValue(), QString(c));
    EXPECT_EQ(Cell(Spbm, 1), "100100002");
}

// A number cell that does not read as a number, or a figure beyond what its field holds (as the
// import refuses it): one box in the screen's words, the cursor stays.
TEST_F(TEntryScreenTest, ACellThatIsNotANumberIsToldOnceAndKeepsTheCursor)
{
    const std::pair<int, const char*> Cases[] = {
        {Loose, "12-3"}, {Dhdj, "1.2.3"}, {Dhhsdj, "1.2.3"}, {Dhje, "1-"},
        {Loose, "99999999999999"}, // beyond 13 whole digits
        {Loose, "9000000000000"},  // fits, but its amount at 1.20 does not
        {Dhje, "10000000000000"},
    };
    for (const auto& [Col, Text] : Cases) {
        SCOPED_TRACE(Text);
        TearDown();
        SetUp();
        OpenScreen();
        PickDepartmentAndSupplier();
        EnterCell(Spbm, "100100001");
        if (Col != Loose)
            EnterCell(Loose, "5");
        TAdvColumnGridEx& g = *Screen->sgdInput;
        g.MoveCurrent(Col, 1);
        TDialogAnswerer Answerer;
        for (int i = 0; i < 5; ++i)
            Answerer.PressButton(QStringLiteral("btnOK"));
        EnterCell(Col, QString::fromLatin1(Text));
        EXPECT_EQ(Answerer.Answered(), 1);
        EXPECT_EQ(Answerer.Caption(), "错误");
        EXPECT_EQ(Answerer.Text(), "录入的数据有误!");
        EXPECT_EQ(g.Col(), Col);
        EXPECT_EQ(Cell(Col, 1), QString::fromLatin1(Text));
    }
}
