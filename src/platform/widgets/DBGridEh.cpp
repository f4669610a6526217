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

QString TopTitle(const QString& caption)
{
    const int bar = static_cast<int>(caption.indexOf(QLatin1Char('|')));
    return bar < 0 ? QString() : caption.left(bar);
}

QString BottomTitle(const QString& caption)
{
    const int bar = static_cast<int>(caption.indexOf(QLatin1Char('|')));
    return bar < 0 ? caption : caption.mid(bar + 1);
}

} // namespace

// ---------------------------------------------------------------- model

class TDBGridModel : public QAbstractTableModel {
public:
    explicit TDBGridModel(TDBGridEh* grid) : QAbstractTableModel(grid), g(grid) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        if (parent.isValid() || !g->fDataSet || !g->fDataSet->Active())
            return 0;
        return g->fDataSet->RecordCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : g->fColumns.Count();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        TDataSet* ds = g->fDataSet;
        if (!ds || !ds->Active() || index.row() >= ds->RecordCount())
            return {};
        const TColumnEh* col = g->fColumns[index.column()];
        const int field = col->fFieldIndex;
        switch (role) {
        case Qt::DisplayRole:
            if (field < 0 || col->Checkboxes())
                return {};
            return ds->CellText(index.row(), field);
        case Qt::CheckStateRole:
            if (field < 0 || !col->Checkboxes())
                return {};
            return ds->CellValue(index.row(), field).toString().trimmed() == col->KeyList().value(0)
                       ? Qt::Checked
                       : Qt::Unchecked;
        case Qt::TextAlignmentRole: return QVariant::fromValue(col->Alignment());
        case Qt::BackgroundRole:
        case Qt::FontRole: {
            TColor back = g->fColor;
            QFont font = g->font();
            if (g->OnGetCellParams)
                g->OnGetCellParams(g->fColumns[index.column()], index.row() + 1, back, font);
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
        if (!g->CanEditColumn(index.column()) || role != Qt::EditRole)
            return false;
        TColumnEh* col = g->fColumns[index.column()];
        // A value the dataset refuses (text in a number field) is reported here.
        return GuardEvent(g, [&] { g->fDataSet->SetCellValue(index.row(), col->fFieldIndex, value); });
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= g->fColumns.Count())
            return {};
        if (role == Qt::DisplayRole)
            return BottomTitle(g->fColumns[section]->TitleCaption());
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (g->CanEditColumn(index.column()) && !g->fColumns[index.column()]->Checkboxes())
            f |= Qt::ItemIsEditable;
        return f;
    }

    using QAbstractTableModel::beginResetModel;
    using QAbstractTableModel::endResetModel;

