#include "host/HostWindowFocus.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>

THostWindowFocus::THostWindowFocus(QWidget* Main) : QObject(Main), FMain(Main)
{
    qApp->installEventFilter(this);
}

bool THostWindowFocus::TakesKeyboard(const QWidget* Window)
{
    switch (Window->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return false;
    default:
        return !Window->testAttribute(Qt::WA_ShowWithoutActivating)
            && !Window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus)
            && !Window->testAttribute(Qt::WA_DontShowOnScreen);
    }
}

bool THostWindowFocus::eventFilter(QObject* Watched, QEvent* Event)
{
    const QEvent::Type Type = Event->type();
    if ((Type == QEvent::Show || Type == QEvent::Hide) && Watched->isWidgetType()) {
        auto* Window = static_cast<QWidget*>(Watched);
        if (Window->isWindow() && TakesKeyboard(Window)) {
            std::erase_if(FShown, [Window](const QPointer<QWidget>& W) { return !W || W == Window; });
            if (Type == QEvent::Show) {
                FShown.emplace_back(Window);
                // A box shown by a key press gets the keys that follow it.
                if (!QApplication::activeModalWidget() || QApplication::activeModalWidget() == Window)
                    Window->activateWindow();
            } else if (!FPending) {
                // After Qt has finished hiding it: the next window takes the keyboard unless one
                // of ours already has it.
                FPending = true;
                QTimer::singleShot(0, this, &THostWindowFocus::ActivateNext);
            }
        }
    }
    return QObject::eventFilter(Watched, Event);
}

QWidget* THostWindowFocus::NextWindow() const
{
    if (QWidget* Modal = QApplication::activeModalWidget(); Modal && Modal->isVisible())
        return Modal;
    for (auto It = FShown.rbegin(); It != FShown.rend(); ++It)
        if (*It && (*It)->isVisible())
            return It->data();
    return FMain && FMain->isVisible() ? FMain.data() : nullptr;
}

void THostWindowFocus::ActivateNext()
{
    FPending = false;
    const QWidget* Active = QApplication::activeWindow();
    if (Active && Active->isVisible())
        return;
    if (QWidget* Next = NextWindow())
        Next->activateWindow();
}
