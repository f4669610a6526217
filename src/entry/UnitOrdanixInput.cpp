// Unit UnitOrdanixInput: the entry screen's construction, start-up and close, its head fields and
// picks, the new bill and the tool bar. The grid is in UnitOrdanixInputGrid.cpp, load-in, import
// and saving in UnitOrdanixInputSave.cpp.
#include "entry/UnitOrdanixInput.h"

#include "core/UnitFZHSClass.h"
#include "core/UnitLineCalcGrid.h"
#include "entry/UnitImportFile.h"
#include "entry/UnitJxcListShow.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/RopWin.h"
#include "platform/win/MessageBox.h"
#include "model/UnitHostRequests.h"
#include "shell/global.h"

#include <QCalendarWidget>

using namespace ordercol;

namespace {

// Validity days of a new order when none usable is stored.
constexpr int DefaultValidDays = 7;

} // namespace

// FormCreate runs last, once the tool bar, head widgets and grid handlers it may use all exist.
TFrmOrdanixInput::TFrmOrdanixInput(QWidget* Owner) : TFrmOrderFrame(Owner, TOrderScreenKind::Input)
{
    setObjectName(QStringLiteral("FrmOrdanixInput"));
    BuildToolbar();
    BuildHead();
    WireGrid();
    FormCreate(this);
}

// For the other screen kinds: only the head and the grid are built here, with no tool bar and no
// FormCreate call.
TFrmOrdanixInput::TFrmOrdanixInput(QWidget* Owner, TOrderScreenKind Kind) : TFrmOrderFrame(Owner, Kind)
{
    BuildHead();
    WireGrid();
}

void TFrmOrdanixInput::BuildToolbar()
{
    btnInsert = AddToolButton(QStringLiteral("btnInsert"), QStringLiteral("插  行"), QStringLiteral("插入一行 Ctrl+I"));
    btnDelete = AddToolButton(QStringLiteral("btnDelete"), QStringLiteral("删  行"), QStringLiteral("删除一行 Ctrl+D"));
    btnSaveBill = AddToolButton(QStringLiteral("btnSaveBill"), QStringLiteral("保  存"), QStringLiteral("保存单 Ctrl+S"));
    AddToolButton(QStringLiteral("btnYy"), QStringLiteral(" 选  项"));
    btnpresent = new TToolButton(Toolbar);
    btnpresent->setObjectName(QStringLiteral("btnpresent"));
    btnpresent->SetCaption(QStringLiteral("赠  品"));
    // A check-style button that keeps its down state (F4 toggles it through click) and takes no
    // focus, so pressing it leaves the keyboard in the grid.
    btnpresent->SetStyle(TToolButton::tbsCheck);
    btnpresent->setFocusPolicy(Qt::NoFocus);
    btnpresent->setMinimumWidth(64);
    btnpresent->setToolTip(QStringLiteral("赠品 F4"));
    AddToolWidget(btnpresent);
    btnSet = AddToolButton(QStringLiteral("btnSet"), QStringLiteral("设  置"), QStringLiteral("设置 F6"));
    btnspload = AddToolButton(QStringLiteral("btnspload"), QStringLiteral("商品调入"), QStringLiteral("商品调入 F7"));
    btnLoadIn = AddToolButton(QStringLiteral("btnLoadIn"), QStringLiteral("导  入"), QStringLiteral("导入 F8"));
    BtnJxc = AddToolButton(QStringLiteral("BtnJxc"), QStringLiteral("进销存"), QStringLiteral("进销存 F5"));
    Cbpack = new TFlatCheckBox(QStringLiteral("启用多包装"), Toolbar);
    Cbpack->setObjectName(QStringLiteral("Cbpack"));
    // Checked until StartupAfterTemplates reads MorePack, which defaults to on when the key is
    // missing.
    Cbpack->SetChecked(true);
    Cbpack->setFocusPolicy(Qt::NoFocus);
    AddToolWidget(Cbpack);
    AddToolWidget(ChkTemplate);
    btnhand = AddToolButton(QStringLiteral("btnhand"), QStringLiteral("助  手"), QStringLiteral("助手 F1"));
    AddToolButton(QStringLiteral("btnExit"), QStringLiteral("退  出"));
    Toolbar->resize(Toolbar->width(), 30);

    // guard turns a member-function pointer into a closure with no arguments, so each button is
    // bound in one line; btnYy is bound with a plain lambda.
    const auto guard = [this](void (TFrmOrdanixInput::*Handler)()) {
        return [this, Handler] { (this->*Handler)(); };
    };
    btnInsert->OnClick = guard(&TFrmOrdanixInput::btnInsertClick);
    btnDelete->OnClick = guard(&TFrmOrdanixInput::btnDeleteClick);
    btnSaveBill->OnClick = guard(&TFrmOrdanixInput::btnSaveBillClick);
    btnSet->OnClick = guard(&TFrmOrdanixInput::btnSetClick);
    btnspload->OnClick = guard(&TFrmOrdanixInput::btnsploadClick);
    btnLoadIn->OnClick = guard(&TFrmOrdanixInput::btnLoadInClick);
    BtnJxc->OnClick = guard(&TFrmOrdanixInput::BtnJxcClick);
    btnhand->OnClick = guard(&TFrmOrdanixInput::btnhandClick);
    btnExit->OnClick = guard(&TFrmOrdanixInput::btnExitClick);
    btnYy->OnClick = [this] { btnYyClick(); };

    RopHelp = new TRopWin(this);
    RopHelp->setObjectName(QStringLiteral("RopHelp"));
}

