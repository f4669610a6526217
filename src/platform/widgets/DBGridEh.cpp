/*
 * A data grid that shows the rows of a TDataSet through a table model that reads each cell from
 * the dataset when the view asks for it. A custom header draws two-level titles and sort-marker
 * triangles, a footer widget is painted in a margin under the viewport, and an optional second
 * table view laid over the left edge keeps frozen columns in place. Columns are raw pointers in
 * TDBGridColumnsEh, parented to the grid; BindColumns turns each column's field name into a field
 * index whenever the dataset opens, closes or changes layout, and the model is then reset. The
 * current cell and the dataset's current record follow each other in both directions, and FSyncing
 * stops the echo between them. Width and visibility go from a column to the view through
 * ApplyColumn, and a resize dragged by the user comes back through the header's sectionResized
 * signal.
 */
#include "platform/widgets/DBGridEh.h"

#include "platform/data/DataSet.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// Text before the first '|' of a caption, or an empty string when there is none: "Totals|Net"
// gives "Totals".
QString TopTitle(const QString& caption)
{
    const int bar = static_cast<int>(caption.indexOf(QLatin1Char('|')));
    return bar < 0 ? QString() : caption.left(bar);
}

// Text after the first '|', or the whole caption when there is none: "Totals|Net" gives "Net" and
// "A|B|C" gives "B|C".
QString BottomTitle(const QString& caption)
{
    const int bar = static_cast<int>(caption.indexOf(QLatin1Char('|')));
    return bar < 0 ? caption : caption.mid(bar + 1);
}

} // namespace

// ---------------------------------------------------------------- model

class TDBGridModel : public QAbstractTableModel {
public:
    // Parented to the grid, and reads the grid's private state directly through friendship.
    explicit TDBGridModel(TDBGridEh* grid) : QAbstractTableModel(grid), g(grid) {}

    // The table is flat, so child indexes get no rows. With no dataset or a closed one the count
    // is 0; otherwise a model row is the dataset's 0-based row.
    int rowCount(const QModelIndex& parent = {}) const override
    {
        if (parent.isValid() || !g->FDataSet || !g->FDataSet->Active())
            return 0;
        return g->FDataSet->RecordCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : g->FColumns.Count();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        TDataSet* ds = g->FDataSet;
        // A row at or past the current record count yields an empty value instead of a dataset
        // read.
        if (!ds || !ds->Active() || index.row() >= ds->RecordCount())
            return {};
        // operator[] goes through vector::at, so a column index out of range throws rather than
        // reading garbage.
        const TColumnEh* col = g->FColumns[index.column()];
        const int field = col->FFieldIndex;
        switch (role) {
        case Qt::DisplayRole:
            // Unbound columns (field index -1) show nothing, and check-box columns show no text
            // because they answer only CheckStateRole.
            if (field < 0 || col->Checkboxes())
                return {};
            return ds->CellText(index.row(), field);
        case Qt::CheckStateRole:
            if (field < 0 || !col->Checkboxes())
                return {};
            // The cell is ticked when its trimmed text equals the first key. With the default keys
            // {"1","0"}, " 1 " is ticked, while "0" and "yes" are not.
            return ds->CellValue(index.row(), field).toString().trimmed() == col->KeyList().value(0)
                       ? Qt::Checked
                       : Qt::Unchecked;
        case Qt::TextAlignmentRole: return QVariant::fromValue(col->Alignment());
        case Qt::BackgroundRole:
        case Qt::FontRole: {
            // Both roles run OnGetCellParams with the grid's colour and font as defaults and a
            // 1-based RecNo (model row 4 gives 5). The font is returned only when a handler is
            // set; the colour only when it converts to a valid QColor.
            TColor back = g->FColor;
            QFont font = g->font();
            if (g->OnGetCellParams)
                g->OnGetCellParams(g->FColumns[index.column()], index.row() + 1, back, font);
            if (role == Qt::FontRole)
                return g->OnGetCellParams ? QVariant(font) : QVariant();
            const QColor c = ColorToQColor(back);
            return c.isValid() ? QVariant(c) : QVariant();
        }
        default: return {};
        }
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // Only EditRole writes on an editable column reach the dataset. The result is what
        // GuardEvent reports for the write.
        if (!g->CanEditColumn(index.column()) || role != Qt::EditRole)
            return false;
        TColumnEh* col = g->FColumns[index.column()];
        // A value the dataset refuses (text in a number field) is reported here.
        return GuardEvent(g, [&] { g->FDataSet->SetCellValue(index.row(), col->FFieldIndex, value); });
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= g->FColumns.Count())
            return {};
        // Only the bottom part of a two-level title is given as the section's text.
        if (role == Qt::DisplayRole)
            return BottomTitle(g->FColumns[section]->TitleCaption());
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Check-box columns never get ItemIsEditable, so no editor opens on them; they change only
        // through ToggleCheck.
        if (g->CanEditColumn(index.column()) && !g->FColumns[index.column()]->Checkboxes())
            f |= Qt::ItemIsEditable;
        return f;
    }

    using QAbstractTableModel::beginResetModel;
    using QAbstractTableModel::endResetModel;

    void Reset()
    {
        // An empty begin/end pair makes every attached view, the frozen one included, ask for all
        // rows and columns again.
        beginResetModel();
        endResetModel();
    }
    void RowsChanged(int first, int last)
    {
        // Skipped with no columns, since index(last, -1) would be invalid.
        if (columnCount() > 0)
            emit dataChanged(index(first, 0), index(last, columnCount() - 1));
    }
    // max(0, ...) keeps the last section from going negative when there are no columns.
    void HeaderChanged() { emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1)); }

