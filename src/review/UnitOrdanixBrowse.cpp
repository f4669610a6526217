/*
 * Builds and drives the shared part of the read-only order screens: a tool bar of navigation,
 * search, print and help buttons, a read-only head whose two name fields widen with the screen,
 * and an optional note panel. StartupDates creates the browsing core and the print routine, and
 * every navigation, number search or load asks that core for a result. ShowResult shows the
 * result's box, then fills or clears the grid and puts the cursor on the first row. FitHead lays
 * out the head again when eventFilter sees PnlInput resized and whenever AddHeadField adds a
 * field. CloseBrowse frees the print routine and the core before the frame's own close steps.
 */
#include "review/UnitOrdanixBrowse.h"

#include "model/UnitLineCalc.h"
#include "platform/widgets/KeyCodes.h"
#include "platform/widgets/RopWin.h"
#include "platform/win/MessageBox.h"
#include "shell/FlatDialog.h"
#include "shell/UnitHint.h"
#include "shell/global.h"

#include <QEvent>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// The head of these screens is read-only and takes no focus.
TFlatEdit* ReadOnlyEdit(QWidget* Parent, const char* Name, int Left, int Top, int Width)
{
    // Read-only and without focus, so Tab never stops in the head and the user cannot type there.
    TFlatEdit* e = HeadEdit(Parent, Name, Left, Top, Width);
    e->SetReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

QString KeyName(int Key)
{
    // Relies on the function key codes being consecutive: vk::F3 gives F3 - F1 + 1 = 3, so the
    // text is "F3".
    return QStringLiteral("F%1").arg(Key - vk::F1 + 1);
}

// The help note: the report's variables and fields, then the screen's keys.
QStringList HelpLines(const QString& OwnKeys)
{
    // The bracketed names are what a print template of the report can use. The empty line
    // separates them from the key list, and OwnKeys is spliced in after F2 so that the screen's
    // own keys appear beside the common ones.
    return {QStringLiteral("可输出项(报表名称为直配订单)："),
            QStringLiteral("[dhrq] 订货日期    [yxrq] 有效日期    [djh] 单 据 号"),
            QStringLiteral("[zbdhbz] 主表订货备注    [PrintFlag] 打印标志    [numformat] 数量精度格式"),
            QStringLiteral("[rhbm] 入货部门编码    [rhmc] 入货部门名称"),
            QStringLiteral("[chbm] 出货部门编码    [chmc] 出货部门名称"),
            QStringLiteral("[dhbm] 订货部门编码    [dhmc] 订货部门名称"),
            QStringLiteral("[dhrbm] 订货人编码    [dhrmc] 订货人名称"),
            QStringLiteral("[dz] 地址    [lxdh] 联系电话    [cz] 传真"),
            QStringLiteral("[shdwlxr] 送货单位联系人    [shdwdh] 送货单位电话    [shdwcz] 送货单位传真"),
            QStringLiteral("[Cdsprint.\"f_Spbm\"] 商品编码    [Cdsprint.\"f_Sphh\"] 商品货号"),
            QStringLiteral("[Cdsprint.\"f_Sptm\"] 商品条码    [Cdsprint.\"f_bzSptm\"] 基本商品条码"),
            QStringLiteral("[Cdsprint.\"f_Spmc\"] 商品名称    [Cdsprint.\"f_Spcd\"] 商品产地"),
            QStringLiteral("[Cdsprint.\"f_spph\"] 商品批号    [Cdsprint.\"f_scrq\"] 生产日期"),
            QStringLiteral("[Cdsprint.\"f_zmbm\"] 子码编码    [Cdsprint.\"f_zmmc\"] 子码名称"),
            QStringLiteral("[Cdsprint.\"f_ggxh\"] 规格型号    [Cdsprint.\"f_sl\"] 商品税率"),
            QStringLiteral("[Cdsprint.\"f_Jldw\"] 计量单位    [Cdsprint.\"f_dwbl\"] 包 装 率"),
            QStringLiteral("[Cdsprint.\"f_dhsl\"] 数    量    [Cdsprint.\"f_bzjldw\"] 标准计量单位"),
            QStringLiteral("[Cdsprint.\"f_dhdj\"] 无税单价    [Cdsprint.\"f_dhhsdj\"] 含税单价"),
            QStringLiteral("[Cdsprint.\"f_dhje\"] 无税金额    [Cdsprint.\"f_dhhsje\"] 含税金额"),
            QStringLiteral("[Cdsprint.\"f_dhsj\"] 税    金    [Cdsprint.\"f_thyybm\"] 原因编码"),
            QStringLiteral("[Cdsprint.\"f_yymc\"] 原因名称    [Cdsprint.\"f_dhbz\"] 订货备注"),
            QStringLiteral("[Page#] 页   码    [TotalPages] 总计页码"),
            QString(),
            QStringLiteral("快捷键:"),
            QStringLiteral("首  张: F9    前一张: F10    下一张: F11    末  张: F12"),
            QStringLiteral("打  印: Ctrl+P    预  览: Ctrl+V    选  项: F3    退  出: ESC"),
            QStringLiteral("单  号: F2") + OwnKeys + QStringLiteral("    助  手: F1"),
            QStringLiteral("打印模板: Ctrl+T(上下键选, Enter 确定)")};
}

} // namespace

