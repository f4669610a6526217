/*
 * Builds in-memory recordsets: Create reserves the rows, then appends each value list through the
 * store's conversion. EmptyLike copies only the field definitions.
 */
#include "platform/data/Recordset.h"

RecordsetPtr TMemoryRecordset::Create(const QList<TFieldDef>& defs, const QList<QVariantList>& rows)
{
    auto rs = std::make_shared<TMemoryRecordset>(defs);
    rs->FStore.Reserve(static_cast<int>(rows.size()));
    for (const QVariantList& r : rows)
        rs->FStore.AppendValues(r);
    return rs;
}

RecordsetPtr TMemoryRecordset::EmptyLike(const IRecordset& source)
{
    return std::make_shared<TMemoryRecordset>(source.Store().FieldDefs());
}
