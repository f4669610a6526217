// Windows virtual-key codes as the event handlers see them, and their mapping to Qt keys.
#pragma once

#include "platform/win/EventGuard.h"

#include <QChar>
#include <QString>
#include <QFlags>
#include <Qt>

namespace vk {
constexpr int Back = 0x08;
constexpr int Tab = 0x09;
constexpr int Return = 0x0D;
constexpr int Shift = 0x10;
constexpr int Control = 0x11;
constexpr int Menu = 0x12;
constexpr int Escape = 0x1B;
constexpr int Space = 0x20;
constexpr int Prior = 0x21;
constexpr int Next = 0x22;
constexpr int End = 0x23;
constexpr int Home = 0x24;
constexpr int Left = 0x25;
constexpr int Up = 0x26;
constexpr int Right = 0x27;
constexpr int Down = 0x28;
constexpr int Insert = 0x2D;
constexpr int Delete = 0x2E;
constexpr int F1 = 0x70;
constexpr int F2 = 0x71;
constexpr int F3 = 0x72;
constexpr int F4 = 0x73;
constexpr int F5 = 0x74;
constexpr int F6 = 0x75;
constexpr int F7 = 0x76;
constexpr int F8 = 0x77;
constexpr int F9 = 0x78;
constexpr int F10 = 0x79;
constexpr int F11 = 0x7A;
constexpr int F12 = 0x7B;
// A key an input method takes for its text.
constexpr int ProcessKey = 0xE5;
// A character typed without a key code of its own (text the keyboard layout has no key for).
constexpr int Packet = 0xE7;
} // namespace vk

using TShiftState = Qt::KeyboardModifiers;

// Handlers in the Windows style, run through the event guard: a key handler may set Key to 0 to
// consume the key.
using TKeyEvent = TEvent<void(int& Key, TShiftState Shift)>;
// A handler may set Key to QChar(0) to swallow the character.
using TKeyPressEvent = TEvent<void(QChar& Key)>;
using TNotifyEvent = TEvent<void()>;

// Virtual-key code of a Qt key (letters and digits map to their upper-case ASCII code); 0 if none.
int QtKeyToVK(int qtKey);
// Virtual-key code of a key press: a key without a code of its own that types text counts as
// vk::Packet, so that key handlers see every key that types.
int KeyPressVK(int qtKey, const QString& text);
// Qt key of a virtual-key code; Qt::Key_unknown if none.
int VKToQtKey(int vkCode);
