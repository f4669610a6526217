// Column string grid: text cells addressed Cells(col,row) with the fixed header row counted,
// one column item per column, a floating footer kept at the bottom, an in-place editor and
// Windows-style events. Rows live in a column-independent store, so that large fills and
// footer sums stay fast.
#pragma once

#include "platform/widgets/Colors.h"
#include "platform/widgets/KeyCodes.h"

#include <QObject>
#include <QTableView>

#include <functional>

#include <memory>
#include <vector>

class TAdvColumnGrid;
class TGridModel;
class TGridFooter;
class TInplaceEdit;
class QProxyStyle;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TVAlignment { vtaTop, vtaCenter, vtaBottom };
enum TFooterCalc { acNone, acSum };

class TGridColumnItem : public QObject {
    Q_OBJECT
public:
    explicit TGridColumnItem(TAdvColumnGrid* grid);

    TAdvColumnGrid* Grid() const { return FGrid; }
    int Index() const;

    // The header may carry markup; it is shown without the tags.
    QString Header() const { return FHeader; }
    void SetHeader(const QString& header);
    int Width() const { return FWidth; }
    virtual void SetWidth(int width);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment a);
    bool ReadOnly() const { return FReadOnly; }
    virtual void SetReadOnly(bool r) { FReadOnly = r; }
    bool Fixed() const { return FFixed; }
    void SetFixed(bool f);
    int Tag() const { return FTag; }
    void SetTag(int t) { FTag = t; }
    TColor Color() const { return FColor; }
    void SetColor(TColor c);

private:
    friend class TAdvColumnGrid;
    TAdvColumnGrid* FGrid;
    QString FHeader;
    int FWidth = 64;
    TAlignment FAlignment = taLeftJustify;
    bool FReadOnly = false;
    bool FFixed = false;
    int FTag = 0;
    TColor FColor = clNone;
};

// The grid's column items, in column order.
class TGridColumnCollection {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TGridColumnItem* Items(int i) const { return FItems.at(i); }
    TGridColumnItem* operator[](int i) const { return FItems.at(i); }
    TGridColumnItem* Add();
    void Delete(int i);
    void Clear();

private:
    friend class TAdvColumnGrid;
    friend class TGridColumnItem;
    explicit TGridColumnCollection(TAdvColumnGrid* grid) : FGrid(grid) {}
    TAdvColumnGrid* FGrid;
    std::vector<TGridColumnItem*> FItems;  // children of the grid
};

struct TGridNavigation {
    // Enter commits the cell and moves to the next cell (the next row after the last column).
    bool AdvanceOnEnter = false;
    // Left/Right at the start/end of the editor's text leave the editor for the next cell.
    bool CursorWalkEditor = false;
};

class TAdvColumnGrid : public QTableView {
    Q_OBJECT
public:
    explicit TAdvColumnGrid(QWidget* parent = nullptr);
    ~TAdvColumnGrid() override;

    // ---- columns
    TGridColumnCollection& Columns() { return FColumns; }
    const TGridColumnCollection& Columns() const { return FColumns; }
    int ColCount() const { return FColumns.Count(); }
    void SetColCount(int n);

