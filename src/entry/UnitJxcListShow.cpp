/*
 * Builds and drives the stock pop-up: the constructor lays out a caption, a panel of read-only
 * figure fields and a grid bound to an in-memory dataset whose columns follow ListFields, then
 * restores size and place from the INI section of the option mode. ShowGoods fills the dataset,
 * figures and footers from one reply, and FormClose writes the geometry back for the next
 * construction. JxcShowing turns true in the constructor and false on close or destruction.
 * GiveWayTo, the setVisible override and the event filter work together: the window hides while a
 * cover widget shows, and comes back without taking the keyboard once the cover hides itself.
 */
#include "entry/UnitJxcListShow.h"

#include "entry/UnitOrderSet.h"
#include "grids/AdvDBEh.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/NumberFormat.h"
#include "platform/widgets/FlatControls.h"
#include "platform/widgets/ScreenPosition.h"
#include "platform/win/EventGuard.h"
#include "platform/win/MessageBox.h"
#include "shell/global.h"

#include <QCloseEvent>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <stdexcept>

bool JxcShowing = false;
QPointer<TFrmJxcListshow> FrmJxcListshow;

namespace {

// Footer text of the date column; ShowGoods appends the row count to it, so five rows show
// "合计:5条", and ClearList puts the bare text back.
const QString TotalCaption = QStringLiteral("合计:");
// The two heights of PanelShow: PanelLow keeps the third row hidden, and SetPanelHeight shows that
// row only for a height equal to PanelHigh, so any other value hides it.
constexpr int PanelLow = 57;
constexpr int PanelHigh = 74;

// One list column: the dataset field name, the label used both as display label and grid title,
// and whether the grid footer sums it.
struct TListField {
    const char* Name;
    const char* Label;
    bool Sum;
};

// f_rq is the only text column: the constructor tests for this name to make it a 10-character
// string field and the date column's footer; every other field is a float shown as "0.00".
const TListField ListFields[] = {
    {"f_rq", "日期", false},       {"f_jh", "进货", true},     {"f_xs", "销调|销售", true},
    {"f_db", "销调|调拨", true},   {"f_xd", "销调合计", true}, {"f_sy", "损溢", true},
    {"f_kc", "库存", false},
};

// The label is named "lbl" plus Name without its first three characters (edtqc gives lblqc), a
// rule the constructor relies on to find the labels of the third row. It sits 3 pixels lower than
// its 21-pixel edit so the texts line up. The edit is read-only and takes focus only by click, so
// Tab never stops on it.
TFlatEdit* MakeField(QWidget* Parent, const char* Name, const QString& Caption, int Left, int Top,
                     int LabelWidth, int EditWidth)
{
    auto* l = new QLabel(Caption, Parent);
    l->setObjectName(QStringLiteral("lbl") + QLatin1String(Name).mid(3));
    l->setGeometry(Left, Top + 3, LabelWidth, 16);
    auto* e = new TFlatEdit(Parent);
    e->setObjectName(QLatin1String(Name));
    e->SetReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    e->setGeometry(Left + LabelWidth, Top, EditWidth, 21);
    return e;
}

} // namespace

