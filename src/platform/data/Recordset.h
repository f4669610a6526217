#pragma once
// The recordset the host hands out from OpenRecordset (the ADO recordset interface): rows behind an interface, held by a
// shared pointer in a QVariant. An ADO dataset opens on it and works on the same rows.

#include "platform/data/RecordStore.h"

#include <QMetaType>
#include <QVariant>

#include <memory>

class IRecordset {
public:
    virtual ~IRecordset() = default;
    virtual TRecordStore& Store() = 0;
    virtual const TRecordStore& Store() const = 0;

    int RecordCount() const { return Store().RowCount(); }
    int FieldCount() const { return Store().FieldCount(); }
    QString FieldName(int col) const { return Store().FieldDefs().at(col).Name; }
    QVariant Value(int row, int col) const { return Store().Value(row, col); }
    void SetValue(int row, int col, const QVariant& v) { Store().SetValue(row, col, v); }
    void Delete(int row) { Store().DeleteRow(row); }
};

using RecordsetPtr = std::shared_ptr<IRecordset>;
Q_DECLARE_METATYPE(RecordsetPtr)

// The in-memory recordset: field definitions plus rows.
class TMemoryRecordset : public IRecordset {
public:
    TMemoryRecordset() = default;
    explicit TMemoryRecordset(const QList<TFieldDef>& defs) : FStore(defs) {}

    TRecordStore& Store() override { return FStore; }
    const TRecordStore& Store() const override { return FStore; }

    void AppendRow(const QVariantList& values) { FStore.AppendValues(values); }

    static RecordsetPtr Create(const QList<TFieldDef>& defs, const QList<QVariantList>& rows = {});
    // Same fields, no rows.
    static RecordsetPtr EmptyLike(const IRecordset& source);

private:
    TRecordStore FStore;
};

inline QVariant RecordsetToVariant(const RecordsetPtr& rs) { return QVariant::fromValue(rs); }
// Null when the variant holds no recordset.
inline RecordsetPtr VariantToRecordset(const QVariant& v)
{
    return v.canConvert<RecordsetPtr>() && v.userType() == qMetaTypeId<RecordsetPtr>()
               ? v.value<RecordsetPtr>()
               : RecordsetPtr();
}
