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

namespace quarnhost {

struct TAdaptedSql {
    QString Sql;
    // The outer select list's column names as the text writes them (alias, or the name of a
    // bare column reference), "" where the text gives none; empty when the list holds a "*".
    QStringList ColumnNames;
};

TAdaptedSql AdaptSql(const QString& text);

} // namespace quarnhost
