/*
 * Builds the shared parts of the list screens and runs their shared steps. These parts are tool
 * bars and button menus, the condition panel, the help note, grid columns and date controls. Each
 * created button or action is written back through the pointer in its description. The steps are
 * the order-date check, the host query behind the wait window, hot-key dispatch, an
 * application-wide key preview, and grid printing. The key preview hands each key pressed inside
 * its screen to a handler and then delivers the key itself. Preview and print both fill a grid
 * report from the host's current date and time plus a TGridPrintInfo, which GridPrintInfo derives
 * from the condition panel.
 */
#include "review/ListScreenTools.h"

#include "grids/AdvDBEh.h"
#include "platform/data/ADODataSet.h"
#include "platform/report/GridReport.h"
#include "platform/widgets/FlatControls.h"
#include "platform/widgets/KeyCodes.h"
#include "platform/widgets/RopWin.h"
#include "platform/win/MessageBox.h"
#include "shell/UnitBaseForm.h"
#include "shell/UnitHint.h"
#include "shell/global.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTextEdit>

#include <memory>

TWaitCursor::TWaitCursor()
{
    // Qt keeps override cursors on a stack, so TWaitCursor objects nested by scope each pop only
    // the cursor they pushed.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

TWaitCursor::~TWaitCursor()
{
    QApplication::restoreOverrideCursor();
}

TFlatPanel* MakeListToolBar(QWidget* Parent, const std::vector<TListToolButton>& Buttons)
{
    auto* ToolBar = new TFlatPanel(Parent);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    // 34 pixels less the 3-pixel top and bottom margins leaves exactly the 28-pixel button height.
    ToolBar->setFixedHeight(34);
    auto* Tools = new QHBoxLayout(ToolBar);
    Tools->setContentsMargins(4, 3, 4, 3);
    Tools->setSpacing(2);
    for (const TListToolButton& B : Buttons) {
        auto* Button = new TToolButton(ToolBar);
        Button->setObjectName(B.Name);
        Button->SetCaption(B.Caption);
        Button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // A width of 0 or less means the standard 66 pixels.
        Button->setFixedSize(B.Width > 0 ? B.Width : 66, 28);
        Button->setFocusPolicy(Qt::NoFocus);
        if (B.Check)
            Button->SetStyle(TToolButton::tbsCheck);
        // After adding, the button is stored through B.Button, so each description must point to a
        // member that receives it.
        Tools->addWidget(Button);
        *B.Button = Button;
    }
    // The stretch keeps the buttons packed at the left end.
    Tools->addStretch();
    return ToolBar;
}

QMenu* MakeButtonMenu(TToolButton* Button, const QString& Name, const std::vector<TListMenuItem>& Items,
                      QToolButton::ToolButtonPopupMode Mode)
{
    // Parented to the button, so the menu is freed with it.
    auto* Menu = new QMenu(Button);
    Menu->setObjectName(Name);
    for (std::size_t i = 0; i < Items.size(); ++i) {
        QAction* Action = Menu->addAction(Items[i].Caption);
        Action->setObjectName(Items[i].Name);
        // Data is the 1-based place in Items: the first item carries 1, so 0 never names an item.
        Action->setData(int(i) + 1);
        *Items[i].Action = Action;
    }
    Button->setMenu(Menu);
    Button->setPopupMode(Mode);
    return Menu;
}

QTextEdit* MakeConditionMemo(QWidget* Parent)
{
    auto* Memo = new QTextEdit(Parent);
    Memo->setObjectName(QStringLiteral("MemoCondition"));
    Memo->setReadOnly(true);
    Memo->setFixedHeight(80);
    // Hidden until a screen shows its conditions; GridPrintInfo prints the condition text only
    // while it is visible.
    Memo->hide();
    return Memo;
}

TRopWin* MakeListHelpNote(QWidget* Screen, const QStringList& OwnKeys)
{
    auto* Note = new TRopWin(Screen);
    Note->setObjectName(QStringLiteral("RopHelp"));
    // The common keys come first, then the screen's OwnKeys, then the leaving, calendar, help and
    // exit keys, so every screen lists its own keys in the same place.
    Note->SetLines(QStringList{QStringLiteral("快捷键："), QString(), QStringLiteral("    重  查: F2"),
                               QStringLiteral("    选  项: F3"), QStringLiteral("    条  件: Ctrl+S(显示查询条件)"),
                               QStringLiteral("    预  览: Ctrl+V"), QStringLiteral("    打  印: Ctrl+P"),
                               QStringLiteral("    过  滤: F6"),
                               QStringLiteral("    排  序: F7(按当前列, 再按反向; Ctrl+F7 加入排序)")}
                   + OwnKeys
                   + QStringList{QStringLiteral("    离开表格: Ctrl+Tab, Ctrl+Shift+Tab"),
                                 QStringLiteral("    日  历: Alt+↓ 或 F4(在日期中)"),
                                 QStringLiteral("    助  手: F1"), QStringLiteral("    退  出: ESC")});
    return Note;
}

void BuildListColumns(TADODataSet& DataSet, TAdvDBGridEh& Grid,
                      const std::vector<TListField>& Fields, const QString& QuantityMask,
                      const QStringList& Sums, const QString& FooterText,
                      const QList<QPair<QString, int>>& Widths, const QStringList& Editable)
{
    // CharWidth is the advance of '0' in the grid's font, the unit for the text part of each
    // column width.
    const QFontMetrics Metrics(Grid.font());
    const int CharWidth = Metrics.horizontalAdvance(QLatin1Char('0'));
    for (const TListField& F : Fields) {
        // Only text fields get a size; numeric fields pass 0.
        TField* Field = DataSet.AddField(F.Name, F.Type, F.Type == ftString ? F.Size : 0);
        Field->SetDisplayLabel(F.Label);
        // A quantity field takes the shared mask in place of its own format.
        Field->SetDisplayFormat(F.QuantityMask ? QuantityMask : F.Format);
        Field->SetTag(F.Prefix);
        Field->SetVisible(!F.Hidden);

        TColumnEh* Column = Grid.Columns().Add();
        Column->SetFieldName(F.Name);
        Column->SetTitleCaption(F.Label);
        Column->SetTitleButton(true);
        Column->SetVisible(!F.Hidden);
        // Columns are read-only unless their field name is in Editable, compared without case.
        Column->SetReadOnly(!Editable.contains(F.Name, Qt::CaseInsensitive));
        if (F.Type != ftString)
            Column->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Wide enough for the lower title and for the field's text, up to 16 characters (a cell
        // takes 3 pixels of margin each side and its grid line).
        const QString Title = F.Label.mid(F.Label.indexOf(QLatin1Char('|')) + 1);
        // Title is the text after the first '|', the lower title level; with no '|' indexOf gives
        // -1 and the whole label is kept. Numbers reserve room for 10 characters, text for its
        // size capped at 16.
        const int Chars = F.Type == ftString ? qMin(F.Size, 16) : 10;
        // Example: CharWidth 7, a 20-character text field and a title 60 pixels wide give max(60 +
        // 12 = 72, 16 * 7 + 8 = 120) = 120.
        int Width = qMax(Metrics.horizontalAdvance(Title) + 12, Chars * CharWidth + 8);
        // A fixed width in Widths replaces the computed one; if a name appears more than once, the
        // last entry wins.
        for (const auto& [Name, Fixed] : Widths)
            if (Name.compare(F.Name, Qt::CaseInsensitive) == 0)
                Width = Fixed;
        Column->SetWidth(Width);
        // A sum footer takes precedence: a column named both in Sums and as FooterText gets the
        // sum.
        if (Sums.contains(F.Name, Qt::CaseInsensitive))
            Column->SetFooterValueType(fvtSum);
        else if (F.Name.compare(FooterText, Qt::CaseInsensitive) == 0)
            Column->SetFooterValueType(fvtStaticText);
    }
}

QLabel* MakeLabel(QWidget* Parent, const QString& Caption, int Left, int Top, int Width)
{
    auto* Label = new QLabel(Caption, Parent);
    // Labels are 21 pixels high, the same height as the date pickers built beside them.
    Label->setGeometry(Left, Top, Width, 21);
    return Label;
}

TFlatDateTimePicker* MakeDatePicker(QWidget* Parent, const QString& Name, int Left, int Top)
{
    auto* Picker = new TFlatDateTimePicker(Parent);
    Picker->setObjectName(Name);
    Picker->setDisplayFormat(ShownDayFormat);
    Picker->setCalendarPopup(true);
    Picker->setGeometry(Left, Top, 104, 21);
    return Picker;
}

const QStringList ListQuantityFields = {QStringLiteral("f_dhsl"), QStringLiteral("f_dhltsl"),
                                        QStringLiteral("f_lxsl"), QStringLiteral("f_lxltsl")};

const QStringList ListPurchasePriceFields = {QStringLiteral("f_dhdj"), QStringLiteral("f_hsdj"),
                                             QStringLiteral("f_dhje"), QStringLiteral("f_hsje"),
                                             QStringLiteral("f_dhsj")};

TColor ListRowColor(int RecNo)
{
    // Odd record numbers take the first colour and even ones the second, so neighbouring rows
    // alternate.
    return RecNo % 2 ? TColor(0xFFC4C4) : TColor(0xFFDDDD);
}

QString CountFooterText(int Count)
{
    // For example, 12 rows give "合计:12条".
    return QStringLiteral("合计:%1条").arg(Count);
}

QString ShortDateText(const QDate& Date)
{
    return ShownDayText(Date);
}

QString OrderDateRangeText(const QString& BeginText, const QString& EndText)
{
    // Only the begin text decides: with no begin text nothing is shown, whatever EndText holds.
    if (BeginText.isEmpty())
        return QString();
    return QStringLiteral("订货日期:") + BeginText + QStringLiteral("至") + EndText;
}

bool ReadOrderDateRange(QWidget* Owner, const QDate& First, const QDate& Last, QString& Begin,
                        QString& End)
{
    // An invalid date on either side stops before any text is built, so Begin and End keep their
    // previous values.
    if (!First.isValid() || !Last.isValid()) {
        MessageBox(Owner, QStringLiteral("录入的数据有误!"), QStringLiteral("错误"),
                   MB_OK | MB_ICONERROR);
        return false;
    }
    Begin = DayText(First);
    End = DayText(Last);
    // Both texts are fixed-width digit strings, so comparing them as strings orders them as the
    // dates they name. On this failure Begin and End have already been overwritten.
    if (Begin > End) {
        MessageBox(Owner, QStringLiteral("起始订货日期不能大于结束订货日期!"), QStringLiteral("警告"),
                   MB_OK | MB_ICONWARNING);
        return false;
    }
    return true;
}

bool OpenHostRecordset(QWidget* Screen, const QString& Sql, TADODataSet& DataSet)
{
    // The host is told first. The repaint then draws the screen before the blocking host call.
    SendQueryStart();
    Screen->repaint();
    QVariant Data;
    bool Done = false;
    {
        // Freed on every path out, also when the host call raises.
        const std::unique_ptr<TFrmHint> Hint = std::make_unique<TFrmHint>(Screen);
        // FrmHint names this wait window while the host runs; the window is freed when the block
        // ends.
        FrmHint = Hint.get();
        Hint->show();
        Hint->Refresh();
        // The dataset is given the recordset only on success, so on failure it stays as it was.
        Done = HostIntf->OpenRecordset(Sql, Data);
        if (Done)
            DataSet.SetRecordset(VarToRecordset(Data));
    }
    // Errors are shown only after the block has closed the wait window, so the box does not sit
    // under it.
    if (!Done)
        ShowHostErrors(Screen, Data, QString());
    return Done;
}

void ListScreenKeyDown(int Key, Qt::KeyboardModifiers Shift, const TListScreenKeys& Keys)
{
    // Ctrl combinations are handled first, and the key still falls through to the function-key
    // table below, so a Ctrl+F-key also clicks its button. Print, Preview and Show are clicked
    // without a null check, so those members must be set.
    if (Shift.testFlag(Qt::ControlModifier)) {
        if (Key == 'P')
            Keys.Print->Click();
        else if (Key == 'V')
            Keys.Preview->Click();
        // The help note offers Ctrl+S for the conditions beside F4.
        else if (Key == 'S')
            Keys.Show->Click();
    }
    // Each listed key maps to one button; any other key clicks nothing.
    TToolButton* Button = Key == vk::Escape ? Keys.Exit
        : Key == vk::F2                     ? Keys.Search
        : Key == vk::F3                     ? Keys.Choose
        : Key == vk::F4                     ? Keys.Show
        : Key == vk::F1                     ? Keys.Hand
        : Key == vk::F6                     ? Keys.Filter
                                            : nullptr;
    if (Button)
        Button->Click();
}

TKeyPreview::TKeyPreview(QWidget* Screen, THandler Handler)
    : QObject(Screen), FScreen(Screen), FHandler(std::move(Handler))
{
    // Installed on the application, not on Screen, so it sees keys sent to any widget before that
    // widget does; the destructor removes it.
    qApp->installEventFilter(this);
}

TKeyPreview::~TKeyPreview()
{
    qApp->removeEventFilter(this);
}

bool TKeyPreview::eventFilter(QObject* Watched, QEvent* Event)
{
    // The sender of a key the preview delivered walks on up the parents while nobody accepted
    // it: that way was gone already, and the parents do not get the key a second time.
    if (FDelivered) {
        // While the preview's own delivery has already walked up the parents, the outer delivery
        // would hand the same event to each parent in turn. Each such hop is swallowed by
        // returning true, but left unaccepted so the outer walk moves on, until the window is
        // reached and tracking stops.
        if (Event == FDelivered && Watched == FNextHop) {
            Event->setAccepted(false);
            if (FNextHop->isWindow())
                FDelivered = nullptr;
            else
                FNextHop = FNextHop->parentWidget();
            return true;
        }
        // Any other event or receiver means that walk has ended, so tracking is dropped and this
        // event is handled normally.
        FDelivered = nullptr;
    }
    // Only key presses to widgets are previewed, and not the event this filter is delivering
    // itself, which would otherwise be previewed a second time.
    if (Event->type() != QEvent::KeyPress || Event == FDelivering || !Watched->isWidgetType())
        return false;
    auto* Target = static_cast<QWidget*>(Watched);
    // Keys of this screen's own window only: not of the dialogs it opens.
    if (Target != FScreen && !FScreen->isAncestorOf(Target))
        return false;
    auto* Key = static_cast<QKeyEvent*>(Event);
    int Code = QtKeyToVK(Key->key());
    // Keys without a Windows key code go their way unpreviewed.
    if (Code == 0)
        return false;
    // The handler can close the screen and destroy this filter or the receiver; then the key is
    // swallowed and no member is touched again.
    const QPointer<TKeyPreview> Self(this);
    const QPointer<QWidget> Receiver(Target);
    FHandler(Code, Key->modifiers());
    if (!Self || !Receiver)
        return true;
    // Then the key goes its own way from here, the whole of it, as if the preview were not there.
    const QEvent* Outer = FDelivering;
    // Outer saves any delivery already in progress, since the handler or receiver can cause nested
    // key deliveries; it is put back afterwards.
    FDelivering = Event;
    // The nested notify runs the whole delivery, parents included, and passes through this filter
    // again with FDelivering set.
    QCoreApplication::instance()->notify(Receiver, Event);
    // If the filter was destroyed during delivery, its members can no longer be written.
    if (!Self)
        return true;
    FDelivering = Outer;
    // The sender goes on to the parent only with the key not accepted, and never past a window.
    if (Receiver && !Event->isAccepted() && !Receiver->isWindow()) {
        FDelivered = Event;
        FNextHop = Receiver->parentWidget();
    }
    return true;
}

namespace {

// The date ('yyyymmdd') and time ('hh:mm:ss') printed: the host's now.
bool HostPrintDateTime(QWidget* Screen, QString& Date, QString& Time)
{
    QVariant DateValue, DateTimeValue;
    // Either host call failing stops printing, with the host's error under a fixed caption.
    if (!HostIntf->GetCurrentDate(DateValue)) {
        ShowHostErrors(Screen, DateValue, QStringLiteral("取得当前日期时出错！"));
        return false;
    }
    if (!HostIntf->GetCurrentDateTime(DateTimeValue)) {
        ShowHostErrors(Screen, DateTimeValue, QStringLiteral("取得当前日期时间时出错！"));
        return false;
    }
    // Date keeps the first 8 characters of the host's date text; Time takes the 8 characters that
    // follow the first 8 in the host's date-time text.
    Date = DateValue.toString().left(8);
    Time = DateTimeValue.toString().mid(8, 8);
    return true;
}

// Fills the report from the grid and its variables; the grid's title font is black meanwhile.
bool BuildGridReport(QWidget* Screen, TAdvDBGridEh& Grid, const TGridPrintInfo& Info,
                     TGridReport& Report)
{
    QString Date, Time;
    if (!HostPrintDateTime(Screen, Date, Time))
        return false;
    Report.SetVariable(QStringLiteral("Oper"), Info.Operator);
    Report.SetVariable(QStringLiteral("Date"), Date);
    Report.SetVariable(QStringLiteral("Time"), Time);
    Report.SetVariable(QStringLiteral("Title"), Info.Title);
    Report.SetVariable(QStringLiteral("Condi"), Info.Condition);
    // Header height is 40 without a condition, otherwise 18 per condition line plus 28: 3 lines
    // give 82.
    Report.PageHeaderHeight = Info.Condition.isEmpty() ? 40 : Info.ConditionLines * 18 + 28;
    // Totals-only printing is passed on as ShowMasterData.
    Report.ShowMasterData = Info.TotalsOnly;
    Report.XlsxSheetPerPage = Info.XlsxSheetPerPage;
    Report.OpenXlsxAfterExport = Info.OpenXlsxAfterExport;
    const TColor TitleColor = Grid.TitleFontColor();
    // The title font is black only while SetGrid takes the grid over, then the screen's own colour
    // is put back.
    Grid.SetTitleFontColor(clBlack);
    Report.SetGrid(Grid);
    Grid.SetTitleFontColor(TitleColor);
    return true;
}

} // namespace

bool PreviewResultGrid(QWidget* Screen, TAdvDBGridEh& Grid, const TGridPrintInfo& Info)
{
    // The report lives only for this call; if BuildGridReport fails, nothing is previewed.
    TGridReport Report;
    if (!BuildGridReport(Screen, Grid, Info, Report))
        return false;
    Report.Preview(Screen);
    return true;
}

bool PrintResultGrid(QWidget* Screen, TAdvDBGridEh& Grid, const TGridPrintInfo& Info)
{
    TGridReport Report;
    if (!BuildGridReport(Screen, Grid, Info, Report))
        return false;
    Report.Print(Screen);
    return true;
}

TGridPrintInfo GridPrintInfo(const QTextEdit& Memo, const QString& Description,
                             const QString& Title, const QString& Operator, bool TotalsOnly)
{
    TGridPrintInfo Info;
    Info.Title = Title;
    Info.Operator = Operator;
    Info.TotalsOnly = TotalsOnly;
    // Only a visible panel contributes; otherwise Condition stays empty and ConditionLines 0,
    // which gives the 40-pixel header.
    if (Memo.isVisible()) {
        // The printed condition is Description itself; the panel only supplies the line count.
        Info.Condition = Description;
        // Trailing empty lines do not count: "a\nb\n\n" splits into a, b and two empty pieces,
        // giving 2 lines.
        QStringList Lines = Memo.toPlainText().split(QLatin1Char('\n'));
        while (!Lines.isEmpty() && Lines.last().isEmpty())
            Lines.removeLast();
        Info.ConditionLines = int(Lines.size());
    }
    return Info;
}

void ShowConditionText(QTextEdit& Memo, const QString& Description)
{
    Memo.clear();
    // Windows line ends become single newlines, so each condition line is one line of the panel.
    Memo.setPlainText(QString(Description).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}
