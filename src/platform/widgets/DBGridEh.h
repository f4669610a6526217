// Data grid: shows a dataset of the data layer through a table model that reads the dataset in
// place (no copy). Columns bind by field name; titles may have two levels ("top|bottom");
// title buttons carry sort markers kept in the order they were set; one footer row.
#pragma once

#include "platform/data/DataSet.h"
#include "platform/widgets/Colors.h"
#include "platform/widgets/KeyCodes.h"

#include <QPointer>
#include <QTableView>

#include <vector>

class TDBGridEh;
class TDBGridModel;
class TDBGridFooter;
class TDBGridHeader;

// smDownEh is the ascending marker, smUpEh the descending one.
enum TSortMarkerEh { smNoneEh, smDownEh, smUpEh };
enum TFooterValueType { fvtNon, fvtStaticText, fvtSum, fvtCount };
enum TAllowedOperation : unsigned { alopInsertEh = 1, alopUpdateEh = 2, alopDeleteEh = 4, alopAppendEh = 8 };

class TColumnEh : public QObject {
    Q_OBJECT
public:
    explicit TColumnEh(TDBGridEh* grid);

    TDBGridEh* Grid() const { return FGrid; }
    int Index() const;
    QString FieldName() const { return FFieldName; }
    void SetFieldName(const QString& name);
    // The bound field of the grid's dataset (null when unbound or closed).
    TField* Field() const;

    // Title text; "top|bottom" shares the top part with the neighbours that have the same one.
    QString TitleCaption() const;
    void SetTitleCaption(const QString& caption);
    bool TitleButton() const { return FTitleButton; }
    void SetTitleButton(bool on) { FTitleButton = on; }
    TSortMarkerEh SortMarker() const { return FSortMarker; }
    // Setting a marker appends the column to the grid's marked list; none removes it.
    void SetSortMarker(TSortMarkerEh marker);
    // 1-based place in the marked list, 0 when not marked. Setting 0 or less unmarks.
    int SortIndex() const;
    void SetSortIndex(int index);

    int Width() const { return FWidth; }
    void SetWidth(int w);
    bool Visible() const { return FVisible; }
    void SetVisible(bool v);
    int Tag() const { return FTag; }
    void SetTag(int t) { FTag = t; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool r) { FReadOnly = r; }
    // A check-box column: the first key value ticks ("1"), the second clears ("0").
    bool Checkboxes() const { return FCheckboxes; }
    void SetCheckboxes(bool on);
    QStringList KeyList() const { return FKeyList; }
    void SetKeyList(const QStringList& keys) { FKeyList = keys; }
    Qt::Alignment Alignment() const;
    void SetAlignment(Qt::Alignment a);

    TFooterValueType FooterValueType() const { return FFooterType; }
    void SetFooterValueType(TFooterValueType t);
    QString FooterValue() const { return FFooterValue; }
    void SetFooterValue(const QString& v);
    // The footer as shown: the static text, the formatted sum or the record count.
    QString FooterText() const;

private:
    friend class TDBGridEh;
    friend class TDBGridModel;
    TDBGridEh* FGrid;
    QString FFieldName;
    QString FTitle;
    bool FTitleSet = false;
    bool FTitleButton = false;
    TSortMarkerEh FSortMarker = smNoneEh;
    int FWidth = 64;
    bool FWidthSet = false;
    bool FVisible = true;
    int FTag = 0;
    bool FReadOnly = false;
    bool FCheckboxes = false;
    QStringList FKeyList{QStringLiteral("1"), QStringLiteral("0")};
    Qt::Alignment FAlignment;
    TFooterValueType FFooterType = fvtNon;
    QString FFooterValue;
    int FFieldIndex = -1;
    mutable double FSum = 0;
    mutable bool FSumValid = false;
};

class TDBGridColumnsEh {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TColumnEh* Items(int i) const { return FItems.at(i); }
    TColumnEh* operator[](int i) const { return FItems.at(i); }
    TColumnEh* Add();
    void Clear();
    // The first column bound to the field, without regard to case.
    TColumnEh* FindColumnByName(const QString& fieldName) const;

private:
    friend class TDBGridEh;
    friend class TColumnEh;
    explicit TDBGridColumnsEh(TDBGridEh* grid) : FGrid(grid) {}
    TDBGridEh* FGrid;
    std::vector<TColumnEh*> FItems;  // children of the grid
};

class TDBGridEh : public QTableView {
    Q_OBJECT
public:
    explicit TDBGridEh(QWidget* parent = nullptr);
    ~TDBGridEh() override;

    TDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet* dataSet);

    // Columns. Without columns of its own the grid shows one column per visible field.
    TDBGridColumnsEh& Columns() { return FColumns; }
    const TDBGridColumnsEh& Columns() const { return FColumns; }
    QList<TColumnEh*> SortMarkedColumns() const;
    void ClearSortMarkedColumns();

    int FrozenCols() const { return FFrozenCols; }
    void SetFrozenCols(int n);
    bool RowSelect() const { return FRowSelect; }
    void SetRowSelect(bool on);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool on) { FReadOnly = on; }
    unsigned AllowedOperations() const { return FAllowedOperations; }
    void SetAllowedOperations(unsigned ops) { FAllowedOperations = ops; }
    // A title click cycles the column's marker; with multi marking Ctrl+click adds columns.
    bool AutoSortMarking() const { return FAutoSortMarking; }
    void SetAutoSortMarking(bool on) { FAutoSortMarking = on; }
    bool MultiSortMarking() const { return FMultiSortMarking; }
    void SetMultiSortMarking(bool on) { FMultiSortMarking = on; }
    int FooterRowCount() const { return FFooterRows; }
    void SetFooterRowCount(int n);
    int DefaultRowHeight() const { return FRowHeight; }
    void SetDefaultRowHeight(int h);
    TColor Color() const { return FColor; }
    void SetColor(TColor c);
    TColor TitleFontColor() const { return FTitleFontColor; }
    void SetTitleFontColor(TColor c);
    int Tag() const { return FTag; }
    void SetTag(int t) { FTag = t; }

    // The column under the cursor, and the dataset row (0-based) of the cursor.
    int Col() const;
    int Row() const;
    // A title click on a column (Ctrl when adding to the marking), as the user's: what it sets
    // off runs through the event guard.
    void ClickTitle(int column, bool ctrl = false);
    // Recomputes sums and repaints the footer.
    void SumListRecalc();
    // Toggles the check-box cell of a dataset row (0-based); false when not editable.
    bool ToggleCheck(int column, int row);
    bool CanEditColumn(int column) const;

    // ---- events
    // Background and font of a cell; RecNo is the 1-based record number of the painted row.
    TEvent<void(TColumnEh* Column, int RecNo, TColor& Background, QFont& Font)> OnGetCellParams{
        this, TEventTime::Paint};
    TEvent<void(TColumnEh* Column)> OnTitleBtnClick{this};
    TNotifyEvent OnSortMarkingChanged{this};
    TNotifyEvent OnDblClick{this};
    TKeyEvent OnKeyDown{this};
    TNotifyEvent OnCellClick{this};

protected:
    // Notices of the platform's grid; subclasses override and call the base.
    virtual void SortMarkingChanged();
    virtual void LinkActive(bool active);

    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    friend class TColumnEh;
    friend class TDBGridColumnsEh;
    friend class TDBGridModel;
    friend class TDBGridFooter;
    friend class TDBGridHeader;

    void BindColumns();
    void BuildDefaultColumns();
    void Relayout();
    void ApplyColumn(int index);
    void MarkerChanged(TColumnEh* column, TSortMarkerEh old);
    void InvalidateSums();
    void PositionFooter();
    void UpdateFrozenView();
    void DataSetLayoutChanged();
    void DataSetStateChanged();
    void DataSetCurrentChanged(int row);
    // The current cell to a record's row, in the given column.
    void MoveToRecord(int row, int col);
    bool HasTwoLevelTitles() const;
    void UpdateHeaderHeight();
    void ColumnAdded(TColumnEh* column);

    TDBGridColumnsEh FColumns;
    QPointer<TDataSet> FDataSet;
    std::vector<QMetaObject::Connection> FLinks;
    bool FWasActive = false;
    bool FAutoColumns = true;
    QList<TColumnEh*> FMarked;
    int FFrozenCols = 0;
    bool FRowSelect = false;
    bool FReadOnly = false;
    unsigned FAllowedOperations = alopInsertEh | alopUpdateEh | alopDeleteEh | alopAppendEh;
    bool FAutoSortMarking = false;
    bool FMultiSortMarking = false;
    int FFooterRows = 0;
    int FRowHeight = 19;
    TColor FColor = clWindow;
    TColor FTitleFontColor = clWindowText;
    int FTag = 0;
    bool FSyncing = false;
    TDBGridModel* FModel = nullptr;
    TDBGridHeader* FHeader = nullptr;
    TDBGridFooter* FFooter = nullptr;
    QTableView* FFrozen = nullptr;
};
