#pragma once
// A host object for the shell's tests: answers what a screen asks at start-up (period, dates,
// the operator's name, a head office's system parameters) and nothing else; counts its references.

#include "platform/data/DataPacket.h"
#include "support/IdleHost.h"

#include <QEvent>
#include <QWidget>

#include "platform/win/WinMessages.h"

struct TShellTestHost : TIdleHost {
    bool GetCurrentYearMonth(QVariant& Value) override
    {
        Value = QStringLiteral("202601");
        return true;
    }
    bool GetCurrentDate(QVariant& Value) override
    {
        Value = QStringLiteral("20260115");
        return true;
    }
    bool GetCurrentDateTime(QVariant& Value) override
    {
        Value = QStringLiteral("2026011510:20:30");
        return true;
    }
    bool GetStaffRecord(int, QVariant& Data) override
    {
        Data = EncodeDataPacket({{QStringLiteral("f_zymc"), ftString, 20}}, {{QStringLiteral("管理员")}});
        return true;
    }
    bool GetSystemParameters(QVariant& Data) override
    {
        QList<QVariantList> Rows;
        for (const char* Pair : {"dwlx=00", "qyny=202501", "dqny=202601", "sljd=2"}) {
            const QStringList KeyValue = QString::fromLatin1(Pair).split(QLatin1Char('='));
            Rows.append({KeyValue[0], KeyValue[1]});
        }
        Data = EncodeDataPacket({{QStringLiteral("f_Csmc"), ftString, 20}, {QStringLiteral("f_csz"), ftString, 60}},
                                Rows);
        return true;
    }
    bool RunQueryFunction(int FuncNo, QVariant&, QVariant&) override
    {
        return FuncNo == 28; // the list screens' opening notice
    }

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
