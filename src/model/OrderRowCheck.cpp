/*
 * Validates one order-grid row and commits its figures and typed texts into the line, stopping at
 * the first rule it breaks. CheckOrderRow runs a fixed sequence: the duplicate test, typed texts,
 * the quantity rules in the preset's order, amounts, price, tax difference, order state, batch
 * cells, then the sub-code check. The line is written in place as stages pass, so a late refusal
 * keeps earlier writes such as the texts and Dhsl. LineGone and Cursor turn the refused rule into
 * the screen's reaction.
 */
#include "model/OrderRowCheck.h"

#include "model/OrderColumns.h"
#include "model/UnitLineCalc.h"

#include <cmath>

double RowQuantity(const TIndentRecord& Line, const TRowFigures& Figures)
{
    return PacksToUnits(Line.Dwbl, Figures.Packs, Figures.Loose);
}

TRowCheckRules TRowCheckRules::Entry()
{
    TRowCheckRules R;
    // Return state comes before zero and direction here, so a refused return removes the line even
    // when the direction would also fail.
    R.QuantityRules = {TRowRule::Fraction, TRowRule::ReturnState, TRowRule::Zero, TRowRule::Direction};
    R.ZeroPassesInLoadIn = true;
    return R;
}

TRowCheckRules TRowCheckRules::Change()
{
    TRowCheckRules R;
    // Direction runs second here, so a sign mismatch is reported before the return state is asked.
    R.QuantityRules = {TRowRule::Fraction, TRowRule::Direction, TRowRule::ReturnState, TRowRule::Zero};
    R.AmountsRequired = true;
    R.ZeroAmountRefused = true;
    R.SubCodeCheckOnZero = true;
    return R;
}

bool TRowCheck::LineGone() const
{
    // These rules refuse the line itself, not one of its cells.
    return Rule == TRowRule::Duplicate || Rule == TRowRule::ReturnState || Rule == TRowRule::OrderState;
}

TRowCursor TRowCheck::Cursor() const
{
    // Duplicate, SubCode and Passed fall to the default and leave the cursor where it is.
    switch (Rule) {
    case TRowRule::Fraction:
    case TRowRule::Zero:
    case TRowRule::Direction: return TRowCursor::Quantity;
    case TRowRule::ReturnState:
    case TRowRule::OrderState:
    case TRowRule::EmptyAmount:
    case TRowRule::ZeroAmount: return TRowCursor::Goods;
    default: return TRowCursor::Stays;
    }
}

namespace {

// Only lines above Index are scanned, so of rows 0 and 3 with equal Spbm and Zmbm, row 3 is the
// one refused.
bool DuplicateAbove(const TIndentRecords& Lines, int Index)
{
    const TIndentRecord& Line = *Lines.Items(Index);
    for (int i = 0; i < Index; ++i) {
        const TIndentRecord& Other = *Lines.Items(i);
        if (Other.Spbm == Line.Spbm && Other.Zmbm == Line.Zmbm)
            return true;
    }
    return false;
}

// The texts the user typed on the row (the note, the reason) go into the line.
void TakeTypedTexts(TIndentRecord& Line, const QStringList& Texts)
{
    // Reads up to the shorter of the grid's columns and Texts; typed fields past a short list keep
    // their values.
    for (int c = 0; c < GridColCount(TOrderGrid::Entry) && c < Texts.size(); ++c) {
        const TOrderColumn& Col = OrderColumn(GridColumn(TOrderGrid::Entry, c));
        if (Col.Typed)
            Line.*Col.Text = Texts.at(c).trimmed();
    }
}

QString EntryText(const QStringList& Texts, TOrderCol Id)
{
    return Texts.value(GridCol(TOrderGrid::Entry, Id));
}

// The neighbour whose direction a line keeps: the second line for the first, else the one above.
const TIndentRecord* DirectionNeighbour(const TIndentRecords& Lines, int Index)
{
    // With one line there is no neighbour, and Direction passes.
    if (Lines.Count() < 2)
        return nullptr;
    return Lines.Items(Index == 0 ? 1 : Index - 1);
}

} // namespace