TFrmOrdanixBrowse::TFrmOrdanixBrowse(QWidget* Owner, TOrderScreenKind Kind, TBrowseKind BrowseKind)
    : TFrmOrderFrame(Owner, Kind), FBrowseKind(BrowseKind)
{
    // The Quarn test also keeps ShowRowInfo from running before start-up has created it.
    sgdInput->OnSelectCell = [this](int, int ARow, bool&) {
        // Only while showing: the grid selects cells while it is being filled at start-up.
        if (isVisible() && Quarn)
            ShowRowInfo(ARow);
    };
    // Only the note window is created here; btnhandClick fills in its lines each time it opens.
    RopHelp = new TRopWin(this);
    RopHelp->setObjectName(QStringLiteral("RopHelp"));
}

TFrmOrdanixBrowse::~TFrmOrdanixBrowse() = default;

void TFrmOrdanixBrowse::BuildToolbar(const std::function<void()>& Own)
{
    // Turns a member handler into a callable with no arguments bound to this screen, so each
    // OnClick below calls the handler on this instance.
    const auto on = [this](void (TFrmOrdanixBrowse::*Handler)()) {
        return [this, Handler] { (this->*Handler)(); };
    };
    // The buttons are added in tool bar order, and Own() runs after the bill number button, so a
    // screen's own buttons sit between it and the choice button.
    btnFirst = AddToolButton(QStringLiteral("btnFirst"), QStringLiteral("首  张"), QStringLiteral("首张 F9"));
    btnPrev = AddToolButton(QStringLiteral("btnPrev"), QStringLiteral("前一张"), QStringLiteral("前一张 F10"));
    btnNext = AddToolButton(QStringLiteral("btnNext"), QStringLiteral("下一张"), QStringLiteral("下一张 F11"));
    btnLast = AddToolButton(QStringLiteral("btnLast"), QStringLiteral("末  张"), QStringLiteral("末张 F12"));
    btnBillNo = AddToolButton(QStringLiteral("btnBillNo"), QStringLiteral("单  号 "), QStringLiteral("单号 F2"));
    Own();
    AddToolButton(QStringLiteral("btnYy"), QStringLiteral(" 选  项"), QStringLiteral("选项 F3"));
    // The template list sits between the choice button and preview; Ctrl+T opens it from
    // FormKeyDown.
    AddToolWidget(ChkTemplate);
    btnPreview = AddToolButton(QStringLiteral("btnPreview"), QStringLiteral("预  览"), QStringLiteral("预览 Ctrl+V"));
    btnPrint = AddToolButton(QStringLiteral("btnPrint"), QStringLiteral("打  印"), QStringLiteral("打印 Ctrl+P"));
    btnhand = AddToolButton(QStringLiteral("btnhand"), QStringLiteral("助  手"), QStringLiteral("助手 F1"));
    AddToolButton(QStringLiteral("btnExit"), QStringLiteral("退  出"), QStringLiteral("退出 ESC"));

    // The handlers are wired only after every button, including Own's, has been added.
    btnFirst->OnClick = on(&TFrmOrdanixBrowse::btnFirstClick);
    btnPrev->OnClick = on(&TFrmOrdanixBrowse::btnPrevClick);
    btnNext->OnClick = on(&TFrmOrdanixBrowse::btnNextClick);
    btnLast->OnClick = on(&TFrmOrdanixBrowse::btnLastClick);
    btnBillNo->OnClick = on(&TFrmOrdanixBrowse::btnBillNoClick);
    btnYy->OnClick = on(&TFrmOrdanixBrowse::btnYyClick);
    btnPreview->OnClick = on(&TFrmOrdanixBrowse::btnPreviewClick);
    btnPrint->OnClick = on(&TFrmOrdanixBrowse::btnPrintClick);
    btnhand->OnClick = on(&TFrmOrdanixBrowse::btnhandClick);
    btnExit->OnClick = on(&TFrmOrdanixBrowse::btnExitClick);
}

