/*
 * Builds the modal boxes of the flat look: a message box laid out in dialog units from the form's
 * average character size, and input boxes holding one edit or combo box with OK and Cancel. Every
 * box is a TFlatDialogForm, so Enter ends it with 1 and Esc with 2. Colours come from the
 * ColorOption section into two process-wide globals, which later boxes keep using until they are
 * read again. Each public function creates the form, runs exec and lets the unique_ptr free it on
 * return.
 */
#include "shell/FlatDialog.h"

#include "platform/widgets/FlatControls.h"
#include "platform/widgets/ScreenPosition.h"
#include "platform/win/MessageBox.h"
#include "shell/UnitColorOption.h"
#include "shell/global.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <array>
#include <cmath>

// Process-wide: the message form and the input boxes overwrite these when they read the ini file,
// and each later box uses the last values read.
TColor DialogLineColor = clGreen;
TColor DialogBackColor = 14614267;

namespace {

const QString ColorSection = QStringLiteral("ColorOption");

// One button of the message box: Caption is shown with its accelerator, ModalResult goes to the
// button, and Tag is what a click records as the box's result.
struct TButtonInfo {
    const char* Name;
    const char* Caption;
    int ModalResult;
    int Tag;
};

// Indexed by TMsgDlgBtn, so the entries must stay in the enum's order; the last three carry Tag 0.
const std::array<TButtonInfo, 11> ButtonInfos{{
    {"Yes", "是(&Y)", 6, 6},
    {"No", "不(&N)", 7, 7},
    {"OK", "确认(&O)", 1, 1},
    {"Cancel", "放弃(&C)", 2, 2},
    {"Abort", "&Abort", 3, 3},
    {"Retry", "&Retry", 4, 4},
    {"Ignore", "&Ignore", 5, 5},
    {"All", "&All", 8, 8},
    {"NoToAll", "N&o to All", 9, 0},
    {"YesToAll", "Yes to &All", 10, 0},
    {"Help", "&Help", 0, 0},
}};

// The drawn width of each button caption, measured once.
std::array<int, 11> ButtonCaptionWidths{};

// Rounds to the nearest integer, halves away from zero: with an average character width of 7,
// MulDiv(50, 7, 4) is 87.5 and gives 88.
int MulDiv(int Number, int Numerator, int Denominator)
{
    return static_cast<int>(std::lround(static_cast<double>(Number) * Numerator / Denominator));
}

QString StripAccelerator(QString Caption)
{
    return Caption.remove(QLatin1Char('&'));
}

void Paint(QWidget* Form, TColor Color)
{
    QPalette Palette = Form->palette();
    Palette.setColor(QPalette::Window, ColorToQColor(Color));
    Form->setPalette(Palette);
    Form->setAutoFillBackground(true);
}

// A Tag of 1 to 8 becomes the box's result; a Tag of 0 keeps the box open.
void DialogButtonClick(QDialog* Form, const TFlatButton* Button)
{
    const int Tag = Button->Tag();
    // A Tag outside 1 to 8, as on the last three buttons, records 0.
    Form->setResult(Tag >= 1 && Tag <= 8 ? Tag : 0);
}

TFlatButton* MakeButton(QDialog* Form, const QString& Caption, int ModalResult, int Tag)
{
    auto* Button = new TFlatButton(Caption, Form);
    Button->SetModalResult(ModalResult);
    Button->SetTag(Tag);
    Button->SetColorBorder(DialogLineColor);
    Button->setCursor(Qt::PointingHandCursor);
    // Flat buttons take no focus: Enter and Esc always reach the box.
    Button->setFocusPolicy(Qt::NoFocus);
    Button->OnClick = [Form, Button] { DialogButtonClick(Form, Button); };
    return Button;
}

// A colour of the boxes: an unreadable value gives the default colour, so that the box, and the
// message it carries, still shows.
TColor ReadBoxColor(const QString& Ident, int Default)
{
    const QString Text = ReadIni(QuarnIniName, ColorSection, Ident, QString::number(Default), QString());
    return ColorTextValue(Text).value_or(Default);
}

void ReadInputColors(const QString& StyleKey)
{
    // A style key that is absent or "0" leaves both globals as they are, possibly from an earlier
    // box.
    if (ReadIni(QuarnIniName, ColorSection, StyleKey, QStringLiteral("0"), QString()) == QStringLiteral("0"))
        return;
    DialogLineColor = ReadBoxColor(QStringLiteral("linecolor"), 12349763);
    DialogBackColor = ReadBoxColor(QStringLiteral("backcolor"), 15528176);
}

// The form of an input box, sized in dialog units of its own font.
std::unique_ptr<TFlatDialogForm> CreateInputForm(const QString& Caption, const QString& Prompt,
                                                  QSize& Units, QLabel*& PromptLabel)
{
    auto Form = std::make_unique<TFlatDialogForm>();
    Paint(Form.get(), DialogBackColor);
    Form->setWindowTitle(Caption);
    // With an average character of 7 by 16 pixels the box is 180 / 4 * 7 = 315 wide and 63 / 8 *
    // 16 = 126 high, and the prompt sits at (14, 16).
    Units = GetAveCharSize(QFontMetrics(Form->font()));
    Form->setFixedSize(MulDiv(180, Units.width(), 4), MulDiv(63, Units.height(), 8));
    CentreOnScreen(Form.get());

    PromptLabel = new QLabel(Prompt, Form.get());
    PromptLabel->setFont(MakeFont(QStringLiteral("宋体"), 9));
    PromptLabel->move(MulDiv(8, Units.width(), 4), MulDiv(8, Units.height(), 8));
    PromptLabel->adjustSize();
    return Form;
}

// The box's one input control under the prompt. Setup runs before the control is sized, as its
// height follows what it holds; Enter and Esc in it close the box.
template <class TControl, class TSetup>
TControl* AddInputControl(TFlatDialogForm* Form, const QString& Name, const QLabel* PromptLabel,
                          const QSize& Units, TSetup Setup)
{
    auto* Control = new TControl(Form);
    Control->setObjectName(Name);
    Control->setFont(MakeFont(QStringLiteral("宋体"), 9));
    Control->SetColorBorder(DialogLineColor);
    Setup(Control);
    Control->setGeometry(PromptLabel->x(), MulDiv(19, Units.height(), 8), MulDiv(164, Units.width(), 4),
                         Control->sizeHint().height());
    // Both input controls forward their keys here, so Enter and Esc end the box even while the
    // control has the focus.
    Control->OnKeyDown = [Form](int& Key, TShiftState) { Form->DialogKeyDown(Key); };
    return Control;
}

void AddInputButtons(TFlatDialogForm* Form, const QSize& Units, bool Named)
{
    // Same 7 by 16 example: both buttons are 88 by 28 at y 82, OK at x 67 and Cancel at x 161,
    // nearly centred in the 315-pixel box.
    const int Top = MulDiv(41, Units.height(), 8);
    const int Width = MulDiv(50, Units.width(), 4);
    const int Height = MulDiv(14, Units.height(), 8);
    // Results 1 and 2 match what Enter and Esc give, so a caller tests for 1 alone.
    TFlatButton* OK = MakeButton(Form, QStringLiteral("确认(&O)"), 1, 1);
    TFlatButton* Cancel = MakeButton(Form, QStringLiteral("放弃(&C)"), 2, 2);
    OK->setGeometry(MulDiv(38, Units.width(), 4), Top, Width, Height);
    Cancel->setGeometry(MulDiv(92, Units.width(), 4), Top, Width, Height);
    if (Named) {
        OK->setObjectName(QStringLiteral("btnOK"));
        Cancel->setObjectName(QStringLiteral("btnCancel"));
    } else {
        OK->setFont(MakeFont(QStringLiteral("宋体"), 9));
        Cancel->setFont(MakeFont(QStringLiteral("宋体"), 9));
    }
}

// Focuses the first flat edit of the form with the caret after its text. The value it offers is
// selected, so that what the user types replaces it rather than adding to it.
void InputFormShow(QDialog* Form)
{
    if (auto* Edit = Form->findChild<TFlatEdit*>()) {
        Edit->setFocus();
        Edit->selectAll();
    }
}

} // namespace

