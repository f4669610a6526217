#include "shell/UnitBaseForm.h"

#include "platform/win/EventGuard.h"
#include "shell/UnitColorOption.h"

#include <QCloseEvent>
#include <QFont>
#include <QKeyEvent>

HWND HostAppHandle = 0;
QPointer<QWidget> HostControl;
ICoorDispPtr HostIntf;
QString OperatorCode;
TSharedMemoryBlock MapView;
QString MapText;
HWND ApplicationHandle = 0;

bool OpenHostSharedBlock()
{
    ApplicationHandle = HostAppHandle;
    TSharedMemoryBlock Block;
    if (!Block.Open(QStringLiteral("KovrisMapName")))
        return false;
    MapText = QString::fromLocal8Bit(Block.LeadingText(3));
    MapView = std::move(Block);
    return true;
}

void SendQueryStart()
{
    SendMessage(HostAppHandle, WM_QUERYSTART, 0, 0);
}

TFrmBase::TFrmBase(QWidget* Owner) : QDialog(Owner)
{
    // Embedded in its owner, borderless; a screen shown as a dialog of its own sets Qt::Dialog.
    if (Owner)
        setWindowFlags(Qt::Widget);
    setObjectName(QStringLiteral("FrmBase"));
    setWindowTitle(QStringLiteral("FrmBase"));
    QFont Font(QStringLiteral("宋体"));
    Font.setPixelSize(12);
    setFont(Font);
    resize(680, 445);

    PanelMain = new QWidget(this);
    PanelMain->setObjectName(QStringLiteral("PanelMain"));
    PanelMain->setGeometry(0, 0, 688, 450);

    FollowParent();
}

void TFrmBase::FormCreate(QObject*)
{
    ApplicationHandle = HostAppHandle;
    OpenHostSharedBlock();
    // The block stays mapped in MapView; there is no separate handle left to close.
}

void TFrmBase::FormClose(QObject*, TCloseAction& Action)
{
    if (NotifyHostOnClose)
        SendMessage(HostControl.data(), WM_FORMCLOSED, 0, 0);
    Action = TCloseAction::caFree;
}

void TFrmBase::WMFormResize(TMessage& Message)
{
    PanelMain->resize(PanelMain->width(), static_cast<int>(Message.WParam));
    PanelMain->resize(static_cast<int>(Message.LParam), PanelMain->height());
}

bool TFrmBase::event(QEvent* Event)
{
    TMessage Message;
    if (ReadWindowMessage(Event, Message)) {
        if (Message.Msg == WM_FORMRESIZE) {
            GuardEvent(this, [&] { WMFormResize(Message); });
            return true;
        }
    }
    if (Event->type() == QEvent::ParentChange)
        FollowParent();
    // The screens' own event handlers (show, keys, close) run through the guard as well.
    bool Handled = true;
    GuardEvent(this, [&] { Handled = QDialog::event(Event); });
    return Handled;
}

bool TFrmBase::eventFilter(QObject* Watched, QEvent* Event)
{
    // Aligned to the client area of the panel that holds it.
    if (Watched == FWatchedParent && Event->type() == QEvent::Resize && !isWindow())
        setGeometry(FWatchedParent->rect());
    return QDialog::eventFilter(Watched, Event);
}

void TFrmBase::FollowParent()
{
    if (FWatchedParent)
        FWatchedParent->removeEventFilter(this);
    FWatchedParent = isWindow() ? nullptr : parentWidget();
    if (FWatchedParent) {
        FWatchedParent->installEventFilter(this);
        setGeometry(FWatchedParent->rect());
    }
}

void TFrmBase::closeEvent(QCloseEvent* Event)
{
    TCloseAction Action = TCloseAction::caHide;
    if (!GuardEvent(this, [&] { FormClose(this, Action); })) {
        // The failure has been told (a settings file that cannot be written, say). A screen that
        // stayed open after it could never be left, so the close goes on: an embedded screen
        // sends its notice and is freed, a window of its own (whose opener frees it) hides.
        Action = TCloseAction::caHide;
        if (!isWindow())
            GuardEvent(this, [&] { TFrmBase::FormClose(this, Action); });
    }
    if (Action == TCloseAction::caNone) {
        Event->ignore();
        return;
    }
    if (Action == TCloseAction::caFree)
        setAttribute(Qt::WA_DeleteOnClose);
    QDialog::closeEvent(Event);
}

void TFrmBase::setVisible(bool Visible)
{
    QDialog::setVisible(Visible);
    if (isWindow())
        return;
    // The window's focus widget: the one that has the keys, or gets them when it is activated.
    QWidget* Focus = window()->focusWidget();
    if (!Visible) {
        if (Focus && (Focus == this || isAncestorOf(Focus)))
            Focus->clearFocus();
        return;
    }
    if (!isVisible() || (Focus && Focus->isVisible()))
        return;
    for (QWidget* W = nextInFocusChain(); W != this; W = W->nextInFocusChain())
        if (isAncestorOf(W) && W->isVisibleTo(this) && W->isEnabled()
            && (W->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            W->setFocus(Qt::TabFocusReason);
            break;
        }
}

void TFrmBase::keyPressEvent(QKeyEvent* Event)
{
    // Enter and Esc belong to the screens' own hot keys, not to the dialog's default buttons.
    QWidget::keyPressEvent(Event);
}
