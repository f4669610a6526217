/*
 * Checks how the ColorOption section of the INI file recolours a form and how TFrmHint shows its
 * wait window. ReadColorOption fills a TColorOption, ApplyColorOption recolours the controls on a
 * form by their exact class, and ColorTextToInt turns colour text into an integer, raising
 * std::invalid_argument on text it cannot read. The wait-window tests check its flags, layout,
 * ownership, and HideCaptionBar on top-level and child widgets.
 */
#include "platform/widgets/FlatControls.h"
#include "platform/widgets/ListView.h"
#include "shell/UnitColorOption.h"
#include "shell/UnitHint.h"
#include "shell/global.h"

#include <QDialog>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

const QString IniName = QStringLiteral("Vornaskpos.ini");

class ColorOptionTest : public ::testing::Test {
protected:
    // Each test starts and ends without the INI file beside the executable, so every key takes its
    // default.
    void SetUp() override { QFile::remove(IniPath(IniName, QString())); }
    void TearDown() override { QFile::remove(IniPath(IniName, QString())); }
    void WriteColor(const QString& Key, const QString& Value)
    {
        WriteIni(IniName, QStringLiteral("ColorOption"), Key, Value, QString());
    }
};

// A label of a class of its own: recolouring matches classes exactly and passes it by.
class TTitleLabel : public TLabel {
    Q_OBJECT
public:
    using TLabel::TLabel;
};

// A form with one control of each kind the recolouring treats differently, some given their own
// colours in the constructor. Form is declared first because members initialise in declaration
// order and the rest pass Form.get() as parent; the QDialog then deletes them along with itself.
struct TDialogWithColors {
    std::unique_ptr<QDialog> Form = std::make_unique<QDialog>();
    TLabel* Plain = new TLabel(QStringLiteral("单号"), Form.get());
    TLabel* Coloured = new TLabel(QStringLiteral("状态"), Form.get());
    TLabel* Green = new TLabel(QStringLiteral("标题"), Form.get());
    TTitleLabel* Derived = new TTitleLabel(QStringLiteral("派生"), Form.get());
    TFlatButton* GreenButton = new TFlatButton(QStringLiteral("确认"), Form.get());
    TFlatButton* GrayButton = new TFlatButton(QStringLiteral("放弃"), Form.get());
    TShape* Line = new TShape(Form.get());
    TListView* List = new TListView(Form.get());

    TDialogWithColors()
    {
        Coloured->SetColor(clWhite);
        Green->SetFontColor(clGreen);
        Derived->SetColor(clWhite);
        GreenButton->SetColorBorder(clGreen);
    }
};

} // namespace

TEST_F(ColorOptionTest, ScreensDefaultToStyleOneAndDialogsKeepTheirColours)
{
    TColorOption Colors{};
    ReadColorOption(Colors);
    // With no INI file the options default to style 1 and these colours, yet applying them changes
    // none of the colours the form set.
    EXPECT_EQ(Colors, (TColorOption{1, 15528176, 12349763, 12349763, 12349763}));

    TDialogWithColors Dialog;
    ApplyColorOption(Dialog.Form.get());
    EXPECT_EQ(Dialog.Coloured->Color(), clWhite);
    EXPECT_EQ(Dialog.GreenButton->ColorBorder(), clGreen);
    EXPECT_EQ(Dialog.Green->FontColor(), clGreen);
}

TEST_F(ColorOptionTest, StyleOneRecoloursByExactClass)
{
    WriteColor(QStringLiteral("colorstyle"), QStringLiteral("1"));
    WriteColor(QStringLiteral("backcolor"), QStringLiteral("$00FFEEDD"));
    WriteColor(QStringLiteral("linecolor"), QStringLiteral("255"));
    WriteColor(QStringLiteral("titlecolor"), QStringLiteral("16711680"));

    // The back colour, written in $ hexadecimal, reaches the form, the white label, both buttons
    // and the list. The line colour reaches the green button's border and highlight and the
    // shape's pen, and the title colour reaches the green label's font. The plain label, the
    // derived label and the gray border keep their colours.
    TDialogWithColors Dialog;
    ApplyColorOption(Dialog.Form.get());
    const int Back = 0x00FFEEDD;
    EXPECT_EQ(Dialog.Form->palette().color(QPalette::Window), ColorToQColor(Back));
    EXPECT_EQ(Dialog.Plain->Color(), clBtnFace);
    EXPECT_EQ(Dialog.Coloured->Color(), Back);
    EXPECT_EQ(Dialog.Green->FontColor(), 16711680);
    EXPECT_EQ(Dialog.Derived->Color(), clWhite);
    EXPECT_EQ(Dialog.GreenButton->Color(), Back);
    EXPECT_EQ(Dialog.GreenButton->ColorBorder(), 255);
    EXPECT_EQ(Dialog.GreenButton->ColorFocused(), clWhite);
    EXPECT_EQ(Dialog.GreenButton->ColorHighLight(), 255);
    EXPECT_EQ(Dialog.GrayButton->Color(), Back);
    EXPECT_EQ(Dialog.GrayButton->ColorBorder(), clGray);
    EXPECT_EQ(Dialog.Line->PenColor(), 255);
    EXPECT_EQ(Dialog.List->Color(), Back);
}

