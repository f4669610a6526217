#include "grids/AdvColumnGridEx.h"

#include "grids/ColumnLayout.h"
#include "grids/UnitChooseFields.h"
#include "shell/global.h"

namespace {

bool IsInt(const QString& S)
{
    bool ok = false;
    S.toInt(&ok);
    return ok;
}

} // namespace

TGridColumnItemEx::TGridColumnItemEx(TAdvColumnGrid* Grid)
    : TGridColumnItem(Grid)
{
}

void TGridColumnItemEx::SetVisible(bool Value)
{
    // Showing a column that is shown already changes nothing: a chooser or a layout that
    // confirms it must not undo its width or ReadOnly.
    const bool wasShown = FVisible && Width() > 0;
    FVisible = Value;
    if (Value) {
        if (!wasShown) {
            if (FSavedWidth > 0) {
                SetWidth(FSavedWidth);
                SetReadOnly(FSavedReadOnly);
            } else {
                SetWidth(64);
            }
        }
    } else if (Width() > 0) {
        FSavedWidth = Width();
        FSavedReadOnly = ReadOnly();
        SetWidth(0);
    }
    if (!FVisible)
        SetReadOnly(true);
}

bool ColumnVisible(const TGridColumnItem* Item)
{
    const auto* ex = qobject_cast<const TGridColumnItemEx*>(Item);
    return !ex || ex->Visible();
}

TAdvColumnGridEx::TAdvColumnGridEx(QWidget* Parent)
    : TAdvColumnGrid(Parent)
{
    // Items made before this constructor ran are of the plain kind: make them anew.
    const int n = ColCount();
    SetColCount(0);
    SetColCount(n);
}

TGridColumnItem* TAdvColumnGridEx::CreateColumnItem()
{
    return new TGridColumnItemEx(this);
}

TGridColumnItemEx* TAdvColumnGridEx::Column(int i) const
{
    return qobject_cast<TGridColumnItemEx*>(Columns().Items(i));
}

QString TAdvColumnGridEx::StripTags(const QString& Header)
{
    return ::StripTags(Header);
}

void TAdvColumnGridEx::ChooseColumns()
{
    TFrmChooseFields form(this);
    form.Grid = this;
    form.exec();
}

QString TAdvColumnGridEx::LayoutKey(int Col) const
{
    return ColumnLayoutKey(Columns()[Col]->Header(), FixedRows(),
                           FixedRows() == 2 ? Cells(Col, 1) : QString());
}

void TAdvColumnGridEx::LoadColumnLayout(const QString& IniFile, const QString& Section, const QString& Dir)
{
    const QString dir = LayoutDir(Dir);
    for (int c = 0; c < ColCount(); ++c) {
        TGridColumnItemEx* item = Column(c);
        if (!item)
            continue;
        const TLayoutValue value = ParseLayoutValue(ReadIni(IniFile, Section, LayoutKey(c), LayoutDefault, dir));
        if (!item->Visible()) {
            item->SetVisible(false);
            continue;
        }
        item->SetVisible(value.Flag == QLatin1String("1"));
        if (IsInt(value.Width) && value.Width != QLatin1String("0")) {
            // A hidden column stays 0 wide, or it would show while counted as hidden.
            if (item->Visible())
                item->SetWidth(value.Width.toInt());
        }
    }
}

void TAdvColumnGridEx::SaveColumnLayout(const QString& IniFile, const QString& Section, const QString& Dir)
{
    const QString dir = LayoutDir(Dir);
    for (int c = 0; c < ColCount(); ++c) {
        // A column withheld from the chooser shows or hides by a right or an option, not by the
        // user's choice: the choice stored for it stays for the operator and options it suits.
        if (WithheldColumn(Columns()[c]->Tag()))
            continue;
        WriteIni(IniFile, Section, LayoutKey(c),
                 LayoutValueText(ColumnVisible(Columns()[c]), Columns()[c]->Width()), dir);
    }
}

void TAdvColumnGridEx::GotoEditableCol(int ACol)
{
    if (ACol < 0 || ACol >= ColCount())
        return;
    bool allReadOnly = true;
    for (int c = 0; c < ColCount(); ++c)
        if (!Columns()[c]->ReadOnly())
            allReadOnly = false;
    if (allReadOnly) {
        if (ColumnVisible(Columns()[ACol]))
            SetCol(ACol);
        return;
    }
    const int start = Col();
    auto blocked = [this](int c) { return Columns()[c]->ReadOnly() || Columns()[c]->Fixed(); };
    if (!Columns()[ACol]->Fixed())
        SetCol(ACol);
    while (ACol < ColCount() && blocked(ACol)) {
        ++ACol;
        if (ACol < ColCount() && !Columns()[ACol]->Fixed())
            SetCol(ACol);
    }
    if (ACol >= ColCount()) {
        for (int c = start; c < ColCount(); ++c)
            if (!Columns()[c]->Fixed()) {
                SetCol(c);
                break;
            }
    }
}

int TAdvColumnGridEx::FirstScrollableCol() const
{
    int c = 0;
    while (c < ColCount() && Columns()[c]->Fixed())
        ++c;
    return c < ColCount() ? c : 0;
}

void TAdvColumnGridEx::KeyDown(int& Key, TShiftState Shift)
{
    TAdvColumnGrid::KeyDown(Key, Shift);
    if (Key != vk::Left && Key != vk::Right)
        return;
    if (Col() < 0 || Col() >= ColCount() || ColumnVisible(Columns()[Col()]))
        return;
    bool anyShown = false;
    for (int c = 0; c < ColCount(); ++c)
        if (!Columns()[c]->Fixed() && ColumnVisible(Columns()[c]))
            anyShown = true;
    // The walk always ends on a shown column; the depth bound is a guard only.
    if (!anyShown || FKeyDepth > 2 * ColCount())
        return;
    int next;
    if (Key == vk::Right)
        next = Col() == ColCount() - 1 ? vk::Left : vk::Right;
    else
        next = Col() == FirstScrollableCol() ? vk::Right : vk::Left;
    ++FKeyDepth;
    KeyDown(next, TShiftState());
    --FKeyDepth;
}

void TAdvColumnGridEx::AppendRow()
{
    InsertRows(FloatingFooterVisible() ? RowCount() - 1 : RowCount());
    // New rows follow the read-only columns.
    for (int c = 0; c < ColCount(); ++c)
        if (Columns()[c]->ReadOnly())
            Columns()[c]->SetReadOnly(true);
}
