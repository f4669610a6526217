#pragma once
// The row check of the order grid, one routine for the entry and the change screen: it takes a
// row's figures and typed texts into its line, or answers the first rule the row breaks. The two
// screens differ only in the points their rules name (TRowCheckRules). The check words nothing:
// the screen says why in its own words, removes the line when the answer says so and puts the
// cursor where the answer says.

#include "model/UnitGoodsOperation.h"
#include "model/UnitSet.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

// The figures of a row as its recalculation left them, in numbers: the check commits these and
// never reads a figure back out of a cell's text. A figure the cell does not hold is empty.
struct TRowFigures {
    double Packs = 0; // whole packs, rounded to the quantity decimals
    double Loose = 0; // loose units, likewise
    std::optional<double> NetPrice;
    std::optional<double> Amount;      // in whole cents, as the cell shows it
    std::optional<double> GrossPrice;
    std::optional<double> GrossAmount; // in whole cents
};

// The quantity of a row in base units: its packs at the line's ratio and its loose units.
double RowQuantity(const TIndentRecord& Line, const TRowFigures& Figures);

// The rules a row can break, each once.
enum class TRowRule {
    Passed,
    Duplicate,   // the goods and sub-code of a line above (sub-code accounting, not a gift)
    Fraction,    // a fraction of a goods sold in whole units
    ReturnState, // the goods' business state refuses the return
    Zero,        // no quantity
    Direction,   // the quantity's sign differs from the neighbouring line's
    EmptyAmount, // an amount cell is empty, with the price right
    ZeroAmount,  // no amount on a line that is not a gift
    OrderState,  // the goods' business state refuses the order
    SubCode,     // the auxiliary-accounting check refused (it has said why and placed the cursor)
};

// Where the screen puts the cursor after a refusal.
enum class TRowCursor {
    Stays,    // where it is (or where the auxiliary-accounting check put it)
    Quantity, // the row's quantity: packs above ratio 1, else loose units
    Goods,    // the row's goods code
};

// Where the two screens' checks differ; everything else is the same.
struct TRowCheckRules {
    // The quantity rules, in the order they run: the entry screen checks the return line's state
    // before the zero and direction rules, the change screen the direction first and the zero last.
    std::array<TRowRule, 4> QuantityRules{};
    bool ZeroPassesInLoadIn = false; // a zero quantity passes while a load-in runs
    bool AmountsRequired = false;    // with the price right, an empty amount cell is refused
                                     // (else the line keeps its amounts)
    bool ZeroAmountRefused = false;  // a line that is not a gift needs an amount
    bool SubCodeCheckOnZero = false; // the auxiliary-accounting check runs on a zero line too

    static TRowCheckRules Entry();
    static TRowCheckRules Change();
};

// What the check needs of the screen.
struct TRowCheckInput {
    TRowFigures Figures;
    // The row's cell texts in the entry grid's column order: the typed columns (note, reason)
    // and the batch cells are taken from them.
    QStringList Texts;
    bool PriceRight = true;
    bool SubCodeOption = false; // sub-code accounting on
    bool BatchOption = false;   // batch-number accounting on
    bool LoadingIn = false;
    // The goods' business state for an operation; false with the reason in Error.
    std::function<bool(TGoodsOperation Op, QString& Error)> BusinessState;
    // The auxiliary-accounting check of the line; it tells its own refusal.
    std::function<bool()> SubCodeCheck;
};

struct TRowCheck {
    TRowRule Rule = TRowRule::Passed;
    QString StateError;           // the business state's reason
    bool NetPriceCleared = false; // the empty price cell reads as 0 now: the screen shows it

    bool Ok() const { return Rule == TRowRule::Passed; }
    // The line is refused as a whole: the screen removes it and its row.
    bool LineGone() const;
    TRowCursor Cursor() const;
};

// Checks line Index of Lines as its grid row shows it and commits the row to it.
TRowCheck CheckOrderRow(const TRowCheckRules& Rules, TIndentRecords& Lines, int Index,
                        const TRowCheckInput& Input);
