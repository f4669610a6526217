#pragma once
// Window messages between the host and the plug-in. The two are separate binaries, each with its
// own copy of the platform code, so a message event type registered at run time differs between
// them; these messages travel under one fixed event type that both sides know.

#include "platform/win/WinMessages.h"

#include <QEvent>

class QWidget;

// A window message as its handler gets it.
struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

class THostMessageEvent : public QEvent {
public:
    static constexpr QEvent::Type HostMessageType = static_cast<QEvent::Type>(QEvent::User + 0x400);

    THostMessageEvent(UINT AMsg, WPARAM AWParam, LPARAM ALParam)
        : QEvent(HostMessageType), Msg(AMsg), WParam(AWParam), LParam(ALParam) {}

    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result = 0;
};

// Delivers the message before returning; 0 when the target is null or unknown.
LRESULT SendHostMessage(QWidget* Target, UINT Msg, WPARAM WParam, LPARAM LParam);
LRESULT SendHostMessage(HWND Handle, UINT Msg, WPARAM WParam, LPARAM LParam);

// The message an event carries, whether it came from the other binary or from this one's
// SendMessage; false for any other event.
bool ReadWindowMessage(const QEvent* Event, TMessage& Message);
