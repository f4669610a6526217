#pragma once
// A host object for the shell's tests: answers nothing, counts its references and lifetime.

#include "shell/VornaskMIS_TLB.h"

#include <QEvent>
#include <QWidget>

#include "platform/win/WinMessages.h"

struct TShellTestHost : TCoorDispRefCounted<> {
    bool OpenQuery(const QVariant&, QVariant&) override { return false; }
    bool OpenRecordset(const QString&, QVariant&) override { return false; }
    bool GetCurrentYearMonth(QVariant&) override { return false; }
    bool GetCurrentDate(QVariant&) override { return false; }
    bool GetCurrentDateTime(QVariant&) override { return false; }
    bool CheckUserRight(const QString&, const QString&) override { return false; }
    bool GetStaffRecord(int, QVariant&) override { return false; }
    bool GetReportTemplates(const QString&, QVariant&) override { return false; }
    QVariant GetDatabaseKind() override { return QStringLiteral("SQLSERVER"); }
    bool GetSystemParameters(QVariant&) override { return false; }
    bool GetDepartmentCodeStructure(QVariant&) override { return false; }
    bool GetPartnerContact(int, QVariant&) override { return false; }
    bool RunQueryFunction(int, QVariant&, QVariant&) override { return false; }
    bool RunUpdateFunction(int, QVariant&, QVariant&) override { return false; }
    bool IsGoodsInManagedScope(const QString&, const QString&, const QString&) override { return false; }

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
