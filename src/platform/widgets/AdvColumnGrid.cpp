/*
 * A spreadsheet-like grid built on QTableView whose own vectors hold the cell texts, with a thin
 * table model that only reads them. Row 0 is each column item's header text and the other rows
 * live in FRows at index row - 1. The first FFixedRows rows show in the horizontal header and the
 * data rows as view rows; with the floating footer on, the last row is painted by a separate
 * widget in a bottom viewport margin. Writes go through SetCells, which keeps a per-column cache
 * of parsed numbers for footer sums and queues one coalesced repaint. Editing uses one line edit
 * over the current cell that writes each edit straight into the cell; keys pass OnKeyDown, then
 * navigation, then OnKeyPress character by character.
 */
#include "platform/widgets/AdvColumnGrid.h"

#include "platform/data/NumberFormat.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <charconv>
#include <utility>

// ---------------------------------------------------------------- helpers

namespace {

// Any horizontal value other than right or center maps to left, and any vertical value other than
// top or bottom maps to vertically centered.
Qt::Alignment ToQt(TAlignment h, TVAlignment v)
{
    Qt::Alignment a = h == taRightJustify ? Qt::AlignRight : h == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    a |= v == vtaTop ? Qt::AlignTop : v == vtaBottom ? Qt::AlignBottom : Qt::AlignVCenter;
    return a;
}

// The characters a key event types; synthetic events may come without text.
QString TextOf(const QKeyEvent* event)
{
    if (!event->text().isEmpty())
        return event->text();
    // Keys that type nothing still give KeyPress the characters it acts on: '\r' for Enter, escape
    // to restore the cell, backspace to delete in the editor.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("\r");
    case Qt::Key_Escape: return QStringLiteral("\x1b");
    case Qt::Key_Backspace: return QStringLiteral("\b");
    default: return QString();
    }
}

// Answers the table's grid-line color hint with Color, which SetGridLineColor keeps current; every
// other hint goes to the base style.
class GridLineStyle : public QProxyStyle {
public:
    QColor Color;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override
    {
        if (hint == QStyle::SH_Table_GridLineColor)
            return static_cast<int>(Color.rgba());
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

} // namespace

// ---------------------------------------------------------------- model, footer, editor

class TGridModel : public QAbstractTableModel {
public:
    // Holds no data of its own, only g: every answer is read from the grid when the view asks.
    explicit TGridModel(TAdvColumnGrid* grid) : QAbstractTableModel(grid), g(grid) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // View rows are the data rows only, less those appended inside BeginUpdate and not yet
        // announced by FlushPendingRows, so the view's count matches what it was told. Example: 1
        // fixed row, footer on, FRowCount 10 and 3 pending gives 8 - 3 = 5.
        return parent.isValid() ? 0 : g->ViewRowCount() - g->FPendingRows;
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : g->ColCount();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const int col = index.column();
        // View row 0 is the first data row, so with 2 fixed rows view row 0 reads grid row 2.
        const int row = index.row() + g->FFixedRows;
        switch (role) {
        case Qt::DisplayRole: return g->Cells(col, row);
        case Qt::TextAlignmentRole: {
            TVAlignment v = vtaCenter;
            const TAlignment h = g->CellAlignment(col, row, &v);
            return QVariant::fromValue(ToQt(h, v));
        }
        case Qt::BackgroundRole: {
            // An invalid QColor leaves the background to the view.
            const QColor c = ColorToQColor(g->CellColor(col, row, nullptr));
            return c.isValid() ? QVariant(c) : QVariant();
        }
        case Qt::FontRole: {
            // The font is asked for only when OnGetCellColor is set, since that handler is the
            // only part of CellColor that changes it.
            if (!g->OnGetCellColor)
                return {};
            QFont font = g->font();
            g->CellColor(col, row, &font);
            return font;
        }
        default: return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= g->ColCount())
            return {};
        if (role == Qt::DisplayRole) {
            // Markup tags are stripped from the header, and a second fixed row shows as a second
            // line of the same section.
            QString text = TAdvColumnGrid::PlainHeader(g->FColumns[section]->Header());
            for (int r = 1; r < g->FFixedRows; ++r)
                text += QLatin1Char('\n') + g->Cells(section, r);
            return text;
        }
        if (role == Qt::TextAlignmentRole) {
            TVAlignment v = vtaCenter;
            const TAlignment h = g->CellAlignment(section, 0, &v);
            return QVariant::fromValue(ToQt(h, v));
        }
        return {};
    }
    // Cells are never editable through the view: editing goes through the grid's own in-place
    // editor.
    Qt::ItemFlags flags(const QModelIndex&) const override
    {
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

    using QAbstractTableModel::beginInsertColumns;
    using QAbstractTableModel::beginResetModel;
    using QAbstractTableModel::endResetModel;
    using QAbstractTableModel::beginInsertRows;
    using QAbstractTableModel::beginRemoveColumns;
    using QAbstractTableModel::beginRemoveRows;
    using QAbstractTableModel::endInsertColumns;
    using QAbstractTableModel::endInsertRows;
    using QAbstractTableModel::endRemoveColumns;
    using QAbstractTableModel::endRemoveRows;

    // Refreshes every header section; with no columns it emits the range 0..0 rather than a
    // negative one.
    void HeaderChanged() { emit headerDataChanged(Qt::Horizontal, 0, std::max(0, g->ColCount() - 1)); }

private:
    // The grid this model reads from, also its Qt parent.
    TAdvColumnGrid* g;
};

// The floating footer: the grid's last row, drawn under the rows in step with the columns. A sum
// wider than its column is elided as the cells are, never cut, and shows whole in its tool tip.
class TGridFooter : public QWidget {
public:
    // A child of the grid itself, not of its viewport, so it can sit in the bottom margin the grid
    // reserves; PositionFooter places it.
    explicit TGridFooter(TAdvColumnGrid* grid) : QWidget(grid), g(grid)
    {
        setObjectName(QStringLiteral("FloatingFooter"));
    }

    // The column's cell in the footer (empty for a hidden column).
    QRect CellRect(int c) const
    {
        const QHeaderView* header = g->horizontalHeader();
        // Hidden columns give a null rect, which paintEvent skips and the tool-tip search never
        // matches.
        if (header->isSectionHidden(c))
            return {};
        // sectionViewportPosition follows the horizontal scroll, so footer cells stay under their
        // columns.
        return {header->sectionViewportPosition(c), 0, header->sectionSize(c), height()};
    }
    // The text as the footer draws it in the column.
    QString ShownText(int c, const QFont& font) const
    {
        // The same 3-pixel padding as paintEvent, so the text measured here is exactly the text
        // drawn.
        const QRect text = CellRect(c).adjusted(3, 0, -3, 0);
        return QFontMetrics(font).elidedText(g->Cells(c, g->FooterRow()), g->textElideMode(),
                                             std::max(0, text.width()));
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::ToolTip)
            return QWidget::event(e);
        const QPoint at = static_cast<QHelpEvent*>(e)->pos();
        for (int c = 0; g->FooterRow() >= 0 && c < g->ColCount(); ++c) {
            if (!CellRect(c).contains(at))
                continue;
            QFont font = g->font();
            g->CellColor(c, g->FooterRow(), &font);
            const QString whole = g->Cells(c, g->FooterRow());
            // The tool tip appears only where eliding changed the text, and stays while the mouse
            // is in that cell's rect.
            if (ShownText(c, font) != whole) {
                QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), whole, this, CellRect(c));
                return true;
            }
        }
        // Outside every cell, or over a cell shown whole: any tool tip is hidden and the event
        // goes on unhandled.
        QToolTip::hideText();
        e->ignore();
        return true;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const int row = g->FooterRow();
        // The strip gets the fixed color even when there is no footer row to draw.
        p.fillRect(rect(), ColorToQColor(g->FFixedColor));
        if (row < 0)
            return;
        const QColor lines = ColorToQColor(g->FGridLineColor);
        for (int c = 0; c < g->ColCount(); ++c) {
            const QRect cell = CellRect(c);
            // Columns hidden or scrolled out of view are skipped.
            if (cell.isNull() || cell.right() < 0 || cell.left() > width())
                continue;
            QFont font = g->font();
            // CellColor also lets OnGetCellColor change the font for this one cell.
            const QColor back = ColorToQColor(g->CellColor(c, row, &font));
            if (back.isValid())
                p.fillRect(cell, back);
            TVAlignment v = vtaCenter;
            const TAlignment h = g->CellAlignment(c, row, &v);
            p.setFont(font);
            p.setPen(palette().color(QPalette::Text));
            p.drawText(cell.adjusted(3, 0, -3, 0), ToQt(h, v), ShownText(c, font));
            p.setPen(lines);
            // Each cell ends with a grid line on its right; the line across the top after the loop
            // separates the footer from the rows.
            p.drawLine(cell.topRight(), cell.bottomRight());
        }
        p.setPen(lines);
        p.drawLine(rect().topLeft(), rect().topRight());
    }

