/*
 * Tests the arithmetic behind an order line. RoundHalfUp is checked against a table and against a
 * reference built from its decimal texts. The FormatFloat masks must agree with the display and
 * report formatters. Also covered are the general text, zero padding, tax conversion, and
 * splitting units into packs and back. RecalcLineAmounts is checked too: it fills a
 * TLineCalcInfo's other figures from the one marked as edited.
 */
#include "model/UnitLineCalc.h"
#include "platform/data/DataTypes.h"
#include "platform/data/NumberFormat.h"
#include "platform/report/ReportFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// One row of the rounding table: places kept, input, and expected result.
struct TRoundCase {
    int Decimals;
    double Value;
    double Expected;
};

class RoundHalfUpTable : public ::testing::TestWithParam<TRoundCase> {};

TEST_P(RoundHalfUpTable, RoundsHalfAwayFromZeroOnTheDecimalText)
{
    const TRoundCase c = GetParam();
    // EXPECT_DOUBLE_EQ allows a few units of binary difference, so 2.35 stands for whichever
    // double prints as 2.35.
    EXPECT_DOUBLE_EQ(RoundHalfUp(quint16(c.Decimals), c.Value), c.Expected)
        << c.Decimals << " " << c.Value;
}

// The binary value of 1.005 or 0.285 lies just below the midpoint, yet both round up because the
// decimal text decides. 2.344999 stays at 2.34 because only a final 5 lifts. 0.1 + 0.2 is
// 0.30000000000000004 in binary but its general text is 0.3.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundHalfUpTable,
    ::testing::Values(TRoundCase{2, 2.345, 2.35}, TRoundCase{2, -2.345, -2.35},
                      TRoundCase{2, 2.344999, 2.34}, TRoundCase{2, 1.005, 1.01},
                      TRoundCase{2, -1.005, -1.01}, TRoundCase{2, 0.125, 0.13},
                      TRoundCase{0, 2.5, 3}, TRoundCase{0, -2.5, -3}, TRoundCase{2, 1.2, 1.2},
                      TRoundCase{2, 0, 0}, TRoundCase{2, 1.0049, 1.0},
                      TRoundCase{3, 1.0005, 1.001}, TRoundCase{2, 0.285, 0.29},
                      TRoundCase{2, 123456789012.345, 123456789012.35},
                      TRoundCase{2, 1e20, 1e20}, TRoundCase{4, 2.82500005, 2.825},
                      TRoundCase{2, 0.1 + 0.2, 0.3}));

TEST(RoundHalfUp, NeverGivesNegativeZero)
{
    // -0.001 rounds to zero at 2 places, and the zero must carry no sign bit.
    EXPECT_FALSE(std::signbit(RoundHalfUp(2, -0.001)));
}

// The rounding as its texts define it: the general text of the value ends in 5 beyond the
// places kept, the value is lifted past the midpoint; the fixed text is read back.
double RoundByTheTexts(quint16 Decimals, double Value)
{
    // Rounding the magnitude and putting the sign back makes -2.345 give -2.35, the mirror of
    // 2.345.
    const bool negative = Value < 0;
    double a = negative ? -Value : Value;
    const QString s = FloatToGeneralText(a);
    if (s.endsWith(QLatin1Char('5'))) {
        // k counts the characters after the point; with no point indexOf gives -1, so k becomes
        // the whole length.
        const int k = int(s.size() - (s.indexOf(QLatin1Char('.')) + 1));
        if (k > Decimals)
            a += (QStringLiteral("0.") + QString(k, QLatin1Char('0')) + QStringLiteral("01")).toDouble();
    }
    const double result = FormatFixed(a, Decimals).toDouble();
    // A zero result is always +0.0, matching NeverGivesNegativeZero; otherwise the original sign
    // is restored.
    return result == 0 ? 0.0 : negative ? -result : result;
}

