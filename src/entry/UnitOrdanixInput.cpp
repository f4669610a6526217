#include "entry/UnitOrdanixInput.h"

#include "core/UnitFZHSClass.h"
#include "core/UnitLineCalc.h"
#include "entry/UnitJxcListShow.h"
#include "entry/UnitOrderPrint.h"
#include "entry/UnitOrderSet.h"
#include "platform/data/DataPacket.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/RopWin.h"
#include "platform/win/StrToInt.h"
#include "platform/win/EventGuard.h"
#include "platform/win/MessageBox.h"
#include "shell/UnitHint.h"
#include "shell/UnitHostRequests.h"
#include "shell/global.h"

#include <QCalendarWidget>
#include <QLabel>

#include <cmath>

using namespace ordercol;

namespace {

const QString IniName = QStringLiteral("Vornaskpos.ini");
const QString OptionSection = QStringLiteral("headquarterszp");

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

// The first row of a reply packet: field values by name (case-blind), or none.
struct TFirstRow {
    TPacketData Data;
    bool Has() const { return !Data.Rows.isEmpty(); }
    double Number(const QString& Name) const
    {
        for (int i = 0; i < Data.Fields.size(); ++i)
            if (Data.Fields.at(i).Name.compare(Name, Qt::CaseInsensitive) == 0)
                return Data.Rows.first().value(i).toDouble();
        return 0;
    }
};

TFirstRow FirstRow(const QVariant& Reply)
{
    return TFirstRow{DecodeDataPacket(ReplyPacket(Reply))};
}

double CellNumber(const QString& Text)
{
    const QString t = Text.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        throw std::invalid_argument("not a number");
    return v;
}

} // namespace

TFrmOrdanixInput::TFrmOrdanixInput(QWidget* Owner) : TFrmOrderFrame(Owner, TOrderScreenKind::Input)
{
    setObjectName(QStringLiteral("FrmOrdanixInput"));
    BuildToolbar();
    BuildHead();
    WireGrid();
    FormCreate(this);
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
    btnpresent->SetStyle(TToolButton::tbsCheck);
    btnpresent->setFocusPolicy(Qt::NoFocus);
    btnpresent->setMinimumWidth(64);
    AddToolWidget(btnpresent);
    btnSet = AddToolButton(QStringLiteral("btnSet"), QStringLiteral("设  置"));
    btnspload = AddToolButton(QStringLiteral("btnspload"), QStringLiteral("商品调入"));
    btnLoadIn = AddToolButton(QStringLiteral("btnLoadIn"), QStringLiteral("导  入"));
    BtnJxc = AddToolButton(QStringLiteral("BtnJxc"), QStringLiteral("进销存"));
    Cbpack = new TFlatCheckBox(QStringLiteral("启用多包装"), Toolbar);
    Cbpack->setObjectName(QStringLiteral("Cbpack"));
    Cbpack->SetChecked(true);
    Cbpack->setFocusPolicy(Qt::NoFocus);
    AddToolWidget(Cbpack);
    AddToolWidget(ChkTemplate);
    btnhand = AddToolButton(QStringLiteral("btnhand"), QStringLiteral("助  手"));
    AddToolButton(QStringLiteral("btnExit"), QStringLiteral("退  出"));
    Toolbar->resize(Toolbar->width(), 30);

    const auto guard = [this](void (TFrmOrdanixInput::*Handler)()) {
        return [this, Handler] { (this->*Handler)(); };
    };
    btnInsert->OnClick = guard(&TFrmOrdanixInput::btnInsertClick);
    btnDelete->OnClick = guard(&TFrmOrdanixInput::btnDeleteClick);
    btnSaveBill->OnClick = guard(&TFrmOrdanixInput::btnSaveBillClick);
    btnSet->OnClick = guard(&TFrmOrdanixInput::btnSetClick);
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
    pickddyxrq->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    pickddyxrq->setCalendarPopup(true);
    pickddyxrq->setGeometry(292, 2, 110, 21);
    HeadLabel(pnlLeft, QStringLiteral("备  注:"), 406, 2, 50);
    edtdhbz = HeadEdit(pnlLeft, "edtdhbz", 458, 2, 212);
    btndhbzselect = new TFlatButton(QStringLiteral("..."), pnlLeft);
    btndhbzselect->setObjectName(QStringLiteral("btndhbzselect"));
    btndhbzselect->setGeometry(672, 2, 24, 21);
    btndhbzselect->setFocusPolicy(Qt::NoFocus);

    HeadLabel(pnlLeft, QStringLiteral("入货部门编码:"), 0, 27, 84);
    edtrhbmbm = HeadEdit(pnlLeft, "edtrhbmbm", 86, 27, 110);
    HeadLabel(pnlLeft, QStringLiteral("入货部门名称:"), 200, 27, 90);
    edtrhbmmc = HeadEdit(pnlLeft, "edtrhbmmc", 292, 27, 200);
    HeadLabel(pnlLeft, QStringLiteral("供应商编码:"), 0, 52, 84);
    edtchbmbm = HeadEdit(pnlLeft, "edtchbmbm", 86, 52, 110);
    HeadLabel(pnlLeft, QStringLiteral("供应商名称:"), 200, 52, 90);
    edtchbmmc = HeadEdit(pnlLeft, "edtchbmmc", 292, 52, 200);

    for (TFlatEdit* e : {edtrhbmbm, edtrhbmmc, edtchbmbm, edtchbmmc}) {
        e->OnKeyDown = [this, e](int& Key, TShiftState Shift) { HeadKeyDown(e, Key, Shift); };
        e->OnKeyPress = [this, e](QChar& Key) { HeadKeyPress(e, Key); };
        e->OnEnter = [this] { HeadRefresh(); };
        e->OnExit = [this] { HeadRefresh(); };
    }
    setTabOrder(edtrhbmbm, edtrhbmmc);
    setTabOrder(edtrhbmmc, edtchbmbm);
    setTabOrder(edtchbmbm, edtchbmmc);
    setTabOrder(edtchbmmc, sgdInput);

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
    RunStartup();
    ClearGrid();
}

void TFrmOrdanixInput::StartupDates()
{
    const QString d = SysInfo.Dqrq;
    edtddrq->SetText(d.mid(0, 4) + QLatin1Char('-') + d.mid(4, 2) + QLatin1Char('-') + d.mid(6, 2));
    bool ok = false;
    int days = ReadIni(IniName, IniSection(), QStringLiteral("YxZq"), QStringLiteral("7"), QString())
                   .trimmed()
                   .toInt(&ok);
    if (!ok)
        days = 7;
    const QDate valid = OrderDate().addDays(days);
    pickddyxrq->SetDate(valid);
    McDhbz->setSelectedDate(valid);
    Fdtdhbz->SetTime(QTime(12, 0, 0));
}

bool TFrmOrdanixInput::StartupBill()
{
    WriteIni(IniName, OptionSection, QStringLiteral("DateBegin"), QString(), QString());
    WriteIni(IniName, OptionSection, QStringLiteral("DateEnd"), QString(), QString());
    ReadOptions();
    return AskNewBillNo();
}

void TFrmOrdanixInput::StartupAfterTemplates()
{
    Cbpack->SetChecked(ReadIni(IniName, IniSection(), QStringLiteral("MorePack"), QStringLiteral("1"),
                               QString())
                       == QLatin1String("1"));
}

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

void TFrmOrdanixInput::ReadOptions()
{
    CalcKcl = ReadIni(IniName, OptionSection, QStringLiteral("CalcKcl"), QStringLiteral("0"), QString());
    Calcbv = ReadIni(IniName, OptionSection, QStringLiteral("Calcbv"), QStringLiteral("0"), QString());
    FirstGys = ReadIni(IniName, OptionSection, QStringLiteral("FirstGys"), QStringLiteral("0"), QString());
}

void TFrmOrdanixInput::FormShow()
{
    EditedCol = -1;
    TFrmOrderFrame::FormShow();
    edtrhbmbm->setFocus();
}

