#include "KeyboardInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

// What the window system does with a key before it delivers it; Qt's own test library sends keys
// through it.
bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                  const QString& text, bool autorep, ushort count);

void KeyTo(QWidget* Window, int Key, Qt::KeyboardModifiers Mods, const QString& Text)
{
    // The shortcuts act in the active window: a dialog just shown may not be it yet.
    if (Window->isWindow() && QApplication::activeWindow() != Window)
        QApplication::setActiveWindow(Window);
    QWidget* W = QApplication::focusWidget();
    if (!W || (W != Window && !Window->isAncestorOf(W)))
        W = Window;
    if (qt_sendShortcutOverrideEvent(W, 0, Key, Mods, Text, false, 1))
        return;
    QKeyEvent Down(QEvent::KeyPress, Key, Mods, Text);
    QApplication::sendEvent(W, &Down);
}
