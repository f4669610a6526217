/*
 * Number helpers for an order line: formatting wrappers, decimal counts of masks, a fitting check,
 * half-up rounding, tax conversion and pack splitting. RecalcLineAmounts uses them to rebuild a
 * line after an edit. From the field that was edited, it derives the other prices and amounts
 * through the tax rate Sl. Dhdj and Dhje are the untaxed price and amount, and Dhhsdj and Dhhsje
 * the taxed ones. Amounts are always rounded to two places with RoundHalfUp.
 */
#include "model/UnitLineCalc.h"

#include "platform/data/NumberFormat.h"
#include "model/GlobalText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

QString FloatToStrGeneral(double Value)
{
    return FloatToGeneralText(Value);
}

QString FormatFloat(const QString& Mask, double Value)
{
    return FormatNumber(Mask, Value);
}

QString ZeroPadInt(int Width, bool Cut, qint64 Value)
{
    return ZeroPad(Width, Cut, Value);
}

int MaskDecimals(const QString& Mask)
{
    // Only the section before the first ';' counts. For example, "#,##0.00;-#" gives 2, and a mask
    // with no '.' makes the loop start at 0 and give 0.
    const QString First = Mask.section(QLatin1Char(';'), 0, 0);
    int N = 0;
    for (int i = First.indexOf(QLatin1Char('.')) + 1;
         i > 0 && i < First.size() && (First[i] == QLatin1Char('0') || First[i] == QLatin1Char('#')); ++i)
        ++N;
    return N;
}

bool FigureFits(double Value, int Decimals)
{
    // For example, Decimals 2 fits magnitudes below 10^13, which keeps integer and decimal digits
    // within 15 significant digits.
    return std::isfinite(Value) && std::fabs(Value) < std::pow(10.0, 15 - Decimals);
}

double RoundHalfUp(quint16 Decimals, double Value)
{
    // The value's general text decides, and its fixed text gives the result; both are read as
    // bytes, without QStrings, as a line's arithmetic calls this for every amount.
    const bool negative = Value < 0;
    double a = negative ? Value * -1 : Value;
    const std::string s = FloatToGeneralLatin1(a);
    // For example, 1.005 is stored just below 1.005 but prints as "1.005". Then k is 3 and the
    // lift is 0.00001, so FixedValue rounds 1.00501 to 1.01.
    if (!s.empty() && s.back() == '5') {
        const std::size_t point = s.find('.');
        const int k = int(s.size() - (point == std::string::npos ? 0 : point + 1));
        if (k > Decimals) {
            // Lift a value printed as ...5 but stored just below the midpoint above it: by
            // 0.0...01, one more place than the text has.
            const std::string lift = "0." + std::string(std::size_t(k), '0') + "01";
            double by = 0;
            std::from_chars(lift.data(), lift.data() + lift.size(), by);
            a += by;
        }
    }
    const double result = FixedValue(a, Decimals);
    // Returns +0 so that a small negative value that rounds to zero never comes back as -0.
    if (result == 0)
        return 0.0;
    return negative ? -result : result;
}

double TaxPrice(bool RemoveTax, double Price, double Rate)
{
    if (RemoveTax) {
        // A rate of -1 would divide by zero, so it throws EZeroDivide instead of returning
        // infinity. For example, price 113 at rate 0.13 with tax removed gives 100, and 100 with
        // tax added gives 113.
        if (1 + Rate == 0)
            throw EZeroDivide();
        return Price / (1 + Rate);
    }
    return Price * (1 + Rate);
}

bool SplitPacks(double& Packs, double& Units, double Ratio)
{
    // A ratio of 1 or less, or NaN, leaves the pair as it is and counts as success. For example,
    // Units 25 with Ratio 12 gives Packs 2 and Units 1, and -25 gives -2 and -1 because trunc
    // rounds toward zero. Packs is overwritten, not added to.
    if (!(Ratio > 1))
        return true;
    const double q = Units / Ratio;
    // Truncation to a 64-bit whole number fails on these; the pair stays as it was.
    if (!std::isfinite(q) || std::fabs(q) >= 9.2233720368547758e18)
        return false;
    const double packs = std::trunc(q);
    Packs = packs;
    Units = Units - packs * Ratio;
    return true;
}

double PacksToUnits(double Ratio, double Packs, double Units)
{
    if (Packs == 0 && Units == 0)
        return 0;
    return Packs * Ratio + Units;
}