TRowCheck CheckOrderRow(const TRowCheckRules& Rules, TIndentRecords& Lines, int Index,
                        const TRowCheckInput& Input)
{
    TRowCheck Result;
    const auto refuse = [&Result](TRowRule Rule) {
        Result.Rule = Rule;
        return Result;
    };
    TIndentRecord& Line = *Lines.Items(Index);
    // Runs before anything is written to the line; lines with Zpbz set are exempt.
    if (Input.SubCodeOption && !Line.Zpbz && DuplicateAbove(Lines, Index))
        return refuse(TRowRule::Duplicate);
    TakeTypedTexts(Line, Input.Texts);

    const double Qty = RowQuantity(Line, Input.Figures);
    const auto stateAllows = [&](TGoodsOperation Op) {
        // No callback allows every operation; a refusal leaves its reason in Result.StateError.
        return !Input.BusinessState || Input.BusinessState(Op, Result.StateError);
    };
    for (const TRowRule Rule : Rules.QuantityRules) {
        bool Broken = false;
        switch (Rule) {
        case TRowRule::Fraction:
            // A remainder above 0.005 counts: 2.004 passes, 2.5 is refused; trunc keeps negatives
            // symmetric.
            Broken = Line.Xskz == 1 && std::fabs(std::trunc(Qty) - Qty) > 0.005;
            break;
        case TRowRule::ReturnState:
            Broken = Qty < 0 && !stateAllows(goDirectReturnOrder);
            break;
        case TRowRule::Zero:
            Broken = Qty == 0 && !(Rules.ZeroPassesInLoadIn && Input.LoadingIn);
            break;
        case TRowRule::Direction:
            if (const TIndentRecord* Other = DirectionNeighbour(Lines, Index))
                Broken = Qty * Other->Dhsl < 0;
            break;
        default:
            break;
        }
        if (Broken)
            return refuse(Rule);
    }
    Line.Dhsl = Qty;

    const TRowFigures& F = Input.Figures;
    // Hidden prices ignore the amount cells: 2 at Dhdj 10.00 and Sl 0.13 gives 20.00 net and 22.60
    // gross.
    if (!Input.PriceRight) {
        // The prices are hidden: the amounts follow from the line's price.
        Line.Dhje = RoundHalfUp(2, Qty * Line.Dhdj);
        Line.Dhhsje = RoundHalfUp(2, (1 + Line.Sl) * Line.Dhdj * Qty);
    } else if (F.Amount && F.GrossAmount) {
        Line.Dhje = *F.Amount;
        Line.Dhhsje = *F.GrossAmount;
    } else if (Rules.AmountsRequired) {
        return refuse(TRowRule::EmptyAmount);
    }
    if (Rules.ZeroAmountRefused && Line.Dhje == 0 && !Line.Zpbz)
        return refuse(TRowRule::ZeroAmount);
    // An empty net price cell commits 0, and the flag lets the screen show it.
    if (Input.PriceRight && !F.NetPrice) {
        Line.Dhdj = 0;
        Result.NetPriceCleared = true;
    }
    Line.Dhsj = RoundHalfUp(2, Line.Dhhsje - Line.Dhje);
    // Negative quantities were asked about the return state among the quantity rules instead.
    if (Qty > 0 && !stateAllows(goDirectOrder))
        return refuse(TRowRule::OrderState);
    // The batch number is overwritten even when its cell is empty; an empty date cell keeps the
    // line's date.
    if (Line.Phhs == 1 && Input.BatchOption) {
        Line.Spph = EntryText(Input.Texts, TOrderCol::Spph);
        const QString Day = EntryText(Input.Texts, TOrderCol::Scrq);
        if (!Day.isEmpty())
            Line.Scrq = Day;
    }
    // On the entry preset a zero line passes without the sub-code check.
    if (Qty == 0 && !Rules.SubCodeCheckOnZero)
        return Result;
    if (Input.SubCodeCheck && !Input.SubCodeCheck())
        return refuse(TRowRule::SubCode);
    return Result;
}
