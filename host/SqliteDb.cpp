#include "host/SqliteDb.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <iterator>
#include <utility>

#include <unistd.h>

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

// The decimal k / 10^n as SQLite reads such a text back: trailing zeros dropped, then one
// division in long double, then rounded to double.
double DecimalToDouble(std::uint64_t k, int n)
{
    while (n > 0 && k % 10 == 0) {
        k /= 10;
        --n;
    }
    long double scale = 1.0L;
    for (int i = 0; i < n; ++i)
        scale *= 10.0L;
    return static_cast<double>(static_cast<long double>(k) / scale);
}

} // namespace

// The built-in round() prints the value with n decimals and reads the text back: the same,
// straight in numbers. The printing adds half a unit of the last place and a tiny fraction of
// the value, then cuts; only where that sum lies too near a cut to tell in long double does
// the printing itself decide.
double RoundAsSqlite(double r, int n)
{
    n = std::clamp(n, 0, 30);
    if (r < -4503599627370496.0 || r > 4503599627370496.0)
        return r;
    if (n == 0)
        return double(static_cast<sqlite3_int64>(r + (r < 0 ? -0.5 : +0.5)));
    if (r == std::floor(r))
        return r;
    const bool negative = r < 0;
    long double v = negative ? -static_cast<long double>(r) : static_cast<long double>(r);
    if (n <= 15) {
        long double rounder = 0.5L;
        for (int i = 0; i < n; ++i)
            rounder *= 0.1L;
        std::uint64_t bits;
        std::memcpy(&bits, &r, sizeof bits);
        const int ex = -1023 + int((bits >> 52) & 0x7ff);
        if (n + ex / 3 < 15)
            rounder += v * 3e-16L;
        long double scaled = v + rounder;
        for (int i = 0; i < n; ++i)
            scaled *= 10.0L;
        const long double whole = std::floor(scaled);
        const long double frac = scaled - whole;
        if (whole < 9007199254740992.0L && frac > 1e-6L && frac < 1 - 1e-6L) {
            const double out = DecimalToDouble(static_cast<std::uint64_t>(whole), n);
            return negative ? -out : out;
        }
    }
    char* text = sqlite3_mprintf("%!.*f", n, r);
    if (!text)
        return r;
    std::uint64_t k = 0;
    int digits = 0, decimals = -1;
    for (const char* p = text; *p; ++p) {
        if (*p == '.')
            decimals = 0;
        else if (*p >= '0' && *p <= '9') {
            k = k * 10 + std::uint64_t(*p - '0');
            digits += k > 0;
            decimals += decimals >= 0;
        }
    }
    const double out = digits > 18 ? std::strtod(text, nullptr)
                                   : (negative ? -1 : 1) * DecimalToDouble(k, std::max(decimals, 0));
    sqlite3_free(text);
    return out;
}

