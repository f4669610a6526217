// The order grid of the entry screen: goods picks and their checks, the sub-code, pack-unit and
// reason picks, cell editing and selection, stock figures, the stock pop-up, and the line rules and
// amounts.
#include "entry/UnitOrdanixInput.h"

#include "core/UnitFZHSClass.h"
#include "core/UnitLineCalcGrid.h"
#include "model/GoodsAdmission.h"
#include "model/OrderRowCheck.h"
#include "entry/UnitGoodsLoadIn.h"
#include "model/UnitQuarnSql.h"
#include "entry/UnitImportFile.h"
#include "entry/UnitJxcListShow.h"
#include "platform/data/DataPacket.h"
#include "platform/widgets/ListView.h"
#include "platform/win/MessageBox.h"
#include "model/UnitHostRequests.h"
#include "shell/global.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <initializer_list>

using namespace ordercol;

namespace {

// The goods columns, where a goods is picked, and the return reason's.
constexpr int GoodsCols[] = {Spbm, Sphh, Sptm, Spmc};
// The three return-reason cells are handled as one set: ReasonPick empties all of them when no
// reason is picked, and sgdInputCanEditCell empties and closes them on a line whose quantity is
// not negative.
constexpr int ReasonCols[] = {Thyybm, Yyzjf, Yymc};

// A linear search over a short, literal set of columns, such as {PackUnit, Packs, BaseUnit}; an
// empty set never matches.
bool IsOneOf(int Col, std::initializer_list<int> Cols)
{
    return std::find(Cols.begin(), Cols.end(), Col) != Cols.end();
}

// This overload takes the fixed column tables above as they are, with N deduced from the array, so
// GoodsCols and ReasonCols need not be copied into a list.
template <std::size_t N>
bool IsOneOf(int Col, const int (&Cols)[N])
{
    return std::find(std::begin(Cols), std::end(Cols), Col) != std::end(Cols);
}

// The value an edit of the column changed, as the line arithmetic knows it; any column but the
// four prices and amounts changes the quantity.
TEditedField EditedFieldOf(int Col)
{
    // RecalcRow passes EditedCol here after turning -1 into Spbm, so a goods pick is reckoned as a
    // quantity edit. Dhje gives Amount, while Spbm, Loose or Packs all give Quantity.
    return Col == Dhdj ? TEditedField::NetPrice
        : Col == Dhje ? TEditedField::Amount
        : Col == Dhhsdj ? TEditedField::GrossPrice
        : Col == Dhhsje ? TEditedField::GrossAmount
                        : TEditedField::Quantity;
}

// A refused goods pick as the grid tells it; a relation that could not be read has been told.
QString PickRefusalText(TAdmission Reason)
{
    // Admitted, SupplierCheckFailed and any other reason not listed give an empty text.
    // AdmitPickedGoods then refuses the goods without a warning.
    switch (Reason) {
    case TAdmission::OutOfScope: return QStringLiteral("该商品不在分管范围内，不允许录入!");
    case TAdmission::NoSupplierRelation: return QStringLiteral("该商品没有供应商对照，不允许操作!");
    case TAdmission::Restricted: return QStringLiteral("该商品为以销计进或生鲜商品，不允许录入!");
    case TAdmission::Bundle: return QStringLiteral("该商品为捆绑商品，不允许操作!");
    case TAdmission::NotSupplied: return QStringLiteral("该商品没有供应商对照或供应商已清场，不允许操作!");
    case TAdmission::AmountControlled: return QStringLiteral("金额控制类商品，不允许录入!");
    default: return QString();
    }
}

// The first row of a reply packet: field values by name (case-blind), or none.
struct TFirstRow {
    // The decoded packet; a field's index in Fields is also its index in each row of Rows.
    TPacketData Data;
    bool Has() const { return !Data.Rows.isEmpty(); }
    // Scans the field names and returns the first match from the first row. A field that is absent
    // reads as 0, the same as a real zero. Rows.first() needs a row, so callers check Has() first.
    double Number(const QString& Name) const
    {
        for (int i = 0; i < Data.Fields.size(); ++i)
            if (Data.Fields.at(i).Name.compare(Name, Qt::CaseInsensitive) == 0)
                return Data.Rows.first().value(i).toDouble();
        return 0;
    }
};

// Unwraps the host reply with ReplyPacket and decodes the packet it holds.
TFirstRow FirstRow(const QVariant& Reply)
{
    return TFirstRow{DecodeDataPacket(ReplyPacket(Reply))};
}

} // namespace

// A blank or all-space cell reads as 0. Text that does not parse as a number throws
// std::invalid_argument, which RecalcRow and RecalcQuantity catch and turn into BadInput. For
// example, " 12.5 " gives 12.5, "" gives 0, and "1..2" throws.
double CellNumber(const QString& Text)
{
    const QString t = Text.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        throw std::invalid_argument("not a number");
    return v;
}

// ---------------------------------------------------------------- grid helpers

bool TFrmOrdanixInput::MultiPack() const
{
    // The check box decides whether a quantity is split into packs and loose base units.
    // QuantityCol, ShowQuantity, the pack-unit pick and the editability of the unit cells all
    // follow it.
    return Cbpack->Checked();
}

QString TFrmOrdanixInput::QtyMask() const
{
    // The quantity format mask. It falls back to "0.00" when the system setting is empty, and
    // CellDecimals also takes the quantity decimals from it.
    return SysInfo.Sljd.isEmpty() ? QStringLiteral("0.00") : SysInfo.Sljd;
}

// The cell where the line's quantity is typed. For example, with multi-pack entry on, a line with
// Dwbl 12 gives Packs, while a line with Dwbl 1 gives Loose whatever the box says.
int TFrmOrdanixInput::QuantityCol(const TIndentRecord& Line) const
{
    return Line.Dwbl > 1 && MultiPack() ? Packs : Loose;
}

// Packs start at 0 and units at the whole quantity. Only a line whose pack holds more than one
// base unit, with multi-pack entry on, is split by SplitPacks. When Figures is given, both parts
// are rounded half up to the loose column's decimals, so that the caller's figures agree with the
// cells.
void TFrmOrdanixInput::ShowQuantity(int Row, const TIndentRecord& Line, double Quantity, TRowFigures* Figures)
{
    double packs = 0, units = Quantity;
    if (Line.Dwbl > 1 && MultiPack())
        SplitPacks(packs, units, Line.Dwbl);
    ShowFigure(TOrderCol::Packs, Row, packs);
    ShowFigure(TOrderCol::Loose, Row, units);
    if (Figures) {
        const quint16 decimals = quint16(CellDecimals(TOrderCol::Loose, QtyMask()));
        Figures->Packs = RoundHalfUp(decimals, packs);
        Figures->Loose = RoundHalfUp(decimals, units);
    }
}

// The x where a pop-up list opens: the grid's left edge plus the widths of columns 0 to LastCol,
// hidden columns included. SubCodePick instead counts only the visible columns.
int TFrmOrdanixInput::ListLeft(int LastCol) const
{
    int left = sgdInput->x();
    for (int c = 0; c <= LastCol; ++c)
        left += sgdInput->Columns()[c]->Width();
    return left;
}

// When the current cell has no visual rect, the top is estimated as the default row height times
// (Row + 1) plus the grid's y, without scrolling. For example, a height of 20 on row 3 gives y +
// 80.
int TFrmOrdanixInput::ListTop() const
{
    // Under the current cell where it stands now: scrolled rows move it up.
    const QRect cell = sgdInput->visualRect(sgdInput->currentIndex());
    if (!cell.isValid())
        return sgdInput->DefaultRowHeight() * (sgdInput->Row() + 1) + sgdInput->y();
    return sgdInput->viewport()->mapTo(PnlInput, cell.bottomLeft()).y() + 1;
}

