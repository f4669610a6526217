/*
 * Turns the column table into the order screens' behaviour: grid cell texts, the loaded bill's
 * columns, a proposed goods read into a line and priced, the save packets and the print values.
 * Each routine walks ordertable::Rows or a grid or packet layout and switches on the column's cell
 * format, read kind or value kind. It reaches the line's or head's field through the row's member
 * pointers. Cell plans are built once, on the first call, and shared by every later call. Save
 * values round the amount to cents first, and the tax is worked out from that same rounded amount.
 */
#include "model/OrderColumns.h"

#include "model/GlobalText.h"
#include "model/UnitLineCalc.h"
#include "platform/data/DataPacket.h"
#include "platform/data/DataSet.h"
#include "platform/data/RecordStore.h"

#include <array>
#include <cmath>

namespace {

// Masks handed to FormatFloat: four decimals for the price without tax, two for money, up to two
// for rates.
const QString NetPriceMask = QStringLiteral("0.0000");
const QString MoneyMask = QStringLiteral("0.00");
const QString RateMask = QStringLiteral("0.##");

// Any packet other than NewOrder takes the change screen's layout.
std::span<const TOrderCol> PacketColumns(TSavePacket Packet)
{
    if (Packet == TSavePacket::NewOrder)
        return ordertable::NewOrderPacket;
    return ordertable::ChangedOrderPacket;
}

// What a grid writes in its cells, worked out once: the columns with something to show.
struct TCellPlan {
    // The grid position this cell fills, an index into the list OrderLineCells returns.
    int Col;
    TCellFormat Cell;
    // Copied from the column's row; null when the column has no field of that kind.
    QString TIndentRecord::*Text;
    double TIndentRecord::*Number;
};

const std::vector<TCellPlan>& CellPlan(TOrderGrid Grid)
{
    // One plan per grid, indexed by the grid's enum value, so the array's size must match
    // TOrderGrid's four grids.
    static const std::array<std::vector<TCellPlan>, 4> Plans = [] {
        std::array<std::vector<TCellPlan>, 4> P;
        for (const TOrderGrid G : {TOrderGrid::Entry, TOrderGrid::Confirm, TOrderGrid::Over, TOrderGrid::Viewer})
            for (int c = 0; c < GridColCount(G); ++c) {
                const TOrderColumn& Col = OrderColumn(GridColumn(G, c));
                // Blank cells and text cells without a text field would stay empty anyway, so they
                // get no plan entry.
                if (Col.Cell != TCellFormat::Blank && !(Col.Cell == TCellFormat::Text && !Col.Text))
                    P[std::size_t(G)].push_back({c, Col.Cell, Col.Text, Col.Number});
            }
        return P;
    }();
    return Plans[std::size_t(Grid)];
}

} // namespace

namespace {

// The mask of a figure cell; empty for a cell that holds no figure.
QString FigureMask(TCellFormat Cell, const QString& QtyMask)
{
    switch (Cell) {
    case TCellFormat::Packs:
    case TCellFormat::Loose:
    case TCellFormat::Quantity:
    case TCellFormat::Stock: return QtyMask;
    case TCellFormat::NetPrice: return NetPriceMask;
    case TCellFormat::GrossPrice:
    case TCellFormat::Amount:
    case TCellFormat::GrossAmount: return MoneyMask;
    case TCellFormat::Rate: return RateMask;
    case TCellFormat::Text:
    case TCellFormat::Blank: break;
    }
    return QString();
}

QString CellFigure(TCellFormat Cell, double Value, const TCellOptions& Options)
{
    // The '%' follows the masked figure, so a rate must already be in percent: the Percent reads
    // multiply by 100.
    const QString Text = FormatFloat(FigureMask(Cell, Options.QtyMask), Value);
    return Cell == TCellFormat::Rate ? Text + u'%' : Text;
}

} // namespace

QString FigureCell(TOrderCol Id, double Value, const TCellOptions& Options)
{
    return CellFigure(OrderColumn(Id).Cell, Value, Options);
}