void TFrmOrdanixBrowse::BuildHead()
{
    // Three columns that leave room for the bill number also in the 744-pixel modal display.
    pnlLeft->resize(540, 76);
    // The head has three rows 25 pixels apart (y 2, 27, 52). The first two columns have labels at
    // 0 and 184 and edits at 80 and 264. The third column, at 398/448, comes from AddHeadField.
    HeadLabel(pnlLeft, QStringLiteral("订单日期:"), 0, 2, 78);
    edtddrq = ReadOnlyEdit(pnlLeft, "edtddrq", 80, 2, 100);
    HeadLabel(pnlLeft, QStringLiteral("订单有效日期:"), 184, 2, 78);
    pickddyxrq = new TFlatDateTimePicker(pnlLeft);
    pickddyxrq->setObjectName(QStringLiteral("pickddyxrq"));
    pickddyxrq->setDisplayFormat(ShownDayFormat);
    pickddyxrq->setCalendarPopup(false);
    pickddyxrq->setReadOnly(true);
    pickddyxrq->setButtonSymbols(QAbstractSpinBox::NoButtons);
    pickddyxrq->setFocusPolicy(Qt::NoFocus);
    pickddyxrq->setGeometry(264, 2, 100, 21);
    // Going through AddHeadField puts the note in FThirdColumn, so FitHead shifts it along with
    // the rest of that column.
    edtdhbz = AddHeadField("edtdhbz", QStringLiteral("备  注:"), 0);
    HeadLabel(pnlLeft, QStringLiteral("入货部门编码:"), 0, 27, 78);
    edtrhbmbm = ReadOnlyEdit(pnlLeft, "edtrhbmbm", 80, 27, 100);
    HeadLabel(pnlLeft, QStringLiteral("入货部门名称:"), 184, 27, 78);
    edtrhbmmc = ReadOnlyEdit(pnlLeft, "edtrhbmmc", 264, 27, 130);
    HeadLabel(pnlLeft, QStringLiteral("供应商编码:"), 0, 52, 78);
    edtchbmbm = ReadOnlyEdit(pnlLeft, "edtchbmbm", 80, 52, 100);
    HeadLabel(pnlLeft, QStringLiteral("供应商名称:"), 184, 52, 78);
    edtchbmmc = ReadOnlyEdit(pnlLeft, "edtchbmmc", 264, 52, 130);
}

TFlatEdit* TFrmOrdanixBrowse::AddHeadField(const char* Name, const QString& Caption, int Line)
{
    TLabel* Label = HeadLabel(pnlLeft, Caption, 398, 2 + 25 * Line, 48);
    TFlatEdit* Edit = ReadOnlyEdit(pnlLeft, Name, 448, 2 + 25 * Line, 90);
    // The narrowest left is stored, not the current one, so FitHead recomputes from it and
    // repeated calls never drift.
    FThirdColumn.emplace_back(Label, 398);
    FThirdColumn.emplace_back(Edit, 448);
    // Fitting at once places a field added after a resize at the current shift too.
    FitHead();
    return Edit;
}