    void Reset()
    {
        beginResetModel();
        endResetModel();
    }
    void RowsChanged(int first, int last)
    {
        if (columnCount() > 0)
            emit dataChanged(index(first, 0), index(last, columnCount() - 1));
    }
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
        setSectionsClickable(true);
        setHighlightSections(false);
        setDefaultAlignment(Qt::AlignCenter);
        setMinimumSectionSize(1);
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override
    {
        if (logical < 0 || logical >= g->fColumns.Count())
            return;
        const TColumnEh* col = g->fColumns[logical];
        const QString caption = col->TitleCaption();
        const QString top = TopTitle(caption);
        const bool twoLevels = g->HasTwoLevelTitles();
        const QColor lines = palette().color(QPalette::Mid);
        painter->save();
        painter->setClipRect(rect);
        painter->fillRect(rect, palette().color(QPalette::Button));
        painter->setPen(ColorToQColor(g->fTitleFontColor));
        QRect bottom = rect;
        if (twoLevels && !top.isEmpty()) {
            // The top part spans the neighbours that share it.
            const auto sharesTop = [&](int visual) {
                const int l = logicalIndex(visual);
                return !isSectionHidden(l) && TopTitle(g->fColumns[l]->TitleCaption()) == top;
            };
            int first = visualIndex(logical);
            int last = first;
            while (first > 0 && sharesTop(first - 1))
                --first;
            while (last + 1 < count() && sharesTop(last + 1))
                ++last;
            const int left = sectionViewportPosition(logicalIndex(first));
            const int right = sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
            const QRect span(left, rect.top(), right - left, rect.height() / 2);
            painter->drawText(span, Qt::AlignCenter, top);
            painter->save();
            painter->setPen(lines);
            painter->drawLine(rect.left(), span.bottom(), rect.right(), span.bottom());
            painter->restore();
            bottom.setTop(span.bottom() + 1);
        }
        QRect textRect = bottom.adjusted(2, 0, -2, 0);
        if (col->SortMarker() != smNoneEh) {
            // The marker: a small triangle, with the marking order when several are marked.
            const int size = 4;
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
            if (g->fMarked.size() > 1) {
                QFont small = painter->font();
                small.setPointSizeF(std::max(5.0, small.pointSizeF() * 0.7));
                painter->save();
                painter->setFont(small);
                painter->drawText(QRect(cx - 14, bottom.top(), 8, bottom.height()), Qt::AlignCenter,
                                  QString::number(col->SortIndex()));
                painter->restore();
            }
            textRect.setRight(cx - 14);
        }
        painter->drawText(textRect, Qt::AlignCenter, BottomTitle(caption));
        painter->setPen(lines);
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
    explicit TDBGridFooter(TDBGridEh* grid) : QWidget(grid), g(grid) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        const QHeaderView* header = g->horizontalHeader();
        const QColor lines = palette().color(QPalette::Mid);
        for (int c = 0; c < g->fColumns.Count(); ++c) {
            if (header->isSectionHidden(c))
                continue;
            const QRect cell(header->sectionViewportPosition(c), 0, header->sectionSize(c), height());
            if (cell.right() < 0 || cell.left() > width())
                continue;
            const TColumnEh* col = g->fColumns[c];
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

TColumnEh::TColumnEh(TDBGridEh* grid) : QObject(grid), fGrid(grid) {}

int TColumnEh::Index() const
{
    const auto& items = fGrid->fColumns.fItems;
    const auto it = std::find(items.begin(), items.end(), this);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void TColumnEh::SetFieldName(const QString& name)
{
    fFieldName = name;
    fGrid->BindColumns();
    fGrid->fModel->Reset();
    fGrid->Relayout();
}

TField* TColumnEh::Field() const
{
    TDataSet* ds = fGrid->fDataSet;
    return ds && fFieldIndex >= 0 && fFieldIndex < ds->FieldCount() ? ds->Fields(fFieldIndex) : nullptr;
}

QString TColumnEh::TitleCaption() const
{
    if (fTitleSet)
        return fTitle;
    if (const TField* f = Field())
        return f->DisplayLabel();
    return fFieldName;
}

void TColumnEh::SetTitleCaption(const QString& caption)
{
    fTitle = caption;
    fTitleSet = true;
    fGrid->UpdateHeaderHeight();
    fGrid->fModel->HeaderChanged();
}

void TColumnEh::SetSortMarker(TSortMarkerEh marker)
{
    const TSortMarkerEh old = fSortMarker;
    fSortMarker = marker;
    fGrid->MarkerChanged(this, old);
}

int TColumnEh::SortIndex() const
{
    return static_cast<int>(fGrid->fMarked.indexOf(const_cast<TColumnEh*>(this))) + 1;
}

void TColumnEh::SetSortIndex(int index)
{
    if (index <= 0 && fSortMarker != smNoneEh)
        SetSortMarker(smNoneEh);
}

void TColumnEh::SetWidth(int w)
{
    fWidth = std::max(0, w);
    fWidthSet = true;
    fGrid->ApplyColumn(Index());
}

void TColumnEh::SetVisible(bool v)
{
    fVisible = v;
    fGrid->ApplyColumn(Index());
}

void TColumnEh::SetCheckboxes(bool on)
{
    fCheckboxes = on;
    fGrid->viewport()->update();
}

Qt::Alignment TColumnEh::Alignment() const
{
    if (fAlignment)
        return fAlignment;
    const TField* f = Field();
    const bool number = f && (f->DataType() == ftInteger || f->DataType() == ftFloat);
    return (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

void TColumnEh::SetAlignment(Qt::Alignment a)
{
    fAlignment = a;
    fGrid->viewport()->update();
}

void TColumnEh::SetFooterValueType(TFooterValueType t)
{
    fFooterType = t;
    fSumValid = false;
    if (fGrid->fFooter)
        fGrid->fFooter->update();
}

void TColumnEh::SetFooterValue(const QString& v)
{
    fFooterValue = v;
    if (fGrid->fFooter)
        fGrid->fFooter->update();
}

QString TColumnEh::FooterText() const
{
    TDataSet* ds = fGrid->fDataSet;
    switch (fFooterType) {
    case fvtStaticText: return fFooterValue;
    case fvtCount: return ds && ds->Active() ? QString::number(ds->RecordCount()) : QString();
    case fvtSum: {
        const TField* f = Field();
        if (!f || !ds->Active())
            return {};
        if (!fSumValid) {
            // Summed once per change of the rows, not per paint.
            double sum = 0;
            const int n = ds->RecordCount();
            for (int r = 0; r < n; ++r)
                sum += ds->CellValue(r, fFieldIndex).toDouble();
            fSum = sum;
            fSumValid = true;
        }
        if (f->DataType() == ftInteger && std::abs(fSum) < 9e15)
            return f->DisplayTextOf(QVariant(static_cast<qlonglong>(std::llround(fSum))));
        return f->DisplayTextOf(QVariant(fSum));
    }
    default: return {};
    }
}

TColumnEh* TDBGridColumnsEh::Add()
{
    auto* column = new TColumnEh(fGrid); // owned by the grid
    fGrid->ColumnAdded(column);
    return column;
}

void TDBGridColumnsEh::Clear()
{
    fGrid->fModel->beginResetModel();
    fGrid->fMarked.clear();
    for (TColumnEh* c : fItems)
        delete c;
    fItems.clear();
    fGrid->fModel->endResetModel();
    fGrid->Relayout();
}

TColumnEh* TDBGridColumnsEh::FindColumnByName(const QString& fieldName) const
{
    for (TColumnEh* c : fItems)
        if (c->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

// ---------------------------------------------------------------- grid

TDBGridEh::TDBGridEh(QWidget* parent) : QTableView(parent), fColumns(this)
{
    fModel = new TDBGridModel(this);
    setModel(fModel);
    fHeader = new TDBGridHeader(this, this);
    setHorizontalHeader(fHeader);
    fHeader->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    connect(fHeader, &QHeaderView::sectionClicked, this, [this](int logical) {
        ClickTitle(logical, QApplication::keyboardModifiers() & Qt::ControlModifier);
    });
    connect(fHeader, &QHeaderView::sectionResized, this, [this](int index, int, int size) {
        if (!fSyncing && index >= 0 && index < fColumns.Count() && size > 0) {
            fColumns[index]->fWidth = size;  // a user resize
            fColumns[index]->fWidthSet = true;
        }
        if (fFooter)
            fFooter->update();
        UpdateFrozenView();
    });
    fFooter = new TDBGridFooter(this);
    fFooter->hide();
    SetDefaultRowHeight(fRowHeight);
}

TDBGridEh::~TDBGridEh()
{
    for (const auto& c : fLinks)
        disconnect(c);
}

void TDBGridEh::SetDataSet(TDataSet* dataSet)
{
    for (const auto& c : fLinks)
        disconnect(c);
    fLinks.clear();
    fDataSet = dataSet;
    if (dataSet) {
        fLinks.push_back(connect(dataSet, &TDataSet::LayoutChanged, this, &TDBGridEh::DataSetLayoutChanged));
        fLinks.push_back(connect(dataSet, &TDataSet::StateChanged, this, &TDBGridEh::DataSetStateChanged));
        fLinks.push_back(connect(dataSet, &TDataSet::CurrentChanged, this, &TDBGridEh::DataSetCurrentChanged));
        fLinks.push_back(connect(dataSet, &TDataSet::DataChanged, this, [this](int row) {
            InvalidateSums();
            fModel->RowsChanged(row, row);
        }));
        fLinks.push_back(connect(dataSet, &TDataSet::RowInserted, this, [this](int) { DataSetLayoutChanged(); }));
        fLinks.push_back(connect(dataSet, &TDataSet::RowRemoved, this, [this](int) { DataSetLayoutChanged(); }));
        fLinks.push_back(connect(dataSet, &QObject::destroyed, this, [this] {
            fModel->Reset();
            fWasActive = false;
        }));
    }
    fWasActive = false;
    DataSetStateChanged();
    DataSetLayoutChanged();
}

void TDBGridEh::DataSetStateChanged()
{
    const bool active = fDataSet && fDataSet->Active();
    if (active == fWasActive)
        return;
    fWasActive = active;
    BindColumns();
    fModel->Reset();
    Relayout();
    LinkActive(active);
}

void TDBGridEh::DataSetLayoutChanged()
{
    if (fDataSet && fDataSet->Active() != fWasActive) {
        DataSetStateChanged();
        return;
    }
    // Rows sorted or filtered anew: the view stays on the columns the user was looking at.
    const int col = currentIndex().column();
    const int left = horizontalScrollBar()->value();
    BindColumns();
    InvalidateSums();
    fModel->Reset();
    Relayout();
    if (fDataSet && fDataSet->Active()) {
        MoveToRecord(fDataSet->CurrentRow(), col);
        horizontalScrollBar()->setValue(left);
    }
}

void TDBGridEh::DataSetCurrentChanged(int row)
{
    MoveToRecord(row, currentIndex().column());
}

void TDBGridEh::MoveToRecord(int row, int col)
{
    if (fSyncing || row < 0 || row >= fModel->rowCount())
        return;
    col = std::clamp(col, 0, std::max(0, fColumns.Count() - 1));
    fSyncing = true;
    selectionModel()->setCurrentIndex(fModel->index(row, col),
                                      fRowSelect ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                                 : QItemSelectionModel::ClearAndSelect);
    fSyncing = false;
}

void TDBGridEh::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (fSyncing || !current.isValid() || !fDataSet || !fDataSet->Active())
        return;
    if (current.row() != previous.row() && current.row() != fDataSet->CurrentRow()) {
        fSyncing = true;
        GuardEvent(this, [&] { fDataSet->SetRecNo(current.row() + 1); });
        fSyncing = false;
    }
}

void TDBGridEh::BindColumns()
{
    if (fAutoColumns)
        BuildDefaultColumns();
    for (TColumnEh* c : fColumns.fItems) {
        c->fFieldIndex = -1;
        c->fSumValid = false;
        if (!fDataSet || !fDataSet->Active() || c->fFieldName.isEmpty())
            continue;
        if (const TField* f = fDataSet->FindField(c->fFieldName))
            c->fFieldIndex = f->Index();
    }
    UpdateHeaderHeight();
}

void TDBGridEh::BuildDefaultColumns()
{
    if (!fDataSet || !fDataSet->Active())
        return;
    QStringList names;
    for (int i = 0; i < fDataSet->FieldCount(); ++i)
        if (fDataSet->Fields(i)->Visible())
            names << fDataSet->Fields(i)->FieldName();
    QStringList current;
    for (const TColumnEh* c : fColumns.fItems)
        current << c->fFieldName;
    if (names == current)
        return;
    // The field list changed: one column per visible field.
    fMarked.clear();
    for (TColumnEh* c : fColumns.fItems)
        delete c;
    fColumns.fItems.clear();
    for (const QString& name : names) {
        auto* column = new TColumnEh(this); // owned by the grid
        column->fFieldName = name;
        const TField* f = fDataSet->FindField(name);
        if (f && f->DisplayWidth() > 0)
            column->fWidth = f->DisplayWidth() * fontMetrics().averageCharWidth() + 4;
        fColumns.fItems.push_back(column);
    }
}

void TDBGridEh::ColumnAdded(TColumnEh* column)
{
    if (fAutoColumns) {
        // The first column of its own ends the default columns.
        fAutoColumns = false;
        fMarked.clear();
        for (TColumnEh* c : fColumns.fItems)
            delete c;
        fColumns.fItems.clear();
    }
    fModel->beginResetModel();
    fColumns.fItems.push_back(column);
    fModel->endResetModel();
    Relayout();
}

void TDBGridEh::Relayout()
{
    for (int i = 0; i < fColumns.Count(); ++i)
        ApplyColumn(i);
    UpdateHeaderHeight();
    UpdateFrozenView();
    if (fFooter)
        fFooter->update();
}

void TDBGridEh::ApplyColumn(int index)
{
    if (index < 0 || index >= fColumns.Count())
        return;
    const TColumnEh* c = fColumns[index];
    fSyncing = true;
    setColumnHidden(index, !c->fVisible || c->fWidth <= 0);
    if (c->fVisible && c->fWidth > 0)
        setColumnWidth(index, c->fWidth);
    fSyncing = false;
    if (fFooter)
        fFooter->update();
    UpdateFrozenView();
}

bool TDBGridEh::HasTwoLevelTitles() const
{
    return std::any_of(fColumns.fItems.begin(), fColumns.fItems.end(),
                       [](const TColumnEh* c) { return c->TitleCaption().contains(QLatin1Char('|')); });
}

void TDBGridEh::UpdateHeaderHeight()
{
    fHeader->setFixedHeight(fRowHeight * (HasTwoLevelTitles() ? 2 : 1) + 2);
    fHeader->viewport()->update();
}

QList<TColumnEh*> TDBGridEh::SortMarkedColumns() const
{
    return fMarked;
}

void TDBGridEh::ClearSortMarkedColumns()
{
    for (TColumnEh* c : fColumns.fItems)
        c->fSortMarker = smNoneEh;
    fMarked.clear();
    fHeader->viewport()->update();
}

void TDBGridEh::MarkerChanged(TColumnEh* column, TSortMarkerEh old)
{
    if (column->fSortMarker == smNoneEh)
        fMarked.removeAll(column);
    else if (old == smNoneEh && !fMarked.contains(column))
        fMarked.append(column);
    fHeader->viewport()->update();
}

void TDBGridEh::ClickTitle(int column, bool ctrl)
{
    if (column < 0 || column >= fColumns.Count())
        return;
    TColumnEh* col = fColumns[column];
    if (!col->TitleButton())
        return;
    // Sorting by the new markers may fail (a marked field the dataset lacks): the error is shown,
    // the markers go back to what they were and the title's own handler does not run.
    std::vector<TSortMarkerEh> markers;
    for (const TColumnEh* c : fColumns.fItems)
        markers.push_back(c->fSortMarker);
    const QList<TColumnEh*> marked = fMarked;
    const bool sorted = !fAutoSortMarking || GuardEvent(this, [&] {
        const TSortMarkerEh next = col->SortMarker() == smDownEh ? smUpEh : smDownEh;
        if (!(fMultiSortMarking && ctrl)) {
            for (TColumnEh* other : fColumns.fItems)
                if (other != col)
                    other->fSortMarker = smNoneEh;
            fMarked.removeIf([col](TColumnEh* c) { return c != col; });
        }
        col->SetSortMarker(next);
        SortMarkingChanged();
    });
    if (!sorted) {
        for (std::size_t i = 0; i < markers.size() && i < fColumns.fItems.size(); ++i)
            fColumns.fItems[i]->fSortMarker = markers[i];
        fMarked = marked;
        fHeader->viewport()->update();
        return;
    }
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
    for (TColumnEh* c : fColumns.fItems)
        c->fSumValid = false;
    if (fFooter)
        fFooter->update();
}

void TDBGridEh::SumListRecalc()
{
    InvalidateSums();
}

void TDBGridEh::SetFooterRowCount(int n)
{
    fFooterRows = std::clamp(n, 0, 1);
    setViewportMargins(0, 0, 0, fFooterRows ? fRowHeight + 1 : 0);
    fFooter->setVisible(fFooterRows > 0);
    PositionFooter();
}

void TDBGridEh::SetDefaultRowHeight(int h)
{
    fRowHeight = std::max(1, h);
    verticalHeader()->setDefaultSectionSize(fRowHeight);
    UpdateHeaderHeight();
    SetFooterRowCount(fFooterRows);
}

void TDBGridEh::SetColor(TColor c)
{
    fColor = c;
    SetPaletteColor(this, QPalette::Base, c);
}

void TDBGridEh::SetTitleFontColor(TColor c)
{
    fTitleFontColor = c;
    fHeader->viewport()->update();
}

void TDBGridEh::SetRowSelect(bool on)
{
    fRowSelect = on;
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    if (fFrozen)
        fFrozen->setSelectionBehavior(selectionBehavior());
}

bool TDBGridEh::CanEditColumn(int column) const
{
    if (fReadOnly || !(fAllowedOperations & alopUpdateEh) || column < 0 || column >= fColumns.Count())
        return false;
    const TColumnEh* c = fColumns[column];
    return !c->fReadOnly && c->fFieldIndex >= 0 && fDataSet && fDataSet->Active();
}

bool TDBGridEh::ToggleCheck(int column, int row)
{
    if (!CanEditColumn(column) || !fColumns[column]->Checkboxes() || row < 0 || row >= fModel->rowCount())
        return false;
    const TColumnEh* c = fColumns[column];
    const bool ticked = fModel->data(fModel->index(row, column), Qt::CheckStateRole).toInt() == Qt::Checked;
    fDataSet->SetCellValue(row, c->fFieldIndex, c->KeyList().value(ticked ? 1 : 0));
    return true;
}

int TDBGridEh::Col() const
{
    return currentIndex().isValid() ? currentIndex().column() : 0;
}

int TDBGridEh::Row() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void TDBGridEh::SetFrozenCols(int n)
{
    fFrozenCols = std::max(0, n);
    if (fFrozenCols > 0 && !fFrozen) {
        // A second view over the same model and selection, laid over the left columns.
        fFrozen = new QTableView(this);
        fFrozen->setModel(fModel);
        fFrozen->setSelectionModel(selectionModel());
        fFrozen->setHorizontalHeader(new TDBGridHeader(this, fFrozen));
        fFrozen->verticalHeader()->hide();
        fFrozen->verticalHeader()->setMinimumSectionSize(1);
        fFrozen->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        fFrozen->setFocusPolicy(Qt::NoFocus);
        fFrozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        fFrozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        fFrozen->setEditTriggers(QAbstractItemView::NoEditTriggers);
        fFrozen->setFrameShape(QFrame::NoFrame);
        fFrozen->setSelectionBehavior(selectionBehavior());
        connect(verticalScrollBar(), &QScrollBar::valueChanged, fFrozen->verticalScrollBar(), &QScrollBar::setValue);
        connect(fFrozen->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
        connect(fModel, &QAbstractItemModel::modelReset, this, [this] { UpdateFrozenView(); });
    }
    UpdateFrozenView();
}

void TDBGridEh::UpdateFrozenView()
{
    if (!fFrozen)
        return;
    if (fFrozenCols <= 0) {
        fFrozen->hide();
        return;
    }
    int width = 0;
    for (int c = 0; c < fColumns.Count(); ++c) {
        const bool shown = c < fFrozenCols && !isColumnHidden(c);
        fFrozen->setColumnHidden(c, !shown);
        if (shown) {
            fFrozen->setColumnWidth(c, columnWidth(c));
            width += columnWidth(c);
        }
    }
    fFrozen->verticalHeader()->setDefaultSectionSize(fRowHeight);
    fFrozen->horizontalHeader()->setFixedHeight(fHeader->height());
    fFrozen->setGeometry(frameWidth(), frameWidth(), width + 1, viewport()->height() + fHeader->height());
    fFrozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
    fFrozen->show();
    fFrozen->raise();
}

void TDBGridEh::PositionFooter()
{
    if (!fFooter)
        return;
    const QRect vp = viewport()->geometry();
    fFooter->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), fRowHeight + 1);
    fFooter->update();
}

void TDBGridEh::keyPressEvent(QKeyEvent* event)
{
    if (OnKeyDown) {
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
    if (event->key() == Qt::Key_Space && cur.isValid() && cur.column() < fColumns.Count() &&
        fColumns[cur.column()]->Checkboxes()) {
        GuardEvent(this, [&] { ToggleCheck(cur.column(), cur.row()); });
        return;
    }
    QTableView::keyPressEvent(event);
}

void TDBGridEh::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex idx = indexAt(event->position().toPoint());
    QTableView::mousePressEvent(event);
    if (idx.isValid() && idx.column() < fColumns.Count() && fColumns[idx.column()]->Checkboxes() &&
        event->button() == Qt::LeftButton)
        GuardEvent(this, [&] { ToggleCheck(idx.column(), idx.row()); });
    if (idx.isValid() && OnCellClick)
        OnCellClick();
}

void TDBGridEh::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (OnDblClick)
        OnDblClick();
}

void TDBGridEh::updateGeometries()
{
    QTableView::updateGeometries();
    // The table view sets the margins of its headers and drops the footer's row at the bottom.
    QMargins margins = viewportMargins();
    const int footer = fFooterRows ? fRowHeight + 1 : 0;
    if (margins.bottom() != footer) {
        margins.setBottom(footer);
        setViewportMargins(margins);
    }
    PositionFooter();
    UpdateFrozenView();
}

void TDBGridEh::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    if (fFooter)
        fFooter->update();
}

void TDBGridEh::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    PositionFooter();
    UpdateFrozenView();
}
