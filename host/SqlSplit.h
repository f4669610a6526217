#pragma once
// Whether a read can run in parts, each part the rows of one range of one column, so that the
// parts, read side by side and put one after the other in range order, are the whole's rows in
// the whole's order. Only the text's structure decides, and only where it proves it:
//   - the outer SELECT orders first by a column, and groups by that column among others or
//     alone; each derived table below it (the only item of its level's FROM) groups by the column
//     the level above named, down to the core, where it is a column of one of its tables;
//   - every grouped level is of plain grouping columns, its other columns are aggregates of
//     count, sum, total, avg, min and max or known functions of grouped columns, its ORDER BY
//     names grouped columns, and no level has DISTINCT, LIMIT, a compound, a window or a
//     subquery among its columns.
// Every group of every level then holds one value of the column and lies in one range, so each
// part gives exactly the whole's rows of its range (with sums that add exactly, TSqliteDb), in
// the whole's order; a figure of a group made of its rows' figures (a rate of two sums, summed
// again above) is the whole's as well. The host checks the rest against the schema: a table of
// that name, the column of text affinity, and an index leading with it in its collation, from
// which the ranges' bounds come.

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace quarnhost {

class TSplitRead {
public:
    // The split of a statement in SQLite's dialect; none unless its structure proves it.
    static std::optional<TSplitRead> Of(const QString& Sql);

    // The table of the range column (as the text names it) and the column.
    const QString& Table() const { return FTable; }
    const QString& Column() const { return FColumn; }
    // The outer order runs down the column: the parts go last range first.
    bool Descending() const { return FDescending; }

    // The text of a part: the core's WHERE gains its range of the column, in the column's own
    // collation, ?1 and ?2 the bounds: the nulls (first in the order), below ?1, from ?1 to
    // below ?2, from ?1 on.
    enum class TRange { Nulls, First, Middle, Last };
    QString Part(TRange Range) const;

private:
    QString FSql;
    QString FTable, FColumn;
    QString FColumnRef; // the column as the core writes it, alias and all
    bool FDescending = false;
    // Where the core's condition begins and ends in the text; begin -1 when it has none, and end
    // is then where a WHERE goes.
    int FWhereBegin = -1, FWhereEnd = 0;
};

} // namespace quarnhost