namespace {

void SqlRound(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    int n = 0;
    if (argc == 2) {
        if (sqlite3_value_type(argv[1]) == SQLITE_NULL)
            return sqlite3_result_null(ctx);
        n = sqlite3_value_int(argv[1]);
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    sqlite3_result_double(ctx, RoundAsSqlite(sqlite3_value_double(argv[0]), n));
}

QString Utf8(const char* s) { return QString::fromUtf8(s ? s : ""); }

// sum(), total() and avg() as SQLite gives them (an integer sum of integers, an error when it
// overflows, a real once any value is not an integer, null or 0.0 or the mean over no rows),
// but adding exactly: the partial sums are kept without rounding and the result is the exact
// sum rounded once. So a sum does not hang on the order its rows come in, and the same rows give
// the same figure by any plan.
struct TExactSum {
    // Non-overlapping parts of the exact sum, smallest first. Figures of a business need a few;
    // values spread over the whole range of doubles can need more than there is room for, and
    // then the two smallest are added with rounding.
    double Partials[48];
    int Count;
    sqlite3_int64 Rows;
    sqlite3_int64 Integer;
    bool Approx;   // a value was no integer: the result is a real
    bool Overflow; // the integer sum overflowed
    double Special; // infinities and NaNs, added plainly
    bool HasSpecial;

    void Add(double x)
    {
        if (!std::isfinite(x)) {
            Special += x;
            HasSpecial = true;
            return;
        }
        int i = 0;
        for (int k = 0; k < Count; ++k) {
            double y = Partials[k];
            if (std::fabs(x) < std::fabs(y))
                std::swap(x, y);
            const double hi = x + y;
            const double lo = y - (hi - x);
            if (lo != 0.0)
                Partials[i++] = lo;
            x = hi;
        }
        if (!std::isfinite(x)) {
            // Beyond the largest double on the way: as the plain sum would be.
            Special += x;
            HasSpecial = true;
            Count = i;
            return;
        }
        if (i == int(std::size(Partials))) {
            Partials[1] += Partials[0];
            std::copy(Partials + 1, Partials + i, Partials);
            --i;
        }
        Partials[i++] = x;
        Count = i;
    }
    // The exact sum rounded to the nearest double, ties to even.
    double Value() const
    {
        if (HasSpecial)
            return Special;
        int n = Count;
        if (n == 0)
            return 0.0;
        double hi = Partials[--n];
        double lo = 0.0;
        while (n > 0) {
            const double x = hi;
            const double y = Partials[--n];
            hi = x + y;
            lo = y - (hi - x);
            if (lo != 0.0)
                break;
        }
        // Halfway between two doubles: the parts below decide the direction.
        if (n > 0 && ((lo < 0 && Partials[n - 1] < 0) || (lo > 0 && Partials[n - 1] > 0))) {
            const double y = lo * 2;
            const double x = hi + y;
            if (y == x - hi)
                hi = x;
        }
        return hi;
    }
};

void SumStep(sqlite3_context* ctx, int, sqlite3_value** argv, double sign)
{
    auto* p = static_cast<TExactSum*>(sqlite3_aggregate_context(ctx, sizeof(TExactSum)));
    const int type = sqlite3_value_numeric_type(argv[0]);
    if (!p || type == SQLITE_NULL)
        return;
    p->Rows += sign > 0 ? 1 : -1;
    if (type == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_value_int64(argv[0]);
        p->Add(sign * double(v));
        if (!p->Approx && !p->Overflow) {
            sqlite3_int64 r;
            if (sign > 0 ? __builtin_add_overflow(p->Integer, v, &r) : __builtin_sub_overflow(p->Integer, v, &r))
                p->Approx = p->Overflow = true;
            else
                p->Integer = r;
        }
    } else {
        p->Add(sign * sqlite3_value_double(argv[0]));
        p->Approx = true;
    }
}

void SumAdd(sqlite3_context* ctx, int argc, sqlite3_value** argv) { SumStep(ctx, argc, argv, 1); }
void SumRemove(sqlite3_context* ctx, int argc, sqlite3_value** argv) { SumStep(ctx, argc, argv, -1); }

const TExactSum* SumState(sqlite3_context* ctx)
{
    return static_cast<const TExactSum*>(sqlite3_aggregate_context(ctx, 0));
}

void SumResult(sqlite3_context* ctx)
{
    const TExactSum* p = SumState(ctx);
    if (!p || p->Rows <= 0)
        return sqlite3_result_null(ctx);
    if (p->Overflow)
        return sqlite3_result_error(ctx, "integer overflow", -1);
    if (p->Approx)
        return sqlite3_result_double(ctx, p->Value());
    sqlite3_result_int64(ctx, p->Integer);
}

void TotalResult(sqlite3_context* ctx)
{
    const TExactSum* p = SumState(ctx);
    sqlite3_result_double(ctx, p ? p->Value() : 0.0);
}

void AvgResult(sqlite3_context* ctx)
{
    const TExactSum* p = SumState(ctx);
    if (!p || p->Rows <= 0)
        return sqlite3_result_null(ctx);
    sqlite3_result_double(ctx, p->Value() / double(p->Rows));
}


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

static_assert(SQLITE_INTEGER_CELL == SQLITE_INTEGER && SQLITE_FLOAT_CELL == SQLITE_FLOAT
              && SQLITE_TEXT_CELL == SQLITE_TEXT && SQLITE_BLOB_CELL == SQLITE_BLOB
              && SQLITE_NULL_CELL == SQLITE_NULL);

void ConfigureSqlite()
{
    // Refused (and without effect) once SQLite has started: then it stays as it is.
    static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)configured;
}

void TSqliteDb::TCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

TSqliteDb::TSqliteDb(const QString& path, int busyTimeoutMs) : FPath(path)
{
    ConfigureSqlite();
    // A connection serves the one thread that opened it, so no mutex is taken on every call
    // (each cell read took two).
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    FDb.reset(raw);
    if (rc != SQLITE_OK)
        throw EHostSqlError(QStringLiteral("无法打开数据库 %1。\n%2").arg(path, ErrorText()));
    sqlite3_busy_timeout(raw, busyTimeoutMs);
    sqlite3_create_function(raw, "len", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, SqlLen,
                            nullptr, nullptr);
    sqlite3_create_function(raw, "floor", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, SqlFloor,
                            nullptr, nullptr);
    for (int args : {1, 2})
        sqlite3_create_function(raw, "round", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                SqlRound, nullptr, nullptr);
    const std::pair<const char*, void (*)(sqlite3_context*)> sums[] = {
        {"sum", SumResult}, {"total", TotalResult}, {"avg", AvgResult}};
    for (const auto& [name, result] : sums)
        sqlite3_create_window_function(raw, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, SumAdd,
                                       result, result, SumRemove, nullptr);
    // What a database server would give its queries: a page cache of an eighth of the memory
    // (at most 1 GB), the file mapped, sorts and temporary tables in memory.
    const qint64 memory = qint64(sysconf(_SC_PHYS_PAGES)) * qint64(sysconf(_SC_PAGESIZE));
    const qint64 cacheKb = std::clamp<qint64>(memory / 8 / 1024, 2048, 1 << 20);
    Exec(QStringLiteral("PRAGMA foreign_keys=OFF; PRAGMA temp_store=MEMORY; PRAGMA cache_size=-%1; "
                        "PRAGMA mmap_size=%2")
             .arg(cacheKb)
             .arg(qint64(1) << 30));
    // Write-ahead logging for a file it may write: a long read on one workstation no longer
    // makes a save on another wait and fail. The mode stays with the file. Where it cannot be
    // set (another connection in the middle of something) the file keeps its journal.
    const char* file = sqlite3_db_filename(raw, "main");
    if (file && *file && !IsReadOnly()) {
        sqlite3_exec(raw, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        // The log is cut back to this after each checkpoint, so a bulk write leaves no large file.
        sqlite3_exec(raw, "PRAGMA journal_size_limit=67108864", nullptr, nullptr, nullptr);
    }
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

void TSqliteStmt::BindText(int index, const QString& value)
{
    const QByteArray text = value.toUtf8();
    if (sqlite3_bind_text(FStmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        throw EHostSqlError::FromSqlite(FDb.ErrorText());
}

void TSqliteStmt::BindNumber(int index, double value)
{
    if (sqlite3_bind_double(FStmt, index, value) != SQLITE_OK)
        throw EHostSqlError::FromSqlite(FDb.ErrorText());
}

void TSqliteStmt::BindInteger(int index, qint64 value)
{
    if (sqlite3_bind_int64(FStmt, index, value) != SQLITE_OK)
        throw EHostSqlError::FromSqlite(FDb.ErrorText());
}

void TSqliteStmt::BindUtf8(int index, const QByteArray& text)
{
    if (sqlite3_bind_text(FStmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        throw EHostSqlError::FromSqlite(FDb.ErrorText());
}

void TSqliteStmt::BindAll(const QVariantList& args)
{
    for (int i = 0; i < args.size(); ++i)
        Bind(i + 1, args.at(i));
}

int TSqliteStmt::ParameterCount() const { return sqlite3_bind_parameter_count(FStmt); }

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

const char* TSqliteStmt::RawDeclType(int col) const { return sqlite3_column_decltype(FStmt, col); }

bool TSqliteStmt::IsReadOnly() const { return sqlite3_stmt_readonly(FStmt) != 0; }

int TSqliteStmt::RepreparedCount() const
{
    return sqlite3_stmt_status(FStmt, SQLITE_STMTSTATUS_REPREPARE, 0);
}

TReadTransaction::TReadTransaction(TSqliteDb& db) : FDb(db)
{
    FDb.Exec(QStringLiteral("BEGIN"));
    try {
        FDb.Scalar(QStringLiteral("select count(*) from sqlite_master"));
    } catch (...) {
        sqlite3_exec(FDb.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

TReadTransaction::~TReadTransaction() { sqlite3_exec(FDb.Handle(), "ROLLBACK", nullptr, nullptr, nullptr); }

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
