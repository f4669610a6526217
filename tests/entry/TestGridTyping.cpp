// Typed input in the order grid as a buyer types it: Chinese text from the keyboard and from an
// input method, a goods code after the gift key, and numbers that are not numbers.
#include "EntryTestFixture.h"

#include "entry/UnitImportFile.h"
#include "tools/KeyboardInput.h"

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
            // Left inside the text keeps the editor open and lets the cursor keys leave it again.
            Type(QStringLiteral("x"));
            Key(Qt::Key_Left);
            ASSERT_TRUE(g.InplaceEditor());
            g.InplaceEditor()->selectAll();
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
    // The keys to the editor itself, though it has no focus: so the window system delivers them.
    const auto press = [Editor](int Key, const QString& Text) { DeliverKey(Editor, Key, Qt::NoModifier, Text); };
    press(Qt::Key_F4, QString());
    for (QChar c : QStringLiteral("100100002"))
        press(Qt::Key_0 + c.digitValue(), QString(c));
    EXPECT_EQ(Cell(Spbm, 1), "100100002");
}

// A number cell that does not read as a number, or a figure beyond what its field holds (as the
// import refuses it): one box in the screen's words; the cursor stays, and what is typed next
// replaces the refused text.
TEST_F(TEntryScreenTest, ACellThatIsNotANumberIsToldOnceAndRetypedInPlace)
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
        {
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
        Type(QStringLiteral("6"));
        EXPECT_EQ(Cell(Col, 1), "6");
        Enter();
        EXPECT_NE(g.Col(), Col);
    }
}

// An imported line of quantity 0 is refused as the row is left; the quantity typed then replaces
// the refused 0.00, whether or not the editor still shows it selected.
TEST_F(TEntryScreenTest, AQuantityRefusedOnLeavingTheRowIsRetypedInPlace)
{
    OpenScreen();
    PickDepartmentAndSupplier();
    QFile file(Dir.filePath(QStringLiteral("zero.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("100100001,0\n");
    file.close();
    {
        TDialogAnswerer Answerer;
        Answerer.ChooseFile(file.fileName());
        Key(Qt::Key_F8);
    }
    ASSERT_EQ(Screen->Lines.Count(), 1);
    Screen->findChild<TImportLogPanel*>()->FlatButton1->click();
    TAdvColumnGridEx& g = *Screen->sgdInput;
    g.setFocus();
    g.MoveCurrent(Loose, 1);
    ASSERT_EQ(Cell(Loose, 1), "0.00");
    {
        TDialogAnswerer Answerer;
        Answerer.PressButton(QStringLiteral("btnOK"));
        Key(Qt::Key_Down);
        EXPECT_EQ(Answerer.Text(), "合计数量不能为零，请重新输入");
    }
    ASSERT_EQ(g.Row(), 1);
    ASSERT_EQ(g.Col(), Loose);
    // The window system may take the editor's selection away while the window is not active again
    // after the box (the offscreen platform never does): the refused text is typed over all the same.
    ASSERT_TRUE(g.InplaceEditor());
    g.InplaceEditor()->deselect();
    Type(QStringLiteral("3"));
    EXPECT_EQ(Cell(Loose, 1), "3");
    Key(Qt::Key_Down);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(Screen->Lines.Items(0)->Dhsl, 3);
}

// In an open, empty cell editor the first Right moves on, as every later one does.
TEST_F(TEntryScreenTest, TheFirstRightInAnEmptyEditorMovesOn)
{
    OpenScreen();
    PickDepartmentAndSupplier();
    TAdvColumnGridEx& g = *Screen->sgdInput;
    ASSERT_EQ(g.Col(), Spbm);
    ASSERT_TRUE(g.InplaceEditor());
    ASSERT_TRUE(g.InplaceEditor()->text().isEmpty());
    Key(Qt::Key_Right);
    EXPECT_EQ(g.Col(), Sphh);
    Key(Qt::Key_Right);
    EXPECT_EQ(g.Col(), Sptm);
    Key(Qt::Key_Left);
    EXPECT_EQ(g.Col(), Sphh);
}
