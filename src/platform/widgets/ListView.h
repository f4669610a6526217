// List view in list or report style: columns, items with caption, sub-items, check box and image
// index, row and multi selection.
#pragma once

#include "platform/widgets/Colors.h"
#include "platform/widgets/KeyCodes.h"

#include <QTreeWidget>

class TListView;

// One row: the caption is the first column, the sub-items the further columns.
class TListItem : public QTreeWidgetItem {
public:
    // A new item has no columns and no check state until TListView::PrepareItem sets its flags.
    TListItem() = default;

    QString Caption() const { return text(0); }
    void SetCaption(const QString& caption) { setText(0, caption); }
    QStringList SubItems() const;
    void SetSubItems(const QStringList& items);
    void AddSubItem(const QString& text);
    // Sub-item i (0-based); empty when there is none.
    QString SubItem(int i) const;
    // Only a full tick counts; a partial state reads as unchecked.
    bool Checked() const { return checkState(0) == Qt::Checked; }
    void SetChecked(bool checked);
    // Stored on the item alone and copied by AssignItems; -1 until set.
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int i) { FImageIndex = i; }
    bool Selected() const { return isSelected(); }
    void SetSelected(bool s) { setSelected(s); }
    int Index() const;
    // An integer-sized value the caller attaches; AssignItems copies the value as is, so a pointer
    // stored here ends up shared by both items.
    qintptr Data() const { return FData; }
    void SetData(qintptr d) { FData = d; }

private:
    friend class TListView;
    int FImageIndex = -1;
    qintptr FData = 0;
};

// Item(i) and Selected() cast top-level items straight to TListItem, so every row must come from
// AddItem or InsertItem.
class TListView : public QTreeWidget {
    Q_OBJECT
public:
    // Only vsReport changes behaviour here: it shows the header, while the other three hide it.
    enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
    explicit TListView(QWidget* parent = nullptr);

    TViewStyle ViewStyle() const { return FViewStyle; }
    void SetViewStyle(TViewStyle s);

    // Columns (report style).
    int AddColumn(const QString& caption, int width);
    void ClearColumns();
    // Counts AddColumn calls since the last ClearColumns; it is 0 while the widget still shows its
    // one default column.
    int ColumnCount() const { return FColumnCount; }
    QString ColumnCaption(int i) const;
    int ColumnWidth(int i) const { return columnWidth(i); }
    void SetColumnWidth(int i, int w) { setColumnWidth(i, w); }

    // Items.
    TListItem* AddItem();
    TListItem* InsertItem(int index);
    TListItem* Item(int i) const;
    int Count() const { return topLevelItemCount(); }
    void DeleteItem(int i);
    void Clear();
    // Replaces the items by copies of another list's items.
    void AssignItems(const TListView& source);

    TListItem* Selected() const;
    void SetSelected(TListItem* item);
    // Can exceed 1 only after SetMultiSelect(true).
    int SelCount() const { return static_cast<int>(selectedItems().size()); }
    TListItem* ItemFocused() const;
    void SetItemFocused(TListItem* item);

    bool Checkboxes() const { return FCheckboxes; }
    void SetCheckboxes(bool on);
    bool RowSelect() const { return FRowSelect; }
    void SetRowSelect(bool on);
    // Read from the selection mode; no field backs it.
    bool MultiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }
    void SetMultiSelect(bool on);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool on);
    bool ColumnClick() const { return FColumnClick; }
    void SetColumnClick(bool on);
    TColor Color() const { return FColor; }
    void SetColor(TColor c);
    int Tag() const { return FTag; }
    void SetTag(int t) { FTag = t; }

    // Each handler is bound to this widget, so an error it raises opens a box owned by the list.
    TKeyEvent OnKeyDown{this};
    TKeyPressEvent OnKeyPress{this};
    TNotifyEvent OnDblClick{this};
    TNotifyEvent OnClick{this};
    TNotifyEvent OnEnter{this};
    TNotifyEvent OnExit{this};
    // Runs only while ColumnClick is on.
    TEvent<void(int column)> OnColumnClick{this};

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void PrepareItem(TListItem* item) const;
    void SelectCurrentRow();
    TViewStyle FViewStyle = vsIcon;
    int FColumnCount = 0;
    bool FCheckboxes = false;
    bool FRowSelect = false;
    bool FReadOnly = false;
    // True to match the clickable header the constructor sets up.
    bool FColumnClick = true;
    // Only SetColor applies a colour to the palette; this default is just recorded.
    TColor FColor = clWindow;
    int FTag = 0;
};