    // ---- rows and cells (row 0 is the header row; rows below FixedRows are data rows; with the
    // floating footer on, the last row is the footer)
    int RowCount() const { return FRowCount; }
    void SetRowCount(int n);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int n);
    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString& value);
    // Inserts Count empty rows before row Index (Index == RowCount appends).
    void InsertRows(int index, int count = 1);
    void RemoveRows(int index, int count = 1);
    // A batch of changes: rows appended in between reach the view, its current cell and its
    // scrolling once, at the last EndUpdate. Pairs nest.
    void BeginUpdate();
    void EndUpdate();
    // Empties every cell of the rows [fromRow, toRow].
    void ClearRows(int fromRow, int toRow);

    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int h);
    TColor GridLineColor() const { return FGridLineColor; }
    void SetGridLineColor(TColor c);
    TColor Color() const { return FColor; }
    void SetColor(TColor c);
    TColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor c);

    // Per-cell background; clNone means the column's colour.
    TColor Colors(int col, int row) const;
    void SetColors(int col, int row, TColor color);

    // ---- cursor (moving asks OnSelectCell, which may refuse; the header and footer are not
    // selectable)
    int Col() const { return FCol; }
    int Row() const { return FRow; }
    void SetCol(int col);
    void SetRow(int row);
    // Moves the cursor; false when refused or out of range.
    bool MoveCurrent(int col, int row);
    // First data row / last data row.
    int FirstDataRow() const { return FFixedRows; }
    int LastDataRow() const;

    // ---- floating footer
    bool FloatingFooterVisible() const { return FFooterVisible; }
    void SetFloatingFooterVisible(bool on);
    QString FloatFormat() const { return FFloatFormat; }
    void SetFloatFormat(const QString& fmt);
    TFooterCalc FooterCalc(int col) const;
    void SetFooterCalc(int col, TFooterCalc calc);
    // Recomputes the footer cell of one column, or of every column for col < 0.
    void CalcFooter(int col = -1);
    int FooterRow() const { return FFooterVisible ? FRowCount - 1 : -1; }

    // ---- editing
    bool Editing() const { return FEditing; }
    // Editing off closes an open editor as Enter does: what was typed stays in the cell.
    void SetEditing(bool on);
    bool ColumnSizing() const { return FColumnSizing; }
    void SetColumnSizing(bool on);
    TGridNavigation Navigation;
    // The decision: not for the header or footer; the column's ReadOnly, then OnCanEditCell on
    // top of it; never in a hidden (0 wide) column or with editing off.
    bool CanEditCell(int col, int row);
    // EditorMode := True tries to open the editor in the current cell; EditorMode() tells
    // whether it is actually open.
    bool EditorMode() const;
    void SetEditorMode(bool on);
    bool ShowInplaceEdit();
    void HideInplaceEdit();
    // The open editor (null when closed).
    QLineEdit* InplaceEditor() const;
    // The open editor's whole text selected, so that what is typed next replaces it (after a
    // refusal that keeps the cursor on the cell). A closed cell's text is replaced by typing
    // anyway. A cell the program rewrites under the open editor is offered the same way, as is a
    // cell just opened. What is typed next replaces the text even where the platform took the
    // selection away meanwhile (an editor without the focus in a window not yet active again).
    void SelectEditorText();

    int Tag() const { return FTag; }
    void SetTag(int t) { FTag = t; }

    // ---- events, run through the event guard: a selection or edit handler that raises refuses,
    // a key handler that raises consumes the key.
    TEvent<void(int ACol, int ARow, bool& CanSelect)> OnSelectCell{this};
    TEvent<void(int ARow, int ACol, bool& CanEdit)> OnCanEditCell{this};
    TEvent<void(int ACol, int ARow)> OnCellsChanged{this};
    TEvent<void(int ARow, int ACol, TAlignment& HAlign, TVAlignment& VAlign)> OnGetAlignment{
        this, TEventTime::Paint};
    TEvent<void(int ARow, int ACol, TColor& ABrush, QFont& AFont)> OnGetCellColor{this, TEventTime::Paint};
    TKeyEvent OnKeyDown{this};
    TKeyPressEvent OnKeyPress{this};
    TKeyEvent OnKeyUp{this};
    TNotifyEvent OnEnter{this};
    TNotifyEvent OnExit{this};
    TNotifyEvent OnDblClick{this};

    // ---- key handling, in the platform's order; subclasses extend these and call the base.
    // KeyDown fires OnKeyDown, then moves the cursor unless the key was consumed.
    // Enter: OnKeyDown sees the cell where it was pressed (an open editor's text is already in
    // the cell); unless the key was consumed, or the handler moved the cursor or waited in an
    // event loop (a pick list, a message box), OnKeyPress('\r') and then the grid's own Enter
    // follow: advance when Navigation.AdvanceOnEnter is on at that moment, else open/close the
    // editor.
    virtual void KeyDown(int& Key, TShiftState Shift);
    // KeyPress fires OnKeyPress, then handles Enter and Esc; a character that passes is typed
    // into the cell by whoever has the key (the open editor, or the grid opening it).
    virtual void KeyPress(QChar& Key);
    virtual void KeyUp(int& Key, TShiftState Shift);

    // Header text without markup.
    static QString PlainHeader(const QString& header);

