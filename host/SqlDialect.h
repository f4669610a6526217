#pragma once
// Turns the plug-in's SQL Server and DB2 texts into SQLite's dialect, token by token, so that
// string literals and quoted names stay untouched:
//   isnull(                      -> ifnull(
//   select [distinct] top N ...  -> select [distinct] ... limit N  (at the end of that SELECT's
//                                   own parenthesis scope: outer, derived table or subquery)
//   fetch first N row(s) only    -> limit N
// len() is a function registered on the connection (TSqliteDb). What cannot be placed (TOP in a
// scope with UNION, unbalanced parentheses or quotes) is refused with EHostSqlError.

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <utility>
#include <vector>

namespace quarnhost {

struct TAdaptedSql {
    QString Sql;
    // The outer select list's column names as the text writes them (alias, or the name of a
    // bare column reference), "" where the text gives none; empty when the list holds a "*".
    QStringList ColumnNames;
};

TAdaptedSql AdaptSql(const QString& text);

// A statement with its literals as numbered parameters, and their values in order.
struct TParameterizedSql {
    QString Sql;
    QVariantList Values;
    // Where each literal stood in the text (start, length); empty when the text holds a number
    // that may be a select-list item, whose taking hangs on more than the text before it, so
    // that the text has no shape (TLiteralShape).
    std::vector<std::pair<int, int>> Literals;
};

// Simple parameterization, as a database server does it, so that statements differing only in
// their literals share one prepared statement. Only literals that cannot change what the text
// means are taken: a string or integer after a comparison outside any select list (a bound value
// has no affinity, as a literal has none), and a number that is a whole item of the outer select
// list under an alias used nowhere else (and no UNION, EXCEPT or INTERSECT), cast to the type
// its literal has. Counts (TOP, FETCH, LIMIT), ORDER BY positions, signed or exponent numbers
// and all else stay. Empty when the text has no such literal or is one to leave as it stands
// (its own parameters, unclosed quotes).
std::optional<TParameterizedSql> ParameterizeSql(const QString& text);

// The shape of a parameterized text: its text around the literals, and the kind of each
// literal. A text equal to it around the literals, with a literal of the same kind in each place,
// parameterizes to the same statement: its values are read off without reading it token by token.
class TLiteralShape {
public:
    // None when p has no literal places.
    static std::optional<TLiteralShape> Of(const QString& text, const TParameterizedSql& p);
    // The values ParameterizeSql gives for a text of this shape; none for a text of another.
    std::optional<QVariantList> Match(const QString& text) const;

private:
    QStringList FParts;         // one more than there are literals
    std::vector<bool> FString;  // per literal: a string, else an integer
};

} // namespace quarnhost
