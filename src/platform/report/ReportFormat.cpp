/*
 * Formats a number for a report; any given format, and any non-finite value, goes to the shared
 * formatter.
 */
#include "platform/report/ReportFormat.h"

#include "platform/data/NumberFormat.h"

#include <cmath>

QString ReportFormatFloat(double value, const QString& format)
{
    if (format.isEmpty() && std::isfinite(value))
        return QString::number(value, 'g', 15);
    return FormatNumber(format, value);
}
