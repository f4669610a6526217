#pragma once
// Unit AdvDBEh: the system's data grid. Adds sorting by the title sort markers, a query dialog
// that gives a WHERE text and keeps its conditions, a filter dialog over the open dataset, the
// readable listing of the kept conditions, column layouts, a column chooser and a count footer.

#include "grids/ConditionText.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGridEh.h"

// The sort a set of marked columns asks for.
struct TSortSpec {
    QString Fields;     // "f1;f2"
    QString DescFields; // the fields not marked ascending, "f2"
    QString SortText;   // "f1 ASC,f2 DESC"
};
// Marked columns as (field name, ascending) in marking order.
TSortSpec BuildSortSpec(const QList<QPair<QString, bool>>& Marked);

class TAdvCustomDBGridEh : public TDBGridEh {
    Q_OBJECT
public:
    explicit TAdvCustomDBGridEh(QWidget* Parent = nullptr);
    ~TAdvCustomDBGridEh() override;

    bool AutoSorted = false;
    bool ShowSumCount = false;

    // The rows of the last accepted query and filter dialogs.
    TLogicRows QueryItems;
    TLogicRows FilterItems;

    bool QueryDialog(QString& Where, const QString& Caption, const QString& TablePrefixes,
                     const QString& Help, const QString& FieldMap);
    bool FilterDialog(const QString& Caption, const QString& Help, bool ShowVisibleOnly);
    void DescribeConditions(const QString& Extra, QString& Text) const;
    void LoadColumnLayout(const QString& IniFile, const QString& Section, const QString& Dir);
    void SaveColumnLayout(const QString& IniFile, const QString& Section, const QString& Dir);
    void ChooseColumns();
    // Hides the columns of these fields for good: the chooser does not offer them, the query and
    // filter dialogs do not offer their fields, a layout neither shows nor stores them.
    void WithholdColumns(const QStringList& FieldNames);
    // The fields of the withheld columns (Tag 1).
    QStringList WithheldFields() const;
    void ApplySortMarkers();
    void ClearSortMarkers();
    void UpdateCountFooter();

protected:
    void LinkActive(bool Active) override;
    void SortMarkingChanged() override;
};

class TAdvDBGridEh : public TAdvCustomDBGridEh {
    Q_OBJECT
public:
    explicit TAdvDBGridEh(QWidget* Parent = nullptr);
};
