#include "host/SqliteDb.h"

#include <sqlite3.h>

#include <cmath>

namespace quarnhost {

namespace {

// len(): the character count without trailing blanks, as the plug-in's texts expect of it.
void SqlLen(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    QString s = QString::fromUtf8(text ? text : "");
    int n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    sqlite3_result_int(ctx, n);
}

// floor() is not built into every SQLite build.
void SqlFloor(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_double(ctx, std::floor(sqlite3_value_double(argv[0])));
}

QString Utf8(const char* s) { return QString::fromUtf8(s ? s : ""); }

// The read path's authorizer: what a plain SELECT or WITH needs, nothing else.
int QueryOnly(void*, int action, const char*, const char*, const char*, const char*)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    default:
        return SQLITE_DENY;
    }
}

} // namespace

QString EchoText(const QString& value)
{
    constexpr int kMax = 40;
    QString s = value.left(kMax);
    for (QChar& c : s)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    if (value.size() > kMax)
        s += QChar(0x2026);
    return s;
}

static_assert(SQLITE_INTEGER_CELL == SQLITE_INTEGER && SQLITE_FLOAT_CELL == SQLITE_FLOAT
              && SQLITE_TEXT_CELL == SQLITE_TEXT && SQLITE_BLOB_CELL == SQLITE_BLOB
              && SQLITE_NULL_CELL == SQLITE_NULL);

void TSqliteDb::TCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

TSqliteDb::TSqliteDb(const QString& path, int busyTimeoutMs) : FPath(path)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                                   nullptr);
    FDb.reset(raw);
    if (rc != SQLITE_OK)
        throw EHostSqlError(QStringLiteral("无法打开数据库 %1。\n%2").arg(path, ErrorText()));
    sqlite3_busy_timeout(raw, busyTimeoutMs);
    sqlite3_create_function(raw, "len", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, SqlLen,
                            nullptr, nullptr);
    sqlite3_create_function(raw, "floor", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, SqlFloor,
                            nullptr, nullptr);
    Exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
}

TSqliteDb::~TSqliteDb() = default;

QString TSqliteDb::ErrorText() const { return Utf8(sqlite3_errmsg(FDb.get())); }

bool TSqliteDb::IsReadOnly() const { return sqlite3_db_readonly(FDb.get(), "main") == 1; }

void TSqliteDb::Exec(const QString& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(FDb.get(), sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = Utf8(err);
        sqlite3_free(err);
        throw EHostSqlError::FromSqlite(msg);
    }
}

int TSqliteDb::Run(const QString& sql, const QVariantList& args)
{
    TSqliteStmt st(*this, sql);
    st.BindAll(args);
    while (st.Step()) {
    }
    return sqlite3_changes(FDb.get());
}

QVariant TSqliteDb::Scalar(const QString& sql, const QVariantList& args)
{
    TSqliteStmt st(*this, sql);
    st.BindAll(args);
    if (!st.Step())
        return {};
    return st.Value(0);
}

bool TSqliteDb::TableExists(const QString& name)
{
    return Scalar(QStringLiteral("select count(*) from sqlite_master where type in ('table','view') "
                                 "and lower(name)=lower(?)"),
                  {name})
               .toInt()
        > 0;
}

TSqliteStmt::TSqliteStmt(TSqliteDb& db, const QString& sql, TKind kind) : FDb(db)
{
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = nullptr;
    // The authorizer is consulted while a statement is prepared, so it is on only meanwhile.
    if (kind == TKind::Query)
        sqlite3_set_authorizer(db.Handle(), QueryOnly, nullptr);
    const int rc = sqlite3_prepare_v2(db.Handle(), utf8.constData(), int(utf8.size()), &FStmt, &tail);
    if (kind == TKind::Query)
        sqlite3_set_authorizer(db.Handle(), nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = db.ErrorText();
        sqlite3_finalize(FStmt);
        FStmt = nullptr;
        if (rc == SQLITE_AUTH)
            throw EHostSqlError(QStringLiteral("只能执行查询语句"));
        throw EHostSqlError::FromSqlite(msg);
    }
    if (tail)
        FTail = QString::fromUtf8(tail);
    if (!FStmt)
        throw EHostSqlError(QStringLiteral("没有可执行的语句"));
}

TSqliteStmt::~TSqliteStmt() { sqlite3_finalize(FStmt); }

void TSqliteStmt::Bind(int index, const QVariant& value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(FStmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(FStmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(FStmt, index, value.toDouble());
            break;
        default: {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(FStmt, index, text.constData(), int(text.size()),
                                   SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK)
        throw EHostSqlError::FromSqlite(FDb.ErrorText());
}

void TSqliteStmt::BindAll(const QVariantList& args)
{
    for (int i = 0; i < args.size(); ++i)
        Bind(i + 1, args.at(i));
}

bool TSqliteStmt::Step()
{
    const int rc = sqlite3_step(FStmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw EHostSqlError::FromSqlite(FDb.ErrorText());
}

void TSqliteStmt::Reset()
{
    sqlite3_reset(FStmt);
    sqlite3_clear_bindings(FStmt);
}

int TSqliteStmt::ColumnCount() const { return sqlite3_column_count(FStmt); }

QString TSqliteStmt::ColumnName(int col) const { return Utf8(sqlite3_column_name(FStmt, col)); }

QString TSqliteStmt::ColumnDeclType(int col) const
{
    return Utf8(sqlite3_column_decltype(FStmt, col));
}

QVariant TSqliteStmt::Value(int col) const
{
    switch (sqlite3_column_type(FStmt, col)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(FStmt, col)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(FStmt, col));
    case SQLITE_NULL:
        return {};
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, col));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(FStmt, col)));
    }
    }
}

int TSqliteStmt::RawType(int col) const { return sqlite3_column_type(FStmt, col); }

double TSqliteStmt::RawDouble(int col) const { return sqlite3_column_double(FStmt, col); }

qint64 TSqliteStmt::RawInt64(int col) const { return sqlite3_column_int64(FStmt, col); }

std::string_view TSqliteStmt::RawText(int col) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, col));
    return std::string_view(text ? text : "", size_t(sqlite3_column_bytes(FStmt, col)));
}

bool TSqliteStmt::IsReadOnly() const { return sqlite3_stmt_readonly(FStmt) != 0; }

TWriteTransaction::TWriteTransaction(TSqliteDb& db) : FDb(db)
{
    FDb.Exec(QStringLiteral("BEGIN IMMEDIATE"));
    FOpen = true;
}

TWriteTransaction::~TWriteTransaction()
{
    if (FOpen)
        sqlite3_exec(FDb.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void TWriteTransaction::Commit()
{
    FDb.Exec(QStringLiteral("COMMIT"));
    FOpen = false;
}

} // namespace quarnhost
