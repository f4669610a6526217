#pragma once
// A dataset as a report's row source: rows in the dataset's current order and filter, texts as
// its fields show them.

#include "platform/report/ReportData.h"

class TDataSet;

class TReportDataSetSource : public TReportDataSource {
public:
    explicit TReportDataSetSource(const TDataSet& dataSet) : FDataSet(dataSet) {}

    int RecordCount() const override;
    int FieldIndex(const QString& name) const override;
    QString DisplayText(int row, int field) const override;
    std::optional<double> Number(int row, int field) const override;
    QString DisplayFormat(int field) const override;

private:
    const TDataSet& FDataSet;
};
