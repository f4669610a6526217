#pragma once
// The system's additions to the column string grid: a per-column visible flag (a hidden column
// is 0 wide and read-only), the column chooser, column layouts in the INI file, the jump to the
// next editable cell, arrow keys that pass over hidden columns, and appending a row above the
// floating footer.

#include "platform/widgets/AdvColumnGrid.h"

class TAdvColumnGridEx;

class TGridColumnItemEx : public TGridColumnItem {
    Q_OBJECT
public:
    explicit TGridColumnItemEx(TAdvColumnGrid* Grid);

    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    // The width and ReadOnly the column had when it was last hidden.
    int SavedWidth() const { return FSavedWidth; }
    bool SavedReadOnly() const { return FSavedReadOnly; }

private:
    bool FVisible = true;
    int FSavedWidth = 0;
    bool FSavedReadOnly = true;
};

// Visible flag of any column item (an item of the plain grid counts as visible).
bool ColumnVisible(const TGridColumnItem* Item);

class TAdvColumnGridEx : public TAdvColumnGrid {
    Q_OBJECT
public:
    explicit TAdvColumnGridEx(QWidget* Parent = nullptr);

    TGridColumnItemEx* Column(int i) const;

    void ChooseColumns();
    void LoadColumnLayout(const QString& IniFile, const QString& Section, const QString& Dir);
    void SaveColumnLayout(const QString& IniFile, const QString& Section, const QString& Dir);
    void GotoEditableCol(int ACol);
    static QString StripTags(const QString& Header);
    void AppendRow();

    void KeyDown(int& Key, TShiftState Shift) override;

protected:
    TGridColumnItem* CreateColumnItem() override;

private:
    // The INI key of a column (header without markup, "|" and the second header row's cell).
    QString LayoutKey(int Col) const;
    int FirstScrollableCol() const;
    int FKeyDepth = 0;
};
