#pragma once
// The client dataset: rows of its own, loaded from and saved to data packets, with indexes.

#include "platform/data/DataSet.h"

#include <QStringList>

enum TIndexOption : unsigned { ixDescending = 1, ixCaseInsensitive = 2 };
using TIndexOptions = unsigned;

struct TIndexDef {
    QString Name;
    QString Fields;         // "f1;f2"
    TIndexOptions Options = 0;
    QString DescFields;     // descending fields (all of Fields with ixDescending)
    QString CaseInsFields;  // case-insensitive fields (all of Fields with ixCaseInsensitive)
};

class TIndexDefs {
public:
    void Update() {}  // definitions are always current
    int Count() const { return static_cast<int>(FItems.size()); }
    const TIndexDef& operator[](int i) const { return FItems.at(i); }
    int IndexOf(const QString& name) const;  // without regard to case; -1 when none
    const TIndexDef* Find(const QString& name) const;

private:
    friend class TClientDataSet;
    QList<TIndexDef> FItems;
};

class TClientDataSet : public TDataSet {
    Q_OBJECT
public:
    explicit TClientDataSet(QObject* owner = nullptr);
    ~TClientDataSet() override;

    // Empty rows from FieldDefs (or the persistent fields when there are no FieldDefs); opens.
    void CreateDataSet();
    // Drops every row; stays open.
    void EmptyDataSet();
    // The change log is not kept: rows are final when posted.
    void MergeChangeLog() {}

    // The rows as a data packet (QByteArray in a QVariant); invalid while inactive.
    QVariant Data() const;
    // Loads a packet and opens. A null/invalid variant closes the dataset; message lines
    // (QStringList) or a malformed packet raise EDatabaseError.
    void SetData(const QVariant& data);

    // Indexes: AddIndex ones live until Close.
    TIndexDefs& IndexDefs() { return FIndexDefs; }
    void AddIndex(const QString& name, const QString& fields, TIndexOptions options = 0,
                  const QString& descFields = {}, const QString& caseInsFields = {});
    void DeleteIndex(const QString& name);  // raises for an unknown index
    QString IndexName() const { return FIndexName; }
    void SetIndexName(const QString& name);
    QString IndexFieldNames() const { return FIndexFieldNames; }
    void SetIndexFieldNames(const QString& fields);

protected:
    RecordsetPtr OpenData() override;
    void DataClosed() override;
    std::vector<TSortKey> SortKeys() const override;

private:
    std::vector<TSortKey> KeysOf(const QString& indexName, const QString& fieldNames) const;

    RecordsetPtr FPending;  // rows made by CreateDataSet/SetData, taken by Open
    TIndexDefs FIndexDefs;
    QString FIndexName;
    QString FIndexFieldNames;
};
