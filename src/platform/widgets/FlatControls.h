// Flat-style controls: buttons, edits, combo boxes, check and radio boxes, panels, group boxes,
// date pickers, the check/tool button, the shape and the label. Colours are Windows values.
#pragma once

#include "platform/widgets/Colors.h"
#include "platform/widgets/KeyCodes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QToolButton>

// Key handlers shared by the editable controls: OnKeyDown first (may consume), then OnKeyPress.
// Returns true when the key was consumed or swallowed, or a handler raised.
bool DispatchKeyHandlers(QKeyEvent* event, const TKeyEvent& onKeyDown, const TKeyPressEvent& onKeyPress);

// The rows of lists and drop-downs with room for their glyphs: the font's line spacing and a
// margin above and below, never less than the style's own row.
class TRoomyItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int RowMargin = 3;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class TFlatButton : public QPushButton {
    Q_OBJECT
public:
    explicit TFlatButton(QWidget* parent = nullptr);
    TFlatButton(const QString& caption, QWidget* parent);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    TColor Color() const { return FColor; }
    void SetColor(TColor c);
    TColor ColorBorder() const { return FColorBorder; }
    void SetColorBorder(TColor c);
    TColor ColorFocused() const { return FColorFocused; }
    void SetColorFocused(TColor c);
    TColor ColorHighLight() const { return FColorHighLight; }
    void SetColorHighLight(TColor c);
    TColor ColorDown() const { return FColorDown; }
    void SetColorDown(TColor c);
    // A non-zero result closes the dialog the button sits on with that result, after OnClick ran.
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int r) { FModalResult = r; }
    int Tag() const { return FTag; }
    void SetTag(int t) { FTag = t; }
    // Simulates a user click.
    void Click() { click(); }

    TNotifyEvent OnClick{this};

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void HandleClick();
    TColor FColor = clBtnFace;
    TColor FColorBorder = clGray;
    TColor FColorFocused = clWhite;
    TColor FColorHighLight = clHighlight;
    TColor FColorDown = clBtnFace;
    int FModalResult = 0;
    int FTag = 0;
};

// Check/tool button: a check-style button keeps its pressed state (Down) after a click.
class TToolButton : public QToolButton {
    Q_OBJECT
public:
    enum TToolButtonStyle { tbsButton, tbsCheck };
    explicit TToolButton(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    TToolButtonStyle Style() const { return FStyle; }
    void SetStyle(TToolButtonStyle s);
    bool Down() const;
    void SetDown(bool down);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int i) { FImageIndex = i; }
    int Tag() const { return FTag; }
    void SetTag(int t) { FTag = t; }
    void Click() { click(); }

    TNotifyEvent OnClick{this};

private:
    TToolButtonStyle FStyle = tbsButton;
    bool FDown = false;
    int FImageIndex = -1;
    int FTag = 0;
};

class TFlatEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TFlatEdit(QWidget* parent = nullptr);

    QString Text() const { return text(); }
    // As a Windows edit does on a set text: the caret at the start, so a text longer than the
    // edit shows its beginning.
    void SetText(const QString& t)
    {
        setText(t);
        setCursorPosition(0);
    }
    int MaxLength() const { return maxLength(); }
    void SetMaxLength(int n);
    QChar PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(QChar c);
    TColor Color() const { return FColor; }
    void SetColor(TColor c);
    TColor ColorBorder() const { return FColorBorder; }
    void SetColorBorder(TColor c);
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool r) { setReadOnly(r); }
    void SelectAll() { selectAll(); }
    int SelStart() const;
    void SetSelStart(int pos);
    int SelLength() const { return selectedText().size(); }
    int Tag() const { return FTag; }
    void SetTag(int t) { FTag = t; }

    TKeyEvent OnKeyDown{this};
    TKeyPressEvent OnKeyPress{this};
    TKeyEvent OnKeyUp{this};
    TNotifyEvent OnEnter{this};
    TNotifyEvent OnExit{this};
    TNotifyEvent OnChange{this};

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Restyle();
    QChar FPasswordChar;
    TColor FColor = clWindow;
    TColor FColorBorder = clGray;
    int FTag = 0;
};

class TFlatComboBox : public QComboBox {
    Q_OBJECT
public:
    enum TComboStyle { csDropDown, csDropDownList };
    explicit TFlatComboBox(QWidget* parent = nullptr);

    TComboStyle Style() const { return isEditable() ? csDropDown : csDropDownList; }
    void SetStyle(TComboStyle s);
    QStringList Items() const;
    void SetItems(const QStringList& items);
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int i) { setCurrentIndex(i); }
    QString Text() const { return currentText(); }
    void SetText(const QString& t);
    TColor Color() const { return FColor; }
    void SetColor(TColor c);
    TColor ColorBorder() const { return FColorBorder; }
    void SetColorBorder(TColor c);
    int Tag() const { return FTag; }
    void SetTag(int t) { FTag = t; }

    TKeyEvent OnKeyDown{this};
    TKeyPressEvent OnKeyPress{this};
    TNotifyEvent OnChange{this};

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Restyle();
    TColor FColor = clWindow;
    TColor FColorBorder = clGray;
    int FTag = 0;
};

