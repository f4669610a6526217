/*
 * Confirm screen over the shared browse. The constructor adds an OK button bound to F5, builds the
 * head and runs FormCreate, which clears the grid and starts up. After templates, btnLastClick
 * runs and the start is marked failed when no bill number results. OK confirms through Browse,
 * which asks its questions through AskUser.
 */
#include "review/UnitOrdanixAffirm.h"

#include "platform/widgets/KeyCodes.h"

TFrmOrdanixAffirm::TFrmOrdanixAffirm(QWidget* Owner)
    : TFrmOrdanixBrowse(Owner, TOrderScreenKind::Affirm, TBrowseKind::Confirm)
{
    setObjectName(QStringLiteral("FrmOrdanixAffirm"));
    BuildToolbar([this] { btnOk = AddToolButton(QStringLiteral("btnOk"), QStringLiteral("确  认")); });
    BuildHead();
    btnOk->OnClick = [this] { btnOkClick(); };
    SetOwnKeys({{vk::F5, btnOk}});
    FormCreate(this);
}

void TFrmOrdanixAffirm::FormCreate(QObject* Sender)
{
    TFrmBase::FormCreate(Sender);
    ClearGrid();
    RunStartup();
}

void TFrmOrdanixAffirm::StartupAfterTemplates()
{
    btnLastClick();
    // No pending order to show: the screen does not stay open empty.
    if (Browse()->Context().BillNo.trimmed().isEmpty())
        StartFailed = true;
}

void TFrmOrdanixAffirm::btnOkClick()
{
    if (Browse())
        AfterAction(Browse()->ConfirmBill([this](const TBrowseBox& Q) { return AskUser(Q); }));
}

void TFrmOrdanixAffirm::FormClose(QObject* Sender, TCloseAction& Action)
{
    CloseBrowse();
    TFrmBase::FormClose(Sender, Action);
}