TEST_F(ColorOptionTest, AColourThatIsNoIntegerRaises)
{
    // Here a colour that is no integer throws, from ReadColorOption and, with an empty linecolor,
    // from ApplyColorOption, whereas the flat dialogs fall back to defaults.
    WriteColor(QStringLiteral("menucolor"), QStringLiteral("red"));
    TColorOption Colors{};
    EXPECT_THROW(ReadColorOption(Colors), std::invalid_argument);

    WriteColor(QStringLiteral("linecolor"), QStringLiteral(""));
    TDialogWithColors Dialog;
    EXPECT_THROW(ApplyColorOption(Dialog.Form.get()), std::invalid_argument);
}

TEST(ColorText, ConvertsAsTheClassLibraryReadsIntegers)
{
    // Accepted: decimal with leading spaces or a sign, and $ hexadecimal, where $FFFFFFFF wraps to
    // -1. Rejected: empty text, trailing characters or spaces, a bare $, a 0x prefix, and decimal
    // values outside the signed 32-bit range.
    const std::pair<const char*, int> Good[] = {
        {"15528176", 15528176}, {"$00FFEEDD", 0x00FFEEDD}, {"  12", 12}, {"-1", -1}, {"$FFFFFFFF", -1},
        {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}};
    for (const auto& [Text, Value] : Good)
        EXPECT_EQ(ColorTextToInt(QString::fromLatin1(Text)), Value) << Text;
    for (const char* Text : {"", "12a", "12 ", "$", "0x10", "99999999999", "4294967295", "2147483648"})
        EXPECT_THROW(ColorTextToInt(QString::fromLatin1(Text)), std::invalid_argument) << Text;
}

TEST(WaitWindow, StaysOnTopWithoutCaptionAndShowsTheFindFolderAnimation)
{
    QWidget Screen;
    // Though given a parent, the hint must be a window of its own, frameless and on top, 332 by
    // 87, with the animation and label at fixed positions.
    auto Hint = std::make_unique<TFrmHint>(&Screen);
    Hint->Label1->setText(QStringLiteral("正在保存，请稍候..."));
    Hint->show();
    Hint->Refresh();

    EXPECT_TRUE(Hint->isWindow());
    EXPECT_TRUE(Hint->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(Hint->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(Hint->size(), QSize(332, 87));
    EXPECT_EQ(Hint->Animate1->pos(), QPoint(16, 20));
    EXPECT_EQ(Hint->Label1->pos(), QPoint(116, 40));
    EXPECT_TRUE(Hint->Animate1->Active());
    EXPECT_EQ(Hint->Label1->text(), QStringLiteral("正在保存，请稍候..."));

    // Owned by the screen: freed with it if the screen goes first.
    QPointer<TFrmHint> Watch = Hint.release();
    delete Watch.data();
    EXPECT_TRUE(Watch.isNull());
}

TEST(WaitWindow, HideCaptionBarKeepsTheClientAreaAndLeavesBorderlessFormsAlone)
{
    QWidget Bordered;
    Bordered.resize(200, 100);
    // A top-level widget becomes frameless and keeps its 200 by 100 size, while a child widget's
    // flags stay unchanged.
    TFrmHint::HideCaptionBar(&Bordered);
    EXPECT_TRUE(Bordered.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(Bordered.size(), QSize(200, 100));

    QWidget Child(&Bordered);
    const Qt::WindowFlags Before = Child.windowFlags();
    TFrmHint::HideCaptionBar(&Child);
    EXPECT_EQ(Child.windowFlags(), Before);
}

#include "TestHintAndColors.moc"
