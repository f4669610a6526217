/*
 * Builds the screen for changing and deleting existing direct orders on top of the entry screen. A
 * browsing core created at start-up shares the screen's Lines and does the loading, navigation,
 * lookup and deleting, returning a result whose message ShowResult shows and whose loaded order
 * ShowBill puts on screen. FOrderEdited is set by edits to the valid-until date, the note and the
 * supplier pick, and cleared by a load or a save. While it is set, navigation gets an asker so the
 * user must agree to drop the changes. Start-up ends by moving to the last order, and the screen
 * fails to start when none is found.
 */
#include "entry/UnitOrdanixModify.h"

#include "core/UnitFZHSClass.h"
#include "core/UnitLineCalcGrid.h"
#include "entry/UnitJxcListShow.h"
#include "frame/UnitOrderPrint.h"
#include "entry/UnitOrderSet.h"
#include "model/OrderColumns.h"
#include "platform/data/DataPacket.h"
#include "platform/widgets/RopWin.h"
#include "platform/win/MessageBox.h"
#include "platform/data/StrToInt.h"
#include "shell/FlatDialog.h"
#include "model/HostProtocol.h"
#include "shell/UnitHint.h"
#include "shell/global.h"

#include <QBoxLayout>
#include <QCalendarWidget>

#include <cmath>
#include <stdexcept>

using namespace ordercol;

// The receiving-department edits lose all key and focus handlers, so they only display. The
// supplier edits stay read-only but send key presses to SupplierKeyDown.
TFrmOrdanixModify::TFrmOrdanixModify(QWidget* Owner) : TFrmOrdanixInput(Owner, TOrderScreenKind::Modify)
{
    setObjectName(QStringLiteral("FrmOrdanixModify"));
    BuildToolbar();
    // The receiving department only shows the order's; the supplier changes only by a pick.
    for (TFlatEdit* e : {edtrhbmbm, edtrhbmmc}) {
        e->SetReadOnly(true);
        e->OnKeyDown = nullptr;
        e->OnKeyPress = nullptr;
        e->OnEnter = nullptr;
        e->OnExit = nullptr;
    }
    for (TFlatEdit* e : {edtchbmbm, edtchbmmc}) {
        e->SetReadOnly(true);
        e->OnKeyDown = [this, e](int& Key, TShiftState Shift) { SupplierKeyDown(e, Key, Shift); };
    }
    // The head's own changes; a load sets both and then counts as unchanged.
    connect(pickddyxrq, &QDateTimeEdit::dateChanged, this, [this] { FOrderEdited = true; });
    connect(edtdhbz, &QLineEdit::textChanged, this, [this] { FOrderEdited = true; });
    // FormCreate runs last, after the toolbar and handlers exist, because start-up loads an order
    // into them.
    FormCreate(this);
}

TFrmOrdanixModify::~TFrmOrdanixModify() = default;

