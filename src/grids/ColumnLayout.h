#pragma once
// Column layouts kept in the INI file: one key per column, value "1"/"0" (visible), a comma
// and the width ("1,120", "0,0").

#include <QString>

// The plain text of a header that may hold markup ("<P align=center>商品编码</P>" -> 商品编码).
QString StripTags(const QString& Header);

// A string-grid column's key: the header without markup, and "|" with the second header row's
// cell when the grid has two fixed rows and that cell differs. An empty key is kept under
// "12345" both ways, so that such a column's layout comes back.
QString ColumnLayoutKey(const QString& Header, int FixedRows, const QString& SecondRowCell);

inline const QString LayoutDefault = QStringLiteral("1,0");

// A layout value split at its first comma; without a comma the whole value is the width part.
struct TLayoutValue {
    QString Flag;
    QString Width;
};
TLayoutValue ParseLayoutValue(const QString& Value);
QString LayoutValueText(bool Visible, int Width);

// The section folder as the layout routines pass it on: with a trailing "\"; '' becomes "\".
QString LayoutDir(const QString& Dir);

// A column whose Tag is 1 is withheld from the column chooser: a right or an option decides
// whether it shows, and a layout neither stores it nor shows it against them.
inline bool WithheldColumn(int Tag)
{
    return Tag == 1;
}
