#include "core/UnitQuarnClass.h"

#include "platform/data/ClientDataSet.h"
#include "platform/widgets/ListView.h"
#include "platform/win/MessageBox.h"
#include "shell/UnitBaseForm.h"
#include "shell/global.h"

#include <QWidget>

TQuarnClass::TQuarnClass(ICoorDisp* Host, HWND OwnerHandle) : TQuarnQueries(Host)
{
    FList = new TListView();
    FList->setVisible(false);
    FList->SetRowSelect(true);
    FLevel = 0;
    FDeptCodeLen = 0;
    FClosing = false;
    // Without a window of the caller's, the boxes belong to the application window.
    FOwnerHandle = OwnerHandle != 0 ? OwnerHandle : ApplicationHandle;
    if (!ReadDatabaseKind())
        ShowBox(QStringLiteral("获取数据库类型失败!"), QStringLiteral("警告"), MB_ICONWARNING);
}

TQuarnClass::~TQuarnClass()
{
    // The list may have been given a parent by a lookup; the guard sees it if that went first.
    // Freed from inside one of its own handlers, it goes once that handler has returned.
    FAlive.reset();
    if (FList && FHandlerDepth > 0) {
        FList->hide();
        FList->deleteLater();
    } else {
        delete FList.data();
    }
    FData.reset();
}

TListView* TQuarnClass::List() const
{
    return FList.data();
}

QWidget* TQuarnClass::OwnerWidget() const
{
    return FOwnerHandle ? FindWidget(FOwnerHandle) : nullptr;
}

void TQuarnClass::ShowBox(const QString& Text, const QString& Caption, unsigned Flags) const
{
    MessageBox(OwnerWidget(), Text, Caption, MB_OK | Flags);
}