// Check box and radio button: the same flat properties over either Qt button.
template <class TButton>
class TFlatToggle : public TButton {
public:
    explicit TFlatToggle(QWidget* parent = nullptr);
    TFlatToggle(const QString& caption, QWidget* parent);

    bool Checked() const { return this->isChecked(); }
    void SetChecked(bool c) { this->setChecked(c); }
    QString Caption() const { return this->text(); }
    void SetCaption(const QString& c) { this->setText(c); }
    TColor Color() const { return FColor; }
    void SetColor(TColor c);
    int Tag() const { return FTag; }
    void SetTag(int t) { FTag = t; }

    TNotifyEvent OnClick{this};

private:
    TColor FColor = clBtnFace;
    int FTag = 0;
};

extern template class TFlatToggle<QCheckBox>;
extern template class TFlatToggle<QRadioButton>;

class TFlatCheckBox : public TFlatToggle<QCheckBox> {
    Q_OBJECT
public:
    using TFlatToggle::TFlatToggle;
};

class TFlatRadioButton : public TFlatToggle<QRadioButton> {
    Q_OBJECT
public:
    using TFlatToggle::TFlatToggle;
};

class TFlatPanel : public QFrame {
    Q_OBJECT
public:
    explicit TFlatPanel(QWidget* parent = nullptr);

    TColor Color() const { return FColor; }
    void SetColor(TColor c);
    TColor ColorBorder() const { return FColorBorder; }
    void SetColorBorder(TColor c);
    int Tag() const { return FTag; }
    void SetTag(int t) { FTag = t; }

    TNotifyEvent OnResize{this};

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TColor FColor = clBtnFace;
    TColor FColorBorder = clNone;
    int FTag = 0;
};

class TFlatGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TFlatGroupBox(QWidget* parent = nullptr);
    TFlatGroupBox(const QString& caption, QWidget* parent);

    QString Caption() const { return title(); }
    void SetCaption(const QString& c) { setTitle(c); }
    TColor Color() const { return FColor; }
    void SetColor(TColor c);
    TColor ColorBorder() const { return FColorBorder; }
    void SetColorBorder(TColor c);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TColor FColor = clBtnFace;
    TColor FColorBorder = clGray;
};

class TFlatDateTimePicker : public QDateTimeEdit {
    Q_OBJECT
public:
    enum TDateTimeKind { dtkDate, dtkTime };
    explicit TFlatDateTimePicker(QWidget* parent = nullptr);

    TDateTimeKind Kind() const { return FKind; }
    void SetKind(TDateTimeKind k);
    QDate Date() const { return date(); }
    void SetDate(const QDate& d) { setDate(d); }
    QTime Time() const { return time(); }
    void SetTime(const QTime& t) { setTime(t); }
    TColor Color() const { return FColor; }
    void SetColor(TColor c);

    // Opens the calendar under the picker, as a click on its arrow does (a date picker only).
    void ShowCalendar();
    // The keys that open the calendar (Alt+Down, F4) in a date picker: a screen leaves them to
    // the picker that has the focus.
    static bool IsCalendarKey(const QWidget* Focus, int Key, Qt::KeyboardModifiers Shift);

    // The years a date takes: a year typed outside them is not taken.
    static constexpr int FirstYear = 1900;
    static constexpr int LastYear = 2099;

    TKeyEvent OnKeyDown{this};
    TNotifyEvent OnChange{this};
    // The picker loses the focus (not to its own calendar).
    TNotifyEvent OnExit{this};

protected:
    // As a standard date edit: the part with the caret is highlighted, typed digits set it (and
    // move on once it is complete), Left and Right move between the parts, Up and Down step the
    // highlighted part, Alt+Down and F4 open the calendar. No other key changes the value.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Tab leaves the picker as it leaves any edit.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }

private:
    void TypeDigit(int Digit);
    void SelectSection(int Index);
    // A year is taken only whole: meanwhile its typed digits are shown in its place.
    void ShowTypedYear();
    void DropTyped();
    TDateTimeKind FKind = dtkDate;
    TColor FColor = clWindow;
    // The digits typed into the highlighted part so far.
    QString FTyped;
};

// A rectangle drawn with a pen and a brush (used as a coloured line).
class TShape : public QWidget {
    Q_OBJECT
public:
    enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
    explicit TShape(QWidget* parent = nullptr);

    TShapeType Shape() const { return FShape; }
    void SetShape(TShapeType s);
    TColor PenColor() const { return FPenColor; }
    void SetPenColor(TColor c);
    int PenWidth() const { return FPenWidth; }
    void SetPenWidth(int w);
    TColor BrushColor() const { return FBrushColor; }
    void SetBrushColor(TColor c);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TShapeType FShape = stRectangle;
    TColor FPenColor = clBlack;
    int FPenWidth = 1;
    TColor FBrushColor = clWhite;
};

// A text label with its own background colour (clBtnFace by default) and font colour.
class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent = nullptr);
    TLabel(const QString& caption, QWidget* parent);

    QString Caption() const { return text(); }
    void SetCaption(const QString& c) { setText(c); }
    TColor Color() const { return FColor; }
    void SetColor(TColor c);
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor c);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool t);

private:
    void Restyle();
    TColor FColor = clBtnFace;
    TColor FFontColor = clWindowText;
    bool FTransparent = false;
};