protected:
    // Column items are made here; a subclass may return its own item class.
    virtual TGridColumnItem* CreateColumnItem();

    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // The focus passing between the grid and its own editor (Base: the view's handler).
    void HandOverFocus(const std::function<void()>& Base);
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TGridColumnItem;
    friend class TGridColumnCollection;
    friend class TGridModel;
    friend class TGridFooter;
    friend class TInplaceEdit;

    struct RowData {
        std::vector<QString> cells;
        std::vector<TColor> colors;  // empty: no colour of its own
    };

    // Editor keys: true when the grid handled (or swallowed) the key.
    bool EditorKeyPress(QKeyEvent* event);
    // An input method's text for the open editor, after its key: Commit keeps the characters
    // that passed; true when the editor must not take them.
    bool EditorInputMethod(QString& Commit);
    // Text typed while the grid itself has the keys.
    void TypeAtGrid(const QString& Text);
    // The open editor's whole text is replaced by what is typed next: offered (selected), taken
    // (about to be typed over), left (the caret moved or the text changed).
    void OfferEditorText();
    void TakeOfferedText();
    // Text typed into the open editor, through KeyPress character by character: what passed.
    // Stopped when a character ended the typing (Enter, Esc, the grid gone).
    QString FilterTyped(const QString& Text, bool& Stopped);
    void EditorTextEdited(const QString& text);
    // Runs a key-down handler; true when an Enter was dealt with by it (see KeyDown).
    bool RunKeyDown(int key, const std::function<void()>& keyDown);
    void HandleEnter();
    void Advance();
    void NavigateByKey(int key, TShiftState shift);
    void ColumnAdded(TGridColumnItem* item);
    void ColumnRemoved(int index);
    void ColumnChanged(int index);
    void ApplyColumnWidth(int index);
    void SyncCurrentIndex();
    void FlushPendingRows();
    void PositionEditor();
    void PositionFooter();
    void ScheduleRepaint();
    // Only the cell's row is painted again (with the other rows changed before the repaint runs).
    void ScheduleCellRepaint(int row);
    void Repaint();
    int ViewRowCount() const;
    int ViewRowOf(int row) const { return row - FFixedRows; }
    bool IsDataRow(int row) const;
    void InvalidateNumbers(int col);
    double CellNumber(int col, int row) const;
    QString FormatFloat(double value) const;
    TAlignment CellAlignment(int col, int row, TVAlignment* vAlign) const;
    TColor CellColor(int col, int row, QFont* font) const;

    TGridColumnCollection FColumns;
    std::vector<RowData> FRows;  // grid rows 1..RowCount-1 at index row-1
    int FRowCount = 2;
    int FFixedRows = 1;
    int FCol = 0;
    int FRow = 1;
    int FDefaultRowHeight = 24;
    TColor FGridLineColor = clSilver;
    TColor FColor = clWindow;
    TColor FFixedColor = clBtnFace;
    bool FFooterVisible = false;
    QString FFloatFormat = QStringLiteral("%.2f");
    std::vector<TFooterCalc> FFooterCalc;
    // Numbers of the cells per column, kept while valid for the footer sums.
    mutable std::vector<std::vector<double>> FNumbers;
    mutable std::vector<char> FNumbersValid;
    bool FEditing = false;
    bool FColumnSizing = false;
    int FTag = 0;
    bool FRepaintPending = false;
    bool FRepaintAll = false;
    bool FFooterDirty = false;
    // Grid rows with changed cells awaiting the repaint; none while top > bottom.
    int FDirtyTop = 0, FDirtyBottom = -1;
    int FUpdateCount = 0;
    int FPendingRows = 0; // appended inside BeginUpdate, not yet announced to the view
    bool FSyncing = false;
    bool FEditorOpen = false;
    int FMoves = 0;  // cursor moves so far
    bool FRefocusing = false;  // focus coming back from the editor
    bool FKeyDownHandled = false;  // the next KeyDown's handler has run already (editor keys)
    bool FTextOffered = false;     // typing replaces the open editor's whole text
    bool FDestroying = false;
    QString FEditorOriginal;
    TGridModel* FModel = nullptr;
    TGridFooter* FFooter = nullptr;
    TInplaceEdit* FEditor = nullptr;
    std::unique_ptr<QProxyStyle> FStyle;  // grid-line colour
};
