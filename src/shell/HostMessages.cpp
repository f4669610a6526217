/*
 * Delivers host window messages synchronously as an event of one fixed type, and reads either that
 * event or the platform's own window-message event back into one TMessage for the handlers.
 */
#include "shell/HostMessages.h"

#include <QCoreApplication>
#include <QWidget>

LRESULT SendHostMessage(QWidget* Target, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    // Whatever FindWidget cannot resolve also arrives here as null and answers 0 without sending.
    if (!Target)
        return 0;
    THostMessageEvent Event(Msg, WParam, LParam);
    // sendEvent dispatches at once, so Result holds what the handler wrote before this returns.
    QCoreApplication::sendEvent(Target, &Event);
    return Event.Result;
}

LRESULT SendHostMessage(HWND Handle, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    return SendHostMessage(FindWidget(Handle), Msg, WParam, LParam);
}

bool ReadWindowMessage(const QEvent* Event, TMessage& Message)
{
    if (Event->type() == THostMessageEvent::HostMessageType) {
        const auto* M = static_cast<const THostMessageEvent*>(Event);
        Message = TMessage{M->Msg, M->WParam, M->LParam, M->Result};
        return true;
    }
    if (Event->type() == TWinMessageEvent::EventType()) {
        const auto* M = static_cast<const TWinMessageEvent*>(Event);
        Message = TMessage{M->Msg, M->WParam, M->LParam, M->Result};
        return true;
    }
    return false;
}
