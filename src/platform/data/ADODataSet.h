#pragma once
// The ADO dataset: opens on a recordset without copying; edits and deletes go to its rows.

#include "platform/data/DataSet.h"

class TADODataSet : public TDataSet {
    Q_OBJECT
public:
    explicit TADODataSet(QObject* owner = nullptr);
    ~TADODataSet() override;

    RecordsetPtr Recordset() const { return FRecordset; }
    // Closes, takes the recordset and opens on it (null: stays closed). Sort is cleared.
    void SetRecordset(const RecordsetPtr& rs);

    // "f_djh ASC,f_spbm DESC"; empty: the recordset's own order. Strings compare without
    // regard to case. Raises for an unknown field.
    QString Sort() const { return FSort; }
    void SetSort(const QString& sort);

protected:
    RecordsetPtr OpenData() override;
    std::vector<TSortKey> SortKeys() const override;

private:
    std::vector<TSortKey> KeysOf(const QString& sort) const;

    RecordsetPtr FRecordset;
    QString FSort;
};
