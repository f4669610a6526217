/*
 * Hands the keyboard among the application's top-level windows by filtering show, hide and
 * activate events for every object. A shown window that can take keys joins FShown; a modal one
 * also records in FReturns the window to go back to. On hide the window leaves FShown, its return
 * target becomes FBack, and ActivateNext is queued on a zero timer so the choice is made once Qt
 * has finished hiding. FOwner follows both Activate calls and WindowActivate events, because Qt's
 * own active window lags behind the X server.
 */
#include "host/HostWindowFocus.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>

THostWindowFocus::THostWindowFocus(QWidget* Main) : QObject(Main), FMain(Main)
{
    // An application-wide filter sees events of every object, windows created later included; Main
    // is the parent, so the filter is deleted with it.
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
        break;
    }
    if (Window->testAttribute(Qt::WA_ShowWithoutActivating) || Window->testAttribute(Qt::WA_DontShowOnScreen)
        || Window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
        return false;
    // Only controls of this window count; a child belonging to a nested window, or a disabled or
    // non-Tab control, does not, so a window holding only labels and a progress bar gives false.
    const auto Children = Window->findChildren<QWidget*>();
    return std::any_of(Children.begin(), Children.end(), [Window](const QWidget* W) {
        return W->window() == Window && (W->focusPolicy() & Qt::TabFocus) && W->isEnabled();
    });
}

bool THostWindowFocus::eventFilter(QObject* Watched, QEvent* Event)
{
    const QEvent::Type Type = Event->type();
    if ((Type == QEvent::Show || Type == QEvent::Hide || Type == QEvent::WindowActivate)
        && Watched->isWidgetType()) {
        auto* Window = static_cast<QWidget*>(Watched);
        if (!Window->isWindow())
            return QObject::eventFilter(Watched, Event);
        if (Type == QEvent::WindowActivate) {
            FOwner = Window;
        } else if (Type == QEvent::Show && TakesKeyboard(Window)) {
            // Erasing before appending keeps each window once, at the end, when it is shown again,
            // and drops windows already destroyed.
            std::erase_if(FShown, [Window](const QPointer<QWidget>& W) { return !W || W == Window; });
            FShown.emplace_back(Window);
            // A box shown right after another one closed returns where that one would have.
            if (Window->isModal()) {
                // The window that last had the keyboard is used unless it is this box or hidden;
                // otherwise the window a just-closed box returned to.
                QWidget* Back = FOwner && FOwner != Window && FOwner->isVisible() ? FOwner.data() : FBack.data();
                if (Back)
                    FReturns.emplace_back(Window, Back);
            }
            // A box shown by a key press gets the keys that follow it; a window shown beside a
            // modal box does not take them from it.
            if (Window->isModal() || !QApplication::activeModalWidget())
                Activate(Window);
        } else if (Type == QEvent::Hide) {
            std::erase_if(FShown, [Window](const QPointer<QWidget>& W) { return !W || W == Window; });
            // A hidden box's return target becomes FBack for NextWindow; entries whose box was
            // destroyed are dropped in the same pass.
            for (auto It = FReturns.begin(); It != FReturns.end();) {
                if (It->first == Window)
                    FBack = It->second;
                It = !It->first || It->first == Window ? FReturns.erase(It) : It + 1;
            }
            // After Qt has finished hiding it, the next window takes the keyboard.
            if ((Window == FOwner || Window == QApplication::activeWindow()) && !FPending) {
                FPending = true;
                QTimer::singleShot(0, this, &THostWindowFocus::ActivateNext);
            }
        }
    }
    return QObject::eventFilter(Watched, Event);
}

void THostWindowFocus::Activate(QWidget* Window)
{
    FOwner = Window;
    Window->activateWindow();
}

QWidget* THostWindowFocus::NextWindow() const
{
    if (QWidget* Modal = QApplication::activeModalWidget(); Modal && Modal->isVisible())
        return Modal;
    if (FBack && FBack->isVisible())
        return FBack.data();
    for (auto It = FShown.rbegin(); It != FShown.rend(); ++It)
        if (*It && (*It)->isVisible())
            return It->data();
    return FMain && FMain->isVisible() ? FMain.data() : nullptr;
}

void THostWindowFocus::ActivateNext()
{
    FPending = false;
    QWidget* Next = NextWindow();
    // FBack is used once; clearing it keeps a later close from sending the keyboard back there
    // again.
    if (Next == FBack)
        FBack = nullptr;
    if (Next)
        Activate(Next);
}
