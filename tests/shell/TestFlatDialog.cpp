/*
 * Drives the flat message and input boxes through a TDialogAnswerer, which answers each modal box
 * as it opens with a queued key, button press or callback and records what it saw. The tests check
 * the value each box returns, its layout in dialog units, how an oversized message is cut to fit
 * the screen, and how the ColorOption section of the INI file sets the shared globals
 * DialogBackColor and DialogLineColor. Because the boxes are modal, every answer is queued before
 * the call that shows its box.
 */
#include "platform/widgets/FlatControls.h"
#include "platform/win/MessageBox.h"
#include "shell/FlatDialog.h"
#include "shell/global.h"
#include "support/DialogAnswerer.h"
#include "tools/KeyboardInput.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QString IniName = QStringLiteral("Vornaskpos.ini");

int MulDiv(int Number, int Numerator, int Denominator)
{
    return static_cast<int>(std::lround(static_cast<double>(Number) * Numerator / Denominator));
}

// The boxes read section ColorOption of the INI file beside the executable: each test starts
// without one and restores the unit colours.
class FlatDialogTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Runs before and after each test, so neither the INI file beside the executable nor changes
    // to the two global colours carry over into the next test.
    void Reset()
    {
        QFile::remove(IniPath(IniName, QString()));
        DialogLineColor = clGreen;
        DialogBackColor = 14614267;
    }
    void WriteColor(const QString& Key, const QString& Value)
    {
        WriteIni(IniName, QStringLiteral("ColorOption"), Key, Value, QString());
    }
};

// One row of the results table: a key code, or the caption of the button to press, and the value
// FlatMessageDlg must return.
struct TBoxCase {
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
    int Key;           // 0: press the button below
    const char* Press;
    int Expected;
};

} // namespace

TEST_F(FlatDialogTest, ResultsOfButtonsAndKeys)
{
    // Expected returns as the table states them: Yes 6, No 7, Escape 2 even on a box with no
    // Cancel, Return and Enter 1, Retry 4, All 8.
    const TBoxCase Cases[] = {
        {mtConfirmation, {mbYes, mbNo}, 0, "Yes", 6},
        {mtConfirmation, {mbYes, mbNo}, 0, "No", 7},
        {mtConfirmation, {mbYes, mbNo}, Qt::Key_Escape, nullptr, 2},
        {mtConfirmation, {mbYes, mbNo}, Qt::Key_Return, nullptr, 1},
        {mtWarning, {mbOK}, Qt::Key_Escape, nullptr, 2},
        {mtError, {mbAbort, mbRetry, mbIgnore}, 0, "Retry", 4},
        {mtCustom, {mbAll, mbCancel}, 0, "All", 8},
        {mtInformation, {mbOK, mbCancel}, Qt::Key_Enter, nullptr, 1},
    };
    for (const TBoxCase& Case : Cases) {
        TDialogAnswerer Answerer;
        if (Case.Key)
            Answerer.PressKey(Case.Key);
        else
            Answerer.PressButton(QString::fromLatin1(Case.Press));
        // The streamed text names the failing case by its button, or by the word key.
        EXPECT_EQ(FlatMessageDlg(QStringLiteral("是否保存?"), Case.Type, Case.Buttons, 0), Case.Expected)
            << (Case.Press ? Case.Press : "key");
        EXPECT_TRUE(Answerer.Done());
    }
}

TEST_F(FlatDialogTest, ButtonsWithTagZeroKeepTheBoxOpen)
{
    TDialogAnswerer Answerer;
    bool StillOpen = false;
    // Clicking NoToAll, YesToAll and Help must leave the box visible; only the later click on No
    // closes it, so the call returns 7.
    Answerer.Do([&](QWidget* Dialog) {
        for (const char* Name : {"NoToAll", "YesToAll", "Help"})
            Dialog->findChild<TFlatButton*>(QString::fromLatin1(Name))->click();
        StillOpen = Dialog->isVisible();
        Dialog->findChild<TFlatButton*>(QStringLiteral("No"))->click();
    });
    EXPECT_EQ(FlatMessageDlg(QStringLiteral("x"), mtConfirmation, {mbNo, mbNoToAll, mbYesToAll, mbHelp}, 0), 7);
    EXPECT_TRUE(StillOpen);
}

