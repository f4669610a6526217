#pragma once
// A key as the keyboard delivers it: the shortcuts of the active window (the buttons' Alt+letter
// mnemonics among them) take it first, then the focus widget of Window (Window itself when the
// focus is elsewhere) gets the key press.

#include <QString>
#include <Qt>

class QWidget;

void KeyTo(QWidget* Window, int Key, Qt::KeyboardModifiers Mods = Qt::NoModifier, const QString& Text = {});