private:
    TDBGridEh* g;
};

// ---------------------------------------------------------------- title header

class TDBGridHeader : public QHeaderView {
public:
    explicit TDBGridHeader(TDBGridEh* grid, QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent), g(grid)
    {
        // Clickable sections feed ClickTitle; a minimum size of 1 lets columns be made very
        // narrow.
        setSectionsClickable(true);
        setHighlightSections(false);
        setDefaultAlignment(Qt::AlignCenter);
        setMinimumSectionSize(1);
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override
    {
        // Each section paints only its own rect. For a shared top title it draws the whole centred
        // text over the full span, clipped to itself, so adjacent sections together show one
        // label.
        if (logical < 0 || logical >= g->FColumns.Count())
            return;
        const TColumnEh* col = g->FColumns[logical];
        const QString caption = col->TitleCaption();
        const QString top = TopTitle(caption);
        const bool twoLevels = g->HasTwoLevelTitles();
        const QColor lines = palette().color(QPalette::Mid);
        painter->save();
        painter->setClipRect(rect);
        painter->fillRect(rect, palette().color(QPalette::Button));
        painter->setPen(ColorToQColor(g->FTitleFontColor));
        QRect bottom = rect;
        if (twoLevels && !top.isEmpty()) {
            // The top part spans the neighbours that share it.
            const auto sharesTop = [&](int visual) {
                const int l = logicalIndex(visual);
                return !isSectionHidden(l) && TopTitle(g->FColumns[l]->TitleCaption()) == top;
            };
            // The run is found in visual order, so moved columns group by where they sit on
            // screen; a hidden section or a different top part ends it.
            int first = visualIndex(logical);
            int last = first;
            while (first > 0 && sharesTop(first - 1))
                --first;
            while (last + 1 < count() && sharesTop(last + 1))
                ++last;
            const int left = sectionViewportPosition(logicalIndex(first));
            const int right = sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
            // The top band is half the section's height. With a rect 40 high the band covers rows
            // 0 to 19 and the bottom title starts at row 20.
            const QRect span(left, rect.top(), right - left, rect.height() / 2);
            painter->drawText(span, Qt::AlignCenter, top);
            painter->save();
            painter->setPen(lines);
            painter->drawLine(rect.left(), span.bottom(), rect.right(), span.bottom());
            painter->restore();
            bottom.setTop(span.bottom() + 1);
        }
        // Two pixels of padding on each side of the bottom title.
        QRect textRect = bottom.adjusted(2, 0, -2, 0);
        if (col->SortMarker() != smNoneEh) {
            // The marker: a small triangle, with the marking order when several are marked.
            const int size = 4;
            // The triangle sits 8 px in from the right edge with size 4. For ascending the base is
            // at cy+2 and the apex at cy-3.
            const int cx = bottom.right() - 8;
            const int cy = bottom.center().y();
            QPolygon tri;
            // Pointing up for ascending (smDownEh), down for descending.
            if (col->SortMarker() == smDownEh)
                tri << QPoint(cx - size, cy + size / 2) << QPoint(cx + size, cy + size / 2) << QPoint(cx, cy - size / 2 - 1);
            else
                tri << QPoint(cx - size, cy - size / 2) << QPoint(cx + size, cy - size / 2) << QPoint(cx, cy + size / 2 + 1);
            painter->save();
            painter->setBrush(palette().color(QPalette::ButtonText));
            painter->drawPolygon(tri);
            painter->restore();
            // The 1-based marking order is drawn only when more than one column is marked, in an
            // 8-px box left of the triangle. Its font is 70% of the current one and never under 5
            // pt, so 9 pt gives 6.3 pt.
            if (g->FMarked.size() > 1) {
                QFont small = painter->font();
                small.setPointSizeF(std::max(5.0, small.pointSizeF() * 0.7));
                painter->save();
                painter->setFont(small);
                painter->drawText(QRect(cx - 14, bottom.top(), 8, bottom.height()), Qt::AlignCenter,
                                  QString::number(col->SortIndex()));
                painter->restore();
            }
            // The title text stops before the number box so the two never overlap.
            textRect.setRight(cx - 14);
        }
        painter->drawText(textRect, Qt::AlignCenter, BottomTitle(caption));
        painter->setPen(lines);
        // Grid lines on the right and bottom edges of each section.
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        painter->restore();
    }

private:
    TDBGridEh* g;
};

// ---------------------------------------------------------------- footer

class TDBGridFooter : public QWidget {
public:
    // A child of the grid that PositionFooter places in the bottom viewport margin.
    explicit TDBGridFooter(TDBGridEh* grid) : QWidget(grid), g(grid) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        const QHeaderView* header = g->horizontalHeader();
        const QColor lines = palette().color(QPalette::Mid);
        // The loop uses the logical column index with the header's viewport positions, so footer
        // cells follow column widths, hiding and horizontal scrolling. Cells fully outside the
        // widget are skipped.
        for (int c = 0; c < g->FColumns.Count(); ++c) {
            if (header->isSectionHidden(c))
                continue;
            const QRect cell(header->sectionViewportPosition(c), 0, header->sectionSize(c), height());
            if (cell.right() < 0 || cell.left() > width())
                continue;
            const TColumnEh* col = g->FColumns[c];
            // Static text is always left-aligned; sums and counts follow the column's alignment,
            // always centred vertically.
            Qt::Alignment align = col->FooterValueType() == fvtStaticText ? Qt::AlignLeft : col->Alignment();
            align = (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(cell.adjusted(2, 0, -2, 0), align, col->FooterText());
            p.setPen(lines);
            p.drawLine(cell.topRight(), cell.bottomRight());
        }
        p.setPen(lines);
        p.drawLine(rect().topLeft(), rect().topRight());
    }

private:
    TDBGridEh* g;
};

// ---------------------------------------------------------------- columns

TColumnEh::TColumnEh(TDBGridEh* grid) : QObject(grid), FGrid(grid) {}

int TColumnEh::Index() const
{
    // A linear search of the grid's list, giving -1 when the column is not in it.
    const auto& items = FGrid->FColumns.FItems;
    const auto it = std::find(items.begin(), items.end(), this);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void TColumnEh::SetFieldName(const QString& name)
{
    FFieldName = name;
    // The new name takes effect only after every column is bound again, the model reset and widths
    // reapplied.
    FGrid->BindColumns();
    FGrid->FModel->Reset();
    FGrid->Relayout();
}

TField* TColumnEh::Field() const
{
    TDataSet* ds = FGrid->FDataSet;
    // Null when there is no dataset, the column is unbound, or the stored index is past the field
    // count.
    return ds && FFieldIndex >= 0 && FFieldIndex < ds->FieldCount() ? ds->Fields(FFieldIndex) : nullptr;
}

QString TColumnEh::TitleCaption() const
{
    // An explicitly set title wins even when it is empty; otherwise the field's display label,
    // then the raw field name.
    if (FTitleSet)
        return FTitle;
    if (const TField* f = Field())
        return f->DisplayLabel();
    return FFieldName;
}

void TColumnEh::SetTitleCaption(const QString& caption)
{
    FTitle = caption;
    FTitleSet = true;
    // A '|' in the new caption can switch the header between one and two levels, so its height is
    // recomputed first.
    FGrid->UpdateHeaderHeight();
    FGrid->FModel->HeaderChanged();
}

void TColumnEh::SetSortMarker(TSortMarkerEh marker)
{
    const TSortMarkerEh old = FSortMarker;
    FSortMarker = marker;
    // The old marker goes along so the grid appends the column to the marked list only when it
    // goes from none to marked.
    FGrid->MarkerChanged(this, old);
}

int TColumnEh::SortIndex() const
{
    // indexOf gives -1 for an unmarked column, so the result is 0; the first marked column gives
    // 1.
    return static_cast<int>(FGrid->FMarked.indexOf(const_cast<TColumnEh*>(this))) + 1;
}

void TColumnEh::SetSortIndex(int index)
{
    // A positive index changes nothing; a column's place in the list follows only the order in
    // which markers were set.
    if (index <= 0 && FSortMarker != smNoneEh)
        SetSortMarker(smNoneEh);
}

void TColumnEh::SetWidth(int w)
{
    // Negative widths become 0, and ApplyColumn hides a column of width 0.
    FWidth = std::max(0, w);
    FWidthSet = true;
    FGrid->ApplyColumn(Index());
}

void TColumnEh::SetVisible(bool v)
{
    FVisible = v;
    // An absent column has Index -1, which ApplyColumn ignores.
    FGrid->ApplyColumn(Index());
}

void TColumnEh::SetCheckboxes(bool on)
{
    FCheckboxes = on;
    // Only a repaint is needed: flags and data read Checkboxes on every query.
    FGrid->viewport()->update();
}

Qt::Alignment TColumnEh::Alignment() const
{
    // Zero flags mean automatic: integer and float fields go right, everything else left, always
    // centred vertically.
    if (FAlignment)
        return FAlignment;
    const TField* f = Field();
    const bool number = f && (f->DataType() == ftInteger || f->DataType() == ftFloat);
    return (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

void TColumnEh::SetAlignment(Qt::Alignment a)
{
    FAlignment = a;
    FGrid->viewport()->update();
}

void TColumnEh::SetFooterValueType(TFooterValueType t)
{
    FFooterType = t;
    // Changing the type drops any cached sum so a later switch back to sum recomputes it.
    FSumValid = false;
    if (FGrid->FFooter)
        FGrid->FFooter->update();
}

void TColumnEh::SetFooterValue(const QString& v)
{
    FFooterValue = v;
    if (FGrid->FFooter)
        FGrid->FFooter->update();
}

QString TColumnEh::FooterText() const
{
    TDataSet* ds = FGrid->FDataSet;
    switch (FFooterType) {
    case fvtStaticText: return FFooterValue;
    case fvtCount: return ds && ds->Active() ? QString::number(ds->RecordCount()) : QString();
    case fvtSum: {
        const TField* f = Field();
        // Field() is already null without a dataset, so ds is dereferenced only when one exists.
        if (!f || !ds->Active())
            return {};
        if (!FSumValid) {
            // Summed once per change of the rows, not per paint.
            double sum = 0;
            const int n = ds->RecordCount();
            for (int r = 0; r < n; ++r)
                sum += ds->CellValue(r, FFieldIndex).toDouble();
            FSum = sum;
            FSumValid = true;
        }
        // An integer field shows the sum rounded to a long long while |sum| is below 9e15, where
        // doubles still hold whole numbers exactly; larger sums are formatted as a double.
        if (f->DataType() == ftInteger && std::abs(FSum) < 9e15)
            return f->DisplayTextOf(QVariant(static_cast<qlonglong>(std::llround(FSum))));
        return f->DisplayTextOf(QVariant(FSum));
    }
    default: return {};
    }
}

TColumnEh* TDBGridColumnsEh::Add()
{
    // ColumnAdded puts it in the list; the first Add while default columns are in use deletes all
    // of them.
    auto* column = new TColumnEh(FGrid); // owned by the grid
    FGrid->ColumnAdded(column);
    return column;
}

void TDBGridColumnsEh::Clear()
{
    // Columns are deleted inside the model reset so no view reads them in between, and the marked
    // list is emptied first so it holds no dangling pointers.
    FGrid->FModel->beginResetModel();
    FGrid->FMarked.clear();
    for (TColumnEh* c : FItems)
        delete c;
    FItems.clear();
    FGrid->FModel->endResetModel();
    FGrid->Relayout();
}

// The first match wins when several columns share a field name.
TColumnEh* TDBGridColumnsEh::FindColumnByName(const QString& fieldName) const
{
    for (TColumnEh* c : FItems)
        if (c->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

// ---------------------------------------------------------------- grid

TDBGridEh::TDBGridEh(QWidget* parent) : QTableView(parent), FColumns(this)
{
    FModel = new TDBGridModel(this);
    // The model is set before the custom header goes in, so the header picks up the grid's model.
    setModel(FModel);
    FHeader = new TDBGridHeader(this, this);
    setHorizontalHeader(FHeader);
    FHeader->setSectionResizeMode(QHeaderView::Interactive);
    // Rows have no header and a fixed height, so every row is FRowHeight tall.
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    // Ctrl is read from the application's modifier state at the moment of the click.
    connect(FHeader, &QHeaderView::sectionClicked, this, [this](int logical) {
        ClickTitle(logical, QApplication::keyboardModifiers() & Qt::ControlModifier);
    });
    connect(FHeader, &QHeaderView::sectionResized, this, [this](int index, int, int size) {
        // ApplyColumn sets FSyncing while it sets widths, so only user drags are stored back in
        // the column. Size 0 (hiding) is not stored, so a hidden column keeps its last width.
        if (!FSyncing && index >= 0 && index < FColumns.Count() && size > 0) {
            FColumns[index]->FWidth = size;  // a user resize
            FColumns[index]->FWidthSet = true;
        }
        if (FFooter)
            FFooter->update();
        UpdateFrozenView();
    });
    // The footer starts hidden. SetDefaultRowHeight then pushes the row height into rows, header
    // and footer margin.
    FFooter = new TDBGridFooter(this);
    FFooter->hide();
    SetDefaultRowHeight(FRowHeight);
}

TDBGridEh::~TDBGridEh()
{
    // The dataset connections are cut before the rest of the view is torn down, so a dataset
    // signal in that time reaches no slot of this grid.
    for (const auto& c : FLinks)
        disconnect(c);
}

void TDBGridEh::SetDataSet(TDataSet* dataSet)
{
    // Links to the previous dataset are cut first, so only one dataset drives the grid. FDataSet
    // is a QPointer and becomes null if the dataset is destroyed.
    for (const auto& c : FLinks)
        disconnect(c);
    FLinks.clear();
    FDataSet = dataSet;
    if (dataSet) {
        FLinks.push_back(connect(dataSet, &TDataSet::LayoutChanged, this, &TDBGridEh::DataSetLayoutChanged));
        FLinks.push_back(connect(dataSet, &TDataSet::StateChanged, this, &TDBGridEh::DataSetStateChanged));
        FLinks.push_back(connect(dataSet, &TDataSet::CurrentChanged, this, &TDBGridEh::DataSetCurrentChanged));
        // An edit to one row invalidates the sums and refreshes only that row.
        FLinks.push_back(connect(dataSet, &TDataSet::DataChanged, this, [this](int row) {
            InvalidateSums();
            FModel->RowsChanged(row, row);
        }));
        // Inserted and removed rows shift row numbers, so they are handled as a full layout
        // change.
        FLinks.push_back(connect(dataSet, &TDataSet::RowInserted, this, [this](int) { DataSetLayoutChanged(); }));
        FLinks.push_back(connect(dataSet, &TDataSet::RowRemoved, this, [this](int) { DataSetLayoutChanged(); }));
        FLinks.push_back(connect(dataSet, &QObject::destroyed, this, [this] {
            FModel->Reset();
            FWasActive = false;
        }));
    }
    // Forcing false makes the state handler rebind whenever the new dataset is open; the layout
    // call then covers the closed case too.
    FWasActive = false;
    DataSetStateChanged();
    DataSetLayoutChanged();
}

void TDBGridEh::DataSetStateChanged()
{
    const bool active = FDataSet && FDataSet->Active();
    // Only a change between open and closed does anything; repeated notices with the same state
    // return at once.
    if (active == FWasActive)
        return;
    FWasActive = active;
    BindColumns();
    FModel->Reset();
    Relayout();
    LinkActive(active);
}

void TDBGridEh::DataSetLayoutChanged()
{
    // A change of open state seen here is passed to the state handler, which does the full
    // rebuild.
    if (FDataSet && FDataSet->Active() != FWasActive) {
        DataSetStateChanged();
        return;
    }
    // Rows sorted or filtered anew: the view stays on the columns the user was looking at.
    const int col = currentIndex().column();
    const int left = horizontalScrollBar()->value();
    BindColumns();
    InvalidateSums();
    FModel->Reset();
    Relayout();
    if (FDataSet && FDataSet->Active()) {
        // The reset cleared the current index, so the row comes back from the dataset's cursor and
        // the column and scroll position from before the reset.
        MoveToRecord(FDataSet->CurrentRow(), col);
        horizontalScrollBar()->setValue(left);
    }
}

void TDBGridEh::DataSetCurrentChanged(int row)
{
    MoveToRecord(row, currentIndex().column());
}

void TDBGridEh::MoveToRecord(int row, int col)
{
    // Ignored while already syncing, so the currentChanged it triggers does not write the row back
    // to the dataset; rows out of range are ignored too.
    if (FSyncing || row < 0 || row >= FModel->rowCount())
        return;
    // A column of -1 (no current cell) becomes 0, and column 7 with 5 columns becomes 4.
    col = std::clamp(col, 0, std::max(0, FColumns.Count() - 1));
    FSyncing = true;
    selectionModel()->setCurrentIndex(FModel->index(row, col),
                                      FRowSelect ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                                 : QItemSelectionModel::ClearAndSelect);
    FSyncing = false;
}

void TDBGridEh::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (FSyncing || !current.isValid() || !FDataSet || !FDataSet->Active())
        return;
    // Only a move to another row that is not already the dataset's record reaches the dataset, as
    // a 1-based RecNo; moving within a row leaves the dataset alone.
    if (current.row() != previous.row() && current.row() != FDataSet->CurrentRow()) {
        FSyncing = true;
        GuardEvent(this, [&] { FDataSet->SetRecNo(current.row() + 1); });
        FSyncing = false;
    }
}

void TDBGridEh::BindColumns()
{
    // Default columns are rebuilt first so the binding below covers the new list.
    if (FAutoColumns)
        BuildDefaultColumns();
    for (TColumnEh* c : FColumns.FItems) {
        // Every column starts unbound with its sum invalid, so closing the dataset unbinds all of
        // them.
        c->FFieldIndex = -1;
        c->FSumValid = false;
        if (!FDataSet || !FDataSet->Active() || c->FFieldName.isEmpty())
            continue;
        if (const TField* f = FDataSet->FindField(c->FFieldName))
            c->FFieldIndex = f->Index();
    }
    // Display labels come from the bound fields, so captions and with them the header levels can
    // change here.
    UpdateHeaderHeight();
}

void TDBGridEh::BuildDefaultColumns()
{
    if (!FDataSet || !FDataSet->Active())
        return;
    QStringList names;
    for (int i = 0; i < FDataSet->FieldCount(); ++i)
        if (FDataSet->Fields(i)->Visible())
            names << FDataSet->Fields(i)->FieldName();
    QStringList current;
    for (const TColumnEh* c : FColumns.FItems)
        current << c->FFieldName;
    // The columns are kept when the visible field names match in the same order, so reopening the
    // same query keeps widths and markers.
    if (names == current)
        return;
    // The field list changed: one column per visible field.
    FMarked.clear();
    for (TColumnEh* c : FColumns.FItems)
        delete c;
    FColumns.FItems.clear();
    for (const QString& name : names) {
        auto* column = new TColumnEh(this); // owned by the grid
        column->FFieldName = name;
        const TField* f = FDataSet->FindField(name);
        if (f && f->DisplayWidth() > 0)
            column->FWidth = f->DisplayWidth() * fontMetrics().averageCharWidth() + 4;
        FColumns.FItems.push_back(column);
    }
}

void TDBGridEh::ColumnAdded(TColumnEh* column)
{
    // Default columns end for good: FAutoColumns is never set back to true in this code.
    if (FAutoColumns) {
        // The first column of its own ends the default columns.
        FAutoColumns = false;
        FMarked.clear();
        for (TColumnEh* c : FColumns.FItems)
            delete c;
        FColumns.FItems.clear();
    }
    FModel->beginResetModel();
    FColumns.FItems.push_back(column);
    FModel->endResetModel();
    Relayout();
}

void TDBGridEh::Relayout()
{
    // Every column's width and visibility are reapplied, then header height, frozen view and
    // footer, in that order.
    for (int i = 0; i < FColumns.Count(); ++i)
        ApplyColumn(i);
    UpdateHeaderHeight();
    UpdateFrozenView();
    if (FFooter)
        FFooter->update();
}

void TDBGridEh::ApplyColumn(int index)
{
    if (index < 0 || index >= FColumns.Count())
        return;
    const TColumnEh* c = FColumns[index];
    // FSyncing marks the resize signals these calls emit as not coming from the user.
    FSyncing = true;
    setColumnHidden(index, !c->FVisible || c->FWidth <= 0);
    if (c->FVisible && c->FWidth > 0)
        setColumnWidth(index, c->FWidth);
    FSyncing = false;
    if (FFooter)
        FFooter->update();
    UpdateFrozenView();
}

bool TDBGridEh::HasTwoLevelTitles() const
{
    // Two levels apply to the whole header once any caption has a '|'.
    return std::any_of(FColumns.FItems.begin(), FColumns.FItems.end(),
                       [](const TColumnEh* c) { return c->TitleCaption().contains(QLatin1Char('|')); });
}

void TDBGridEh::UpdateHeaderHeight()
{
    // One row height per level plus 2: a row height of 19 gives 21, or 40 with two levels.
    FHeader->setFixedHeight(FRowHeight * (HasTwoLevelTitles() ? 2 : 1) + 2);
    FHeader->viewport()->update();
}

QList<TColumnEh*> TDBGridEh::SortMarkedColumns() const
{
    // A copy in marking order, so callers cannot change the grid's list.
    return FMarked;
}

void TDBGridEh::ClearSortMarkedColumns()
{
    // Markers are cleared directly, without MarkerChanged and without raising
    // OnSortMarkingChanged.
    for (TColumnEh* c : FColumns.FItems)
        c->FSortMarker = smNoneEh;
    FMarked.clear();
    FHeader->viewport()->update();
}

void TDBGridEh::MarkerChanged(TColumnEh* column, TSortMarkerEh old)
{
    // Changing only the direction keeps the column's place: mark A then B and A is 1, B is 2;
    // flipping A leaves it at 1.
    if (column->FSortMarker == smNoneEh)
        FMarked.removeAll(column);
    else if (old == smNoneEh && !FMarked.contains(column))
        FMarked.append(column);
    FHeader->viewport()->update();
}

void TDBGridEh::ClickTitle(int column, bool ctrl)
{
    if (column < 0 || column >= FColumns.Count())
        return;
    TColumnEh* col = FColumns[column];
    // Columns without a title button ignore clicks entirely, and their handler does not run
    // either.
    if (!col->TitleButton())
        return;
    // Sorting by the new markers may fail (a marked field the dataset lacks): the error is shown,
    // the markers go back to what they were and the title's own handler does not run.
    std::vector<TSortMarkerEh> markers;
    // Markers are saved by position, along with the marked list, so a failed sort can be undone.
    for (const TColumnEh* c : FColumns.FItems)
        markers.push_back(c->FSortMarker);
    const QList<TColumnEh*> marked = FMarked;
    const bool sorted = !FAutoSortMarking || GuardEvent(this, [&] {
        // The marker cycles none → ascending → descending → ascending; only descending leads back
        // to ascending.
        const TSortMarkerEh next = col->SortMarker() == smDownEh ? smUpEh : smDownEh;
        if (!(FMultiSortMarking && ctrl)) {
            for (TColumnEh* other : FColumns.FItems)
                if (other != col)
                    other->FSortMarker = smNoneEh;
            // Without multi marking and Ctrl, every other column is unmarked and drops out of the
            // list before this one is set.
            FMarked.removeIf([col](TColumnEh* c) { return c != col; });
        }
        col->SetSortMarker(next);
        SortMarkingChanged();
    });
    if (!sorted) {
        // Restored by position, stopping at the shorter list in case the column count changed in
        // between.
        for (std::size_t i = 0; i < markers.size() && i < FColumns.FItems.size(); ++i)
            FColumns.FItems[i]->FSortMarker = markers[i];
        FMarked = marked;
        FHeader->viewport()->update();
        return;
    }
    // Without auto marking, sorted is true and only the title's handler runs.
    OnTitleBtnClick(col);
}

void TDBGridEh::SortMarkingChanged()
{
    if (OnSortMarkingChanged)
        OnSortMarkingChanged();
}

void TDBGridEh::LinkActive(bool)
{
}

void TDBGridEh::InvalidateSums()
{
    // Sums are recomputed lazily by FooterText on the next footer paint.
    for (TColumnEh* c : FColumns.FItems)
        c->FSumValid = false;
    if (FFooter)
        FFooter->update();
}

void TDBGridEh::SumListRecalc()
{
    InvalidateSums();
}

void TDBGridEh::SetFooterRowCount(int n)
{
    // At most one footer row; the bottom margin reserves one row height plus a line, 20 px for a
    // row height of 19.
    FFooterRows = std::clamp(n, 0, 1);
    setViewportMargins(0, 0, 0, FFooterRows ? FRowHeight + 1 : 0);
    FFooter->setVisible(FFooterRows > 0);
    PositionFooter();
}

void TDBGridEh::SetDefaultRowHeight(int h)
{
    // At least 1. The footer call keeps the same row count so its margin follows the new height.
    FRowHeight = std::max(1, h);
    verticalHeader()->setDefaultSectionSize(FRowHeight);
    UpdateHeaderHeight();
    SetFooterRowCount(FFooterRows);
}

void TDBGridEh::SetColor(TColor c)
{
    FColor = c;
    // The palette's Base colour paints the cells; FColor is also the default background given to
    // OnGetCellParams.
    SetPaletteColor(this, QPalette::Base, c);
}

void TDBGridEh::SetTitleFontColor(TColor c)
{
    FTitleFontColor = c;
    FHeader->viewport()->update();
}

void TDBGridEh::SetRowSelect(bool on)
{
    FRowSelect = on;
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    // The frozen view shares the selection model, so it must select rows the same way as the main
    // view.
    if (FFrozen)
        FFrozen->setSelectionBehavior(selectionBehavior());
}

bool TDBGridEh::CanEditColumn(int column) const
{
    // Editing needs the grid not read-only, update allowed, the column not read-only, bound and an
    // open dataset.
    if (FReadOnly || !(FAllowedOperations & alopUpdateEh) || column < 0 || column >= FColumns.Count())
        return false;
    const TColumnEh* c = FColumns[column];
    return !c->FReadOnly && c->FFieldIndex >= 0 && FDataSet && FDataSet->Active();
}

bool TDBGridEh::ToggleCheck(int column, int row)
{
    if (!CanEditColumn(column) || !FColumns[column]->Checkboxes() || row < 0 || row >= FModel->rowCount())
        return false;
    const TColumnEh* c = FColumns[column];
    // Writes the second key when the cell is ticked and the first otherwise: a "1" cell gets "0".
    // A failed write is not caught here; both callers in this file wrap it in GuardEvent.
    const bool ticked = FModel->data(FModel->index(row, column), Qt::CheckStateRole).toInt() == Qt::Checked;
    FDataSet->SetCellValue(row, c->FFieldIndex, c->KeyList().value(ticked ? 1 : 0));
    return true;
}

int TDBGridEh::Col() const
{
    // Col is 0 and Row is -1 when there is no current cell.
    return currentIndex().isValid() ? currentIndex().column() : 0;
}

int TDBGridEh::Row() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void TDBGridEh::SetFrozenCols(int n)
{
    // Negative counts become 0. The frozen view is created on the first positive count and never
    // deleted; a count of 0 only hides it.
    FFrozenCols = std::max(0, n);
    if (FFrozenCols > 0 && !FFrozen) {
        // A second view over the same model and selection, laid over the left columns.
        FFrozen = new QTableView(this);
        FFrozen->setModel(FModel);
        // It shares the model and selection, so both views show the same rows and current cell;
        // its scroll bars are hidden and tied to the main view's.
        FFrozen->setSelectionModel(selectionModel());
        FFrozen->setHorizontalHeader(new TDBGridHeader(this, FFrozen));
        FFrozen->verticalHeader()->hide();
        FFrozen->verticalHeader()->setMinimumSectionSize(1);
        FFrozen->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // No focus and no editing, so keys and editors always belong to the main grid.
        FFrozen->setFocusPolicy(Qt::NoFocus);
        FFrozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        FFrozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        FFrozen->setEditTriggers(QAbstractItemView::NoEditTriggers);
        FFrozen->setFrameShape(QFrame::NoFrame);
        FFrozen->setSelectionBehavior(selectionBehavior());
        connect(verticalScrollBar(), &QScrollBar::valueChanged, FFrozen->verticalScrollBar(), &QScrollBar::setValue);
        connect(FFrozen->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
        // A model reset can change which columns exist, so the frozen columns are laid out again
        // after it.
        connect(FModel, &QAbstractItemModel::modelReset, this, [this] { UpdateFrozenView(); });
    }
    UpdateFrozenView();
}

void TDBGridEh::UpdateFrozenView()
{
    if (!FFrozen)
        return;
    if (FFrozenCols <= 0) {
        FFrozen->hide();
        return;
    }
    int width = 0;
    for (int c = 0; c < FColumns.Count(); ++c) {
        // Only the first FFrozenCols logical columns that the main view also shows appear, with
        // the main view's widths. Frozen 2 with widths 64 and 80 gives a view 145 px wide.
        const bool shown = c < FFrozenCols && !isColumnHidden(c);
        FFrozen->setColumnHidden(c, !shown);
        if (shown) {
            FFrozen->setColumnWidth(c, columnWidth(c));
            width += columnWidth(c);
        }
    }
    FFrozen->verticalHeader()->setDefaultSectionSize(FRowHeight);
    FFrozen->horizontalHeader()->setFixedHeight(FHeader->height());
    // Placed inside the frame over the left edge, tall enough for the header and viewport but not
    // the footer.
    FFrozen->setGeometry(frameWidth(), frameWidth(), width + 1, viewport()->height() + FHeader->height());
    FFrozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
    FFrozen->show();
    FFrozen->raise();
}

void TDBGridEh::PositionFooter()
{
    if (!FFooter)
        return;
    const QRect vp = viewport()->geometry();
    // Directly under the viewport, in the bottom margin, and as wide as the viewport.
    FFooter->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), FRowHeight + 1);
    FFooter->update();
}

void TDBGridEh::keyPressEvent(QKeyEvent* event)
{
    if (OnKeyDown) {
        // Only keys that map to a VK code (non-zero) are offered to the handler; a false return
        // stops the key.
        int key = QtKeyToVK(event->key());
        // A handler that raised has had its say: the key goes no further.
        if (key != 0 && (!OnKeyDown(key, event->modifiers()) || key == 0))
            return;
    }
    // Tab and Shift+Tab move between the cells; Ctrl+Tab and Ctrl+Shift+Tab leave the grid, as
    // in the other widgets that keep Tab for themselves.
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        && (event->modifiers() & Qt::ControlModifier)) {
        const bool forward = event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
        QWidget::focusNextPrevChild(forward);
        event->accept();
        return;
    }
    const QModelIndex cur = currentIndex();
    // Space on a check-box cell toggles it and is not passed on, so it does not also start an
    // editor.
    if (event->key() == Qt::Key_Space && cur.isValid() && cur.column() < FColumns.Count() &&
        FColumns[cur.column()]->Checkboxes()) {
        GuardEvent(this, [&] { ToggleCheck(cur.column(), cur.row()); });
        return;
    }
    QTableView::keyPressEvent(event);
}

void TDBGridEh::mousePressEvent(QMouseEvent* event)
{
    // The cell is found before the base handler runs; the base handler may move the current cell
    // and, through it, the dataset's record.
    const QModelIndex idx = indexAt(event->position().toPoint());
    QTableView::mousePressEvent(event);
    // Only a left press on a check-box cell toggles it; OnCellClick fires for any valid cell and
    // any button.
    if (idx.isValid() && idx.column() < FColumns.Count() && FColumns[idx.column()]->Checkboxes() &&
        event->button() == Qt::LeftButton)
        GuardEvent(this, [&] { ToggleCheck(idx.column(), idx.row()); });
    if (idx.isValid() && OnCellClick)
        OnCellClick();
}

void TDBGridEh::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base handler may open an editor first; OnDblClick fires wherever the double click lands.
    QTableView::mouseDoubleClickEvent(event);
    if (OnDblClick)
        OnDblClick();
}

void TDBGridEh::updateGeometries()
{
    QTableView::updateGeometries();
    // The table view sets the margins of its headers and drops the footer's row at the bottom.
    QMargins margins = viewportMargins();
    const int footer = FFooterRows ? FRowHeight + 1 : 0;
    // The margin is set only when it differs, so the relayout it causes does not keep repeating.
    if (margins.bottom() != footer) {
        margins.setBottom(footer);
        setViewportMargins(margins);
    }
    PositionFooter();
    UpdateFrozenView();
}

void TDBGridEh::scrollContentsBy(int dx, int dy)
{
    // Footer cells use the header's viewport positions, so horizontal scrolling must repaint them.
    QTableView::scrollContentsBy(dx, dy);
    if (FFooter)
        FFooter->update();
}

void TDBGridEh::resizeEvent(QResizeEvent* event)
{
    // Footer and frozen view are sized from the viewport, so both follow each resize.
    QTableView::resizeEvent(event);
    PositionFooter();
    UpdateFrozenView();
}
