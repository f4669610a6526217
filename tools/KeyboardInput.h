#pragma once
// A key as the keyboard delivers it: the shortcuts of the active window (the buttons' Alt+letter
// mnemonics among them) take it first, then the widget gets the key press, and the widget with
// the focus afterwards the release. The one way tests and tools send keys.

#include <QString>
#include <Qt>

class QWidget;

// The key to Target itself (the focus widget, as the window system finds it).
void DeliverKey(QWidget* Target, int Key, Qt::KeyboardModifiers Mods = Qt::NoModifier, const QString& Text = {});
// The key to Window (activated first when it is a window): to its focus widget, or to Window
// itself when the focus is elsewhere.
void KeyTo(QWidget* Window, int Key, Qt::KeyboardModifiers Mods = Qt::NoModifier, const QString& Text = {});
