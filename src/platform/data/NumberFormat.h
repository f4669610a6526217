#pragma once
// The one number formatter of the system. Every display mask ("0.00", "#,##0.00", "0.", "0.##",
// "0.0000", sections "pos;neg;zero", quoted or plain literal text, "%") and every fixed-decimal
// rounding goes through here, so a value shows the same in a grid, on a report and in a line's
// amounts. Digits are rounded half away from zero on the value's 15-significant-digit decimal
// text: 2.345 is stored just below the midpoint but reads "2.345", so it shows as "2.35".

#include <QString>

#include <string>

// Up to 15 significant digits, no trailing zeros, "." as the decimal point; "E" notation from
// 1E15 up and below 0.0001 ("1E20", "1E-5"). "NAN", "INF", "-INF" for the non-finite values.
QString FloatToGeneralText(double value);
// The same text as Latin-1 bytes, for callers that read it and need no QString.
std::string FloatToGeneralLatin1(double value);

// The value with exactly `decimals` digits after the point (none and no point for 0), rounded
// half away from zero on its 15-digit text; "-" only when the rounded text is not zero.
QString FormatFixed(double value, int decimals);
// The number that FormatFixed's text reads back as, without the text (the value itself when it
// is not finite).
double FixedValue(double value, int decimals);

// The value by a display mask. An empty mask gives the general text.
QString FormatNumber(const QString& format, double value);