// Empties the text of every column in the row. Row colour, the line list, PendingInsert and
// CurLine are left as they are.
void TFrmOrdanixInput::ClearRowCells(int Row)
{
    for (int c = 0; c < sgdInput->ColCount(); ++c)
        sgdInput->SetCells(c, Row, QString());
}

// Index is the zero-based line index, that is, grid row minus 1. With no tracking object, neither
// option on, or an index out of range, the result is None. Batch is tested before sub-code, so a
// line flagged for both reports Batch.
TTrackKind TFrmOrdanixInput::GetTrackKind(int Index) const
{
    if (!FZHSClass || (!FZHSClass->FZmqy && !FZHSClass->FYpphqy) || Index < 0 || Index >= Lines.Count())
        return TTrackKind::None;
    const TIndentRecord* line = Lines.Items(Index);
    if (line->Phhs == 1)
        return TTrackKind::Batch;
    if (line->Zmqy == 1)
        return TTrackKind::SubCode;
    return TTrackKind::None;
}

// The :: qualifier calls the free function of the same name on the line list, not this member
// again.
bool TFrmOrdanixInput::GoodsInBill(const QString& GoodsCode, bool Gift) const
{
    return ::GoodsInBill(Lines, GoodsCode, Gift);
}

// Acts on the current row, and does nothing on a row without a line. Only the four price and
// amount cells are zeroed here; RecalcRow zeroes the figures again on every recalculation of a
// line with Zpbz set.
void TFrmOrdanixInput::SetGift()
{
    const int r = sgdInput->Row();
    TIndentRecord* line = LineOfRow(r);
    if (!line)
        return;
    btnpresent->SetDown(true);
    SetRowColor(r, GiftColor);
    for (const TOrderCol id : {TOrderCol::Dhdj, TOrderCol::Dhje, TOrderCol::Dhhsdj, TOrderCol::Dhhsje})
        ShowFigure(id, r, 0.0);
    line->Zpbz = true;
}

// ---------------------------------------------------------------- grid events

void TFrmOrdanixInput::sgdInputKeyDown(int& Key, TShiftState)
{
    // Left and Right switch on CursorWalkEditor so the arrows walk between cells. The next Return
    // only switches it off and is handled no further. Any key other than Return or Down switches
    // it off too.
    TAdvColumnGridEx& g = *sgdInput;
    if (Key == vk::Left || Key == vk::Right) {
        g.Navigation.CursorWalkEditor = true;
    } else if (Key == vk::Return && g.Navigation.CursorWalkEditor) {
        g.Navigation.CursorWalkEditor = false;
        return;
    } else if (Key != vk::Return && Key != vk::Down) {
        g.Navigation.CursorWalkEditor = false;
    }
    // Down is taken over only on the last line row (row equals Lines.Count(), with rows counted
    // from 1). Elsewhere the grid moves as usual.
    const int row = g.Row();
    if (Key == vk::Down) {
        if (row != Lines.Count() || row < 1)
            return;
        // The key is swallowed before the check, so a refused row also keeps the cursor where it
        // is.
        Key = 0;
        if (!ValidateRow(row))
            return;
        // When the row under the last line is already the footer, an entry row is appended first
        // so the cursor has somewhere to go.
        if (row + 1 == g.FooterRow())
            g.AppendRow();
        g.MoveCurrent(g.Col(), row + 1);
        // The new row starts with its goods, not under the column just left.
        GotoNextEditableCell(g, Spbm);
        return;
    }
    // Return is sent to the pick or check that belongs to the current column; any other column
    // just moves on.
    if (Key != vk::Return)
        return;
    const int col = g.Col();
    if (IsOneOf(col, GoodsCols)) {
        GoodsPick(col);
    } else if (col == Zmbm || col == Zmmc) {
        SubCodePick(col);
    } else if (col == PackUnit) {
        PackUnitPick();
    } else if (col == Loose && QuantityCheckOnEnter()) {
        TIndentRecord* line = LineOfRow(row);
        if (!line || PendingInsert)
            return;
        bool signChanged = false;
        if (!RecalcQuantity(row, signChanged, true)) {
            Key = 0;
        } else if (line->Dhsl == 0 && !LoadingIn) {
            Warn(QStringLiteral("商品订货数量不能为零，不允许录入!"));
            Key = 0;
        } else {
            NextCellOnEnter(Key);
        }
    } else if (col == Thyybm || col == Yyzjf) {
        ReasonPick(col);
    } else {
        NextCellOnEnter(Key);
    }
}

// Key is consumed only on a row with a line, with no insert pending and with AdvanceOnEnter on.
// Otherwise the grid handles Enter by itself.
void TFrmOrdanixInput::NextCellOnEnter(int& Key)
{
    // On a line, Enter goes on to the next cell the line lets the user edit, not onto closed ones.
    TAdvColumnGridEx& g = *sgdInput;
    if (!RowHasLine(g.Row()) || PendingInsert || !g.Navigation.AdvanceOnEnter)
        return;
    Key = 0;
    GotoNextEditableCell(g, g.Col() + 1);
}

// The steps run in order, and any one of them can end the pick. AdvanceOnEnter is off while the
// pick runs, so the Enter that opened the list does not also move the cursor; the ending paths
// turn it back on. The QPointer is checked after each modal wait, because the form may be
// destroyed while a list is open.
void TFrmOrdanixInput::GoodsPick(int Col)
{
    TAdvColumnGridEx& g = *sgdInput;
    const QPointer<TFrmOrdanixInput> self(this);
    const int row = g.Row();
    g.Navigation.AdvanceOnEnter = false;
    // The goods cells still match the row's line, so no list opens and Enter simply goes on.
    if (RowShowsItsGoods(row)) {
        g.Navigation.AdvanceOnEnter = true;
        return;
    }
    // The gift button as it stood when Enter was pressed.
    const bool gift = btnpresent->Down();
    if (!PickGoods(Col, row) || !self || !AdmitPickedGoods(row, gift))
        return;
    TPickedLine picked = TakePickedLine(row);
    FillPickedLine(*picked.Line, Col, row);
    if (!PricePickedLine(picked, row) || !self)
        return;
    FinishPick(*picked.Line, Col, row, gift);
}

// True only when all four goods cells, trimmed, equal the line's own values. A pending inserted
// row never matches, so Enter on it always opens the list.
bool TFrmOrdanixInput::RowShowsItsGoods(int Row) const
{
    const TIndentRecord* line = PendingInsert ? nullptr : LineOfRow(Row);
    const TAdvColumnGridEx& g = *sgdInput;
    return line && line->Spbm == g.Cells(Spbm, Row).trimmed() && line->Sphh == g.Cells(Sphh, Row).trimmed()
        && line->Sptm == g.Cells(Sptm, Row).trimmed() && line->Spmc == g.Cells(Spmc, Row).trimmed();
}

// Goods is cleared before the lookup, so an empty Spbm after the wait means nothing was picked, by
// cancel or for want of a match. The goods cells then go back to the line's values. FPickCol tells
// ResetGoodsCells where to put the cursor. The list opens to the right of the goods code column.
bool TFrmOrdanixInput::PickGoods(int Col, int Row)
{
    TAdvColumnGridEx& g = *sgdInput;
    const QPointer<TFrmOrdanixInput> self(this);
    // The list searches by code, article number, barcode or name, as the column holds.
    const TGoodsMode mode = Col == Spbm ? gmCode : Col == Sphh ? gmArticleNo : Col == Sptm ? gmBarcode : gmName;
    FPickCol = Col;
    Goods = TGoodsInfo();
    Quarn->LookupGoods(mode, PnlInput, g.Columns()[Spbm]->Width() + g.x(), ListTop(), 0, 0, clWhite,
                       Goods, g.Cells(Col, Row), sgdInput, sgdInput, QString(), false, 0);
    TQuarnClass::WaitForPick(Quarn.get());
    if (!self || !Quarn)
        return false;
    if (Goods.Spbm.isEmpty()) {
        ResetGoodsCells();
        return false;
    }
    return true;
}