void TFrmOrdanixModify::BuildToolbar()
{
    // Two rows of buttons.
    static_cast<QBoxLayout*>(Toolbar->layout())->setDirection(QBoxLayout::TopToBottom);
    QHBoxLayout* row = nullptr;
    const auto newRow = [&] {
        auto* w = new QWidget(Toolbar);
        row = new QHBoxLayout(w);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(1);
        AddToolWidget(w);
    };
    const auto add = [&](QWidget* w) {
        w->setFocusPolicy(Qt::NoFocus);
        w->setMinimumWidth(64);
        row->addWidget(w);
    };
    // btnYy and btnExit already exist on the frame and are moved into the row, not created. Every
    // other name gets a new button owned by the toolbar.
    const auto button = [&](const char* Name, const QString& Caption, const QString& Hint = {}) {
        const QString name = QString::fromLatin1(Name);
        TFlatButton* b = name == QLatin1String("btnYy") ? btnYy
            : name == QLatin1String("btnExit")          ? btnExit
                                                        : new TFlatButton(Caption, Toolbar);
        b->setObjectName(name);
        b->SetCaption(Caption);
        if (!Hint.isEmpty())
            b->setToolTip(Hint);
        add(b);
        return b;
    };
    newRow();
    btnFirst = button("btnFirst", QStringLiteral("首  张"));
    btnPrev = button("btnPrev", QStringLiteral("前一张"));
    btnNext = button("btnNext", QStringLiteral("下一张"));
    btnLast = button("btnLast", QStringLiteral("末  张"));
    btnBillNo = button("btnBillNo", QStringLiteral("单  号 "), QStringLiteral("单号 F2"));
    btnInsert = button("btnInsert", QStringLiteral("插  行"), QStringLiteral("插入一行 Ctrl+I"));
    btnDelete = button("btnDelete", QStringLiteral("删  行"), QStringLiteral("删除一行 Ctrl+D"));
    btnDeleteBill = button("btnDeleteBill", QStringLiteral("删  除"));
    btnSaveBill = button("btnSaveBill", QStringLiteral("保  存"), QStringLiteral("保存单 Ctrl+S"));
    row->addStretch();
    newRow();
    button("btnYy", QStringLiteral(" 选  项"));
    btnpresent = new TToolButton(Toolbar);
    btnpresent->setObjectName(QStringLiteral("btnpresent"));
    btnpresent->SetCaption(QStringLiteral("赠  品"));
    btnpresent->SetStyle(TToolButton::tbsCheck);
    btnpresent->setToolTip(QStringLiteral("赠品 F4"));
    add(btnpresent);
    btnSet = button("btnSet", QStringLiteral("设  置"), QStringLiteral("设置 F6"));
    BtnJxc = button("BtnJxc", QStringLiteral("进销存"), QStringLiteral("进销存 F5"));
    Cbpack = new TFlatCheckBox(QStringLiteral("启用多包装"), Toolbar);
    Cbpack->setObjectName(QStringLiteral("Cbpack"));
    Cbpack->SetChecked(true);
    add(Cbpack);
    add(ChkTemplate);
    ChkTemplate->setMinimumWidth(120);
    btnhand = button("btnhand", QStringLiteral("助  手"), QStringLiteral("助手 F1"));
    button("btnExit", QStringLiteral("退  出"));
    row->addStretch();
    // The toolbar is 60 pixels high so that both rows fit.
    Toolbar->resize(Toolbar->width(), 60);

    // Turns a member-function pointer into a click handler bound to this screen.
    const auto on = [this](void (TFrmOrdanixModify::*Handler)()) {
        return [this, Handler] { (this->*Handler)(); };
    };
    btnFirst->OnClick = on(&TFrmOrdanixModify::btnFirstClick);
    btnPrev->OnClick = on(&TFrmOrdanixModify::btnPrevClick);
    btnNext->OnClick = on(&TFrmOrdanixModify::btnNextClick);
    btnLast->OnClick = on(&TFrmOrdanixModify::btnLastClick);
    btnBillNo->OnClick = on(&TFrmOrdanixModify::btnBillNoClick);
    btnInsert->OnClick = on(&TFrmOrdanixModify::btnInsertClick);
    btnDelete->OnClick = on(&TFrmOrdanixModify::btnDeleteClick);
    btnDeleteBill->OnClick = on(&TFrmOrdanixModify::btnDeleteBillClick);
    btnSaveBill->OnClick = on(&TFrmOrdanixModify::btnSaveBillClick);
    btnSet->OnClick = on(&TFrmOrdanixModify::btnSetClick);
    BtnJxc->OnClick = on(&TFrmOrdanixModify::BtnJxcClick);
    btnhand->OnClick = on(&TFrmOrdanixModify::btnhandClick);
    btnExit->OnClick = on(&TFrmOrdanixModify::btnExitClick);
    btnYy->OnClick = [this] { btnYyClick(); };

    RopHelp = new TRopWin(this);
    RopHelp->setObjectName(QStringLiteral("RopHelp"));
}

