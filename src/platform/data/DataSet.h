#pragma once
// The common base of client and ADO datasets: fields, a cursor over a row order (index and
// filter never move rows), editing through a record buffer, and the signals through which a
// data grid or a report shows the dataset without copying it.
//
// A view reads RecordCount() rows; row r (0-based, in the dataset's current order and filter)
// is read with CellValue(r, fieldIndex) / CellText(r, fieldIndex). Signals:
//   LayoutChanged()      open, close, sort, filter, empty, reload: re-read everything
//   RowInserted(r)       a row appeared at view position r
//   RowRemoved(r)        the row at view position r is gone
//   DataChanged(r)       the values of row r changed
//   CurrentChanged(r)    the cursor moved to row r (-1: no current row)
//   StateChanged()       Active or State changed

#include "platform/data/DataTypes.h"
#include "platform/data/Recordset.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class TDataSet;
class TFilterExpr;

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;

// Field definitions of a dataset that is created empty (CreateDataSet).
class TFieldDefs {
public:
    void Add(const QString& name, TFieldType type, int size = 0) { FDefs.append({name, type, size}); }
    void Clear() { FDefs.clear(); }
    int Count() const { return static_cast<int>(FDefs.size()); }
    const TFieldDef& operator[](int i) const { return FDefs.at(i); }
    const QList<TFieldDef>& Items() const { return FDefs; }
    void Assign(const QList<TFieldDef>& defs) { FDefs = defs; }

private:
    QList<TFieldDef> FDefs;
};

class TField {
public:
    TField(TDataSet* dataSet, const QString& name, TFieldType type, int size);

    TDataSet* DataSet() const { return FDataSet; }
    QString FieldName() const { return FName; }
    TFieldType DataType() const { return FType; }
    int Size() const { return FSize; }
    // Position in the dataset's field list.
    int Index() const { return FIndex; }

    QString DisplayLabel() const { return FDisplayLabel.isEmpty() ? FName : FDisplayLabel; }
    void SetDisplayLabel(const QString& v) { FDisplayLabel = v; }
    QString DisplayName() const { return DisplayLabel(); }
    QString DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString& v);
    bool Visible() const { return FVisible; }
    void SetVisible(bool v) { FVisible = v; }
    int Tag() const { return FTag; }
    void SetTag(int v) { FTag = v; }
    int DisplayWidth() const { return FDisplayWidth; }
    void SetDisplayWidth(int v) { FDisplayWidth = v; }

    // Values of the current record. Null reads as "" / 0 / false / invalid date-time.
    bool IsNull() const;
    QVariant Value() const;  // typed: QString, qlonglong, double, bool, QDateTime; invalid = null
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;
    QDateTime AsDateTime() const;
    // The value as shown: numbers through DisplayFormat when there is one.
    QString DisplayText() const;

    // Setters need the dataset in edit or insert state. String values are cut to Size; an
    // empty text makes a non-string field null; text that does not convert raises.
    void SetValue(const QVariant& v);
    void SetAsString(const QString& v);
    void SetAsInteger(qint64 v);
    void SetAsFloat(double v);
    void SetAsBoolean(bool v);
    void SetAsDateTime(const QDateTime& v);
    void Clear();

    // Conversion and display of a typed value by this field's rules.
    QString TextOf(const QVariant& v) const;
    QString DisplayTextOf(const QVariant& v) const;
    QVariant Normalize(const QVariant& v) const;

private:
    friend class TDataSet;
    TDataSet* FDataSet;
    QString FName;
    TFieldType FType;
    int FSize;
    int FIndex = -1;
    int FFieldNo = -1;  // column of the store while open
    QString FDisplayLabel;
    QString FDisplayFormat;
    bool FVisible = true;
    int FTag = 0;
    int FDisplayWidth = 0;
};

// One key of a row order.
struct TSortKey {
    int Column = -1;  // store column
    bool Descending = false;
    bool CaseInsensitive = false;
};

class TDataSet : public QObject {
    Q_OBJECT
public:
    explicit TDataSet(QObject* owner = nullptr);
    ~TDataSet() override;

    // --- state
    bool Active() const { return FState != dsInactive; }
    void SetActive(bool value) { value ? Open() : Close(); }
    void Open();
    void Close();
    TDataSetState State() const { return FState; }

