/*
 * Decodes a direct-order packet into one order line per row plus a bill head. Rules lists, for the
 * given options, each packet column with the line member it fills and how its value is read.
 * ReadBillPacket builds one TColumnReader per rule before reading any row, so a missing column
 * throws first; then each reader fills its own member on every row. The head is copied from the
 * first line's header columns, the note column is read straight from row 0, and the validity date
 * is checked last.
 */
#include "entry/UnitBillPacket.h"

#include "entry/UnitBillBrowse.h"

#include "platform/data/DataPacket.h"
#include "platform/data/RecordStore.h"
#include "model/UnitSet.h"
#include "shell/global.h"

#include <string_view>
#include <vector>

namespace {

// Text and Scrq fill the Text member, Int the Integer member, and Float, Rate and Percent the
// Number member; Gift uses none of them.
enum class TRead { Text, Int, Float, Rate, Percent, Gift, Scrq };

// One packet column and the line field it fills.
struct TColumnRule {
    const char* Name;
    TRead Read;
    // At most one of the three member pointers is set, matching Read; a Gift rule leaves all three
    // null because the reader writes Zpbz itself.
    QString TIndentRecord::*Text = nullptr;
    double TIndentRecord::*Number = nullptr;
    int TIndentRecord::*Integer = nullptr;
};

TColumnRule Text(const char* Name, QString TIndentRecord::*Field)
{
    return {Name, TRead::Text, Field};
}
TColumnRule Int(const char* Name, int TIndentRecord::*Field)
{
    return {Name, TRead::Int, nullptr, nullptr, Field};
}
// Read defaults to Float; passing Rate or Percent scales the value before it is stored.
TColumnRule Float(const char* Name, double TIndentRecord::*Field, TRead Read = TRead::Float)
{
    return {Name, Read, nullptr, Field};
}

using R = TIndentRecord;

// The readers in ReadBillPacket follow this list one to one and keep references to its elements,
// so the vector must not change while they exist.
std::vector<TColumnRule> Rules(const TBillPacketOptions& Options)
{
    std::vector<TColumnRule> V = {
        Text("f_Ddlx", &R::Ddlx), Text("f_Djh", &R::Djh), Text("f_dhbm", &R::Dhbm),
        Text("f_dhbmmc", &R::Dhbmmc), Text("f_chbm", &R::Chbm), Text("f_chbmmc", &R::Chbmmc),
        Text("f_rhbm", &R::Rhbm), Text("f_rhbmmc", &R::Rhbmmc), Text("f_dhrq", &R::Dhrq),
        Text("f_yxrq", &R::Yxrq), Text("f_zdrbm", &R::Zdrbm), Text("f_zdrmc", &R::Zdrmc),
        Text("f_qrrbm", &R::Qrrbm), Text("f_qrrmc", &R::Qrrmc), Text("f_ddzt", &R::Ddzt),
        Text("f_zzrbm", &R::Zzrbm), Text("f_zzrmc", &R::Zzrmc), Text("f_zzbz", &R::Zzbz),
        Text("f_ddrbm", &R::Ddrbm),
        Int("f_dnxh", &R::Dnxh), Int("f_jldwlx", &R::Jldwlx), Int("f_xskz", &R::Xskz),
        Text("f_spbm", &R::Spbm), Text("f_spmc", &R::Spmc), Text("f_sphh", &R::Sphh),
        Text("f_sptm", &R::Sptm), Text("f_ggxh", &R::Ggxh), Text("f_spcd", &R::Spcd),
        Text("f_bzjldw", &R::Bzjldw), Text("f_jldw", &R::Jldw),
        Float("f_dwbl", &R::Dwbl), Float("f_dhsl", &R::Dhsl), Float("f_dhdj", &R::Dhdj),
        Float("f_dhhsdj", &R::Dhhsdj), Float("f_dhje", &R::Dhje), Float("f_dhhsje", &R::Dhhsje),
        Float("f_dhsj", &R::Dhsj), Float("f_lsdj", &R::Lsdj), Float("f_lsje", &R::Lsje),
        Float("f_lxsl", &R::Lxsl), Float("f_zhjj", &R::Zhjj), Float("f_sl", &R::Sl, TRead::Rate),
        Text("f_dhbz", &R::Dhbz), Text("f_thyybm", &R::Thyybm), Text("f_yyzjf", &R::Yyzjf),
        Text("f_yymc", &R::Yymc), Text("f_zhlxrq", &R::Zhlxrq), Text("f_zhysdh", &R::Zhysdh),
        Text("f_ysbz", &R::Ysbz), Text("f_dhzzbz", &R::Dhzzbz), {"f_zpbz", TRead::Gift},
    };
    // ChangeColumns swaps f_kzbz for the stock column and three percent columns; the packet must
    // carry whichever set is asked for, since ColumnOf throws on any absent name.
    if (Options.ChangeColumns) {
        V.push_back(Float("f_kcsl", &R::Kcsl));
        V.push_back(Float("f_mlv", &R::Mlv, TRead::Percent));
        V.push_back(Float("f_zzl", &R::Zzl, TRead::Percent));
        V.push_back(Float("f_jcl", &R::Jcl, TRead::Percent));
    } else {
        V.push_back(Int("f_kzbz", &R::Kzbz));
    }
    if (Options.AuxAccounting) {
        V.push_back(Text("f_Spph", &R::Spph));
        V.push_back(Int("f_Phhs", &R::Phhs));
        // The production date goes through Scrq, so a stored text of 0 becomes an empty string.
        V.push_back({"f_scrq", TRead::Scrq, &R::Scrq});
        V.push_back(Int("f_zmqy", &R::Zmqy));
        V.push_back(Text("f_zmbm", &R::Zmbm));
        V.push_back(Text("f_Zmmc", &R::Zmmc));
    }
    return V;
}

// An absent field throws EDatabaseError naming it, so callers never see a negative index.
int ColumnOf(const TRecordStore& Store, const char* Name)
{
    const QString N = QString::fromLatin1(Name);
    const int Col = Store.FindField(N);
    if (Col < 0)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(N));
    return Col;
}

