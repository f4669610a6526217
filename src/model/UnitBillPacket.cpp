/*
 * Decodes a bill packet into a TRecordStore and reads it into order lines and a bill head. Each
 * column chosen by BillPacketColumns that has a line field gets a TColumnReader, which writes that
 * field on every row; a column with only a head field is set aside with its index. Lines are
 * appended one per row. The head then copies its line-backed texts from the first line, takes the
 * head-only columns from row 0 of the store, and finally checks the valid-until day. A missing
 * column, a packet without rows or a bad date throws EDatabaseError.
 */
#include "model/UnitBillPacket.h"

#include "model/UnitBillBrowse.h"
#include "model/OrderColumns.h"

#include "platform/data/DataPacket.h"
#include "platform/data/RecordStore.h"
#include "model/UnitSet.h"
#include "model/GlobalText.h"

#include <string_view>
#include <vector>

namespace {

// FindField answers a negative index for an absent name, and the throw then carries that name.
// Readers and head-only columns resolve their indexes before any row is read, so a missing column
// fails the load before a line is added.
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
    // The load kind and the member pointers are copied out of the table row, and the column index
    // is resolved once. FString records whether the store keeps the column as text, which decides
    // for every row whether a value is parsed from text or read as a number.
    TColumnReader(const TRecordStore& Store, const TOrderColumn& Column)
        : FStore(Store), FRule{Column.Load, Column.Text, Column.Number, Column.Integer, Column.Flag},
          FCol(ColumnOf(Store, Column.LoadName)),
          FString(Store.IsStringColumn(FCol))
    {
    }

    // A null cell returns at once, so the line keeps whatever value a fresh line has for that
    // field.
    void Read(int Row, TIndentRecord& Line)
    {
        if (FStore.IsNull(Row, FCol))
            return;
        switch (FRule.Load) {
        case TFieldRead::Text:
            Line.*FRule.Text = TextOf(Row);
            break;
        // A batch date stored as "0" becomes an empty text, not the date text "0".
        case TFieldRead::BatchDate: {
            const QString S = TextOf(Row);
            Line.*FRule.Text = S == QLatin1String("0") ? QString() : S;
            break;
        }
        // In a text column an empty cell counts as 0 instead of going to TextToInteger; a numeric
        // column is read as a number and cast to int.
        case TFieldRead::Integer:
            Line.*FRule.Integer = static_cast<int>(
                FString ? (Empty(Row) ? 0 : TextToInteger(TextOf(Row))) : FStore.Number(Row, FCol));
            break;
        case TFieldRead::Number:
            Line.*FRule.Number = NumberOf(Row);
            break;
        // A stored 1250 becomes 12.5.
        case TFieldRead::Rate:
            Line.*FRule.Number = NumberOf(Row) / 100;
            break;
        // A stored 0.125 becomes 12.5.
        case TFieldRead::Percent:
            Line.*FRule.Number = NumberOf(Row) * 100;
            break;
        // Only the exact text "1" sets the flag; anything else, including "0" or an empty cell,
        // clears it.
        case TFieldRead::Gift:
            Line.*FRule.Flag = TextOf(Row) == QLatin1String("1");
            break;
        case TFieldRead::None:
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

    // When a row's UTF-8 bytes equal the previous row's, the cached QString is answered instead of
    // being decoded again. For example, a supplier name repeated on 40 rows is decoded once, and
    // all 40 lines share it. FLastUtf8 is a view into the store, which outlives every reader in
    // ReadBillPacket.
    QString TextOf(int Row)
    {
        if (!FString)
            return FStore.Value(Row, FCol).toString();
        const std::string_view V = FStore.Utf8(Row, FCol);
        if (!FHasLast || V != FLastUtf8) {
            FLast = QString::fromUtf8(V.data(), static_cast<qsizetype>(V.size()));
            FLastUtf8 = V;
            FHasLast = true;
        }
        return FLast;
    }

    const TRecordStore& FStore;
    // What the column's row says of the load, kept beside the reader: rows of the table are large.
    struct TRule {
        TFieldRead Load;
        QString TIndentRecord::*Text;
        double TIndentRecord::*Number;
        int TIndentRecord::*Integer;
        bool TIndentRecord::*Flag;
    } FRule;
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
    // The line's columns go into every line; a column of the head alone is read off the first row.
    const std::vector<const TOrderColumn*> Columns =
        BillPacketColumns(Options.ChangeColumns, Options.AuxAccounting);
    std::vector<TColumnReader> Readers;
    Readers.reserve(Columns.size());
    std::vector<std::pair<const TOrderColumn*, int>> HeadOnly;
    // A column with any line field is read into every line; a column with none feeds only the
    // head, from row 0.
    for (const TOrderColumn* Column : Columns) {
        if (Column->Text || Column->Number || Column->Integer || Column->Flag)
            Readers.emplace_back(Store, *Column);
        else
            HeadOnly.push_back({Column, ColumnOf(Store, Column->LoadName)});
    }
    // This check comes after the column lookups, so a packet that lacks a column reports the
    // missing column even when it has no rows.
    if (Store.RowCount() == 0)
        throw EDatabaseError(QStringLiteral("直配订单没有商品明细!"));

    // Lines are appended to the collection; nothing here empties it first.
    for (int Row = 0; Row < Store.RowCount(); ++Row) {
        TIndentRecord& Line = *Lines.Add();
        for (TColumnReader& Reader : Readers)
            Reader.Read(Row, Line);
    }

    // The head is taken from the collection's first line, which is row 0 of this packet only when
    // Lines came in empty.
    const TIndentRecord& First = *Lines.Items(0);
    // All of ordertable::Rows is walked, not just the chosen columns, so a head field whose column
    // was not read gets the value a fresh line holds.
    for (const TOrderColumn& Column : ordertable::Rows)
        if (Column.Head && Column.Text)
            Head.*Column.Head = First.*Column.Text;
    for (const auto& [Column, Col] : HeadOnly)
        Head.*Column->Head = Store.IsNull(0, Col) ? QString() : Store.Value(0, Col).toString();
    // The date is always yyyymmdd, whatever the platform's date settings.
    if (!IsDayText(Head.Yxrq, &Head.YxrqDate))
        throw EDatabaseError(QStringLiteral("'%1' is not a valid date").arg(ShownDay(Head.Yxrq)));
}