TEST_F(FlatDialogTest, InformationBoxLayout)
{
    TDialogAnswerer Answerer;
    QRect Geometry;
    QRect Frame;
    QRect ButtonRect;
    QSize Units;
    bool HasIcon = false;
    QRect MessageRect;
    // Geometry is read while the box is up, and done(1) then becomes FlatMessageDlg's return
    // value.
    Answerer.Do([&](QWidget* Dialog) {
        Geometry = Dialog->geometry();
        Frame = Dialog->frameGeometry();
        Units = GetAveCharSize(QFontMetrics(Dialog->font()));
        HasIcon = Dialog->findChild<QLabel*>(QStringLiteral("Image")) != nullptr;
        MessageRect = Dialog->findChild<QLabel*>(QStringLiteral("Message"))->geometry();
        ButtonRect = Dialog->findChild<TFlatButton*>(QStringLiteral("OK"))->geometry();
        static_cast<QDialog*>(Dialog)->done(1);
    });
    EXPECT_EQ(FlatMessageDlg(QStringLiteral("保存成功"), mtInformation, {mbOK}, 0), 1);

    const TDialogSeen& Seen = Answerer.Seen().at(0);
    EXPECT_EQ(Seen.Caption, QStringLiteral("信息"));
    EXPECT_EQ(Seen.Buttons, QStringList{QStringLiteral("确认(O)")});
    EXPECT_TRUE(HasIcon);

    // Horizontal dialog units are quarters of the average character width and vertical ones
    // eighths of its height. With cx 7 and cy 16, the margins are 14 and 16, the text starts at 14
    // + 32 + 18 = 64 beside the 32-pixel icon, the button is 28 high, and its top is max(text
    // height, 32) + 16 + 20.
    const int cx = Units.width();
    const int cy = Units.height();
    const int HorzMargin = MulDiv(8, cx, 4);
    const int VertMargin = MulDiv(8, cy, 8);
    EXPECT_EQ(MessageRect.left(), HorzMargin + 32 + MulDiv(10, cx, 4));
    EXPECT_EQ(MessageRect.top(), VertMargin);
    EXPECT_GE(ButtonRect.width(), MulDiv(50, cx, 4));
    EXPECT_EQ(ButtonRect.height(), MulDiv(14, cy, 8));
    // The icon sets a 32-pixel floor, so a one-line message still puts the button below the icon.
    const int IconTextHeight = std::max(MessageRect.height(), 32);
    EXPECT_EQ(ButtonRect.top(), IconTextHeight + VertMargin + MulDiv(10, cy, 8));
    EXPECT_EQ(Geometry.height(), IconTextHeight + ButtonRect.height() + MulDiv(10, cy, 8) + 2 * VertMargin);
    // One button centred under the text; the box centred on the screen.
    EXPECT_LE(std::abs(ButtonRect.center().x() - Geometry.width() / 2), 1);
    const QPoint ScreenCentre = QGuiApplication::primaryScreen()->geometry().center();
    EXPECT_LE((Frame.center() - ScreenCentre).manhattanLength(), 4); // the platform may offset by its frame
}