// ---------------------------------------------------------------- start-up and close

void TFrmOrdanixModify::FormCreate(QObject*)
{
    // The start-up ends by loading an order: the grid is not emptied afterwards.
    RunStartup();
}

void TFrmOrdanixModify::StartupDates()
{
    // The valid-until date and the note's calendar come with the first order loaded.
    edtddrq->SetText(ShownDay(SysInfo.Dqrq));
}

bool TFrmOrdanixModify::StartupBill()
{
    // Both period keys are written empty in this screen's option section before the browsing core
    // is made.
    WriteIni(QuarnIniName, OptionSection(), QStringLiteral("DateBegin"), QString(), QString());
    WriteIni(QuarnIniName, OptionSection(), QStringLiteral("DateEnd"), QString(), QString());
    Browse = std::make_unique<TBillBrowse>(TBrowseKind::Change, HostIntf.get(), *Quarn, SysInfo, Lines);
    Browse->SetPeriod(SysInfo.Dqny);
    // Each wait window is shown, painted and handed over as a shared_ptr<void>, so it lives as
    // long as the holder keeps the pointer.
    Browse->SetWaitWindow([this]() -> std::shared_ptr<void> {
        auto hint = std::make_shared<TFrmHint>(this);
        hint->show();
        hint->Refresh();
        return hint;
    });
    // Runs after Browse exists, so the options also reach the browsing core.
    LoadCalcOptions();
    return true;
}

void TFrmOrdanixModify::StartupAfterTemplates()
{
    TFrmOrdanixInput::StartupAfterTemplates();
    btnLastClick();
    // The message of the navigation is the only one: no pending order means no screen.
    if (BillNo().isEmpty())
        StartFailed = true;
}

void TFrmOrdanixModify::LoadCalcOptions()
{
    // Missing keys read as "0", so both figures are off by default. The Browse check covers calls
    // made before it exists.
    CalcKcl = FlagOn(ReadIni(QuarnIniName, OptionSection(), QStringLiteral("CalcKcl"), QStringLiteral("0"), QString()));
    Calcbv = FlagOn(ReadIni(QuarnIniName, OptionSection(), QStringLiteral("Calcbv"), QStringLiteral("0"), QString()));
    if (Browse)
        Browse->SetCalcOptions(CalcKcl, Calcbv);
}

void TFrmOrdanixModify::FormShow()
{
    EditedCol = -1;
    sgdInput->setFocus();
    TAdvColumnGridEx& g = *sgdInput;
    // The move to row 1 is marked internal so it is not handled as leaving a row.
    FInternalMove = true;
    g.MoveCurrent(g.Col(), 1);
    FInternalMove = false;
    GotoNextEditableCell(g, Spbm);
    TFrmOrderFrame::FormShow();
}

void TFrmOrdanixModify::FormClose(QObject* Sender, TCloseAction& Action)
{
    CloseOrderScreen();
    // The browsing core holds the business object that the frame frees.
    Browse.reset();
    CloseFrame();
    TFrmBase::FormClose(Sender, Action);
}

void TFrmOrdanixModify::FormKeyDown(int& Key, TShiftState Shift)
{
    if (!Quarn || !HotKeysEnabled())
        return;
    // Ctrl+X deletes the order. F9 to F12 and F2 move or look up orders with or without Ctrl.
    if (Shift == Qt::ControlModifier && Key == 'X') {
        Key = 0;
        btnDeleteBill->Click();
        return;
    }
    if (Shift == Qt::NoModifier || Shift == Qt::ControlModifier) {
        TFlatButton* b = Key == vk::F9 ? btnFirst
            : Key == vk::F10           ? btnPrev
            : Key == vk::F11           ? btnNext
            : Key == vk::F12           ? btnLast
            : Key == vk::F2            ? btnBillNo
                                       : nullptr;
        if (b) {
            Key = 0;
            b->Click();
            return;
        }
        // Ctrl+Esc and Ctrl+F3 bypass the entry screen's handling and reach the frame as the
        // unmodified keys. All other keys go to the entry screen.
        if (Shift == Qt::ControlModifier && (Key == vk::Escape || Key == vk::F3)) {
            TFrmOrderFrame::FormKeyDown(Key, Qt::NoModifier);
            return;
        }
    }
    TFrmOrdanixInput::FormKeyDown(Key, Shift);
}