QSize GetAveCharSize(const QFontMetrics& Metrics)
{
    static const QString Letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return {Metrics.horizontalAdvance(Letters) / 52, Metrics.height()};
}

TFlatDialogForm::TFlatDialogForm(QWidget* Owner) : QDialog(Owner)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

void TFlatDialogForm::DialogKeyDown(int& Key)
{
    // Return and Esc end the box with 1 and 2 even when no button carries that result; zeroing Key
    // tells the caller the key was used.
    if (Key == vk::Return) {
        Key = 0;
        done(1);
    } else if (Key == vk::Escape) {
        Key = 0;
        done(2);
    }
}

void TFlatDialogForm::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // After the window has taken the focus, which would select the edit's text again.
    if (OnShow)
        QMetaObject::invokeMethod(this, [this] { OnShow(); }, Qt::QueuedConnection);
}

void TFlatDialogForm::keyPressEvent(QKeyEvent* Event)
{
    // Other keys go to QWidget, not QDialog, so QDialog's own Esc reject and default-button
    // handling never run.
    int Key = QtKeyToVK(Event->key());
    DialogKeyDown(Key);
    if (Key != 0)
        QWidget::keyPressEvent(Event);
}

TMessageForm::TMessageForm(QWidget* Owner) : TFlatDialogForm(Owner)
{
    // Read before the form is painted, so a message box shows the backcolor read now (or its
    // default) and leaves it in the global for later input boxes.
    DialogBackColor = ReadBoxColor(QStringLiteral("backcolor"), 15528176);
    setFont(QApplication::font("QMessageBox"));
}