// Read as bytes it rounds every value as the texts do: midpoints of every kind, prices and
// amounts of every size, values in E notation.
TEST(RoundHalfUp, AgreesWithItsTexts)
{
    // A fixed seed makes any failure repeat on every run.
    std::mt19937_64 rng(36);
    // Fixed edge values: multiples of 5, tiny and huge values that print in E notation, and a .5
    // at the edge of fifteen digits.
    std::vector<double> values = {0.0, 5, 15, 25, 0.5, 1.5e-5, 2.5e-7, 1.25e20, 123456789012345.5, 9.9999999999999995};
    for (int i = 0; i < 5000; ++i) {
        // Each round adds three values. The first is a number with 0 to 8 decimals. The second is
        // that number plus 5 one place further; for places 2, 1.23 becomes the midpoint 1.235. The
        // third is a random 52-bit integer scaled by 2 to a power from -60 to 19.
        const int places = int(rng() % 9);
        const double whole = double(rng() % 10000000) / std::pow(10.0, places);
        values.push_back(whole);
        values.push_back(whole + 5 / std::pow(10.0, places + 1)); // a midpoint
        values.push_back(std::ldexp(double(rng() % (1ULL << 52)), int(rng() % 80) - 60));
    }
    for (const double v : values)
        for (quint16 decimals : {0, 1, 2, 3, 4, 6})
            for (const double signed_ : {v, -v}) {
                const double want = RoundByTheTexts(decimals, signed_), got = RoundHalfUp(decimals, signed_);
                // memcmp compares bit patterns. That is stricter than ==: -0.0 against 0.0, or a
                // one-bit difference, fails.
                ASSERT_EQ(std::memcmp(&want, &got, sizeof want), 0) << signed_ << " to " << decimals << ": " << want << " " << got;
            }
}

TEST(FormatFloat, MasksRoundTheSameWayAsRoundHalfUp)
{
    struct {
        const char* Mask;
        double Value;
        const char* Text;
    } cases[] = {
        {"0.00", 2.345, "2.35"},   {"0.00", -2.345, "-2.35"}, {"0.00", 1.005, "1.01"},
        {"0.00", 0.125, "0.13"},   {"0.00", 2.344999, "2.34"}, {"0.0000", 2.825, "2.8250"},
        {"0.0000", 0.00005, "0.0001"}, {"0.", 2.5, "3"},      {"0.", 12, "12"},
        {"0.000", 1.0005, "1.001"}, {"0.##", 12.5, "12.5"},    {"0.##", 13, "13"},
        {"0.##", 0.125, "0.13"},   {"0.00", -0.001, "0.00"},   {"0.00", 0, "0.00"},
        {"0.00", 1e15, "1000000000000000.00"}, {"#,##0.00", 1234567.891, "1,234,567.89"},
    };
    // The masks follow the same rounding. "0.##" drops trailing zeros (12.5 gives "12.5", 13 gives
    // "13"), "0." keeps no decimals, "#,##0.00" groups thousands, and -0.001 shows as "0.00" with
    // no minus sign.
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromLatin1(c.Mask), c.Value), QString::fromLatin1(c.Text))
            << c.Mask << " " << c.Value;
}

// The screens, the data grids and the reports must show a value alike: one formatter behind all.
TEST(FormatFloat, GridsAndReportsFormatAlike)
{
    // The last mask has sections separated by ';' and a text for zero, so the formatters must
    // agree on sections too.
    const char* masks[] = {"0.00", "0.0000", "0.", "0.##", "#,##0.00", "0.00;(0.00);零"};
    // Besides midpoints, the values include a near-midpoint (1.0449999999999997), a negative that
    // rounds to zero, and a .5 at fifteen digits.
    const double values[] = {2.345, -2.345, 1.005, 0.125, 9.995, 0, -0.004, 1234567.891, 1e15,
                             1.0449999999999997, 100000000000000.5};
    for (const char* m : masks) {
        const QString mask = QString::fromUtf8(m);
        for (double v : values) {
            const QString text = FormatFloat(mask, v);
            EXPECT_EQ(FormatFloatDisplay(mask, v), text) << m << " " << v;
            // ReportFormatFloat takes the value first and the mask second, the reverse of
            // FormatFloat.
            EXPECT_EQ(ReportFormatFloat(v, mask), text) << m << " " << v;
        }
    }
}

