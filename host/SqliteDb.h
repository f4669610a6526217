#pragma once
// A small RAII wrapper over the SQLite C library: one connection, prepared statements and
// write transactions. Failures throw EHostSqlError carrying SQLite's own message.


#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <string_view>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace quarnhost {

class EHostSqlError : public std::runtime_error {
public:
    // A refusal of the host's own, worded for the user.
    explicit EHostSqlError(const QString& message)
        : std::runtime_error(message.toStdString()), FMessage(message) {}
    // A failure SQLite reported with its result code and its own (English) words: the message is
    // the reason in the user's words (SqliteReason); SQLite's words are kept for the log.
    static EHostSqlError FromSqlite(int code, const QString& engineText);
    QString Message() const { return FMessage; }
    bool IsFromSqlite() const { return FFromSqlite; }
    int Code() const { return FCode; }
    QString EngineText() const { return FEngineText; }
    // The message lines of a failed call: what failed, then the reason; a refusal alone.
    QStringList Lines(const QString& whatFailed) const
    {
        return FFromSqlite ? QStringList{whatFailed, FMessage} : QStringList{FMessage};
    }

private:
    QString FMessage;
    bool FFromSqlite = false;
    int FCode = 0;
    QString FEngineText;
};

// Why SQLite failed, in Chinese, from its result code and, for a statement it could not run,
// its words (the table, column or place they name).
QString SqliteReason(int code, const QString& engineText);
// A failure's own words (SQLite's, the data layer's), on standard error: the host's log.
void LogHostFailure(const QString& text);
void LogSqliteFailure(const EHostSqlError& e);

class TSqliteStmt;

// Cell kinds of TSqliteStmt::RawType (SQLite's fundamental types).
enum : int { SQLITE_INTEGER_CELL = 1, SQLITE_FLOAT_CELL = 2, SQLITE_TEXT_CELL = 3,
             SQLITE_BLOB_CELL = 4, SQLITE_NULL_CELL = 5 };

// round(x[, n]) as SQLite's built-in gives it (registered natively on every connection).
double RoundAsSqlite(double value, int decimals);

// The process's SQLite settings, before its first connection: no memory statistics (they take
// one global mutex on every allocation, so connections on several threads queue on it). Every
// connection runs it first; the host program runs it before anything else.
void ConfigureSqlite();

class TSqliteDb {
public:
    // Opens (creating when missing) the database file; ":memory:" gives a private database.
    // The connection gets len(), floor(), a native round(), a page cache sized to the machine,
    // the file mapped into memory and temporary storage in memory. A file it may write is kept
    // in write-ahead logging, so that readers never block a writer nor a writer the readers.
    // It serves one thread at a time (no mutex per call).
    explicit TSqliteDb(const QString& path, int busyTimeoutMs = 5000);
    ~TSqliteDb();
    TSqliteDb(const TSqliteDb&) = delete;
    TSqliteDb& operator=(const TSqliteDb&) = delete;

    sqlite3* Handle() const { return FDb.get(); }
    QString Path() const { return FPath; }
    // Runs one or more statements without results (DDL, pragmas).
    void Exec(const QString& sql);
    // Runs one statement with bound values; answers the number of changed rows.
    int Run(const QString& sql, const QVariantList& args = {});
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant Scalar(const QString& sql, const QVariantList& args = {});
    bool TableExists(const QString& name);
    QString ErrorText() const;
    // True when SQLite could open the file for reading only.
    bool IsReadOnly() const;

private:
    struct TCloser { void operator()(sqlite3* db) const; };
    std::unique_ptr<sqlite3, TCloser> FDb;
    QString FPath;
};

class TSqliteStmt {
public:
    // Query: the statement must be a plain read (SELECT or WITH); anything that would attach a
    // file, set a pragma or control a transaction is refused while it is prepared.
    enum class TKind { Any, Query };
    TSqliteStmt(TSqliteDb& db, const QString& sql, TKind kind = TKind::Any);
    ~TSqliteStmt();
    TSqliteStmt(const TSqliteStmt&) = delete;
    TSqliteStmt& operator=(const TSqliteStmt&) = delete;

    sqlite3_stmt* Handle() const { return FStmt; }
    // Text after the one statement that was prepared (blanks, ";" or a further statement).
    QString Tail() const { return FTail; }
    void Bind(int index, const QVariant& value); // 1-based
    void BindAll(const QVariantList& args);
    // Typed binds for the bulk writes, without a QVariant per value.
    void BindText(int index, const QString& value);
    void BindNumber(int index, double value);
    void BindInteger(int index, qint64 value);
    // Text as the database holds it, byte for byte.
    void BindUtf8(int index, const QByteArray& text);
    int ParameterCount() const;
    // The index of a named parameter (":name"); throws EHostSqlError when the text has none.
    int ParameterIndex(const QString& name) const;
    // Steps once: true while a row is available.
    bool Step();
    void Reset();
    int ColumnCount() const;
    QString ColumnName(int col) const;
    QString ColumnDeclType(int col) const;
    QVariant Value(int col) const;
    QString Text(int col) const { return Value(col).toString(); }
    double Number(int col) const { return Value(col).toDouble(); }
    bool IsReadOnly() const;
    // How often SQLite has prepared the statement anew (after a schema change).
    int RepreparedCount() const;
    // The fast read path: SQLite's own type of the cell, its number, its UTF-8 text.
    int RawType(int col) const;
    double RawDouble(int col) const;
    qint64 RawInt64(int col) const;
    std::string_view RawText(int col) const;
    const char* RawDeclType(int col) const; // null for an expression

private:
    TSqliteDb& FDb;
    sqlite3_stmt* FStmt = nullptr;
    QString FTail;
};

// A read transaction: everything read on the connection while it lives sees the database as
// of its construction (BEGIN and a first read); it ends with the object.
class TReadTransaction {
public:
    explicit TReadTransaction(TSqliteDb& db);
    ~TReadTransaction();
    TReadTransaction(const TReadTransaction&) = delete;
    TReadTransaction& operator=(const TReadTransaction&) = delete;

private:
    TSqliteDb& FDb;
};

// BEGIN IMMEDIATE on construction; rolls back unless Commit ran.
class TWriteTransaction {
public:
    explicit TWriteTransaction(TSqliteDb& db);
    ~TWriteTransaction();
    TWriteTransaction(const TWriteTransaction&) = delete;
    TWriteTransaction& operator=(const TWriteTransaction&) = delete;
    void Commit();

private:
    TSqliteDb& FDb;
    bool FOpen = false;
};

} // namespace quarnhost