std::unique_ptr<TMessageForm> CreateFlatMessageDialog(const QString& Msg, TMsgDlgType DlgType,
                                                      const TMsgDlgButtons& Buttons)
{
    auto Form = std::make_unique<TMessageForm>();
    Paint(Form.get(), DialogBackColor);
    const QFontMetrics Metrics(Form->font());
    const QSize Units = GetAveCharSize(Metrics);
    const int cx = Units.width();
    const int cy = Units.height();

    // Horizontal dialog units are a quarter of the average character width, vertical ones an
    // eighth of its height; at 7 by 16 the margins are 14 and 16, the spacings 18 and 20.
    const int HorzMargin = MulDiv(8, cx, 4);
    const int VertMargin = MulDiv(8, cy, 8);
    const int HorzSpacing = MulDiv(10, cx, 4);
    const int VertSpacing = MulDiv(10, cy, 8);
    int ButtonWidth = MulDiv(50, cx, 4);
    // Captions are measured once per button kind and cached for every later box; a button is at
    // least 50 units wide, or its caption plus 8 if wider.
    for (TMsgDlgBtn B : Buttons) {
        if (ButtonCaptionWidths[B] == 0)
            ButtonCaptionWidths[B] =
                Metrics.horizontalAdvance(StripAccelerator(QString::fromUtf8(ButtonInfos[B].Caption)));
        ButtonWidth = std::max(ButtonWidth, ButtonCaptionWidths[B] + 8);
    }
    const int ButtonHeight = MulDiv(14, cy, 8);
    const int ButtonSpacing = MulDiv(4, cx, 4);

    const QScreen* Screen = QGuiApplication::primaryScreen();
    const int HalfScreen = Screen ? Screen->geometry().width() / 2 : 512;
    // However long the message, the box is laid out on one screen.
    const int TextHeight = (Screen ? Screen->availableGeometry().height() : 600) * 2 / 3;
    const QString Shown = ScreenfulText(Msg, Metrics, HalfScreen, TextHeight);
    const QRect TextRect = Metrics.boundingRect(QRect(0, 0, HalfScreen, 0),
                                                Qt::TextWordWrap | Qt::TextExpandTabs, Shown);

    struct TTypeInfo {
        const char* Caption;
        QStyle::StandardPixmap Icon;
        bool HasIcon;
    };
    static const std::array<TTypeInfo, 5> Types{{
        {"警告", QStyle::SP_MessageBoxWarning, true},
        {"错误", QStyle::SP_MessageBoxCritical, true},
        {"信息", QStyle::SP_MessageBoxInformation, true},
        {"询问", QStyle::SP_MessageBoxQuestion, true},
        {nullptr, QStyle::SP_CustomBase, false},
    }};
    // Types follows the order of TMsgDlgType; mtCustom has no icon, so its title falls back to the
    // application's display name.
    const TTypeInfo& Type = Types[DlgType];

    // At 7 by 16, text of 200 by 40 with an icon and two buttons gives 250 by 40, a button group
    // of 183 and a box of 278 by 120.
    int IconTextWidth = TextRect.width();
    int IconTextHeight = TextRect.height();
    if (Type.HasIcon) {
        IconTextWidth += 32 + HorzSpacing;
        IconTextHeight = std::max(IconTextHeight, 32);
    }
    const int Count = static_cast<int>(Buttons.size());
    // No buttons gives a group width of 0 rather than one negative spacing.
    const int ButtonGroupWidth = Count > 0 ? ButtonWidth * Count + ButtonSpacing * (Count - 1) : 0;
    const int ClientWidth = std::max(IconTextWidth, ButtonGroupWidth) + HorzMargin * 2;
    const int ClientHeight = IconTextHeight + ButtonHeight + VertSpacing + VertMargin * 2;
    Form->setFixedSize(ClientWidth, ClientHeight);
    CentreOnScreen(Form.get());

    Form->setWindowTitle(Type.Caption ? QString::fromUtf8(Type.Caption)
                                      : QGuiApplication::applicationDisplayName());
    int TextLeft = HorzMargin;
    if (Type.HasIcon) {
        auto* Image = new QLabel(Form.get());
        Image->setObjectName(QStringLiteral("Image"));
        Image->setPixmap(Form->style()->standardIcon(Type.Icon).pixmap(32, 32));
        Image->setGeometry(HorzMargin, VertMargin, 32, 32);
        TextLeft += 32 + HorzSpacing;
    }
    auto* Message = new QLabel(Shown, Form.get());
    Message->setObjectName(QStringLiteral("Message"));
    Message->setWordWrap(true);
    Message->setGeometry(TextLeft, VertMargin, TextRect.width(), TextRect.height());

    // Centred under the text (x 47, y 76 in the example); std::set yields the buttons in enum
    // order, so Yes always comes before No.
    int X = (ClientWidth - ButtonGroupWidth) / 2;
    for (TMsgDlgBtn B : Buttons) {
        const TButtonInfo& Info = ButtonInfos[B];
        TFlatButton* Button = MakeButton(Form.get(), QString::fromUtf8(Info.Caption), Info.ModalResult, Info.Tag);
        Button->setObjectName(QString::fromLatin1(Info.Name));
        Button->setGeometry(X, IconTextHeight + VertMargin + VertSpacing, ButtonWidth, ButtonHeight);
        X += ButtonWidth + ButtonSpacing;
    }
    return Form;
}

