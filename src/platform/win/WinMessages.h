#pragma once
// Window messages between widgets: a handle is the WId of a QWidget, and SendMessage delivers a
// TWinMessageEvent synchronously to the widget that has it. A widget handles the message in its
// event() override and may set Result.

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
    static QEvent::Type EventType();

    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result = 0;
};

// The handle of a widget (creates its native window if it has none yet); 0 for null.
HWND WidgetHandle(QWidget* Widget);
// The widget of a handle, or null.
QWidget* FindWidget(HWND Handle);

// Delivers the message before returning; 0 when no widget has the handle.
LRESULT SendMessage(HWND Handle, UINT Msg, WPARAM WParam, LPARAM LParam);
// The same for a widget pointer (null: nothing is sent).
LRESULT SendMessage(QWidget* Target, UINT Msg, WPARAM WParam, LPARAM LParam);
