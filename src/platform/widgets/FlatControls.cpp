/*
 * Flat-looking widgets built over Qt controls, each with TColor properties and callback members
 * that Qt signals and event overrides invoke. Colours reach Qt in three ways: the palette through
 * SetBackground, a style sheet rebuilt by Restyle, or painting in paintEvent. Key presses pass
 * through DispatchKeyHandlers before the Qt base class may see them. The date picker keeps the
 * digits typed into its highlighted part in FTyped. TypeDigit fills FTyped, and DropTyped clears
 * it whenever focus, a mouse press or any key other than a plain digit breaks off the typing.
 */
#include "platform/widgets/FlatControls.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// An invalid colour leaves the palette roles and the fill setting as they were, though the palette
// is still set again and a repaint is queued. A valid colour sets both the Window role (the
// auto-filled background) and the Button role.
void SetBackground(QWidget* w, TColor color)
{
    QPalette pal = w->palette();
    const QColor c = ColorToQColor(color);
    if (c.isValid()) {
        pal.setColor(QPalette::Window, c);
        pal.setColor(QPalette::Button, c);
        w->setAutoFillBackground(true);
    }
    w->setPalette(pal);
    w->update();
}

} // namespace

// A key with no virtual-key code (0) skips OnKeyDown. A key without text skips OnKeyPress, which
// receives only the first character of that text. A false return from a handler, or a key or
// character left at 0 or null after the call, stops the key. A false result lets the caller hand
// the key to its Qt base class.
bool DispatchKeyHandlers(QKeyEvent* event, const TKeyEvent& onKeyDown, const TKeyPressEvent& onKeyPress)
{
    // A handler that raised has had its say: the key goes no further.
    if (onKeyDown) {
        int key = QtKeyToVK(event->key());
        if (key != 0 && (!onKeyDown(key, event->modifiers()) || key == 0))
            return true;
    }
    if (onKeyPress && !event->text().isEmpty()) {
        QChar ch = event->text().at(0);
        if (!onKeyPress(ch) || ch.isNull())
            return true;
    }
    return false;
}

// ---- TRoomyItemDelegate ----

QSize TRoomyItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Uses the item's own font when the model gives one. For example, a line spacing of 16 with
    // RowMargin 3 asks for at least 22 pixels, while a style row of 24 stays 24.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QFontMetrics metrics(index.data(Qt::FontRole).isValid()
                                   ? index.data(Qt::FontRole).value<QFont>()
                                   : option.font);
    size.setHeight(std::max(size.height(), metrics.lineSpacing() + 2 * RowMargin));
    return size;
}

// ---- TFlatButton ----

TFlatButton::TFlatButton(QWidget* parent) : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
    // Hover attribute: entering and leaving the button repaints it, so the focused face in
    // paintEvent follows the mouse.
    setAttribute(Qt::WA_Hover);
    connect(this, &QPushButton::clicked, this, &TFlatButton::HandleClick);
}

TFlatButton::TFlatButton(const QString& caption, QWidget* parent) : TFlatButton(parent)
{
    setText(caption);
}

void TFlatButton::SetColor(TColor c) { FColor = c; update(); }
void TFlatButton::SetColorBorder(TColor c) { FColorBorder = c; update(); }
void TFlatButton::SetColorFocused(TColor c) { FColorFocused = c; update(); }
void TFlatButton::SetColorHighLight(TColor c) { FColorHighLight = c; update(); }
void TFlatButton::SetColorDown(TColor c) { FColorDown = c; update(); }

void TFlatButton::HandleClick()
{
    // The dialog takes the button's result first; OnClick may still change it (0 keeps it open).
    QPointer<QDialog> dialog = qobject_cast<QDialog*>(window());
    // qobject_cast yields null when the top-level window is not a QDialog. The result is set
    // before OnClick so the handler can read it or change it, and a result of 0 keeps the dialog
    // open.
    if (dialog && FModalResult != 0)
        dialog->setResult(FModalResult);
    // The QPointers guard against OnClick deleting the button or the dialog. The dialog is closed
    // only if both still exist, OnClick returned true, a result is still set and the dialog was
    // not already closed by the handler. For example, ModalResult 1 gives setResult(1) and then
    // done(1).
    QPointer<TFlatButton> self(this);
    // A handler that raised leaves the dialog open.
    if (OnClick() && self && dialog && FModalResult != 0 && dialog->result() != 0 && dialog->isVisible())
        dialog->done(dialog->result());
}

void TFlatButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    TColor face = FColor;
    // Pressed or checked wins over hover. A disabled button under the mouse keeps its normal face.
    if (isDown() || isChecked())
        face = FColorDown;
    else if (underMouse() && isEnabled())
        face = FColorFocused;
    p.fillRect(rect(), ColorToQColor(face));
    p.setPen(ColorToQColor(FColorBorder));
    // A 1-pixel pen on drawRect covers one pixel past the right and bottom edges, so the rectangle
    // is shrunk to keep the border inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (hasFocus()) {
        // The button the keyboard is on, plain to see on any face: a broad frame in its
        // highlight colour and a dotted one around the caption.
        p.setPen(QPen(ColorToQColor(FColorHighLight), 2));
        // The 2-pixel pen is centred on the path, so insetting by 1 keeps the whole stroke inside
        // the border.
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        QPen dots(palette().color(QPalette::ButtonText));
        dots.setStyle(Qt::DotLine);
        p.setPen(dots);
        p.drawRect(rect().adjusted(4, 4, -5, -5));
    }
    p.setPen(isEnabled() ? palette().color(QPalette::ButtonText) : palette().color(QPalette::PlaceholderText));
    p.setFont(font());
    // TextShowMnemonic underlines the letter after an ampersand instead of printing the ampersand.
    style()->drawItemText(&p, rect(), Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), text());
}

// ---- TToolButton ----

TToolButton::TToolButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    connect(this, &QToolButton::clicked, this, [this] {
        // FDown mirrors the checked state, so a later SetStyle or Down() on a plain style still
        // sees the state this click left. It is updated before OnClick runs.
        if (FStyle == tbsCheck)
            FDown = isChecked();
        if (OnClick)
            OnClick();
    });
}

void TToolButton::SetStyle(TToolButtonStyle s)
{
    FStyle = s;
    setCheckable(s == tbsCheck);
    // On switching to the check style, the state last held in FDown becomes the checked state.
    if (s == tbsCheck)
        setChecked(FDown);
}

bool TToolButton::Down() const
{
    return FStyle == tbsCheck ? isChecked() : FDown;
}

// For a plain button, setDown only shows the pressed look. No click is emitted.
void TToolButton::SetDown(bool down)
{
    FDown = down;
    if (FStyle == tbsCheck)
        setChecked(down);
    else
        setDown(down);
}

// ---- TFlatEdit ----

TFlatEdit::TFlatEdit(QWidget* parent) : QLineEdit(parent)
{
    // textChanged is emitted for text set by code as well as for typing, so SetText also fires
    // OnChange.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (OnChange)
            OnChange();
    });
    Restyle();
}

// 32767 is QLineEdit's own default maximum, so 0 or a negative value restores it.
void TFlatEdit::SetMaxLength(int n)
{
    // 0 means no limit, as on the platform.
    setMaxLength(n > 0 ? n : 32767);
}

void TFlatEdit::SetPasswordChar(QChar c)
{
    FPasswordChar = c;
    setEchoMode(c.isNull() ? QLineEdit::Normal : QLineEdit::Password);
    Restyle();
}

void TFlatEdit::SetColor(TColor c) { FColor = c; Restyle(); }
void TFlatEdit::SetColorBorder(TColor c) { FColorBorder = c; Restyle(); }