void TFrmOrdanixInput::BuildHead()
{
    pnlLeft->resize(700, 76);
    HeadLabel(pnlLeft, QStringLiteral("订单日期:"), 0, 2, 84);
    edtddrq = HeadEdit(pnlLeft, "edtddrq", 86, 2, 110);
    edtddrq->SetReadOnly(true);
    HeadLabel(pnlLeft, QStringLiteral("订单有效日期:"), 200, 2, 90);
    pickddyxrq = new TFlatDateTimePicker(pnlLeft);
    pickddyxrq->setObjectName(QStringLiteral("pickddyxrq"));
    pickddyxrq->setDisplayFormat(ShownDayFormat);
    pickddyxrq->setCalendarPopup(true);
    pickddyxrq->setGeometry(292, 2, 110, 21);
    // Leaving the picker with the order date in it marks that date as seen, so CheckValidDate does
    // not pull the focus back to it.
    pickddyxrq->OnExit = [this] {
        // Left with the order date in it: the user has seen it there.
        if (pickddyxrq->Date() == OrderDate())
            FEqualValidDateSeen = true;
        CheckValidDate();
    };
    HeadLabel(pnlLeft, QStringLiteral("备  注:"), 406, 2, 50);
    edtdhbz = HeadEdit(pnlLeft, "edtdhbz", 458, 2, 212);
    // The note goes into every line's f_zbdhbz: no more is typed than the field keeps.
    edtdhbz->SetMaxLength(OrderColumn(TOrderCol::Zbdhbz).Save.Size);
    btndhbzselect = new TFlatButton(QStringLiteral("..."), pnlLeft);
    btndhbzselect->setObjectName(QStringLiteral("btndhbzselect"));
    btndhbzselect->setGeometry(672, 2, 24, 21);
    btndhbzselect->setFocusPolicy(Qt::NoFocus);
    btndhbzselect->setToolTip(QStringLiteral("选择日期时间 Alt+↓"));
    // Alt+Down in the empty note opens the date-and-time panel, as the button does.
    edtdhbz->OnKeyDown = [this](int& Key, TShiftState Shift) {
        if (Key == vk::Down && Shift == Qt::AltModifier) {
            Key = 0;
            btndhbzselectClick();
        }
    };

    HeadLabel(pnlLeft, QStringLiteral("入货部门编码:"), 0, 27, 84);
    edtrhbmbm = HeadEdit(pnlLeft, "edtrhbmbm", 86, 27, 110);
    HeadLabel(pnlLeft, QStringLiteral("入货部门名称:"), 200, 27, 90);
    edtrhbmmc = HeadEdit(pnlLeft, "edtrhbmmc", 292, 27, 200);
    HeadLabel(pnlLeft, QStringLiteral("供应商编码:"), 0, 52, 84);
    edtchbmbm = HeadEdit(pnlLeft, "edtchbmbm", 86, 52, 110);
    HeadLabel(pnlLeft, QStringLiteral("供应商名称:"), 200, 52, 90);
    edtchbmmc = HeadEdit(pnlLeft, "edtchbmmc", 292, 52, 200);

    // The four head edits share handlers. HeadRefresh on entry and on exit rewrites them from
    // Department and Supplier, so text typed without a completed pick is replaced by the last
    // picked record.
    for (TFlatEdit* e : {edtrhbmbm, edtrhbmmc, edtchbmbm, edtchbmmc}) {
        e->OnKeyDown = [this, e](int& Key, TShiftState Shift) { HeadKeyDown(e, Key, Shift); };
        e->OnKeyPress = [this, e](QChar& Key) { HeadKeyPress(e, Key); };
        e->OnEnter = [this] { HeadRefresh(); };
        e->OnExit = [this] { HeadRefresh(); };
    }
    setTabOrder(edtrhbmbm, edtrhbmmc);
    setTabOrder(edtrhbmmc, edtchbmbm);
    setTabOrder(edtchbmbm, edtchbmmc);
    // Tab from the supplier name goes on to the grid, where sgdInputEnter checks the head.
    setTabOrder(edtchbmmc, sgdInput);

    // The note's date-and-time panel belongs to PnlInput and stays hidden until btndhbzselectClick
    // opens it on an empty note.
    Pnldhbzdatetime = new TFlatPanel(PnlInput);
    Pnldhbzdatetime->setObjectName(QStringLiteral("Pnldhbzdatetime"));
    Pnldhbzdatetime->SetColor(OrderPanelColor);
    Pnldhbzdatetime->SetColorBorder(clGray);
    Pnldhbzdatetime->resize(236, 230);
    auto* title = new TLabel(QStringLiteral("选择日期时间"), Pnldhbzdatetime);
    title->SetTransparent(true);
    title->setGeometry(6, 4, 200, 16);
    McDhbz = new QCalendarWidget(Pnldhbzdatetime);
    McDhbz->setObjectName(QStringLiteral("McDhbz"));
    McDhbz->setGeometry(6, 22, 224, 168);
    McDhbz->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    McDhbz->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    HeadLabel(Pnldhbzdatetime, QStringLiteral("时间:"), 6, 198, 36);
    Fdtdhbz = new TFlatDateTimePicker(Pnldhbzdatetime);
    Fdtdhbz->setObjectName(QStringLiteral("Fdtdhbz"));
    Fdtdhbz->SetKind(TFlatDateTimePicker::dtkTime);
    Fdtdhbz->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    Fdtdhbz->setGeometry(44, 198, 90, 21);
    Fdtdhbz->setFocusPolicy(Qt::StrongFocus);
    btnSelect = new TFlatButton(QStringLiteral("确  定"), Pnldhbzdatetime);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    btnSelect->setGeometry(146, 198, 80, 22);
    Pnldhbzdatetime->hide();
    btndhbzselect->OnClick = [this] { btndhbzselectClick(); };
    btnSelect->OnClick = [this] { btnSelectClick(); };
}