private:
    TAdvColumnGrid* g;
};

class TInplaceEdit : public QLineEdit {
public:
    // Parented to the viewport, so its geometry is in the viewport coordinates visualRect gives;
    // it stays hidden until ShowInplaceEdit.
    explicit TInplaceEdit(TAdvColumnGrid* grid) : QLineEdit(grid->viewport()), g(grid)
    {
        setFrame(false);
        hide();
        // Only user edits (textEdited, not textChanged) reach the cell, so the grid's own setText
        // calls do not echo back into storage.
        connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { g->EditorTextEdited(text); });
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // The handlers may destroy the editor; self then turns null and nothing more touches it.
        // handled starts true, so the line edit gets the key only when EditorKeyPress ran and
        // returned false.
        QPointer<TInplaceEdit> self(this);
        bool handled = true;
        GuardEvent(g, [&] { handled = g->EditorKeyPress(event); });
        if (handled || !self)
            return;
        QLineEdit::keyPressEvent(event);
    }
    void keyReleaseEvent(QKeyEvent* event) override
    {
        // The release reaches the line edit only when GuardEvent reports true and OnKeyUp left the
        // key nonzero.
        int key = KeyPressVK(event->key(), event->text());
        if (GuardEvent(g, [&] { g->KeyUp(key, event->modifiers()); }) && key != 0)
            QLineEdit::keyReleaseEvent(event);
    }
    void inputMethodEvent(QInputMethodEvent* event) override
    {
        QPointer<TInplaceEdit> self(this);
        // commit is in and out: EditorInputMethod may drop characters from it.
        QString commit = event->commitString();
        bool handled = true;
        GuardEvent(g, [&] { handled = g->EditorInputMethod(commit); });
        if (!self || handled)
            return;
        // Nothing refused: the original event goes on unchanged.
        if (commit == event->commitString())
            return QLineEdit::inputMethodEvent(event);
        // Everything refused and nothing being composed: the event is dropped.
        if (commit.isEmpty() && event->preeditString().isEmpty())
            return;
        // Some characters were refused: the rest goes in.
        QInputMethodEvent filtered(event->preeditString(), event->attributes());
        // The replacement range is kept, so the accepted characters replace what the input method
        // meant to replace.
        filtered.setCommitString(commit, event->replacementStart(), event->replacementLength());
        QLineEdit::inputMethodEvent(&filtered);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // The caret placed by the mouse: typing goes in there.
        g->FTextOffered = false;
        QLineEdit::mousePressEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        // QApplication::focusWidget already names the widget receiving the focus; a popup taking
        // it does not count as leaving.
        QWidget* to = QApplication::focusWidget();
        // Closing the editor hands the focus back to the grid: not an exit. A closed editor (also
        // the one of a grid on its way out) reports nothing.
        if (g->FEditorOpen && to != g && event->reason() != Qt::PopupFocusReason)
            g->OnExit();
    }

private:
    TAdvColumnGrid* g;
};

// ---------------------------------------------------------------- column items

TGridColumnItem::TGridColumnItem(TAdvColumnGrid* grid) : QObject(grid), FGrid(grid) {}

// Linear search; -1 while the item is not in the collection, as during Add between
// CreateColumnItem and ColumnAdded, and the grid's change hooks ignore -1.
int TGridColumnItem::Index() const
{
    const auto& items = FGrid->FColumns.FItems;
    const auto it = std::find(items.begin(), items.end(), this);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void TGridColumnItem::SetHeader(const QString& header)
{
    FHeader = header;
    FGrid->ColumnChanged(Index());
}

void TGridColumnItem::SetWidth(int width)
{
    // Negative widths become 0, and ApplyColumnWidth hides a column of width 0; hidden columns are
    // neither edited nor advanced into.
    FWidth = std::max(0, width);
    FGrid->ApplyColumnWidth(Index());
}

void TGridColumnItem::SetAlignment(TAlignment a)
{
    FAlignment = a;
    FGrid->ColumnChanged(Index());
}

void TGridColumnItem::SetFixed(bool f)
{
    FFixed = f;
    FGrid->ColumnChanged(Index());
}

void TGridColumnItem::SetColor(TColor c)
{
    FColor = c;
    FGrid->ColumnChanged(Index());
}

// The item comes from CreateColumnItem and ColumnAdded appends it as the last column.
TGridColumnItem* TGridColumnCollection::Add()
{
    TGridColumnItem* item = FGrid->CreateColumnItem();
    FGrid->ColumnAdded(item);
    return item;
}

void TGridColumnCollection::Delete(int i)
{
    // Out-of-range indexes are ignored; the grid removes the column's cells and deletes the item.
    if (i < 0 || i >= Count())
        return;
    FGrid->ColumnRemoved(i);
}

void TGridColumnCollection::Clear()
{
    // Deleting from the end means no removal shifts a column still to be removed.
    while (Count() > 0)
        Delete(Count() - 1);
}

// ---------------------------------------------------------------- grid

TAdvColumnGrid::TAdvColumnGrid(QWidget* parent)
    : QTableView(parent), FColumns(this), FStyle(std::make_unique<GridLineStyle>())
{
    FModel = new TGridModel(this);
    setModel(FModel);
    // FStyle keeps ownership of the proxy style; the destructor detaches it before that member is
    // destroyed.
    setStyle(FStyle.get());
    SetGridLineColor(FGridLineColor);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    // Widths start fixed; SetColumnSizing(true) lets the user drag them.
    SetColumnSizing(false);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int index, int, int size) {
        // A resize made by ApplyColumnWidth runs with FSyncing set and is not written back; any
        // other is a user drag and goes straight into the width field, bypassing SetWidth so it
        // does not apply itself again.
        if (!FSyncing && index >= 0 && index < ColCount())
            FColumns[index]->FWidth = size;  // a user resize
        if (FFooter)
            FFooter->update();
        PositionEditor();
    });
    FFooter = new TGridFooter(this);
    FFooter->hide();
    FEditor = new TInplaceEdit(this);
    // FRows holds every row but row 0, whose texts are the column headers.
    FRows.resize(FRowCount - 1);
    // Also sizes the header and the footer margin from the default row height.
    SetDefaultRowHeight(FDefaultRowHeight);
}

TAdvColumnGrid::~TAdvColumnGrid()
{
    // The editor goes first, while the grid is whole, and a grid on its way out reports no focus
    // change: the handlers may belong to a screen that is half gone itself.
    FDestroying = true;
    // With FEditorOpen cleared before the editor is deleted, its focus-out handler does not call
    // OnExit.
    FEditorOpen = false;
    delete FEditor;
    FEditor = nullptr;
    // Detaches the proxy style, which the FStyle member destroys after this body.
    setStyle(nullptr);
}