    // --- fields
    TFieldDefs& FieldDefs() { return FFieldDefs; }
    int FieldCount() const { return static_cast<int>(FFields.size()); }
    TField* Fields(int i) const { return FFields.at(i).get(); }
    // Without regard to case; the first of two fields of one name wins.
    TField* FindField(const QString& name) const;
    // Raises EDatabaseError "Field 'name' not found" for an unknown name.
    TField* FieldByName(const QString& name) const;
    // A persistent field: kept across Close/Open and bound by name to the data's column on
    // Open (only persistent fields are then shown). Only while inactive.
    TField* AddField(const QString& name, TFieldType type, int size = 0);
    void ClearFields();
    bool HasPersistentFields() const { return FPersistent; }

    // --- navigation (RecNo is 1-based; 0 when there is no record)
    void First();
    void Next();
    void Prior();
    void Last();
    void MoveBy(int distance);
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    int RecNo() const;
    void SetRecNo(int recNo);
    int RecordCount() const;
    bool IsEmpty() const { return RecordCount() == 0; }
    bool Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options = 0);

    // --- editing
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode();  // posts a pending edit or insert

    // Batch work: no signals until the outermost EnableControls, which then sends LayoutChanged.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }

    // --- filter (the text is parsed at once; a text that does not parse raises and the
    // previous filter stays in force)
    QString Filter() const { return FFilterText; }
    void SetFilter(const QString& text);
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool value);

    // --- views
    QVariant CellValue(int row, int field) const;
    QString CellText(int row, int field) const;  // DisplayText
    void SetCellValue(int row, int field, const QVariant& value);  // edit and post that row
    int CurrentRow() const { return RecordCount() ? FCur : -1; }

    // The rows behind the dataset (null while inactive).
    const TRecordStore* Store() const;

signals:
    void LayoutChanged();
    void RowInserted(int row);
    void RowRemoved(int row);
    void DataChanged(int row);
    void CurrentChanged(int row);
    void StateChanged();

protected:
    // Subclasses hand over the rows to open on (Open calls it).
    virtual RecordsetPtr OpenData() = 0;
    virtual void DataClosed() {}
    RecordsetPtr Rows() const { return FRows; }

    // The order of the rows (index or sort); empty keeps the physical order.
    virtual std::vector<TSortKey> SortKeys() const { return {}; }
    // After the keys changed: re-sort, keep the current record, LayoutChanged.
    void Resort();
    int ColumnOf(const QString& fieldName) const;  // raises for an unknown field
    // After the rows changed wholesale (reload, empty): rebuild order, go first, LayoutChanged.
    void RowsReset();
    void CheckActive() const;
    void CheckInactive() const;

private:
    friend class TField;
    QVariant CurrentValue(const TField& f) const;
    void SetCurrentValue(const TField& f, const QVariant& v);
    void BindFields();
    void RebuildOrder(const std::vector<TSortKey>& keys);
    bool RowPasses(int physRow) const;
    void MoveTo(int index);
    void Notify(void (TDataSet::*signal)(int), int row);
    void NotifyLayout();
    int PhysicalRow() const { return FOrder.empty() ? -1 : FOrder[FCur]; }
    void ClearFieldList();

    TFieldDefs FFieldDefs;
    std::vector<std::unique_ptr<TField>> FFields;
    // Field by name without regard to case; empty: to build.
    struct TNoCaseHash {
        std::size_t operator()(const QString& s) const noexcept;
    };
    struct TNoCaseEqual {
        bool operator()(const QString& a, const QString& b) const noexcept;
    };
    mutable std::unordered_map<QString, TField*, TNoCaseHash, TNoCaseEqual> FFieldIndex;
    bool FPersistent = false;
    RecordsetPtr FRows;
    std::vector<int> FOrder;  // view position -> store row
    bool FInsertAppend = false;
    int FCur = 0;
    bool FEof = true;
    bool FBof = true;
    TDataSetState FState = dsInactive;
    std::vector<std::optional<QVariant>> FBuffer;  // edited values of the current record
    int FEditRow = -1;                             // store row being edited
    QString FFilterText;
    std::shared_ptr<const TFilterExpr> FFilterExpr;
    bool FFiltered = false;
    int FDisableCount = 0;
    bool FPendingLayout = false;
};