void TFrmOrdanixModify::btnExitClick()
{
    // No is the default: Esc and then Enter does not drop the lines entered.
    if (MessageBox(this, QStringLiteral("你确认要退出") + lblTitle->text() + QStringLiteral("修改吗？"),
                   QStringLiteral("提问"), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2)
        == IDYES)
        close();
}

void TFrmOrdanixModify::btnhandClick()
{
    QStringList keys;
    for (const char* k : {"插  行: Ctrl+I", "删  行: Ctrl+D", "保  存: Ctrl+S", "删  除: Ctrl+X", "选  项: F3",
                          "首  张: F9", "前一张: F10", "下一张: F11", "末  张: F12", "单  号: F2",
                          "赠  品: F4", "进销存: F5", "设  置: F6", "助  手: F1", "打印模板: Ctrl+T",
                          "多 包 装: Ctrl+M", "日期日历: Alt+↓ 或 F4", "备注日期时间: Alt+↓", "退  出: ESC"})
        keys << QString::fromUtf8(k);
    ShowHelpNote(false, keys);
}

void TFrmOrdanixModify::btnSetClick()
{
    QStringList departments;
    Quarn->ListDepartmentsOfType(QStringLiteral("00"), departments);
    {
        TFrmOrderSet dialog(this, OptionMode, SysInfo.Dqrq, &departments);
        dialog.exec();
    }
    LoadCalcOptions();
}

// ---------------------------------------------------------------- browsing

void TFrmOrdanixModify::btnFirstClick()
{
    // AskToLeave is evaluated before navigating, so it reflects the order still shown.
    ShowResult(Browse->Navigate(TBrowseMove::First, AskToLeave()));
}

void TFrmOrdanixModify::btnPrevClick()
{
    ShowResult(Browse->Navigate(TBrowseMove::Prior, AskToLeave()));
}

void TFrmOrdanixModify::btnNextClick()
{
    ShowResult(Browse->Navigate(TBrowseMove::Next, AskToLeave()));
}

void TFrmOrdanixModify::btnLastClick()
{
    ShowResult(Browse->Navigate(TBrowseMove::Last, AskToLeave()));
}

void TFrmOrdanixModify::btnBillNoClick()
{
    // A cancelled box leaves the default, which is then looked up like a typed number.
    QString typed = BillNo();
    // The current number is both the box's default and the starting value of typed.
    FlatInputQueryDefault(QStringLiteral("输入"), QStringLiteral("请输入直配订单号:"), BillNo(), typed);
    ShowResult(Browse->FindBill(typed, AskToLeave()));
}

TBillBrowse::TAskUser TFrmOrdanixModify::AskToLeave()
{
    // Browsing drops the shown order's unsaved changes: only after the user said so.
    if (!FOrderEdited)
        return {};
    return [this](const TBrowseBox& Question) {
        return MessageBox(this, Question.Text, Question.Caption, Question.Flags) == IDYES;
    };
}

bool TFrmOrdanixModify::LoadBill(const QString& BillNo, const QString& DeptCode)
{
    const TBrowseResult r = Browse->LoadBill(BillNo, DeptCode);
    ShowResult(r);
    return r.Loaded;
}