TGridColumnItem* TAdvColumnGrid::CreateColumnItem()
{
    return new TGridColumnItem(this); // owned by the grid
}

// ---- columns

void TAdvColumnGrid::SetColCount(int n)
{
    // Negative counts mean 0; columns are added or removed at the end.
    n = std::max(0, n);
    while (ColCount() < n)
        FColumns.Add();
    while (ColCount() > n)
        FColumns.Delete(ColCount() - 1);
}

void TAdvColumnGrid::ColumnAdded(TGridColumnItem* item)
{
    // Pending rows are announced and the editor closed first, so the model's row count and the
    // editor's cell are valid while the columns change.
    FlushPendingRows();
    HideInplaceEdit();
    const int index = ColCount();
    FModel->beginInsertColumns({}, index, index);
    // Each per-column vector grows between begin and end: each row's cells, its colors where it
    // has any, the footer calc, the number cache and its flag. The view never sees a column with
    // missing cells.
    FColumns.FItems.push_back(item);
    for (RowData& r : FRows) {
        r.cells.emplace_back();
        // A row with no per-cell colors keeps an empty vector, read as clNone for every cell.
        if (!r.colors.empty())
            r.colors.push_back(clNone);
    }
    FFooterCalc.push_back(acNone);
    FNumbers.emplace_back();
    FNumbersValid.push_back(0);
    FModel->endInsertColumns();
    ApplyColumnWidth(index);
    SyncCurrentIndex();
}

void TAdvColumnGrid::ColumnRemoved(int index)
{
    FlushPendingRows();
    HideInplaceEdit();
    FModel->beginRemoveColumns({}, index, index);
    TGridColumnItem* item = FColumns.FItems[index];
    FColumns.FItems.erase(FColumns.FItems.begin() + index);
    for (RowData& r : FRows) {
        r.cells.erase(r.cells.begin() + index);
        if (!r.colors.empty())
            r.colors.erase(r.colors.begin() + index);
    }
    FFooterCalc.erase(FFooterCalc.begin() + index);
    FNumbers.erase(FNumbers.begin() + index);
    FNumbersValid.erase(FNumbersValid.begin() + index);
    FModel->endRemoveColumns();
    // The item is deleted only after the model has finished removing the column.
    delete item;
    // The current column stays in range: removing the last column moves it one left, and with no
    // columns it becomes 0.
    if (FCol >= ColCount())
        FCol = std::max(0, ColCount() - 1);
    SyncCurrentIndex();
}

void TAdvColumnGrid::ColumnChanged(int index)
{
    if (index < 0)
        return;
    FModel->HeaderChanged();
    ScheduleRepaint();
}

void TAdvColumnGrid::ApplyColumnWidth(int index)
{
    if (index < 0 || index >= ColCount())
        return;
    const int w = FColumns[index]->Width();
    // FSyncing tells the sectionResized handler that this resize comes from the column's own
    // width.
    FSyncing = true;
    if (w <= 0) {
        setColumnHidden(index, true);
    } else {
        setColumnHidden(index, false);
        setColumnWidth(index, w);
    }
    FSyncing = false;
    if (FFooter)
        FFooter->update();
    PositionEditor();
}

void TAdvColumnGrid::SetColumnSizing(bool on)
{
    FColumnSizing = on;
    horizontalHeader()->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
}

// ---- rows and cells

int TAdvColumnGrid::ViewRowCount() const
{
    // Total rows less header rows and footer, never negative. Example: 2 fixed rows, footer on and
    // 6 rows give 3.
    return std::max(0, FRowCount - FFixedRows - (FFooterVisible ? 1 : 0));
}

int TAdvColumnGrid::LastDataRow() const
{
    // Data rows run from FFixedRows to this row; with the footer on, the last row is excluded.
    return FRowCount - 1 - (FFooterVisible ? 1 : 0);
}

bool TAdvColumnGrid::IsDataRow(int row) const
{
    return row >= FFixedRows && row <= LastDataRow();
}

QString TAdvColumnGrid::Cells(int col, int row) const
{
    if (col < 0 || col >= ColCount() || row < 0 || row >= FRowCount)
        return {};
    // Row 0 is the column's header text; every other row is FRows[row - 1].
    if (row == 0)
        return FColumns[col]->Header();
    return FRows[row - 1].cells[col];
}

void TAdvColumnGrid::SetCells(int col, int row, const QString& value)
{
    if (col < 0 || col >= ColCount() || row < 0 || row >= FRowCount)
        return;
    if (row == 0) {
        // Writing row 0 renames the column through its item, which refreshes the header.
        FColumns[col]->SetHeader(value);
        return;
    }
    FRows[row - 1].cells[col] = value;
    // The number cache is kept current only for columns whose sum has been computed once; other
    // columns are parsed when CalcFooter first needs them.
    if (FNumbersValid[col])
        FNumbers[col][row - 1] = CellNumber(col, row);
    if (FEditorOpen && col == FCol && row == FRow && FEditor->text() != value) {
        // What the program wrote is offered whole: typing replaces it, as in a cell just opened.
        FEditor->setText(value);
        OfferEditorText();
    }
    // Fixed row 1 (with 2 fixed rows) shows inside the header sections, so it needs a header
    // refresh.
    if (row < FFixedRows)
        FModel->HeaderChanged();
    ScheduleCellRepaint(row);
}

void TAdvColumnGrid::SetRowCount(int n)
{
    // At least one data row plus the header rows and the footer. Example: 1 fixed row with the
    // footer on gives a minimum of 3.
    n = std::max(n, FFixedRows + 1 + (FFooterVisible ? 1 : 0));
    if (n == FRowCount)
        return;
    FlushPendingRows();
    HideInplaceEdit();
    const int oldCount = FRowCount;
    const int oldView = ViewRowCount();
    // The footer stays the last row: its content moves with it.
    RowData footer;
    if (FFooterVisible)
        footer = std::move(FRows.back());
    const int newView = n - FFixedRows - (FFooterVisible ? 1 : 0);
    if (newView > oldView)
        FModel->beginInsertRows({}, oldView, newView - 1);
    else
        FModel->beginRemoveRows({}, newView, oldView - 1);
    // Rows from here on are new (or the footer's old place) and start empty.
    const int firstBlank = std::max(0, oldCount - 1 - (FFooterVisible ? 1 : 0));
    // Example with 1 fixed row and the footer on, going from 5 rows to 8: FRows grows from 4
    // entries to 7, entries 3 (the footer's old slot) to 6 are blanked, and the saved footer moves
    // into entry 6.
    FRows.resize(n - 1);
    for (int i = firstBlank; i < n - 1; ++i) {
        FRows[i].cells.assign(ColCount(), QString());
        FRows[i].colors.clear();
    }
    if (FFooterVisible)
        FRows.back() = std::move(footer);
    FRowCount = n;
    // When shrinking, the last remaining entry n - 2 now holds the footer, so cached numbers are
    // redone from there; when growing, from the first blank row.
    const int firstChanged = std::min(firstBlank, n - 2);
    for (int c = 0; c < ColCount(); ++c) {
        if (!FNumbersValid[c])
            continue;
        FNumbers[c].resize(n - 1);
        for (int i = std::max(0, firstChanged); i < n - 1; ++i)
            FNumbers[c][i] = CellNumber(c, i + 1);
    }
    if (newView > oldView)
        FModel->endInsertRows();
    else
        FModel->endRemoveRows();
    // The current row is clamped back into the remaining data rows.
    if (FRow > LastDataRow())
        FRow = LastDataRow();
    if (FRow < FFixedRows)
        FRow = FFixedRows;
    SyncCurrentIndex();
    ScheduleRepaint();
}

