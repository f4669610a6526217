#include "review/UnitOrdanixOver.h"


TFrmOrdanixOver::TFrmOrdanixOver(QWidget* Owner)
    : TFrmOrdanixBrowse(Owner, TOrderScreenKind::Over, TBrowseKind::Over)
{
    setObjectName(QStringLiteral("FrmOrdanixOver"));
    BuildToolbar([this] {
        btnend = AddToolButton(QStringLiteral("btnend"), QStringLiteral("终  止"));
        btnstop = AddToolButton(QStringLiteral("btnstop"), QStringLiteral("中  止"));
        btnzzbz = AddToolButton(QStringLiteral("btnzzbz"), QStringLiteral("中止备注"));
    });
    BuildHead();
    BuildNotePanel(false);
    btnend->OnClick = [this] { btnendClick(); };
    btnstop->OnClick = [this] { btnstopClick(); };
    btnzzbz->OnClick = [this] { btnzzbzClick(); };
    SetOwnKeys({{vk::F5, btnend}, {vk::F6, btnstop}, {vk::F7, btnzzbz}});
    edtzzbz->OnKeyDown = [this](int& Key, TShiftState Shift) { edtzzbzKeyDown(Key, Shift); };
    edtzzbz->OnExit = [this] { edtzzbzExit(); };
    FormCreate(this);
}

void TFrmOrdanixOver::FormCreate(QObject* Sender)
{
    TFrmBase::FormCreate(Sender);
    ClearGrid();
    RunStartup();
}

void TFrmOrdanixOver::StartupAfterTemplates()
{
    btnLastClick();
    // No confirmed order to show: the screen does not stay open empty.
    if (Browse()->Context().BillNo.trimmed().isEmpty())
        StartFailed = true;
}

void TFrmOrdanixOver::btnendClick()
{
    if (Browse())
        AfterAction(Browse()->TerminateBill([this](const TBrowseBox& Q) { return AskUser(Q); }));
}

void TFrmOrdanixOver::btnstopClick()
{
    if (!Browse())
        return;
    // A note still open in its panel is the one meant for this suspension.
    if (NotePanelShowing()) {
        Browse()->SetSuspendNote(edtzzbz->Text());
        HideNotePanel(true);
    }
    AfterAction(Browse()->SuspendBill([this](const TBrowseBox& Q) { return AskUser(Q); }));
}

void TFrmOrdanixOver::btnzzbzClick()
{
    // No bill needs to be shown: the note waits for the next suspension.
    if (Browse())
        ShowNotePanel(Browse()->SuspendNote());
}

void TFrmOrdanixOver::edtzzbzKeyDown(int& Key, TShiftState)
{
    if (Key != vk::Return)
        return;
    Key = 0;
    if (Browse())
        Browse()->SetSuspendNote(edtzzbz->Text());
    HideNotePanel(true);
}

void TFrmOrdanixOver::edtzzbzExit()
{
    // Leaving the edit drops what was typed.
    HideNotePanel(false);
}

void TFrmOrdanixOver::FormClose(QObject* Sender, TCloseAction& Action)
{
    CloseBrowse();
    TFrmBase::FormClose(Sender, Action);
}