// The duplicate test runs only when neither sub-code nor batch tracking is on; with either option
// on, the same goods may stand on several lines. The gift state goes along with the code. A
// duplicate picked on a row that already has a line is refused without a message.
bool TFrmOrdanixInput::AdmitPickedGoods(int Row, bool Gift)
{
    const auto refuse = [this](const QString& Text) {
        if (!Text.isEmpty())
            Warn(Text);
        ResetGoodsCells();
        return false;
    };
    if (!FZHSClass->FZmqy && !FZHSClass->FYpphqy && GoodsInBill(Goods.Spbm, Gift))
        return refuse(RowHasLine(Row) ? QString() : QStringLiteral("该商品已经记录，不允许录入!"));
    TGoodsAdmission admission;
    admission.GoodsCode = Goods.Spbm;
    admission.RecvDept = Department.Bmbm;
    // The rule of the receiving department's first level.
    const int levelLen = DeptCodeStructure.isEmpty() ? 0 : DeptCodeStructure.left(1).toInt();
    admission.RuleDept = Department.Bmbm.left(levelLen);
    admission.SupplierCode = Supplier.Csbm;
    admission.StaffCode = OperatorCode;
    admission.RetailPrice = Goods.Xsdj;
    admission.GridChain = true;
    admission.Period = SysInfo.Dqny;
    const TAdmissionResult admitted = AdmitGoods(*HostIntf.get(), *Quarn, admission);
    // Only Admitted lets the pick go on. A failed supplier check shows its own error text, or the
    // host's errors when there is no text. Every other reason gets the refusal text from
    // PickRefusalText.
    switch (admitted.Reason) {
    case TAdmission::Admitted:
        return true;
    case TAdmission::SupplierCheckFailed:
        if (!admitted.Error.isEmpty())
            MessageBox(this, admitted.Error, QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        else
            ShowHostErrors(this, admitted.HostErrors, QString());
        ResetGoodsCells();
        return false;
    default:
        return refuse(PickRefusalText(admitted.Reason));
    }
}

// The row below the last line appends a line; for example, with 3 lines, row 4 appends and row 2
// overwrites Items(1). An overwritten line is copied to Previous first, so PricePickedLine can
// restore it. PendingInsert is cleared because the inserted line now holds goods.
TFrmOrdanixInput::TPickedLine TFrmOrdanixInput::TakePickedLine(int Row)
{
    // A pending inserted line, a new one, or the row's own line overwritten.
    TPickedLine picked;
    picked.WasPending = PendingInsert;
    picked.Appended = !PendingInsert && Row > Lines.Count();
    if (picked.WasPending) {
        picked.Line = CurLine;
        PendingInsert = false;
    } else if (picked.Appended) {
        picked.Line = Lines.Add();
    } else {
        picked.Line = Lines.Items(Row - 1);
        picked.Previous = *picked.Line;
    }
    CurLine = picked.Line;
    FOrderEdited = true;
    return picked;
}

void TFrmOrdanixInput::FillPickedLine(TIndentRecord& Line, int Col, int Row)
{
    TAdvColumnGridEx& g = *sgdInput;
    Line.Spbm = Goods.Spbm;
    Line.Sphh = Goods.Sphh;
    Line.Spmc = Goods.Spmc;
    Line.Spcd = Goods.Spcd;
    Line.Ggxh = Goods.Ggxh;
    // The goods carry the tax rate as a percentage and the line as a fraction. For example, 13
    // becomes 0.13, and ShowRowInfo multiplies it back to show "13%".
    Line.Sl = Goods.Sl / 100;
    Line.Zhjj = Goods.Zhjj;
    Line.Zgkc = Goods.Zgkc;
    Line.Zdkc = Goods.Zdkc;
    Line.Xskz = Goods.Xskz;
    Line.Sptm = Goods.Sptm;
    Line.Jldwlx = Goods.Xh;
    Line.Lsdj = Goods.Xsdj;
    // A non-zero Xh means the pick was a pack unit of the goods, so that unit and its ratio are
    // taken. Otherwise the base unit is taken, with a ratio of 1.
    if (Goods.Xh != 0) {
        Line.Jldw = Goods.Jldw_;
        Line.Dwbl = Goods.Dwbl;
    } else {
        Line.Jldw = Goods.Jldw;
        Line.Dwbl = 1;
    }
    // Only a barcode pick brings a sub-code with it. Picks by code, article number or name leave
    // the sub-code for SubCodePick.
    if (Col == Sptm) {
        Line.Zmbm = Goods.Zmbm;
        Line.Zmmc = Goods.Zmmc;
    }
    Line.Bzjldw = Goods.Jldw;
    // The unit the line is entered in: the picked pack, else the goods' largest pack (multi-pack
    // entry), or the base unit.
    Pack = TMorePackInfo();
    Pack.Spbm = Goods.Spbm;
    // Goods picked as a pack keep that pack. Otherwise the line switches to the goods' largest
    // pack, and when there is none the pack-unit cell stays empty. Either way the packs cell is
    // emptied for a fresh entry.
    if (MultiPack()) {
        QString packUnit;
        if (Goods.Dwbl > 1) {
            packUnit = Goods.Jldw_;
        } else if (Quarn->GetLargestPackUnit(SysInfo.Dqny, Pack)) {
            Line.Sptm = Pack.Sptm;
            Line.Jldwlx = Pack.Xh;
            Line.Jldw = Pack.Jldw_;
            Line.Dwbl = Pack.Dwbl;
            packUnit = Pack.Jldw_;
        }
        g.SetCells(PackUnit, Row, packUnit);
        g.SetCells(Packs, Row, QString());
    } else {
        Line.Dwbl = 1;
        Line.Jldwlx = 0;
        Line.Sptm = Quarn->GetBaseUnitInfo(SysInfo.Dqny, Pack) ? Pack.Sptm : QString();
    }
    g.SetCells(BaseUnit, Row, Goods.Jldw);
    // The check below reads the line's Phhs and Zmqy after this call. Lines tracked by batch or
    // sub-code get their stock figures only once the sub-code is picked in SubCodePick.
    TFZHSClass::SetRecordFzhsFlags(Row - 1, Lines, Goods);
    if (Line.Phhs == 0 && Line.Zmqy == 0)
        ShowStockRates(Row, true);
}

// Asks the host for the last purchase price of the goods from this supplier, for this department
// and period. When the query fails, the row is put back as it was before the pick and false is
// returned.
bool TFrmOrdanixInput::PricePickedLine(TPickedLine& Picked, int Row)
{
    const QPointer<TFrmOrdanixInput> self(this);
    TIndentRecord& line = *Picked.Line;
    const THostParams params = SupplierGoodsParams(SysInfo.Dqny, line.Spbm, Supplier.Csbm, Department.Bmbm);
    QVariant data, p = params.Value();
    if (!HostIntf->RunQueryFunction(qfLastPurchasePrice, data, p)) {
        ShowHostErrors(this, data, QString());
        if (!self)
            return false;
        // Back to what the row held before this pick; a row that had no line stays an entry row.
        if (Picked.Appended) {
            Lines.Delete(Row - 1);
            ClearRowCells(Row);
        } else if (Picked.WasPending) {
            line = TIndentRecord();
            PendingInsert = true;
            ClearRowCells(Row);
        } else {
            line = Picked.Previous;
        }
        // The picked line has been removed or restored, so it is no longer the current line.
        CurLine = nullptr;
        ShowRowInfo(Row);
        ResetGoodsCells();
        return false;
    }
    // The host's price replaces the goods' own Zhjj only when the reply has a row. A reply without
    // f_zhjj sets it to 0.
    const TFirstRow price = FirstRow(data);
    if (price.Has())
        line.Zhjj = price.Number(QStringLiteral("f_zhjj"));
    // Without a last purchase price the retail price is the price with tax.
    if (line.Zhjj != 0) {
        line.Dhdj = line.Zhjj;
        line.Dhhsdj = line.Zhjj * (1 + line.Sl);
    } else {
        line.Dhhsdj = line.Lsdj;
        line.Dhdj = line.Lsdj / (1 + line.Sl);
    }
    ShowFigure(TOrderCol::Dhdj, Row, line.Dhdj);
    ShowFigure(TOrderCol::Dhhsdj, Row, line.Dhhsdj);
    return true;
}

// A gift pick marks the current row as a gift. A row that still has the gift colour from an
// earlier gift goods gets the normal colour back: RowColor on rows up to 30, no colour beyond.
void TFrmOrdanixInput::FinishPick(const TIndentRecord& Line, int Col, int Row, bool Gift)
{
    TAdvColumnGridEx& g = *sgdInput;
    // A goods pick counts as an edit of the goods code.
    EditedCol = Spbm;
    if (Gift)
        SetGift();
    else if (g.Colors(Spbm, Row) == GiftColor)
        SetRowColor(Row, Row <= 30 ? RowColor : clNone);
    ShowRowInfo(Row);

    // On to the batch, the sub-code or the quantity.
    int start = Loose;
    if (FZHSClass->FYpphqy && Line.Phhs == 1)
        start = Spph;
    else if (FZHSClass->FZmqy)
        start = Line.Zmqy == 1 && Col != Sptm ? Zmbm : QuantityCol(Line);
    else
        start = Goods.Dwbl > 1 && MultiPack() ? Packs : Loose;
    GotoNextEditableCell(g, start);
    g.Navigation.AdvanceOnEnter = true;
}

// Ends a pick that did not fill the line. The cursor goes back to the goods code column when the
// pick started there, and to the article number otherwise. The four goods cells are then restored
// from the row's line, or emptied on an entry row or a pending inserted row.
void TFrmOrdanixInput::ResetGoodsCells()
{
    TAdvColumnGridEx& g = *sgdInput;
    g.Navigation.AdvanceOnEnter = true;
    GotoNextEditableCell(g, FPickCol == Spbm ? Spbm : Sphh);
    const int row = g.Row();
    if (const TIndentRecord* line = PendingInsert ? nullptr : LineOfRow(row)) {
        g.SetCells(Spbm, row, line->Spbm);
        g.SetCells(Sphh, row, line->Sphh);
        g.SetCells(Sptm, row, line->Sptm);
        g.SetCells(Spmc, row, line->Spmc);
    } else {
        for (int c : GoodsCols)
            g.SetCells(c, row, QString());
    }
}

// Applies only to a line with goods that tracks sub-codes under the sub-code option. Unlike
// ListLeft, the list's x counts only visible columns. The code column searches in mode 0 and the
// name column in mode 1. An empty pick clears the sub-code and moves on.
void TFrmOrdanixInput::SubCodePick(int Col)
{
    TAdvColumnGridEx& g = *sgdInput;
    const int row = g.Row();
    TIndentRecord* line = LineOfRow(row);
    if (!line || !FZHSClass->FZmqy || line->Spbm.isEmpty() || line->Zmqy != 1)
        return;
    const QPointer<TFrmOrdanixInput> self(this);
    g.Navigation.AdvanceOnEnter = false;
    int left = g.x();
    for (int c = 0; c <= Col; ++c)
        if (ColumnVisible(g.Columns()[c]))
            left += g.Columns()[c]->Width();
    Zm = TZmInfo();
    Quarn->LookupSubCode(Col == Zmbm ? 0 : 1, PnlInput, left, ListTop(), 0, 0, clWhite, Zm,
                         g.Cells(Col, row), sgdInput, sgdInput, line->Spbm);
    TQuarnClass::WaitForPick(Quarn.get());
    if (!self || !Quarn)
        return;
    // The order is marked as edited even when the pick is cancelled, since the sub-code cells are
    // rewritten either way.
    FOrderEdited = true;
    if (!Zm.Zmbm.isEmpty()) {
        line->Zmbm = Zm.Zmbm;
        line->Zmmc = Zm.Zmmc;
        g.SetCells(Zmbm, row, Zm.Zmbm);
        g.SetCells(Zmmc, row, Zm.Zmmc);
        // Stock figures and the move past the name follow only a successful barcode lookup. When
        // the host query fails, the cursor stays on the sub-code.
        if (LookupSubcodeBarcode(row - 1)) {
            ShowStockRates(row, true);
            // On past the sub-code's name.
            GotoNextEditableCell(g, Zmmc + 1);
        }
    } else {
        line->Zmbm.clear();
        line->Zmmc.clear();
        g.SetCells(Zmbm, row, QString());
        g.SetCells(Zmmc, row, QString());
        GotoNextEditableCell(g, Col + 1);
    }
    g.Navigation.AdvanceOnEnter = true;
}

// Index is zero-based. A failed query returns false and leaves the line as it was. After a
// successful query, Sptm is cleared and refilled: from f_sptm of the first row, or from the base
// unit when there are no rows. With a row, the pack unit is re-shown, or the line switches to the
// largest pack as in FillPickedLine.
bool TFrmOrdanixInput::LookupSubcodeBarcode(int Index)
{
    TIndentRecord* line = Lines.Items(Index);
    const int row = Index + 1;
    QVariant data;
    const QString sql = LineSubCodeBarcodeSql(line->Spbm, line->Zmbm);
    if (!HostIntf->OpenQuery(sql, data)) {
        ShowHostErrors(this, data, QString());
        return false;
    }
    const TPacketData rows = DecodeDataPacket(ReplyPacket(data));
    line->Sptm.clear();
    if (rows.Rows.isEmpty()) {
        TMorePackInfo base;
        base.Spbm = line->Spbm;
        if (Quarn->GetBaseUnitInfo(SysInfo.Dqny, base))
            line->Sptm = base.Sptm;
    } else {
        for (int i = 0; i < rows.Fields.size(); ++i)
            if (rows.Fields.at(i).Name.compare(QLatin1String("f_sptm"), Qt::CaseInsensitive) == 0)
                line->Sptm = rows.Rows.first().value(i).toString();
        if (MultiPack()) {
            if (line->Dwbl > 1) {
                sgdInput->SetCells(PackUnit, row, line->Jldw);
            } else {
                TMorePackInfo largest;
                largest.Spbm = line->Spbm;
                if (Quarn->GetLargestPackUnit(SysInfo.Dqny, largest)) {
                    line->Jldwlx = largest.Xh;
                    line->Jldw = largest.Jldw_;
                    line->Dwbl = largest.Dwbl;
                    sgdInput->SetCells(PackUnit, row, largest.Jldw_);
                } else {
                    sgdInput->SetCells(PackUnit, row, QString());
                    sgdInput->SetCells(Packs, row, QString());
                }
            }
        } else {
            line->Dwbl = 1;
            line->Jldwlx = 0;
        }
        sgdInput->SetCells(BaseUnit, row, line->Bzjldw);
    }
    sgdInput->SetCells(Sptm, row, line->Sptm);
    return true;
}

// Xh starts at -1, so only a real pick with a positive ratio changes the line. The total quantity
// Dhsl is kept and split again for the new ratio, so the packs and loose cells change while the
// total does not.
void TFrmOrdanixInput::PackUnitPick()
{
    TAdvColumnGridEx& g = *sgdInput;
    const int row = g.Row();
    TIndentRecord* line = LineOfRow(row);
    if (!MultiPack() || !line)
        return;
    const QPointer<TFrmOrdanixInput> self(this);
    g.Navigation.AdvanceOnEnter = false;
    Pack = TMorePackInfo();
    Pack.Xh = -1;
    Quarn->LookupPackUnits(1, line->Spbm, PnlInput, ListLeft(Sptm), ListTop(), 0, 0, clWhite, Pack,
                           sgdInput, sgdInput);
    TQuarnClass::WaitForPick(Quarn.get());
    if (!self || !Quarn)
        return;
    if (Pack.Xh >= 0 && Pack.Dwbl > 0) {
        FOrderEdited = true;
        line->Sptm = Pack.Sptm;
        line->Jldwlx = Pack.Xh;
        line->Jldw = Pack.Jldw_;
        line->Dwbl = Pack.Dwbl;
        ShowQuantity(row, *line, line->Dhsl);
        GotoNextEditableCell(g, Packs);
        g.SetCells(PackUnit, row, Pack.Jldw_);
        g.SetCells(Sptm, row, line->Sptm);
    }
    g.Navigation.AdvanceOnEnter = true;
}

// Reasons apply only to lines with a negative quantity. Reason is cleared so that an empty Yybm
// after the wait means nothing was picked. The picked code is written to the grid cells only, not
// to the line.
void TFrmOrdanixInput::ReasonPick(int Col)
{
    TAdvColumnGridEx& g = *sgdInput;
    const int row = g.Row();
    TIndentRecord* line = LineOfRow(row);
    if (!line || PendingInsert || !(line->Dhsl < 0))
        return;
    const QPointer<TFrmOrdanixInput> self(this);
    g.Navigation.AdvanceOnEnter = false;
    Reason = TReasonInfo();
    Quarn->LookupReason(Col == Thyybm ? 0 : 1, PnlInput, ListLeft(Col), ListTop(), 0, 0, clWhite, Reason,
                        g.Cells(Col, row), sgdInput, sgdInput);
    TQuarnClass::WaitForPick(Quarn.get());
    if (!self || !Quarn)
        return;
    FOrderEdited = true;
    if (!Reason.Yybm.isEmpty()) {
        g.SetCells(Thyybm, row, Reason.Yybm);
        g.SetCells(Yyzjf, row, Reason.Zjf);
        g.SetCells(Yymc, row, Reason.Yymc);
        GotoNextEditableCell(g, Yymc);
    } else {
        for (int c : ReasonCols)
            g.SetCells(c, row, QString());
        GotoNextEditableCell(g, Col + 1);
    }
    g.Navigation.AdvanceOnEnter = true;
}

// Quantity and amount cells accept digits, '.', '-', backspace and Enter; unit prices accept the
// same without '-'. Setting Key to a null character drops the key. Other columns are not filtered.
// Text such as "1..2" still gets through here and is refused later by CellNumber.
void TFrmOrdanixInput::sgdInputKeyPress(QChar& Key)
{
    const int col = sgdInput->Col();
    const bool digit = Key >= QChar('0') && Key <= QChar('9');
    const bool common = digit || Key == QChar('.') || Key == QChar('\b') || Key == QChar('\r');
    if (col == Packs || col == Loose || col == Dhje || col == Dhhsje) {
        if (!common && Key != QChar('-'))
            Key = QChar();
    } else if (col == Dhdj || col == Dhhsdj) {
        if (!common)
            Key = QChar();
    }
}

// The rules run in order, and later assignments override earlier ones. Yymc is closed on every
// row, but on a line row the reason rule may open it again. The header, rows without a line and
// hidden columns otherwise keep the grid's answer. Price cells close on gift lines or under Jjkz.
// Batch and sub-code cells open only for lines tracked that way with the option on.
void TFrmOrdanixInput::sgdInputCanEditCell(int ARow, int ACol, bool& CanEdit)
{
    if (ACol == Yymc)
        CanEdit = false;
    const TIndentRecord* line = LineOfRow(ARow);
    if (ARow == 0 || !line || !ColumnVisible(sgdInput->Columns()[ACol]))
        return;
    if (line->Dwbl > 1 && MultiPack()) {
        if (ACol == PackUnit || ACol == BaseUnit)
            CanEdit = false;
        else if (ACol == Packs)
            CanEdit = true;
    } else if (IsOneOf(ACol, {PackUnit, Packs, BaseUnit})) {
        CanEdit = false;
    }
    if (IsOneOf(ACol, ReasonCols)) {
        // This check also empties the reason cells of a line whose quantity is not negative, each
        // time the grid asks.
        if (line->Dhsl >= 0) {
            for (int c : ReasonCols)
                sgdInput->SetCells(c, ARow, QString());
            CanEdit = false;
        } else {
            CanEdit = true;
        }
    }
    if (OrderColumn(GridColumn(TOrderGrid::Entry, ACol)).Group == TColumnGroup::Price)
        CanEdit = !line->Zpbz && !SysInfo.Jjkz;
    else if (ACol == Spph || ACol == Scrq)
        CanEdit = line->Phhs == 1 && FZHSClass && FZHSClass->FYpphqy;
    else if (ACol == Zmbm || ACol == Zmmc)
        CanEdit = line->Zmqy == 1 && FZHSClass && FZHSClass->FZmqy;
}

// Moving to another row first validates the row being left, unless the move is internal, as in
// btnInsertClick. Rows beyond the entry row are redirected to it; for example, with 3 lines, a
// click on row 5 lands on row 4 at the goods code. Changing column on a line row recalculates it,
// and figures that do not read refuse the move.
void TFrmOrdanixInput::sgdInputSelectCell(int ACol, int ARow, bool& CanSelect)
{
    TAdvColumnGridEx& g = *sgdInput;
    if (isVisible() && Quarn) {
        const TIndentRecord* target = LineOfRow(ARow);
        btnpresent->SetDown(target && target->Zpbz);
        if (ARow != g.Row() && RowHasLine(g.Row()) && !FInternalMove && !ValidateRow(g.Row())) {
            CanSelect = false;
            return;
        }
    }
    ShowRowInfo(ARow);
    if (ARow > Lines.Count() + 1) {
        CanSelect = false;
        if (g.MoveCurrent(g.Col(), Lines.Count() + 1))
            GotoNextEditableCell(g, Spbm);
        return;
    }
    if (RowHasLine(ARow) && ACol != g.Col()) {
        // Figures that do not read keep the cursor where the user mends them.
        if (!CalcRow()) {
            CanSelect = false;
            return;
        }
        g.CalcFooter();
        EditedCol = -1;
    }
}

// EditedCol keeps the first column changed since it was last reset to -1. RecalcRow uses it to
// decide which figure the others are worked out from.
void TFrmOrdanixInput::sgdInputCellsChanged(int ACol, int)
{
    FOrderEdited = true;
    if (EditedCol == -1)
        EditedCol = ACol;
}

// The host is asked only when a wanted figure's cell is empty, or when EditedCol is Spbm.
// Otherwise the line's stored figures are drawn again, and figures that are switched off show as
// empty cells. The host gives the rates as fractions, stored as percentages, so 0.25 becomes 25.
// Extended sends the batch, date and sub-code; the short form sends the direct order type and two
// zero flags.
void TFrmOrdanixInput::ShowStockRates(int Row, bool Extended)
{
    TIndentRecord* line = LineOfRow(Row);
    if (!line)
        return;
    TAdvColumnGridEx& g = *sgdInput;
    const bool ask = (g.Cells(Kcsl, Row).isEmpty() && CalcKcl) || (g.Cells(Jcl, Row).isEmpty() && Calcbv)
        || EditedCol == Spbm;
    const auto shown = [](bool Shows, double Value) { return Shows ? std::optional<double>(Value) : std::nullopt; };
    if (!ask) {
        ShowFigure(TOrderCol::Kcsl, Row, shown(CalcKcl, line->Kcsl));
        ShowFigure(TOrderCol::Mlv, Row, shown(Calcbv, line->Mlv));
        ShowFigure(TOrderCol::Zzl, Row, shown(Calcbv, line->Zzl));
        ShowFigure(TOrderCol::Jcl, Row, shown(Calcbv, line->Jcl));
        return;
    }
    // The query resets EditedCol, so the next typed cell starts a fresh record.
    EditedCol = -1;
    THostParams params = Extended
        ? StockRatesParams(SysInfo.Dqny, Department.Bmbm, line->Spbm, FlagText(CalcKcl), FlagText(Calcbv), line->Spph,
                           line->Scrq, line->Zmbm)
        : JoinHostFields({{QString(), SysInfo.Dqny}, {QString(), Department.Bmbm}, {QString(), line->Spbm},
                          {QString(), DirectOrderType}, {QString(), FlagText(CalcKcl)}, {QString(), FlagText(Calcbv)},
                          {QString(), QStringLiteral("0")}, {QString(), QStringLiteral("0")}});
    if (!params.Ok()) {
        MessageBox(this, params.Error(), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return;
    }
    QVariant data, p = params.Value();
    if (!HostIntf->RunQueryFunction(qfStockRates, data, p)) {
        ShowHostErrors(this, data, QString());
        return;
    }
    const TFirstRow first = FirstRow(data);
    // An empty reply leaves the line's figures and cells as they were.
    if (!first.Has())
        return;
    if (CalcKcl) {
        line->Kcsl = first.Number(QStringLiteral("f_kcsl"));
        ShowFigure(TOrderCol::Kcsl, Row, line->Kcsl);
    }
    if (Calcbv) {
        line->Mlv = first.Number(QStringLiteral("f_mlv")) * 100;
        line->Zzl = first.Number(QStringLiteral("f_zzl")) * 100;
        line->Jcl = first.Number(QStringLiteral("f_jcl")) * 100;
        ShowFigure(TOrderCol::Mlv, Row, line->Mlv);
        ShowFigure(TOrderCol::Zzl, Row, line->Zzl);
        ShowFigure(TOrderCol::Jcl, Row, line->Jcl);
    }
}

// For example, with the batch option on, a batch line with no production date gives false, and the
// window opens in kind 0.
bool TFrmOrdanixInput::JxcWithAux(const TIndentRecord& Line) const
{
    // A batch line without its batch data is asked about as a plain goods.
    const bool aux = FZHSClass && (FZHSClass->FZmqy || FZHSClass->FYpphqy);
    const bool batchLacking = FZHSClass && FZHSClass->FYpphqy && Line.Phhs == 1
        && (Line.Spph.isEmpty() || Line.Scrq.isEmpty());
    return aux && !batchLacking;
}

// Only one window is shown at a time: while one is showing, the click does nothing. Otherwise the
// pointer is dropped and a new window is built. Kind 1 asks with tracking data, and a sub-code
// line without its sub-code is refused with a hint. The figures for the current row follow at
// once.
void TFrmOrdanixInput::BtnJxcClick()
{
    const int r = sgdInput->Row();
    const TIndentRecord* line = LineOfRow(r);
    if (Lines.Count() == 0 || !line)
        return;
    if (FrmJxcListshow && JxcShowing)
        return;
    FrmJxcListshow = nullptr;
    int kind = 0;
    if (JxcWithAux(*line)) {
        if (FZHSClass->FZmqy && line->Zmqy == 1 && line->Zmbm.isEmpty()) {
            MessageBox(this, QStringLiteral("该商品是颜色尺码核算，请先录入尺码颜色"), QStringLiteral("提示："),
                       MB_OK | MB_ICONINFORMATION);
            return;
        }
        kind = 1;
    }
    FrmJxcListshow = new TFrmJxcListshow(this, OptionMode, QtyMask(), kind);
    if (FLogPanel)
        FrmJxcListshow->GiveWayTo(FLogPanel);
    FrmJxcListshow->show();
    ShowJxcData(r);
}

// The range comes from DateBegin and DateEnd in the ini file. An empty begin date replaces both
// ends with the default range around the current date. The period figures are read back from the
// parameters p after the call, not from the reply. The window pointer is checked again, since the
// host call came between.
void TFrmOrdanixInput::ShowJxcData(int Row)
{
    if (!FrmJxcListshow || !JxcShowing)
        return;
    QString from = ReadIni(QuarnIniName, OptionSection(), QStringLiteral("DateBegin"), QString(), QString());
    QString to = ReadIni(QuarnIniName, OptionSection(), QStringLiteral("DateEnd"), QString(), QString());
    if (from.isEmpty()) {
        QDate begin, end;
        JxcDefaultRange(SysInfo.Dqrq, begin, end);
        from = DayText(begin);
        to = DayText(end);
    }
    const TIndentRecord* line = LineOfRow(Row);
    if (from.isEmpty() || to.isEmpty() || !line)
        return;
    TJxcLine jxc;
    jxc.GoodsCode = line->Spbm;
    jxc.Dwbl = line->Dwbl;
    jxc.Phhs = line->Phhs;
    jxc.Spph = line->Spph;
    jxc.Scrq = line->Scrq;
    jxc.Zmbm = line->Zmbm;
    const THostParams params = JxcListParams(SysInfo.Dqny, jxc, Department.Bmbm, from, to,
                                             FZHSClass && FZHSClass->FZmqy,
                                             FZHSClass && FZHSClass->FYpphqy);
    if (!params.Ok()) {
        MessageBox(this, params.Error(), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
        return;
    }
    QVariant data, p = params.Value();
    if (!HostIntf->RunQueryFunction(qfJxcList, data, p)) {
        ShowHostErrors(this, data, QString());
        return;
    }
    TJxcFigures figures;
    ReadJxcFigures(p, figures);
    if (FrmJxcListshow)
        FrmJxcListshow->ShowGoods(data, line->Spbm + QLatin1Char(' ') + line->Spmc, figures.Opening,
                                  figures.DailyAverage, figures.Stock, SysInfo.Dqrq, line->Spph,
                                  line->Scrq, line->Zmbm, 0, 0);
}

// ---------------------------------------------------------------- validation and amounts

TCellOptions TFrmOrdanixInput::CellOptions() const
{
    // The quantity mask and whether stock and rate figures are shown; FigureCell formats each cell
    // from these.
    return {QtyMask(), CalcKcl, Calcbv};
}

// nullopt empties the cell. A value is formatted for its column by FigureCell.
void TFrmOrdanixInput::ShowFigure(TOrderCol Id, int Row, std::optional<double> Value)
{
    sgdInput->SetCells(Col(Id), Row, Value ? FigureCell(Id, *Value, CellOptions()) : QString());
}

// A blank cell gives nullopt, which callers keep apart from zero. Text that does not parse, or a
// value too wide for the column's decimals, throws. Every other column is rounded half up to the
// decimals it shows, so a typed 2.346 in a two-decimal cell reads as 2.35.
std::optional<double> TFrmOrdanixInput::ReadFigure(TOrderCol Id, int Row) const
{
    const QString text = sgdInput->Cells(Col(Id), Row).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const double value = CellNumber(text);
    const int decimals = CellDecimals(Id, QtyMask());
    if (!FigureFits(value, decimals))
        throw std::invalid_argument("beyond the field");
    // The price without tax is taken as typed; the other cells hold what they show.
    return Id == TOrderCol::Dhdj ? value : RoundHalfUp(quint16(decimals), value);
}

// Blank quantity cells count as 0. The total from both cells must also fit the loose column, not
// only each cell on its own.
TRowFigures TFrmOrdanixInput::ReadRowQuantity(int Row, const TIndentRecord& Line) const
{
    TRowFigures figures;
    figures.Packs = ReadFigure(TOrderCol::Packs, Row).value_or(0);
    figures.Loose = ReadFigure(TOrderCol::Loose, Row).value_or(0);
    if (!FigureFits(RowQuantity(Line, figures), CellDecimals(TOrderCol::Loose, QtyMask())))
        throw std::invalid_argument("beyond the field");
    return figures;
}

// Prices and amounts stay optional, so RecalcRow can tell a blank cell from a typed zero.
TRowFigures TFrmOrdanixInput::ReadRowFigures(int Row, const TIndentRecord& Line) const
{
    TRowFigures figures = ReadRowQuantity(Row, Line);
    figures.NetPrice = ReadFigure(TOrderCol::Dhdj, Row);
    figures.Amount = ReadFigure(TOrderCol::Dhje, Row);
    figures.GrossPrice = ReadFigure(TOrderCol::Dhhsdj, Row);
    figures.GrossAmount = ReadFigure(TOrderCol::Dhhsje, Row);
    return figures;
}

// A figure left empty clears its cell.
void TFrmOrdanixInput::ShowPriceFigures(int Row, const TRowFigures& Figures)
{
    ShowFigure(TOrderCol::Dhdj, Row, Figures.NetPrice);
    ShowFigure(TOrderCol::Dhje, Row, Figures.Amount);
    ShowFigure(TOrderCol::Dhhsdj, Row, Figures.GrossPrice);
    ShowFigure(TOrderCol::Dhhsje, Row, Figures.GrossAmount);
}

// Recalculates the current row and drops the figures; only success or refusal matters to callers.
bool TFrmOrdanixInput::CalcRow()
{
    TRowFigures figures;
    return RecalcRow(sgdInput->Row(), figures);
}

bool TFrmOrdanixInput::RecalcRow(int Row, TRowFigures& Figures)
{
    TIndentRecord* line = LineOfRow(Row);
    if (Row == 0 || !line)
        return true;
    try {
        Figures = ReadRowFigures(Row, *line);
        if (sgdInput->Cells(Spbm, Row).isEmpty())
            return true;
        double q = RowQuantity(*line, Figures);
        // A changed total is stored on the line and mirrored in the total box of the detail panel.
        if (q != line->Dhsl) {
            edthjsl_->SetText(FormatFloat(QtyMask(), q));
            line->Dhsl = q;
        }
        if (line->Zpbz) {
            if (q == 0) {
                ShowFigure(TOrderCol::Packs, Row, std::nullopt);
                ShowFigure(TOrderCol::Loose, Row, std::nullopt);
            } else {
                ShowQuantity(Row, *line, q, &Figures);
            }
            Figures.NetPrice = Figures.Amount = Figures.GrossPrice = Figures.GrossAmount = 0.0;
            ShowPriceFigures(Row, Figures);
            return true;
        }
        if (q == 0) {
            // Without a quantity there are no amounts; the quantities stay as typed.
            Figures.Amount.reset();
            Figures.GrossAmount.reset();
            for (const TOrderCol id : {TOrderCol::Packs, TOrderCol::Loose})
                if (!sgdInput->Cells(Col(id), Row).trimmed().isEmpty())
                    ShowFigure(id, Row, id == TOrderCol::Packs ? Figures.Packs : Figures.Loose);
            ShowPriceFigures(Row, Figures);
            return true;
        }
        if (EditedCol == -1)
            EditedCol = Spbm;
        const TEditedField edited = EditedFieldOf(EditedCol);
        TLineCalcInfo info;
        info.Dhsl = q;
        // Only the price the user edited comes from its cell.
        info.Dhdj = edited == TEditedField::NetPrice ? Figures.NetPrice.value_or(0) : line->Dhdj;
        info.Dhje = Figures.Amount.value_or(0);
        info.Dhhsdj = edited == TEditedField::GrossPrice ? Figures.GrossPrice.value_or(0) : line->Dhhsdj;
        info.Dhhsje = Figures.GrossAmount.value_or(0);
        info.Sl = line->Sl;
        info.AmountOnly = false;
        info.EditedField = edited;
        if (SysInfo.Jjkz && line->Lsdj != 0 && ControlledPriceOnEdit()) {
            if (edited == TEditedField::NetPrice)
                info.Dhdj = line->Zhjj;
            if (edited == TEditedField::GrossPrice)
                info.Dhhsdj = line->Zhjj * (1 + line->Sl);
        }
        // When the arithmetic declines, the figures are shown as they were read. Amounts are
        // rounded to two decimals and must fit that width, while prices are kept unrounded.
        if (RecalcLineAmounts(info)) {
            if (!FigureFits(info.Dhje, 2) || !FigureFits(info.Dhhsje, 2))
                throw std::invalid_argument("beyond the field");
            line->Dhdj = info.Dhdj;
            line->Dhhsdj = info.Dhhsdj;
            q = info.Dhsl;
            Figures.NetPrice = info.Dhdj;
            Figures.Amount = RoundHalfUp(2, info.Dhje);
            Figures.GrossPrice = info.Dhhsdj;
            Figures.GrossAmount = RoundHalfUp(2, info.Dhhsje);
        }
        ShowPriceFigures(Row, Figures);
        ShowQuantity(Row, *line, q, &Figures);
        return true;
    } catch (const std::exception&) {
        BadInput();
        return false;
    }
}

// The one message for any figure that does not read or does not fit its field.
void TFrmOrdanixInput::BadInput()
{
    MessageBox(this, QStringLiteral("录入的数据有误!"), QStringLiteral("错误"), MB_OK | MB_ICONERROR);
    // The cursor stays on the cell: what is typed next replaces what was refused.
    sgdInput->SelectEditorText();
}

// Warns, then puts the cursor on the first editable cell from StartCol with its text selected.
void TFrmOrdanixInput::RefuseAt(const QString& Text, int StartCol)
{
    Warn(Text);
    GotoNextEditableCell(*sgdInput, StartCol);
    sgdInput->SelectEditorText();
}

// Reads only the two quantity cells. With WholeCheck, Xskz lines refuse fractions; for example,
// 2.5 is refused and the cursor goes to the quantity column. SignChanged is true only when the
// total changed to a negative value, so 5 to -3 gives true, and -3 to -3 or 5 to 3 give false.
// Dhsl is updated only when the quantity is accepted.
bool TFrmOrdanixInput::RecalcQuantity(int Row, bool& SignChanged, bool WholeCheck)
{
    TIndentRecord* line = LineOfRow(Row);
    if (!line)
        return false;
    double q = 0;
    try {
        q = RowQuantity(*line, ReadRowQuantity(Row, *line));
    } catch (const std::invalid_argument&) {
        BadInput();
        return false;
    }
    if (WholeCheck && line->Xskz == 1 && std::trunc(q) != q) {
        RefuseAt(QStringLiteral("合计数量不能为小数，请重新输入"), QuantityCol(*line));
        return false;
    }
    SignChanged = line->Dhsl != q && q < 0;
    line->Dhsl = q;
    return true;
}

// Asks about a single operation for the row's goods code in the department. Batch lines also pass
// their batch number. A refusal's text is kept in BusinessError as well as in Error.
bool TFrmOrdanixInput::BusinessStateAllows(int Row, TGoodsOperation Op, QString& Error)
{
    const TIndentRecord* line = LineOfRow(Row);
    const bool batch = GetTrackKind(Row - 1) == TTrackKind::Batch;
    if (Quarn->CheckGoodsBusinessState(sgdInput->Cells(Spbm, Row), Department.Bmbm, {Op}, batch ? 1 : 0,
                                       batch ? line->Spph : QString(), QString(), Error, false))
        return true;
    BusinessError = Error;
    return false;
}

// The set of row rules that apply on the entry screen.
TRowCheckRules TFrmOrdanixInput::RowCheckRules() const
{
    return TRowCheckRules::Entry();
}

// State rules carry the text that came back from the host. Passed and SubCode give no text, so
// ValidateRow shows no warning for them.
QString TFrmOrdanixInput::RowRefusalText(const TRowCheck& Check) const
{
    switch (Check.Rule) {
    case TRowRule::Duplicate: return QStringLiteral("商品重复，请重新输入");
    case TRowRule::Fraction: return QStringLiteral("合计数量不能为小数，请重新输入");
    case TRowRule::Zero: return QStringLiteral("合计数量不能为零，请重新输入");
    case TRowRule::Direction: return QStringLiteral("单据上数量方向要一致，请重新输入");
    case TRowRule::EmptyAmount: return QStringLiteral("订货金额不能为空!");
    case TRowRule::ZeroAmount: return QStringLiteral("订货金额不能为零!");
    case TRowRule::ReturnState:
    case TRowRule::OrderState: return Check.StateError;
    case TRowRule::Passed:
    case TRowRule::SubCode: break;
    }
    return QString();
}

// Only real line rows are checked; an entry row or a pending insert gives false. The row is
// recalculated first, and the check then sees the recalculated figures and every cell text. The
// business-state and sub-code callbacks are bound to this row and run only if the check asks for
// them. An exception during the check gives false without a message.
bool TFrmOrdanixInput::ValidateRow(int Row)
{
    if (Lines.Count() == 0 || Row < 1 || Row > Lines.Count() || PendingInsert)
        return false;
    TRowFigures figures;
    if (!RecalcRow(Row, figures))
        return false;
    EditedCol = -1;
    try {
        TRowCheckInput input;
        input.Figures = figures;
        for (int c = 0; c < sgdInput->ColCount(); ++c)
            input.Texts << sgdInput->Cells(c, Row);
        input.PriceRight = PriceRight;
        input.SubCodeOption = FZHSClass && FZHSClass->FZmqy;
        input.BatchOption = FZHSClass && FZHSClass->FYpphqy;
        input.LoadingIn = LoadingIn;
        input.BusinessState = [this, Row](TGoodsOperation Op, QString& Error) {
            return BusinessStateAllows(Row, Op, Error);
        };
        input.SubCodeCheck = [this, Row] { return !FZHSClass || FZHSClass->CheckRecord(Row - 1, Lines, nullptr, false); };
        const TIndentRecord& line = *Lines.Items(Row - 1);
        // Taken before the check runs, since a failed check may delete the line.
        const int quantityCol = QuantityCol(line);
        const TRowCheck check = CheckOrderRow(RowCheckRules(), Lines, Row - 1, input);
        if (check.Ok()) {
            if (check.NetPriceCleared)
                ShowFigure(TOrderCol::Dhdj, Row, 0.0);
            return true;
        }
        const QString text = RowRefusalText(check);
        // A rule that removes the line deletes it, warning first when there is text, and may send
        // the cursor to the goods code. Other refusals place the cursor on the quantity or goods
        // column, unless the rule keeps it where it is.
        if (check.LineGone()) {
            if (!text.isEmpty())
                Warn(text);
            DeleteRowLine(Row);
            if (check.Cursor() == TRowCursor::Goods)
                GotoNextEditableCell(*sgdInput, Spbm);
        } else if (check.Cursor() != TRowCursor::Stays) {
            RefuseAt(text, check.Cursor() == TRowCursor::Quantity ? quantityCol : Spbm);
        }
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

// Rows without a line, and a pending insert, clear the detail panel. The stock window is refreshed
// only for a row that is not yet the current one, as when SelectCell moves to it. The goods and
// sub-code cells are rewritten from the line, which drops text typed but never picked. The tax is
// shown as a percentage, so 0.13 shows as "13%".
void TFrmOrdanixInput::ShowRowInfo(int Row)
{
    const TIndentRecord* line = LineOfRow(Row);
    if (!line || PendingInsert) {
        ClearDetailPanel();
        return;
    }
    TAdvColumnGridEx& g = *sgdInput;
    if (Row != g.Row())
        ShowJxcData(Row);
    g.SetCells(Spbm, Row, line->Spbm);
    g.SetCells(Sphh, Row, line->Sphh);
    g.SetCells(Sptm, Row, line->Sptm);
    g.SetCells(Spmc, Row, line->Spmc);
    g.SetCells(Zmbm, Row, line->Zmbm);
    g.SetCells(Zmmc, Row, line->Zmmc);
    edtshow1_->SetText(line->Sphh);
    edtshow2_->SetText(line->Sptm);
    ShowDetailPrices(line->Zhjj, line->Sl);
    edtlsj_->SetText(FormatFloat(QStringLiteral("0.00"), line->Lsdj));
    edtspcd_->SetText(line->Spcd);
    edtggxh_->SetText(line->Ggxh);
    edtbz_->SetText(line->Dhbz);
    edtsl_->SetText(FormatFloat(QStringLiteral("0.##"), line->Sl * 100) + QLatin1Char('%'));
    edtzjbzl_->SetText(FormatFloat(QStringLiteral("0.##"), line->Dwbl));
    edthjsl_->SetText(FormatFloat(QtyMask(), line->Dhsl));
}

// The current row must pass validation, so inserting works only from a line row. The new empty
// line goes before it and stays pending until a goods pick fills it or it is deleted.
// FInternalMove stops SelectCell from validating the pending row during the move back.
void TFrmOrdanixInput::btnInsertClick()
{
    TAdvColumnGridEx& g = *sgdInput;
    const int row = g.Row();
    if (!ValidateRow(row))
        return;
    CurLine = Lines.Insert(row - 1);
    FOrderEdited = true;
    g.InsertRows(row);
    SetRowColor(row, RowColor);
    PendingInsert = true;
    // The grid keeps the cursor on the line that moved down: back to the new row, unchecked.
    FInternalMove = true;
    g.MoveCurrent(g.Col(), row);
    FInternalMove = false;
    ShowRowInfo(row);
    GotoNextEditableCell(g, Spbm);
}

// Rows past the new last data row pull the cursor back onto it. The pending insert and the current
// line are cleared in both cases, since the line they pointed at is gone.
void TFrmOrdanixInput::DeleteRowLine(int Row)
{
    TAdvColumnGridEx& g = *sgdInput;
    Lines.Delete(Row - 1);
    FOrderEdited = true;
    if (g.RowCount() <= 3) {
        // The only line row stays, emptied, so that the next line starts afresh in it.
        ClearRowCells(Row);
        SetRowColor(Row, RowColor);
    } else {
        g.RemoveRows(Row);
        if (g.Row() > g.LastDataRow())
            g.MoveCurrent(g.Col(), g.LastDataRow());
    }
    PendingInsert = false;
    CurLine = nullptr;
}

// A line row deletes its line and then recalculates the row that is now current. A row without a
// line, such as the entry row, is removed only when there are lines and more than three grid rows.
// Then the footer totals, the gift button and the detail panel follow the new current row.
void TFrmOrdanixInput::btnDeleteClick()
{
    TAdvColumnGridEx& g = *sgdInput;
    const int row = g.Row();
    if (row < 1)
        return;
    if (RowHasLine(row)) {
        DeleteRowLine(row);
        CalcRow();
        EditedCol = -1;
    } else if (Lines.Count() > 0 && g.RowCount() > 3) {
        FOrderEdited = true;
        g.RemoveRows(row);
        if (g.Row() > g.LastDataRow())
            g.MoveCurrent(g.Col(), g.LastDataRow());
        PendingInsert = false;
    }
    g.CalcFooter();
    btnpresent->SetDown(LineOfRow(g.Row()) && LineOfRow(g.Row())->Zpbz);
    ShowRowInfo(g.Row());
}