void TAdvColumnGrid::SetFixedRows(int n)
{
    // One or two fixed rows only; the second is drawn as the header's second line.
    n = std::clamp(n, 1, 2);
    if (n == FFixedRows)
        return;
    FlushPendingRows();
    HideInplaceEdit();
    // Enough rows for the new fixed count are made before the reset, since the first data row
    // moves.
    if (FRowCount < n + 1 + (FFooterVisible ? 1 : 0))
        SetRowCount(n + 1 + (FFooterVisible ? 1 : 0));
    // A new fixed count renumbers every view row, so the model is reset, and column widths and
    // hidden state are applied again afterwards.
    FModel->beginResetModel();
    FFixedRows = n;
    FModel->endResetModel();
    for (int c = 0; c < ColCount(); ++c)
        ApplyColumnWidth(c);
    // The header is one default row high per fixed row.
    horizontalHeader()->setFixedHeight(FDefaultRowHeight * FFixedRows);
    if (FRow < FFixedRows)
        FRow = FFixedRows;
    SyncCurrentIndex();
}

void TAdvColumnGrid::InsertRows(int index, int count)
{
    if (count <= 0)
        return;
    // New rows go between the fixed rows and the footer.
    index = std::clamp(index, FFixedRows, LastDataRow() + 1);
    // Inside BeginUpdate rows added at the end are announced to the view once, at EndUpdate.
    const bool deferred = FUpdateCount > 0 && index == LastDataRow() + 1;
    if (!deferred)
        FlushPendingRows();
    HideInplaceEdit();
    const int view = ViewRowOf(index);
    if (!deferred)
        FModel->beginInsertRows({}, view, view + count - 1);
    RowData blank;
    blank.cells.assign(ColCount(), QString());
    // Example with 1 fixed row: inserting 2 rows at grid row 4 puts them at FRows index 3, and a
    // current row of 5 becomes 7 below.
    FRows.insert(FRows.begin() + (index - 1), count, blank);
    FRowCount += count;
    for (int c = 0; c < ColCount(); ++c)
        if (FNumbersValid[c])
            FNumbers[c].insert(FNumbers[c].begin() + (index - 1), count, 0.0);
    // A deferred insert leaves the model uninformed: rowCount subtracts FPendingRows, so the
    // view's count stays as last announced.
    if (deferred)
        FPendingRows += count;
    else
        FModel->endInsertRows();
    if (FRow >= index)
        FRow += count;
    SyncCurrentIndex();
    ScheduleRepaint();
}

// Calls nest; only the outermost EndUpdate flushes.
void TAdvColumnGrid::BeginUpdate() { ++FUpdateCount; }

void TAdvColumnGrid::EndUpdate()
{
    // An EndUpdate with no open BeginUpdate does nothing.
    if (FUpdateCount == 0 || --FUpdateCount > 0)
        return;
    FlushPendingRows();
    SyncCurrentIndex();
    ScheduleRepaint();
}

void TAdvColumnGrid::FlushPendingRows()
{
    if (FPendingRows == 0)
        return;
    // The pending rows are the last view rows. Example: 8 view rows with 3 pending announces rows
    // 5 to 7, and zeroing FPendingRows before endInsertRows lets rowCount report all 8.
    const int last = ViewRowCount() - 1;
    FModel->beginInsertRows({}, last - FPendingRows + 1, last);
    FPendingRows = 0;
    FModel->endInsertRows();
}

void TAdvColumnGrid::RemoveRows(int index, int count)
{
    // Only data rows are removed: the range is clipped to them, and a range that ends up empty
    // does nothing.
    const int first = std::max(index, FFixedRows);
    const int last = std::min(index + count - 1, LastDataRow());
    if (last < first)
        return;
    FlushPendingRows();
    HideInplaceEdit();
    int n = last - first + 1;
    // A grid keeps one data row at least: removing them all leaves one empty row.
    const bool keepOne = n == ViewRowCount();
    FModel->beginRemoveRows({}, ViewRowOf(first), ViewRowOf(last));
    FRows.erase(FRows.begin() + (first - 1), FRows.begin() + last);
    FRowCount -= n;
    for (int c = 0; c < ColCount(); ++c)
        if (FNumbersValid[c])
            FNumbers[c].erase(FNumbers[c].begin() + (first - 1), FNumbers[c].begin() + last);
    FModel->endRemoveRows();
    // Rows after the block move up by its size; a current row inside it lands on the row that
    // followed the block, or on the last data row if none did.
    if (FRow > last)
        FRow -= n;
    else if (FRow >= first)
        FRow = std::min(first, LastDataRow());
    if (keepOne)
        InsertRows(FFixedRows, 1);
    if (FRow < FFixedRows)
        FRow = FFixedRows;
    if (FRow > LastDataRow())
        FRow = LastDataRow();
    SyncCurrentIndex();
    ScheduleRepaint();
}

void TAdvColumnGrid::ClearRows(int fromRow, int toRow)
{
    // Row 0 is never cleared, but fixed row 1 and the footer row are; going through SetCells, each
    // cleared cell also updates the cache and schedules a repaint.
    fromRow = std::max(fromRow, 1);
    toRow = std::min(toRow, FRowCount - 1);
    for (int r = fromRow; r <= toRow; ++r)
        for (int c = 0; c < ColCount(); ++c)
            SetCells(c, r, QString());
}

void TAdvColumnGrid::SetDefaultRowHeight(int h)
{
    FDefaultRowHeight = std::max(1, h);
    verticalHeader()->setDefaultSectionSize(FDefaultRowHeight);
    horizontalHeader()->setFixedHeight(FDefaultRowHeight * FFixedRows);
    // The footer takes one default row of space below the viewport.
    setViewportMargins(0, 0, 0, FFooterVisible ? FDefaultRowHeight : 0);
    PositionFooter();
}

void TAdvColumnGrid::SetGridLineColor(TColor c)
{
    FGridLineColor = c;
    static_cast<GridLineStyle*>(FStyle.get())->Color = ColorToQColor(c);
    ScheduleRepaint();
}

void TAdvColumnGrid::SetColor(TColor c)
{
    FColor = c;
    SetPaletteColor(this, QPalette::Base, c);
    ScheduleRepaint();
}

void TAdvColumnGrid::SetFixedColor(TColor c)
{
    FFixedColor = c;
    ScheduleRepaint();
}

TColor TAdvColumnGrid::Colors(int col, int row) const
{
    if (col < 0 || col >= ColCount() || row < 1 || row >= FRowCount)
        return clNone;
    const RowData& r = FRows[row - 1];
    // A row never colored has no vector, and every cell of it reads clNone.
    return r.colors.empty() ? clNone : r.colors[col];
}

void TAdvColumnGrid::SetColors(int col, int row, TColor color)
{
    if (col < 0 || col >= ColCount() || row < 1 || row >= FRowCount)
        return;
    RowData& r = FRows[row - 1];
    // A row's colors vector is created in full on its first colored cell.
    if (r.colors.empty())
        r.colors.assign(ColCount(), clNone);
    r.colors[col] = color;
    ScheduleCellRepaint(row);
}

TAlignment TAdvColumnGrid::CellAlignment(int col, int row, TVAlignment* vAlign) const
{
    // Header rows are centered and data rows take the column's alignment; OnGetAlignment, called
    // with the row before the column, has the last word.
    TAlignment h = row < FFixedRows ? taCenter : FColumns[col]->Alignment();
    TVAlignment v = vtaCenter;
    if (OnGetAlignment)
        OnGetAlignment(row, col, h, v);
    if (vAlign)
        *vAlign = v;
    return h;
}

