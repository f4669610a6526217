#pragma once
// Field types of a SELECT's result columns, known from the statement before any row is read, so
// that an empty and a full result of one statement give the same fields:
//   - a column that SQLite can trace to a table column: its declared type;
//   - else the select-list expression: a string literal is text, an integer literal integer, a
//     decimal literal float; arithmetic an integer of integers, else a float (as a server
//     computes it); count/len integer, avg float; ||, text functions text; case,
//     isnull/ifnull/coalesce, sum/min/max/round/floor by their branches or arguments;
//     cast by its target; a name by its column (of a table or of a derived table in FROM).
// What cannot be told from the text (null, an unknown function) is left to the values.

#include "platform/data/DataTypes.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quarnhost {

class TSqliteDb;
class TSqliteStmt;

class TResultTyper {
public:
    explicit TResultTyper(TSqliteDb& db);
    ~TResultTyper();

    // One entry per result column of the prepared statement of that (SQLite) text.
    std::vector<std::optional<TFieldType>> Types(const QString& sql, const TSqliteStmt& st);

private:
    // The schema's version number; what was learnt under another one is dropped.
    qint64 SchemaVersion();
    // Column name (lower case) to its type over all tables; a name that tables declare with
    // different types is left out.
    const QHash<QString, TFieldType>& Columns();

    TSqliteDb& FDb;
    std::unique_ptr<TSqliteStmt> FVersion; // PRAGMA schema_version
    QHash<QString, TFieldType> FColumns;
    QHash<QString, std::vector<std::optional<TFieldType>>> FTextTypes; // by statement text
    bool FColumnsRead = false;
    qint64 FSchemaVersion = -1;
};

// The field type of a declared SQLite column type; none for an empty declaration.
std::optional<TFieldType> TypeOfDecl(const QString& decl);

} // namespace quarnhost