int CellDecimals(TOrderCol Id, const QString& QtyMask)
{
    // The same mask FigureCell writes with, so the decimals shown and the decimals counted agree.
    return MaskDecimals(FigureMask(OrderColumn(Id).Cell, QtyMask));
}

QStringList OrderLineCells(const TIndentRecord& Line, TOrderGrid Grid, const TCellOptions& Options)
{
    const int Count = GridColCount(Grid);
    // Every cell starts empty, and cells outside the plan stay that way.
    QStringList Cells(Count);
    // Whole packs and loose units, only above ratio 1; a quantity that does not split shows none.
    double WholePacks = 0, Units = Line.Dhsl;
    // At ratio 1 or below, or a NaN ratio, no split is tried: WholePacks stays 0 and Units is the
    // whole quantity.
    const bool Splits = !(Line.Dwbl > 1) || SplitPacks(WholePacks, Units, Line.Dwbl);
    // The entry grid does not look at the retail price here.
    const bool Unpriced = Line.Zpbz || Line.Dhdj == 0 || Line.Dhhsdj == 0
        || (Grid != TOrderGrid::Entry && Line.Lsdj == 0);
    for (const TCellPlan& Plan : CellPlan(Grid)) {
        QString& Cell = Cells[Plan.Col];
        // Writes the cell through the column's own format, so the mask follows Plan.Cell.
        const auto figure = [&](double Value) { Cell = CellFigure(Plan.Cell, Value, Options); };
        switch (Plan.Cell) {
        case TCellFormat::Text:
            // An empty text leaves the cell as it is: empty.
            if (!(Line.*Plan.Text).isEmpty())
                Cell = Line.*Plan.Text;
            break;
        case TCellFormat::Blank:
            break;
        case TCellFormat::Packs:
            if (Splits)
                figure(WholePacks);
            break;
        case TCellFormat::Loose:
            if (Splits)
                figure(Units);
            break;
        case TCellFormat::Quantity:
            figure(Line.*Plan.Number);
            break;
        case TCellFormat::NetPrice:
        case TCellFormat::GrossPrice:
            // An unpriced line shows 0 in the mask, not an empty cell.
            figure(Unpriced ? 0 : Line.*Plan.Number);
            break;
        case TCellFormat::Amount:
            figure(Line.Zpbz ? 0 : Line.*Plan.Number);
            break;
        case TCellFormat::GrossAmount:
            // Summed from the line's fields rather than read from Dhhsje: Dhje 10 and Dhsj 1.3
            // show 11.30.
            figure(Line.Zpbz ? 0 : Line.Dhje + Line.Dhsj);
            break;
        case TCellFormat::Rate:
            // With the option off, the cell stays empty rather than showing 0.
            if (Options.Rates)
                figure(Line.*Plan.Number);
            break;
        case TCellFormat::Stock:
            if (Options.Stock)
                figure(Line.*Plan.Number);
            break;
        }
    }
    return Cells;
}

std::vector<const TOrderColumn*> BillPacketColumns(bool Change, bool AuxAccounting)
{
    using W = TOrderColumn::TLoadWhen;
    std::vector<const TOrderColumn*> Columns;
    // Only columns with a load name count, and they come out in table order.
    for (const TOrderColumn& Col : ordertable::Rows) {
        if (!Col.LoadName)
            continue;
        // For example, Kcsl loads only on the change screen and Kzbz only on the others. Spph
        // loads with auxiliary accounting whichever screen it is.
        const bool Wanted = Col.LoadWhen == W::Always || (Col.LoadWhen == W::ChangeScreen && Change)
            || (Col.LoadWhen == W::OtherScreens && !Change)
            || (Col.LoadWhen == W::AuxAccounting && AuxAccounting);
        if (Wanted)
            Columns.push_back(&Col);
    }
    return Columns;
}

