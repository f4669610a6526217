/*
 * Builds the order viewer in two kinds: embedded, where it browses the orders of the state chosen
 * in cmbzt, and a modal dialog that shows one bill passed through CreateForBill. The constructor
 * picks the screen and browse kinds by whether bill arguments are given, builds the tool bar, head
 * and note panel, and ends in FormCreate, which hides the note button and runs the shared start-up
 * that calls StartupAfterTemplates. There the dialog loads its bill or marks the start as failed,
 * while the embedded viewer restores the state index that FormClose saved under DDType and moves
 * to the last bill.
 */
#include "review/UnitOrdanixSearch.h"

#include "platform/widgets/ScreenPosition.h"
#include "platform/data/StrToInt.h"
#include "shell/UnitBaseForm.h"
#include "shell/global.h"

#include <QSignalBlocker>

namespace {

// The INI section where StartupAfterTemplates reads, and FormClose writes, the chosen state index
// under the DDType key.
const QString ViewerSection = QStringLiteral("HeadOrdanixSearch");

} // namespace

// No bill arguments, so this is the embedded kind (Search, ViewerEmbedded).
TFrmOrdanixSearch::TFrmOrdanixSearch(QWidget* Owner) : TFrmOrdanixSearch(Owner, nullptr)
{
}

TFrmOrdanixSearch::TFrmOrdanixSearch(QWidget* Owner, const TBillArgs* Bill)
    : TFrmOrdanixBrowse(Owner, Bill ? TOrderScreenKind::SearchDialog : TOrderScreenKind::Search,
                        Bill ? TBrowseKind::ViewerModal : TBrowseKind::ViewerEmbedded)
{
    setObjectName(QStringLiteral("FrmOrdanixSearch"));
    BuildToolbar([this] {
        cmbzt = new TFlatComboBox(Toolbar);
        cmbzt->setObjectName(QStringLiteral("cmbzt"));
        cmbzt->SetStyle(TFlatComboBox::csDropDownList);
        cmbzt->SetItems({QStringLiteral("待确认"), QStringLiteral("确认"), QStringLiteral("终止"),
                         QStringLiteral("中止")});
        // Index 1 (确认) is the default state; StartupAfterTemplates and cmbztChange fall back to it
        // as well.
        cmbzt->SetItemIndex(1);
        cmbzt->setMinimumWidth(72);
        AddToolWidget(cmbzt);
        btnzzbz = AddToolButton(QStringLiteral("btnzzbz"), QStringLiteral("中止备注"));
    });
    BuildHead();
    edtqrr = AddHeadField("edtqrr", QStringLiteral("确认人:"), 1);
    edtzzr = AddHeadField("edtzzr", QStringLiteral("终止人:"), 2);
    BuildNotePanel(true);

    cmbzt->OnChange = [this] { cmbztChange(); };
    btnzzbz->OnClick = [this] { btnzzbzClick(); };
    SetOwnKeys({{vk::F7, btnzzbz}});
    // The state list is the one tool-bar control a keyboard user needs in passing: after the
    // bill number in the Tab order, Up and Down choose the state.
    setTabOrder(edtdjh, cmbzt);
    setTabOrder(cmbzt, sgdInput);
    edtzzbz->OnKeyDown = [this](int& Key, TShiftState) {
        if (Key == vk::Return) {
            Key = 0;
            HideNotePanel(true);
        }
    };
    edtzzbz->OnExit = [this] { HideNotePanel(false); };

    if (Bill) {
        // Bill points to a local of CreateForBill, so it is copied here before the constructor
        // returns.
        FBill = *Bill;
        // A dialog of its own, centred on the screen.
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                       | Qt::MSWindowsFixedSizeDialogHint);
        resize(744, 470);
        // Narrower tool buttons, so that the whole tool bar fits the dialog.
        for (QWidget* W : Toolbar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            W->setMinimumWidth(qobject_cast<QComboBox*>(W) ? 80 : 44);
        // The main panel fills the dialog; resizeEvent keeps it that way.
        PanelMain->setGeometry(rect());
        CentreOnScreen(this);
    }
    FormCreate(this);
}

std::unique_ptr<TFrmOrdanixSearch> TFrmOrdanixSearch::CreateForBill(QWidget* Owner,
                                                                    const QString& Period,
                                                                    const QString& BillNo,
                                                                    const QString& DeptCode,
                                                                    const QString& Operator,
                                                                    ICoorDispPtr& HostRef)
{
    // Set before the form is constructed, because construction already runs FormCreate and with it
    // the start-up.
    HostIntf = HostRef;
    OperatorCode = Operator;
    const TBillArgs Bill{Period, BillNo, DeptCode};
    return std::unique_ptr<TFrmOrdanixSearch>(new TFrmOrdanixSearch(Owner, &Bill));
}

