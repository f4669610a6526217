#pragma once
// The order grid as the entry and change screens fill it: 26 columns, the floating footer with
// sums, one appended row per line, numbers through the number formatter, colours per cell,
// the whole fill inside one BeginUpdate/EndUpdate.
#include "grids/AdvColumnGridEx.h"
#include "platform/data/DataSet.h"
#include "platform/data/NumberFormat.h"

#include <memory>

namespace benchgrid {

struct TCol {
    const char* Field;
    int Decimals; // -1: text; 9: a rate shown as a percentage
};

inline constexpr TCol kCols[26] = {
    {"f_spbm", -1}, {"f_sphh", -1}, {"f_spmc", -1}, {"f_sptm", -1}, {"f_ggxh", -1}, {"f_jldw", -1},
    {"f_dwbl", 0},  {"f_dhsl", 3},  {"f_dhdj", 4},  {"f_dhhsdj", 4}, {"f_dhje", 2}, {"f_dhhsje", 2},
    {"f_dhsj", 2},  {"f_sl", 2},    {"f_lsdj", 2},  {"f_lsje", 2},  {"f_dhbz", -1}, {"f_zpbz", -1},
    {"f_spph", -1}, {"f_scrq", -1}, {"f_zmbm", -1}, {"f_zmmc", -1}, {"f_kcsl", 3},  {"f_mlv", 9},
    {"f_zzl", 9},   {"f_jcl", 9},
};

inline std::unique_ptr<TAdvColumnGridEx> MakeOrderGrid()
{
    auto grid = std::make_unique<TAdvColumnGridEx>();
    grid->SetColCount(26);
    grid->SetFloatingFooterVisible(true);
    grid->SetDefaultRowHeight(19);
    for (int c = 0; c < 26; ++c) {
        grid->SetCells(c, 0, QString::fromLatin1(kCols[c].Field));
        grid->Columns()[c]->SetReadOnly(kCols[c].Decimals < 0 && c != 16);
    }
    for (int c : {7, 10, 11, 12, 15})
        grid->SetFooterCalc(c, acSum);
    grid->resize(1200, 700);
    grid->show();
    return grid;
}

inline QString Shown(const TCol& col, double v)
{
    return col.Decimals == 9 ? FormatNumber(QStringLiteral("0.00%"), v) : FormatFixed(v, col.Decimals);
}

// One line into the next row: texts, formatted numbers, a gift line and a negative quantity
// in colours of their own.
template <class GetText, class GetNumber>
void AppendLine(TAdvColumnGridEx& grid, GetText text, GetNumber number)
{
    grid.AppendRow();
    const int row = grid.LastDataRow();
    for (int c = 0; c < 26; ++c)
        grid.SetCells(c, row, kCols[c].Decimals < 0 ? text(c) : Shown(kCols[c], number(c)));
    if (grid.Cells(17, row) == QLatin1String("1"))
        for (int c = 0; c < 26; ++c)
            grid.SetColors(c, row, clYellow);
    if (grid.Cells(7, row).startsWith(QLatin1Char('-')))
        grid.SetColors(7, row, clRed);
}

// The grid starts with one empty data row, which the first line takes.
inline void FillFromDataSet(TAdvColumnGridEx& grid, TDataSet& ds)
{
    TField* fields[26];
    for (int c = 0; c < 26; ++c)
        fields[c] = ds.FindField(QString::fromLatin1(kCols[c].Field));
    grid.BeginUpdate();
    grid.RemoveRows(grid.FixedRows(), grid.LastDataRow());
    bool first = true;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        auto text = [&](int c) { return fields[c] ? ds.FieldByName(fields[c]->FieldName())->AsString() : QString(); };
        auto number = [&](int c) { return fields[c] ? ds.FieldByName(fields[c]->FieldName())->AsFloat() : 0.0; };
        if (first) {
            // The empty row left by the removal takes the first line.
            for (int c = 0; c < 26; ++c)
                grid.SetCells(c, grid.FixedRows(), kCols[c].Decimals < 0 ? text(c) : Shown(kCols[c], number(c)));
            first = false;
            continue;
        }
        AppendLine(grid, text, number);
    }
    grid.EndUpdate();
    grid.CalcFooter();
}

} // namespace benchgrid