bool RecalcLineAmounts(TLineCalcInfo& Line)
{
    const auto r2 = [](double x) { return RoundHalfUp(2, x); };
    const auto taxed = [&Line](double p) { return TaxPrice(false, p, Line.Sl); };
    const auto untaxed = [&Line](double p) { return TaxPrice(true, p, Line.Sl); };
    const auto derived = [&r2](double p) { return RoundDerivedPrices ? r2(p) : p; };
    const auto divide = [](double a, double b) {
        if (b == 0)
            throw EZeroDivide();
        return a / b;
    };

    // An amount-only line clears its quantity and prices, so only amount edits do any work: they
    // convert between the taxed and untaxed amount, and every other edit returns at once.
    if (Line.AmountOnly) {
        Line.Dhsl = 0;
        Line.Dhdj = 0;
        Line.Dhhsdj = 0;
    }
    switch (Line.EditedField) {
    case TEditedField::NetPrice:
        if (Line.AmountOnly)
            return true;
        // A zero price is rebuilt from the amount. Both zero returns false, and a zero quantity
        // makes divide throw EZeroDivide. For example, Dhdj 10, Sl 0.13 and Dhsl 3 give Dhhsdj
        // 11.3, Dhje 30 and Dhhsje 33.9.
        if (Line.Dhdj == 0) {
            if (Line.Dhje == 0)
                return false;
            Line.Dhdj = divide(Line.Dhje, Line.Dhsl);
        }
        Line.Dhhsdj = derived(taxed(Line.Dhdj));
        Line.Dhje = r2(Line.Dhdj * Line.Dhsl);
        Line.Dhhsje = r2(Line.Dhhsdj * Line.Dhsl);
        return true;
    case TEditedField::Amount:
        if (Line.AmountOnly) {
            Line.Dhhsje = r2(taxed(Line.Dhje));
            return true;
        }
        if (Line.Dhje == 0) {
            if (Line.Dhdj == 0)
                return false;
            Line.Dhje = r2(Line.Dhdj * Line.Dhsl);
        }
        Line.Dhdj = divide(Line.Dhje, Line.Dhsl);
        // A negative amount gives a negative price; the sign moves onto the quantity so that the
        // price stays positive.
        if (Line.Dhdj < 0) {
            Line.Dhdj = -Line.Dhdj;
            Line.Dhsl = -Line.Dhsl;
        }
        Line.Dhhsdj = derived(taxed(Line.Dhdj));
        Line.Dhhsje = r2(Line.Dhhsdj * Line.Dhsl);
        return true;
    case TEditedField::GrossPrice:
        if (Line.AmountOnly)
            return true;
        if (Line.Dhhsdj == 0) {
            if (Line.Dhhsje == 0)
                return false;
            Line.Dhhsdj = derived(divide(Line.Dhhsje, Line.Dhsl));
        }
        Line.Dhdj = untaxed(Line.Dhhsdj);
        Line.Dhje = r2(Line.Dhdj * Line.Dhsl);
        Line.Dhhsje = r2(Line.Dhhsdj * Line.Dhsl);
        return true;
    case TEditedField::GrossAmount:
        if (Line.AmountOnly) {
            Line.Dhje = r2(untaxed(Line.Dhhsje));
            return true;
        }
        if (Line.Dhhsje == 0) {
            if (Line.Dhhsdj == 0)
                return false;
            Line.Dhhsje = r2(Line.Dhhsdj * Line.Dhsl);
        }
        Line.Dhhsdj = derived(divide(Line.Dhhsje, Line.Dhsl));
        if (Line.Dhhsdj < 0) {
            Line.Dhhsdj = -Line.Dhhsdj;
            Line.Dhsl = -Line.Dhsl;
        }
        Line.Dhdj = untaxed(Line.Dhhsdj);
        Line.Dhje = r2(Line.Dhdj * Line.Dhsl);
        return true;
    case TEditedField::Quantity:
        if (Line.AmountOnly)
            return true;
        // Zero prices keep their amounts at zero. When RoundDerivedPrices is set, the taxed price
        // is rounded to two places before it is multiplied.
        Line.Dhje = Line.Dhdj == 0 ? 0 : r2(Line.Dhdj * Line.Dhsl);
        Line.Dhhsje = Line.Dhhsdj == 0 ? 0 : r2(derived(Line.Dhhsdj) * Line.Dhsl);
        return true;
    }
    // Reached only for an EditedField value outside the five handled cases.
    return false;
}
