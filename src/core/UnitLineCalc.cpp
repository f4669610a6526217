/*
 * Formats numbers and works out order-line figures, rounding on printed decimal digits rather than
 * on binary values. ToDecimal15 turns a double into 15 significant digits rounded half up.
 * RoundFixed, FloatToStrGeneral and FormatFloat build their text from those digits. RoundHalfUp
 * rounds by formatting with RoundFixed and parsing the result back. RecalcLineAmounts uses
 * RoundHalfUp and TaxPrice to bring a line's untaxed and taxed prices and amounts back into
 * agreement after one field changes, and SplitPacks and PacksToUnits convert between packs and
 * loose units.
 */
#include "core/UnitLineCalc.h"

#include <QByteArray>

#include <cmath>
#include <cstdio>

namespace {

// A non-negative finite value as 15 significant decimal digits, rounded half up on its exact
// binary value: value = 0.Digits x 10^Exp.
struct TDecimal15 {
    // Always exactly SigDigits characters, zeros included.
    QByteArray Digits;
    int Exp = 0;
};

constexpr int SigDigits = 15;

TDecimal15 ToDecimal15(double A)
{
    TDecimal15 d;
    if (A == 0) {
        d.Digits = QByteArray(SigDigits, '0');
        return d;
    }
    // 61 digits are far more than the one decision at the 16th digit needs.
    char buf[128];
    // Yields one digit, a point, 60 digits, then an exponent; for example, 1.5 gives
    // "1.5000…0e+00".
    std::snprintf(buf, sizeof buf, "%.60e", A);
    const QByteArray text(buf);
    const int e = text.indexOf('e');
    QByteArray all = text.left(e);
    all.remove(1, 1); // the decimal point after the first digit
    // The digits are read as 0.d1d2…, so the exponent is one more than printf's: 1.5 gives Exp 1,
    // and 0.15 × 10^1 = 1.5.
    d.Exp = text.mid(e + 1).toInt() + 1;
    d.Digits = all.left(SigDigits);
    // The 16th digit decides the rounding, and a carry can run through all the digits: fifteen 9s
    // followed by a 5 become 1 and fourteen 0s, with Exp raised by one.
    if (all.at(SigDigits) >= '5') {
        int i = SigDigits - 1;
        while (i >= 0 && d.Digits[i] == '9')
            d.Digits[i--] = '0';
        if (i >= 0) {
            d.Digits[i] = char(d.Digits[i] + 1);
        } else {
            d.Digits = "1" + QByteArray(SigDigits - 1, '0');
            ++d.Exp;
        }
    }
    return d;
}

// |A| in fixed notation with exactly Decimals digits after the point, the last one rounded half
// up on the 15-digit text.
QByteArray RoundFixed(double A, int Decimals)
{
    A = std::fabs(A);
    QByteArray scaled; // the result times 10^Decimals, as digits
    if (A != 0) {
        const TDecimal15 d = ToDecimal15(A);
        // This is the number of the 15 digits that lie left of the rounding point. For example,
        // 12.345 with Decimals 2 gives Digits "123450…" and Exp 2, so keep is 4, scaled becomes
        // "1234", and the next digit '5' makes it "1235", which prints as "12.35".
        const int keep = d.Exp + Decimals;
        // All 15 digits are kept and padded with zeros, so there is nothing to round.
        if (keep >= SigDigits) {
            scaled = d.Digits + QByteArray(keep - SigDigits, '0');
        } else if (keep >= 0) {
            scaled = d.Digits.left(keep);
            // When keep is 0, only the first digit decides: 0.005 with 2 decimals gives Exp -2 and
            // keep 0, so scaled becomes "1", which prints as "0.01". A negative keep leaves scaled
            // empty, which gives zero.
            if (d.Digits.at(keep) >= '5') {
                int i = int(scaled.size()) - 1;
                while (i >= 0 && scaled[i] == '9')
                    scaled[i--] = '0';
                if (i >= 0)
                    scaled[i] = char(scaled[i] + 1);
                else
                    scaled.prepend('1');
            }
        }
    }
    // Strip leading zeros, keep at least one integer digit.
    int lead = 0;
    while (lead < scaled.size() && scaled[lead] == '0')
        ++lead;
    scaled = scaled.mid(lead);
    // The padding gives at least one integer digit: "1" with Decimals 2 becomes "001" and then
    // "0.01". The sign of the input is dropped.
    if (scaled.size() < Decimals + 1)
        scaled.prepend(QByteArray(Decimals + 1 - int(scaled.size()), '0'));
    if (Decimals > 0)
        scaled.insert(scaled.size() - Decimals, '.');
    return scaled;
}

} // namespace