int TFlatEdit::SelStart() const
{
    // Returns the start of the selection when there is one, otherwise the caret position.
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void TFlatEdit::SetSelStart(int pos)
{
    // Deselecting first leaves an empty selection at pos, so SelLength reads 0 afterwards.
    deselect();
    setCursorPosition(pos);
}

void TFlatEdit::Restyle()
{
    // The whole sheet is rebuilt on every change, so each setter reapplies both colours and the
    // password character together.
    QString css = QStringLiteral("QLineEdit { border: 1px solid %1; background: %2; }")
                      .arg(ColorToCss(FColorBorder), ColorToCss(FColor));
    if (!FPasswordChar.isNull())
        css += QStringLiteral(" QLineEdit { lineedit-password-character: %1; }").arg(FPasswordChar.unicode());
    setStyleSheet(css);
}

void TFlatEdit::keyPressEvent(QKeyEvent* event)
{
    if (DispatchKeyHandlers(event, OnKeyDown, OnKeyPress))
        return;
    QLineEdit::keyPressEvent(event);
}

void TFlatEdit::keyReleaseEvent(QKeyEvent* event)
{
    // A key with no virtual-key code is also passed to OnKeyUp. A false return, or a key of 0
    // after the call, keeps the release from QLineEdit.
    if (OnKeyUp) {
        int key = QtKeyToVK(event->key());
        if (!OnKeyUp(key, event->modifiers()) || key == 0)
            return;
    }
    QLineEdit::keyReleaseEvent(event);
}

void TFlatEdit::focusInEvent(QFocusEvent* event)
{
    // The base class runs first, so the edit already has the focus when OnEnter runs. OnExit below
    // likewise runs after the focus has gone.
    QLineEdit::focusInEvent(event);
    if (OnEnter)
        OnEnter();
}

void TFlatEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (OnExit)
        OnExit();
}

// ---- TFlatComboBox ----

TFlatComboBox::TFlatComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // Items drawn as a list's, in the list's colours (the menu-like drawing ignores them).
    view()->setItemDelegate(new TRoomyItemDelegate(view()));
    // currentIndexChanged is not emitted for typed edit text. It is emitted when SetItems clears
    // the list and sets the index to -1.
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (OnChange)
            OnChange();
    });
    // In editable mode the keys go to the inner line edit, not to keyPressEvent, so the filter
    // routes them to the same handlers. SetStyle installs the filter again because making the box
    // editable can create a new line edit.
    if (lineEdit())
        lineEdit()->installEventFilter(this);
    Restyle();
}

void TFlatComboBox::SetStyle(TComboStyle s)
{
    setEditable(s == csDropDown);
    if (lineEdit())
        lineEdit()->installEventFilter(this);
}

QStringList TFlatComboBox::Items() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    return items;
}

void TFlatComboBox::SetItems(const QStringList& items)
{
    clear();
    addItems(items);
    // No item is selected after filling, so ItemIndex is -1 until one is chosen or set.
    setCurrentIndex(-1);
}

void TFlatComboBox::SetText(const QString& t)
{
    if (isEditable()) {
        setEditText(t);
        return;
    }
    // A drop-down list takes only an existing item. findText gives -1 for a text not in the list,
    // which clears the selection.
    setCurrentIndex(findText(t));
}

void TFlatComboBox::SetColor(TColor c) { FColor = c; Restyle(); }
void TFlatComboBox::SetColorBorder(TColor c) { FColorBorder = c; Restyle(); }

void TFlatComboBox::Restyle()
{
    // The drop-down list takes the box's background from the sheet: its highlight must be named
    // too, or the highlighted item is drawn white on white.
    setStyleSheet(QStringLiteral("QComboBox { border: 1px solid %1; background: %2; }"
                                 " QComboBox QAbstractItemView { selection-background-color: %3;"
                                 " selection-color: %4; }")
                      .arg(ColorToCss(FColorBorder), ColorToCss(FColor), ColorToCss(clHighlight),
                           ColorToCss(clHighlightText)));
}

void TFlatComboBox::keyPressEvent(QKeyEvent* event)
{
    if (DispatchKeyHandlers(event, OnKeyDown, OnKeyPress))
        return;
    QComboBox::keyPressEvent(event);
}

bool TFlatComboBox::eventFilter(QObject* watched, QEvent* event)
{
    // Keys typed into the editable part reach the same handlers.
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        if (DispatchKeyHandlers(static_cast<QKeyEvent*>(event), OnKeyDown, OnKeyPress))
            return true;
    }
    return QComboBox::eventFilter(watched, event);
}

// ---- check box, radio button ----

template <class TButton>
TFlatToggle<TButton>::TFlatToggle(QWidget* parent) : TButton(parent)
{
    // clicked comes only from a user click or click(), so SetChecked does not fire OnClick.
    QObject::connect(this, &QAbstractButton::clicked, this, [this] {
        if (OnClick)
            OnClick();
    });
}

template <class TButton>
TFlatToggle<TButton>::TFlatToggle(const QString& caption, QWidget* parent) : TFlatToggle(parent)
{
    this->setText(caption);
}