void ReadProposedGoods(TIndentRecord& Line, const TDataSet& Goods, bool Imported)
{
    for (const TOrderColumn& Col : ordertable::Rows) {
        // An import skips columns not marked Imported, for example Dhsl and Kcsl, which then keep
        // their values.
        if (!Col.GoodsName || (Imported && !Col.Imported))
            continue;
        switch (Col.GoodsRead) {
        case TFieldRead::Text:
            Line.*Col.Text = ProposedText(Goods, Col.Id);
            break;
        case TFieldRead::Integer:
            // Read straight by field name, with no helper in between.
            Line.*Col.Integer = Goods.FieldByName(QLatin1String(Col.GoodsName))->AsInteger();
            break;
        case TFieldRead::Number:
            Line.*Col.Number = ProposedNumber(Goods, Col.Id);
            break;
        case TFieldRead::Rate:
            // A percent becomes a fraction: 13 reads as 0.13.
            Line.*Col.Number = ProposedNumber(Goods, Col.Id) / 100;
            break;
        case TFieldRead::Percent:
            Line.*Col.Number = ProposedNumber(Goods, Col.Id) * 100;
            break;
        // Gift and BatchDate are not read here; a column with either keeps its value.
        default:
            break;
        }
    }
}

QString ProposedText(const TDataSet& Goods, TOrderCol Id)
{
    return Goods.FieldByName(QLatin1String(OrderColumn(Id).GoodsName))->AsString();
}

double ProposedNumber(const TDataSet& Goods, TOrderCol Id)
{
    return Goods.FieldByName(QLatin1String(OrderColumn(Id).GoodsName))->AsFloat();
}

void PriceProposedLine(TIndentRecord& Line, double Qty, bool Gift)
{
    Line.Dhsl = Qty;
    Line.Zpbz = Gift;
    if (Gift) {
        Line.Dhdj = 0;
        Line.Dhhsdj = 0;
        Line.Dhje = 0;
        Line.Dhhsje = 0;
        Line.Dhsj = 0;
    } else {
        // For example, Dhdj 10, Sl 0.13 and Qty 3 give Dhhsdj 11.3, Dhje 30, Dhhsje 33.9 and Dhsj
        // 3.9.
        Line.Dhhsdj = Line.Dhdj * (1 + Line.Sl);
        Line.Dhje = Line.Dhdj * Qty;
        Line.Dhhsje = Line.Dhhsdj * Qty;
        Line.Dhsj = Line.Dhhsje - Line.Dhje;
    }
    // The retail amount is worked out for gifts too.
    Line.Lsje = Line.Lsdj * Qty;
}

namespace {

// The tax of a line whose amount in whole cents is Amount.
double TaxOf(const TIndentRecord& Line, double Amount)
{
    // The difference of two amounts in cents is not in whole cents in binary: rounded again, or
    // the host would store the residue.
    return RoundHalfUp(2, RoundHalfUp(2, (1 + Line.Sl) * Line.Dhdj * Line.Dhsl) - Amount);
}

} // namespace

double LineTax(const TIndentRecord& Line)
{
    // The amount is rounded to cents here just as OrderSavePacket rounds it. Dhdj 10, Sl 0.13 and
    // Dhsl 3 give 33.90 less 30.00, so the tax is 3.90.
    return TaxOf(Line, RoundHalfUp(2, Line.Dhje));
}

void ClearGiftFigures(TIndentRecord& Line)
{
    // Only gifts are cleared; quantity and retail figures stay.
    if (Line.Zpbz)
        Line.Dhdj = Line.Dhhsdj = Line.Dhje = Line.Dhhsje = Line.Dhsj = 0;
}

QList<TFieldDef> SavePacketFields(TSavePacket Packet)
{
    QList<TFieldDef> Fields;
    // The fields take the layout's order, so a field's place is its index in the layout, which
    // OrderSavePacket relies on.
    for (const TOrderCol Id : PacketColumns(Packet)) {
        const TColumnField& F = OrderColumn(Id).Save;
        Fields.append({QString::fromLatin1(F.Name), F.Type, F.Size});
    }
    return Fields;
}

