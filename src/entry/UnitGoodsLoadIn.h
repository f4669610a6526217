#pragma once
// Unit UnitGoodsLoadIn: the goods load-in of the entry screen ("商品调入"). The host proposes the
// supplier's goods for the receiving department (ufLoadGoods, one row per goods with a proposed
// quantity and price); every proposed goods whose business state allows direct-delivery ordering
// becomes one order line, or one line per sub-code for a goods kept under sub-code accounting
// while that option is on. Nothing here touches the screen: the screen empties its lines first
// (ClearLines), brackets the run with its wait window, and fills its grid from the lines
// afterwards (OrderLineCells).
//
// LoadingIn, the screen's flag: "商品调入" sets it (once the receiving department and the supplier
// are picked, before the load-in runs, whatever its outcome) and only a successful save clears
// it. While it is set a line may keep a quantity of 0: row validation skips its zero rule and its
// sub-code check for such a line, the save leaves it out of the packet, and goods picked by hand
// meanwhile may stay at 0 too. The text import does not set it.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class ICoorDisp;
class TDataSet;
class TIndentRecord;
class TIndentRecords;
class TQuarnClass;

// What the load-in and the text import need of the entry screen.
struct TOrderInputContext {
    ICoorDisp* Host = nullptr;
    TQuarnClass* Quarn = nullptr; // the screen's business object
    QString CurDate;              // TsysmsgInfo.Dqrq, yyyymmdd
    QString StaffCode;            // TsysmsgInfo.Zybm
    QString RecvDept;             // receiving department code
    QString SupplierCode;
    bool SubCodeOption = false;   // FZHSClass->FZmqy
    QString QtyMask = QStringLiteral("0.00"); // the grid's quantity mask (TsysmsgInfo.Sljd)
};

// The load-in's own request values.
struct TLoadInOptions {
    QString DeptCodeStructure; // GetDepartmentCodeStructure; its first digit is the level-1 length
    bool FirstGys = false;     // INI section headquarterszp
    bool CalcKcl = false;
    bool Calcbv = false;
    bool AllGifts = false;     // the gift button was pressed: every line a gift at price 0
};

enum class TLoadInEnd {
    Loaded,      // the lines are appended
    HostRefused, // the host refused ufLoadGoods: show HostErrors (ShowHostErrors); no lines
    Raised       // an exception: show Message, caption "错误", warning icon; lines so far stay
};

struct TLoadInResult {
    TLoadInEnd End = TLoadInEnd::Loaded;
    QVariant HostErrors;
    QString Message;
    int Proposed = 0; // rows of the host's reply
    int Skipped = 0;  // goods left out: business state refused, or no sub-code rows
};

class TGoodsLoadIn {
public:
    explicit TGoodsLoadIn(const TOrderInputContext& Context);

    // Called before each proposed goods with "处理商品<code>，请稍候..." for the wait window.
    std::function<void(const QString& Text)> OnProgress;

    // Sends ufLoadGoods and appends one line per accepted goods (per sub-code) to Lines.
    TLoadInResult LoadGoods(const TLoadInOptions& Options, TIndentRecords& Lines);

    // AddLoadedLine: fills Line from the current row of Goods (the ufLoadGoods reply) and, when
    // SubCode is given, from its current row (sub-code, name and the sub-code's barcode).
    // Amounts stay unrounded until the row is validated.
    static void FillLoadedLine(TIndentRecord& Line, const TDataSet& Goods, const TDataSet* SubCode,
                               bool AllGifts, TQuarnClass& Quarn);

private:
    TOrderInputContext FContext;
};

// True when a line of Lines has the goods code and the gift flag (GoodsInBill).
bool GoodsInBill(const TIndentRecords& Lines, const QString& GoodsCode, bool Gift);
// The sub-code and its name from the current row of SubCode (tbzmda) into Line.
void ReadSubCode(TIndentRecord& Line, const TDataSet& SubCode);