TColor TAdvColumnGrid::CellColor(int col, int row, QFont* font) const
{
    // Precedence: the cell's own color, then the fixed color for the footer row or the column's
    // color for other rows, then the grid's color; OnGetCellColor may then change the color and,
    // when a font is given, the font.
    TColor c = Colors(col, row);
    if (c == clNone)
        c = row == FooterRow() ? FFixedColor : FColumns[col]->Color();
    if (c == clNone)
        c = FColor;
    if (OnGetCellColor) {
        // Without a font to fill, the handler writes into a throwaway one.
        QFont dummy;
        OnGetCellColor(row, col, c, font ? *font : dummy);
    }
    return c;
}

// ---- footer

void TAdvColumnGrid::SetFloatingFooterVisible(bool on)
{
    if (on == FFooterVisible)
        return;
    HideInplaceEdit();
    // The last row turns into the footer or back into a data row.
    if (on && FRowCount < FFixedRows + 2)
        SetRowCount(FFixedRows + 2);
    FlushPendingRows();
    FModel->beginResetModel();
    FFooterVisible = on;
    FModel->endResetModel();
    for (int c = 0; c < ColCount(); ++c)
        ApplyColumnWidth(c);
    if (FRow > LastDataRow())
        FRow = LastDataRow();
    // Reserves the footer's strip under the viewport; updateGeometries keeps it there.
    setViewportMargins(0, 0, 0, on ? FDefaultRowHeight : 0);
    FFooter->setVisible(on);
    PositionFooter();
    SyncCurrentIndex();
}

void TAdvColumnGrid::SetFloatFormat(const QString& fmt)
{
    // The footer's text changes only at the next CalcFooter.
    FFloatFormat = fmt;
}

TFooterCalc TAdvColumnGrid::FooterCalc(int col) const
{
    return col >= 0 && col < ColCount() ? FFooterCalc[col] : acNone;
}

void TAdvColumnGrid::SetFooterCalc(int col, TFooterCalc calc)
{
    // Out-of-range columns are ignored; the footer is recomputed only at the next CalcFooter.
    if (col >= 0 && col < ColCount())
        FFooterCalc[col] = calc;
}

namespace {

// A plain decimal ("-1234.50"), read without QString::toDouble, which is slow enough to weigh on
// a 10,000-row fill; anything else is left to it. Both round correctly, so the value is the same.
bool ReadPlainDecimal(const QString& text, double& out)
{
    char buf[40];
    if (text.size() > qsizetype(sizeof buf))
        return false;
    char* e = buf;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < u'0' || u > u'9') && u != u'.' && u != u'-')
            return false;
        *e++ = char(u);
    }
    const auto r = std::from_chars(buf, e, out);
    return r.ec == std::errc() && r.ptr == e;
}

} // namespace

double TAdvColumnGrid::CellNumber(int col, int row) const
{
    // Blank cells count as 0, and so does text no parser accepts.
    QString text = FRows[row - 1].cells[col].trimmed();
    if (text.isEmpty())
        return 0.0;
    double plain = 0.0;
    if (ReadPlainDecimal(text, plain))
        return plain;
    bool ok = false;
    double v = text.toDouble(&ok);
    if (!ok) {
        // A second try drops thousands separators: "1,234.50" reads as 1234.5.
        text.remove(QLatin1Char(','));
        v = text.toDouble(&ok);
    }
    return ok ? v : 0.0;
}

void TAdvColumnGrid::InvalidateNumbers(int col)
{
    // The cache is rebuilt at this column's next CalcFooter.
    FNumbersValid[col] = 0;
    FNumbers[col].clear();
}

QString TAdvColumnGrid::FormatFloat(double value) const
{
    // Only one floating conversion is let through to the formatter.
    static const QRegularExpression spec(QStringLiteral(R"(^([^%]*)%([-+ 0#]{0,4})(\d{0,2})(\.\d{1,2})?([fFeEgG])([^%]*)$)"));
    // A format the pattern refuses falls back to "%.2f": two decimals, no prefix or suffix.
    QRegularExpressionMatch m = spec.match(FFloatFormat);
    if (!m.hasMatch())
        m = spec.match(QStringLiteral("%.2f"));
    const QString conversion = m.captured(5);
    // e, E, g and G go to printf with the format as given; a refused format has already become
    // "%.2f" and never reaches printf.
    if (conversion.compare(QStringLiteral("f"), Qt::CaseInsensitive) != 0)
        return QString::asprintf(FFloatFormat.toUtf8().constData(), value);
    // Fixed decimals round half away from zero like every other amount on screen.
    const QString flags = m.captured(2);
    const QString precision = m.captured(4);
    // No precision means 6 decimals, as in printf.
    QString body = FormatFixed(value, precision.isEmpty() ? 6 : precision.mid(1).toInt());
    if (!body.startsWith(u'-')) {
        if (flags.contains(u'+'))
            body.prepend(u'+');
        else if (flags.contains(u' '))
            body.prepend(u' ');
    }
    const int width = m.captured(3).toInt();
    if (body.size() < width) {
        if (flags.contains(u'-'))
            body = body.leftJustified(width, u' ');
        else if (flags.contains(u'0')) {
            // Example: if FormatFixed gives "3.14" for the format "%+08.2f", the '+' flag makes
            // "+3.14" and width 8 with the '0' flag inserts three zeros after the sign:
            // "+0003.14".
            const int sign = (body.startsWith(u'-') || body.startsWith(u'+') || body.startsWith(u' ')) ? 1 : 0;
            body.insert(sign, QString(width - body.size(), u'0'));
        } else
            body = body.rightJustified(width, u' ');
    }
    // Text around the conversion is kept: "Sum: %.2f" puts "Sum: " before the number.
    return m.captured(1) + body + m.captured(6);
}

void TAdvColumnGrid::CalcFooter(int col)
{
    // Without a footer row nothing is written.
    if (!FFooterVisible)
        return;
    const int footer = FooterRow();
    // A negative column means every column.
    const int from = col < 0 ? 0 : col;
    const int to = col < 0 ? ColCount() - 1 : std::min(col, ColCount() - 1);
    for (int c = from; c <= to; ++c) {
        if (FFooterCalc[c] != acSum)
            continue;
        if (!FNumbersValid[c]) {
            // The cache covers every stored row, header and footer included, indexed like FRows,
            // so SetCells and row changes can keep it in step.
            FNumbers[c].resize(FRows.size());
            for (int r = 1; r < FRowCount; ++r)
                FNumbers[c][r - 1] = CellNumber(c, r);
            FNumbersValid[c] = 1;
        }
        double sum = 0.0;
        // Only data rows are summed. Example: cells "1,200", "abc" and "3.5" sum to 1203.5.
        for (int r = FFixedRows; r <= LastDataRow(); ++r)
            sum += FNumbers[c][r - 1];
        // Through SetCells, which marks only the footer for repainting.
        SetCells(c, footer, FormatFloat(sum));
    }
}

// ---- cursor

void TAdvColumnGrid::SetCol(int col)
{
    MoveCurrent(col, FRow);
}

void TAdvColumnGrid::SetRow(int row)
{
    MoveCurrent(FCol, row);
}

bool TAdvColumnGrid::MoveCurrent(int col, int row)
{
    // Targets outside the columns or the data rows are refused without asking OnSelectCell.
    if (col < 0 || col >= ColCount() || !IsDataRow(row))
        return false;
    QPointer<TAdvColumnGrid> self(this);
    bool canSelect = true;
    // OnSelectCell may veto through canSelect or its result; it may also destroy the grid, which
    // self detects.
    if (!OnSelectCell(col, row, canSelect))
        canSelect = false;
    if (!self || !canSelect)
        return false;
    // Moving to another cell closes the editor; the edited text is already in the cell.
    if (col != FCol || row != FRow)
        HideInplaceEdit();
    FCol = col;
    FRow = row;
    // FMoves counts accepted moves so RunKeyDown can tell that a handler moved the cursor.
    ++FMoves;
    SyncCurrentIndex();
    return true;
}

