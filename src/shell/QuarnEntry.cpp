/*
 * Opens a screen inside the host's panel after storing the host context in the shell globals, and
 * builds a bare base form with a title label and a close button for screens that have no form of
 * their own.
 */
#include "shell/QuarnEntry.h"

#include "platform/win/EventGuard.h"
#include "shell/UnitBaseForm.h"

#include <QLabel>
#include <QPushButton>

void OpenQuarnScreen(quintptr AppHandle, QWidget* HostCtl, const QString& OperCode,
                     QWidget* ParentPanel, ICoorDisp* Host, const TScreenFactory& Create)
{
    const QString Code = OperCode;
    // Held for the call, released on return and on an exception alike.
    const ICoorDispPtr HostRef(Host);

    // These globals are read later by the screen: FormCreate copies HostAppHandle into
    // ApplicationHandle, and a closing screen may notify HostControl.
    HostAppHandle = AppHandle;
    ApplicationHandle = 0;
    HostControl = HostCtl;
    HostIntf = HostRef;
    OperatorCode = Code;

    TFrmBase* Form = Create(ParentPanel);
    // Reparented as a plain child widget, so it is embedded even if the factory made a window.
    Form->setParent(ParentPanel, Qt::Widget);
    if (ParentPanel) {
        Form->PanelMain->resize(Form->PanelMain->width(), ParentPanel->height());
        Form->PanelMain->resize(ParentPanel->width(), Form->PanelMain->height());
    }
    Form->show();
}

TFrmBase* CreateStandInScreen(QWidget* Owner, const QString& ScreenName, bool RunBaseCreate)
{
    auto* Form = new TFrmBase(Owner);
    Form->setWindowTitle(ScreenName);
    auto* Title = new QLabel(ScreenName, Form->PanelMain);
    Title->setObjectName(QStringLiteral("lblScreenName"));
    Title->move(16, 16);
    auto* Close = new QPushButton(QStringLiteral("退  出"), Form->PanelMain);
    Close->setObjectName(QStringLiteral("btnClose"));
    Close->move(16, 48);
    QObject::connect(Close, &QPushButton::clicked, Form, [Form] {
        GuardEvent(Form, [Form] { Form->close(); });
    });
    if (RunBaseCreate)
        Form->FormCreate(Form);
    return Form;
}