void TFrmOrdanixInput::WireGrid()
{
    TAdvColumnGridEx& g = *sgdInput;
    g.Navigation.AdvanceOnEnter = true;
    g.OnKeyDown = [this](int& Key, TShiftState Shift) { sgdInputKeyDown(Key, Shift); };
    g.OnKeyPress = [this](QChar& Key) { sgdInputKeyPress(Key); };
    g.OnCanEditCell = [this](int ARow, int ACol, bool& CanEdit) { sgdInputCanEditCell(ARow, ACol, CanEdit); };
    g.OnSelectCell = [this](int ACol, int ARow, bool& CanSelect) { sgdInputSelectCell(ACol, ARow, CanSelect); };
    g.OnCellsChanged = [this](int ACol, int ARow) { sgdInputCellsChanged(ACol, ARow); };
    g.OnEnter = [this] { sgdInputEnter(); };
}

// ---------------------------------------------------------------- start-up and close

void TFrmOrdanixInput::FormCreate(QObject*)
{
    // The grid is cleared after start-up, so the screen opens on an empty order whatever start-up
    // did.
    RunStartup();
    ClearGrid();
}

void TFrmOrdanixInput::StartupDates()
{
    edtddrq->SetText(ShownDay(SysInfo.Dqrq));
    bool ok = false;
    // A stored "10" gives a valid-until date ten days after the order date; "0", "-3" or "abc"
    // give DefaultValidDays, that is seven days.
    int days = ReadIni(QuarnIniName, IniSection(), QStringLiteral("YxZq"), QStringLiteral("7"), QString())
                   .trimmed()
                   .toInt(&ok);
    // Only a period that gives a date after the order date, within the picker's years, is one:
    // anything else (a damaged value, 0, a negative number) would start every bill on a date
    // the valid-until rule pulls the focus to.
    if (!ok || days < 1 || OrderDate().addDays(days) > pickddyxrq->maximumDate())
        days = DefaultValidDays;
    const QDate valid = OrderDate().addDays(days);
    pickddyxrq->SetDate(valid);
    McDhbz->setSelectedDate(valid);
    // The time the note panel offers until the user changes it.
    Fdtdhbz->SetTime(QTime(12, 0, 0));
}

