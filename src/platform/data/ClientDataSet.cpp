/*
 * Keeps the client dataset's rows in a memory recordset that CreateDataSet or SetData builds into
 * FPending and OpenData hands to the base on Open. Data and SetData move rows to and from data
 * packets. Index definitions, or a plain field list, become sort keys through KeysOf. Each index
 * setter checks its text against the open fields before storing it, then resorts.
 */
#include "platform/data/ClientDataSet.h"

#include "platform/data/DataPacket.h"

namespace {

// Case-insensitive membership in a semicolon list: "f_a; F_B" holds f_b.
bool ListHas(const QString& list, const QString& name)
{
    for (const QString& n : list.split(u';', Qt::SkipEmptyParts))
        if (n.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace

int TIndexDefs::IndexOf(const QString& name) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const TIndexDef* TIndexDefs::Find(const QString& name) const
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : &FItems[i];
}

TClientDataSet::TClientDataSet(QObject* owner) : TDataSet(owner) {}

TClientDataSet::~TClientDataSet() = default;

RecordsetPtr TClientDataSet::OpenData()
{
    // The pending recordset is handed over once, so a later Open without a new CreateDataSet or
    // SetData gets a null recordset.
    RecordsetPtr rs = std::move(FPending);
    FPending.reset();
    return rs;
}

void TClientDataSet::DataClosed()
{
    // Indexes added at run time belong to the data that was open.
    if (FIndexDefs.IndexOf(FIndexName) >= 0)
        FIndexName.clear();
    FIndexDefs.FItems.clear();
}

void TClientDataSet::CreateDataSet()
{
    Close();
    QList<TFieldDef> defs = FieldDefs().Items();
    if (defs.isEmpty())
        for (int i = 0; i < FieldCount(); ++i)
            defs.append({Fields(i)->FieldName(), Fields(i)->DataType(), Fields(i)->Size()});
    if (defs.isEmpty())
        throw EDatabaseError(QStringLiteral("Cannot create a dataset without field definitions"));
    FPending = std::make_shared<TMemoryRecordset>(defs);
    Open();
}

void TClientDataSet::EmptyDataSet()
{
    CheckActive();
    // Cancel first discards any edit in progress before the rows go; RowsReset then lets the base
    // rebuild its view of the empty store.
    Cancel();
    Rows()->Store().Clear();
    RowsReset();
}

QVariant TClientDataSet::Data() const
{
    if (!Active())
        return {};
    return QVariant(EncodeDataPacket(Rows()->Store()));
}

void TClientDataSet::SetData(const QVariant& data)
{
    if (!data.isValid() || data.isNull()) {
        Close();
        return;
    }
    // Message lines from a failed host call raise here, before the dataset is closed.
    const QByteArray packet = PacketFromVariant(data);
    auto rs = std::make_shared<TMemoryRecordset>();
    DecodeDataPacket(packet, rs->Store());  // raises before anything changes
    Close();
    FPending = rs;
    Open();
}

void TClientDataSet::AddIndex(const QString& name, const QString& fields, TIndexOptions options,
                              const QString& descFields, const QString& caseInsFields)
{
    CheckActive();
    if (name.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("An index needs a name"));
    if (FIndexDefs.IndexOf(name) >= 0)
        throw EDatabaseError(QStringLiteral("Index '%1' already exists").arg(name));
    // The definition is appended first because KeysOf finds it by name; on an unknown field it is
    // removed again, so a failed AddIndex leaves no definition behind.
    TIndexDef def{name, fields, options, descFields, caseInsFields};
    FIndexDefs.FItems.append(def);
    try {
        KeysOf(name, {});  // every field must exist
    } catch (...) {
        FIndexDefs.FItems.removeLast();
        throw;
    }
}

void TClientDataSet::DeleteIndex(const QString& name)
{
    const int i = FIndexDefs.IndexOf(name);
    if (i < 0)
        throw EDatabaseError(QStringLiteral("Index '%1' not found").arg(name));
    // Checked before removal: only deleting the current index resets the order.
    const bool current = FIndexName.compare(name, Qt::CaseInsensitive) == 0;
    FIndexDefs.FItems.removeAt(i);
    if (current) {
        FIndexName.clear();
        Resort();
    }
}

void TClientDataSet::SetIndexName(const QString& name)
{
    // An empty name means no index and is not checked.
    if (Active() && !name.isEmpty())
        KeysOf(name, {});
    FIndexName = name;
    // The named index and the field list exclude each other: setting one clears the other.
    FIndexFieldNames.clear();
    Resort();
}

void TClientDataSet::SetIndexFieldNames(const QString& fields)
{
    if (Active())
        KeysOf({}, fields);
    FIndexFieldNames = fields;
    FIndexName.clear();
    Resort();
}

std::vector<TSortKey> TClientDataSet::SortKeys() const
{
    return KeysOf(FIndexName, FIndexFieldNames);
}

std::vector<TSortKey> TClientDataSet::KeysOf(const QString& indexName, const QString& fieldNames) const
{
    std::vector<TSortKey> keys;
    if (!indexName.isEmpty()) {
        const TIndexDef* def = FIndexDefs.Find(indexName);
        if (!def)
            throw EDatabaseError(QStringLiteral("Index '%1' not found").arg(indexName));
        for (const QString& raw : def->Fields.split(u';', Qt::SkipEmptyParts)) {
            const QString n = raw.trimmed();
            TSortKey k;
            k.Column = ColumnOf(n);
            // Per-field lists override the option flags: with Fields "f1;f2" and DescFields "f2",
            // only f2 sorts descending, whatever ixDescending says.
            k.Descending = def->DescFields.trimmed().isEmpty() ? (def->Options & ixDescending) != 0
                                                               : ListHas(def->DescFields, n);
            k.CaseInsensitive = def->CaseInsFields.trimmed().isEmpty()
                                    ? (def->Options & ixCaseInsensitive) != 0
                                    : ListHas(def->CaseInsFields, n);
            keys.push_back(k);
        }
        return keys;
    }
    // A field list gives keys left at TSortKey's defaults.
    for (const QString& raw : fieldNames.split(u';', Qt::SkipEmptyParts)) {
        TSortKey k;
        k.Column = ColumnOf(raw.trimmed());
        keys.push_back(k);
    }
    return keys;
}