template <class TButton>
void TFlatToggle<TButton>::SetColor(TColor c)
{
    FColor = c;
    SetBackground(this, c);
}

template class TFlatToggle<QCheckBox>;
template class TFlatToggle<QRadioButton>;

// ---- panel, group box ----

TFlatPanel::TFlatPanel(QWidget* parent) : QFrame(parent)
{
    // Applies the default clBtnFace at once, because a panel whose colour is never set would
    // otherwise not fill its background.
    SetBackground(this, FColor);
}

void TFlatPanel::SetColor(TColor c) { FColor = c; SetBackground(this, c); }
void TFlatPanel::SetColorBorder(TColor c) { FColorBorder = c; update(); }

void TFlatPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    // clNone means no border, and only QFrame's own drawing is done.
    if (FColorBorder == clNone)
        return;
    QPainter p(this);
    p.setPen(ColorToQColor(FColorBorder));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TFlatPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    if (OnResize)
        OnResize();
}

TFlatGroupBox::TFlatGroupBox(QWidget* parent) : QGroupBox(parent) {}

TFlatGroupBox::TFlatGroupBox(const QString& caption, QWidget* parent) : TFlatGroupBox(parent)
{
    setTitle(caption);
}

void TFlatGroupBox::SetColor(TColor c) { FColor = c; update(); }
void TFlatGroupBox::SetColorBorder(TColor c) { FColorBorder = c; update(); }

// Painted here rather than by a style sheet: the children made under a style sheet take the
// application's font instead of the form's.
void TFlatGroupBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QFontMetrics metrics(font());
    // The frame starts half a text height down, so the border runs through the middle of the
    // caption. For example, a font height of 14 puts the top border at 7.
    const QRect frame = rect().adjusted(0, metrics.height() / 2, -1, -1);
    p.fillRect(frame.adjusted(0, 0, 1, 1), ColorToQColor(FColor));
    p.setPen(ColorToQColor(FColorBorder));
    p.drawRect(frame);
    if (title().isEmpty())
        return;
    // The caption box starts 8 pixels in and is 4 pixels wider than the title. It is filled with
    // the background to break the border line behind the text.
    const QRect caption(8, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
    p.fillRect(caption, ColorToQColor(FColor));
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(caption, Qt::AlignCenter, title());
}

// ---- date picker ----

TFlatDateTimePicker::TFlatDateTimePicker(QWidget* parent) : QDateTimeEdit(QDate::currentDate(), parent)
{
    setDateRange(QDate(FirstYear, 1, 1), QDate(LastYear, 12, 31));
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (OnChange)
            OnChange();
    });
}

void TFlatDateTimePicker::SetKind(TDateTimeKind k)
{
    FKind = k;
    // A time picker has no calendar, so ShowCalendar and IsCalendarKey do nothing for it.
    setCalendarPopup(k == dtkDate);
    setDisplayFormat(k == dtkDate ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("HH:mm:ss"));
}

void TFlatDateTimePicker::SetColor(TColor c) { FColor = c; SetBackground(this, c); }

void TFlatDateTimePicker::ShowCalendar()
{
    if (!calendarPopup() || !isEnabled() || isReadOnly())
        return;
    // The edit opens its calendar on a press on its arrow, and on nothing else.
    QStyleOptionComboBox option;
    // Asks the style where a combo box's arrow lies at the picker's size, and then sends a left
    // press at the arrow's centre. No other input opens the calendar.
    option.initFrom(this);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QRect arrow = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    const QPointF at = arrow.center();
    QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(this, &press);
}

bool TFlatDateTimePicker::IsCalendarKey(const QWidget* Focus, int Key, Qt::KeyboardModifiers Shift)
{
    const auto* picker = qobject_cast<const TFlatDateTimePicker*>(Focus);
    if (!picker || !picker->calendarPopup())
        return false;
    // The keypad modifier is dropped, so Down on the numeric keypad counts as Down.
    Shift &= ~Qt::KeypadModifier;
    return (Key == vk::F4 && Shift == Qt::NoModifier) || (Key == vk::Down && Shift == Qt::AltModifier);
}