TEST(FormatFloat, GeneralTextHasFifteenDigitsAndNoTrailingZeros)
{
    EXPECT_EQ(FloatToStrGeneral(1.005), "1.005");
    // Fifteen significant digits hide the binary tail of 0.1 + 0.2.
    EXPECT_EQ(FloatToStrGeneral(0.1 + 0.2), "0.3");
    EXPECT_EQ(FloatToStrGeneral(-12.5), "-12.5");
    EXPECT_EQ(FloatToStrGeneral(1e20), "1E20");
    // E notation starts below 0.0001: 0.00001 prints as "1E-5", 0.0001 in full.
    EXPECT_EQ(FloatToStrGeneral(0.00001), "1E-5");
    EXPECT_EQ(FloatToStrGeneral(0.0001), "0.0001");
}

TEST(ZeroPadInt, PadsAndCutsLikeZeroPad)
{
    // A width of 12 pads 123 with nine zeros. When the second argument is true, a longer value
    // keeps only its last digits (12345 to "345"); when false it stays whole. A negative width
    // gives empty text when cutting and the plain number otherwise.
    EXPECT_EQ(ZeroPadInt(12, true, 123), "000000000123");
    EXPECT_EQ(ZeroPadInt(3, true, 12345), "345");
    EXPECT_EQ(ZeroPadInt(3, false, 12345), "12345");
    EXPECT_EQ(ZeroPadInt(4, true, 0), "0000");
    EXPECT_EQ(ZeroPadInt(-1, true, 5), "");
    EXPECT_EQ(ZeroPadInt(-1, false, 5), "5");
}

TEST(TaxPrice, AddsAndRemovesTheRate)
{
    // false adds the rate, 100 x 1.25 = 125; true removes it, 125 / 1.25 = 100.
    EXPECT_DOUBLE_EQ(TaxPrice(false, 100, 0.25), 125);
    EXPECT_DOUBLE_EQ(TaxPrice(true, 125, 0.25), 100);
    // A rate of -1 makes the divisor 1 + rate zero when removing tax.
    EXPECT_THROW(TaxPrice(true, 125, -1), EZeroDivide);
}

TEST(SplitPacks, SplitsByRatioAndKeepsTheSign)
{
    struct {
        double Units, Ratio, Packs, Rest;
    } cases[] = {
        {25, 1, 0, 25},    // ratio 1: unchanged
        {25, 12, 2, 1},    {-7, 3, -2, -1}, {-25, 12, -2, -1},
        {7, 2.5, 2, 2},    // fractional ratio
        {25, 0.5, 0, 25},  // ratio below 1: unchanged
        {0, 12, 0, 0},
    };
    // Packs are the units divided by the ratio, truncated toward zero, and the units keep the
    // remainder with the same sign. So 25 / 12 gives 2 and 1, -25 / 12 gives -2 and -1, and 7 /
    // 2.5 gives 2 and 7 - 5 = 2. A ratio of 1 or below leaves the units as they are and the packs
    // at 0.
    for (const auto& c : cases) {
        double packs = 0, units = c.Units;
        EXPECT_TRUE(SplitPacks(packs, units, c.Ratio));
        EXPECT_DOUBLE_EQ(packs, c.Packs) << c.Units << "/" << c.Ratio;
        EXPECT_DOUBLE_EQ(units, c.Rest) << c.Units << "/" << c.Ratio;
    }
}

TEST(SplitPacks, ArithmeticThatCannotBeTruncatedFailsAndChangesNothing)
{
    for (double units : {std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN(), 1e300}) {
        // packs starts at 5 so the test can show a failed split writes nothing. Infinity, NaN and
        // 1e300 / 3 have no integer to truncate to.
        double packs = 5, u = units;
        EXPECT_FALSE(SplitPacks(packs, u, 3));
        EXPECT_EQ(packs, 5);
    }
}

TEST(PacksToUnits, CombinesPacksAndUnits)
{
    // Units are ratio x packs + loose units: 12 x 2 + 1 = 25. Negative packs and units give -25.
    EXPECT_DOUBLE_EQ(PacksToUnits(12, 2, 1), 25);
    EXPECT_EQ(PacksToUnits(12, 0, 0), 0);
    EXPECT_DOUBLE_EQ(PacksToUnits(12, -2, -1), -25);
}

constexpr TEditedField Qty = TEditedField::Quantity, Net = TEditedField::NetPrice,
                       Amt = TEditedField::Amount, GrossPrice = TEditedField::GrossPrice,
                       GrossAmt = TEditedField::GrossAmount;