void TFrmOrdanixInput::FormClose(QObject* Sender, TCloseAction& Action)
{
    // An open cell editor would write into the grid after it is gone.
    sgdInput->HideInplaceEdit();
    if (FrmJxcListshow && JxcShowing)
        delete FrmJxcListshow.data();
    FrmJxcListshow = nullptr;
    WriteIni(IniName, IniSection(), QStringLiteral("MorePack"),
             Cbpack->Checked() ? QStringLiteral("1") : QStringLiteral("0"), QString());
    WriteIni(IniName, OptionSection, QStringLiteral("DateBegin"), QString(), QString());
    WriteIni(IniName, OptionSection, QStringLiteral("DateEnd"), QString(), QString());
    CloseFrame();
    // A start-up that failed before the order date was shown has no period to write.
    const QDate order = OrderDate();
    if (order.isValid())
        WriteIni(IniName, IniSection(), QStringLiteral("Yxzq"),
                 QString::number(order.daysTo(pickddyxrq->Date())), QString());
    TFrmBase::FormClose(Sender, Action);
}

bool TFrmOrdanixInput::HotKeysEnabled() const
{
    return !(Quarn && Quarn->List() && Quarn->List()->isVisible());
}

void TFrmOrdanixInput::FormKeyDown(int& Key, TShiftState Shift)
{
    if (!HotKeysEnabled())
        return;
    if (Shift == Qt::ControlModifier) {
        TFlatButton* b = Key == 'D' ? btnDelete : Key == 'I' ? btnInsert : Key == 'S' ? btnSaveBill : nullptr;
        if (b) {
            Key = 0;
            b->Click();
        }
        return;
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
        HeadRefresh();
        FocusGrid();
        if (sgdInput->hasFocus() && !Supplier.Csbm.isEmpty() && !Department.Bmbm.isEmpty())
            GotoNextEditableCell(*sgdInput, 0);
    }
}

void TFrmOrdanixInput::FocusGrid()
{
    sgdInput->setFocus();
}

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
    const QDate order = OrderDate();
    if (order.isValid() && pickddyxrq->Date() <= order) {
        pickddyxrq->SetDate(order);
        pickddyxrq->setFocus();
    }
    edtchbmbm->SetText(Supplier.Csbm);
    edtchbmmc->SetText(Supplier.Csmc);
    edtrhbmbm->SetText(Department.Bmbm);
    edtrhbmmc->SetText(Department.Bmmc);
}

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

void TFrmOrdanixInput::NewBill()
{
    Lines.Clear();
    CurLine = nullptr;
    PendingInsert = false;
    EditedCol = -1;
    edtdjh->clear();
    ClearGrid();
    sgdInput->MoveCurrent(sgdInput->Col(), 1);
    GotoNextEditableCell(*sgdInput, 0);
    SetFooterSums();
    btnpresent->SetDown(false);
    if (!AskNewBillNo())
        return;
    ClearDetailPanel();
    edtbz_->clear();
    Department = TDepartmentInfo();
    Supplier = TManufacturerInfo();
    for (TFlatEdit* e : {edtrhbmbm, edtrhbmmc, edtchbmbm, edtchbmmc, edtdhbz})
        e->clear();
}

void TFrmOrdanixInput::btnSetClick()
{
    QStringList departments;
    Quarn->ListDepartmentsOfType(QStringLiteral("00"), departments);
    {
        TFrmOrderSet dialog(this, 7, SysInfo.Dqrq, &departments);
        dialog.exec();
    }
    ReadOptions();
}

void TFrmOrdanixInput::btnhandClick()
{
    static const char* const Variables[][2] = {
        {"dhrq", "订货日期"}, {"yxrq", "有效日期"}, {"djh", "单 据 号"}, {"zbdhbz", "主表订货备注"},
        {"rhbm", "入货部门编码"}, {"rhmc", "入货部门名称"}, {"chbm", "出货部门编码"},
        {"chmc", "出货部门名称"}, {"dhbm", "订货部门编码"}, {"dhmc", "订货部门名称"},
        {"dhrbm", "订货人编码"}, {"dhrmc", "订货人名称"}, {"PrintFlag", "打印标志"},
        {"numformat", "数量精度格式"}, {"dz", "地址"}, {"lxdh", "联系电话"}, {"cz", "传真"},
        {"shdwlxr", "送货单位联系人"}, {"shdwdh", "送货单位电话"}, {"shdwcz", "送货单位传真"}};
    static const char* const Fields[][2] = {
        {"f_Spbm", "商品编码"}, {"f_Sphh", "商品货号"}, {"f_Sptm", "商品条码"},
        {"f_bzSptm", "基本商品条码"}, {"f_Spmc", "商品名称"}, {"f_Spcd", "商品产地"},
        {"f_spph", "商品批号"}, {"f_scrq", "生产日期"}, {"f_zmbm", "子码编码"}, {"f_zmmc", "子码名称"},
        {"f_ggxh", "规格型号"}, {"f_sl", "商品税率"}, {"f_Jldw", "计量单位"}, {"f_dwbl", "包 装 率"},
        {"f_dhsl", "数    量"}, {"f_bzjldw", "标准计量单位"}, {"f_dhdj", "无税单价"},
        {"f_dhhsdj", "含税单价"}, {"f_dhje", "无税金额"}, {"f_dhhsje", "含税金额"},
        {"f_dhsj", "税    金"}, {"f_thyybm", "原因编码"}, {"f_yymc", "原因名称"}, {"f_dhbz", "订货备注"}};
    QStringList lines{QStringLiteral("可输出项(报表名称为直配订单)：")};
    for (const auto& v : Variables)
        lines << QStringLiteral("[%1] %2").arg(QLatin1String(v[0]), QString::fromUtf8(v[1]));
    for (const auto& f : Fields)
        lines << QStringLiteral("[Cdsprint.\"%1\"] %2").arg(QLatin1String(f[0]), QString::fromUtf8(f[1]));
    lines << QStringLiteral("[Page#] 页   码") << QStringLiteral("[TotalPages] 总计页码") << QString()
          << QStringLiteral("插  行: Ctrl+I") << QStringLiteral("删  行: Ctrl+D") << QStringLiteral("保  存: Ctrl+S")
          << QStringLiteral("选  项: F3") << QStringLiteral("退  出: ESC") << QString()
          << QStringLiteral("导入文本格式(逗号为半角状态)：") << QStringLiteral("商品编码,直配数量");
    RopHelp->SetLines(lines);
    RopHelp->ShowUnder(btnhand);
}

void TFrmOrdanixInput::btnExitClick()
{
    if (MessageBox(this, QStringLiteral("你确认要退出") + lblTitle->text() + QStringLiteral("录入吗？"),
                   QStringLiteral("提问"), MB_YESNO | MB_ICONQUESTION)
        == IDYES)
        close();
}

void TFrmOrdanixInput::btndhbzselectClick()
{
    if (!edtdhbz->Text().trimmed().isEmpty())
        return;
    Pnldhbzdatetime->move(edtdhbz->x() + pnlLeft->x(), edtdhbz->y() + edtdhbz->height() + 1);
    Pnldhbzdatetime->setVisible(!Pnldhbzdatetime->isVisible());
    Pnldhbzdatetime->raise();
}

void TFrmOrdanixInput::btnSelectClick()
{
    if (edtdhbz->Text().trimmed().isEmpty())
        edtdhbz->SetText(McDhbz->selectedDate().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
                         + Fdtdhbz->Time().toString(QStringLiteral("HH:mm:ss")));
    Pnldhbzdatetime->hide();
    edtdhbz->setFocus();
}

void TFrmOrdanixInput::Warn(const QString& Text)
{
    MessageBox(this, Text, QStringLiteral("警告"), MB_OK | MB_ICONWARNING);
}

// ---------------------------------------------------------------- grid helpers

bool TFrmOrdanixInput::MultiPack() const
{
    return Cbpack->Checked();
}

QString TFrmOrdanixInput::QtyMask() const
{
    return SysInfo.Sljd.isEmpty() ? QStringLiteral("0.00") : SysInfo.Sljd;
}

int TFrmOrdanixInput::QuantityCol(const TIndentRecord& Line) const
{
    return Line.Dwbl > 1 && MultiPack() ? Packs : Loose;
}

double TFrmOrdanixInput::RowQuantity(int Row, const TIndentRecord& Line) const
{
    const int decimals = std::max(0, int(QtyMask().size()) - 2);
    const double packs = RoundHalfUp(quint16(decimals), CellNumber(sgdInput->Cells(Packs, Row)));
    const double loose = RoundHalfUp(quint16(decimals), CellNumber(sgdInput->Cells(Loose, Row)));
    return PacksToUnits(Line.Dwbl, packs, loose);
}