void TFrmOrdanixSearch::FormCreate(QObject* Sender)
{
    TFrmBase::FormCreate(Sender);
    ClearGrid();
    // Stays hidden until ShowHeadExtras shows a head whose Dhzzbz is "1".
    btnzzbz->setVisible(false);
    RunStartup();
}

void TFrmOrdanixSearch::StartupAfterTemplates()
{
    if (ModalDisplay()) {
        // The department filter and the period must be set before LoadBill.
        Browse()->SetDeptFilter(FBill.DeptCode);
        Browse()->SetPeriod(FBill.Period);
        // A bill that cannot be shown closes the display without a word, whatever the reason.
        const TBrowseResult Loaded = Browse()->LoadBill(FBill.BillNo, FBill.DeptCode);
        if (!Loaded.Loaded) {
            StartFailed = true;
            return;
        }
        ShowResult(Loaded);
        setWindowTitle(QStringLiteral("直配订单显示"));
        return;
    }
    // The saved index must parse as a number in 0..3, one for each of the four states; anything
    // else, such as "7" or text, falls back to 1.
    qint64 State = 1;
    if (!TryStrToInt64(ReadIni(QuarnIniName, ViewerSection, QStringLiteral("DDType"), QStringLiteral("1"),
                               QString()),
                       State)
        || State < 0 || State > 3)
        State = 1;
    {
        // Blocks cmbztChange, which would clear the bill and reload; the state filter is set
        // directly on the next lines.
        const QSignalBlocker Quiet(cmbzt);
        cmbzt->SetItemIndex(int(State));
    }
    Browse()->SetStateFilter(int(State));
    btnLastClick();
}

void TFrmOrdanixSearch::ShowHeadExtras(const TBillHead& Head)
{
    edtqrr->SetText(Head.Qrrmc);
    edtzzr->SetText(Head.Zzrmc);
    bool Ok = false;
    // A Ddzt that is not a number in 0..3 leaves the list's current choice unchanged.
    const int State = Head.Ddzt.toInt(&Ok);
    if (Ok && State >= 0 && State <= 3) {
        const QSignalBlocker Quiet(cmbzt);
        cmbzt->SetItemIndex(State);
    }
    // The note button is shown only when Dhzzbz is exactly "1".
    btnzzbz->setVisible(Head.Dhzzbz == QLatin1String("1"));
}

void TFrmOrdanixSearch::cmbztChange()
{
    if (!Browse())
        return;
    // No item chosen: the list quietly goes back to 确认, so ItemIndex below reads 1.
    if (cmbzt->Text().trimmed().isEmpty()) {
        const QSignalBlocker Quiet(cmbzt);
        cmbzt->SetItemIndex(1);
    }
    ClearBill();
    ShowResult(Browse()->ChangeState(cmbzt->ItemIndex()));
}

void TFrmOrdanixSearch::btnzzbzClick()
{
    // Grid row 1 holds Lines item 0; RowHasLine filters out rows with no line, so an empty row
    // opens no note.
    const int Row = sgdInput->Row();
    if (!RowHasLine(Row))
        return;
    ShowNotePanel(Lines.Items(Row - 1)->Zzbz);
}

TBillPrintRules TFrmOrdanixSearch::PrintRules() const
{
    // The print rules follow the state text the list shows.
    return TBillPrintRules::Viewer(cmbzt->Text());
}

void TFrmOrdanixSearch::resizeEvent(QResizeEvent* Event)
{
    TFrmOrdanixBrowse::resizeEvent(Event);
    // The dialog's main panel fills it; embedded, the host sizes it.
    if (ModalDisplay())
        PanelMain->setGeometry(rect());
}

void TFrmOrdanixSearch::FormClose(QObject* Sender, TCloseAction& Action)
{
    CloseBrowse();
    // Written in both kinds, so the state of a bill shown in the dialog becomes the embedded
    // viewer's next starting state.
    WriteIni(QuarnIniName, ViewerSection, QStringLiteral("DDType"), QString::number(cmbzt->ItemIndex()),
             QString());
    if (ModalDisplay()) {
        // No close notice: the opener frees the dialog when its modal loop ends.
        Action = TCloseAction::caHide;
        return;
    }
    TFrmBase::FormClose(Sender, Action);
}