void TFrmOrdanixBrowse::FitHead()
{
    // 540 pixels fit the 744-pixel modal display beside the bill number; a wider screen shows
    // a supplier name of twenty characters whole.
    constexpr int Narrowest = 540;
    constexpr int NameWidth = 130;
    constexpr int MostGrowth = 110;
    // Example: contents 800 wide with a 200-pixel pnlRight gives Room = 800 - 200 - 15 - 540 = 45.
    // The names become 175 wide, the third column moves 45 right and pnlLeft is 585. At 900 the
    // room would be 145, clamped to 110; a narrow screen gives a negative value, clamped to 0.
    const int Room = PnlInput->contentsRect().width() - pnlRight->width() - 15 - Narrowest;
    const int Grow = std::clamp(Room, 0, MostGrowth);
    // Null test is needed: BuildHead adds edtdhbz through AddHeadField, which runs FitHead, before
    // the two name edits exist.
    for (TFlatEdit* Name : {edtrhbmmc, edtchbmmc})
        if (Name)
            Name->resize(NameWidth + Grow, Name->height());
    for (const auto& [Widget, Left] : FThirdColumn)
        Widget->move(Left + Grow, Widget->y());
    pnlLeft->resize(Narrowest + Grow, pnlLeft->height());
}

bool TFrmOrdanixBrowse::eventFilter(QObject* Watched, QEvent* Event)
{
    // The event is still passed on to the frame's filter after the head is fitted.
    if (Watched == PnlInput && Event->type() == QEvent::Resize)
        FitHead();
    return TFrmOrderFrame::eventFilter(Watched, Event);
}