void TFlatDateTimePicker::keyPressEvent(QKeyEvent* event)
{
    if (DispatchKeyHandlers(event, OnKeyDown, {}))
        return;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (IsCalendarKey(this, QtKeyToVK(event->key()), mods)) {
        // Abandons a partly typed year first, so its underscores do not stay behind the calendar.
        DropTyped();
        ShowCalendar();
        return;
    }
    // Stepping is Up and Down alone, on the highlighted part: with Alt or Ctrl they would change
    // a part the user did not mean.
    const bool step = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down
        || event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
    if (step && (mods & (Qt::AltModifier | Qt::ControlModifier))) {
        // Stepping keys with Alt or Ctrl are accepted and do nothing, so they also do not reach
        // the parent.
        event->accept();
        return;
    }
    const QString text = event->text();
    if (mods == Qt::NoModifier && text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9')) {
        TypeDigit(text.at(0).unicode() - '0');
        return;
    }
    // Any other key abandons the digits typed so far. The next digit starts the part afresh.
    DropTyped();
    if (mods == Qt::NoModifier && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        // SelectSection ignores an index past either end, so Right on the last part stays on that
        // part.
        SelectSection(currentSectionIndex() + (event->key() == Qt::Key_Right ? 1 : -1));
        return;
    }
    QDateTimeEdit::keyPressEvent(event);
}

void TFlatDateTimePicker::focusInEvent(QFocusEvent* event)
{
    QDateTimeEdit::focusInEvent(event);
    FTyped.clear();
    SelectSection(currentSectionIndex());
}

void TFlatDateTimePicker::focusOutEvent(QFocusEvent* event)
{
    DropTyped();
    QDateTimeEdit::focusOutEvent(event);
    // PopupFocusReason is the focus going to the picker's own calendar, which must not count as
    // leaving.
    if (event->reason() != Qt::PopupFocusReason && OnExit)
        OnExit();
}

void TFlatDateTimePicker::mousePressEvent(QMouseEvent* event)
{
    DropTyped();
    QDateTimeEdit::mousePressEvent(event);
    // After the base class has moved the caret, the whole part that was clicked is highlighted.
    SelectSection(currentSectionIndex());
}

void TFlatDateTimePicker::SelectSection(int Index)
{
    if (Index < 0 || Index >= sectionCount())
        Index = currentSectionIndex();
    setCurrentSectionIndex(Index);
    setSelectedSection(sectionAt(Index));
}

void TFlatDateTimePicker::TypeDigit(int Digit)
{
    const Section section = currentSection();
    const QDate d = date();
    const QTime t = time();
    if (section == YearSection) {
        // Taken once all four digits are there, and only within the picker's years: a code
        // typed into the wrong field must not turn into a date centuries away.
        FTyped += QChar(u'0' + Digit);
        // With fewer than four digits typed, the date is left unchanged and only the digits are
        // shown.
        if (FTyped.size() < 4) {
            SelectSection(currentSectionIndex());
            ShowTypedYear();
            return;
        }
        const int year = FTyped.toInt();
        DropTyped();
        if (year < minimumDate().year() || year > maximumDate().year()) {
            SelectSection(currentSectionIndex());
            return;
        }
        // The day is clamped to the new year's month length. For example, Feb 29 of 2024 with 2023
        // typed becomes Feb 28.
        setDate(QDate(year, d.month(), std::min(d.day(), QDate(year, d.month(), 1).daysInMonth())));
        SelectSection(currentSectionIndex() + 1);
        return;
    }
    int digits = 2;
    int low = 0;
    int high = 59;
    switch (section) {
    case MonthSection: low = 1; high = 12; break;
    case DaySection: low = 1; high = d.daysInMonth(); break;
    case HourSection: high = 23; break;
    case MinuteSection:
    case SecondSection: break;
    default: return;
    }
    FTyped += QChar(u'0' + Digit);
    int value = FTyped.toInt();
    // Example for a month: "1" gives 1, and 1*10=10 is not above 12, so the month is set to 1 and
    // the part stays selected. A following "3" makes 13, which is above 12, so the typing restarts
    // with 3. Since 3*10=30 is above 12, the part is complete and the selection moves on.
    if (value > high) {
        // Too large with the digits before it: the digit starts the part anew.
        FTyped = QString(QChar(u'0' + Digit));
        value = Digit;
    }
    const bool complete = FTyped.size() >= digits || value * 10 > high;
    // A value below the part's minimum, such as a leading 0 in a month, changes nothing yet but
    // stays in FTyped. For example, a following "5" makes "05", which sets 5.
    if (value >= low) {
        switch (section) {
        case MonthSection: setDate(QDate(d.year(), value, std::min(d.day(), QDate(d.year(), value, 1).daysInMonth()))); break;
        // The value cannot exceed the current month's length, because the day's high bound is
        // daysInMonth.
        case DaySection: setDate(QDate(d.year(), d.month(), value)); break;
        case HourSection: setTime(QTime(value, t.minute(), t.second())); break;
        case MinuteSection: setTime(QTime(t.hour(), value, t.second())); break;
        default: setTime(QTime(t.hour(), t.minute(), value)); break;
        }
    }
    if (complete) {
        DropTyped();
        SelectSection(currentSectionIndex() + 1);
    } else {
        SelectSection(currentSectionIndex());
    }
}

