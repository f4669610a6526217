/*
 * Binds the dataset to a shared recordset and turns a comma-separated sort text into sort keys.
 * SetRecordset and SetSort both finish through the base dataset, which reads the recordset back
 * through OpenData and the keys through SortKeys whenever it opens or resorts.
 */
#include "platform/data/ADODataSet.h"

#include <QRegularExpression>

TADODataSet::TADODataSet(QObject* owner) : TDataSet(owner) {}

TADODataSet::~TADODataSet() = default;

void TADODataSet::SetRecordset(const RecordsetPtr& rs)
{
    Close();
    FRecordset = rs;
    // The sort is cleared before Open, since the old text may name fields the new recordset lacks.
    FSort.clear();
    if (rs)
        Open();
}

RecordsetPtr TADODataSet::OpenData() { return FRecordset; }

void TADODataSet::SetSort(const QString& sort)
{
    if (Active())
        KeysOf(sort);  // raises for an unknown field before anything changes
    // While closed, the text is stored unchecked; SortKeys parses it again on every resort.
    FSort = sort;
    Resort();
}

std::vector<TSortKey> TADODataSet::SortKeys() const { return KeysOf(FSort); }

std::vector<TSortKey> TADODataSet::KeysOf(const QString& sort) const
{
    std::vector<TSortKey> keys;
    static const QRegularExpression ws(QStringLiteral("\\s+"));
    for (const QString& item : sort.split(u',', Qt::SkipEmptyParts)) {
        const QStringList parts = item.trimmed().split(ws, Qt::SkipEmptyParts);
        if (parts.isEmpty())
            continue;
        TSortKey k;
        k.CaseInsensitive = true;
        QString name = parts[0];
        // Brackets are dropped, so "[f_djh] DESC" sorts on f_djh.
        if (name.startsWith(u'[') && name.endsWith(u']'))
            name = name.mid(1, name.size() - 2);
        k.Column = ColumnOf(name);
        // The column lookup runs first, so an unknown name raises before a third word such as
        // "f_djh ASC X" does.
        if (parts.size() > 2)
            throw EDatabaseError(QStringLiteral("Invalid sort item '%1'").arg(item.trimmed()));
        if (parts.size() == 2) {
            if (parts[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0)
                k.Descending = true;
            else if (parts[1].compare(QLatin1String("ASC"), Qt::CaseInsensitive) != 0)
                throw EDatabaseError(QStringLiteral("Invalid sort item '%1'").arg(item.trimmed()));
        }
        keys.push_back(k);
    }
    return keys;
}
