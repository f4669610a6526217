/*
 * Imports order lines from a text file whose rows hold a code and a quantity separated by a comma,
 * logging every step to a panel. ReadImportFile reads the file under a byte limit, refuses files
 * with too many lines, and decodes the rest as UTF-8 or GBK. ImportLines sends each text line
 * through ImportLine. ImportLine checks for duplicates, the quantity, the host's goods row,
 * admission, the whole-quantity rule and the amounts. AddImportLine then checks the business state
 * and appends the line. FInBill holds the non-gift codes already in the bill and grows with each
 * added line. TImportLogPanel shows the log and the progress and keeps the keyboard inside itself
 * while it is visible.
 */
#include "entry/UnitImportFile.h"

#include "model/UnitGoodsOperation.h"
#include "core/UnitQuarnClass.h"
#include "model/UnitQuarnSql.h"
#include "platform/data/ClientDataSet.h"
#include "platform/win/EventGuard.h"
#include "platform/win/TextCodec.h"
#include "platform/win/UserFile.h"
#include "model/GoodsAdmission.h"
#include "model/OrderColumns.h"
#include "model/UnitLineCalc.h"
#include "model/UnitSet.h"
#include "model/VornaskMIS_TLB.h"
#include "shell/global.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QProgressBar>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QString GoodsText = QStringLiteral("商品");

// A refused goods as the import's log tells it, after "商品" and the code. A relation that could
// not be read has been told in a box; the goods is not taken unchecked.
QString ImportRefusalText(TAdmission Reason)
{
    // Reasons without a text here, Admitted among them, give an empty string.
    switch (Reason) {
    case TAdmission::OutOfScope: return QStringLiteral("不在分管范围内，不允许录入");
    case TAdmission::Restricted: return QStringLiteral("为以销计进或生鲜商品，不允许录入");
    case TAdmission::NoSupplierRelation: return QStringLiteral("没有供应商对照，不允许操作!");
    case TAdmission::RelationUnknown: return QStringLiteral("取供应商对照时出错，不允许操作!");
    case TAdmission::AmountControlled: return QStringLiteral("为金额控制类商品，不允许录入!");
    default: return QString();
    }
}

// A text line: no NUL, and valid in the encoding the file was read in.
bool IsTextLine(const QByteArray& Bytes, bool Utf8)
{
    if (Bytes.contains('\0'))
        return false;
    return Utf8 ? IsValidUtf8(Bytes) : IsValidGbk(Bytes);
}

// The lines of a file as DecodeImportText splits them: CR LF, LF or CR ends one; a last line
// without an end counts too.
qint64 ImportLineCount(const QByteArray& Bytes)
{
    // A CR counts only when no LF follows it, so CR LF counts once; e.g. a\r\nb counts 2, a\r\r
    // counts 2, and an empty file counts 0.
    qint64 Count = 0;
    const qsizetype Size = Bytes.size();
    const char* Data = Bytes.constData();
    for (qsizetype i = 0; i < Size; ++i) {
        if (Data[i] == '\n' || (Data[i] == '\r' && (i + 1 == Size || Data[i + 1] != '\n')))
            ++Count;
    }
    if (Size > 0 && Data[Size - 1] != '\n' && Data[Size - 1] != '\r')
        ++Count;
    return Count;
}

} // namespace

TImportHeadCheck CheckImportHead(const QString& RecvDeptCode, const QString& SupplierCode)
{
    if (RecvDeptCode.isEmpty())
        return {QStringLiteral("入货部门不能为空！"), TImportHeadFocus::RecvDept};
    if (SupplierCode.isEmpty())
        return {QStringLiteral("供应商编码不能为空！"), TImportHeadFocus::Supplier};
    return {};
}

