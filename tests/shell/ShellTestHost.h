#pragma once
// A host object for the shell's tests: answers nothing, counts its references and lifetime.

#include "support/IdleHost.h"

#include <QEvent>
#include <QWidget>

#include "platform/win/WinMessages.h"

struct TShellTestHost : TIdleHost {
    // The number of counted references now held.
    unsigned long References()
    {
        AddRef();
        return Release();
    }
};

// A control that counts the window messages of one number it receives.
class TMessageCounter : public QWidget {
public:
    TMessageCounter(unsigned Msg, QWidget* Parent = nullptr) : QWidget(Parent), FMsg(Msg) {}
    int Count = 0;

protected:
    bool event(QEvent* Event) override
    {
        TMessage Message;
        if (ReadWindowMessage(Event, Message) && Message.Msg == FMsg) {
            ++Count;
            return true;
        }
        return QWidget::event(Event);
    }

private:
    unsigned FMsg;
};
