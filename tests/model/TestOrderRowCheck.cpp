// The one row check of the order grid under the entry screen's and the change screen's rules:
// which rule each screen refuses a row by first, and what a passing row commits to its line.
#include "model/OrderColumns.h"
#include "model/OrderRowCheck.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Two lines: the line above (+5) and the line checked, a goods of ratio 1 at 2.00 and 13% tax.
struct TRow {
    TIndentRecords Lines;
    TRowCheckInput Input;
    // The answers the stub checks give; the cases set them to false to make a rule fail.
    bool ReturnAllowed = true;
    bool OrderAllowed = true;
    bool SubCodeAllowed = true;
    QStringList Asked; // the business state and sub-code checks, in the order they ran

    TRow()
    {
        TIndentRecord& Above = *Lines.Add();
        Above.Spbm = QStringLiteral("G0");
        Above.Dhsl = 5;
        TIndentRecord& L = *Lines.Add();
        L.Spbm = QStringLiteral("G1");
        L.Dwbl = 1;
        L.Dhdj = 2;
        L.Sl = 0.13;
        // These differ from what Figures gives, so a commit shows on the line.
        L.Dhje = 1.11; // what the line had before
        L.Dhhsje = 1.25;
        // One empty text per entry grid column, placed by GridCol.
        Input.Texts = QStringList(GridColCount(TOrderGrid::Entry));
        // Asks about the return when the operation is goDirectReturnOrder and about the order
        // otherwise. It records which one it asked and always fills the error text.
        Input.BusinessState = [this](TGoodsOperation Op, QString& Error) {
            const bool Return = Op == goDirectReturnOrder;
            Asked << (Return ? QStringLiteral("return") : QStringLiteral("order"));
            Error = QStringLiteral("refused");
            return Return ? ReturnAllowed : OrderAllowed;
        };
        Input.SubCodeCheck = [this] {
            Asked << QStringLiteral("subcode");
            return SubCodeAllowed;
        };
    }
    TIndentRecord& Line() { return *Lines.Items(1); }
    // Quantity Qty and the amounts its price gives.
    void Figures(double Qty)
    {
        // Net price 2 and gross price 2.26 = 2 x 1.13, with both amounts scaled by Qty. Packs are
        // left unset.
        Input.Figures.Loose = Qty;
        Input.Figures.NetPrice = 2;
        Input.Figures.Amount = 2 * Qty;
        Input.Figures.GrossPrice = 2.26;
        Input.Figures.GrossAmount = 2.26 * Qty;
    }
    void SetText(TOrderCol Id, const QString& Text) { Input.Texts[GridCol(TOrderGrid::Entry, Id)] = Text; }
    // Checks the second line, index 1, and returns only the rule.
    TRowRule Check(const TRowCheckRules& Rules) { return CheckOrderRow(Rules, Lines, 1, Input).Rule; }
};

struct TOrderCase {
    const char* Name;
    std::function<void(TRow&)> Setup;
    TRowRule Entry;
    TRowRule Change;
};

TEST(OrderRowCheck, EachScreenRefusesByItsFirstBrokenRule)
{
    using R = TRowRule;
    const TOrderCase Cases[] = {
        {"a line that passes", [](TRow& T) { T.Figures(3); }, R::Passed, R::Passed},
        {"a sub-code goods entered twice goes before anything else",
         [](TRow& T) {
             T.Figures(-2.5);
             T.Line().Xskz = 1;
             T.Line().Spbm = QStringLiteral("G0");
             T.Input.SubCodeOption = true;
         },
         R::Duplicate, R::Duplicate},
        {"a fraction of a whole-unit goods, before the direction and the return's state",
         [](TRow& T) {
             T.Figures(-2.5);
             T.Line().Xskz = 1;
             T.ReturnAllowed = false;
         },
         R::Fraction, R::Fraction},
        {"a refused return against the line above: the state first, or the direction first",
         [](TRow& T) {
             // A quantity of -3 runs against the +5 above. The entry rules reach the refused
             // return state first; the change rules stop at the direction first.
             T.Figures(-3);
             T.ReturnAllowed = false;
         },
         R::ReturnState, R::Direction},
        {"no quantity", [](TRow& T) { T.Figures(0); }, R::Zero, R::Zero},
        {"no quantity during a load-in: the entry screen lets it pass, unchecked further",
         [](TRow& T) {
             T.Figures(0);
             T.Input.LoadingIn = true;
             // SubCodeAllowed is false, so a Passed result shows the entry rules checked nothing
             // more during the load-in.
             T.SubCodeAllowed = false;
         },
         R::Passed, R::Zero},
        {"empty amount cells: kept amounts, or refused",
         [](TRow& T) {
             T.Figures(3);
             T.Input.Figures.Amount.reset();
             // With the amount cell empty, the entry rules keep the line's amounts and then fail
             // on the order state. The change rules refuse the empty cell itself.
             T.OrderAllowed = false;
         },
         R::OrderState, R::EmptyAmount},
        {"no amount on a line that is not a gift",
         [](TRow& T) {
             T.Figures(3);
             T.Input.Figures.Amount = 0;
         },
         R::Passed, R::ZeroAmount},
        {"no amount on a gift line",
         [](TRow& T) {
             T.Figures(3);
             T.Input.Figures.Amount = 0;
             // Zpbz true marks the gift, so neither rule set refuses its zero amount.
             T.Line().Zpbz = true;
         },
         R::Passed, R::Passed},
        {"the order's state after the amounts", [](TRow& T) {
             T.Figures(3);
             T.OrderAllowed = false;
         },
         R::OrderState, R::OrderState},
        {"the sub-code check last", [](TRow& T) {
             T.Figures(3);
             T.SubCodeAllowed = false;
         },
         R::SubCode, R::SubCode},
    };
    for (const TOrderCase& C : Cases) {
        // SCOPED_TRACE adds the case name to any failure inside the loop.
        SCOPED_TRACE(C.Name);
        // Each case is set up twice on separate rows, so the two rule sets never share state.
        TRow Entry, Change;
        C.Setup(Entry);
        C.Setup(Change);
        EXPECT_EQ(Entry.Check(TRowCheckRules::Entry()), C.Entry);
        EXPECT_EQ(Change.Check(TRowCheckRules::Change()), C.Change);
    }
}