bool DecodeImportText(const QByteArray& Bytes, QStringList& Lines, QString& Error)
{
    Lines.clear();
    QByteArray Body = Bytes;
    const bool Bom = Body.startsWith("\xEF\xBB\xBF");
    if (Bom)
        Body.remove(0, 3);
    // Without a BOM a file that is valid UTF-8 as a whole is read as such, otherwise as GBK.
    const bool Utf8 = Bom || (IsValidUtf8(Body) && !Body.contains('\0'));
    // CR LF is replaced before lone CR; in the other order each CR LF would become two line ends
    // and add an empty line.
    Body.replace("\r\n", "\n");
    Body.replace('\r', '\n');
    QList<QByteArray> Raw = Body.split('\n');
    // The empty piece after a final line end is dropped, so a trailing newline adds no line. Empty
    // lines in the middle stay, and ImportLine skips them.
    if (!Raw.isEmpty() && Raw.last().isEmpty())
        Raw.removeLast();
    for (int i = 0; i < Raw.size(); ++i) {
        // The first bad line empties Lines and reports its 1-based number, so nothing is left half
        // decoded.
        if (!IsTextLine(Raw[i], Utf8)) {
            Lines.clear();
            Error = QStringLiteral("文件第%1行既不是UTF-8也不是GBK文本，不能导入").arg(i + 1);
            return false;
        }
        Lines << (Utf8 ? QString::fromUtf8(Raw[i]) : GbkToString(Raw[i]));
    }
    return true;
}

bool ReadImportFile(const QString& FileName, QStringList& Texts, QString& Error)
{
    Texts.clear();
    QByteArray Bytes;
    // ReadUserFile itself enforces MaxImportBytes and reports why a file was not read.
    switch (ReadUserFile(FileName, MaxImportBytes, Bytes)) {
    case TUserFileRead::Ok:
        break;
    case TUserFileRead::CannotOpen:
        Error = QStringLiteral("文件") + FileName + QStringLiteral("不能打开，不能导入");
        return false;
    case TUserFileRead::NotRegular:
        Error = QStringLiteral("文件") + FileName + QStringLiteral("不是普通文件，不能导入");
        return false;
    case TUserFileRead::TooLarge:
        // The limit is shown in whole MB, rounded down by integer division.
        Error = QStringLiteral("文件大于%1MB，不能导入").arg(MaxImportBytes / (1024 * 1024));
        return false;
    }
    // Counted before the lines are split: a file of line breaks alone is refused as cheaply as
    // any other.
    const qint64 Count = ImportLineCount(Bytes);
    if (Count > MaxImportLines) {
        Error = QStringLiteral("文件有%1行，一张单据最多%2行，不能导入").arg(Count).arg(MaxImportLines);
        return false;
    }
    return DecodeImportText(Bytes, Texts, Error);
}

TImportFile::TImportFile(const TOrderInputContext& Context) : FContext(Context) {}

void TImportFile::Log(const QString& Text) const
{
    if (OnLog)
        OnLog(Text);
}

// A file refused on reading is logged the same way an import is and still returns true; only an
// exception while importing lines returns false and fills ErrMsg.
bool TImportFile::ImportFile(const QString& FileName, TIndentRecords& Lines, QString& ErrMsg)
{
    QStringList Texts;
    QString Error;
    if (!ReadImportFile(FileName, Texts, Error)) {
        LogRefusal(Error);
        return true;
    }
    return ImportLines(Texts, Lines, ErrMsg);
}

void TImportFile::LogRefusal(const QString& Reason) const
{
    Log(QStringLiteral("正在加载数据........."));
    Log(Reason);
    Log(QString());
    Log(QStringLiteral("加载完毕......"));
}