QString FloatToStrGeneral(double Value)
{
    if (std::isnan(Value))
        return QStringLiteral("NAN");
    if (std::isinf(Value))
        return Value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (Value == 0)
        return QStringLiteral("0");
    const TDecimal15 d = ToDecimal15(std::fabs(Value));
    QByteArray digits = d.Digits;
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);
    const int n = int(digits.size());
    const int e = d.Exp;
    QByteArray out;
    // Scientific form is used beyond 15 integer digits or below 0.0001: 0.0001 has Exp -3 and
    // prints as "0.0001", 0.00001 prints as "1E-5", and 1e15 prints as "1E15".
    if (e > SigDigits || e < -3) {
        out = digits.left(1);
        if (n > 1)
            out += "." + digits.mid(1);
        out += "E" + QByteArray::number(e - 1);
    } else if (e <= 0) {
        // 0.05 has Exp -1, so it prints as "0.05".
        out = "0." + QByteArray(-e, '0') + digits;
    } else if (n <= e) {
        // 1500 gives digits "15" and Exp 4, so two zeros are appended.
        out = digits + QByteArray(e - n, '0');
    } else {
        out = digits.left(e) + "." + digits.mid(e);
    }
    if (Value < 0)
        out.prepend('-');
    return QString::fromLatin1(out);
}

QString FormatFloat(const QString& Mask, double Value)
{
    if (std::isnan(Value))
        return QStringLiteral("NAN");
    if (std::isinf(Value))
        return Value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    const qsizetype dot = Mask.indexOf(QLatin1Char('.'));
    const QString intMask = dot < 0 ? Mask : Mask.left(dot);
    const QString decMask = dot < 0 ? QString() : Mask.mid(dot + 1);
    // Only '0', '#', ',' and the first '.' of the mask have any effect. For example, "#,##0.00"
    // gives minInt 1, thousands on, and decMin and decMax both 2.
    const int minInt = int(intMask.count(QLatin1Char('0')));
    const bool thousands = intMask.contains(QLatin1Char(','));
    const int decMin = int(decMask.count(QLatin1Char('0')));
    const int decMax = decMin + int(decMask.count(QLatin1Char('#')));

    const QByteArray fixed = RoundFixed(Value, decMax);
    QByteArray intPart = decMax > 0 ? fixed.left(fixed.size() - decMax - 1) : fixed;
    QByteArray frac = decMax > 0 ? fixed.right(decMax) : QByteArray();
    // This looks at the rounded text, so -0.004 with mask "0.00" prints "0.00" and never "-0.00".
    const bool nonZero = fixed.contains('1') || fixed.contains('2') || fixed.contains('3')
        || fixed.contains('4') || fixed.contains('5') || fixed.contains('6')
        || fixed.contains('7') || fixed.contains('8') || fixed.contains('9');

    while (frac.size() > decMin && frac.endsWith('0'))
        frac.chop(1);
    // A lone zero is dropped, so mask "#.##" turns 0.5 into ".5"; a '0' in the integer mask brings
    // the digit back through minInt.
    if (intPart == "0")
        intPart.clear();
    if (intPart.size() < minInt)
        intPart.prepend(QByteArray(minInt - int(intPart.size()), '0'));
    if (thousands) {
        // Commas go in from the right every three digits: "1234567" becomes "1234,567" and then
        // "1,234,567".
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, ',');
    }
    QByteArray out = intPart;
    if (!frac.isEmpty())
        out += "." + frac;
    if (Value < 0 && nonZero)
        out.prepend('-');
    return QString::fromLatin1(out);
}

QString ZeroPadInt(int Width, bool Cut, qint64 Value)
{
    const QString text = QString::number(Value);
    // For example, Width 5 turns 42 into "00042", and Width 3 with Cut turns 123456 into "456".
    if (text.size() > Width)
        return Cut ? text.right(Width) : text;
    return QString(Width - text.size(), QLatin1Char('0')) + text;
}

double RoundHalfUp(quint16 Decimals, double Value)
{
    const bool negative = Value < 0;
    double a = negative ? Value * -1 : Value;
    const QString s = FloatToStrGeneral(a);
    // When the printed value ends in 5 beyond the wanted decimals, this adds 10^-(k+2). For
    // example, "1.005" with 2 decimals has k = 3, so 0.00001 is added before RoundFixed gives
    // 1.01.
    if (s.endsWith(QLatin1Char('5'))) {
        const int k = int(s.size() - (s.indexOf(QLatin1Char('.')) + 1));
        if (k > Decimals) {
            // Lift a value printed as ...5 but stored just below the midpoint above it.
            a += (QStringLiteral("0.") + ZeroPadInt(k, true, 0) + QStringLiteral("01")).toDouble();
        }
    }
    const double result = RoundFixed(a, Decimals).toDouble();
    // Returning a literal zero keeps a negative value that rounds to zero from coming back as
    // -0.0.
    if (result == 0)
        return 0.0;
    return negative ? -result : result;
}