TEST(OrderRowCheck, TheAnswerSaysWhatBecomesOfTheLineAndTheCursor)
{
    const struct {
        TRowRule Rule;
        bool Gone;
        TRowCursor Cursor;
    } Cases[] = {
        {TRowRule::Duplicate, true, TRowCursor::Stays},     {TRowRule::Fraction, false, TRowCursor::Quantity},
        {TRowRule::ReturnState, true, TRowCursor::Goods},   {TRowRule::Zero, false, TRowCursor::Quantity},
        {TRowRule::Direction, false, TRowCursor::Quantity}, {TRowRule::EmptyAmount, false, TRowCursor::Goods},
        {TRowRule::ZeroAmount, false, TRowCursor::Goods},   {TRowRule::OrderState, true, TRowCursor::Goods},
        {TRowRule::SubCode, false, TRowCursor::Stays},
    };
    for (const auto& C : Cases) {
        // Only Rule is set: LineGone and Cursor depend on the rule alone.
        TRowCheck Check;
        Check.Rule = C.Rule;
        EXPECT_EQ(Check.LineGone(), C.Gone) << int(C.Rule);
        EXPECT_EQ(Check.Cursor(), C.Cursor) << int(C.Rule);
    }
}

TEST(OrderRowCheck, APassingRowCommitsItsFiguresAndTexts)
{
    for (const TRowCheckRules& Rules : {TRowCheckRules::Entry(), TRowCheckRules::Change()}) {
        TRow T;
        T.Line().Dwbl = 6;
        T.Input.Figures.Packs = 2;
        T.Input.Figures.Loose = 1;
        T.Input.Figures.Amount = 26.01; // the amounts as their cells show them, never recomputed
        T.Input.Figures.GrossAmount = 29.39;
        T.Line().Phhs = 1;
        T.Input.BatchOption = true;
        T.SetText(TOrderCol::Dhbz, QStringLiteral("  after noon "));
        T.SetText(TOrderCol::Thyybm, QStringLiteral("01"));
        T.SetText(TOrderCol::Spph, QStringLiteral("B7"));
        const TRowCheck Check = CheckOrderRow(Rules, T.Lines, 1, T.Input);
        ASSERT_TRUE(Check.Ok());
        const TIndentRecord& L = T.Line();
        // 2 packs of 6 plus 1 loose unit give 13, compared exactly.
        EXPECT_EQ(L.Dhsl, 13);
        EXPECT_EQ(L.Dhje, 26.01);
        EXPECT_EQ(L.Dhhsje, 29.39);
        // The tax is the difference of the kept amounts: 29.39 - 26.01 = 3.38.
        EXPECT_EQ(L.Dhsj, 3.38);
        // No price without tax typed: it reads as 0, and the screen shows it.
        EXPECT_EQ(L.Dhdj, 0);
        EXPECT_TRUE(Check.NetPriceCleared);
        // The typed note is trimmed at both ends.
        EXPECT_EQ(L.Dhbz, "after noon");
        EXPECT_EQ(L.Thyybm, "01");
        // With Phhs 1 and BatchOption on, the Spph text reaches the line.
        EXPECT_EQ(L.Spph, "B7");
        // Only the order state and then the sub-code check were asked.
        EXPECT_EQ(T.Asked, QStringList({"order", "subcode"}));
    }
}

TEST(OrderRowCheck, WithoutThePriceRightTheAmountsFollowThePrice)
{
    TRow T;
    T.Figures(3);
    T.Input.Figures.Amount.reset();
    T.Line().Dhdj = 1.2345;
    T.Input.PriceRight = false;
    ASSERT_TRUE(CheckOrderRow(TRowCheckRules::Change(), T.Lines, 1, T.Input).Ok());
    // The amount cell is empty, so the amounts come from the line's own Dhdj, not from the Figures
    // price of 2. The amount is 3 x 1.2345 = 3.7035, rounded to 3.70.
    EXPECT_EQ(T.Line().Dhje, 3.70);
    // The gross amount is 3.7035 x 1.13 = 4.184955, rounded to 4.18.
    EXPECT_EQ(T.Line().Dhhsje, 4.18);
    // The tax is 4.18 - 3.70 = 0.48.
    EXPECT_EQ(T.Line().Dhsj, 0.48);
    // Without the price right, the line's price stays as it was.
    EXPECT_EQ(T.Line().Dhdj, 1.2345);
}

} // namespace