void TFrmOrdanixBrowse::BuildNotePanel(bool ReadOnly)
{
    // The panel is a child of PnlInput and hidden; ShowNotePanel places it each time it shows.
    // ReadOnly decides whether the note can be edited.
    pnlzzbzInput = new TFlatPanel(PnlInput);
    pnlzzbzInput->setObjectName(QStringLiteral("pnlzzbzInput"));
    pnlzzbzInput->SetColor(OrderPanelColor);
    pnlzzbzInput->SetColorBorder(clGray);
    pnlzzbzInput->resize(320, 60);
    auto* title = new TLabel(QStringLiteral("中止备注"), pnlzzbzInput);
    title->setObjectName(QStringLiteral("lblzzbzTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->SetColor(clNavy);
    title->SetFontColor(clWhite);
    title->setGeometry(1, 1, 318, 18);
    HeadLabel(pnlzzbzInput, QStringLiteral("备  注:"), 4, 28, 50);
    edtzzbz = new TFlatEdit(pnlzzbzInput);
    edtzzbz->setObjectName(QStringLiteral("edtzzbz"));
    edtzzbz->SetReadOnly(ReadOnly);
    edtzzbz->setGeometry(58, 28, 254, 21);
    pnlzzbzInput->hide();
}

void TFrmOrdanixBrowse::ShowNotePanel(const QString& Note)
{
    // Bottom right of the grid: x = grid width - 320, y = grid bottom - 60. With a 900-wide grid,
    // for example, the panel sits at x 580.
    pnlzzbzInput->move(sgdInput->width() - pnlzzbzInput->width(),
                       sgdInput->y() + sgdInput->height() - pnlzzbzInput->height());
    edtzzbz->SetText(Note);
    pnlzzbzInput->show();
    // Raising keeps the panel drawn above the grid it overlaps.
    pnlzzbzInput->raise();
    edtzzbz->setFocus();
}

void TFrmOrdanixBrowse::HideNotePanel(bool FocusGrid)
{
    // Returns at once on screens that built no panel, or when the panel is already hidden, so
    // callers need not check first.
    if (!pnlzzbzInput || !pnlzzbzInput->isVisible())
        return;
    pnlzzbzInput->hide();
    if (FocusGrid)
        sgdInput->setFocus();
}

bool TFrmOrdanixBrowse::NotePanelShowing() const
{
    return pnlzzbzInput && pnlzzbzInput->isVisible();
}

void TFrmOrdanixBrowse::StartupDates()
{
    // The business object exists from here on; so do the browsing core and the print routine.
    FBrowse = std::make_unique<TBillBrowse>(FBrowseKind, HostIntf.get(), *Quarn, SysInfo, Lines);
    // The browsing period starts as the system's current period (Dqny).
    FBrowse->SetPeriod(SysInfo.Dqny);
    FBrowse->SetWaitWindow([this]() -> std::shared_ptr<void> {
        auto* hint = new TFrmHint(this);
        FrmHint = hint;
        hint->show();
        hint->Refresh();
        return std::shared_ptr<void>(hint, [](void* p) { delete static_cast<TFrmHint*>(p); });
    });
    FPrint = std::make_unique<TOrderPrint>(HostIntf.get(), *Quarn, this);
    // Shows today until a bill loads, when FillGrid replaces it with the bill's order date.
    edtddrq->SetText(ShownDay(SysInfo.Dqrq));
}

void TFrmOrdanixBrowse::CloseBrowse()
{
    // The panel is hidden without taking focus, since the screen is closing. The print routine and
    // the core, both built on the host interface and Quarn, are gone before the frame's close
    // steps run.
    HideNotePanel(false);
    FPrint.reset();
    FBrowse.reset();
    CloseFrame();
}

void TFrmOrdanixBrowse::FormShow()
{
    // After the frame's show steps, the cursor starts on row 1 in the product code column.
    TFrmOrderFrame::FormShow();
    sgdInput->setFocus();
    sgdInput->GotoEditableCol(Col(TOrderCol::Spbm));
    sgdInput->SetRow(1);
}

void TFrmOrdanixBrowse::FormKeyDown(int& Key, TShiftState Shift)
{
    // Ctrl shortcuts are handled first. Ctrl with any other key falls through, so Ctrl+F9 acts
    // like F9.
    if (Shift & Qt::ControlModifier) {
        if (Key == 'P') {
            Key = 0;
            btnPrint->Click();
            return;
        }
        if (Key == 'V') {
            Key = 0;
            btnPreview->Click();
            return;
        }
        if (Key == 'T') {
            Key = 0;
            ChkTemplate->showPopup();
            return;
        }
    }
    // Any modifier other than Ctrl (Shift, Alt) leaves the key alone.
    if (Shift & ~TShiftState(Qt::ControlModifier))
        return;
    // Esc in the note edit closes the note panel only, keeping the note it had.
    if (Key == vk::Escape && NotePanelShowing() && edtzzbz->hasFocus()) {
        Key = 0;
        HideNotePanel(true);
        return;
    }
    // The common keys take precedence; an own key is looked up only when none matched.
    TFlatButton* b = Key == vk::Escape ? btnExit
        : Key == vk::F3                ? btnYy
        : Key == vk::F9                ? btnFirst
        : Key == vk::F10               ? btnPrev
        : Key == vk::F11               ? btnNext
        : Key == vk::F12               ? btnLast
        : Key == vk::F2                ? btnBillNo
        : Key == vk::F1                ? btnhand
                                       : nullptr;
    // If two own keys share a code, the first in FOwnKeys wins, because b is set only while still
    // null.
    for (const TOwnKey& K : FOwnKeys)
        if (!b && K.Key == Key)
            b = K.Button;
    if (b) {
        // Zeroing Key stops any further handling of a key that pressed a button.
        Key = 0;
        b->Click();
    }
}

void TFrmOrdanixBrowse::btnhandClick()
{
    // Built anew each time, so the note lists the own keys currently set. For example, F5 on a
    // button captioned "确  认" appends "    确  认: F5" to the F2 line.
    QString Own;
    for (const TOwnKey& K : FOwnKeys)
        Own += QStringLiteral("    ") + K.Button->Caption() + QStringLiteral(": ") + KeyName(K.Key);
    RopHelp->SetLines(HelpLines(Own));
    RopHelp->ShowUnder(btnhand);
}

void TFrmOrdanixBrowse::SetOwnKeys(std::vector<TOwnKey> Keys)
{
    FOwnKeys = std::move(Keys);
    for (const TOwnKey& K : FOwnKeys)
        K.Button->setToolTip(K.Button->Caption().remove(QLatin1Char(' ')) + QLatin1Char(' ') + KeyName(K.Key));
}

bool TFrmOrdanixBrowse::AskUser(const TBrowseBox& Question)
{
    // True only for Yes; No or closing the box gives false.
    return MessageBox(this, Question.Text, Question.Caption, Question.Flags) == IDYES;
}

bool TFrmOrdanixBrowse::ShowResult(const TBrowseResult& R)
{
    // The message box runs a modal loop in which the screen may be destroyed. The guard then stops
    // every later step and returns false.
    const QPointer<TFrmOrdanixBrowse> self(this);
    if (!R.Box.Empty())
        MessageBox(this, R.Box.Text, R.Box.Caption, R.Box.Flags);
    if (!self)
        return false;
    // Loaded takes precedence over Cleared; a result with neither leaves the grid as it was.
    if (R.Loaded)
        FillGrid();
    else if (R.Cleared)
        ClearBill();
    // A load that was tried, whether it worked or not, leaves the cursor on the first row.
    if (R.Loaded || R.Status == TBrowseStatus::Refused)
        AfterLoad();
    // The answer is Loaded alone, whether or not a box was shown.
    return R.Loaded;
}

void TFrmOrdanixBrowse::Navigate(TBrowseMove Move)
{
    if (FBrowse)
        ShowResult(FBrowse->Navigate(Move));
}

void TFrmOrdanixBrowse::btnBillNoClick()
{
    // Before start-up has created the core, the button does nothing.
    if (!FBrowse)
        return;
    QString Typed;
    // A cancelled box leaves the default, which is then taken as typed.
    FlatInputQueryDefault(QStringLiteral("输入"), QStringLiteral("请输入直配订单号:"),
                          FBrowse->Context().BillNo, Typed);
    // FindBill decides what an empty or unknown number yields; its result is shown like that of
    // any navigation.
    ShowResult(FBrowse->FindBill(Typed));
}

bool TFrmOrdanixBrowse::LoadBill(const QString& BillNo, const QString& DeptCode)
{
    // Short-circuit: without a core nothing is loaded or shown, and the answer is false.
    return FBrowse && ShowResult(FBrowse->LoadBill(BillNo, DeptCode));
}

void TFrmOrdanixBrowse::ClearBill()
{
    // The core's bill is cleared first, then the screen's lines, number, grid, footer sums, detail
    // panel and head edits, with the cursor back on row 1 in the product code column.
    if (FBrowse)
        FBrowse->ClearBill();
    Lines.Clear();
    edtdjh->clear();
    ClearGrid();
    sgdInput->SetRow(1);
    sgdInput->GotoEditableCol(Col(TOrderCol::Spbm));
    SetFooterSums();
    ClearDetailPanel();
    edtbz_->clear();
    for (TFlatEdit* e : {edtchbmbm, edtchbmmc, edtrhbmbm, edtrhbmmc, edtdhbz})
        e->clear();
}

void TFrmOrdanixBrowse::FillGrid()
{
    // The head comes from the core's current bill, and ShowHeadExtras lets a screen fill its
    // further head fields.
    const TBillHead& H = FBrowse->Head();
    edtdhbz->SetText(H.Zbdhbz);
    edtddrq->SetText(ShownDay(H.Dhrq));
    pickddyxrq->SetDate(H.YxrqDate);
    edtdjh->SetText(H.Djh);
    edtzdr->SetText(H.Zdrmc);
    edtrhbmbm->SetText(H.Rhbm);
    edtrhbmmc->SetText(H.Rhbmmc);
    edtchbmbm->SetText(H.Chbm);
    edtchbmmc->SetText(H.Chbmmc);
    ShowHeadExtras(H);

    TAdvColumnGridEx& g = *sgdInput;
    const int Count = Lines.Count();
    // Clearing first removes the rows of a longer previous bill.
    ClearGrid();
    // The row count grows only past 30 data rows: if GridDataRows answers 40, the grid gets 42
    // rows. At 30 or fewer the row count is not changed here.
    const int DataRows = FBrowse->GridDataRows(Count);
    if (DataRows > 30)
        g.SetRowCount(DataRows + 2);
    for (int i = 0; i < Count; ++i) {
        const QStringList Cells = FBrowse->LineCells(i);
        // Row 0 is above the data, so line i goes to row i + 1, with one cell per entry of
        // LineCells.
        for (int c = 0; c < Cells.size(); ++c)
            g.SetCells(c, i + 1, Cells[c]);
        // Lines marked as gifts (Zpbz) get GiftColor; all others get the plain row colour.
        SetRowColor(i + 1, Lines.Items(i)->Zpbz ? GiftColor : RowColor);
    }
}

void TFrmOrdanixBrowse::AfterLoad()
{
    // The footer sums are set, then the footer recalculated. ShowRowInfo(1) is called directly so
    // the detail panel shows the first line even when the selected cell did not change.
    SetFooterSums();
    sgdInput->CalcFooter();
    sgdInput->SetRow(1);
    sgdInput->GotoEditableCol(Col(TOrderCol::Spbm));
    ShowRowInfo(1);
}

void TFrmOrdanixBrowse::ShowRowInfo(int Row)
{
    const TIndentRecord* Line = LineOfRow(Row);
    // Rows with no order line behind them, such as the empty rows past the bill's end, clear the
    // detail panel and the note.
    if (!Line) {
        ClearDetailPanel();
        edtbz_->clear();
        return;
    }
    TAdvColumnGridEx& g = *sgdInput;
    // The row's code, item number, barcode and name cells are written again from the line record.
    g.SetCells(Col(TOrderCol::Spbm), Row, Line->Spbm);
    g.SetCells(Col(TOrderCol::Sphh), Row, Line->Sphh);
    g.SetCells(Col(TOrderCol::Sptm), Row, Line->Sptm);
    g.SetCells(Col(TOrderCol::Spmc), Row, Line->Spmc);
    edtshow1_->SetText(Line->Sphh);
    edtshow2_->SetText(Line->Sptm);
    ShowDetailPrices(Line->Zhjj, Line->Sl);
    edtlsj_->SetText(FormatFloat(QStringLiteral("0.00"), Line->Lsdj));
    edtspcd_->SetText(Line->Spcd);
    edtggxh_->SetText(Line->Ggxh);
    // Sl is a fraction shown as a percentage: 0.13 shows as "13%", 0.065 as "6.5%".
    edtsl_->SetText(FormatFloat(QStringLiteral("0.##"), Line->Sl * 100) + QLatin1Char('%'));
    edtbz_->SetText(Line->Dhbz);
    edtzjbzl_->SetText(FormatFloat(QStringLiteral("0.##"), Line->Dwbl));
    // The quantity uses the system's quantity format Sljd, unlike the fixed formats above.
    edthjsl_->SetText(FormatFloat(SysInfo.Sljd, Line->Dhsl));
}

void TFrmOrdanixBrowse::AfterAction(const TBrowseResult& R)
{
    // ShowResult can show a box during which the screen is destroyed, so self is tested before
    // clicking Next.
    const QPointer<TFrmOrdanixBrowse> self(this);
    ShowResult(R);
    // The next request carries the emptied bill number; the host names the next bill.
    if (self && R.Ok() && R.Cleared)
        btnNext->Click();
}

void TFrmOrdanixBrowse::PrintBill(bool Direct)
{
    if (!FBrowse || !FPrint)
        return;
    // A copy of the head is printed, so trimming the confirmer's name and taking the note from the
    // edit leave the core's head unchanged.
    TBillHead P = FBrowse->Head();
    P.Qrrmc = P.Qrrmc.trimmed();
    P.Zbdhbz = edtdhbz->Text();
    TBillPrintRules Rules = PrintRules();
    // Purchase prices print only when the screen does not hide them; the result is kept for
    // LastPrint.
    Rules.PurchasePrices = !PricesHidden();
    FLastPrint = FPrint->PrintBill(Direct, Lines, P, Rules, SysInfo, ChkTemplate->Text(), *CdsTemplate);
}
