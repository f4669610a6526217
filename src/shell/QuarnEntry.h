#pragma once
// The seven entry points of the plug-in: one signature for all, resolved by name by the host.

#include "model/VornaskMIS_TLB.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>

class QWidget;
class TFrmBase;

// AppHandle: the host application's window; HostCtl: told when the screen closes; OperCode: the
// operator's staff code; ParentPanel: owns and contains the screen; Host: the host object.
using TGetQuarnForm = void (*)(quintptr AppHandle, QWidget* HostCtl, const QString& OperCode,
                               QWidget* ParentPanel, ICoorDisp* Host);

struct TQuarnEntryInfo {
    const char* ExportName;
    const char* ScreenName;
};

// In the order the host offers them.
inline constexpr std::array<TQuarnEntryInfo, 7> QuarnEntries{{
    {"GetQuarnFormInput", "直配订单录入"},
    {"GetQuarnFormModify", "直配订单修改"},
    {"GetQuarnFormAffirm", "直配订单确认"},
    {"GetQuarnFormOver", "直配订单终(中)止"},
    {"GetQuarnFormSomeOpera", "直配订单成批操作"},
    {"GetQuarnFormSearch", "直配订单查询"},
    {"GetQuarnFormBillSearch", "直配订单明细查询"},
}};

// Creates a screen owned by the given panel; its create handler has run when it returns.
using TScreenFactory = std::function<TFrmBase*(QWidget* Owner)>;

// The body of every entry point: stores the host context, creates the screen in ParentPanel,
// sizes its main panel to the panel and shows it. An exception from creation passes to the caller.
void OpenQuarnScreen(quintptr AppHandle, QWidget* HostCtl, const QString& OperCode,
                     QWidget* ParentPanel, ICoorDisp* Host, const TScreenFactory& Create);

// A base form standing in for a screen that is not there yet: its caption and main panel name the
// screen, a button closes it; RunBaseCreate runs the base create handler as the screen would.
TFrmBase* CreateStandInScreen(QWidget* Owner, const QString& ScreenName, bool RunBaseCreate);