// Builds a TLineCalcInfo from the five figures, the rate Sl, the edited field and the AmountOnly
// flag.
TLineCalcInfo Line(double Dhsl, double Dhdj, double Dhje, double Dhhsdj, double Dhhsje, double Sl,
                   TEditedField Edited, bool AmountOnly = false)
{
    TLineCalcInfo l;
    l.Dhsl = Dhsl;
    l.Dhdj = Dhdj;
    l.Dhje = Dhje;
    l.Dhhsdj = Dhhsdj;
    l.Dhhsje = Dhhsje;
    l.Sl = Sl;
    l.EditedField = Edited;
    l.AmountOnly = AmountOnly;
    return l;
}

// Compares the five figures only; Sl and EditedField are not checked.
void ExpectLine(const TLineCalcInfo& l, double Dhsl, double Dhdj, double Dhje, double Dhhsdj,
                double Dhhsje)
{
    EXPECT_DOUBLE_EQ(l.Dhsl, Dhsl);
    EXPECT_DOUBLE_EQ(l.Dhdj, Dhdj);
    EXPECT_DOUBLE_EQ(l.Dhje, Dhje);
    EXPECT_DOUBLE_EQ(l.Dhhsdj, Dhhsdj);
    EXPECT_DOUBLE_EQ(l.Dhhsje, Dhhsje);
}

TEST(RecalcLineAmounts, EachEditedFieldDerivesTheOthers)
{
    // The price excluding tax.
    TLineCalcInfo l = Line(10, 2.5, 0, 0, 0, 0.13, Net);
    ASSERT_TRUE(RecalcLineAmounts(l));
    // Net edited: Dhje = 10 x 2.5 = 25, Dhhsdj = 2.5 x 1.13, and Dhhsje = 25 x 1.13 = 28.25.
    ExpectLine(l, 10, 2.5, 25, 2.5 * 1.13, 28.25);

    // The price edited without one but with an amount: the price comes from the amount.
    l = Line(4, 0, 10, 0, 0, 0, Net);
    ASSERT_TRUE(RecalcLineAmounts(l));
    // With Dhdj 0, the price becomes 10 / 4 = 2.5. The rate is 0, so the gross figures equal the
    // net ones.
    ExpectLine(l, 4, 2.5, 10, 2.5, 10);

    // The amount excluding tax; the amount stays as entered.
    l = Line(3, 0, 10, 0, 0, 0.13, Amt);
    ASSERT_TRUE(RecalcLineAmounts(l));
    EXPECT_DOUBLE_EQ(l.Dhje, 10);
    EXPECT_DOUBLE_EQ(l.Dhdj, 10.0 / 3);
    // The derived price 10 / 3 stays unrounded. Only the gross amount is rounded: 10 / 3 x 1.13 x
    // 3 gives 11.30.
    EXPECT_DOUBLE_EQ(l.Dhhsje, RoundHalfUp(2, 10.0 / 3 * 1.13 * 3));

    // The price including tax.
    l = Line(10, 0, 0, 11.3, 0, 0.13, GrossPrice);
    ASSERT_TRUE(RecalcLineAmounts(l));
    // From a gross price: Dhdj = 11.3 / 1.13 = 10, Dhje = round(100) = 100, Dhhsje = 11.3 x 10 =
    // 113.
    ExpectLine(l, 10, 11.3 / 1.13, RoundHalfUp(2, 11.3 / 1.13 * 10), 11.3, 113);

    // The amount including tax; it stays as entered.
    l = Line(10, 0, 0, 0, 113, 0.13, GrossAmt);
    ASSERT_TRUE(RecalcLineAmounts(l));
    // From the gross amount: Dhhsdj = 113 / 10 = 11.3, and then the same figures as the gross
    // price case.
    ExpectLine(l, 10, 11.3 / 1.13, RoundHalfUp(2, 11.3 / 1.13 * 10), 11.3, 113);

    // Quantity: both amounts from the prices; a zero price gives a zero amount.
    l = Line(3, 1.005, 7, 0, 9, 0.13, Qty);
    ASSERT_TRUE(RecalcLineAmounts(l));
    // 3 x 1.005 = 3.015 rounds to 3.02 and replaces the 7 entered. With Dhhsdj 0, the 9 becomes 0.
    ExpectLine(l, 3, 1.005, RoundHalfUp(2, 3.015), 0, 0);
}