double TaxPrice(bool RemoveTax, double Price, double Rate)
{
    if (RemoveTax) {
        // Rate is a fraction: with 0.13, a price of 100 becomes 113, and removing tax from 113
        // gives 100. A Rate of -1 throws.
        if (1 + Rate == 0)
            throw EZeroDivide();
        return Price / (1 + Rate);
    }
    return Price * (1 + Rate);
}

bool SplitPacks(double& Packs, double& Units, double Ratio)
{
    // A Ratio of 1 or less, or NaN, leaves both values as they are.
    if (!(Ratio > 1))
        return true;
    const double q = Units / Ratio;
    // Truncation to a 64-bit whole number fails on these; the pair stays as it was.
    if (!std::isfinite(q) || std::fabs(q) >= 9.2233720368547758e18)
        return false;
    // Truncation is toward zero, and Packs is overwritten, not added to: Units 25 with Ratio 12
    // gives 2 packs and 1 unit, and -25 gives -2 and -1.
    const double packs = std::trunc(q);
    Packs = packs;
    Units = Units - packs * Ratio;
    return true;
}

double PacksToUnits(double Ratio, double Packs, double Units)
{
    if (Packs == 0 && Units == 0)
        return 0;
    // For example, Ratio 12 with 2 packs and 1 unit gives 25.
    return Packs * Ratio + Units;
}

bool RecalcLineAmounts(TLineCalcInfo& Line)
{
    const auto r2 = [](double x) { return RoundHalfUp(2, x); };
    const auto taxed = [&Line](double p) { return TaxPrice(false, p, Line.Sl); };
    const auto untaxed = [&Line](double p) { return TaxPrice(true, p, Line.Sl); };
    // When RoundDerivedPrices is set, prices worked out from other fields are rounded to 2
    // decimals; otherwise they keep full precision.
    const auto derived = [&r2](double p) { return RoundDerivedPrices ? r2(p) : p; };
    const auto divide = [](double a, double b) {
        if (b == 0)
            throw EZeroDivide();
        return a / b;
    };

    // A line with AmountOnly keeps no quantity or prices, only the two amounts.
    if (Line.AmountOnly) {
        Line.Dhsl = 0;
        Line.Dhdj = 0;
        Line.Dhhsdj = 0;
    }
    switch (Line.EditedField) {
    // Starts from Dhdj. For example, Dhdj 10, Dhsl 3 and Sl 0.13 give Dhhsdj 11.3, Dhje 30 and
    // Dhhsje 33.9. When neither the price nor the amount is set, the line is left untouched and
    // the function returns false.
    case 1:
        if (Line.AmountOnly)
            return true;
        if (Line.Dhdj == 0) {
            if (Line.Dhje == 0)
                return false;
            Line.Dhdj = divide(Line.Dhje, Line.Dhsl);
        }
        Line.Dhhsdj = derived(taxed(Line.Dhdj));
        Line.Dhje = r2(Line.Dhdj * Line.Dhsl);
        Line.Dhhsje = r2(Line.Dhhsdj * Line.Dhsl);
        return true;
    case 2:
        if (Line.AmountOnly) {
            Line.Dhhsje = r2(taxed(Line.Dhje));
            return true;
        }
        if (Line.Dhje == 0) {
            if (Line.Dhdj == 0)
                return false;
            Line.Dhje = r2(Line.Dhdj * Line.Dhsl);
        }
        // A quantity of 0 throws EZeroDivide here. A negative result moves its sign onto Dhsl, so
        // Dhje -30 with Dhsl 3 gives Dhdj 10 and Dhsl -3.
        Line.Dhdj = divide(Line.Dhje, Line.Dhsl);
        if (Line.Dhdj < 0) {
            Line.Dhdj = -Line.Dhdj;
            Line.Dhsl = -Line.Dhsl;
        }
        Line.Dhhsdj = derived(taxed(Line.Dhdj));
        Line.Dhhsje = r2(Line.Dhhsdj * Line.Dhsl);
        return true;
    // Works the same way as case 1, starting from the taxed price Dhhsdj and removing tax to get
    // Dhdj.
    case 3:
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
    // Works the same way as case 2, starting from the taxed amount Dhhsje.
    case 4:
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
    default:
        if (Line.AmountOnly)
            return true;
        // Amounts are recomputed from whatever prices the line has, and a zero price gives a zero
        // amount.
        Line.Dhje = Line.Dhdj == 0 ? 0 : r2(Line.Dhdj * Line.Dhsl);
        Line.Dhhsje = Line.Dhhsdj == 0 ? 0 : r2(derived(Line.Dhhsdj) * Line.Dhsl);
        return true;
    }
}