void TFrmOrdanixInput::ShowQuantity(int Row, const TIndentRecord& Line, double Quantity)
{
    double packs = 0, units = Quantity;
    if (Line.Dwbl > 1 && MultiPack())
        SplitPacks(packs, units, Line.Dwbl);
    sgdInput->SetCells(Packs, Row, FormatFloat(QtyMask(), packs));
    sgdInput->SetCells(Loose, Row, FormatFloat(QtyMask(), units));
}

int TFrmOrdanixInput::ListLeft(int LastCol) const
{
    int left = sgdInput->x();
    for (int c = 0; c <= LastCol; ++c)
        left += sgdInput->Columns()[c]->Width();
    return left;
}

int TFrmOrdanixInput::ListTop() const
{
    return sgdInput->DefaultRowHeight() * (sgdInput->Row() + 1) + sgdInput->y();
}

void TFrmOrdanixInput::ClearRowCells(int Row)
{
    for (int c = 0; c < sgdInput->ColCount(); ++c)
        sgdInput->SetCells(c, Row, QString());
}

QString TFrmOrdanixInput::GetTrackKind(int Index) const
{
    if (!FZHSClass || (!FZHSClass->FZmqy && !FZHSClass->FYpphqy) || Index < 0 || Index >= Lines.Count())
        return QString();
    const TIndentRecord* line = Lines.Items(Index);
    if (line->Phhs == 1)
        return QStringLiteral("phhs");
    if (line->Zmqy == 1)
        return QStringLiteral("zmqy");
    return QString();
}

bool TFrmOrdanixInput::GoodsInBill(const QString& GoodsCode, bool Gift) const
{
    for (int i = 0; i < Lines.Count(); ++i)
        if (Lines.Items(i)->Spbm == GoodsCode && Lines.Items(i)->Zpbz == Gift)
            return true;
    return false;
}

void TFrmOrdanixInput::SetGift()
{
    const int r = sgdInput->Row();
    TIndentRecord* line = LineOfRow(r);
    if (!line)
        return;
    btnpresent->SetDown(true);
    SetRowColor(r, GiftColor);
    sgdInput->SetCells(Dhdj, r, QStringLiteral("0.0000"));
    for (int c : {Dhje, Dhhsdj, Dhhsje})
        sgdInput->SetCells(c, r, QStringLiteral("0.00"));
    line->Zpbz = true;
}

// ---------------------------------------------------------------- grid events

void TFrmOrdanixInput::sgdInputKeyDown(int& Key, TShiftState)
{
    TAdvColumnGridEx& g = *sgdInput;
    if (Key == vk::Left || Key == vk::Right) {
        g.Navigation.CursorWalkEditor = true;
    } else if (Key == vk::Return && g.Navigation.CursorWalkEditor) {
        g.Navigation.CursorWalkEditor = false;
        return;
    } else if (Key != vk::Return && Key != vk::Down) {
        g.Navigation.CursorWalkEditor = false;
    }
    const int row = g.Row();
    if (Key == vk::Down) {
        if (row != Lines.Count() || row < 1)
            return;
        Key = 0;
        if (!ValidateRow(row))
            return;
        if (row + 1 == g.FooterRow())
            g.AppendRow();
        g.MoveCurrent(g.Col(), row + 1);
        return;
    }
    if (Key != vk::Return)
        return;
    const int col = g.Col();
    if (col <= Spmc) {
        GoodsPick(col);
    } else if (col == Zmbm || col == Zmmc) {
        SubCodePick(col);
    } else if (col == PackUnit) {
        PackUnitPick();
    } else if (col == Loose) {
        TIndentRecord* line = LineOfRow(row);
        if (!line || PendingInsert)
            return;
        bool signChanged = false;
        if (!RecalcQuantity(row, signChanged, true)) {
            Key = 0;
        } else if (line->Dhsl == 0 && !LoadingIn) {
            Warn(QStringLiteral("商品订货数量不能为零，不允许录入!"));
            Key = 0;
        } else {
            NextCellOnEnter(Key);
        }
    } else if (col == Thyybm || col == Yyzjf) {
        ReasonPick(col);
    } else {
        NextCellOnEnter(Key);
    }
}

void TFrmOrdanixInput::NextCellOnEnter(int& Key)
{
    // On a line, Enter goes on to the next cell the line lets the user edit, not onto closed ones.
    TAdvColumnGridEx& g = *sgdInput;
    if (!RowHasLine(g.Row()) || PendingInsert || !g.Navigation.AdvanceOnEnter)
        return;
    Key = 0;
    GotoNextEditableCell(g, g.Col() + 1);
}

