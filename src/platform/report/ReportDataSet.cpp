/*
 * Answers the report engine's row questions from a dataset that it refers to but does not own,
 * addressing cells by row position. An inactive dataset counts as having no rows, and an unknown
 * field name gives -1.
 */
#include "platform/report/ReportDataSet.h"

#include "platform/data/DataSet.h"

int TReportDataSetSource::RecordCount() const
{
    return FDataSet.Active() ? FDataSet.RecordCount() : 0;
}

int TReportDataSetSource::FieldIndex(const QString& name) const
{
    const TField* f = FDataSet.FindField(name);
    return f ? f->Index() : -1;
}

QString TReportDataSetSource::DisplayText(int row, int field) const
{
    return FDataSet.CellText(row, field);
}

std::optional<double> TReportDataSetSource::Number(int row, int field) const
{
    const TFieldType type = FDataSet.Fields(field)->DataType();
    // Only float and integer fields add into sums; other field types and empty cells give nullopt.
    if (type != ftFloat && type != ftInteger)
        return std::nullopt;
    const QVariant v = FDataSet.CellValue(row, field);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toDouble();
}

QString TReportDataSetSource::DisplayFormat(int field) const
{
    return FDataSet.Fields(field)->DisplayFormat();
}