bool TImportFile::ImportLines(const QStringList& Texts, TIndentRecords& Lines, QString& ErrMsg)
{
    bool Finished = true;
    Log(QStringLiteral("正在加载数据........."));
    // FInBill is rebuilt from the bill's non-gift lines only, so a code that is in the bill only
    // as a gift may still be imported.
    FInBill.clear();
    for (int i = 0; i < Lines.Count(); ++i)
        if (!Lines.Items(i)->Zpbz)
            FInBill.insert(Lines.Items(i)->Spbm);
    for (int i = 0; i < Texts.size(); ++i) {
        // An error ends the import; the lines added so far stay for the grid.
        try {
            // False from ImportLine, which comes from a failed host query, stops the import
            // without marking it unfinished.
            if (!ImportLine(Texts[i], Lines))
                break;
        } catch (...) {
            // The log names the 1-based file line, while the exception's own text goes to ErrMsg
            // for the caller.
            ErrMsg = DescribeException(std::current_exception());
            Log(QStringLiteral("文件第%1行处理出错，导入中止").arg(i + 1));
            Finished = false;
            break;
        }
        // Progress is reported after each processed line, but not for a line that stopped the
        // import.
        if (OnProgress)
            OnProgress(i + 1, static_cast<int>(Texts.size()));
    }
    Log(QString());
    Log(QStringLiteral("加载完毕......"));
    return Finished;
}

bool TImportFile::ImportLine(const QString& Text, TIndentRecords& Lines)
{
    // Only the first two comma pieces are used; a missing quantity piece reads as an empty string.
    const QStringList Pieces = Text.split(QLatin1Char(','));
    const QString Code = Pieces.value(0).trimmed();
    // A line with an empty code, blank lines included, is skipped without a log entry.
    if (Code.isEmpty())
        return true;
    // A code or quantity is shown cut short: a log line as long as the file line would take the
    // panel ages to lay out.
    const QString Refused = GoodsText + EchoText(Code);
    if (FInBill.contains(Code)) {
        Log(Refused + QStringLiteral("已经存在，不允许录入"));
        return true;
    }
    // A quantity that is no number is refused here rather than read as 0.
    const QString QtyText = Pieces.value(1).trimmed();
    // A number too large for a double reads as infinite: out of range, not "no number".
    const double Qty = QtyText.toDouble();
    if (!IsFloat(QtyText) && !std::isinf(Qty)) {
        Log(Refused + QStringLiteral("的直配数量[") + EchoText(QtyText) + QStringLiteral("]不是数字，不允许录入"));
        return true;
    }
    // The quantity must fit the decimals of the grid's quantity mask.
    if (!FigureFits(Qty, MaskDecimals(FContext.QtyMask))) {
        Log(Refused + QStringLiteral("的直配数量[") + EchoText(QtyText) + QStringLiteral("]超出范围，不允许录入"));
        return true;
    }

    TQuarnClass& Quarn = *FContext.Quarn;
    TClientDataSet CdsMain;
    QVariant Data;
    // A failed query shows the host errors in a box and returns false, which ends the whole
    // import.
    if (!FContext.Host->OpenQuery(ImportGoodsSql(Quarn.DbKind(), Code, Qty), Data)) {
        ShowHostErrors(ErrorOwner, Data, QString());
        Log(Refused + QStringLiteral("信息读取失败，导入中止"));
        return false;
    }
    CdsMain.SetData(Data);
    if (CdsMain.IsEmpty()) {
        Log(QStringLiteral("没有商品为") + EchoText(Code) + QStringLiteral("信息，不允许录入"));
        return true;
    }
    CdsMain.First();
    TGoodsAdmission Admission;
    Admission.GoodsCode = Code;
    Admission.RecvDept = FContext.RecvDept;
    Admission.SupplierCode = FContext.SupplierCode;
    Admission.StaffCode = FContext.StaffCode;
    Admission.RetailPrice = ProposedNumber(CdsMain, TOrderCol::Lsdj);
    // Any reason other than Admitted refuses the goods, with the text from ImportRefusalText.
    const TAdmission Admitted = AdmitGoods(*FContext.Host, Quarn, Admission).Reason;
    if (Admitted != TAdmission::Admitted) {
        Log(Refused + ImportRefusalText(Admitted));
        return true;
    }
    const double Dhsl = ProposedNumber(CdsMain, TOrderCol::Dhsl);
    // Under Xskz 1 the queried quantity must be whole within 0.005, e.g. 2.5 is refused and 2.004
    // passes.
    if (ProposedNumber(CdsMain, TOrderCol::Xskz) == 1 && std::fabs(std::trunc(Dhsl) - Dhsl) > 0.005) {
        Log(Refused + QStringLiteral("为小数控制，合计数量不能为小数，不允许录入!"));
        return true;
    }
    const double Amount = ProposedNumber(CdsMain, TOrderCol::Dhdj) * Qty;
    // Both the amount and the amount including Sl percent tax must fit two decimals, e.g. price
    // 10, quantity 3 and Sl 13 give 30 and 33.9.
    if (!FigureFits(Amount, 2) || !FigureFits(Amount * (1 + ProposedNumber(CdsMain, TOrderCol::Sl) / 100), 2)) {
        Log(Refused + QStringLiteral("的订货金额超出范围，不允许录入"));
        return true;
    }
    // Each sub-code row gets its own line carrying the full file quantity. The result of
    // AddImportLine is not checked here, so one refused row does not stop the others.
    if (FContext.SubCodeOption && ProposedNumber(CdsMain, TOrderCol::Zmqy) != 0) {
        QVariant SubCodes;
        if (!FContext.Host->OpenQuery(GoodsSubCodesSql(Code), SubCodes))
            return true;
        TClientDataSet CdsZm;
        CdsZm.SetData(SubCodes);
        for (CdsZm.First(); !CdsZm.Eof(); CdsZm.Next())
            AddImportLine(Lines, CdsMain, Qty, &CdsZm);
        return true;
    }
    AddImportLine(Lines, CdsMain, Qty, nullptr);
    return true;
}