void TFlatDateTimePicker::ShowTypedYear()
{
    const int at = displayFormat().indexOf(QLatin1String("yyyy"));
    if (at < 0)
        return;
    QString shown = textFromDateTime(dateTime());
    // For example, "2024-03-15" with "20" typed shows "20__-03-15" with the typed digits selected.
    shown.replace(at, 4, FTyped.leftJustified(4, QLatin1Char('_')));
    // Shown only: the edit's own parsing would take the partial year for a date.
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(shown);
    lineEdit()->setSelection(at, int(FTyped.size()));
}

void TFlatDateTimePicker::DropTyped()
{
    // Only a year in progress needs its text restored, because the digits typed into other parts
    // were already applied by setDate or setTime.
    const bool shown = !FTyped.isEmpty() && currentSection() == YearSection;
    FTyped.clear();
    if (shown) {
        const QSignalBlocker quiet(lineEdit());
        lineEdit()->setText(textFromDateTime(dateTime()));
    }
}

// ---- shape ----

TShape::TShape(QWidget* parent) : QWidget(parent) {}

void TShape::SetShape(TShapeType s) { FShape = s; update(); }
void TShape::SetPenColor(TColor c) { FPenColor = c; update(); }
void TShape::SetPenWidth(int w) { FPenWidth = w; update(); }
void TShape::SetBrushColor(TColor c) { FBrushColor = c; update(); }

void TShape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QPen pen(ColorToQColor(FPenColor));
    pen.setWidth(FPenWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(ColorToQColor(FBrushColor));
    const int half = FPenWidth / 2;
    // The rectangle is inset by half the pen width so the stroke stays inside, with one more pixel
    // at the right and bottom for odd widths. For example, width 3 gives an inset of 1 at the top
    // and left and 2 at the bottom and right.
    QRect r = rect().adjusted(half, half, -half - (FPenWidth % 2 ? 1 : 0), -half - (FPenWidth % 2 ? 1 : 0));
    if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
        const int side = std::min(r.width(), r.height());
        // Square and circle shapes use the smaller side and are centred in the space left over.
        r = QRect(r.x() + (r.width() - side) / 2, r.y() + (r.height() - side) / 2, side, side);
    }
    switch (FShape) {
    case stEllipse:
    case stCircle: p.drawEllipse(r); break;
    case stRoundRect:
    case stRoundSquare: p.drawRoundedRect(r, 4, 4); break;
    default: p.drawRect(r); break;
    }
}

// ---- label ----

TLabel::TLabel(QWidget* parent) : QLabel(parent) { Restyle(); }

TLabel::TLabel(const QString& caption, QWidget* parent) : TLabel(parent)
{
    setText(caption);
}

void TLabel::SetColor(TColor c) { FColor = c; Restyle(); }
void TLabel::SetFontColor(TColor c) { FFontColor = c; Restyle(); }
void TLabel::SetTransparent(bool t) { FTransparent = t; Restyle(); }

void TLabel::Restyle()
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, ColorToQColor(FFontColor));
    // A transparent label keeps its palette's Window colour and does not fill, so its parent shows
    // through.
    if (!FTransparent)
        pal.setColor(QPalette::Window, ColorToQColor(FColor));
    setAutoFillBackground(!FTransparent);
    setPalette(pal);
}
