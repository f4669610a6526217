#pragma once
// Unit UnitImportFile: the entry screen's import from a text file ("导  入"). One goods per line,
// "商品编码,直配数量" (half-width comma); each line runs the checks of a goods pick, accepted
// goods become order lines (one per sub-code for goods kept under sub-code accounting while that
// option is on) and every line's outcome goes to the log panel "批录入数据加载". Only the two head
// checks use message boxes. The screen runs: CheckImportHead, its open dialog, ReadImportFile,
// its question before lines on the order are replaced, ClearLines, the log panel
// (TImportLogPanel::ShowIn), TImportFile::ImportLines (or LogRefusal for a file refused), then
// fills its grid from the lines (OrderLineCells) and its footer. The import leaves LoadingIn as it
// is.

#include "entry/UnitGoodsLoadIn.h"
#include "platform/widgets/FlatControls.h"

#include <QByteArray>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class QPlainTextEdit;
class QProgressBar;

enum class TImportHeadFocus { None, RecvDept, Supplier };

// A refused head: Message in a box captioned "错误" with the information icon, then the focus to
// edtrhbmbm (RecvDept) or edtchbmbm (Supplier).
struct TImportHeadCheck {
    QString Message;
    TImportHeadFocus Focus = TImportHeadFocus::None;
    bool Ok() const { return Focus == TImportHeadFocus::None; }
};
TImportHeadCheck CheckImportHead(const QString& RecvDeptCode, const QString& SupplierCode);

// The largest import: a file of more lines (of any kind) than an order on the screen is made
// for, or of more bytes than such lines take, is refused before anything changes.
inline constexpr int MaxImportLines = 100000;
inline constexpr qint64 MaxImportBytes = 64LL * 1024 * 1024;

// The text lines of an import file. Files come from Windows and Linux: UTF-8 with or without
// BOM, else GBK; CR LF, LF or CR ends a line. False, with Error naming the first line, when a
// line is neither UTF-8 nor GBK text (a NUL byte counts as neither).
bool DecodeImportText(const QByteArray& Bytes, QStringList& Lines, QString& Error);

// The text lines of FileName, read and checked before the order is touched: false, with Error
// as the log line to show, when the file cannot be opened, is not a regular file, is larger than
// MaxImportBytes, holds more than MaxImportLines lines or is not text (DecodeImportText).
bool ReadImportFile(const QString& FileName, QStringList& Texts, QString& Error);

class TImportFile {
public:
    explicit TImportFile(const TOrderInputContext& Context);

    // Receives each log line in order.
    std::function<void(const QString& Text)> OnLog;
    // After each file line: how many of the Total lines are done.
    std::function<void(int Done, int Total)> OnProgress;
    // The screen: owns the boxes of a failed goods query (without it the host's errors are
    // only logged).
    QPointer<QWidget> ErrorOwner;

    // Reads FileName and imports its lines in one call (for a caller with nothing to ask in
    // between): "正在加载数据.........", every line of FileName, then an empty line and "加载完毕......".
    // Accepted goods are appended to Lines. A goods query the host refuses shows the host's
    // errors (box owned by ErrorOwner) and ends the import there. False when an error ended it:
    // ErrMsg says why, for the screen to show ("错误") once it has filled its grid with the
    // lines added so far.
    bool ImportFile(const QString& FileName, TIndentRecords& Lines, QString& ErrMsg);
    // The same for the lines ReadImportFile gave.
    bool ImportLines(const QStringList& Texts, TIndentRecords& Lines, QString& ErrMsg);
    // A file ReadImportFile refused: its reason between the start and end texts.
    void LogRefusal(const QString& Reason) const;
    // AddImportLine: the business state for the quantity's direction, then the line from the
    // current row of Goods (and of SubCode when given). False when the state refused it.
    bool AddImportLine(TIndentRecords& Lines, const TDataSet& Goods, double Qty,
                       const TDataSet* SubCode);

private:
    // One line of the file; false when the import cannot go on.
    bool ImportLine(const QString& Text, TIndentRecords& Lines);
    void Log(const QString& Text) const;

    TOrderInputContext FContext;
    // The goods codes of the non-gift lines (GoodsInBill over Lines, kept as lines are added).
    QSet<QString> FInBill;
};

// The log panel pnlInfo: title "批录入数据加载", the log listInfo, the gauge Pbarrecord (how many
// of the file's lines are done), and "确  定", which hides the panel. Hidden until ShowIn; while
// it shows it has the keyboard.
class TImportLogPanel : public TFlatPanel {
    Q_OBJECT
public:
    explicit TImportLogPanel(QWidget* Parent = nullptr);

    TLabel* pnltitle = nullptr;
    QPlainTextEdit* listInfo = nullptr;
    QProgressBar* Pbarrecord = nullptr;
    TFlatButton* FlatButton1 = nullptr;

    // Centres the panel on PanelMain (its parent), shows it and empties the log.
    void ShowIn(QWidget* PanelMain);
    void Add(const QString& Text);
    QStringList Lines() const;
    // Sets the gauge and paints the panel at once, while the import still runs; no user input
    // is taken meanwhile.
    void ShowProgress(int Done, int Total);

    void FlatButton1Click(QObject* Sender);
    // The keys while the panel shows (the screen hands it every key first): Enter and Esc
    // close it, Tab moves between the log and "确  定", and no key reaches the screen behind.
    // The keyboard stays in the panel while it shows.
    void PanelKeyDown(int& Key, Qt::KeyboardModifiers Shift);

private:
    // Where the keyboard was before the panel took it; it goes back there when the panel hides.
    QPointer<QWidget> FReturnFocus;
};
