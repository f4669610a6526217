#include "core/UnitLineCalcGrid.h"

#include "grids/AdvColumnGridEx.h"

namespace {

bool IsFixed(const TAdvColumnGridEx& Grid, int Col) { return Grid.Columns()[Col]->Fixed(); }
bool IsReadOnly(const TAdvColumnGridEx& Grid, int Col) { return Grid.Columns()[Col]->ReadOnly(); }

// Opens the editor in the current cell; true when it is actually open.
bool TryEdit(TAdvColumnGridEx& Grid)
{
    Grid.SetEditorMode(true);
    return Grid.EditorMode();
}

} // namespace

void SkipReadOnlyColumns(TAdvColumnGridEx& Grid, int /*Unused*/)
{
    // Stays on the current column when nothing to its right can be edited.
    for (int c = Grid.Col(); c < Grid.ColCount(); ++c) {
        if (!IsReadOnly(Grid, c)) {
            Grid.SetCol(c);
            return;
        }
    }
}

void GotoNextEditableCell(TAdvColumnGridEx& Grid, int StartCol)
{
    if (!Grid.isVisible() || StartCol > Grid.ColCount() - 1)
        return;

    // A move the grid refuses (the row's figures do not read) ends the walk where the cursor
    // stands: trying the next columns would only be refused again.
    const auto moveTo = [&Grid](int c) { return Grid.MoveCurrent(c, Grid.Row()); };
    const int remembered = Grid.Col();
    bool anyEditable = false;
    for (int c = 0; c < Grid.ColCount(); ++c) {
        if (IsFixed(Grid, c))
            continue;
        if (!moveTo(c))
            return;
        if (TryEdit(Grid) && !IsReadOnly(Grid, c)) {
            anyEditable = true;
            break;
        }
    }
    if (!anyEditable) {
        Grid.SetCol(remembered);
        return;
    }

    const int start = StartCol < 0 ? 0 : StartCol;
    for (int c = start; c < Grid.ColCount(); ++c) {
        if (IsFixed(Grid, c))
            continue;
        if (!moveTo(c))
            return;
        if (TryEdit(Grid) && !IsReadOnly(Grid, c))
            return;
    }

    // Past the last column: on to the next row, appending one below the last data row.
    if (Grid.Row() == Grid.RowCount() - 2)
        Grid.AppendRow();
    for (int c = 0; c < Grid.ColCount(); ++c) {
        if (!IsFixed(Grid, c)) {
            Grid.SetCol(c);
            break;
        }
    }
    SkipReadOnlyColumns(Grid);
    Grid.SetRow(Grid.Row() + 1);
}