// Reads one column row by row. Texts repeat from row to row (the header columns on every row,
// units, reasons), so a text equal to the one above shares its string.
class TColumnReader {
public:
    // Looking the column up here means building the readers checks every column before a row is
    // read; whether it is a string column is fixed once for all rows.
    TColumnReader(const TRecordStore& Store, const TColumnRule& Rule)
        : FStore(Store), FRule(Rule), FCol(ColumnOf(Store, Rule.Name)),
          FString(Store.IsStringColumn(FCol))
    {
    }

    void Read(int Row, TIndentRecord& Line)
    {
        // A null cell leaves the member at whatever the line already holds.
        if (FStore.IsNull(Row, FCol))
            return;
        switch (FRule.Read) {
        case TRead::Text:
            Line.*FRule.Text = TextOf(Row);
            break;
        case TRead::Scrq: {
            const QString S = TextOf(Row);
            Line.*FRule.Text = S == QLatin1String("0") ? QString() : S;
            break;
        }
        case TRead::Int:
            // From a string column an empty text reads as 0 and any other text is parsed; from a
            // numeric column the cast truncates toward zero, e.g. 3.9 becomes 3.
            Line.*FRule.Integer = static_cast<int>(
                FString ? (Empty(Row) ? 0 : TextToInteger(TextOf(Row))) : FStore.Number(Row, FCol));
            break;
        case TRead::Float:
            Line.*FRule.Number = NumberOf(Row);
            break;
        case TRead::Rate:
            // Rate turns a whole percentage into a fraction, e.g. 13 becomes 0.13.
            Line.*FRule.Number = NumberOf(Row) / 100;
            break;
        case TRead::Percent:
            // Percent goes the other way, e.g. 0.25 becomes 25.
            Line.*FRule.Number = NumberOf(Row) * 100;
            break;
        case TRead::Gift:
            // Only the exact text 1 sets the gift flag; any other non-null text clears it.
            Line.Zpbz = TextOf(Row) == QLatin1String("1");
            break;
        }
    }

private:
    bool Empty(int Row) const { return FStore.Utf8(Row, FCol).empty(); }

