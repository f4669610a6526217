/*
 * Implements a flat list on top of QTreeWidget, where each row is a top-level TListItem with the
 * caption in column 0 and sub-items in later columns. The view keeps its own column count and its
 * checkbox, read-only and row-select settings. PrepareItem re-applies item flags to every row
 * whenever one of those settings changes, so new and old rows carry the same flags. Keys reach the
 * OnKeyDown and OnKeyPress handlers first; mouse and focus events run Qt's handling before the
 * On... handlers.
 */
#include "platform/widgets/ListView.h"

#include "platform/widgets/FlatControls.h"

#include <QHeaderView>
#include <QKeyEvent>

// Columns 1 onward; an item with only a caption gives an empty list.
QStringList TListItem::SubItems() const
{
    QStringList items;
    for (int i = 1; i < columnCount(); ++i)
        items << text(i);
    return items;
}

void TListItem::SetSubItems(const QStringList& items)
{
    // Blanks every old sub-item first, so a shorter new list leaves no stale text behind.
    for (int i = columnCount() - 1; i >= 1; --i)
        setText(i, QString());
    for (int i = 0; i < items.size(); ++i)
        setText(i + 1, items[i]);
}

void TListItem::AddSubItem(const QString& text)
{
    // Writes after the last used column but never into column 0: on a fresh item with no columns
    // it writes column 1.
    setText(std::max(1, columnCount()), text);
}

QString TListItem::SubItem(int i) const
{
    // Shifted by one because column 0 is the caption: SubItem(0) reads column 1.
    return i >= 0 && i + 1 < columnCount() ? text(i + 1) : QString();
}

void TListItem::SetChecked(bool checked)
{
    setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

int TListItem::Index() const
{
    // -1 when the item is in no tree, otherwise its row among the top-level items.
    return treeWidget() ? treeWidget()->indexOfTopLevelItem(const_cast<TListItem*>(this)) : -1;
}

TListView::TListView(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(false);
    // Keeps one column even before AddColumn, so captions have a place to go.
    setColumnCount(1);
    setItemDelegate(new TRoomyItemDelegate(this));
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (FColumnClick && OnColumnClick)
            OnColumnClick(column);
    });
    // With one row at a time, the row the cursor is on is the row selected: a key that finds no
    // row to move to (Up on the first) leaves it selected all the same.
    connect(this, &QTreeWidget::currentItemChanged, this, [this] { SelectCurrentRow(); });
    // Icon style hides the header and stretches the last section over the width.
    SetViewStyle(vsIcon);
}

void TListView::SetViewStyle(TViewStyle s)
{
    FViewStyle = s;
    setHeaderHidden(s != vsReport);
    if (s != vsReport)
        header()->setStretchLastSection(true);
}

int TListView::AddColumn(const QString& caption, int width)
{
    // FColumnCount counts only the columns added here, while the widget keeps at least one: the
    // first AddColumn gets index 0 and setColumnCount(1).
    const int index = FColumnCount++;
    setColumnCount(std::max(1, FColumnCount));
    QTreeWidgetItem* head = headerItem();
    head->setText(index, caption);
    setColumnWidth(index, width);
    return index;
}

void TListView::ClearColumns()
{
    FColumnCount = 0;
    setColumnCount(1);
    headerItem()->setText(0, QString());
}

QString TListView::ColumnCaption(int i) const
{
    // Bounded by FColumnCount, not the widget's count, so before any AddColumn even column 0 gives
    // an empty caption.
    return i >= 0 && i < FColumnCount ? headerItem()->text(i) : QString();
}

void TListView::PrepareItem(TListItem* item) const
{
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (FCheckboxes) {
        flags |= Qt::ItemIsUserCheckable;
        // Keeps an existing check state and gives only fresh items Unchecked, so re-preparing a
        // row does not clear its tick.
        if (item->data(0, Qt::CheckStateRole).isNull())
            item->setCheckState(0, Qt::Unchecked);
    }
    if (!FReadOnly)
        flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
}

TListItem* TListView::AddItem()
{
    auto* item = new TListItem; // owned by the tree widget
    PrepareItem(item);
    addTopLevelItem(item);
    return item;
}

TListItem* TListView::InsertItem(int index)
{
    auto* item = new TListItem; // owned by the tree widget
    PrepareItem(item);
    // Out-of-range indexes are clamped: -5 inserts at the top, and an index past the end appends.
    insertTopLevelItem(std::clamp(index, 0, Count()), item);
    return item;
}

