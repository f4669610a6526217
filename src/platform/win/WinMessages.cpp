#include "platform/win/WinMessages.h"

#include <QCoreApplication>
#include <QWidget>

TWinMessageEvent::TWinMessageEvent(UINT AMsg, WPARAM AWParam, LPARAM ALParam)
    : QEvent(EventType()), Msg(AMsg), WParam(AWParam), LParam(ALParam)
{
}

QEvent::Type TWinMessageEvent::EventType()
{
    static const QEvent::Type Type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return Type;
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
    TWinMessageEvent Event(Msg, WParam, LParam);
    QCoreApplication::sendEvent(Target, &Event);
    return Event.Result;
}

LRESULT SendMessage(HWND Handle, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    return SendMessage(FindWidget(Handle), Msg, WParam, LParam);
}