    double NumberOf(int Row)
    {
        if (!FString)
            return FStore.Number(Row, FCol);
        return Empty(Row) ? 0 : TextToFloat(TextOf(Row));
    }

    QString TextOf(int Row)
    {
        if (!FString)
            return FStore.Value(Row, FCol).toString();
        const std::string_view V = FStore.Utf8(Row, FCol);
        // The row's bytes are compared with the previous row's; on a match the cached QString is
        // returned instead of decoding again. FLastUtf8 points into the store, which is not
        // modified while the readers are used.
        if (!FHasLast || V != FLastUtf8) {
            FLast = QString::fromUtf8(V.data(), static_cast<qsizetype>(V.size()));
            FLastUtf8 = V;
            FHasLast = true;
        }
        return FLast;
    }

    const TRecordStore& FStore;
    const TColumnRule& FRule;
    const int FCol;
    const bool FString;
    bool FHasLast = false;
    std::string_view FLastUtf8;
    QString FLast;
};

} // namespace

void ReadBillPacket(const QByteArray& Packet, const TBillPacketOptions& Options,
                    TIndentRecords& Lines, TBillHead& Head)
{
    TRecordStore Store;
    DecodeDataPacket(Packet, Store);
    const std::vector<TColumnRule> ColumnRules = Rules(Options);
    std::vector<TColumnReader> Readers;
    // Reserved so emplace_back never moves readers that are already built.
    Readers.reserve(ColumnRules.size());
    for (const TColumnRule& Rule : ColumnRules)
        Readers.emplace_back(Store, Rule);
    const int NoteCol = ColumnOf(Store, "f_zbdhbz");
    // Checked only after every column is resolved, so an empty packet that also lacks a column
    // reports the column.
    if (Store.RowCount() == 0)
        throw EDatabaseError(QStringLiteral("直配订单没有商品明细!"));

    for (int Row = 0; Row < Store.RowCount(); ++Row) {
        // Each row appends a new line to Lines, and every reader writes only its own member.
        TIndentRecord& Line = *Lines.Add();
        for (TColumnReader& Reader : Readers)
            Reader.Read(Row, Line);
    }

    const TIndentRecord& First = *Lines.Items(0);
    Head.Ddlx = First.Ddlx;
    Head.Dhbm = First.Dhbm;
    Head.Dhbmmc = First.Dhbmmc;
    Head.Chbm = First.Chbm;
    Head.Chbmmc = First.Chbmmc;
    Head.Rhbm = First.Rhbm;
    Head.Rhbmmc = First.Rhbmmc;
    Head.Dhrq = First.Dhrq;
    Head.Yxrq = First.Yxrq;
    Head.Zdrbm = First.Zdrbm;
    Head.Zdrmc = First.Zdrmc;
    Head.Qrrbm = First.Qrrbm;
    Head.Qrrmc = First.Qrrmc;
    Head.Ddzt = First.Ddzt;
    Head.Zzrbm = First.Zzrbm;
    Head.Zzrmc = First.Zzrmc;
    Head.Zzbz = First.Zzbz;
    Head.Dhzzbz = First.Dhzzbz;
    // f_zbdhbz has no line member, so it is read from row 0 of the store, with null giving an
    // empty string. The date check that follows throws after all lines are already in Lines.
    Head.Zbdhbz = Store.IsNull(0, NoteCol) ? QString() : Store.Value(0, NoteCol).toString();
    // The date is always yyyymmdd, whatever the platform's date settings.
    if (!IsDayText(Head.Yxrq, &Head.YxrqDate))
        throw EDatabaseError(
            QStringLiteral("'%1' is not a valid date").arg(ShownDay(Head.Yxrq)));
}