// Empty DateBegin and DateEnd are what the stock pop-up's RangeText treats as no range stored, so
// each start-up begins on the default range; the options are then read and a bill number asked
// for.
bool TFrmOrdanixInput::StartupBill()
{
    WriteIni(QuarnIniName, OptionSection(), QStringLiteral("DateBegin"), QString(), QString());
    WriteIni(QuarnIniName, OptionSection(), QStringLiteral("DateEnd"), QString(), QString());
    ReadOptions();
    return AskNewBillNo();
}

void TFrmOrdanixInput::StartupAfterTemplates()
{
    Cbpack->SetChecked(FlagOn(ReadIni(QuarnIniName, IniSection(), QStringLiteral("MorePack"), QStringLiteral("1"),
                                      QString())));
}

// A parameter error and a host refusal each show their own box and return false, leaving edtdjh as
// it was; only a successful call writes the new number.
bool TFrmOrdanixInput::AskNewBillNo()
{
    const THostParams params = NewBillNoParams(SysInfo.Dqny, SysInfo.Dybm);
    if (!params.Ok()) {
        MessageBox(this, params.Error(), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return false;
    }
    QVariant data;
    QVariant p = params.Value();
    if (!HostIntf->RunQueryFunction(qfNewBillNo, data, p)) {
        ShowHostErrors(this, data, QString());
        return false;
    }
    edtdjh->SetText(data.toString());
    return true;
}

// A missing key reads as "0", so each of the three options is off unless set.
void TFrmOrdanixInput::ReadOptions()
{
    const auto option = [](const char* Key) {
        return FlagOn(ReadIni(QuarnIniName, OptionSection(), QLatin1String(Key), QStringLiteral("0"), QString()));
    };
    CalcKcl = option("CalcKcl");
    Calcbv = option("Calcbv");
    FirstGys = option("FirstGys");
}

void TFrmOrdanixInput::FormShow()
{
    // EditedCol is reset before the base FormShow runs; the focus then starts on the receiving
    // department code.
    EditedCol = -1;
    TFrmOrderFrame::FormShow();
    edtrhbmbm->setFocus();
}

void TFrmOrdanixInput::CloseOrderScreen()
{
    // An open cell editor would write into the grid after it is gone.
    sgdInput->HideInplaceEdit();
    if (FrmJxcListshow && JxcShowing)
        delete FrmJxcListshow.data();
    FrmJxcListshow = nullptr;
    WriteIni(QuarnIniName, IniSection(), QStringLiteral("MorePack"), FlagText(Cbpack->Checked()), QString());
    WriteIni(QuarnIniName, OptionSection(), QStringLiteral("DateBegin"), QString(), QString());
    WriteIni(QuarnIniName, OptionSection(), QStringLiteral("DateEnd"), QString(), QString());
}

void TFrmOrdanixInput::FormClose(QObject* Sender, TCloseAction& Action)
{
    CloseOrderScreen();
    CloseFrame();
    // A start-up that failed before the order date was shown has no period to write; nor has a
    // valid-until date that is not after the order date: the period kept stays.
    const QDate order = OrderDate();
    // The period written is the days from order date to valid-until date, so a date seven days
    // later writes "7", which StartupDates reads back at the next start-up.
    if (order.isValid() && order.daysTo(pickddyxrq->Date()) > 0)
        WriteIni(QuarnIniName, IniSection(), QStringLiteral("Yxzq"),
                 QString::number(order.daysTo(pickddyxrq->Date())), QString());
    TFrmBase::FormClose(Sender, Action);
}

bool TFrmOrdanixInput::HotKeysEnabled() const
{
    // False while the lookup list of Quarn shows, so the screen's hot keys do not fire under an
    // open list.
    return !(Quarn && Quarn->List() && Quarn->List()->isVisible());
}

// The order of the checks decides who gets a key: the import log first, then the note panel, Ctrl
// shortcuts, the date calendar key, F5 for an open pop-up, the function-key buttons, and last the
// frame.
void TFrmOrdanixInput::FormKeyDown(int& Key, TShiftState Shift)
{
    // The import's log takes the keys while it shows.
    if (FLogPanel && FLogPanel->isVisible()) {
        FLogPanel->PanelKeyDown(Key, Shift);
        return;
    }
    if (!HotKeysEnabled() || NotePanelKeyDown(Key, Shift))
        return;
    // Every Ctrl combination returns here, known or not, so none reaches the frame's handler.
    if (Shift == Qt::ControlModifier) {
        TFlatButton* b = Key == 'D' ? btnDelete : Key == 'I' ? btnInsert : Key == 'S' ? btnSaveBill : nullptr;
        if (b) {
            Key = 0;
            b->Click();
        } else if (Key == 'T') {
            Key = 0;
            ChkTemplate->showPopup();
        } else if (Key == 'M') {
            Key = 0;
            Cbpack->click();
        }
        return;
    }
    // F4 in the valid-until date opens its calendar.
    if (TFlatDateTimePicker::IsCalendarKey(window()->focusWidget(), Key, Shift))
        return;
    // F5 with the stock pop-up open: the keys go to it, to move through its days.
    if (Shift == Qt::NoModifier && Key == vk::F5 && FrmJxcListshow && JxcShowing && FrmJxcListshow->isVisible()) {
        Key = 0;
        FrmJxcListshow->TakeKeyboard();
        return;
    }
    // The tool bar's other buttons on function keys (the change screen has no load-in or import).
    if (Shift == Qt::NoModifier) {
        // A key whose button is null falls through with b null to the frame, as on the change
        // screen for F8.
        QAbstractButton* b = Key == vk::F4 ? static_cast<QAbstractButton*>(btnpresent)
            : Key == vk::F5                ? BtnJxc
            : Key == vk::F6                ? btnSet
            : Key == vk::F7                ? btnspload
            : Key == vk::F8                ? btnLoadIn
            : Key == vk::F1                ? btnhand
                                           : nullptr;
        if (b) {
            Key = 0;
            b->click();
            return;
        }
    }
    TFrmOrderFrame::FormKeyDown(Key, Shift);
}

// ---------------------------------------------------------------- head

void TFrmOrdanixInput::HeadKeyDown(QObject* Sender, int& Key, TShiftState)
{
    if (!Quarn)
        return;
    const QString name = Sender->objectName().toLower();
    auto* edit = qobject_cast<TFlatEdit*>(Sender);
    if (!edit)
        return;
    const bool dept = name == QLatin1String("edtrhbmbm") || name == QLatin1String("edtrhbmmc");
    const bool code = name == QLatin1String("edtrhbmbm") || name == QLatin1String("edtchbmbm");
    switch (Key) {
    case vk::Return:
        if (Lines.Count() == 0)
            HeadPick(edit);
        break;
    case vk::Escape: FocusGrid(); break;
    case vk::Up:
        if (code)
            edtdjh->setFocus();
        else
            (dept ? edtrhbmbm : edtchbmbm)->setFocus();
        break;
    case vk::Down:
        if (dept)
            edtchbmbm->setFocus();
        else
            FocusGrid();
        break;
    default: break;
    }
}

// Names ending in "bm" search by code, the others by name. The lookup opens at the lower right
// corner of the edit, and WaitForPick holds here until it is done; self and Quarn are checked
// afterwards because the screen or the lookup may be gone by then.
void TFrmOrdanixInput::HeadPick(TFlatEdit* Edit)
{
    const QPointer<TFrmOrdanixInput> self(this);
    const QString name = Edit->objectName().toLower();
    const bool dept = name.startsWith(QLatin1String("edtrhbm"));
    const bool byCode = name.endsWith(QLatin1String("bm"));
    const int left = pnlLeft->x() + Edit->x() + Edit->width();
    const int top = pnlLeft->y() + Edit->y() + Edit->height();
    const QString filter = Edit->Text().trimmed();
    // The records themselves are filled: the lookup moves the focus on as soon as it fills them.
    if (dept) {
        Quarn->LookupDepartment(byCode ? 0 : 1, PnlInput, left, top, 0, 0, clWhite, Department, filter,
                                Edit, edtchbmbm, QString(), QString(), QStringLiteral("0"), QString());
    } else {
        Quarn->LookupManufacturer(byCode ? 3 : 4, PnlInput, left, top, 0, 0, clWhite, Supplier,
                                  filter, Edit, sgdInput);
    }
    TQuarnClass::WaitForPick(Quarn.get());
    if (!self || !Quarn)
        return;
    if (dept) {
        // An empty code means nothing was picked: the focus stays where the lookup left it.
        if (Department.Bmbm.isEmpty())
            return;
        HeadRefresh();
        if (byCode) {
            edtchbmbm->setFocus();
        } else {
            FocusGrid();
            edtchbmbm->setFocus();
        }
    } else {
        if (Supplier.Csbm.isEmpty())
            return;
        // The pick has taken the focus to the grid already; when its entry checks sent it on to
        // the missing department, they said why, and once is enough.
        const bool sentToDepartment = window()->focusWidget() == edtrhbmbm;
        HeadRefresh();
        if (!sentToDepartment)
            FocusGrid();
        // The cursor moves on to the goods-code cell only when the grid really has the focus and
        // both head records are filled.
        if (sgdInput->hasFocus() && !Supplier.Csbm.isEmpty() && !Department.Bmbm.isEmpty())
            GotoNextEditableCell(*sgdInput, Spbm);
    }
}

void TFrmOrdanixInput::FocusGrid()
{
    sgdInput->setFocus();
}

// Enter is dropped here because HeadKeyDown handles it. The two code edits take only digits and
// backspace: typing "A" there is dropped.
void TFrmOrdanixInput::HeadKeyPress(QObject* Sender, QChar& Key)
{
    if (Key == QChar('\r')) {
        Key = QChar();
        return;
    }
    const QString name = Sender->objectName();
    if ((name == QLatin1String("edtrhbmbm") || name == QLatin1String("edtchbmbm"))
        && !(Key >= QChar('0') && Key <= QChar('9')) && Key != QChar('\b'))
        Key = QChar();
}

void TFrmOrdanixInput::HeadRefresh()
{
    CheckValidDate();
    edtchbmbm->SetText(Supplier.Csbm);
    edtchbmmc->SetText(Supplier.Csmc);
    edtrhbmbm->SetText(Department.Bmbm);
    edtrhbmmc->SetText(Department.Bmmc);
}

// A later valid-until date clears the seen flag; an equal one sends the focus to the picker once
// and then is accepted; an earlier one is set to the order date with a message. For example, a
// date two days before the order date becomes the order date, the box explains this, and the focus
// goes to the picker.
void TFrmOrdanixInput::CheckValidDate()
{
    const QDate order = OrderDate();
    if (!order.isValid())
        return;
    const QDate valid = pickddyxrq->Date();
    if (valid > order) {
        FEqualValidDateSeen = false;
        return;
    }
    if (valid == order) {
        // The picker had the focus with this date, or takes it now once: then it stays.
        if (FEqualValidDateSeen)
            return;
        FEqualValidDateSeen = true;
        if (!pickddyxrq->hasFocus())
            pickddyxrq->setFocus();
        return;
    }
    // Set before the box: the focus changes it brings find the date mended.
    FEqualValidDateSeen = true;
    pickddyxrq->SetDate(order);
    MessageBox(this, QStringLiteral("订单有效日期不能早于订单日期，已改为订单日期") + ShownDayText(order) + QStringLiteral("。"),
               QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    pickddyxrq->setFocus();
}

// Nothing is checked after a failed start-up. The supplier is checked before the department, and a
// missing one sends the focus back to its code edit.
void TFrmOrdanixInput::sgdInputEnter()
{
    if (StartFailed)
        return;
    if (Supplier.Csbm.isEmpty()) {
        Warn(QStringLiteral("供应商编码不能为空!"));
        edtchbmbm->setFocus();
    } else if (Department.Bmbm.isEmpty()) {
        Warn(QStringLiteral("入货部门编码不能为空!"));
        edtrhbmbm->setFocus();
    } else {
        SkipReadOnlyColumns(*sgdInput);
    }
}

// The lines and grid are emptied before the host is asked for a number. When it gives none the
// method stops there: the lines are gone, but the head records, detail panel and notes keep the
// previous bill's values.
void TFrmOrdanixInput::NewBill()
{
    Lines.Clear();
    CurLine = nullptr;
    PendingInsert = false;
    EditedCol = -1;
    edtdjh->clear();
    ClearGrid();
    sgdInput->MoveCurrent(sgdInput->Col(), 1);
    GotoNextEditableCell(*sgdInput, Spbm);
    SetFooterSums();
    btnpresent->SetDown(false);
    if (lblLoadInNote)
        lblLoadInNote->hide();
    if (!AskNewBillNo())
        return;
    ClearDetailPanel();
    edtbz_->clear();
    Department = TDepartmentInfo();
    Supplier = TManufacturerInfo();
    for (TFlatEdit* e : {edtrhbmbm, edtrhbmmc, edtchbmbm, edtchbmmc, edtdhbz})
        e->clear();
    // The next bill starts with its head: the receiving department first.
    edtrhbmbm->setFocus();
}

// The dialog is scoped so it is destroyed before ReadOptions rereads the options, whatever exec
// returned.
void TFrmOrdanixInput::btnSetClick()
{
    QStringList departments;
    Quarn->ListDepartmentsOfType(QStringLiteral("00"), departments);
    {
        TFrmOrderSet dialog(this, OptionMode, SysInfo.Dqrq, &departments);
        dialog.exec();
    }
    ReadOptions();
}

// With BatchAndSubCode false the three fields flagged as batch or sub-code are left out of the
// list; Tail follows the page entries after an empty line.
void TFrmOrdanixInput::ShowHelpNote(bool BatchAndSubCode, const QStringList& Tail)
{
    static const char* const Variables[][2] = {
        {"dhrq", "订货日期"}, {"yxrq", "有效日期"}, {"djh", "单 据 号"}, {"zbdhbz", "主表订货备注"},
        {"rhbm", "入货部门编码"}, {"rhmc", "入货部门名称"}, {"chbm", "出货部门编码"},
        {"chmc", "出货部门名称"}, {"dhbm", "订货部门编码"}, {"dhmc", "订货部门名称"},
        {"dhrbm", "订货人编码"}, {"dhrmc", "订货人名称"}, {"PrintFlag", "打印标志"},
        {"numformat", "数量精度格式"}, {"dz", "地址"}, {"lxdh", "联系电话"}, {"cz", "传真"},
        {"shdwlxr", "送货单位联系人"}, {"shdwdh", "送货单位电话"}, {"shdwcz", "送货单位传真"}};
    static const struct {
        const char* Name;
        const char* Label;
        bool BatchOrSubCode;
    } Fields[] = {
        {"f_Spbm", "商品编码", false}, {"f_Sphh", "商品货号", false}, {"f_Sptm", "商品条码", false},
        {"f_bzSptm", "基本商品条码", false}, {"f_Spmc", "商品名称", false}, {"f_Spcd", "商品产地", false},
        {"f_spph", "商品批号", true}, {"f_scrq", "生产日期", true}, {"f_zmbm", "子码编码", true},
        {"f_zmmc", "子码名称", false}, {"f_ggxh", "规格型号", false}, {"f_sl", "商品税率", false},
        {"f_Jldw", "计量单位", false}, {"f_dwbl", "包 装 率", false}, {"f_dhsl", "数    量", false},
        {"f_bzjldw", "标准计量单位", false}, {"f_dhdj", "无税单价", false},
        {"f_dhhsdj", "含税单价", false}, {"f_dhje", "无税金额", false}, {"f_dhhsje", "含税金额", false},
        {"f_dhsj", "税    金", false}, {"f_thyybm", "原因编码", false}, {"f_yymc", "原因名称", false},
        {"f_dhbz", "订货备注", false}};
    QStringList lines{QStringLiteral("可输出项(报表名称为直配订单)：")};
    for (const auto& v : Variables)
        lines << QStringLiteral("[%1] %2").arg(QLatin1String(v[0]), QString::fromUtf8(v[1]));
    for (const auto& f : Fields)
        if (BatchAndSubCode || !f.BatchOrSubCode)
            lines << QStringLiteral("[Cdsprint.\"%1\"] %2").arg(QLatin1String(f.Name), QString::fromUtf8(f.Label));
    lines << QStringLiteral("[Page#] 页   码") << QStringLiteral("[TotalPages] 总计页码") << QString() << Tail;
    RopHelp->SetLines(lines);
    RopHelp->ShowUnder(btnhand);
}

// The entry screen lists every field, then its keys and the import's line format.
void TFrmOrdanixInput::btnhandClick()
{
    ShowHelpNote(true, {QStringLiteral("插  行: Ctrl+I"), QStringLiteral("删  行: Ctrl+D"),
                        QStringLiteral("保  存: Ctrl+S"), QStringLiteral("选  项: F3"),
                        QStringLiteral("赠  品: F4"), QStringLiteral("进销存: F5"), QStringLiteral("设  置: F6"),
                        QStringLiteral("商品调入: F7"), QStringLiteral("导  入: F8"), QStringLiteral("助  手: F1"),
                        QStringLiteral("打印模板: Ctrl+T"), QStringLiteral("多 包 装: Ctrl+M"),
                        QStringLiteral("日期日历: Alt+↓ 或 F4"), QStringLiteral("备注日期时间: Alt+↓"),
                        QStringLiteral("退  出: ESC"), QString(),
                        QStringLiteral("导入文本格式(逗号为半角状态)："), QStringLiteral("商品编码,直配数量")});
}

void TFrmOrdanixInput::btnExitClick()
{
    // No is the default: Esc and then Enter does not drop the lines entered.
    if (MessageBox(this, QStringLiteral("你确认要退出") + lblTitle->text() + QStringLiteral("录入吗？"),
                   QStringLiteral("提问"), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2)
        == IDYES)
        close();
}

// Does nothing once the note has text; otherwise each call toggles the panel below the note edit.
void TFrmOrdanixInput::btndhbzselectClick()
{
    if (!edtdhbz->Text().trimmed().isEmpty())
        return;
    Pnldhbzdatetime->move(edtdhbz->x() + pnlLeft->x(), edtdhbz->y() + edtdhbz->height() + 1);
    Pnldhbzdatetime->setVisible(!Pnldhbzdatetime->isVisible());
    Pnldhbzdatetime->raise();
    // The keyboard goes with the panel: the arrows move the day, Tab goes on to the time.
    if (Pnldhbzdatetime->isVisible())
        McDhbz->setFocus();
    else
        edtdhbz->setFocus();
}

// True when the key was handled. It acts only while the focus is on one of the panel's three
// stops; Tab wraps around, so Tab on the button goes to the calendar, and Shift+Tab on the
// calendar gives (0 - 1 + 3) % 3 = 2, the button.
bool TFrmOrdanixInput::NotePanelKeyDown(int& Key, TShiftState Shift)
{
    if (!Pnldhbzdatetime->isVisible())
        return false;
    QWidget* focus = window()->focusWidget();
    const QList<QWidget*> stops{McDhbz, Fdtdhbz, btnSelect};
    int at = -1;
    for (int i = 0; i < stops.size(); ++i)
        if (focus && (focus == stops[i] || stops[i]->isAncestorOf(focus)))
            at = i;
    if (at < 0)
        return false;
    if (Key == vk::Escape && Shift == Qt::NoModifier) {
        Key = 0;
        Pnldhbzdatetime->hide();
        edtdhbz->setFocus();
    } else if (Key == vk::Return && Shift == Qt::NoModifier) {
        Key = 0;
        btnSelectClick();
    } else if (Key == vk::Tab && !(Shift & (Qt::ControlModifier | Qt::AltModifier))) {
        // Tab stays in the panel while it shows.
        const int step = Shift & Qt::ShiftModifier ? -1 : 1;
        Key = 0;
        stops[(at + step + stops.size()) % stops.size()]->setFocus(Qt::TabFocusReason);
    } else {
        return false;
    }
    return true;
}

// Writes only into an empty note: the shown day of the chosen date, a space and the time as
// HH:mm:ss; the panel closes either way.
void TFrmOrdanixInput::btnSelectClick()
{
    if (edtdhbz->Text().trimmed().isEmpty())
        edtdhbz->SetText(ShownDayText(McDhbz->selectedDate()) + QLatin1Char(' ')
                         + Fdtdhbz->Time().toString(QStringLiteral("HH:mm:ss")));
    Pnldhbzdatetime->hide();
    edtdhbz->setFocus();
}

void TFrmOrdanixInput::Warn(const QString& Text)
{
    MessageBox(this, Text, QStringLiteral("警告"), MB_OK | MB_ICONWARNING);
}