void TFrmOrdanixModify::ShowResult(const TBrowseResult& Result)
{
    const QPointer<TFrmOrdanixModify> self(this);
    // The message comes first, even for a loaded order, and may name a widget by object name to
    // focus.
    if (!Result.Box.Empty()) {
        MessageBox(this, Result.Box.Text, Result.Box.Caption, Result.Box.Flags);
        if (!self)
            return;
        if (!Result.Box.Focus.isEmpty())
            if (auto* w = findChild<QWidget*>(Result.Box.Focus))
                w->setFocus();
    }
    // The screen is rebuilt only when the result says an order was loaded.
    if (Result.Loaded)
        ShowBill();
}

void TFrmOrdanixModify::ClearBill()
{
    Browse->ClearBill();
    ClearScreen();
}

void TFrmOrdanixModify::ClearScreen()
{
    TAdvColumnGridEx& g = *sgdInput;
    // The lines may already be the next bill's: moving off a row must not check it.
    FInternalMove = true;
    g.HideInplaceEdit();
    edtdjh->clear();
    ClearGrid();
    g.MoveCurrent(g.Col(), 1);
    GotoNextEditableCell(g, Spbm);
    FInternalMove = false;
    SetFooterSums();
    ClearDetailPanel();
    edtbz_->clear();
    // The supplier is reset here; the departments are rebuilt by ShowBill.
    Supplier = TManufacturerInfo();
    for (TFlatEdit* e : {edtchbmbm, edtchbmmc, edtrhbmbm, edtrhbmmc, edtdhbz})
        e->clear();
    CurLine = nullptr;
    PendingInsert = false;
    EditedCol = -1;
}

void TFrmOrdanixModify::ShowBill()
{
    // The screen is emptied without the new lines, so that leaving the old row neither checks
    // nor recalculates one of them from emptied cells.
    {
        TIndentRecords loaded;
        loaded.Swap(Lines);
        ClearScreen();
        Lines.Swap(loaded);
    }
    const TBillHead& h = Browse->Head();
    edtdhbz->SetText(h.Zbdhbz);
    edtddrq->SetText(ShownDay(h.Dhrq));
    // These setters fire the head's change signals, which set FOrderEdited. It is therefore
    // cleared at the end.
    pickddyxrq->SetDate(h.YxrqDate);
    McDhbz->setSelectedDate(h.YxrqDate);
    Fdtdhbz->SetTime(QTime(12, 0, 0));
    edtdjh->SetText(h.Djh);
    edtzdr->SetText(h.Zdrmc);
    // Both departments are rebuilt holding only the code and name carried by the head.
    Department = TDepartmentInfo();
    Department.Bmbm = h.Rhbm;
    Department.Bmmc = h.Rhbmmc;
    OrderDept = TDepartmentInfo();
    OrderDept.Bmbm = h.Dhbm;
    OrderDept.Bmmc = h.Dhbmmc;
    Supplier.Csbm = h.Chbm;
    Supplier.Csmc = h.Chbmmc;
    edtrhbmbm->SetText(h.Rhbm);
    edtrhbmmc->SetText(h.Rhbmmc);
    edtchbmbm->SetText(h.Chbm);
    edtchbmmc->SetText(h.Chbmmc);

    TAdvColumnGridEx& g = *sgdInput;
    const int count = Lines.Count();
    // The row count comes from the browsing core plus two. Each row's cells are also built by the
    // core.
    g.SetRowCount(Browse->GridDataRows(count) + 2);
    for (int i = 0; i < count; ++i) {
        const QStringList cells = Browse->LineCells(i);
        for (int c = 0; c < cells.size(); ++c)
            g.SetCells(c, i + 1, cells.at(c));
        const bool gift = Lines.Items(i)->Zpbz;
        // The gift toggle is set per line, so it ends matching the last line. With no lines it is
        // left as it was.
        btnpresent->SetDown(gift);
        SetRowColor(i + 1, gift ? GiftColor : RowColor);
    }
    SetFooterSums();
    g.CalcFooter();
    // As in FormShow, the move to row 1 is internal, so no row is checked.
    FInternalMove = true;
    g.MoveCurrent(g.Col(), 1);
    GotoNextEditableCell(g, Spbm);
    FInternalMove = false;
    ShowRowInfo(1);
    FOrderEdited = false;
}