QByteArray OrderSavePacket(TSavePacket Packet, const TIndentRecords& Lines, const TBillHead& Head)
{
    const std::span<const TOrderCol> Columns = PacketColumns(Packet);
    // The head's values once; the line's fields by their places in the packet.
    QList<std::pair<int, QVariant>> HeadValues;
    std::vector<std::pair<int, const TOrderColumn*>> LineFields;
    for (int i = 0; i < int(Columns.size()); ++i) {
        const TOrderColumn& Col = OrderColumn(Columns[std::size_t(i)]);
        // Declared columns fall into neither list, so their fields stay empty on every row.
        if (Col.SaveValue == TSaveValue::Head)
            HeadValues.append({i, Head.*Col.Head});
        else if (Col.SaveValue != TSaveValue::Declared)
            LineFields.push_back({i, &Col});
    }
    // Straight into the packet's store: a list of variants per line would take far more memory.
    TRecordStore Store(SavePacketFields(Packet));
    Store.Reserve(Lines.Count());
    for (int i = 0; i < Lines.Count(); ++i) {
        const TIndentRecord& L = *Lines.Items(i);
        // A new order leaves out lines with |Dhsl| up to 0.005, such as 0.004, and NaN quantities.
        if (Packet == TSavePacket::NewOrder && !(std::fabs(L.Dhsl) > 0.005))
            continue;
        // Amounts rounded here too: lines that were never edited carry unrounded ones.
        const double Amount = L.Zpbz ? 0 : RoundHalfUp(2, L.Dhje);
        const int Row = Store.AppendRow();
        for (const auto& [Place, Value] : HeadValues)
            Store.SetValue(Row, Place, Value);
        for (const auto& [Place, Col] : LineFields) {
            QVariant Value;
            switch (Col->SaveValue) {
            case TSaveValue::Line:
                // The field is picked by which pointer is set: text before number before integer.
                Value = Col->Text ? QVariant(L.*Col->Text)
                    : Col->Number ? QVariant(L.*Col->Number)
                                  : QVariant(L.*Col->Integer);
                break;
            case TSaveValue::LineNo:
                // The index in Lines, so lines left out above leave gaps in the numbers.
                Value = i;
                break;
            case TSaveValue::NetPrice:
                Value = L.Zpbz ? 0.0 : L.Dhdj;
                break;
            case TSaveValue::Amount:
                Value = Amount;
                break;
            case TSaveValue::Tax:
                // Uses the same rounded Amount as the amount field, so tax and amount agree to the
                // cent.
                Value = L.Zpbz ? 0 : TaxOf(L, Amount);
                break;
            case TSaveValue::RatePercent:
                Value = L.Sl * 100;
                break;
            case TSaveValue::Gift:
                Value = L.Zpbz ? QStringLiteral("1") : QStringLiteral("0");
                break;
            case TSaveValue::PurchasePrice:
                // Not zeroed for gifts, unlike NetPrice.
                Value = L.Dhdj;
                break;
            case TSaveValue::Declared:
            case TSaveValue::Head:
                break;
            }
            Store.SetValue(Row, Place, Value);
        }
    }
    return EncodeDataPacket(Store);
}

QVariant PrintFieldValue(const TOrderColumn& Column, const TIndentRecord& Line, const TBillHead& Head)
{
    switch (Column.PrintValue) {
    case TPrintValue::Line:
        // Only a text or number field is read.
        return Column.Text ? QVariant(Line.*Column.Text) : QVariant(Line.*Column.Number);
    case TPrintValue::Head:
        return Head.*Column.Head;
    case TPrintValue::HeadDay:
        return ShownDay(Head.*Column.Head);
    case TPrintValue::Price4:
        return RoundHalfUp(4, Line.*Column.Number);
    case TPrintValue::Money:
        return RoundHalfUp(2, Line.*Column.Number);
    case TPrintValue::RatePercent:
        return Line.*Column.Number * 100;
    case TPrintValue::None:
    case TPrintValue::BaseBarcode:
        // Gives a null QVariant; the base barcode must come from elsewhere.
        break;
    }
    return QVariant();
}
