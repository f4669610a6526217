/*
 * Shows a modal Qt message box driven by Windows-style flags. The flags hold three fields: the low
 * four bits pick the button set, the next four the icon, and the next four the default button.
 * Before layout, ScreenfulText cuts the text to fit within half the screen's width and two thirds
 * of its height. The clicked button maps back to its Windows answer ID. When no button was
 * clicked, the escape answer is returned.
 */
#include "platform/win/MessageBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One button: its answer ID, its caption (the & marks the keyboard mnemonic), its object name and
// the Qt role the box places it by.
struct TButtonSpec {
    int Id;
    const char16_t* Caption;
    const char* Name;
    QMessageBox::ButtonRole Role;
};

const TButtonSpec BtnOK{IDOK, u"确定", "btnOK", QMessageBox::AcceptRole};
const TButtonSpec BtnCancel{IDCANCEL, u"取消", "btnCancel", QMessageBox::RejectRole};
const TButtonSpec BtnAbort{IDABORT, u"中止(&A)", "btnAbort", QMessageBox::RejectRole};
const TButtonSpec BtnRetry{IDRETRY, u"重试(&R)", "btnRetry", QMessageBox::AcceptRole};
const TButtonSpec BtnIgnore{IDIGNORE, u"忽略(&I)", "btnIgnore", QMessageBox::AcceptRole};
const TButtonSpec BtnYes{IDYES, u"是(&Y)", "btnYes", QMessageBox::YesRole};
const TButtonSpec BtnNo{IDNO, u"否(&N)", "btnNo", QMessageBox::NoRole};

// The order of this vector is the index order the default-button flags count in. Any value not
// listed, such as MB_OK or 6 to 15, gives OK alone.
std::vector<TButtonSpec> ButtonsOf(unsigned Flags)
{
    switch (Flags & 0x0F) {
    case MB_OKCANCEL: return {BtnOK, BtnCancel};
    case MB_ABORTRETRYIGNORE: return {BtnAbort, BtnRetry, BtnIgnore};
    case MB_YESNOCANCEL: return {BtnYes, BtnNo, BtnCancel};
    case MB_YESNO: return {BtnYes, BtnNo};
    case MB_RETRYCANCEL: return {BtnRetry, BtnCancel};
    default: return {BtnOK};
    }
}

// The alias flags such as MB_ICONERROR share these values. Any other value shows no icon.
QMessageBox::Icon IconOf(unsigned Flags)
{
    switch (Flags & 0xF0) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// The answer of Esc and of closing the box: Cancel, else No, else OK; Abort for
// abort/retry/ignore, as no other choice there means "stop".
int EscapeId(const std::vector<TButtonSpec>& Buttons)
{
    // The IDs are tried in this priority order, not in button order. Yes/no/cancel gives Cancel,
    // yes/no gives No, and abort/retry/ignore gives Abort.
    for (int Id : {IDCANCEL, IDNO, IDOK, IDABORT})
        for (const TButtonSpec& B : Buttons)
            if (B.Id == Id)
                return Id;
    return Buttons.front().Id;
}

} // namespace

QString ScreenfulText(const QString& Text, const QFontMetrics& Metrics, int Width, int Height)
{
    // Clamped so the wrapped-line division never divides by zero. maxLines is at least 1, so even
    // a box lower than one line shows something.
    Width = std::max(Width, 1);
    const int maxLines = std::max(1, Height / std::max(1, Metrics.lineSpacing()));
    // No more characters are looked at than the narrowest could fill the screen with, so a text of
    // millions costs no more than one of a screenful.
    const int narrowest = std::max(1, Metrics.horizontalAdvance(QLatin1Char('i')));
    // Example: 10 lines, Width 400 and an 'i' of 4 px give a budget of 10 * (100 + 1) = 1010
    // characters. The +1 covers the partly filled remainder of a line.
    const qsizetype budget = qsizetype(maxLines) * (Width / narrowest + 1);
    const QString head = Text.left(budget);
    QString shown;
    int lines = 0;
    qsizetype from = 0;
    // The <= lets a text ending in a line break count its empty last line.
    while (from <= head.size()) {
        qsizetype end = head.indexOf(QLatin1Char('\n'), from);
        if (end < 0)
            end = head.size();
        const QString line = head.mid(from, end - from);
        // This estimates wrapped rows from pixel width. A 950 px line at Width 400 takes 3 rows,
        // and an empty line still takes one.
        const int wrapped = std::max(1, int(std::ceil(Metrics.horizontalAdvance(line) / double(Width))));
        if (lines + wrapped > maxLines) {
            // The line's characters are kept in proportion to the rows left. With 3 rows needed
            // and 1 left, a third of the line is kept, then "…" is added.
            const qsizetype keep = line.size() * (maxLines - lines) / wrapped;
            return shown + line.left(keep) + QChar(0x2026);
        }
        lines += wrapped;
        shown += line;
        if (end == head.size())
            break;
        shown += QLatin1Char('\n');
        from = end + 1;
    }
    // When the budget cut the text, every line read fit but more text follows, so "…" marks it.
    // Otherwise the text is returned unchanged.
    return head.size() < Text.size() ? shown + QChar(0x2026) : Text;
}

int MessageBox(QWidget* Owner, const QString& Text, const QString& Caption, unsigned Flags)
{
    QMessageBox Box(Owner);
    Box.setWindowTitle(Caption);
    // However long the text, the box is laid out on one screen.
    const QScreen* Screen = QGuiApplication::primaryScreen();
    // Without a primary screen (none attached), an 800x600 room is assumed.
    const QSize Room = Screen ? Screen->availableGeometry().size() : QSize(800, 600);
    // The measuring uses the font Qt gives QMessageBox widgets, so the cut matches the box's own
    // layout.
    Box.setText(ScreenfulText(Text, QFontMetrics(QApplication::font("QMessageBox")), Room.width() / 2, Room.height() * 2 / 3));
    // Plain text, so < and & in the text show as written instead of being taken for rich text.
    Box.setTextFormat(Qt::PlainText);
    Box.setIcon(IconOf(Flags));

    const std::vector<TButtonSpec> Specs = ButtonsOf(Flags);
    std::vector<std::pair<QPushButton*, int>> Buttons;
    const int Escape = EscapeId(Specs);
    QPushButton* EscapeButton = nullptr;
    for (const TButtonSpec& Spec : Specs) {
        QPushButton* Button = Box.addButton(QString::fromUtf16(Spec.Caption), Spec.Role);
        Button->setObjectName(QString::fromLatin1(Spec.Name));
        Buttons.emplace_back(Button, Spec.Id);
        if (Spec.Id == Escape)
            EscapeButton = Button;
    }
    std::size_t Default = 0;
    // A default beyond the set falls back to the first button. For example, MB_DEFBUTTON3 on a
    // yes/no box picks Yes.
    if ((Flags & 0xF00) == MB_DEFBUTTON2)
        Default = 1;
    else if ((Flags & 0xF00) == MB_DEFBUTTON3)
        Default = 2;
    if (Default >= Buttons.size())
        Default = 0;
    Box.setDefaultButton(Buttons[Default].first);
    Box.setEscapeButton(EscapeButton);

    Box.exec();
    // clickedButton is matched against the pointers kept above to recover the answer ID.
    for (const auto& [Button, Id] : Buttons)
        if (Box.clickedButton() == Button)
            return Id;
    return Escape;
}
