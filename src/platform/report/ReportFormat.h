#pragma once
// Number display formats as the templates and grids write them: "0.00", "#,##0.00", "0.",
// "0.0000", sections "pos;neg;zero", literal text around the digits.

#include <QString>

// The system's one formatter (platform/data/NumberFormat.h): rounds half away from zero on the
// value's 15-digit decimal text, so 2.675 shows as "2.68". No format gives the 15-digit text.
QString ReportFormatFloat(double value, const QString& format);