// JxcShowing is set before anything else; FSection, taken from the mode, is the section that both
// the stored geometry here and the date range of RangeText come from.
TFrmJxcListshow::TFrmJxcListshow(QWidget* Owner, int AMode, const QString& AQtyFormat, int AKind)
    : QWidget(Owner, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    JxcShowing = true;
    QtyFormat = AQtyFormat;
    Mode = AMode;
    Kind = AKind;
    FSection = OrderOptionSection(AMode);

    setObjectName(QStringLiteral("FrmJxcListshow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("商品库存销售信息"));
    setFont(MakeFont(QStringLiteral("宋体"), 9));
    SetPaletteColor(this, QPalette::Window, 14614267);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Label1 = new QLabel(QStringLiteral("商品库存销售信息"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFixedHeight(16);
    Label1->setStyleSheet(QStringLiteral("color: %1;").arg(ColorToCss(clGreen)));
    layout->addWidget(Label1);

    PanelShow = new TFlatPanel(this);
    PanelShow->setObjectName(QStringLiteral("PanelShow"));
    PanelShow->SetColor(14614267);
    layout->addWidget(PanelShow);
    edtrqfw = MakeField(PanelShow, "edtrqfw", QStringLiteral("日期范围:"), 4, 4, 60, 204);
    edttihi = MakeField(PanelShow, "edttihi", QStringLiteral("堆叠:"), 280, 4, 36, 150);
    edtqc = MakeField(PanelShow, "edtqc", QStringLiteral("期初:"), 4, 29, 36, 90);
    edtrpjxt = MakeField(PanelShow, "edtrpjxt", QStringLiteral("日平均销调:"), 140, 29, 72, 90);
    edtdqkc = MakeField(PanelShow, "edtdqkc", QStringLiteral("当前库存:"), 310, 29, 60, 96);
    edtCmbm = MakeField(PanelShow, "edtCmbm", QStringLiteral("子码编码:"), 4, 52, 60, 90);
    edtSpph = MakeField(PanelShow, "edtSpph", QStringLiteral("商品批号:"), 160, 52, 60, 90);
    edtScrq = MakeField(PanelShow, "edtScrq", QStringLiteral("生产日期:"), 316, 52, 60, 90);
    // The third row is each of the three edits plus the label found by the "lbl" naming rule,
    // collected so that SetPanelHeight can show or hide them as one.
    for (QWidget* e : {static_cast<QWidget*>(edtCmbm), static_cast<QWidget*>(edtSpph),
                       static_cast<QWidget*>(edtScrq)}) {
        FThirdRow << e;
        if (QWidget* l = PanelShow->findChild<QWidget*>(QStringLiteral("lbl") + e->objectName().mid(3)))
            FThirdRow << l;
    }
    // Starts low; only a ShowGoods with a non-zero Kind raises it.
    SetPanelHeight(PanelLow);

    cdsList = new TClientDataSet(this);
    cdsList->setObjectName(QStringLiteral("cdsList"));
    for (const TListField& f : ListFields) {
        const bool text = QLatin1String(f.Name) == QLatin1String("f_rq");
        TField* field = cdsList->AddField(QLatin1String(f.Name), text ? ftString : ftFloat, text ? 10 : 0);
        field->SetDisplayLabel(QString::fromUtf8(f.Label));
        if (!text)
            field->SetDisplayFormat(QStringLiteral("0.00"));
    }

    dgdView = new TAdvDBGridEh(this);
    dgdView->setObjectName(QStringLiteral("dgdView"));
    dgdView->SetReadOnly(true);
    dgdView->SetRowSelect(true);
    dgdView->AutoSorted = true;
    dgdView->SetAutoSortMarking(true);
    dgdView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dgdView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const TListField& f : ListFields) {
        TColumnEh* c = dgdView->Columns().Add();
        c->SetFieldName(QLatin1String(f.Name));
        c->SetTitleCaption(QString::fromUtf8(f.Label));
        c->SetTitleButton(true);
        if (f.Sum)
            c->SetFooterValueType(fvtSum);
    }
    // The date column's footer shows text instead of a sum; the lookup cannot fail because
    // ListFields holds f_rq.
    TColumnEh* dateColumn = dgdView->Columns().FindColumnByName(QStringLiteral("f_rq"));
    dateColumn->SetFooterValueType(fvtStaticText);
    dateColumn->SetFooterValue(TotalCaption);
    dgdView->Columns().FindColumnByName(QStringLiteral("f_kc"))->SetWidth(63);
    dgdView->SetFooterRowCount(1);
    dgdView->SetDataSet(cdsList);
    dgdView->installEventFilter(this);
    layout->addWidget(dgdView, 1);

    setMinimumHeight(120);
    resize(476, 300);

    // A missing key reads as "0", and a stored text that is no number also gives 0 through toInt,
    // so both count as nothing stored.
    const auto position = [this](const char* Key) {
        return ReadIni(QuarnIniName, FSection, QLatin1String(Key), QStringLiteral("0"), QString()).toInt();
    };
    const int left = position("jxcLeft");
    const int top = position("jxcTop");
    const int height = position("jxcheight");
    const int width = position("jxcwidth");
    if (height > 0)
        resize(width, height);
    // A left of 0 or less, as when nothing is stored, centres the window on the screen instead.
    if (left > 0)
        move(left, top);
    else
        CentreOnScreen(this);
}

TFrmJxcListshow::~TFrmJxcListshow()
{
    // Freed by its owner without being closed: it is gone all the same.
    JxcShowing = false;
}

void TFrmJxcListshow::SetPanelHeight(int Height)
{
    PanelShow->setFixedHeight(Height);
    for (QWidget* w : FThirdRow)
        w->setVisible(Height == PanelHigh);
}

// Only the four figure fields are cleared; the date range, caption and third row are rewritten by
// ShowGoods on every path that shows a goods.
void TFrmJxcListshow::ClearFigures()
{
    edtqc->clear();
    edtrpjxt->clear();
    edtdqkc->clear();
    edttihi->clear();
}

// EmptyDataSet runs only on an active dataset, so clearing before any data was loaded does nothing
// to it.
void TFrmJxcListshow::ClearList()
{
    if (cdsList->Active())
        cdsList->EmptyDataSet();
    dgdView->Columns().FindColumnByName(QStringLiteral("f_rq"))->SetFooterValue(TotalCaption);
}

// Only the first 8 characters of CurDate are read, so a date followed by a time is accepted. Begin
// is eight days before that day and End the day before, an eight-day range; an unreadable day
// leaves both dates invalid and the result false.
bool JxcDefaultRange(const QString& CurDate, QDate& Begin, QDate& End)
{
    const QDate Today = DayOfText(CurDate.left(8));
    Begin = Today.addDays(-8);
    End = Today.addDays(-1);
    return Today.isValid();
}

// The stored range is used only when both ends are set; one end alone falls back to the default
// range, and a CurDate that is no date gives an empty text.
QString TFrmJxcListshow::RangeText(const QString& CurDate) const
{
    const QString begin = ReadIni(QuarnIniName, FSection, QStringLiteral("DateBegin"), QString(), QString());
    const QString end = ReadIni(QuarnIniName, FSection, QStringLiteral("DateEnd"), QString(), QString());
    if (!begin.isEmpty() && !end.isEmpty())
        return ShownDay(begin) + QStringLiteral(" 至 ") + ShownDay(end);
    QDate from, to;
    if (!JxcDefaultRange(CurDate, from, to))
        return {};
    return ShownDay(DayText(from)) + QStringLiteral(" 至 ") + ShownDay(DayText(to));
}

void TFrmJxcListshow::ShowGoods(QVariant& Data, const QString& Caption, double Opening,
                                double DailyAverage, double Stock, const QString& CurDate,
                                const QString& Batch, const QString& ProductionDate,
                                const QString& SubCode, double BaseCount, double LayerCount)
{
    // Figures are cleared first, so a goods whose dataset fails to load shows no figures of the
    // goods before it.
    ClearFigures();
    if (Kind == 0) {
        SetPanelHeight(PanelLow);
    } else {
        SetPanelHeight(PanelHigh);
        edtSpph->SetText(Batch);
        edtScrq->SetText(ProductionDate);
        edtCmbm->SetText(SubCode);
    }
    // With BaseCount 6 and LayerCount 4 the field reads "6底*4高"; a BaseCount of 0 drops both
    // numbers, leaving "底*高", whatever LayerCount is.
    const bool stacked = BaseCount != 0;
    edttihi->SetText((stacked ? FormatNumber(QStringLiteral("0.##"), BaseCount) : QString())
                     + QStringLiteral("底*")
                     + (stacked ? FormatNumber(QStringLiteral("0.##"), LayerCount) : QString())
                     + QStringLiteral("高"));

    if (!Data.isValid() || Data.isNull()) {
        // A goods without rows must not show the rows and caption of the goods before it.
        ClearList();
        edtrqfw->SetText(RangeText(CurDate));
        setWindowTitle(Caption);
        return;
    }
    // On a failed load the box is shown and the method returns: the figures are already empty, but
    // the rows, caption and range of the previous goods stay.
    try {
        cdsList->SetData(Data);
    } catch (const std::exception&) {
        MessageBox(this, QStringLiteral("数据集装载失败!"), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return;
    }
    edtrqfw->SetText(RangeText(CurDate));
    setWindowTitle(Caption);
    edtqc->SetText(FormatNumber(QtyFormat, Opening));
    edtrpjxt->SetText(FormatNumber(QtyFormat, DailyAverage));
    edtdqkc->SetText(FormatNumber(QtyFormat, Stock));
    TColumnEh* dateColumn = dgdView->Columns().FindColumnByName(QStringLiteral("f_rq"));
    // First moves to the top row so the grid opens on the earliest loaded row.
    if (cdsList->RecordCount() > 0) {
        cdsList->First();
        dateColumn->SetFooterValue(TotalCaption + QString::number(cdsList->RecordCount()) + QStringLiteral("条"));
    } else {
        dateColumn->SetFooterValue(TotalCaption);
    }
    // Recalculated after the load so the footer sums follow the new rows and not the previous
    // goods'.
    dgdView->SumListRecalc();
}

void TFrmJxcListshow::FormShow()
{
    dgdView->setFocus();
}

// Writes the four values that the constructor reads back on the next opening.
void TFrmJxcListshow::FormClose()
{
    const auto write = [this](const char* Key, int Value) {
        WriteIni(QuarnIniName, FSection, QLatin1String(Key), QString::number(Value), QString());
    };
    write("jxcLeft", x());
    write("jxcTop", y());
    write("jxcheight", height());
    write("jxcwidth", width());
}

void TFrmJxcListshow::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    GuardEvent(this, [this] { FormShow(); });
}

// Activates the top-level window of the parent; the pop-up itself stays visible. Without a parent
// nothing happens.
void TFrmJxcListshow::ReturnKeyboard()
{
    if (QWidget* Screen = parentWidget())
        Screen->window()->activateWindow();
}

void TFrmJxcListshow::TakeKeyboard()
{
    raise();
    activateWindow();
    dgdView->setFocus();
}

// Setting the same cover again does nothing; a new cover replaces the old one's event filter, and
// a null cover ends the giving way. If the cover and the pop-up are already visible, the pop-up
// hides through the base setVisible, with FGivingWay recording that it hid for the cover.
void TFrmJxcListshow::GiveWayTo(QWidget* Cover)
{
    if (FCover == Cover)
        return;
    if (FCover)
        FCover->removeEventFilter(this);
    FCover = Cover;
    if (!Cover)
        return;
    Cover->installEventFilter(this);
    if (Cover->isVisible() && isVisible()) {
        FGivingWay = true;
        QWidget::setVisible(false);
    }
}

// A show request while the cover is visible is only remembered in FGivingWay, so that the event
// filter brings the window back when the cover hides; a hide request clears the flag, so a pop-up
// hidden on purpose stays hidden after the cover goes.
void TFrmJxcListshow::setVisible(bool Visible)
{
    if (Visible && FCover && FCover->isVisible()) {
        FGivingWay = true;
        return;
    }
    if (!Visible)
        FGivingWay = false;
    QWidget::setVisible(Visible);
}

// The attribute is set only for this one show and then restored, so later shows, such as after F5,
// still activate the window.
void TFrmJxcListshow::ComeBack()
{
    FGivingWay = false;
    // The keyboard stays with the screen, where the log handed it back.
    const bool Before = testAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    QWidget::setVisible(true);
    setAttribute(Qt::WA_ShowWithoutActivating, Before);
}

void TFrmJxcListshow::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    if (Event->key() == Qt::Key_F5 && Event->modifiers() == Qt::NoModifier) {
        ReturnKeyboard();
        return;
    }
    QWidget::keyPressEvent(Event);
}

// Events of the cover are only watched: false is returned, so the cover still gets its own Show
// and Hide.
bool TFrmJxcListshow::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FCover && FCover) {
        if (Event->type() == QEvent::Show && isVisible()) {
            FGivingWay = true;
            QWidget::setVisible(false);
        } else if (Event->type() == QEvent::Hide && FGivingWay && FCover->isHidden()) {
            // Hidden itself, not with the screen around it.
            ComeBack();
        }
        return false;
    }
    // Ctrl+Tab, which the grid would take to leave itself within the pop-up, leaves the pop-up.
    if (Watched == dgdView && Event->type() == QEvent::KeyPress) {
        const auto* Key = static_cast<QKeyEvent*>(Event);
        if ((Key->key() == Qt::Key_Tab || Key->key() == Qt::Key_Backtab)
            && (Key->modifiers() & Qt::ControlModifier)) {
            ReturnKeyboard();
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

// Saves the geometry, clears JxcShowing and accepts; with WA_DeleteOnClose set in the constructor,
// the window is then freed.
void TFrmJxcListshow::closeEvent(QCloseEvent* Event)
{
    GuardEvent(this, [this] { FormClose(); });
    JxcShowing = false;
    Event->accept();
}