bool TImportFile::AddImportLine(TIndentRecords& Lines, const TDataSet& Goods, double Qty,
                                const TDataSet* SubCode)
{
    const QString Code = ProposedText(Goods, TOrderCol::Spbm);
    QString ErrMsg;
    // A positive quantity is checked as a direct order; zero or a negative quantity is checked as
    // a direct return.
    const TGoodsOperations Ops = Qty > 0 ? TGoodsOperations{goDirectOrder}
                                         : TGoodsOperations{goDirectReturnOrder};
    if (!FContext.Quarn->CheckGoodsBusinessState(Code, FContext.RecvDept, Ops, 0, QString(),
                                                 QString(), ErrMsg, false)) {
        Log(QStringLiteral("入货部门") + FContext.RecvDept + GoodsText + Code + ErrMsg);
        return false;
    }
    TIndentRecord& Line = *Lines.Add();
    // The code joins FInBill, so a later file line with the same code is refused. The remaining
    // sub-code rows of this goods are still added, because this path does not check FInBill.
    FInBill.insert(Code);
    ReadProposedGoods(Line, Goods, true);
    PriceProposedLine(Line, Qty, false);
    if (SubCode) {
        ReadSubCode(Line, *SubCode);
        Log(GoodsText + Code + QStringLiteral("子码 ") + Line.Zmbm + QStringLiteral("加载成功!"));
    } else {
        Log(GoodsText + Code + QStringLiteral("加载成功!"));
    }
    return true;
}

