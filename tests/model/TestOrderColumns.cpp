// The order line's column table and what it drives without a screen: the cells of each grid and
// the two save packets.
#include "model/OrderColumns.h"

#include "platform/data/DataPacket.h"
#include "support/PacketValue.h"

#include <gtest/gtest.h>

namespace {

TEST(OrderColumns, EveryUseOfAColumnHasWhatItNeeds)
{
    // Walks every column of each of the four grids.
    for (const TOrderGrid Grid : {TOrderGrid::Entry, TOrderGrid::Confirm, TOrderGrid::Over, TOrderGrid::Viewer})
        for (int c = 0; c < GridColCount(Grid); ++c) {
            const TOrderColumn& Col = OrderColumn(GridColumn(Grid, c));
            EXPECT_TRUE(Col.Caption) << int(Col.Id);
            // GridCol must undo GridColumn: the column found at place c reports place c.
            EXPECT_EQ(GridCol(Grid, Col.Id), c) << int(Col.Id);
            const bool Numeric = Col.Cell == TCellFormat::Quantity || Col.Cell == TCellFormat::NetPrice
                || Col.Cell == TCellFormat::GrossPrice || Col.Cell == TCellFormat::Amount
                || Col.Cell == TCellFormat::Rate || Col.Cell == TCellFormat::Stock;
            // Numeric cell formats require a Number member, and Typed requires a Text member.
            EXPECT_TRUE(!Numeric || Col.Number) << int(Col.Id);
            EXPECT_TRUE(!Col.Typed || Col.Text) << int(Col.Id);
        }
    for (const TSavePacket Packet : {TSavePacket::NewOrder, TSavePacket::ChangedOrder}) {
        QStringList Names;
        for (const TFieldDef& F : SavePacketFields(Packet)) {
            EXPECT_FALSE(F.Name.isEmpty());
            // Each save packet's field names are non-empty and appear only once.
            EXPECT_FALSE(Names.contains(F.Name)) << F.Name.toStdString();
            Names << F.Name;
        }
    }
    for (const TOrderColumn& Col : ordertable::Rows) {
        // Each save value needs a source: Head needs a Head member, and Line needs Text, Number or
        // Integer. A LoadName needs a member to load into.
        EXPECT_TRUE(Col.SaveValue != TSaveValue::Head || Col.Head) << int(Col.Id);
        EXPECT_TRUE(Col.SaveValue != TSaveValue::Line || Col.Text || Col.Number || Col.Integer) << int(Col.Id);
        EXPECT_TRUE(!Col.LoadName || Col.Text || Col.Number || Col.Integer || Col.Flag || Col.Head) << int(Col.Id);
    }
    for (const TOrderCol Id : ordertable::PrintRow)
        EXPECT_TRUE(OrderColumn(Id).Print.Name && OrderColumn(Id).PrintValue != TPrintValue::None) << int(Id);
}

// The per-unit figures are fixed: Dhdj 2.5, Dhhsdj 2.825 and Sl 0.13. Dhje and Dhsj scale with the
// quantity: 2.5 and 2.5 x 0.13 = 0.325 per unit.
TIndentRecord Line(double Qty, double Ratio, bool Gift, double RetailPrice)
{
    TIndentRecord L;
    L.Spbm = QStringLiteral("G1");
    L.Jldw = QStringLiteral("箱");
    L.Bzjldw = QStringLiteral("瓶");
    L.Dhsl = Qty;
    L.Dwbl = Ratio;
    L.Dhdj = 2.5;
    L.Dhhsdj = 2.825;
    L.Sl = 0.13;
    L.Dhje = 2.5 * Qty;
    L.Dhsj = 0.325 * Qty;
    L.Lsdj = RetailPrice;
    L.Zpbz = Gift;
    L.Mlv = 12.5;
    L.Kcsl = 7;
    L.Lxsl = 3;
    L.Dhbz = QStringLiteral("note");
    return L;
}

TEST(OrderColumns, CellsOfEachGrid)
{
    struct TCase {
        const char* What;
        TIndentRecord Line;
        TOrderGrid Grid;
        TCellOptions Options;
        int From;
        QStringList Cells;
    };
    // The first option is the quantity mask. With 25 units at ratio 12, Entry shows 2 packs and 1
    // loose unit as "2.00" and "1.00". The amount is 25 x 2.5 = 62.50, the gross price 2.825 shows
    // as "2.83", and the gross amount 62.5 x 1.13 = 70.625 shows as "70.63". At ratio 1 there are
    // 0 packs and 25 loose units. The second and third options turn on the rate and stock cells;
    // without them those cells are empty.
    const TCase Cases[] = {
        {"packs and loose units", Line(25, 12, false, 3), TOrderGrid::Entry, {"0.00"}, 10,
         {"箱", "2.00", "瓶", "1.00", "2.5000", "62.50", "2.83", "70.63"}},
        {"ratio 1: loose units only", Line(25, 1, false, 3), TOrderGrid::Confirm, {"0"}, 11, {"0", "瓶", "25"}},
        {"a gift shows no money", Line(2, 1, true, 3), TOrderGrid::Viewer, {"0"}, 14,
         {"0.0000", "0.00", "0.00", "0.00", "3"}},
        {"no retail price: no unit prices outside the entry grid", Line(2, 1, false, 0), TOrderGrid::Over, {"0"}, 14,
         {"0.0000", "5.00", "0.00", "5.65"}},
        {"the entry grid keeps them", Line(2, 1, false, 0), TOrderGrid::Entry, {"0"}, 14,
         {"2.5000", "5.00", "2.83", "5.65"}},
        {"rates and stock with their options", Line(2, 1, false, 3), TOrderGrid::Entry, {"0", true, true}, 18,
         {"12.5%", "0%", "0%", "7", "note"}},
        {"and without", Line(2, 1, false, 3), TOrderGrid::Entry, {"0"}, 18, {"", "", "", "", "note"}},
    };
    for (const TCase& C : Cases) {
        const QStringList Cells = OrderLineCells(C.Line, C.Grid, C.Options);
        // Every grid gives exactly one text per column.
        EXPECT_EQ(Cells.size(), GridColCount(C.Grid)) << C.What;
        // Only the cells from place From onward are compared.
        EXPECT_EQ(Cells.mid(C.From, C.Cells.size()), C.Cells) << C.What;
    }
}

TEST(OrderColumns, SavePackets)
{
    TIndentRecords Lines;
    *Lines.Add() = Line(3, 1, false, 3);
    *Lines.Add() = Line(0, 1, false, 3);
    *Lines.Add() = Line(2, 1, true, 3);
    // Dhje is set off its price, at 7.504, to show the packet rounds it to 7.50.
    Lines.Items(0)->Dhje = 7.504; // never edited: unrounded
    TBillHead Head;
    Head.Ddlx = QStringLiteral("2");
    Head.Djh = QStringLiteral("202601000009");
    Head.Chbm = QStringLiteral("01");
    Head.Zbdhbz = QStringLiteral("urgent");
    const auto Value = [](const TPacketData& P, int Row, const char* Name) {
        return PacketValue(P, Row, QString::fromLatin1(Name));
    };

    const TPacketData New = DecodeDataPacket(OrderSavePacket(TSavePacket::NewOrder, Lines, Head));
    const TPacketData Changed = DecodeDataPacket(OrderSavePacket(TSavePacket::ChangedOrder, Lines, Head));
    EXPECT_EQ(New.Fields.size(), 61);
    EXPECT_EQ(Changed.Fields.size(), 60);
    // PacketValue gives the text "<no field>" for a missing field, so f_ysbm is not among the
    // changed packet's fields.
    EXPECT_EQ(Value(Changed, 0, "f_ysbm").toString(), "<no field>");
    // A new order leaves out the line without a quantity; its line numbers stay the lines' places.
    ASSERT_EQ(New.Rows.size(), 2);
    ASSERT_EQ(Changed.Rows.size(), 3);
    // Row 1 of the new packet is the gift, the third line. Its f_dnxh of 2 is its zero-based place
    // among all three lines, even though the zero line was dropped.
    EXPECT_EQ(Value(New, 1, "f_dnxh").toInt(), 2);
    EXPECT_EQ(Value(Changed, 2, "f_dnxh").toInt(), 2);
    for (const TPacketData* P : {&New, &Changed}) {
        // The gift is the last line in both packets.
        const int Gift = P->Rows.size() - 1;
        EXPECT_EQ(Value(*P, 0, "f_djh").toString(), "202601000009");
        EXPECT_EQ(Value(*P, Gift, "f_zbdhbz").toString(), "urgent");
        // f_spmc is present but holds no value, unlike a missing field.
        EXPECT_FALSE(Value(*P, 0, "f_spmc").isValid());
        EXPECT_DOUBLE_EQ(Value(*P, 0, "f_dhje").toDouble(), 7.5);
        // 1.13 x 2.5 x 3 = 8.475, 8.48 less 7.50.
        EXPECT_DOUBLE_EQ(Value(*P, 0, "f_dhsj").toDouble(), 0.98);
        // The rate 0.13 is saved as the percentage 13.
        EXPECT_DOUBLE_EQ(Value(*P, 0, "f_sl").toDouble(), 13);
        EXPECT_EQ(Value(*P, Gift, "f_zpbz").toString(), "1");
        EXPECT_DOUBLE_EQ(Value(*P, Gift, "f_dhdj").toDouble(), 0);
        EXPECT_DOUBLE_EQ(Value(*P, Gift, "f_dhje").toDouble(), 0);
        EXPECT_DOUBLE_EQ(Value(*P, Gift, "f_dhsj").toDouble(), 0);
        // A gift saves zero price, amount and tax, but f_zhjj keeps the line's Dhdj of 2.5.
        EXPECT_DOUBLE_EQ(Value(*P, Gift, "f_zhjj").toDouble(), 2.5);
    }
}

} // namespace