void TAdvColumnGrid::SyncCurrentIndex()
{
    if (FUpdateCount > 0)
        return; // at EndUpdate
    // With no valid current cell (no columns or no data rows) the view's selection is left alone.
    if (FRow < FFixedRows || FRow > LastDataRow() || FCol < 0 || FCol >= ColCount())
        return;
    const QModelIndex idx = FModel->index(ViewRowOf(FRow), FCol);
    // FSyncing is raised around the selection change and then restored to its earlier value, not
    // cleared.
    const bool was = FSyncing;
    FSyncing = true;
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
    // Scrolling to a hidden column is skipped.
    if (!isColumnHidden(FCol))
        scrollTo(idx);
    FSyncing = was;
    PositionEditor();
}

// ---- editing

bool TAdvColumnGrid::CanEditCell(int col, int row)
{
    if (col < 0 || col >= ColCount() || !IsDataRow(row))
        return false;
    // The column's ReadOnly is the starting decision; the event decides on top of it, so a
    // screen may open a read-only column for some lines. A hidden column never edits.
    bool canEdit = FEditing && !FColumns[col]->ReadOnly();
    if (!OnCanEditCell(row, col, canEdit))
        canEdit = false;
    // Checked again after the handler, which may have turned editing off or hidden the column.
    return canEdit && FEditing && FColumns[col]->Width() > 0;
}

void TAdvColumnGrid::SetEditing(bool on)
{
    FEditing = on;
    // Turning editing off closes an open editor.
    if (!on)
        HideInplaceEdit();
}

bool TAdvColumnGrid::EditorMode() const
{
    return FEditorOpen;
}

void TAdvColumnGrid::SetEditorMode(bool on)
{
    if (on)
        ShowInplaceEdit();
    else
        HideInplaceEdit();
}

QLineEdit* TAdvColumnGrid::InplaceEditor() const
{
    // Null while no editor is open, so callers can't act on a hidden one.
    return FEditorOpen ? FEditor : nullptr;
}

void TAdvColumnGrid::SelectEditorText()
{
    if (FEditorOpen)
        OfferEditorText();
}

void TAdvColumnGrid::OfferEditorText()
{
    // The whole text is selected and flagged as offered: the next typed character replaces it.
    FEditor->selectAll();
    FTextOffered = true;
}

void TAdvColumnGrid::TakeOfferedText()
{
    // Reselects everything before a typed character goes in, in case the selection was lost since
    // it was offered; a caret the user placed has cleared the flag and is kept.
    if (FTextOffered && FEditorOpen)
        FEditor->selectAll();
    FTextOffered = false;
}

bool TAdvColumnGrid::ShowInplaceEdit()
{
    if (FEditorOpen)
        return true;
    // Only the current cell opens, and only if CanEditCell allows it.
    if (!CanEditCell(FCol, FRow))
        return false;
    FEditorOpen = true;
    // Kept for Escape, which restores it.
    FEditorOriginal = Cells(FCol, FRow);
    FEditor->setText(FEditorOriginal);
    const TAlignment h = FColumns[FCol]->Alignment();
    FEditor->setAlignment(ToQt(h, vtaCenter));
    OfferEditorText();
    PositionEditor();
    FEditor->show();
    // The editor takes the focus only if the grid has it or its window is active; otherwise keys
    // that reach the grid are passed on to the editor by TypeAtGrid.
    if (hasFocus() || isActiveWindow())
        FEditor->setFocus();
    return true;
}

void TAdvColumnGrid::HideInplaceEdit()
{
    if (!FEditorOpen)
        return;
    // Nothing is written back here: edits are already in the cell.
    FEditorOpen = false;
    FTextOffered = false;
    const bool hadFocus = FEditor->hasFocus();
    FEditor->hide();
    if (hadFocus) {
        // FRefocusing marks the focus coming back from the editor, so focusInEvent neither
        // repaints the whole grid nor calls OnEnter.
        FRefocusing = true;
        setFocus();
        FRefocusing = false;
    }
}

void TAdvColumnGrid::EditorTextEdited(const QString& text)
{
    if (!FEditorOpen)
        return;
    const int col = FCol;
    const int row = FRow;
    // Written straight into storage, not through SetCells, so the editor's text is not reset and
    // its caret and selection stay.
    FRows[row - 1].cells[col] = text;
    if (FNumbersValid[col])
        FNumbers[col][row - 1] = CellNumber(col, row);
    // No repaint: the editor covers the cell, and the footer changes only at CalcFooter.
    if (OnCellsChanged)
        OnCellsChanged(col, row);
}

void TAdvColumnGrid::PositionEditor()
{
    if (!FEditorOpen || !FEditor)
        return;
    const QModelIndex idx = FModel->index(ViewRowOf(FRow), FCol);
    // Inset by one pixel so the cell's grid lines stay visible around the editor.
    FEditor->setGeometry(visualRect(idx).adjusted(1, 1, -1, -1));
}

void TAdvColumnGrid::PositionFooter()
{
    if (!FFooter)
        return;
    const QRect vp = viewport()->geometry();
    // Directly below the viewport, in the bottom margin, as wide as the viewport and one default
    // row high.
    FFooter->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), FDefaultRowHeight);
    FFooter->update();
}

void TAdvColumnGrid::ScheduleRepaint()
{
    // Any number of calls before the queued Repaint runs give one full update.
    FRepaintAll = true;
    if (FRepaintPending)
        return;
    FRepaintPending = true;
    QMetaObject::invokeMethod(this, [this] { Repaint(); }, Qt::QueuedConnection);
}

void TAdvColumnGrid::ScheduleCellRepaint(int row)
{
    // A batch, or a header row: the whole grid once.
    if (FUpdateCount > 0 || row < FFixedRows)
        return ScheduleRepaint();
    // The footer is a separate widget, so a change to it only sets a flag.
    if (row == FooterRow()) {
        FFooterDirty = true;
    } else if (FDirtyTop > FDirtyBottom) {
        FDirtyTop = FDirtyBottom = row;
    } else {
        FDirtyTop = std::min(FDirtyTop, row);
        FDirtyBottom = std::max(FDirtyBottom, row);
    }
    if (FRepaintPending)
        return;
    FRepaintPending = true;
    QMetaObject::invokeMethod(this, [this] { Repaint(); }, Qt::QueuedConnection);
}

void TAdvColumnGrid::Repaint()
{
    // Flags are read and reset before updating, so a change made during the update queues a new
    // pass.
    FRepaintPending = false;
    const bool all = FRepaintAll;
    const bool footer = all || FFooterDirty;
    // Clipped to data rows: header rows go through a full repaint and the footer through its own
    // flag.
    const int top = std::max(FDirtyTop, FFixedRows), bottom = std::min(FDirtyBottom, LastDataRow());
    FRepaintAll = FFooterDirty = false;
    FDirtyTop = 0;
    FDirtyBottom = -1;
    if (all) {
        viewport()->update();
        horizontalHeader()->viewport()->update();
    } else if (top <= bottom) {
        // Rows placed now: a scroll since they changed has moved them.
        const int y = rowViewportPosition(ViewRowOf(top));
        const int y2 = rowViewportPosition(ViewRowOf(bottom)) + rowHeight(ViewRowOf(bottom));
        // Only a range that is at least partly on screen is updated.
        if (y2 > 0 && y < viewport()->height())
            viewport()->update(0, y, viewport()->width(), y2 - y);
    }
    if (footer && FFooter)
        FFooter->update();
}

// ---- keys

void TAdvColumnGrid::KeyDown(int& Key, TShiftState Shift)
{
    QPointer<TAdvColumnGrid> self(this);
    // EditorKeyPress sets FKeyDownHandled when it has already run OnKeyDown for this press; the
    // flag counts for one call only.
    const bool handled = std::exchange(FKeyDownHandled, false);
    if (!handled && !OnKeyDown(Key, Shift))
        Key = 0;
    if (!self || Key == 0)
        return;
    NavigateByKey(Key, Shift);
}

