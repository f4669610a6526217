#include "KeyboardInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

// What the window system does with a key before it delivers it; Qt's own test library sends keys
// through it.
bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                  const QString& text, bool autorep, ushort count);

void DeliverKey(QWidget* Target, int Key, Qt::KeyboardModifiers Mods, const QString& Text)
{
    if (!qt_sendShortcutOverrideEvent(Target, 0, Key, Mods, Text, false, 1)) {
        QKeyEvent Down(QEvent::KeyPress, Key, Mods, Text);
        QApplication::sendEvent(Target, &Down);
    }
    // The press may have moved the focus or closed the widget: the release goes where the focus is.
    QWidget* Now = QApplication::focusWidget();
    if (!Now)
        return;
    QKeyEvent Up(QEvent::KeyRelease, Key, Mods, Text);
    QApplication::sendEvent(Now, &Up);
}

void KeyTo(QWidget* Window, int Key, Qt::KeyboardModifiers Mods, const QString& Text)
{
    // The shortcuts act in the active window: a dialog just shown may not be it yet.
    if (Window->isWindow() && QApplication::activeWindow() != Window)
        QApplication::setActiveWindow(Window);
    QWidget* W = QApplication::focusWidget();
    if (!W || (W != Window && !Window->isAncestorOf(W)))
        W = Window;
    DeliverKey(W, Key, Mods, Text);
}