TEST(RecalcLineAmounts, AnAmountAgainstTheQuantitysSignMovesTheSignToTheQuantity)
{
    TLineCalcInfo l = Line(10, 0, -50, 0, 0, 0.13, Amt);
    ASSERT_TRUE(RecalcLineAmounts(l));
    // The price comes out positive, 50 / 10 = 5. The quantity becomes -10, so the gross amount is
    // round(5.65 x -10) = -56.5.
    ExpectLine(l, -10, 5, -50, 5 * 1.13, RoundHalfUp(2, 5 * 1.13 * -10));

    l = Line(10, 0, 0, 0, -113, 0.13, GrossAmt);
    ASSERT_TRUE(RecalcLineAmounts(l));
    EXPECT_DOUBLE_EQ(l.Dhsl, -10);
    EXPECT_DOUBLE_EQ(l.Dhhsdj, 11.3);
    EXPECT_DOUBLE_EQ(l.Dhhsje, -113);
}

TEST(RecalcLineAmounts, AmountOnlyZeroesQuantityAndPricesAndDerivesAmounts)
{
    TLineCalcInfo l = Line(5, 2, 100, 3, 0, 0.25, Amt, true);
    ASSERT_TRUE(RecalcLineAmounts(l));
    // AmountOnly clears Dhsl, Dhdj and Dhhsdj. Here the net 100 at 25% gives a gross of 125.
    ExpectLine(l, 0, 0, 100, 0, 125);

    l = Line(5, 2, 0, 3, 125, 0.25, GrossAmt, true);
    ASSERT_TRUE(RecalcLineAmounts(l));
    // The reverse: a gross of 125 gives a net of 125 / 1.25 = 100.
    ExpectLine(l, 0, 0, 100, 0, 125);

    for (TEditedField edited : {Net, GrossPrice, Qty}) {
        l = Line(5, 2, 7, 3, 9, 0.25, edited, true);
        ASSERT_TRUE(RecalcLineAmounts(l));
        // Any other edited field keeps both amounts as entered (7 and 9) and only clears the
        // quantity and prices.
        ExpectLine(l, 0, 0, 7, 0, 9);
    }
}

TEST(RecalcLineAmounts, NothingToComputeFromIsFalseAndChangesNothing)
{
    // Qty is left out because a quantity edit always has prices to work from: a zero price just
    // gives zero amounts.
    for (TEditedField edited : {Net, Amt, GrossPrice, GrossAmt}) {
        TLineCalcInfo l = Line(10, 0, 0, 0, 0, 0.13, edited);
        EXPECT_FALSE(RecalcLineAmounts(l)) << int(edited);
        // A false result leaves every figure as it was.
        ExpectLine(l, 10, 0, 0, 0, 0);
    }
}

TEST(RecalcLineAmounts, AZeroQuantityRaisesWhereAPriceIsDerivedFromIt)
{
    // Derived price from an amount over quantity 0: the caller reports the error.
    TLineCalcInfo cases[] = {Line(0, 0, 10, 0, 0, 0.13, Net), Line(0, 0, 10, 0, 0, 0.13, Amt),
                             Line(0, 2, 0, 0, 0, 0.13, Amt), Line(0, 0, 0, 0, 11.3, 0.13, GrossPrice),
                             Line(0, 0, 0, 0, 11.3, 0.13, GrossAmt)};
    // Every case divides by the zero quantity to get a price. That includes the Amt case with
    // price 2 and no amount, since an Amt edit always derives the price from the amount.
    for (TLineCalcInfo& l : cases)
        EXPECT_THROW(RecalcLineAmounts(l), EZeroDivide) << int(l.EditedField);

    // A quantity change to 0 just gives zero amounts.
    TLineCalcInfo l = Line(0, 2, 20, 2.26, 22.6, 0.13, Qty);
    // A quantity edit only multiplies by the quantity, so 0 is accepted.
    EXPECT_TRUE(RecalcLineAmounts(l));
    EXPECT_EQ(l.Dhje, 0);
    EXPECT_EQ(l.Dhhsje, 0);
}

} // namespace
