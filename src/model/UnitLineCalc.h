#pragma once
// Line calculation shared by the order screens: rounding half away from zero on the decimal text,
// tax prices, pack splitting, line amounts, and the one number formatter of the screens. The
// order grid's cell navigation is core/UnitLineCalcGrid.h.

#include <QString>
#include <QtGlobal>

#include <stdexcept>

// Raised where a line's arithmetic divides by zero; the screens report it as invalid input.
class EZeroDivide : public std::runtime_error {
public:
    EZeroDivide() : std::runtime_error("Floating point division by zero") {}
};

// Derived unit prices stay unrounded; every amount is rounded to 2 decimals.
inline constexpr bool RoundDerivedPrices = false;

// Which value of a line the user changed; the others follow from it.
enum class TEditedField { Quantity, NetPrice, Amount, GrossPrice, GrossAmount };

struct TLineCalcInfo {
    double Dhsl = 0;   // quantity in base units, negative on return lines
    double Dhdj = 0;   // unit price excluding tax
    double Dhje = 0;   // amount excluding tax
    double Dhhsdj = 0; // unit price including tax
    double Dhhsje = 0; // amount including tax
    double Sl = 0;     // tax rate as a fraction
    bool AmountOnly = false;
    TEditedField EditedField = TEditedField::Quantity;
};

// The general float-to-text conversion: up to 15 significant digits, no trailing zeros,
// scientific notation for very large or very small magnitudes (FloatToGeneralText).
QString FloatToStrGeneral(double Value);

// Formats Value by a mask such as "0.00", "0.0000", "0.##", "0." or "0.000" through the system's
// one formatter (FormatNumber): the last kept digit is rounded half away from zero on the value's
// 15-significant-digit decimal text.
QString FormatFloat(const QString& Mask, double Value);

// The decimals a display mask shows ("0.000" 3, "#,##0.##" 2, "0" none).
int MaskDecimals(const QString& Mask);
// A figure that its field holds and the screens show faithfully with that many decimals: finite,
// and within the 15 significant digits numbers are shown and stored with. A quantity or amount
// beyond it is refused wherever it comes from (the grid, the import).
bool FigureFits(double Value, int Decimals);

// Rounds half away from zero on the value's printed decimal text: the one rounding of money and
// quantities.
double RoundHalfUp(quint16 Decimals, double Value);
QString ZeroPadInt(int Width, bool Cut, qint64 Value);
double TaxPrice(bool RemoveTax, double Price, double Rate);
bool SplitPacks(double& Packs, double& Units, double Ratio);
double PacksToUnits(double Ratio, double Packs, double Units);
// Throws EZeroDivide where a price is derived from a zero quantity.
bool RecalcLineAmounts(TLineCalcInfo& Line);