// ---------------------------------------------------------------- editing

void TFrmOrdanixModify::SupplierKeyDown(TFlatEdit* Edit, int& Key, TShiftState Shift)
{
    // Keys other than Enter get the head's usual handling.
    if (Key != vk::Return) {
        HeadKeyDown(Edit, Key, Shift);
        return;
    }
    // Enter picks a supplier only before any line exists; after that the supplier is fixed.
    if (!Quarn || Lines.Count() > 0)
        return;
    const QPointer<TFrmOrdanixModify> self(this);
    HeadPick(Edit);
    // The pick may close the form or run before the browsing core exists, so both are checked
    // before using them.
    if (!self || !Browse)
        return;
    Browse->SetSupplier(Supplier.Csbm, Supplier.Csmc);
    FOrderEdited = true;
    sgdInput->setFocus();
    GotoNextEditableCell(*sgdInput, Spbm);
}

void TFrmOrdanixModify::sgdInputEnter()
{
    // After a failed start the grid does nothing on entry.
    if (StartFailed)
        return;
    if (Supplier.Csbm.isEmpty()) {
        Warn(QStringLiteral("供应商编码不能为空!"));
        edtchbmbm->setFocus();
    } else {
        SkipReadOnlyColumns(*sgdInput);
    }
}

TRowCheckRules TFrmOrdanixModify::RowCheckRules() const
{
    return TRowCheckRules::Change();
}

QString TFrmOrdanixModify::RowRefusalText(const TRowCheck& Check) const
{
    // A zero quantity gets this screen's own text; other rules use the entry screen's.
    if (Check.Rule == TRowRule::Zero)
        return QStringLiteral("订购数量不能为零！");
    return TFrmOrdanixInput::RowRefusalText(Check);
}

// ---------------------------------------------------------------- saving and deleting

bool TFrmOrdanixModify::OwnBillControl()
{
    // Without a browsing core this also refuses and warns.
    if (Browse && Browse->OwnBillAllowed())
        return true;
    Warn(QStringLiteral("订单本人控制下不能操作非本人单据!"));
    return false;
}

QByteArray TFrmOrdanixModify::SavePacket() const
{
    return OrderSavePacket(TSavePacket::ChangedOrder, Lines, SaveHead());
}

void TFrmOrdanixModify::btnSaveBillClick()
{
    // The change screen's save does not check the department.
    if (!LinesReadyToSave() || !OwnBillControl() || !HeadReadyToSave(false))
        return;

    const QPointer<TFrmOrdanixModify> self(this);
    QVariant data = SavePacket();
    // The change goes with unassigned parameters, not an empty text.
    if (!SendSave(ufSaveBill, data, QVariant()))
        return;
    // After a successful save, the bill number is cleared in the browsing core and the lines are
    // completed for printing.
    Browse->ClearBillNo();
    CompleteSavedLines();
    FOrderEdited = false; // saved: browsing on has nothing to drop
    // Without a template chosen the screen stays.
    if (!OfferPrint(TBillPrintRules::Change()))
        return;
    if (self)
        close();
}

void TFrmOrdanixModify::btnDeleteBillClick()
{
    // Deleting always supplies an asker, whether or not anything was edited.
    const TBrowseResult r = Browse->DeleteBill([this](const TBrowseBox& Question) {
        return MessageBox(this, Question.Text, Question.Caption, Question.Flags) == IDYES;
    });
    const QPointer<TFrmOrdanixModify> self(this);
    ShowResult(r);
    // The screen closes only when the delete succeeded and the form still exists after the
    // message.
    if (self && r.Ok())
        close();
}
