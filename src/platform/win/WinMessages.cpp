/*
 * Delivers window messages synchronously as TWinMessageEvent through Qt's sendEvent and maps
 * handles to widgets by their WId. The handler writes Result on the event itself, and SendMessage
 * reads it back after delivery.
 */
#include "platform/win/WinMessages.h"

#include <QCoreApplication>
#include <QWidget>

TWinMessageEvent::TWinMessageEvent(UINT AMsg, WPARAM AWParam, LPARAM ALParam)
    : QEvent(EventType()), Msg(AMsg), WParam(AWParam), LParam(ALParam)
{
}

bool ReadWindowMessage(const QEvent* Event, TMessage& Message)
{
    if (Event->type() != TWinMessageEvent::MessageType)
        return false;
    const auto* M = static_cast<const TWinMessageEvent*>(Event);
    Message = TMessage{M->Msg, M->WParam, M->LParam, M->Result};
    return true;
}

HWND WidgetHandle(QWidget* Widget)
{
    return Widget ? static_cast<HWND>(Widget->winId()) : 0;
}

QWidget* FindWidget(HWND Handle)
{
    return Handle ? QWidget::find(static_cast<WId>(Handle)) : nullptr;
}

LRESULT SendMessage(QWidget* Target, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    if (!Target)
        return 0;
    // A stack event is enough, since sendEvent returns only after the handler has run.
    TWinMessageEvent Event(Msg, WParam, LParam);
    QCoreApplication::sendEvent(Target, &Event);
    return Event.Result;
}

LRESULT SendMessage(HWND Handle, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    return SendMessage(FindWidget(Handle), Msg, WParam, LParam);
}
