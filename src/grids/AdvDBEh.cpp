/*
 * Extends the data grid with sorting by title markers, query and filter dialogs, INI column
 * layouts, withheld columns and a count footer. SortMarkingChanged routes to ApplySortMarkers when
 * AutoSorted is set. ApplySortMarkers turns the marked columns into a TSortSpec, then into a
 * client-dataset index or an ADO sort. The dialogs keep their accepted rows in QueryItems and
 * FilterItems, and DescribeConditions turns these rows into text. Withheld columns carry Tag 1;
 * the layouts, the dialogs and WithheldFields all treat that tag the same way.
 */
#include "grids/AdvDBEh.h"

#include "grids/ColumnLayout.h"
#include "grids/UnitChooseDBFields.h"
#include "grids/UnitQuerySet.h"
#include "platform/data/ADODataSet.h"
#include "platform/data/ClientDataSet.h"
#include "platform/win/EventGuard.h"
#include "shell/global.h"

#include <QPlainTextEdit>

#include <exception>

TSortSpec BuildSortSpec(const QList<QPair<QString, bool>>& Marked)
{
    QStringList fields, desc, sort;
    // If every column is ascending, DescFields comes out as an empty string.
    for (const auto& [name, ascending] : Marked) {
        fields << name;
        if (!ascending)
            desc << name;
        sort << name + (ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    }
    return {fields.join(QLatin1Char(';')), desc.join(QLatin1Char(';')), sort.join(QLatin1Char(','))};
}

TAdvCustomDBGridEh::TAdvCustomDBGridEh(QWidget* Parent)
    : TDBGridEh(Parent)
{
}

TAdvCustomDBGridEh::~TAdvCustomDBGridEh() = default;

TAdvDBGridEh::TAdvDBGridEh(QWidget* Parent)
    : TAdvCustomDBGridEh(Parent)
{
}

bool TAdvCustomDBGridEh::QueryDialog(QString& Where, const QString& Caption, const QString& TablePrefixes,
                                     const QString& Help, const QString& FieldMap)
{
    // Where is cleared first, so a cancelled dialog leaves it empty, not holding the previous
    // text.
    Where.clear();
    const std::unique_ptr<TFrmQuerySet> form =
        TFrmQuerySet::CreateQuery(Caption, TablePrefixes, Help, &QueryItems, FieldMap);
    form->DataSet = DataSet();
    form->WithheldFields = WithheldFields();
    if (form->exec() != 1)
        return false;
    QueryItems = form->Rows();
    Where = form->memSQL->toPlainText().trimmed();
    return true;
}

bool TAdvCustomDBGridEh::FilterDialog(const QString& Caption, const QString& Help, bool ShowVisibleOnly)
{
    const std::unique_ptr<TFrmQuerySet> form =
        TFrmQuerySet::CreateFilter(Caption, QString(), Help, &FilterItems, ShowVisibleOnly);
    form->DataSet = DataSet();
    form->WithheldFields = WithheldFields();
    if (form->exec() != 1)
        return false;
    TDataSet* ds = DataSet();
    if (!ds)
        return false;
    const QString oldFilter = ds->Filter();
    const bool oldFiltered = ds->Filtered();
    // The filter is switched off before the new text is set, and back on afterwards.
    try {
        ds->SetFiltered(false);
        ds->SetFilter(form->memSQL->toPlainText().trimmed());
        ds->SetFiltered(true);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // The dataset goes back to the filter it had; the rows stay as they were.
        try {
            ds->SetFilter(oldFilter);
            ds->SetFiltered(oldFiltered);
        } catch (...) {
            ds->SetFiltered(false);
        }
        ShowEventError(this, error);
        return false;
    }
    // FilterItems is updated only after the filter has applied, so a rejected filter keeps the
    // previous rows in the dialog.
    FilterItems = form->Rows();
    return true;
}

void TAdvCustomDBGridEh::DescribeConditions(const QString& Extra, QString& Text) const
{
    Text = DescribeConditionRows(QueryItems, FilterItems, Extra);
}

void TAdvCustomDBGridEh::LoadColumnLayout(const QString& IniFile, const QString& Section, const QString& Dir)
{
    const QString dir = LayoutDir(Dir);
    for (int i = 0; i < Columns().Count(); ++i) {
        TColumnEh* column = Columns()[i];
        const TLayoutValue value =
            ParseLayoutValue(ReadIni(IniFile, Section, column->FieldName(), LayoutDefault, dir));
        // A withheld column is hidden whatever the INI says; any other column shows only when its
        // stored flag is "1". The width is applied to hidden columns too.
        column->SetVisible(!WithheldColumn(column->Tag()) && value.Flag == QLatin1String("1"));
        if (IsInteger(value.Width) && value.Width != QLatin1String("0"))
            column->SetWidth(value.Width.toInt());
    }
}

void TAdvCustomDBGridEh::SaveColumnLayout(const QString& IniFile, const QString& Section, const QString& Dir)
{
    const QString dir = LayoutDir(Dir);
    for (int i = 0; i < Columns().Count(); ++i) {
        const TColumnEh* column = Columns()[i];
        // Withheld columns are skipped, so whatever entry was stored for them before stays in the
        // file.
        if (WithheldColumn(column->Tag()))
            continue;
        WriteIni(IniFile, Section, column->FieldName(), LayoutValueText(column->Visible(), column->Width()),
                 dir);
    }
}

QStringList TAdvCustomDBGridEh::WithheldFields() const
{
    QStringList names;
    for (int i = 0; i < Columns().Count(); ++i)
        if (WithheldColumn(Columns()[i]->Tag()))
            names << Columns()[i]->FieldName();
    return names;
}

void TAdvCustomDBGridEh::WithholdColumns(const QStringList& FieldNames)
{
    for (const QString& name : FieldNames)
        if (TColumnEh* column = Columns().FindColumnByName(name)) {
            column->SetTag(1);
            column->SetVisible(false);
        }
}

void TAdvCustomDBGridEh::ChooseColumns()
{
    TFrmChooseDBFields form(this);
    form.Grid = this;
    form.exec();
}

void TAdvCustomDBGridEh::SortMarkingChanged()
{
    if (AutoSorted)
        ApplySortMarkers();
    else
        TDBGridEh::SortMarkingChanged();
}

void TAdvCustomDBGridEh::ApplySortMarkers()
{
    TDataSet* ds = DataSet();
    const QList<TColumnEh*> marked = SortMarkedColumns();
    if (!ds || !ds->Active() || ds->IsEmpty() || marked.isEmpty())
        return;
    QList<QPair<QString, bool>> keys;
    for (const TColumnEh* column : marked)
        keys.append({column->FieldName(), column->SortMarker() == smDownEh});
    const TSortSpec spec = BuildSortSpec(keys);

    if (auto* cds = qobject_cast<TClientDataSet*>(ds)) {
        const QString name = QStringLiteral("customindex");
        // The index list is refreshed before the check, and an existing "customindex" is deleted
        // so that AddIndex never meets the same name twice.
        cds->IndexDefs().Update();
        if (cds->IndexDefs().IndexOf(name) >= 0)
            cds->DeleteIndex(name);
        cds->AddIndex(name, spec.Fields, ixCaseInsensitive, spec.DescFields);
        cds->SetIndexName(name);
    } else if (auto* ado = qobject_cast<TADODataSet*>(ds)) {
        // The sort is cleared before the new text is set.
        ado->SetSort(QString());
        ado->SetSort(spec.SortText);
    }
}

void TAdvCustomDBGridEh::ClearSortMarkers()
{
    for (int i = 0; i < Columns().Count(); ++i)
        Columns()[i]->SetSortMarker(smNoneEh);
}

void TAdvCustomDBGridEh::LinkActive(bool Active)
{
    TDBGridEh::LinkActive(Active);
    // Markers are cleared on every activation change, so no marker stays on data that was opened
    // or closed.
    ClearSortMarkers();
    if (ShowSumCount)
        UpdateCountFooter();
}

void TAdvCustomDBGridEh::UpdateCountFooter()
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active())
        return;
    const int n = ds->RecordCount();
    for (int i = 0; i < Columns().Count(); ++i) {
        TColumnEh* column = Columns()[i];
        // Count texts left on any column are cleared first, so the count moves when the first
        // visible column changes.
        if (column->FooterValueType() == fvtStaticText && column->FooterValue().contains(QStringLiteral("合计")))
            column->SetFooterValue(QString());
    }
    for (int i = 0; i < Columns().Count(); ++i) {
        TColumnEh* column = Columns()[i];
        if (!column->Visible())
            continue;
        // Only the first visible column is considered. It gets the count only if its footer is
        // empty or static text; a footer of another type is kept and no count is shown. With 12
        // records the text reads 合计:12条.
        if (column->FooterValueType() == fvtNon || column->FooterValueType() == fvtStaticText) {
            column->SetFooterValueType(fvtStaticText);
            column->SetFooterValue(QStringLiteral("合计:%1条").arg(n));
        }
        break;
    }
}
