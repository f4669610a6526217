#pragma once
// Window messages between widgets: a handle is the WId of a QWidget, and SendMessage delivers a
// TWinMessageEvent synchronously to the widget that has it. A widget handles the message in its
// event() override and may set Result. The host and the plug-in are separate binaries with their
// own copies of this code, so the event type is a fixed number, never one registered at run time.

#include <QEvent>
#include <QtGlobal>

class QWidget;

using HWND = quintptr;
using WPARAM = quintptr;
using LPARAM = qintptr;
using LRESULT = qintptr;
using UINT = unsigned;

constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_USER = 0x0400;

class TWinMessageEvent : public QEvent {
public:
    TWinMessageEvent(UINT AMsg, WPARAM AWParam, LPARAM ALParam);

    // The one event type that carries window messages.
    static constexpr QEvent::Type MessageType = static_cast<QEvent::Type>(QEvent::User + 0x400);
    static constexpr QEvent::Type EventType() { return MessageType; }

    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result = 0;
};

// A window message as its handler gets it.
struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

// The message an event carries; false for any other event.
bool ReadWindowMessage(const QEvent* Event, TMessage& Message);

// The handle of a widget (creates its native window if it has none yet); 0 for null.
HWND WidgetHandle(QWidget* Widget);
// The widget of a handle, or null.
QWidget* FindWidget(HWND Handle);

// Delivers the message before returning; 0 when no widget has the handle.
LRESULT SendMessage(HWND Handle, UINT Msg, WPARAM WParam, LPARAM LParam);
// The same for a widget pointer (null: nothing is sent).
LRESULT SendMessage(QWidget* Target, UINT Msg, WPARAM WParam, LPARAM LParam);
