#pragma once
// What a report reads its rows from. Datasets, grids and plain tables are bound through this one
// interface, so the engine knows nothing of where the rows live.

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

class TReportDataSource {
public:
    virtual ~TReportDataSource() = default;
    virtual int RecordCount() const = 0;
    // Field names are matched without regard to case; -1 when there is none.
    virtual int FieldIndex(const QString& name) const = 0;
    // The text a field shows, with its display format applied.
    virtual QString DisplayText(int row, int field) const = 0;
    // The value as a number for sums; nullopt for text and null values.
    virtual std::optional<double> Number(int row, int field) const = 0;
    virtual QString DisplayFormat(int field) const = 0;
};

// Rows held in memory: the simple source for reports built in code.
class TReportTable : public TReportDataSource {
public:
    struct TField {
        QString Name;
        bool Numeric = false;
        QString DisplayFormat;
    };

    int AddField(const QString& name, bool numeric = false, const QString& displayFormat = {});
    void AppendRow(std::vector<QVariant> values);
    void Clear();
    void Reserve(int rows) { FRows.reserve(rows); }
    const std::vector<TField>& Fields() const { return FFields; }
    void SetDisplayFormat(int field, const QString& format) { FFields.at(field).DisplayFormat = format; }
    QVariant Value(int row, int field) const;

    int RecordCount() const override { return int(FRows.size()); }
    int FieldIndex(const QString& name) const override;
    QString DisplayText(int row, int field) const override;
    std::optional<double> Number(int row, int field) const override;
    QString DisplayFormat(int field) const override { return FFields.at(field).DisplayFormat; }

private:
    std::vector<TField> FFields;
    std::vector<std::vector<QVariant>> FRows;
};
