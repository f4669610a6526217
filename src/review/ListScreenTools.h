#pragma once
// What the order-line query and the batch screen share: their tool bar buttons and hot keys, the
// order-date range, the host query behind the wait window, the count footer, the hourglass and
// printing the result grid as a grid report.

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QToolButton>

#include "platform/data/DataTypes.h"
#include "platform/widgets/Colors.h"

#include <functional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QTextEdit;
class TFlatDateTimePicker;
class QWidget;
class TADODataSet;
class TAdvDBGridEh;
class TDBGridEh;
class TFlatPanel;
class TRopWin;
class TToolButton;

// The hourglass for as long as the object lives, restored on every path out.
class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// A button of a list screen's tool bar: the screen's member that keeps it, its object name and
// caption, its width when not the standard one, and whether it stays down while on (btnShow).
struct TListToolButton {
    TToolButton** Button;
    QString Name;
    QString Caption;
    int Width = 0;
    bool Check = false;
};

// The tool bar of a list screen ("ToolBar"): its buttons in a row, in the order given.
TFlatPanel* MakeListToolBar(QWidget* Parent, const std::vector<TListToolButton>& Buttons);

// A menu of a tool button ("Name"): one action per item, with its object name and data 1, 2, ...
struct TListMenuItem {
    QAction** Action;
    QString Name;
    QString Caption;
};
QMenu* MakeButtonMenu(TToolButton* Button, const QString& Name, const std::vector<TListMenuItem>& Items,
                      QToolButton::ToolButtonPopupMode Mode);

// The read-only condition panel under the tool bar ("MemoCondition"), hidden at start.
QTextEdit* MakeConditionMemo(QWidget* Parent);

// The assistant's note ("RopHelp") with the hot keys, the same on both screens.
// OwnKeys: the lines of the screen's own keys, before the exit key's.
TRopWin* MakeListHelpNote(QWidget* Screen, const QStringList& OwnKeys);

// One persistent field of a list screen's dataset and its grid column.
struct TListField {
    QString Name;
    QString Label;       // "a|b": two title levels
    TFieldType Type = ftString;
    int Size = 20;       // characters of a text field
    QString Format;      // display format of a number
    bool QuantityMask = false; // the format is the system's quantity mask
    bool Hidden = false; // visible in the design, before a layout is loaded
    int Prefix = 0;      // the field's tag: 1-based place of its table alias in the prefix list
};

// Gives DataSet (closed) the persistent fields and Grid one column per field, in table order:
// labels, formats (QuantityMask for the quantity fields), tags, design visibility, widths (a
// width in Widths wins), read-only unless named in Editable, every column a title button.
// The columns in Sums get a sum footer, FooterText's column a static text footer.
void BuildListColumns(TADODataSet& DataSet, TAdvDBGridEh& Grid,
                      const std::vector<TListField>& Fields, const QString& QuantityMask,
                      const QStringList& Sums, const QString& FooterText,
                      const QList<QPair<QString, int>>& Widths, const QStringList& Editable);

// A caption and a date picker ('yyyy-mm-dd') of the screens' date panel, placed as given.
QLabel* MakeLabel(QWidget* Parent, const QString& Caption, int Left, int Top, int Width);
TFlatDateTimePicker* MakeDatePicker(QWidget* Parent, const QString& Name, int Left, int Top);

// The quantity fields that show in the system's quantity mask.
extern const QStringList ListQuantityFields;

// The fields of a purchase price or an amount at purchase price (the tax included): withheld from
// an operator who may not see purchase prices.
extern const QStringList ListPurchasePriceFields;

// The background of a result row by its 1-based record number: two blues in turn.
TColor ListRowColor(int RecNo);

// "合计:" + Count + "条".
QString CountFooterText(int Count);

// A date as the screens show it in condition texts ('yyyy-mm-dd').
QString ShortDateText(const QDate& Date);

// "订货日期:" + Begin + "至" + End; empty while no range has been searched.
QString OrderDateRangeText(const QString& BeginText, const QString& EndText);

// The order-date range of two pickers as 'yyyymmdd'. False, with the box shown, when a date is
// not valid ("录入的数据有误!") or Begin lies after End ("起始订货日期不能大于结束订货日期!").
bool ReadOrderDateRange(QWidget* Owner, const QDate& First, const QDate& Last, QString& Begin,
                        QString& End);

// The host query of a list screen: tells the host application a query starts (WM_QUERYSTART),
// shows the wait window while the host runs Sql as a recordset and opens DataSet on it. False
// when the host refused (its lines shown after the wait window closed); DataSet stays as it was.
bool OpenHostRecordset(QWidget* Screen, const QString& Sql, TADODataSet& DataSet);

// The hot keys of the list screens, Windows key codes with Ctrl in Shift: each clicks its button.
struct TListScreenKeys {
    TToolButton *Print, *Preview, *Exit, *Search, *Choose, *Show, *Hand, *Filter;
};
void ListScreenKeyDown(int Key, Qt::KeyboardModifiers Shift, const TListScreenKeys& Keys);

// Delivers every key pressed in a widget of Screen's window to Handler first (key preview); the
// key then goes on to the focused control. A key is previewed once for each time it is sent, at
// its first receiver: the preview delivers it there itself, so that it knows where that delivery
// ends and does not take the key's way up through the parents, nor a later key that happens to
// lie at the same address, for another key.
class TKeyPreview : public QObject {
public:
    using THandler = std::function<void(int& Key, Qt::KeyboardModifiers Shift)>;
    TKeyPreview(QWidget* Screen, THandler Handler);
    ~TKeyPreview() override;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QWidget* FScreen;
    THandler FHandler;
    const QEvent* FDelivering = nullptr; // the key being delivered by the preview
    const QEvent* FDelivered = nullptr;  // the key delivered, while its sender still walks up
    QPointer<QWidget> FNextHop;          // where the sender takes FDelivered next
};

// What a printed or previewed result grid carries besides its rows.
struct TGridPrintInfo {
    QString Title;       // "Title"
    QString Condition;   // "Condi"; empty when the condition panel is hidden
    int ConditionLines = 0;
    QString Operator;    // "Oper"
    bool TotalsOnly = false;
    bool XlsxSheetPerPage = false;    // the preview's workbook: a sheet per printed page
    bool OpenXlsxAfterExport = false; // ... opened once written
};

// The date and time printed are the host's at the moment of printing. False, with the host's
// error shown, when the host cannot tell them; nothing is printed then.
bool PreviewResultGrid(QWidget* Screen, TAdvDBGridEh& Grid, const TGridPrintInfo& Info);
bool PrintResultGrid(QWidget* Screen, TAdvDBGridEh& Grid, const TGridPrintInfo& Info);

// What the grid report of a list screen prints: the condition text only while the condition
// panel Memo is shown, with as many header lines as the panel holds.
TGridPrintInfo GridPrintInfo(const QTextEdit& Memo, const QString& Description,
                             const QString& Title, const QString& Operator, bool TotalsOnly);

// Empties the condition panel and puts the description in it.
void ShowConditionText(QTextEdit& Memo, const QString& Description);