void TAdvColumnGrid::KeyPress(QChar& Key)
{
    QPointer<TAdvColumnGrid> self(this);
    if (!OnKeyPress(Key))
        Key = QChar();
    if (!self || Key.isNull())
        return;
    // Enter either advances or opens or closes the editor, in HandleEnter.
    if (Key == QChar('\r')) {
        HandleEnter();
        return;
    }
    // Escape with the editor open puts back the text from when it opened and closes it, reporting
    // a change only if the text had changed.
    if (Key.unicode() == 27) {
        if (FEditorOpen) {
            const bool changed = Cells(FCol, FRow) != FEditorOriginal;
            SetCells(FCol, FRow, FEditorOriginal);
            HideInplaceEdit();
            if (changed && OnCellsChanged)
                OnCellsChanged(FCol, FRow);
        }
        return;
    }
}

void TAdvColumnGrid::TypeAtGrid(const QString& Text)
{
    // Typing into a closed cell opens the editor with the text in place of the cell's. Keys that
    // reach the grid while its editor is open (the window was inactive when it opened, so the
    // editor never took the focus) go on into the editor, where the user's cursor is.
    QPointer<TAdvColumnGrid> self(this);
    // Each character goes through KeyPress, where OnKeyPress may change or refuse it; Enter and
    // Escape have been acted on there and end the text.
    for (QChar c : Text) {
        QChar ch = c;
        KeyPress(ch);
        if (!self || ch == QChar('\r') || ch.unicode() == 27)
            return;
        if (ch == QChar('\b') && FEditorOpen) {
            TakeOfferedText();
            FEditor->backspace();
            continue;
        }
        // Refused characters and other control characters are dropped.
        if (ch.isNull() || ch.unicode() < 32)
            continue;
        // A character for a cell that can't be edited is dropped.
        if (!FEditorOpen && !ShowInplaceEdit())
            continue;
        FEditor->setFocus();
        TakeOfferedText();
        FEditor->insert(QString(ch));  // reported through textEdited
    }
}

QString TAdvColumnGrid::FilterTyped(const QString& Text, bool& Stopped)
{
    // Each character passes the key-press handler, which may refuse or change it.
    QPointer<TAdvColumnGrid> self(this);
    // Returns the characters that passed, in order. Stopped is set when Enter or Escape ended the
    // text, with everything before it returned, or when the grid was destroyed, with nothing
    // returned.
    Stopped = false;
    QString passed;
    for (QChar c : Text) {
        QChar ch = c;
        KeyPress(ch);
        if (!self) {
            Stopped = true;
            return QString();
        }
        if (ch == QChar('\r') || ch.unicode() == 27) {
            Stopped = true;
            return passed;
        }
        if (!ch.isNull())
            passed += ch;
    }
    return passed;
}

bool TAdvColumnGrid::EditorInputMethod(QString& Commit)
{
    // The text of an input method comes as the keyboard's: its key first, then the characters.
    if (Commit.isEmpty())
        return false;
    QPointer<TAdvColumnGrid> self(this);
    int key = vk::ProcessKey;
    // The handler is asked only when one is assigned; a veto drops the whole commit and the event
    // counts as handled.
    if (OnKeyDown && !OnKeyDown(key, Qt::NoModifier))
        key = 0;
    if (!self || key == 0)
        return true;
    bool stopped = false;
    // The commit shrinks to the characters OnKeyPress let through.
    Commit = FilterTyped(Commit, stopped);
    if (!self || stopped || !FEditorOpen)
        return true;
    if (!Commit.isEmpty())
        TakeOfferedText();
    // false: the editor applies the possibly shortened commit itself.
    return false;
}

void TAdvColumnGrid::inputMethodEvent(QInputMethodEvent* event)
{
    // Only the committed text counts: it opens the cell's editor as typed characters do.
    event->accept();
    const QString text = event->commitString();
    if (text.isEmpty())
        return;
    GuardEvent(this, [&] {
        QPointer<TAdvColumnGrid> self(this);
        int key = vk::ProcessKey;
        KeyDown(key, Qt::NoModifier);
        if (self && key != 0)
            TypeAtGrid(text);
    });
}

void TAdvColumnGrid::KeyUp(int& Key, TShiftState Shift)
{
    if (!OnKeyUp(Key, Shift))
        Key = 0;
}

bool TAdvColumnGrid::RunKeyDown(int key, const std::function<void()>& keyDown)
{
    if (key != vk::Return) {
        keyDown();
        return false;
    }
    // An Enter whose handler placed the cursor itself or waited for the user (a pick list, a
    // message box) has been dealt with: the grid's own Enter handling would act on the wrong
    // cell. A queued call runs only if an event loop ran inside the handler.
    const int moves = FMoves;
    // The flag is shared with the queued call, which may run after this method has returned.
    auto waited = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(this, [waited] { *waited = true; }, Qt::QueuedConnection);
    keyDown();
    // Example: a handler that opens a modal dialog runs an event loop, the queued call sets
    // waited, and the grid skips its own Enter.
    return FMoves != moves || *waited;
}

void TAdvColumnGrid::HandleEnter()
{
    // With AdvanceOnEnter, Enter closes the editor and moves on; otherwise it opens or closes the
    // editor on the same cell.
    if (Navigation.AdvanceOnEnter) {
        HideInplaceEdit();
        Advance();
        return;
    }
    if (FEditorOpen)
        HideInplaceEdit();
    else
        ShowInplaceEdit();
}

void TAdvColumnGrid::Advance()
{
    // The next visible column, then the first visible column of the next row.
    for (int c = FCol + 1; c < ColCount(); ++c)
        if (FColumns[c]->Width() > 0) {
            MoveCurrent(c, FRow);
            return;
        }
    // On the last data row with no visible column to the right, the cursor stays.
    if (FRow >= LastDataRow())
        return;
    for (int c = 0; c < ColCount(); ++c)
        if (FColumns[c]->Width() > 0 && !FColumns[c]->Fixed()) {
            MoveCurrent(c, FRow + 1);
            return;
        }
}

void TAdvColumnGrid::NavigateByKey(int key, TShiftState shift)
{
    // A page is one row less than the viewport holds, at least 1. Example: a 200-pixel viewport
    // with 20-pixel rows pages 9 rows.
    const int page = std::max(1, viewport()->height() / FDefaultRowHeight - 1);
    switch (key) {
    // A move past an edge is refused by MoveCurrent, so the cursor stays.
    case vk::Up: MoveCurrent(FCol, FRow - 1); break;
    case vk::Down: MoveCurrent(FCol, FRow + 1); break;
    case vk::Left: MoveCurrent(FCol - 1, FRow); break;
    case vk::Right: MoveCurrent(FCol + 1, FRow); break;
    case vk::Prior: MoveCurrent(FCol, std::max(FFixedRows, FRow - page)); break;
    case vk::Next: MoveCurrent(FCol, std::min(LastDataRow(), FRow + page)); break;
    case vk::Home:
        if (shift & Qt::ControlModifier)
            MoveCurrent(FCol, FFixedRows);
        else
            MoveCurrent(0, FRow);
        break;
    case vk::End:
        if (shift & Qt::ControlModifier)
            MoveCurrent(FCol, LastDataRow());
        else
            MoveCurrent(ColCount() - 1, FRow);
        break;
    // F2 opens the editor if CanEditCell allows it.
    case vk::F2: ShowInplaceEdit(); break;
    default: break;
    }
}

