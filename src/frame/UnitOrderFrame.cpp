/*
 * Builds and runs the shared window of the direct-delivery order screens: toolbar, green title,
 * head panels, the order grid with columns set by the screen kind's grid, and a read-only detail
 * panel below. The constructor builds the layout and columns and hooks an application-wide event
 * filter that drives relayout on resize and the Esc/F3 hot keys. RunStartup runs a fixed sequence
 * of checks with the derived screen's hooks StartupDates, StartupBill and StartupAfterTemplates
 * between them, recording failure in StartFailed. The first show then either queues a close on
 * failure or runs FormShow, and CloseFrame saves the print template choice and the column layout
 * under the screen's INI section.
 */
#include "frame/UnitOrderFrame.h"

#include "core/UnitFZHSClass.h"
#include "model/UnitLineCalc.h"
#include "platform/data/ClientDataSet.h"
#include "platform/win/MessageBox.h"
#include "platform/data/StrToInt.h"
#include "platform/win/EventGuard.h"
#include "shell/UnitColorOption.h"
#include "shell/global.h"

#include <QApplication>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>

namespace {

// A read-only edit of the detail panel behind its label (none when Caption is null).
TFlatEdit* DetailEdit(QWidget* Parent, const char* Name, const char* Caption, int Left, int Top,
                      int LabelWidth, int Width)
{
    // With no caption (the with-tax half of the last-price pair) no label is made and LabelWidth
    // is 0, so the edit starts at Left + 2: edthszhjj_ at Left 194 lands at x 196.
    if (Caption) {
        auto* label = new TLabel(QString::fromUtf8(Caption), Parent);
        label->SetTransparent(true);
        // 3 px lower and 14 px high, the label sits level with the middle of the 20-px edit.
        label->setGeometry(Left, Top + 3, LabelWidth, 14);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    auto* edit = new TFlatEdit(Parent);
    edit->setObjectName(QString::fromLatin1(Name));
    edit->SetReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setGeometry(Left + LabelWidth + 2, Top, Width, 20);
    return edit;
}

} // namespace

// Any value outside the listed cases also falls through the switch to Viewer.
TOrderGrid OrderGridOf(TOrderScreenKind Kind)
{
    switch (Kind) {
    case TOrderScreenKind::Input:
    case TOrderScreenKind::Modify: return TOrderGrid::Entry;
    case TOrderScreenKind::Affirm: return TOrderGrid::Confirm;
    case TOrderScreenKind::Over: return TOrderGrid::Over;
    case TOrderScreenKind::Search:
    case TOrderScreenKind::SearchDialog: break;
    }
    return TOrderGrid::Viewer;
}

const TOrderScreenTraits& OrderScreenTraits(TOrderScreenKind Kind)
{
    // Rows are indexed by the enum's value, so their order must match TOrderScreenKind. The search
    // screen and the single-bill display share one INI section, and with it the saved print
    // template and column layout.
    static const TOrderScreenTraits Traits[] = {
        {"直配订单录入", "HeadOrdanixInput", true, "直配单初始化失败！", false, false, true, true},
        {"直配订单修改", "HeadOrdanixModify", true, "直配单修改初始化失败！", false, true, false, true},
        {"直配订单确认", "HeadOrdanixAffirm", true, "", true, true, false, false},
        {"直配订单终(中)止", "HeadOrdanixOver", true, "", true, true, false, false},
        {"直配订单查询", "HeadOrdanixSearch", true, "", true, false, false, false},
        // The display of one bill closes without a word, whatever went wrong.
        {"直配订单显示", "HeadOrdanixSearch", false, "", false, false, false, false}};
    // No bounds check: Kind must be one of the six enumerators.
    return Traits[static_cast<int>(Kind)];
}

TLabel* HeadLabel(QWidget* Parent, const QString& Caption, int Left, int Top, int Width)
{
    auto* l = new TLabel(Caption, Parent);
    l->SetTransparent(true);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setGeometry(Left, Top, Width, 21);
    return l;
}

TFlatEdit* HeadEdit(QWidget* Parent, const char* Name, int Left, int Top, int Width)
{
    auto* e = new TFlatEdit(Parent);
    e->setObjectName(QString::fromLatin1(Name));
    e->setGeometry(Left, Top, Width, 21);
    return e;
}

// FKind is set before the body so that Traits() and Grid(), used by BuildLayout and BuildColumns,
// already see this screen's kind.
TFrmOrderFrame::TFrmOrderFrame(QWidget* Owner, TOrderScreenKind Kind) : TFrmBase(Owner), FKind(Kind)
{
    const QString caption = QString::fromUtf8(Traits().Caption);
    setWindowTitle(caption);
    // Calendars and pickers speak the screens' language.
    setLocale(QLocale(QLocale::Chinese, QLocale::China));
    // Made here so that LoadTemplates can fill it during start-up.
    CdsTemplate = std::make_unique<TClientDataSet>();
    BuildLayout();
    BuildColumns();
    // Installed on qApp, the filter sees events of every object; eventFilter narrows them to
    // PanelMain's resizes and keys inside this frame, and the destructor removes it.
    qApp->installEventFilter(this);
}

TFrmOrderFrame::~TFrmOrderFrame()
{
    qApp->removeEventFilter(this);
}

void TFrmOrderFrame::BuildLayout()
{
    QWidget* main = PanelMain;
    SetPaletteColor(main, QPalette::Window, OrderPanelColor);
    main->setAutoFillBackground(true);

    Toolbar = new TFlatPanel(main);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    Toolbar->SetColor(OrderPanelColor);
    // Provisional geometry: PanelMainResize places the panels again on each resize of PanelMain.
    Toolbar->setGeometry(0, 0, main->width(), 30);
    FToolLayout = new QHBoxLayout(Toolbar);
    FToolLayout->setContentsMargins(2, 3, 2, 3);
    FToolLayout->setSpacing(1);

    lblTitle = new QLabel(QStringLiteral("直配订单"), main);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont(QStringLiteral("黑体"));
    titleFont.setPixelSize(32);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblTitle->setStyleSheet(QStringLiteral("color: #008000; background: transparent;"));
    // The label keeps the size its font gives it; PanelMainResize centres it by this width and
    // puts PnlInput below its height.
    lblTitle->adjustSize();

    PnlInput = new TFlatPanel(main);
    PnlInput->setObjectName(QStringLiteral("PnlInput"));
    PnlInput->SetColor(OrderPanelColor);

    pnlLeft = new TFlatPanel(PnlInput);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    pnlLeft->SetColor(OrderPanelColor);
    pnlLeft->setGeometry(5, 5, 640, 72);

    pnlRight = new TFlatPanel(PnlInput);
    pnlRight->setObjectName(QStringLiteral("pnlRight"));
    pnlRight->SetColor(OrderPanelColor);
    pnlRight->resize(190, 26);
    auto* djhLabel = new TLabel(QStringLiteral("单据号:"), pnlRight);
    djhLabel->SetTransparent(true);
    djhLabel->setGeometry(0, 5, 48, 14);
    edtdjh = new TFlatEdit(pnlRight);
    edtdjh->setObjectName(QStringLiteral("edtdjh"));
    edtdjh->SetReadOnly(true);
    edtdjh->setGeometry(50, 2, 136, 21);

    sgdInput = new TAdvColumnGridEx(PnlInput);
    sgdInput->setObjectName(QStringLiteral("sgdInput"));

    PanelB = new TFlatPanel(PnlInput);
    PanelB->setObjectName(QStringLiteral("PanelB"));
    PanelB->SetColor(OrderPanelColor);
    PanelB->resize(main->width(), 50);
    PanelBL = new TFlatPanel(PanelB);
    PanelBL->setObjectName(QStringLiteral("PanelBL"));
    PanelBL->SetColor(OrderPanelColor);
    PanelBL->setGeometry(0, 0, 760, 50);
    PanelBR = new TFlatPanel(PanelB);
    PanelBR->setObjectName(QStringLiteral("PanelBR"));
    PanelBR->SetColor(OrderPanelColor);
    PanelBR->resize(300, 50);

    // Each edit starts at Left + LabelWidth + 2: edtshow1_ spans x 62 to 152, leaving room for the
    // next label at 156.
    edtshow1_ = DetailEdit(PanelBL, "edtshow1_", "商品货号:", 0, 3, 60, 90);
    edtshow2_ = DetailEdit(PanelBL, "edtshow2_", "商品条码:", 156, 3, 60, 104);
    edtspcd_ = DetailEdit(PanelBL, "edtspcd_", "商品产地:", 326, 3, 60, 86);
    edtsl_ = DetailEdit(PanelBL, "edtsl_", "税    率:", 478, 3, 60, 56);
    edtlsj_ = DetailEdit(PanelBL, "edtlsj_", "销售单价:", 600, 3, 60, 70);
    // One label for the pair: without tax, then with tax.
    edtwszhjj_ = DetailEdit(PanelBL, "edtwszhjj_", "最后进价(无税/含税):", 0, 27, 124, 66);
    edthszhjj_ = DetailEdit(PanelBL, "edthszhjj_", nullptr, 194, 27, 0, 60);
    edtzjbzl_ = DetailEdit(PanelBL, "edtzjbzl_", "整件包装率:", 258, 27, 72, 50);
    edtbz_ = DetailEdit(PanelBL, "edtbz_", "订货备注:", 386, 27, 60, 286);
    edtzdr = DetailEdit(PanelBR, "edtzdr", "制单人:", 0, 3, 48, 90);
    edtggxh_ = DetailEdit(PanelBR, "edtggxh_", "规格型号:", 142, 3, 60, 96);
    edthjsl_ = DetailEdit(PanelBR, "edthjsl_", "合计数量:", 0, 27, 60, 78);

    // These three are only parented to the toolbar; they join its row only when a screen passes
    // them to AddToolButton or AddToolWidget, in the order it chooses.
    ChkTemplate = new TFlatComboBox(Toolbar);
    ChkTemplate->setObjectName(QStringLiteral("ChkTemplate"));
    ChkTemplate->SetStyle(TFlatComboBox::csDropDownList);
    ChkTemplate->setToolTip(QStringLiteral("打印模板列表"));
    ChkTemplate->setMinimumWidth(120);
    ChkTemplate->setFocusPolicy(Qt::NoFocus);
    btnYy = new TFlatButton(QStringLiteral(" 选  项"), Toolbar);
    btnYy->setObjectName(QStringLiteral("btnYy"));
    btnYy->OnClick = [this] { btnYyClick(); };
    btnExit = new TFlatButton(QStringLiteral("退  出"), Toolbar);
    btnExit->setObjectName(QStringLiteral("btnExit"));

    // Lets eventFilter turn PanelMain's resizes into PanelMainResize calls.
    PanelMain->installEventFilter(this);
}

void TFrmOrderFrame::BuildColumns()
{
    TAdvColumnGridEx& g = *sgdInput;
    const TOrderGrid grid = Grid();
    const bool editable = Traits().Editable;
    g.SetColCount(GridColCount(grid));
    for (int c = 0; c < g.ColCount(); ++c) {
        const TOrderColumn& col = OrderColumn(GridColumn(grid, c));
        // The Over grid takes a column's OverCaption when it has one, the other grids always
        // Caption.
        const char* caption = grid == TOrderGrid::Over && col.OverCaption ? col.OverCaption : col.Caption;
        // RightWhenEditable aligns right only on screens whose grid is editable.
        const bool right = col.Align == TCellAlign::Right || (col.Align == TCellAlign::RightWhenEditable && editable);
        TGridColumnItem* item = g.Columns()[c];
        item->SetHeader(QString::fromUtf8(caption));
        item->SetAlignment(right ? taRightJustify : taLeftJustify);
        item->SetWidth(col.Width);
        // Every column is read-only on a non-editable screen, whatever its own definition says.
        item->SetReadOnly(!editable || col.ReadOnly);
        item->SetColor(clNone);
    }
    g.SetDefaultRowHeight(OrderGridRowHeight);
    g.SetFixedRows(1);
    g.SetRowCount(OrderGridStartRows);
    g.SetFloatingFooterVisible(true);
    g.SetFloatFormat(QStringLiteral("%.2f"));
    g.SetEditing(editable);
    g.SetColumnSizing(true);
    g.SetGridLineColor(clGreen);
    g.SetColor(OrderPanelColor);
    g.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Only the header row is centred both ways; other rows keep the alignment of their column.
    g.OnGetAlignment = [](int ARow, int, TAlignment& HAlign, TVAlignment& VAlign) {
        if (ARow == 0) {
            HAlign = taCenter;
            VAlign = vtaCenter;
        }
    };
}

TFlatButton* TFrmOrderFrame::AddToolButton(const QString& Name, const QString& Caption, const QString& Hint)
{
    // btnYy and btnExit, made in BuildLayout with btnYy's handler, are reused by name and only get
    // a new caption and hint; any other name makes a new button.
    auto* b = Name == QLatin1String("btnYy") ? btnYy
        : Name == QLatin1String("btnExit")   ? btnExit
                                             : new TFlatButton(Caption, Toolbar);
    b->setObjectName(Name);
    b->SetCaption(Caption);
    if (!Hint.isEmpty())
        b->setToolTip(Hint);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumWidth(64);
    AddToolWidget(b);
    return b;
}

void TFrmOrderFrame::AddToolWidget(QWidget* Widget)
{
    FToolLayout->addWidget(Widget);
}

void TFrmOrderFrame::SetRowColor(int Row, TColor Color)
{
    for (int c = 0; c < sgdInput->ColCount(); ++c)
        sgdInput->SetColors(c, Row, Color);
}

// Only columns whose definition has Sum get a footer sum; CalcFooter then works out the footer
// once.
void TFrmOrderFrame::SetFooterSums()
{
    for (int c = 0; c < sgdInput->ColCount(); ++c)
        if (OrderColumn(GridColumn(Grid(), c)).Sum)
            sgdInput->SetFooterCalc(c, acSum);
    sgdInput->CalcFooter();
}

void TFrmOrderFrame::PanelMainResize()
{
    QWidget* main = PanelMain;
    Toolbar->setGeometry(0, 0, main->width(), Toolbar->height());
    lblTitle->move((main->width() - lblTitle->width()) / 2, Toolbar->height() + 3);
    PnlInput->setGeometry(0, lblTitle->y() + lblTitle->height(), main->width(),
                          main->height() - Toolbar->height() - lblTitle->height());
    const QRect client = PnlInput->contentsRect();
    pnlLeft->move(5, 5);
    pnlRight->move(client.width() - pnlRight->width() - 5, 5);
    PanelB->setGeometry(0, client.height() - PanelB->height(), client.width(), PanelB->height());
    // Right-aligned, but never left of PanelBL's 760 px: PanelB width 1200 puts it at 900, width
    // 1000 still at 760.
    PanelBR->move(std::max(PanelBL->width(), PanelB->width() - PanelBR->width()), 0);
    // Below the head fields, not over their bottom line: the remainder is left between them.
    const int h = client.height() - PanelB->height() - pnlLeft->y() - pnlLeft->height();
    // Example: client height 600, PanelB 50, pnlLeft at y 5 and 72 high gives h 473; 473 % 19 is
    // 17, so the grid is 456 high at y 94, a whole number of rows, with 17 px left under pnlLeft.
    // A negative h gives height 0.
    const int gridHeight = std::max(0, h - h % OrderGridRowHeight);
    sgdInput->setGeometry(5, client.height() - PanelB->height() - gridHeight, client.width() - 10,
                          gridHeight);
}

void TFrmOrderFrame::ClearGrid()
{
    TAdvColumnGridEx& g = *sgdInput;
    // The row count is reset first so that any rows added beyond 32 are dropped before rows 1 to
    // 31 are cleared.
    g.SetRowCount(OrderGridStartRows);
    g.ClearRows(1, g.RowCount() - 1);
    for (int r = 1; r <= 30; ++r)
        SetRowColor(r, RowColor);
    // With 32 rows only row 31, the footer row, is reset to clNone.
    for (int r = 31; r < g.RowCount(); ++r)
        SetRowColor(r, clNone);
}

void TFrmOrderFrame::btnYyClick()
{
    sgdInput->ChooseColumns();
}

TIndentRecord* TFrmOrderFrame::LineOfRow(int Row) const
{
    // Row 0 is the header, so grid row r holds Lines item r - 1; header rows and rows past the
    // last line give null.
    return RowHasLine(Row) ? Lines.Items(Row - 1) : nullptr;
}

void TFrmOrderFrame::ShowDetailPrices(double Zhjj, double Sl)
{
    // Without the right to see purchase prices the pair shows masks instead of figures.
    if (!PriceRight) {
        edtwszhjj_->SetText(QStringLiteral("*.****"));
        edthszhjj_->SetText(QStringLiteral("*.**"));
        return;
    }
    edtwszhjj_->SetText(FormatFloat(QStringLiteral("0.0000"), Zhjj));
    // Sl is used as a fraction: Zhjj 10 and Sl 0.13 show "10.0000" and "11.30".
    edthszhjj_->SetText(FormatFloat(QStringLiteral("0.00"), Zhjj * (1 + Sl)));
}

void TFrmOrderFrame::ClearDetailPanel()
{
    // edtzdr, the maker's name filled at start-up, and edtbz_ are left as they are.
    for (TFlatEdit* e : {edtshow1_, edtshow2_, edtspcd_, edtggxh_, edtsl_, edtwszhjj_, edtlsj_,
                         edtzjbzl_, edthjsl_, edthszhjj_})
        e->clear();
}

void TFrmOrderFrame::RunStartup()
{
    // Reset first, so each run starts as not failed.
    StartFailed = false;
    try {
        StartupSteps();
    } catch (...) {
        StartFailed = true;
        // Affirm, Over and Search pass the exception on; Input and Modify show their own message;
        // the single-bill display closes without one.
        if (Traits().PassStartupErrors)
            throw;
        const QString message = QString::fromUtf8(Traits().CatchAll);
        if (!message.isEmpty())
            MessageBox(this, message, QStringLiteral("错误"), MB_OK | MB_ICONWARNING);
    }
}

void TFrmOrderFrame::StartupSteps()
{
    TColorOption colors{};
    ReadColorOption(colors);
    // A nonzero ColorStyle takes the saved back colour for the line rows; otherwise RowColor keeps
    // its OrderPanelColor default.
    if (colors[ColorStyle] != 0)
        RowColor = colors[BackColor];

    Quarn = std::make_unique<TQuarnClass>(HostIntf.get(), winId());
    Lines.Clear();

    SysInfo.Zybm = OperatorCode;
    // ExtraItem2 is tested first; the three lists share all items except 2 and 92.
    const TsysmsgItems items = Traits().ExtraItem2 ? TsysmsgItems{0, 1, 2, 3, 4, 12, 13, 14, 16, 26, 93, 94, 95, 96}
        : Traits().ExtraItem92 ? TsysmsgItems{0, 1, 3, 4, 12, 13, 14, 16, 26, 92, 93, 94, 95, 96}
                               : TsysmsgItems{0, 1, 3, 4, 12, 13, 14, 16, 26, 93, 94, 95, 96};
    QString error;
    if (!Quarn->LoadSystemInfo(SysInfo, items, error)) {
        MessageBox(this, error, QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        StartFailed = true;
        return;
    }
    // The first six characters of Dqrq must equal Dqny; otherwise the screen stops with the
    // carry-over message.
    if (SysInfo.Dqrq.left(6) != SysInfo.Dqny) {
        MessageBox(this, QStringLiteral("系统尚未结转,请进行结转处理"), QStringLiteral("提示"),
                   MB_OK | MB_ICONINFORMATION);
        StartFailed = true;
        return;
    }
    // Made only after the system checks pass, and before StartupDates so that the screen's hook
    // can use it.
    FZHSClass = std::make_unique<TFZHSClass>(SysInfo.Dqrq, SysInfo.Zmqy, SysInfo.Ypphqy,
                                             HostIntf.get(), sgdInput, winId());
    FZHSClass->SetGridColumns();
    StartupDates();
    PriceRight = Quarn->MaySeePurchasePrices(SysInfo, OperatorCode);
    edtzdr->SetText(SysInfo.Zymc);
    // The saved layout is loaded first so that ApplyPriceRight and ShowNeededColumns, run after
    // it, override what it says about price and sub-code or batch columns.
    sgdInput->LoadColumnLayout(QuarnIniName, IniSection(), QString());
    ApplyPriceRight();
    ShowNeededColumns();
    if (FKind == TOrderScreenKind::Input || FKind == TOrderScreenKind::Modify) {
        QVariant structure;
        // On failure DeptCodeStructure keeps its previous value, empty on a first start.
        if (HostIntf->GetDepartmentCodeStructure(structure))
            DeptCodeStructure = structure.toString();
    }
    // Comes before StartupBill, so a unit of another type than "00" never loads a bill.
    if (Traits().UnitTypeCheck && SysInfo.Dwlx != QLatin1String("00")) {
        MessageBox(this, QStringLiteral("非总部类型不能进行操作！"), QStringLiteral("错误"),
                   MB_OK | MB_ICONWARNING);
        StartFailed = true;
        return;
    }
    if (!StartupBill()) {
        StartFailed = true;
        return;
    }
    LoadTemplates();
    // LoadTemplates marks failure on a host error, and then the last hook is skipped.
    if (StartFailed)
        return;
    StartupAfterTemplates();
}

void TFrmOrderFrame::ApplyPriceRight()
{
    for (int c = 0; c < sgdInput->ColCount(); ++c) {
        if (!RevealsPurchasePrice(OrderColumn(GridColumn(Grid(), c)).Group))
            continue;
        TGridColumnItemEx* item = sgdInput->Column(c);
        // Tag 0 lets the column chooser offer the column; Tag 1 with the column hidden keeps
        // prices out of both grid and chooser.
        item->SetTag(0);
        if (PricesHidden()) {
            item->SetTag(1);
            item->SetVisible(false);
        }
    }
}

void TFrmOrderFrame::ShowNeededColumns()
{
    // A line of a sub-code goods is not accepted without its sub-code, nor a batch goods' without
    // its batch: where lines are typed, those columns show with their accounting on, whatever a
    // layout saved under other options says, and the chooser does not offer to hide them.
    if (!Traits().Editable || !FZHSClass)
        return;
    for (const TOrderCol Id : {TOrderCol::Spph, TOrderCol::Scrq, TOrderCol::Zmbm}) {
        const bool on = OrderColumn(Id).Group == TColumnGroup::Batch ? FZHSClass->FYpphqy : FZHSClass->FZmqy;
        TGridColumnItemEx* item = sgdInput->Column(Col(Id));
        // Col is -1 where this grid lacks the column; a null item or an accounting that is off
        // leaves the column as the layout set it.
        if (!on || !item)
            continue;
        item->SetTag(1);
        item->SetVisible(true);
    }
}

void TFrmOrderFrame::LoadTemplates()
{
    QVariant data;
    // Templates are asked for under the title text, which is the same on all six screens, so they
    // share one list.
    if (!HostIntf->GetReportTemplates(lblTitle->text(), data)) {
        ShowHostErrors(this, data, QString());
        StartFailed = true;
        return;
    }
    CdsTemplate->SetData(data);
    QStringList names;
    for (CdsTemplate->First(); !CdsTemplate->Eof(); CdsTemplate->Next())
        names << CdsTemplate->FieldByName(QStringLiteral("f_reportname"))->AsString();
    ChkTemplate->SetItems(names);
}

void TFrmOrderFrame::FormShow()
{
    PanelMainResize();
    SetFooterSums();
    qint64 index = 0;
    // A non-number or a negative saved index becomes 0; an index at or beyond the template count
    // selects nothing: "5" with 3 templates gives -1.
    if (!TryStrToInt64(ReadIni(QuarnIniName, IniSection(), QStringLiteral("PrintTemplate"),
                               QStringLiteral("0"), QString()),
                       index)
        || index < 0)
        index = 0;
    ChkTemplate->SetItemIndex(index < ChkTemplate->count() ? int(index) : -1);
}

void TFrmOrderFrame::CloseFrame()
{
    // Writes -1 when nothing is selected; read back at the next show, -1 is negative and so
    // becomes 0, the first template.
    WriteIni(QuarnIniName, IniSection(), QStringLiteral("PrintTemplate"),
             QString::number(ChkTemplate->ItemIndex()), QString());
    // The business object and checker are released before the grid's layout is saved, which comes
    // from the grid alone.
    Quarn.reset();
    FZHSClass.reset();
    sgdInput->SaveColumnLayout(QuarnIniName, IniSection(), QString());
}

void TFrmOrderFrame::FormKeyDown(int& Key, TShiftState Shift)
{
    if (!HotKeysEnabled())
        return;
    // Esc goes through btnExit's click so it takes the same path as the button; both keys need no
    // modifier held, and Key 0 tells eventFilter to eat the event.
    if (Key == vk::Escape && Shift == Qt::NoModifier) {
        Key = 0;
        btnExit->Click();
    } else if (Key == vk::F3 && Shift == Qt::NoModifier) {
        Key = 0;
        btnYyClick();
    }
}

bool TFrmOrderFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == PanelMain && Event->type() == QEvent::Resize) {
        GuardEvent(this, [this] { PanelMainResize(); });
        // Returns false so PanelMain still gets its own resize.
        return false;
    }
    if (Event->type() == QEvent::KeyPress && Watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(Watched);
        // A key is previewed once, where it arrives (the focus widget), not again as it travels up.
        QWidget* focus = QApplication::focusWidget();
        // Keys aimed at other windows, or at widgets outside this frame, go to the base filter
        // untouched.
        if (w != (focus ? focus : this) || (w != this && !isAncestorOf(w)))
            return TFrmBase::eventFilter(Watched, Event);
        auto* key = static_cast<QKeyEvent*>(Event);
        int vkKey = QtKeyToVK(key->key());
        // A key without a virtual-key code passes on unhandled.
        if (vkKey == 0)
            return false;
        // Only Shift, Ctrl and Alt count, so other modifier flags such as keypad do not stop Esc
        // or F3 from matching no modifier.
        const TShiftState shift = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        bool consumed = false;
        GuardEvent(this, [&] {
            FormKeyDown(vkKey, shift);
            consumed = vkKey == 0;
        });
        return consumed;
    }
    return TFrmBase::eventFilter(Watched, Event);
}

void TFrmOrderFrame::showEvent(QShowEvent* Event)
{
    TFrmBase::showEvent(Event);
    if (FShown)
        return;
    FShown = true;
    if (StartFailed) {
        // Once: a screen closed meanwhile by its host is not closed again.
        QMetaObject::invokeMethod(this, [this] {
            if (isVisible())
                close();
        }, Qt::QueuedConnection);
        return;
    }
    // FormShow runs only on the first show after a successful start; later shows skip it.
    FormShow();
}