TListItem* TListView::Item(int i) const
{
    return i >= 0 && i < Count() ? static_cast<TListItem*>(topLevelItem(i)) : nullptr;
}

void TListView::DeleteItem(int i)
{
    // takeTopLevelItem only detaches the row, so it is deleted here; out-of-range indexes do
    // nothing.
    if (i >= 0 && i < Count())
        delete takeTopLevelItem(i);
}

void TListView::Clear()
{
    clear();
}

void TListView::AssignItems(const TListView& source)
{
    Clear();
    for (int i = 0; i < source.Count(); ++i) {
        const TListItem* from = source.Item(i);
        TListItem* to = AddItem();
        // Copies every column, the caption included.
        for (int c = 0; c < from->columnCount(); ++c)
            to->setText(c, from->text(c));
        // Copies the check state when either list has check boxes.
        if (FCheckboxes || source.FCheckboxes)
            to->SetChecked(from->Checked());
        to->SetImageIndex(from->ImageIndex());
        to->SetData(from->Data());
    }
}

TListItem* TListView::Selected() const
{
    const QList<QTreeWidgetItem*> sel = selectedItems();
    if (sel.isEmpty())
        return nullptr;
    // The first selected item in list order.
    TListItem* first = nullptr;
    // Starting at Count() lets any valid row win; the lowest row index is searched for rather than
    // trusting the order selectedItems returns.
    int best = Count();
    for (QTreeWidgetItem* it : sel) {
        const int idx = indexOfTopLevelItem(it);
        if (idx >= 0 && idx < best) {
            best = idx;
            first = static_cast<TListItem*>(it);
        }
    }
    return first;
}

void TListView::SetSelected(TListItem* item)
{
    // A null item just clears the selection.
    clearSelection();
    if (item)
        item->setSelected(true);
}

TListItem* TListView::ItemFocused() const
{
    return static_cast<TListItem*>(currentItem());
}

void TListView::SetItemFocused(TListItem* item)
{
    // NoUpdate leaves the selection alone, but currentItemChanged still runs SelectCurrentRow,
    // which selects the row in single row-select mode.
    setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
}

void TListView::SetCheckboxes(bool on)
{
    FCheckboxes = on;
    for (int i = 0; i < Count(); ++i) {
        TListItem* item = Item(i);
        // Turning boxes off removes the check-state data so no box shows; turning them on lets
        // PrepareItem give each row Unchecked.
        if (!on)
            item->setData(0, Qt::CheckStateRole, QVariant());
        PrepareItem(item);
    }
}

void TListView::SetRowSelect(bool on)
{
    FRowSelect = on;
    setAllColumnsShowFocus(on);
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void TListView::SetMultiSelect(bool on)
{
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TListView::SetReadOnly(bool on)
{
    FReadOnly = on;
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers : QAbstractItemView::EditKeyPressed);
    for (int i = 0; i < Count(); ++i)
        PrepareItem(Item(i));
}

void TListView::SetColumnClick(bool on)
{
    FColumnClick = on;
    header()->setSectionsClickable(on);
}

void TListView::SetColor(TColor c)
{
    FColor = c;
    SetPaletteColor(this, QPalette::Base, c);
}

void TListView::keyPressEvent(QKeyEvent* event)
{
    // When the key handlers consume the key, Qt never sees it.
    if (DispatchKeyHandlers(event, OnKeyDown, OnKeyPress))
        return;
    QTreeWidget::keyPressEvent(event);
}

void TListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt's own handling runs first, so OnDblClick sees the selection the double click made.
    QTreeWidget::mouseDoubleClickEvent(event);
    if (OnDblClick)
        OnDblClick();
}

void TListView::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    if (OnClick)
        OnClick();
}

void TListView::SelectCurrentRow()
{
    QTreeWidgetItem* current = currentItem();
    // Acts only in single selection with row select, and only when the current row is not yet
    // selected, so no extra selection change is signalled.
    if (FRowSelect && selectionMode() == QAbstractItemView::SingleSelection && current && !current->isSelected())
        selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TListView::focusInEvent(QFocusEvent* event)
{
    QTreeWidget::focusInEvent(event);
    SelectCurrentRow();
    if (OnEnter)
        OnEnter();
}

void TListView::focusOutEvent(QFocusEvent* event)
{
    QTreeWidget::focusOutEvent(event);
    // A pop-up menu of the list itself does not count as leaving it.
    if (event->reason() != Qt::PopupFocusReason && OnExit)
        OnExit();
}