int FlatMessageDlgPosHelp(const QString& Msg, TMsgDlgType DlgType, const TMsgDlgButtons& Buttons,
                          int HelpCtx, int X, int Y, const QString& HelpFile)
{
    const std::unique_ptr<TMessageForm> Form = CreateFlatMessageDialog(Msg, DlgType, Buttons);
    Form->setProperty("HelpContext", HelpCtx);
    Form->setProperty("HelpFile", HelpFile);
    // A negative coordinate keeps the centred position on that axis; when both are negative the
    // box is centred again.
    if (X >= 0)
        Form->move(X, Form->y());
    if (Y >= 0)
        Form->move(Form->x(), Y);
    if (X < 0 && Y < 0)
        CentreOnScreen(Form.get());
    // The result is what the last click or key recorded: 1 to 8 from a button Tag, 0 from a Tag-0
    // button, 1 or 2 from Enter or Esc.
    return Form->exec();
}

int FlatMessageDlg(const QString& Msg, TMsgDlgType DlgType, const TMsgDlgButtons& Buttons, int HelpCtx)
{
    return FlatMessageDlgPosHelp(Msg, DlgType, Buttons, HelpCtx, -1, -1, QString());
}

bool FlatInputQuery(const QString& Caption, const QString& Prompt, QString& Value, QChar PasswordChar)
{
    // The edit box switches on its colours with the key colorstyle, the combo box with style.
    ReadInputColors(QStringLiteral("colorstyle"));
    QSize Units;
    QLabel* PromptLabel = nullptr;
    const std::unique_ptr<TFlatDialogForm> Form = CreateInputForm(Caption, Prompt, Units, PromptLabel);

    TFlatDialogForm* F = Form.get();
    auto* Edit = AddInputControl<TFlatEdit>(F, QStringLiteral("Edit"), PromptLabel, Units, [&](TFlatEdit* E) {
        E->SetMaxLength(255);
        E->SetPasswordChar(PasswordChar);
        E->SetText(Value);
        E->SelectAll();
    });
    AddInputButtons(F, Units, true);

    F->OnShow = [F] { InputFormShow(F); };

    // Only result 1 writes Value; Cancel, Esc, closing the window or a Tag-0 result leave it
    // untouched.
    if (Form->exec() != 1)
        return false;
    Value = Edit->Text();
    return true;
}

bool FlatInputQueryDefault(const QString& Caption, const QString& Prompt, const QString& Default,
                           QString& Value)
{
    // Value is overwritten first, so after a cancel it holds Default, not what the caller had in
    // it.
    Value = Default;
    return FlatInputQuery(Caption, Prompt, Value);
}

void FlatInputCombo(const QString& Caption, const QString& Prompt, const QStringList& Items,
                    int Style, QString& Value)
{
    ReadInputColors(QStringLiteral("style"));
    QSize Units;
    QLabel* PromptLabel = nullptr;
    const std::unique_ptr<TFlatDialogForm> Form = CreateInputForm(Caption, Prompt, Units, PromptLabel);

    TFlatDialogForm* F = Form.get();
    auto* Combo = AddInputControl<TFlatComboBox>(F, QStringLiteral("Combo"), PromptLabel, Units, [&](TFlatComboBox* C) {
        C->SetStyle(Style == 0 ? TFlatComboBox::csDropDownList : TFlatComboBox::csDropDown);
        C->SetItems(Items);
        // An empty list selects nothing, index -1, so OK then gives the combo box's empty or typed
        // text.
        C->SetItemIndex(Items.isEmpty() ? -1 : 0);
    });
    AddInputButtons(F, Units, false);
    Combo->setFocus();

    // Value takes the combo box's text, which in the editable style may be typed rather than
    // picked.
    if (Form->exec() == 1)
        Value = Combo->Text();
}