// The layout is fixed to the 420 by 320 size set here, and the panel starts hidden until ShowIn is
// called.
TImportLogPanel::TImportLogPanel(QWidget* Parent) : TFlatPanel(Parent)
{
    setObjectName(QStringLiteral("pnlInfo"));
    resize(420, 320);
    pnltitle = new TLabel(QStringLiteral("批录入数据加载"), this);
    pnltitle->setObjectName(QStringLiteral("pnltitle"));
    pnltitle->setAlignment(Qt::AlignCenter);
    pnltitle->setGeometry(2, 2, width() - 4, 24);
    listInfo = new QPlainTextEdit(this);
    listInfo->setObjectName(QStringLiteral("listInfo"));
    listInfo->setReadOnly(true);
    listInfo->setGeometry(6, 30, width() - 12, height() - 90);
    Pbarrecord = new QProgressBar(this);
    Pbarrecord->setObjectName(QStringLiteral("Pbarrecord"));
    Pbarrecord->setRange(0, 100);
    Pbarrecord->setValue(0);
    Pbarrecord->setGeometry(6, height() - 56, width() - 12, 16);
    FlatButton1 = new TFlatButton(QStringLiteral("确  定"), this);
    FlatButton1->setObjectName(QStringLiteral("FlatButton1"));
    FlatButton1->setGeometry((width() - 80) / 2, height() - 34, 80, 26);
    FlatButton1->OnClick = [this] { FlatButton1Click(FlatButton1); };
    // While it shows, the keyboard stays in it: the screen filling its grid, or a click behind
    // the panel, does not take it away.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* Now) {
        // While the panel shows, any focus move to a widget of the same window outside the panel
        // is sent back to the log.
        if (isVisible() && Now && Now->window() == window() && !isAncestorOf(Now))
            listInfo->setFocus();
    });
    hide();
}

void TImportLogPanel::ShowIn(QWidget* PanelMain)
{
    if (PanelMain) {
        // Reparenting onto PanelMain lets the panel be centred over it and drawn inside it.
        if (parentWidget() != PanelMain)
            setParent(PanelMain);
        move((PanelMain->width() - width()) / 2, (PanelMain->height() - height()) / 2);
    }
    // The return focus is taken only when the panel was hidden, so showing it again does not
    // replace the saved widget with one inside the panel.
    if (!isVisible()) {
        QWidget* focus = window()->focusWidget();
        FReturnFocus = focus && !isAncestorOf(focus) ? focus : nullptr;
    }
    show();
    raise();
    // Every show starts with an empty log and a progress bar at zero.
    listInfo->clear();
    Pbarrecord->setValue(0);
    listInfo->setFocus();
}

void TImportLogPanel::Add(const QString& Text)
{
    listInfo->appendPlainText(Text);
}

void TImportLogPanel::ShowProgress(int Done, int Total)
{
    // The maximum is at least 1, because a range of 0 to 0 makes a QProgressBar show a busy
    // indicator; e.g. Total 0 gives a range of 0 to 1.
    Pbarrecord->setRange(0, std::max(Total, 1));
    Pbarrecord->setValue(Done);
    repaint();
    // Events are processed so the panel repaints during the import, while user input stays queued,
    // so no key or click reaches the order meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QStringList TImportLogPanel::Lines() const
{
    // Returns the log one entry per text line, in the order the entries were added.
    return listInfo->toPlainText().split(QLatin1Char('\n'));
}

void TImportLogPanel::FlatButton1Click(QObject* /*Sender*/)
{
    hide();
    // Focus goes back to the widget saved when the panel was first shown, if there was one.
    if (FReturnFocus)
        FReturnFocus->setFocus();
}

void TImportLogPanel::PanelKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    QWidget* focus = window()->focusWidget();
    const bool inside = focus && isAncestorOf(focus);
    // Return or Escape without Ctrl or Alt presses the button, and setting Key to 0 consumes the
    // key.
    if ((Key == vk::Return || Key == vk::Escape) && !(Shift & (Qt::ControlModifier | Qt::AltModifier))) {
        Key = 0;
        FlatButton1->Click();
    } else if (Key == vk::Tab && !(Shift & (Qt::ControlModifier | Qt::AltModifier))) {
        // Tab only moves between the log and the button, so focus never leaves the panel this way.
        Key = 0;
        (focus == listInfo ? static_cast<QWidget*>(FlatButton1) : listInfo)->setFocus(Qt::TabFocusReason);
    } else if (!inside) {
        // The order behind the panel is not worked on meanwhile.
        Key = 0;
    }
}