bool TAdvColumnGrid::EditorKeyPress(QKeyEvent* event)
{
    QPointer<TAdvColumnGrid> self(this);
    int key = KeyPressVK(event->key(), event->text());
    const TShiftState shift = event->modifiers();
    // Vertical keys always leave the editor: they go straight to the grid's KeyDown, which asks
    // OnKeyDown and moves, closing the editor.
    if (key == vk::Up || key == vk::Down || key == vk::Prior || key == vk::Next) {
        KeyDown(key, shift);
        return true;
    }
    // Other keys ask OnKeyDown here, before the editor acts; a veto, or an Enter the handler dealt
    // with, consumes the key.
    if (key != 0 && OnKeyDown) {
        const bool dealtWith = RunKeyDown(key, [&] {
            if (!OnKeyDown(key, shift))
                key = 0;
        });
        if (!self || key == 0 || dealtWith)
            return true;
    }
    // The handler has had its say first: a cursor key it lets leave the editor leaves it on this
    // very press.
    const int len = static_cast<int>(FEditor->text().size());
    // Without a selection both ends are the caret.
    const int selStart = FEditor->hasSelectedText() ? FEditor->selectionStart() : FEditor->cursorPosition();
    const int selEnd = FEditor->hasSelectedText() ? selStart + static_cast<int>(FEditor->selectedText().size())
                                                  : FEditor->cursorPosition();
    bool leaves = false;
    switch (key) {
    case vk::Left:
    // Left leaves from the start of the text, Home only when nothing past the start is selected.
    // Example: with "abc" offered whole, Left leaves the editor but Home just moves the caret.
    case vk::Home: leaves = Navigation.CursorWalkEditor && selStart == 0 && (key == vk::Left || selEnd == 0); break;
    case vk::Right:
    case vk::End: leaves = Navigation.CursorWalkEditor && selEnd == len && (key == vk::Right || selStart == len); break;
    default: break;
    }
    if (leaves && FEditorOpen) {
        // OnKeyDown already ran for this key above, so KeyDown is told to skip it once; the flag
        // is set only when a handler is assigned, as only then did it run.
        FKeyDownHandled = static_cast<bool>(OnKeyDown);
        KeyDown(key, shift);
        if (self)
            FKeyDownHandled = false;
        return true;
    }
    if (key == vk::Left || key == vk::Right || key == vk::Home || key == vk::End)
        FTextOffered = false; // the caret placed by hand: typing goes in there
    // Keys that type nothing return false and go to the line edit as they are.
    const QString original = TextOf(event);
    if (original.isEmpty())
        return false;
    bool stopped = false;
    const QString passed = FilterTyped(original, stopped);
    if (!self || stopped || !FEditorOpen)
        return true;
    // Every character passed unchanged: the line edit inserts them itself from the event.
    if (passed == original) {
        TakeOfferedText();
        return false;
    }
    // Refused characters leave the editor's text (and its selection) as it was.
    if (!passed.isEmpty()) {
        // Changed or partly refused text is inserted here and the event consumed.
        TakeOfferedText();
        FEditor->insert(passed);
    }
    return true;
}

void TAdvColumnGrid::keyPressEvent(QKeyEvent* event)
{
    // The key methods are extended by subclasses: they too run through the guard.
    GuardEvent(this, [&] {
        QPointer<TAdvColumnGrid> self(this);
        int key = KeyPressVK(event->key(), event->text());
        if (key != 0) {
            // A vetoed key, or an Enter already dealt with, types nothing.
            const bool dealtWith = RunKeyDown(key, [&] { KeyDown(key, event->modifiers()); });
            if (!self || key == 0 || dealtWith)
                return;
        }
        // Whatever the key typed opens or feeds the editor.
        TypeAtGrid(TextOf(event));
    });
}

void TAdvColumnGrid::keyReleaseEvent(QKeyEvent* event)
{
    int key = KeyPressVK(event->key(), event->text());
    GuardEvent(this, [&] { KeyUp(key, event->modifiers()); });
}

// ---- mouse and focus

void TAdvColumnGrid::mousePressEvent(QMouseEvent* event)
{
    // The base handler is not called, so the view's own selection and editing never run; the focus
    // is set here instead.
    setFocus(Qt::MouseFocusReason);
    const QModelIndex idx = indexAt(event->position().toPoint());
    if (!idx.isValid())
        return;
    const int col = idx.column();
    const int row = idx.row() + FFixedRows;
    // A click on the current cell opens its editor; elsewhere it moves the cursor, which closes
    // any open editor.
    if (col == FCol && row == FRow) {
        if (!FEditorOpen)
            ShowInplaceEdit();
        return;
    }
    MoveCurrent(col, row);
}

void TAdvColumnGrid::mouseDoubleClickEvent(QMouseEvent*)
{
    if (OnDblClick)
        OnDblClick();
}

void TAdvColumnGrid::mouseMoveEvent(QMouseEvent*)
{
    // No drag selection: the grid has one current cell.
}

void TAdvColumnGrid::HandOverFocus(const std::function<void()>& Base)
{
    // The grid looks the same whether it or its editor has the focus: the view would paint every
    // cell again (each key that opens or closes the editor of a large grid). Its own updates are
    // left out; the current cell and the frame are drawn again.
    const bool off[] = {testAttribute(Qt::WA_UpdatesDisabled), viewport()->testAttribute(Qt::WA_UpdatesDisabled)};
    // The earlier states are saved and put back, so a grid whose updates were already off stays
    // that way.
    setAttribute(Qt::WA_UpdatesDisabled, true);
    viewport()->setAttribute(Qt::WA_UpdatesDisabled, true);
    Base();
    setAttribute(Qt::WA_UpdatesDisabled, off[0]);
    viewport()->setAttribute(Qt::WA_UpdatesDisabled, off[1]);
    if (currentIndex().isValid())
        viewport()->update(visualRect(currentIndex()));
    // The area of rect outside contentsRect is the frame.
    update(QRegion(rect()).subtracted(QRegion(contentsRect())));
}

void TAdvColumnGrid::focusInEvent(QFocusEvent* event)
{
    // Only focus coming back from the editor skips the full repaint.
    if (FRefocusing)
        HandOverFocus([&] { QTableView::focusInEvent(event); });
    else
        QTableView::focusInEvent(event);
    // OnEnter fires only when the focus really arrives: not back from the editor, not while the
    // grid is destroyed, not when a popup closes.
    if (!FRefocusing && !FDestroying && event->reason() != Qt::PopupFocusReason)
        OnEnter();
}

void TAdvColumnGrid::focusOutEvent(QFocusEvent* event)
{
    // Focus going to the grid's own open editor is not an exit either, and skips the full repaint.
    if (!FDestroying && FEditorOpen && QApplication::focusWidget() == FEditor)
        HandOverFocus([&] { QTableView::focusOutEvent(event); });
    else
        QTableView::focusOutEvent(event);
    if (FDestroying || QApplication::focusWidget() == FEditor)
        return;
    if (event->reason() == Qt::PopupFocusReason)
        return;
    OnExit();
}

void TAdvColumnGrid::updateGeometries()
{
    QTableView::updateGeometries();
    // The table view lays out its headers with a bottom margin of 0: the footer needs its row.
    const QMargins margins = viewportMargins();
    const int bottom = FFooterVisible ? FDefaultRowHeight : 0;
    if (margins.bottom() != bottom)
        setViewportMargins(margins.left(), margins.top(), margins.right(), bottom);
    PositionFooter();
    PositionEditor();
}

void TAdvColumnGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Horizontal scrolling moves the footer's cells and the editor along with the columns.
    if (FFooter)
        FFooter->update();
    PositionEditor();
}

void TAdvColumnGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // The footer follows the viewport's new size.
    PositionFooter();
}

QString TAdvColumnGrid::PlainHeader(const QString& header)
{
    // Text without '<' is returned as is; otherwise everything from '<' to '>' is removed.
    // Example: "<b>Qty</b>" gives "Qty".
    if (!header.contains(QLatin1Char('<')))
        return header;
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    QString plain = header;
    plain.remove(tags);
    return plain;
}