void TFrmOrdanixInput::GoodsPick(int Col)
{
    TAdvColumnGridEx& g = *sgdInput;
    const QPointer<TFrmOrdanixInput> self(this);
    const int row = g.Row();
    g.Navigation.AdvanceOnEnter = false;
    if (TIndentRecord* line = PendingInsert ? nullptr : LineOfRow(row)) {
        if (line->Spbm == g.Cells(Spbm, row).trimmed() && line->Sphh == g.Cells(Sphh, row).trimmed()
            && line->Sptm == g.Cells(Sptm, row).trimmed() && line->Spmc == g.Cells(Spmc, row).trimmed()) {
            g.Navigation.AdvanceOnEnter = true;
            return;
        }
    }
    const bool gift = btnpresent->Down();
    static constexpr quint8 Modes[] = {0, 2, 3, 1};
    FPickCol = Col;
    Goods = TGoodsInfo();
    Quarn->LookupGoods(Modes[Col], PnlInput, g.Columns()[0]->Width() + g.x(), ListTop(), 0, 0, clWhite,
                       Goods, g.Cells(Col, row), sgdInput, sgdInput, QString(), false, 0);
    TQuarnClass::WaitForPick(Quarn.get());
    if (!self || !Quarn)
        return;
    if (Goods.Spbm.isEmpty()) {
        ResetGoodsCells();
        return;
    }
    const QString code = Goods.Spbm;
    const auto refuse = [this](const QString& Text) {
        if (!Text.isEmpty())
            Warn(Text);
        ResetGoodsCells();
    };
    if (!FZHSClass->FZmqy && !FZHSClass->FYpphqy && GoodsInBill(code, gift)) {
        refuse(RowHasLine(row) ? QString() : QStringLiteral("该商品已经记录，不允许录入!"));
        return;
    }
    if (!HostIntf->IsGoodsInManagedScope(Department.Bmbm, OperatorCode, code)) {
        refuse(QStringLiteral("该商品不在分管范围内，不允许录入!"));
        return;
    }
    QString dealMode;
    const int deal = Quarn->GetSupplierDealMode(code, Supplier.Csbm, dealMode);
    if (deal != 1) {
        refuse(deal == 0 ? QStringLiteral("该商品没有供应商对照，不允许操作!") : QString());
        return;
    }
    const int levelLen = DeptCodeStructure.isEmpty() ? 0 : DeptCodeStructure.left(1).toInt();
    if (Quarn->IsGoodsRestricted(code, Department.Bmbm.left(levelLen), true, 1)) {
        refuse(QStringLiteral("该商品为以销计进或生鲜商品，不允许录入!"));
        return;
    }
    if (Quarn->IsBundleGoods(code) == 1) {
        refuse(QStringLiteral("该商品为捆绑商品，不允许操作!"));
        return;
    }
    const THostParams params = SupplierGoodsParams(SysInfo.Dqny, code, Supplier.Csbm, Department.Bmbm);
    if (!params.Ok()) {
        MessageBox(this, params.Error(), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        ResetGoodsCells();
        return;
    }
    {
        QVariant data, p = params.Value();
        if (!HostIntf->RunQueryFunction(qfCheckSupplierGoods, data, p)) {
            ShowHostErrors(this, data, QString());
            ResetGoodsCells();
            return;
        }
        if (!ReplyBoolean(data)) {
            refuse(QStringLiteral("该商品没有供应商对照或供应商已清场，不允许操作!"));
            return;
        }
    }
    if (Goods.Xsdj == 0) {
        refuse(QStringLiteral("金额控制类商品，不允许录入!"));
        return;
    }

    // The line: a pending inserted one, a new one, or the row's own line overwritten.
    const bool wasPending = PendingInsert;
    const bool appended = !wasPending && row > Lines.Count();
    TIndentRecord* line = nullptr;
    TIndentRecord previous;
    if (wasPending) {
        line = CurLine;
        PendingInsert = false;
    } else if (appended) {
        line = Lines.Add();
    } else {
        line = Lines.Items(row - 1);
        previous = *line;
    }
    CurLine = line;
    const int index = row - 1;
    line->Spbm = Goods.Spbm;
    line->Sphh = Goods.Sphh;
    line->Spmc = Goods.Spmc;
    line->Spcd = Goods.Spcd;
    line->Ggxh = Goods.Ggxh;
    line->Sl = Goods.Sl / 100;
    line->Zhjj = Goods.Zhjj;
    line->Zgkc = Goods.Zgkc;
    line->Zdkc = Goods.Zdkc;
    line->Xskz = Goods.Xskz;
    line->Sptm = Goods.Sptm;
    line->Jldwlx = Goods.Xh;
    line->Lsdj = Goods.Xsdj;
    if (Goods.Xh != 0) {
        line->Jldw = Goods.Jldw_;
        line->Dwbl = Goods.Dwbl;
    } else {
        line->Jldw = Goods.Jldw;
        line->Dwbl = 1;
    }
    if (Col == Sptm) {
        line->Zmbm = Goods.Zmbm;
        line->Zmmc = Goods.Zmmc;
    }
    line->Bzjldw = Goods.Jldw;
    if (MultiPack()) {
        Pack = TMorePackInfo();
        Pack.Spbm = code;
        if (Goods.Dwbl > 1) {
            g.SetCells(PackUnit, row, Goods.Jldw_);
            g.SetCells(Packs, row, QString());
        } else if (Quarn->GetLargestPackUnit(SysInfo.Dqny, Pack)) {
            line->Sptm = Pack.Sptm;
            line->Jldwlx = Pack.Xh;
            line->Jldw = Pack.Jldw_;
            line->Dwbl = Pack.Dwbl;
            g.SetCells(PackUnit, row, Pack.Jldw_);
            g.SetCells(Packs, row, QString());
        } else {
            g.SetCells(PackUnit, row, QString());
            g.SetCells(Packs, row, QString());
        }
    } else {
        line->Dwbl = 1;
        line->Jldwlx = 0;
        Pack = TMorePackInfo();
        Pack.Spbm = code;
        line->Sptm = Quarn->GetBaseUnitInfo(SysInfo.Dqny, Pack) ? Pack.Sptm : QString();
    }
    g.SetCells(BaseUnit, row, Goods.Jldw);
    TFZHSClass::SetRecordFzhsFlags(index, Lines, Goods);
    if (line->Phhs == 0 && line->Zmqy == 0)
        ShowStockRates(row, true);

    QVariant data, p = params.Value();
    if (!HostIntf->RunQueryFunction(qfLastPurchasePrice, data, p)) {
        ShowHostErrors(this, data, QString());
        if (!self)
            return;
        // Back to what the row held before this pick; a row that had no line stays an entry row.
        if (appended) {
            Lines.Delete(index);
            ClearRowCells(row);
        } else if (wasPending) {
            *line = TIndentRecord();
            PendingInsert = true;
            ClearRowCells(row);
        } else {
            *line = previous;
        }
        CurLine = nullptr;
        ShowRowInfo(row);
        ResetGoodsCells();
        return;
    }
    const TFirstRow price = FirstRow(data);
    if (price.Has())
        line->Zhjj = price.Number(QStringLiteral("f_zhjj"));
    if (line->Zhjj != 0) {
        g.SetCells(Dhdj, row, FormatFloat(QStringLiteral("0.0000"), line->Zhjj));
        line->Dhdj = line->Zhjj;
        line->Dhhsdj = line->Zhjj * (1 + line->Sl);
        g.SetCells(Dhhsdj, row, FormatFloat(QStringLiteral("0.00"), line->Dhhsdj));
    } else {
        g.SetCells(Dhhsdj, row, FormatFloat(QStringLiteral("0.00"), line->Lsdj));
        line->Dhhsdj = line->Lsdj;
        line->Dhdj = line->Lsdj / (1 + line->Sl);
        g.SetCells(Dhdj, row, FormatFloat(QStringLiteral("0.0000"), line->Dhdj));
    }
    EditedCol = 0;
    if (gift)
        SetGift();
    else if (g.Colors(0, row) == GiftColor)
        SetRowColor(row, row <= 30 ? RowColor : clNone);
    ShowRowInfo(row);

    int start = Loose;
    if (FZHSClass->FYpphqy && line->Phhs == 1)
        start = Spph;
    else if (FZHSClass->FZmqy)
        start = line->Zmqy == 1 && Col != Sptm ? Zmbm : QuantityCol(*line);
    else
        start = Goods.Dwbl > 1 && MultiPack() ? Packs : Loose;
    GotoNextEditableCell(g, start);
    g.Navigation.AdvanceOnEnter = true;
}

void TFrmOrdanixInput::ResetGoodsCells()
{
    TAdvColumnGridEx& g = *sgdInput;
    g.Navigation.AdvanceOnEnter = true;
    GotoNextEditableCell(g, FPickCol == 0 ? 0 : 1);
    const int row = g.Row();
    if (const TIndentRecord* line = PendingInsert ? nullptr : LineOfRow(row)) {
        g.SetCells(Spbm, row, line->Spbm);
        g.SetCells(Sphh, row, line->Sphh);
        g.SetCells(Sptm, row, line->Sptm);
        g.SetCells(Spmc, row, line->Spmc);
    } else {
        for (int c = Spbm; c <= Spmc; ++c)
            g.SetCells(c, row, QString());
    }
}

void TFrmOrdanixInput::SubCodePick(int Col)
{
    TAdvColumnGridEx& g = *sgdInput;
    const int row = g.Row();
    TIndentRecord* line = LineOfRow(row);
    if (!line || !FZHSClass->FZmqy || line->Spbm.isEmpty() || line->Zmqy != 1)
        return;
    const QPointer<TFrmOrdanixInput> self(this);
    g.Navigation.AdvanceOnEnter = false;
    int left = g.x();
    for (int c = 0; c <= Col; ++c)
        if (ColumnVisible(g.Columns()[c]))
            left += g.Columns()[c]->Width();
    Zm = TZmInfo();
    Quarn->LookupSubCode(Col == Zmbm ? 0 : 1, PnlInput, left, ListTop(), 0, 0, clWhite, Zm,
                         g.Cells(Col, row), sgdInput, sgdInput, line->Spbm);
    TQuarnClass::WaitForPick(Quarn.get());
    if (!self || !Quarn)
        return;
    if (!Zm.Zmbm.isEmpty()) {
        line->Zmbm = Zm.Zmbm;
        line->Zmmc = Zm.Zmmc;
        g.SetCells(Zmbm, row, Zm.Zmbm);
        g.SetCells(Zmmc, row, Zm.Zmmc);
        if (LookupSubcodeBarcode(row - 1)) {
            ShowStockRates(row, true);
            GotoNextEditableCell(g, 8);
        }
    } else {
        line->Zmbm.clear();
        line->Zmmc.clear();
        g.SetCells(Zmbm, row, QString());
        g.SetCells(Zmmc, row, QString());
        GotoNextEditableCell(g, Col + 1);
    }
    g.Navigation.AdvanceOnEnter = true;
}

bool TFrmOrdanixInput::LookupSubcodeBarcode(int Index)
{
    TIndentRecord* line = Lines.Items(Index);
    const int row = Index + 1;
    QVariant data;
    const QString sql = QStringLiteral("Select * from tbsptm where f_spbm='") + SqlEscape(line->Spbm)
        + QStringLiteral("' and f_zmbm='") + SqlEscape(line->Zmbm) + QStringLiteral("' ");
    if (!HostIntf->OpenQuery(sql, data)) {
        ShowHostErrors(this, data, QString());
        return false;
    }
    const TPacketData rows = DecodeDataPacket(ReplyPacket(data));
    line->Sptm.clear();
    if (rows.Rows.isEmpty()) {
        TMorePackInfo base;
        base.Spbm = line->Spbm;
        if (Quarn->GetBaseUnitInfo(SysInfo.Dqny, base))
            line->Sptm = base.Sptm;
    } else {
        for (int i = 0; i < rows.Fields.size(); ++i)
            if (rows.Fields.at(i).Name.compare(QLatin1String("f_sptm"), Qt::CaseInsensitive) == 0)
                line->Sptm = rows.Rows.first().value(i).toString();
        if (MultiPack()) {
            if (line->Dwbl > 1) {
                sgdInput->SetCells(PackUnit, row, line->Jldw);
            } else {
                TMorePackInfo largest;
                largest.Spbm = line->Spbm;
                if (Quarn->GetLargestPackUnit(SysInfo.Dqny, largest)) {
                    line->Jldwlx = largest.Xh;
                    line->Jldw = largest.Jldw_;
                    line->Dwbl = largest.Dwbl;
                    sgdInput->SetCells(PackUnit, row, largest.Jldw_);
                } else {
                    sgdInput->SetCells(PackUnit, row, QString());
                    sgdInput->SetCells(Packs, row, QString());
                }
            }
        } else {
            line->Dwbl = 1;
            line->Jldwlx = 0;
        }
        sgdInput->SetCells(BaseUnit, row, line->Bzjldw);
    }
    sgdInput->SetCells(Sptm, row, line->Sptm);
    return true;
}

void TFrmOrdanixInput::PackUnitPick()
{
    TAdvColumnGridEx& g = *sgdInput;
    const int row = g.Row();
    TIndentRecord* line = LineOfRow(row);
    if (!MultiPack() || !line)
        return;
    const QPointer<TFrmOrdanixInput> self(this);
    g.Navigation.AdvanceOnEnter = false;
    Pack = TMorePackInfo();
    Pack.Xh = -1;
    Quarn->LookupPackUnits(1, line->Spbm, PnlInput, ListLeft(Sptm), ListTop(), 0, 0, clWhite, Pack,
                           sgdInput, sgdInput);
    TQuarnClass::WaitForPick(Quarn.get());
    if (!self || !Quarn)
        return;
    if (Pack.Xh >= 0 && Pack.Dwbl > 0) {
        line->Sptm = Pack.Sptm;
        line->Jldwlx = Pack.Xh;
        line->Jldw = Pack.Jldw_;
        line->Dwbl = Pack.Dwbl;
        ShowQuantity(row, *line, line->Dhsl);
        GotoNextEditableCell(g, Packs);
        g.SetCells(PackUnit, row, Pack.Jldw_);
        g.SetCells(Sptm, row, line->Sptm);
    }
    g.Navigation.AdvanceOnEnter = true;
}

void TFrmOrdanixInput::ReasonPick(int Col)
{
    TAdvColumnGridEx& g = *sgdInput;
    const int row = g.Row();
    TIndentRecord* line = LineOfRow(row);
    if (!line || PendingInsert || !(line->Dhsl < 0))
        return;
    const QPointer<TFrmOrdanixInput> self(this);
    g.Navigation.AdvanceOnEnter = false;
    Reason = TReasonInfo();
    Quarn->LookupReason(Col == Thyybm ? 0 : 1, PnlInput, ListLeft(Col), ListTop(), 0, 0, clWhite, Reason,
                        g.Cells(Col, row), sgdInput, sgdInput);
    TQuarnClass::WaitForPick(Quarn.get());
    if (!self || !Quarn)
        return;
    if (!Reason.Yybm.isEmpty()) {
        g.SetCells(Thyybm, row, Reason.Yybm);
        g.SetCells(Yyzjf, row, Reason.Zjf);
        g.SetCells(Yymc, row, Reason.Yymc);
        GotoNextEditableCell(g, Yymc);
    } else {
        for (int c = Thyybm; c <= Yymc; ++c)
            g.SetCells(c, row, QString());
        GotoNextEditableCell(g, Col + 1);
    }
    g.Navigation.AdvanceOnEnter = true;
}

void TFrmOrdanixInput::sgdInputKeyPress(QChar& Key)
{
    const int col = sgdInput->Col();
    const bool digit = Key >= QChar('0') && Key <= QChar('9');
    const bool common = digit || Key == QChar('.') || Key == QChar('\b') || Key == QChar('\r');
    if (col == Packs || col == Loose || col == Dhje || col == Dhhsje) {
        if (!common && Key != QChar('-'))
            Key = QChar();
    } else if (col == Dhdj || col == Dhhsdj) {
        if (!common)
            Key = QChar();
    }
}

void TFrmOrdanixInput::sgdInputCanEditCell(int ARow, int ACol, bool& CanEdit)
{
    if (ACol == Yymc)
        CanEdit = false;
    const TIndentRecord* line = LineOfRow(ARow);
    if (ARow == 0 || !line || !ColumnVisible(sgdInput->Columns()[ACol]))
        return;
    if (line->Dwbl > 1 && MultiPack()) {
        if (ACol == PackUnit || ACol == BaseUnit)
            CanEdit = false;
        else if (ACol == Packs)
            CanEdit = true;
    } else if (ACol >= PackUnit && ACol <= BaseUnit) {
        CanEdit = false;
    }
    if (ACol >= Thyybm && ACol <= Yymc) {
        if (line->Dhsl >= 0) {
            for (int c = Thyybm; c <= Yymc; ++c)
                sgdInput->SetCells(c, ARow, QString());
            CanEdit = false;
        } else {
            CanEdit = true;
        }
    }
    if (ACol >= Dhdj && ACol <= Dhhsje)
        CanEdit = !line->Zpbz && !SysInfo.Jjkz;
    else if (ACol == Spph || ACol == Scrq)
        CanEdit = line->Phhs == 1 && FZHSClass && FZHSClass->FYpphqy;
    else if (ACol == Zmbm || ACol == Zmmc)
        CanEdit = line->Zmqy == 1 && FZHSClass && FZHSClass->FZmqy;
}

void TFrmOrdanixInput::sgdInputSelectCell(int ACol, int ARow, bool& CanSelect)
{
    TAdvColumnGridEx& g = *sgdInput;
    if (isVisible() && Quarn) {
        const TIndentRecord* target = LineOfRow(ARow);
        btnpresent->SetDown(target && target->Zpbz);
        if (ARow != g.Row() && RowHasLine(g.Row()) && !FInternalMove && !ValidateRow(g.Row())) {
            CanSelect = false;
            return;
        }
    }
    ShowRowInfo(ARow);
    if (ARow > Lines.Count() + 1) {
        CanSelect = false;
        if (g.MoveCurrent(g.Col(), Lines.Count() + 1))
            GotoNextEditableCell(g, 0);
        return;
    }
    if (RowHasLine(ARow) && ACol != g.Col()) {
        CalcRow();
        g.CalcFooter();
        EditedCol = -1;
    }
}

void TFrmOrdanixInput::sgdInputCellsChanged(int ACol, int)
{
    if (EditedCol == -1)
        EditedCol = ACol;
}

void TFrmOrdanixInput::ShowStockRates(int Row, bool Extended)
{
    TIndentRecord* line = LineOfRow(Row);
    if (!line)
        return;
    TAdvColumnGridEx& g = *sgdInput;
    const bool ask = (g.Cells(Kcsl, Row).isEmpty() && CalcKcl == QLatin1String("1"))
        || (g.Cells(Jcl, Row).isEmpty() && Calcbv == QLatin1String("1")) || EditedCol == 0;
    const auto rate = [](double v) { return FormatFloat(QStringLiteral("0.##"), v) + QLatin1Char('%'); };
    if (!ask) {
        g.SetCells(Kcsl, Row, CalcKcl == QLatin1String("0") ? QString() : FormatFloat(QtyMask(), line->Kcsl));
        const bool rates = Calcbv != QLatin1String("0");
        g.SetCells(Mlv, Row, rates ? rate(line->Mlv) : QString());
        g.SetCells(Zzl, Row, rates ? rate(line->Zzl) : QString());
        g.SetCells(Jcl, Row, rates ? rate(line->Jcl) : QString());
        return;
    }
    EditedCol = -1;
    THostParams params = Extended
        ? StockRatesParams(SysInfo.Dqny, Department.Bmbm, line->Spbm, CalcKcl, Calcbv, line->Spph,
                           line->Scrq, line->Zmbm)
        : JoinHostFields({{QString(), SysInfo.Dqny}, {QString(), Department.Bmbm}, {QString(), line->Spbm},
                          {QString(), DirectOrderType}, {QString(), CalcKcl}, {QString(), Calcbv},
                          {QString(), QStringLiteral("0")}, {QString(), QStringLiteral("0")}});
    if (!params.Ok()) {
        MessageBox(this, params.Error(), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return;
    }
    QVariant data, p = params.Value();
    if (!HostIntf->RunQueryFunction(qfStockRates, data, p)) {
        ShowHostErrors(this, data, QString());
        return;
    }
    const TFirstRow first = FirstRow(data);
    if (!first.Has())
        return;
    if (CalcKcl == QLatin1String("1")) {
        line->Kcsl = first.Number(QStringLiteral("f_kcsl"));
        g.SetCells(Kcsl, Row, FormatFloat(QtyMask(), line->Kcsl));
    }
    if (Calcbv == QLatin1String("1")) {
        line->Mlv = first.Number(QStringLiteral("f_mlv")) * 100;
        line->Zzl = first.Number(QStringLiteral("f_zzl")) * 100;
        line->Jcl = first.Number(QStringLiteral("f_jcl")) * 100;
        g.SetCells(Mlv, Row, rate(line->Mlv));
        g.SetCells(Zzl, Row, rate(line->Zzl));
        g.SetCells(Jcl, Row, rate(line->Jcl));
    }
}

bool TFrmOrdanixInput::JxcWithAux(const TIndentRecord& Line) const
{
    // A batch line without its batch data is asked about as a plain goods.
    const bool aux = FZHSClass && (FZHSClass->FZmqy || FZHSClass->FYpphqy);
    const bool batchLacking = FZHSClass && FZHSClass->FYpphqy && Line.Phhs == 1
        && (Line.Spph.isEmpty() || Line.Scrq.isEmpty());
    return aux && !batchLacking;
}

void TFrmOrdanixInput::BtnJxcClick()
{
    const int r = sgdInput->Row();
    const TIndentRecord* line = LineOfRow(r);
    if (Lines.Count() == 0 || !line)
        return;
    if (FrmJxcListshow && JxcShowing)
        return;
    FrmJxcListshow = nullptr;
    int kind = 0;
    if (JxcWithAux(*line)) {
        if (FZHSClass->FZmqy && line->Zmqy == 1 && line->Zmbm.isEmpty()) {
            MessageBox(this, QStringLiteral("该商品是颜色尺码核算，请先录入尺码颜色"), QStringLiteral("提示："),
                       MB_OK | MB_ICONINFORMATION);
            return;
        }
        kind = 1;
    }
    FrmJxcListshow = new TFrmJxcListshow(this, 7, QtyMask(), kind);
    FrmJxcListshow->show();
    ShowJxcData(r);
}

void TFrmOrdanixInput::ShowJxcData(int Row)
{
    if (!FrmJxcListshow || !JxcShowing)
        return;
    QString from = ReadIni(IniName, OptionSection, QStringLiteral("DateBegin"), QString(), QString());
    QString to = ReadIni(IniName, OptionSection, QStringLiteral("DateEnd"), QString(), QString());
    if (from.isEmpty()) {
        const QDate today = QDate::fromString(SysInfo.Dqrq, QStringLiteral("yyyyMMdd"));
        from = today.addDays(-8).toString(QStringLiteral("yyyyMMdd"));
        to = today.addDays(-1).toString(QStringLiteral("yyyyMMdd"));
    }
    const TIndentRecord* line = LineOfRow(Row);
    if (from.isEmpty() || to.isEmpty() || !line)
        return;
    TJxcLine jxc;
    jxc.GoodsCode = line->Spbm;
    jxc.Dwbl = line->Dwbl;
    jxc.Phhs = line->Phhs;
    jxc.Spph = line->Spph;
    jxc.Scrq = line->Scrq;
    jxc.Zmbm = line->Zmbm;
    const THostParams params = JxcListParams(SysInfo.Dqny, jxc, Department.Bmbm, from, to,
                                             FZHSClass && FZHSClass->FZmqy,
                                             FZHSClass && FZHSClass->FYpphqy);
    if (!params.Ok()) {
        MessageBox(this, params.Error(), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return;
    }
    QVariant data, p = params.Value();
    if (!HostIntf->RunQueryFunction(qfJxcList, data, p)) {
        ShowHostErrors(this, data, QString());
        return;
    }
    TJxcFigures figures;
    ReadJxcFigures(p, figures);
    if (FrmJxcListshow)
        FrmJxcListshow->ShowGoods(data, line->Spbm + QLatin1Char(' ') + line->Spmc, figures.Opening,
                                  figures.DailyAverage, figures.Stock, SysInfo.Dqrq, line->Spph,
                                  line->Scrq, line->Zmbm, 0, 0);
}

// ---------------------------------------------------------------- validation and amounts

bool TFrmOrdanixInput::CalcRow()
{
    TAdvColumnGridEx& g = *sgdInput;
    const int r = g.Row();
    TIndentRecord* line = LineOfRow(r);
    if (g.Cells(Spbm, r).isEmpty() || r == 0 || !line)
        return true;
    try {
        for (int c : {Packs, Loose})
            if (IsFloat(g.Cells(c, r)))
                g.SetCells(c, r, FormatFloat(QtyMask(), CellNumber(g.Cells(c, r))));
        for (int c : {Dhje, Dhhsdj, Dhhsje})
            if (IsFloat(g.Cells(c, r)))
                g.SetCells(c, r, FormatFloat(QStringLiteral("0.00"), CellNumber(g.Cells(c, r))));
        double q = RowQuantity(r, *line);
        if (q != line->Dhsl) {
            edthjsl_->SetText(FormatFloat(QtyMask(), q));
            line->Dhsl = q;
        }
        if (line->Zpbz) {
            ShowQuantity(r, *line, q);
            if (q == 0) {
                g.SetCells(Packs, r, QString());
                g.SetCells(Loose, r, QString());
            }
            g.SetCells(Dhdj, r, QStringLiteral("0.0000"));
            for (int c : {Dhje, Dhhsdj, Dhhsje})
                g.SetCells(c, r, QStringLiteral("0.00"));
            return true;
        }
        if (q == 0) {
            g.SetCells(Dhje, r, QString());
            g.SetCells(Dhhsje, r, QString());
            return true;
        }
        if (EditedCol == -1)
            EditedCol = 0;
        TLineCalcInfo info;
        info.Dhsl = q;
        info.Dhdj = CellNumber(g.Cells(Dhdj, r));
        info.Dhje = CellNumber(g.Cells(Dhje, r));
        info.Dhhsdj = CellNumber(g.Cells(Dhhsdj, r));
        info.Dhhsje = CellNumber(g.Cells(Dhhsje, r));
        info.Sl = line->Sl;
        info.AmountOnly = false;
        info.EditedField = EditedCol - 13;
        if (EditedCol != Dhdj)
            info.Dhdj = line->Dhdj;
        if (info.EditedField != 3)
            info.Dhhsdj = line->Dhhsdj;
        if (SysInfo.Jjkz && line->Lsdj != 0) {
            if (EditedCol == Dhdj)
                info.Dhdj = line->Zhjj;
            if (info.EditedField == 3)
                info.Dhhsdj = line->Zhjj * (1 + line->Sl);
        }
        if (RecalcLineAmounts(info)) {
            line->Dhdj = info.Dhdj;
            line->Dhhsdj = info.Dhhsdj;
            q = info.Dhsl;
            g.SetCells(Dhdj, r, FormatFloat(QStringLiteral("0.0000"), info.Dhdj));
            g.SetCells(Dhje, r, FormatFloat(QStringLiteral("0.00"), info.Dhje));
            g.SetCells(Dhhsdj, r, FormatFloat(QStringLiteral("0.00"), info.Dhhsdj));
            g.SetCells(Dhhsje, r, FormatFloat(QStringLiteral("0.00"), info.Dhhsje));
        }
        ShowQuantity(r, *line, q);
        return true;
    } catch (const std::exception&) {
        MessageBox(this, QStringLiteral("录入的数据有误!"), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return false;
    }
}

bool TFrmOrdanixInput::RecalcQuantity(int Row, bool& SignChanged, bool WholeCheck)
{
    TIndentRecord* line = LineOfRow(Row);
    if (!line)
        return false;
    const double q = RowQuantity(Row, *line);
    if (WholeCheck && line->Xskz == 1 && std::trunc(q) != q) {
        Warn(QStringLiteral("合计数量不能为小数，请重新输入"));
        GotoNextEditableCell(*sgdInput, QuantityCol(*line));
        return false;
    }
    SignChanged = line->Dhsl != q && q < 0;
    line->Dhsl = q;
    return true;
}

bool TFrmOrdanixInput::CheckRowBusinessState(int Row, TGoodsOperation Op)
{
    TIndentRecord* line = LineOfRow(Row);
    const QString kind = GetTrackKind(Row - 1);
    const bool batch = kind == QLatin1String("phhs");
    QString error;
    if (Quarn->CheckGoodsBusinessState(sgdInput->Cells(Spbm, Row), Department.Bmbm, {Op}, batch ? 1 : 0,
                                       batch ? line->Spph : QString(), QString(), error, false))
        return true;
    BusinessError = error;
    Warn(error);
    DeleteRowLine(Row);
    GotoNextEditableCell(*sgdInput, 0);
    return false;
}

bool TFrmOrdanixInput::ValidateRow(int Row)
{
    if (Lines.Count() == 0 || Row < 1 || Row > Lines.Count() || PendingInsert)
        return false;
    try {
        TAdvColumnGridEx& g = *sgdInput;
        if (!CalcRow())
            return false;
        EditedCol = -1;
        TIndentRecord* line = Lines.Items(Row - 1);
        if (FZHSClass && FZHSClass->FZmqy && !line->Zpbz) {
            for (int i = 0; i < Row - 1; ++i) {
                const TIndentRecord* other = Lines.Items(i);
                if (other->Spbm == line->Spbm && other->Zmbm == line->Zmbm) {
                    Warn(QStringLiteral("商品重复，请重新输入"));
                    DeleteRowLine(Row);
                    return false;
                }
            }
        }
        line->Thyybm = g.Cells(Thyybm, Row).trimmed();
        line->Yyzjf = g.Cells(Yyzjf, Row).trimmed();
        line->Yymc = g.Cells(Yymc, Row).trimmed();
        line->Dhbz = g.Cells(Dhbz, Row).trimmed();
        const double q = RowQuantity(Row, *line);
        const auto refuseAtQuantity = [&](const QString& Text) {
            Warn(Text);
            GotoNextEditableCell(g, QuantityCol(*line));
            return false;
        };
        if (line->Xskz == 1 && std::fabs(std::trunc(q) - q) > 0.005)
            return refuseAtQuantity(QStringLiteral("合计数量不能为小数，请重新输入"));
        if (q < 0 && !CheckRowBusinessState(Row, goDirectReturnOrder))
            return false;
        if (q == 0 && !LoadingIn)
            return refuseAtQuantity(QStringLiteral("合计数量不能为零，请重新输入"));
        if (Lines.Count() >= 2) {
            const TIndentRecord* other = Lines.Items(Row == 1 ? 1 : Row - 2);
            if (q * other->Dhsl < 0)
                return refuseAtQuantity(QStringLiteral("单据上数量方向要一致，请重新输入"));
        }
        line->Dhsl = q;
        const auto twoPlaces = [](double v) { return CellNumber(FormatFloat(QStringLiteral("0.00"), v)); };
        if (PriceRight) {
            if (!g.Cells(Dhje, Row).isEmpty() && !g.Cells(Dhhsje, Row).isEmpty()) {
                line->Dhje = CellNumber(g.Cells(Dhje, Row));
                line->Dhhsje = CellNumber(g.Cells(Dhhsje, Row));
            }
            if (g.Cells(Dhdj, Row).isEmpty()) {
                line->Dhdj = 0;
                g.SetCells(Dhdj, Row, QStringLiteral("0.0000"));
            }
        } else {
            line->Dhje = twoPlaces(q * line->Dhdj);
            line->Dhhsje = twoPlaces((1 + line->Sl) * line->Dhdj * q);
        }
        line->Dhsj = twoPlaces(line->Dhhsje - line->Dhje);
        if (q > 0 && !CheckRowBusinessState(Row, goDirectOrder))
            return false;
        if (line->Phhs == 1 && FZHSClass && FZHSClass->FYpphqy) {
            line->Spph = g.Cells(Spph, Row);
            if (!g.Cells(Scrq, Row).isEmpty())
                line->Scrq = g.Cells(Scrq, Row);
        }
        if (q == 0)
            return true;
        return !FZHSClass || FZHSClass->CheckRecord(Row - 1, Lines, nullptr, false);
    } catch (const std::exception&) {
        return false;
    }
}

void TFrmOrdanixInput::ShowRowInfo(int Row)
{
    const TIndentRecord* line = LineOfRow(Row);
    if (!line || PendingInsert) {
        ClearDetailPanel();
        return;
    }
    TAdvColumnGridEx& g = *sgdInput;
    if (Row != g.Row())
        ShowJxcData(Row);
    g.SetCells(Spbm, Row, line->Spbm);
    g.SetCells(Sphh, Row, line->Sphh);
    g.SetCells(Sptm, Row, line->Sptm);
    g.SetCells(Spmc, Row, line->Spmc);
    g.SetCells(Zmbm, Row, line->Zmbm);
    g.SetCells(Zmmc, Row, line->Zmmc);
    edtshow1_->SetText(line->Sphh);
    edtshow2_->SetText(line->Sptm);
    ShowDetailPrices(line->Zhjj, line->Sl);
    edtlsj_->SetText(FormatFloat(QStringLiteral("0.00"), line->Lsdj));
    edtspcd_->SetText(line->Spcd);
    edtggxh_->SetText(line->Ggxh);
    edtbz_->SetText(line->Dhbz);
    edtsl_->SetText(FormatFloat(QStringLiteral("0.##"), line->Sl * 100) + QLatin1Char('%'));
    edtzjbzl_->SetText(FormatFloat(QStringLiteral("0.##"), line->Dwbl));
    edthjsl_->SetText(FormatFloat(QtyMask(), line->Dhsl));
}

void TFrmOrdanixInput::btnInsertClick()
{
    TAdvColumnGridEx& g = *sgdInput;
    const int row = g.Row();
    if (!ValidateRow(row))
        return;
    CurLine = Lines.Insert(row - 1);
    g.InsertRows(row);
    SetRowColor(row, RowColor);
    PendingInsert = true;
    // The grid keeps the cursor on the line that moved down: back to the new row, unchecked.
    FInternalMove = true;
    g.MoveCurrent(g.Col(), row);
    FInternalMove = false;
    ShowRowInfo(row);
    GotoNextEditableCell(g, 0);
}

void TFrmOrdanixInput::DeleteRowLine(int Row)
{
    TAdvColumnGridEx& g = *sgdInput;
    Lines.Delete(Row - 1);
    if (g.RowCount() <= 3) {
        // The only line row stays, emptied, so that the next line starts afresh in it.
        ClearRowCells(Row);
        SetRowColor(Row, RowColor);
    } else {
        g.RemoveRows(Row);
        if (g.Row() > g.LastDataRow())
            g.MoveCurrent(g.Col(), g.LastDataRow());
    }
    PendingInsert = false;
    CurLine = nullptr;
}

void TFrmOrdanixInput::btnDeleteClick()
{
    TAdvColumnGridEx& g = *sgdInput;
    const int row = g.Row();
    if (row < 1)
        return;
    if (RowHasLine(row)) {
        DeleteRowLine(row);
        CalcRow();
        EditedCol = -1;
    } else if (Lines.Count() > 0 && g.RowCount() > 3) {
        g.RemoveRows(row);
        if (g.Row() > g.LastDataRow())
            g.MoveCurrent(g.Col(), g.LastDataRow());
        PendingInsert = false;
    }
    g.CalcFooter();
    btnpresent->SetDown(LineOfRow(g.Row()) && LineOfRow(g.Row())->Zpbz);
    ShowRowInfo(g.Row());
}

// ---------------------------------------------------------------- saving

TBillPrintHead TFrmOrdanixInput::PrintHead() const
{
    TBillPrintHead head;
    const QString order = edtddrq->Text();
    head.Djh = edtdjh->Text().trimmed();
    head.Dhrq = order.mid(0, 4) + order.mid(5, 2) + order.mid(8, 2);
    head.Yxrq = pickddyxrq->Date().toString(QStringLiteral("yyyyMMdd"));
    head.Dhbm = OrderDept.Bmbm;
    head.Dhmc = OrderDept.Bmmc;
    head.Rhbm = Department.Bmbm;
    head.Rhmc = Department.Bmmc;
    head.Chbm = Supplier.Csbm;
    head.Chmc = Supplier.Csmc;
    head.Zdrbm = OperatorCode;
    head.Zdrmc = SysInfo.Zymc;
    head.Note = edtdhbz->Text();
    return head;
}

QByteArray TFrmOrdanixInput::SavePacket() const
{
    static const QList<TFieldDef> Fields = {
        {"f_ddlx", ftString, 2},    {"f_djh", ftString, 12},    {"f_dhbm", ftString, 15},
        {"f_dhbmmc", ftString, 40}, {"f_chbm", ftString, 15},   {"f_chbmmc", ftString, 40},
        {"f_rhbm", ftString, 15},   {"f_rhbmmc", ftString, 50}, {"f_dhrq", ftString, 8},
        {"f_yxrq", ftString, 8},    {"f_zdrbm", ftString, 15},  {"f_zdrmc", ftString, 50},
        {"f_qrrbm", ftString, 15},  {"f_qrrmc", ftString, 50},  {"f_ddzt", ftString, 2},
        {"f_zzrbm", ftString, 15},  {"f_zzrmc", ftString, 50},  {"f_zzbz", ftString, 50},
        {"f_ddrbm", ftString, 15},  {"f_dnxh", ftInteger, 0},   {"f_spbm", ftString, 15},
        {"f_spmc", ftString, 50},   {"f_sphh", ftString, 15},   {"f_sptm", ftString, 15},
        {"f_ggxh", ftString, 15},   {"f_spcd", ftString, 50},   {"f_bzjldw", ftString, 4},
        {"f_jldw", ftString, 4},    {"f_dwbl", ftFloat, 0},     {"f_kzbz", ftInteger, 0},
        {"f_xskz", ftInteger, 0},   {"f_dhsl", ftFloat, 0},     {"f_dhdj", ftFloat, 0},
        {"f_dhhsdj", ftFloat, 0},   {"f_dhje", ftFloat, 0},     {"f_dhhsje", ftFloat, 0},
        {"f_dhsj", ftFloat, 0},     {"f_sl", ftFloat, 0},       {"f_lsdj", ftFloat, 0},
        {"f_lsje", ftFloat, 0},     {"f_dhbz", ftString, 50},   {"f_thyybm", ftString, 15},
        {"f_yyzjf", ftString, 15},  {"f_yymc", ftString, 50},   {"f_lxsl", ftFloat, 0},
        {"f_zhlxrq", ftString, 8},  {"f_zhysdh", ftString, 10}, {"f_ysbz", ftString, 50},
        {"f_dhzzbz", ftString, 2},  {"f_kcsl", ftFloat, 0},     {"f_mlv", ftFloat, 0},
        {"f_jcl", ftFloat, 0},      {"f_zzl", ftFloat, 0},      {"f_jldwlx", ftInteger, 0},
        {"f_zpbz", ftString, 1},    {"f_zhjj", ftFloat, 0},     {"f_zbdhbz", ftString, 255},
        {"f_spph", ftString, 30},   {"f_scrq", ftString, 12},   {"f_ysbm", ftString, 4},
        {"f_zmbm", ftString, 20}};
    const auto col = [](const char* Name) {
        for (int i = 0; i < Fields.size(); ++i)
            if (Fields.at(i).Name == QLatin1String(Name))
                return i;
        return -1;
    };
    qint64 billNo = 0;
    TryStrToInt64(edtdjh->Text().trimmed(), billNo);
    const QString djh = ZeroPad(12, true, billNo);
    const QString order = edtddrq->Text();
    const QString dhrq = order.mid(0, 4) + order.mid(5, 2) + order.mid(8, 2);
    const QString yxrq = pickddyxrq->Date().toString(QStringLiteral("yyyyMMdd"));
    const QString note = edtdhbz->Text().trimmed();
    QList<QVariantList> rows;
    for (int i = 0; i < Lines.Count(); ++i) {
        const TIndentRecord& l = *Lines.Items(i);
        if (!(std::fabs(l.Dhsl) > 0.005))
            continue;
        // Amounts rounded here too: lines that were never edited carry unrounded ones.
        const double dhje = l.Zpbz ? 0 : RoundHalfUp(2, l.Dhje);
        const double dhsj = l.Zpbz ? 0 : RoundHalfUp(2, RoundHalfUp(2, (1 + l.Sl) * l.Dhdj * l.Dhsl) - dhje);
        QVariantList row(Fields.size());
        const auto set = [&](const char* Name, const QVariant& V) { row[col(Name)] = V; };
        set("f_ddlx", DirectOrderType);
        set("f_djh", djh);
        set("f_dhbm", OrderDept.Bmbm);
        set("f_chbm", Supplier.Csbm);
        set("f_rhbm", Department.Bmbm);
        set("f_dhrq", dhrq);
        set("f_yxrq", yxrq);
        set("f_zdrbm", OperatorCode);
        set("f_zdrmc", SysInfo.Zymc);
        set("f_dnxh", i);
        set("f_spbm", l.Spbm);
        set("f_sptm", l.Sptm);
        set("f_dhsl", l.Dhsl);
        set("f_dhdj", l.Zpbz ? 0.0 : l.Dhdj);
        set("f_dhje", dhje);
        set("f_dhsj", dhsj);
        set("f_sl", l.Sl * 100);
        set("f_dhbz", l.Dhbz);
        set("f_thyybm", l.Thyybm);
        set("f_jldwlx", l.Jldwlx);
        set("f_zpbz", l.Zpbz ? QStringLiteral("1") : QStringLiteral("0"));
        set("f_zhjj", l.Dhdj);
        set("f_zbdhbz", note);
        set("f_spph", l.Spph);
        set("f_scrq", l.Scrq);
        set("f_zmbm", l.Zmbm);
        rows << row;
    }
    return EncodeDataPacket(Fields, rows);
}

void TFrmOrdanixInput::btnSaveBillClick()
{
    if (Lines.Count() == 0)
        return;
    TAdvColumnGridEx& g = *sgdInput;
    if (RowHasLine(g.Row()) && !ValidateRow(g.Row()))
        return;
    if (PendingInsert)
        return;
    const auto stop = [this](const QString& Text, QWidget* Focus) {
        Warn(Text);
        Focus->setFocus();
    };
    if (edtddrq->Text().trimmed().isEmpty())
        return stop(QStringLiteral("订单日期不能为空!"), edtddrq);
    if (Supplier.Csbm.trimmed().isEmpty())
        return stop(QStringLiteral("供应商编码不能为空!"), edtchbmbm);
    if (Department.Bmbm.trimmed().isEmpty())
        return stop(QStringLiteral("入货部门编码不能为空!"), edtrhbmbm);
    if (edtdjh->Text().trimmed().isEmpty())
        return stop(QStringLiteral("单据号不能为空!"), edtdjh);
    if (pickddyxrq->Date() < OrderDate()) {
        pickddyxrq->SetDate(OrderDate());
        return stop(QStringLiteral("订单有效日期不能早于订单日期!"), pickddyxrq);
    }
    bool anyQuantity = false;
    for (int i = 0; i < Lines.Count(); ++i)
        anyQuantity = anyQuantity || std::fabs(Lines.Items(i)->Dhsl) > 0.005;
    if (!anyQuantity)
        return stop(QStringLiteral("单据上没有数量不为零的商品，不能保存!"), sgdInput);

    const QPointer<TFrmOrdanixInput> self(this);
    auto hint = std::make_unique<TFrmHint>(this);
    hint->Label1->setText(QStringLiteral("正在保存，请稍候..."));
    hint->Label1->adjustSize();
    hint->show();
    hint->Refresh();
    QVariant data = SavePacket();
    QVariant params = SaveNewBillParams().Value();
    const bool saved = HostIntf->RunUpdateFunction(ufSaveNewBill, data, params);
    hint.reset();
    if (!self)
        return;
    if (!saved) {
        ShowHostErrors(this, data, QString());
        return;
    }
    const QString billNo = data.toString();
    if (!billNo.isEmpty()) {
        edtdjh->SetText(billNo);
        for (int i = 0; i < Lines.Count(); ++i)
            Lines.Items(i)->Djh = billNo.trimmed();
    }
    if (ChkTemplate->ItemIndex() >= 0
        && MessageBox(this, QStringLiteral("是否打印该单据？"), QStringLiteral("提问"), MB_YESNO | MB_ICONQUESTION)
            == IDYES) {
        if (ChkTemplate->Text().trimmed().isEmpty()) {
            MessageBox(this, QStringLiteral("未选择报表模板！"), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        } else {
            // The order is saved whatever happens here; the user is told when it did not print.
            try {
                TOrderPrint print(HostIntf.get(), *Quarn, this);
                print.PrintBill(true, Lines, PrintHead(), TBillPrintRules::Entry(), SysInfo,
                                ChkTemplate->Text(), *CdsTemplate);
            } catch (...) {
                if (self)
                    MessageBox(this, QStringLiteral("订单已保存，但打印失败：") + DescribeException(std::current_exception()),
                               QStringLiteral("错误"), MB_OK | MB_ICONERROR);
            }
        }
    }
    if (!self)
        return;
    NewBill();
    LoadingIn = false;
}
