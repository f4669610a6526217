/*
 * Keeps a report's rows in memory: fields are declared first with AddField, rows are then appended
 * one value per field, and the engine reads cells through Value, DisplayText and Number. Each of
 * these answers an empty result for a row or field index outside the table.
 */
#include "platform/report/ReportData.h"

#include "platform/report/ReportFormat.h"

int TReportTable::AddField(const QString& name, bool numeric, const QString& displayFormat)
{
    FFields.push_back({name, numeric, displayFormat});
    // The answer is the new field's index, so that field's values go at this position in each row
    // passed to AppendRow.
    return int(FFields.size()) - 1;
}

void TReportTable::AppendRow(std::vector<QVariant> values)
{
    // A row is padded with null values or cut to the field count, so a row of two values in a
    // three-field table gets a null third cell.
    values.resize(FFields.size());
    FRows.push_back(std::move(values));
}

void TReportTable::Clear()
{
    // Only the rows go; the fields and their display formats stay for the next fill.
    FRows.clear();
}

QVariant TReportTable::Value(int row, int field) const
{
    if (row < 0 || row >= int(FRows.size()) || field < 0 || field >= int(FFields.size()))
        return {};
    return FRows[row][field];
}

int TReportTable::FieldIndex(const QString& name) const
{
    for (size_t i = 0; i < FFields.size(); ++i)
        if (FFields[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString TReportTable::DisplayText(int row, int field) const
{
    const QVariant v = Value(row, field);
    if (v.isNull())
        return {};
    const TField& f = FFields[field];
    // A numeric field with no format shows up to 15 significant digits, so 2.5 shows as "2.5". A
    // value that does not convert to a number falls through to its plain text.
    if (f.Numeric) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (ok)
            return f.DisplayFormat.isEmpty() ? QString::number(d, 'g', 15) : ReportFormatFloat(d, f.DisplayFormat);
    }
    return v.toString();
}

std::optional<double> TReportTable::Number(int row, int field) const
{
    const QVariant v = Value(row, field);
    // Null cells and text fields give no number, so sums pass over them.
    if (v.isNull() || !FFields[field].Numeric)
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}