TEST_F(FlatDialogTest, BoxesOfAnyMessageFitTheScreen)
{
    // Ten million characters, one line or many: both boxes lay out a screenful, marked as cut;
    // a short message stays whole.
    const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
    // One line of over ten million characters, and 200,000 short lines: each must be cut rather
    // than grow a box past the available screen height.
    const QString OneLine = QStringLiteral("报表文件已损坏：") + QString(10'000'000, QLatin1Char('9'));
    QString ManyLines;
    for (int i = 0; i < 200'000; ++i)
        ManyLines += QStringLiteral("第%1行\n").arg(i);
    for (const QString& Text : {OneLine, ManyLines}) {
        TDialogAnswerer Answerer;
        QSize Flat;
        QString FlatText;
        // The first callback answers the flat box; the second answers the MessageBox, whose size
        // is taken as its sizeHint.
        Answerer.Do([&](QWidget* Dialog) {
            Flat = Dialog->size();
            FlatText = Dialog->findChild<QLabel*>(QStringLiteral("Message"))->text();
            static_cast<QDialog*>(Dialog)->done(1);
        });
        QSize Box;
        Answerer.Do([&](QWidget* Dialog) {
            Box = Dialog->sizeHint();
            static_cast<QDialog*>(Dialog)->done(1);
        });
        FlatMessageDlg(Text, mtError, {mbOK}, 0);
        MessageBox(nullptr, Text, QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        // ASSERT ends this pass if either box went unanswered, since Seen()[1] below would not
        // exist.
        ASSERT_EQ(Answerer.Answered(), 2);
        EXPECT_LE(Flat.height(), Screen.height());
        EXPECT_LE(Box.height(), Screen.height());
        // Both cut texts end in U+2026, and the MessageBox text without that character must be a
        // prefix of the message, so cutting only drops text from the end.
        EXPECT_TRUE(FlatText.endsWith(QChar(0x2026)));
        EXPECT_TRUE(Answerer.Seen()[1].Text.endsWith(QChar(0x2026)));
        EXPECT_TRUE(Text.startsWith(Answerer.Seen()[1].Text.chopped(1)));
    }
    const QString Short = QStringLiteral("第一行\n第二行");
    EXPECT_EQ(ScreenfulText(Short, QFontMetrics(QGuiApplication::font()), 400, 400), Short);
}

TEST_F(FlatDialogTest, MessageBoxTakesBackColorAlwaysAndLineColorOnlyFromAnInputBox)
{
    WriteColor(QStringLiteral("colorstyle"), QStringLiteral("0"));
    WriteColor(QStringLiteral("backcolor"), QStringLiteral("255"));
    WriteColor(QStringLiteral("linecolor"), QStringLiteral("16711680"));

    // Creating the box reads backcolor into DialogBackColor and paints the window with it, while
    // the OK border keeps the current DialogLineColor, the clGreen that Reset restored.
    auto Box = CreateFlatMessageDialog(QStringLiteral("x"), mtWarning, {mbOK});
    EXPECT_EQ(DialogBackColor, 255);
    EXPECT_EQ(Box->palette().color(QPalette::Window), ColorToQColor(255));
    EXPECT_EQ(Box->findChild<TFlatButton*>(QStringLiteral("OK"))->ColorBorder(), clGreen);

    // Style 0: the input box leaves the line colour alone.
    TDialogAnswerer Answerer;
    Answerer.PressKey(Qt::Key_Escape);
    QString Value;
    FlatInputQuery(QStringLiteral("单号"), QStringLiteral("请输入单号"), Value);
    EXPECT_EQ(DialogLineColor, clGreen);

    // Once colorstyle is 1, the input box copies linecolor into DialogLineColor, and a message box
    // created afterwards draws its button border in it.
    WriteColor(QStringLiteral("colorstyle"), QStringLiteral("1"));
    Answerer.PressKey(Qt::Key_Escape);
    FlatInputQuery(QStringLiteral("单号"), QStringLiteral("请输入单号"), Value);
    EXPECT_EQ(DialogLineColor, 16711680);
    auto Later = CreateFlatMessageDialog(QStringLiteral("x"), mtWarning, {mbOK});
    EXPECT_EQ(Later->findChild<TFlatButton*>(QStringLiteral("OK"))->ColorBorder(), 16711680);
}

// An unreadable colour must not cost the user the message: each box takes its default colours.
TEST_F(FlatDialogTest, UnreadableColoursGiveTheDefaultsAndTheBoxStillShows)
{
    // With colours that are no integers, the boxes still show and fall back to 15528176 for the
    // back colour and 12349763 for the line colour, the values ReadColorOption gives without an
    // INI file.
    WriteColor(QStringLiteral("colorstyle"), QStringLiteral("1"));
    WriteColor(QStringLiteral("style"), QStringLiteral("1"));
    WriteColor(QStringLiteral("backcolor"), QStringLiteral("blue"));
    WriteColor(QStringLiteral("linecolor"), QStringLiteral("$GG"));

    TDialogAnswerer Answerer;
    Answerer.PressButton(QStringLiteral("OK"));
    EXPECT_EQ(FlatMessageDlg(QStringLiteral("库存不足"), mtWarning, {mbOK}, 0), 1);
    ASSERT_EQ(Answerer.Answered(), 1);
    EXPECT_EQ(Answerer.Caption(), QStringLiteral("警告"));
    EXPECT_EQ(Answerer.Text(), QStringLiteral("库存不足"));
    EXPECT_EQ(DialogBackColor, 15528176);

    // The globals are set to other values first, so the checks prove the cancelled input box
    // itself wrote the defaults.
    DialogLineColor = clGreen;
    DialogBackColor = 255;
    Answerer.PressKey(Qt::Key_Escape);
    QString Value = QStringLiteral("000000000001");
    EXPECT_FALSE(FlatInputQuery(QStringLiteral("单号"), QStringLiteral("请输入单号"), Value));
    EXPECT_EQ(DialogLineColor, 12349763);
    EXPECT_EQ(DialogBackColor, 15528176);

    DialogLineColor = clGreen;
    // The combo box is closed by its button captioned 确认; its one item becomes Value, and three
    // boxes in all used this answerer.
    Answerer.PressButton(QStringLiteral("确认"));
    FlatInputCombo(QStringLiteral("选择框"), QStringLiteral("请选择一个逻辑关系："), {QStringLiteral("并且")}, 0,
                   Value);
    EXPECT_EQ(Value, QStringLiteral("并且"));
    EXPECT_EQ(DialogLineColor, 12349763);
    EXPECT_EQ(Answerer.Answered(), 3);
}

TEST_F(FlatDialogTest, InputQueryDefaultOffersTheDefaultSelectedWithTheCaretAfterIt)
{
    TDialogAnswerer Answerer;
    QString Shown;
    int Caret = -1;
    QString Selected;
    QSize Client;
    QSize Units;
    // The default text is shown whole and fully selected, with the caret after its 12 characters
    // and focus on the edit; the box measures 180 by 63 dialog units.
    Answerer.Do([&](QWidget* Dialog) {
        auto* Edit = Dialog->findChild<TFlatEdit*>();
        Shown = Edit->text();
        Caret = Edit->cursorPosition();
        Selected = Edit->selectedText();
        EXPECT_EQ(Dialog->focusWidget(), Edit);
        Client = Dialog->size();
        Units = GetAveCharSize(QFontMetrics(Dialog->font()));
        KeyTo(Dialog, Qt::Key_Escape);
    });
    QString Value = QStringLiteral("before");
    // Even when cancelled, the call leaves the default in Value, replacing the earlier text.
    EXPECT_FALSE(FlatInputQueryDefault(QStringLiteral("输入"), QStringLiteral("单号"),
                                       QStringLiteral("000000000123"), Value));
    EXPECT_EQ(Value, QStringLiteral("000000000123"));
    EXPECT_EQ(Shown, QStringLiteral("000000000123"));
    EXPECT_EQ(Caret, 12);
    EXPECT_EQ(Selected, QStringLiteral("000000000123"));
    EXPECT_EQ(Client, QSize(MulDiv(180, Units.width(), 4), MulDiv(63, Units.height(), 8)));
    EXPECT_EQ(Answerer.Caption(), QStringLiteral("输入"));
}

TEST_F(FlatDialogTest, InputQueryDefaultIsReplacedByWhatIsTyped)
{
    TDialogAnswerer Answerer;
    // The default opens fully selected, so the first typed digit replaces it and Value ends up as
    // just 456.
    Answerer.Do([](QWidget* Dialog) {
        for (const QChar C : QStringLiteral("456"))
            KeyTo(Dialog, Qt::Key_0 + C.digitValue(), Qt::NoModifier, QString(C));
        KeyTo(Dialog, Qt::Key_Return);
    });
    QString Value;
    EXPECT_TRUE(FlatInputQueryDefault(QStringLiteral("输入"), QStringLiteral("请输入直配订单号:"),
                                      QStringLiteral("000000000123"), Value));
    EXPECT_EQ(Value, QStringLiteral("456"));
}

TEST_F(FlatDialogTest, InputQueryTakesTheEditedTextOnEnterOrOK)
{
    // Enter, OK and Cancel are tried in turn on text set with setText; only Cancel returns false
    // and leaves Value at the default 1.
    for (const char* Close : {"enter", "btnOK", "btnCancel"}) {
        TDialogAnswerer Answerer;
        Answerer.Do([&](QWidget* Dialog) {
            auto* Edit = Dialog->findChild<TFlatEdit*>();
            Edit->setText(QStringLiteral("000000000456"));
            if (QString::fromLatin1(Close) == QStringLiteral("enter")) {
                Edit->setFocus();
                KeyTo(Dialog, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            } else {
                Dialog->findChild<TFlatButton*>(QString::fromLatin1(Close))->click();
            }
        });
        QString Value;
        const bool Ok = FlatInputQueryDefault(QStringLiteral("输入"), QStringLiteral("单号"), QStringLiteral("1"), Value);
        const bool Cancelled = QString::fromLatin1(Close) == QStringLiteral("btnCancel");
        EXPECT_EQ(Ok, !Cancelled) << Close;
        EXPECT_EQ(Value, Cancelled ? QStringLiteral("1") : QStringLiteral("000000000456")) << Close;
    }
}

TEST_F(FlatDialogTest, InputComboPicksAnItemOnOKOnly)
{
    const QStringList Items{QStringLiteral("等于"), QStringLiteral("大于"), QStringLiteral("包含")};
    struct TComboCase {
        int Style;
        bool Editable;
    };
    // Style 0 gives a fixed list, while styles 1 and 7 give an editable one; the first item starts
    // selected, and OK takes the item at index 2.
    for (const TComboCase& Case : {TComboCase{0, false}, TComboCase{1, true}, TComboCase{7, true}}) {
        TDialogAnswerer Answerer;
        // Editable starts opposite to the expected value, so a callback that never runs fails the
        // check.
        bool Editable = !Case.Editable;
        Answerer.Do([&](QWidget* Dialog) {
            auto* Combo = Dialog->findChild<TFlatComboBox*>();
            Editable = Combo->isEditable();
            EXPECT_EQ(Combo->currentIndex(), 0);
            Combo->setCurrentIndex(2);
            Dialog->findChild<TFlatButton*>()->click(); // the first button: OK
        });
        QString Value = QStringLiteral("old");
        FlatInputCombo(QStringLiteral("关系"), QStringLiteral("选择"), Items, Case.Style, Value);
        EXPECT_EQ(Value, QStringLiteral("包含"));
        EXPECT_EQ(Editable, Case.Editable) << Case.Style;
    }
    TDialogAnswerer Answerer;
    Answerer.PressKey(Qt::Key_Escape);
    QString Value = QStringLiteral("old");
    FlatInputCombo(QStringLiteral("关系"), QStringLiteral("选择"), Items, 0, Value);
    EXPECT_EQ(Value, QStringLiteral("old"));
}
