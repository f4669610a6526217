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

    TDBGridEh* Grid() const { return fGrid; }
    int Index() const;
    QString FieldName() const { return fFieldName; }
    void SetFieldName(const QString& name);
    // The bound field of the grid's dataset (null when unbound or closed).
    TField* Field() const;

    // Title text; "top|bottom" shares the top part with the neighbours that have the same one.
    QString TitleCaption() const;
    void SetTitleCaption(const QString& caption);
    bool TitleButton() const { return fTitleButton; }
    void SetTitleButton(bool on) { fTitleButton = on; }
    TSortMarkerEh SortMarker() const { return fSortMarker; }
    // Setting a marker appends the column to the grid's marked list; none removes it.
    void SetSortMarker(TSortMarkerEh marker);
    // 1-based place in the marked list, 0 when not marked. Setting 0 or less unmarks.
    int SortIndex() const;
    void SetSortIndex(int index);

    int Width() const { return fWidth; }
    void SetWidth(int w);
    bool Visible() const { return fVisible; }
    void SetVisible(bool v);
    int Tag() const { return fTag; }
    void SetTag(int t) { fTag = t; }
    bool ReadOnly() const { return fReadOnly; }
    void SetReadOnly(bool r) { fReadOnly = r; }
    // A check-box column: the first key value ticks ("1"), the second clears ("0").
    bool Checkboxes() const { return fCheckboxes; }
    void SetCheckboxes(bool on);
    QStringList KeyList() const { return fKeyList; }
    void SetKeyList(const QStringList& keys) { fKeyList = keys; }
    Qt::Alignment Alignment() const;
    void SetAlignment(Qt::Alignment a);

    TFooterValueType FooterValueType() const { return fFooterType; }
    void SetFooterValueType(TFooterValueType t);
    QString FooterValue() const { return fFooterValue; }
    void SetFooterValue(const QString& v);
    // The footer as shown: the static text, the formatted sum or the record count.
    QString FooterText() const;

private:
    friend class TDBGridEh;
    friend class TDBGridModel;
    TDBGridEh* fGrid;
    QString fFieldName;
    QString fTitle;
    bool fTitleSet = false;
    bool fTitleButton = false;
    TSortMarkerEh fSortMarker = smNoneEh;
    int fWidth = 64;
    bool fWidthSet = false;
    bool fVisible = true;
    int fTag = 0;
    bool fReadOnly = false;
    bool fCheckboxes = false;
    QStringList fKeyList{QStringLiteral("1"), QStringLiteral("0")};
    Qt::Alignment fAlignment;
    TFooterValueType fFooterType = fvtNon;
    QString fFooterValue;
    int fFieldIndex = -1;
    mutable double fSum = 0;
    mutable bool fSumValid = false;
};

class TDBGridColumnsEh {
public:
    int Count() const { return static_cast<int>(fItems.size()); }
    TColumnEh* Items(int i) const { return fItems.at(i); }
    TColumnEh* operator[](int i) const { return fItems.at(i); }
    TColumnEh* Add();
    void Clear();
    // The first column bound to the field, without regard to case.
    TColumnEh* FindColumnByName(const QString& fieldName) const;

private:
    friend class TDBGridEh;
    friend class TColumnEh;
    explicit TDBGridColumnsEh(TDBGridEh* grid) : fGrid(grid) {}
    TDBGridEh* fGrid;
    std::vector<TColumnEh*> fItems;  // children of the grid
};

class TDBGridEh : public QTableView {
    Q_OBJECT
public:
    explicit TDBGridEh(QWidget* parent = nullptr);
    ~TDBGridEh() override;

    TDataSet* DataSet() const { return fDataSet; }
    void SetDataSet(TDataSet* dataSet);

    // Columns. Without columns of its own the grid shows one column per visible field.
    TDBGridColumnsEh& Columns() { return fColumns; }
    const TDBGridColumnsEh& Columns() const { return fColumns; }
    QList<TColumnEh*> SortMarkedColumns() const;
    void ClearSortMarkedColumns();

    int FrozenCols() const { return fFrozenCols; }
    void SetFrozenCols(int n);
    bool RowSelect() const { return fRowSelect; }
    void SetRowSelect(bool on);
    bool ReadOnly() const { return fReadOnly; }
    void SetReadOnly(bool on) { fReadOnly = on; }
    unsigned AllowedOperations() const { return fAllowedOperations; }
    void SetAllowedOperations(unsigned ops) { fAllowedOperations = ops; }
    // A title click cycles the column's marker; with multi marking Ctrl+click adds columns.
    bool AutoSortMarking() const { return fAutoSortMarking; }
    void SetAutoSortMarking(bool on) { fAutoSortMarking = on; }
    bool MultiSortMarking() const { return fMultiSortMarking; }
    void SetMultiSortMarking(bool on) { fMultiSortMarking = on; }
    int FooterRowCount() const { return fFooterRows; }
    void SetFooterRowCount(int n);
    int DefaultRowHeight() const { return fRowHeight; }
    void SetDefaultRowHeight(int h);
    TColor Color() const { return fColor; }
    void SetColor(TColor c);
    TColor TitleFontColor() const { return fTitleFontColor; }
    void SetTitleFontColor(TColor c);
    int Tag() const { return fTag; }
    void SetTag(int t) { fTag = t; }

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

    TDBGridColumnsEh fColumns;
    QPointer<TDataSet> fDataSet;
    std::vector<QMetaObject::Connection> fLinks;
    bool fWasActive = false;
    bool fAutoColumns = true;
    QList<TColumnEh*> fMarked;
    int fFrozenCols = 0;
    bool fRowSelect = false;
    bool fReadOnly = false;
    unsigned fAllowedOperations = alopInsertEh | alopUpdateEh | alopDeleteEh | alopAppendEh;
    bool fAutoSortMarking = false;
    bool fMultiSortMarking = false;
    int fFooterRows = 0;
    int fRowHeight = 19;
    TColor fColor = clWindow;
    TColor fTitleFontColor = clWindowText;
    int fTag = 0;
    bool fSyncing = false;
    TDBGridModel* fModel = nullptr;
    TDBGridHeader* fHeader = nullptr;
    TDBGridFooter* fFooter = nullptr;
    QTableView* fFrozen = nullptr;
};
