#include "host/SqliteDb.h"

#include "platform/win/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <iterator>
#include <optional>
#include <limits>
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

EHostSqlError EHostSqlError::FromSqlite(int code, const QString& engineText)
{
    EHostSqlError e(SqliteReason(code, engineText));
    e.FFromSqlite = true;
    e.FCode = code;
    e.FEngineText = engineText;
    return e;
}

QString SqliteReason(int code, const QString& engineText)
{
    switch (code & 0xff) {
    case SQLITE_READONLY:
        return QStringLiteral("数据库只能读取，不能写入：数据库文件或它所在的文件夹不允许写入。");
    case SQLITE_FULL:
        return QStringLiteral("磁盘已满，数据没有写入。请腾出磁盘空间后再试。");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("数据库正被别的工作站写入，一时轮不到。请稍候再试。");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("数据不符合数据库的约束（例如编码重复），没有写入。");
    case SQLITE_IOERR:
        return QStringLiteral("读写数据库文件时出错（磁盘或文件系统的故障）。");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("数据库文件已损坏，或者不是数据库文件。");
    case SQLITE_CANTOPEN:
        return QStringLiteral("打不开数据库文件：文件或文件夹不存在，或者没有访问的权限。");
    case SQLITE_NOMEM:
        return QStringLiteral("内存不足。");
    case SQLITE_INTERRUPT:
        return QStringLiteral("操作已中断。");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("没有执行此操作的权限。");
    case SQLITE_TOOBIG:
        return QStringLiteral("数据太大，超出了数据库的限度。");
    default:
        break;
    }
    // A statement that could not run: what it names, in the user's words.
    struct TPattern {
        const char* Engine;
        const char* Reason;
    };
    static const TPattern patterns[] = {
        {"^no such table: (.+)$", "数据表 %1 不存在。"},
        {"^no such column: (.+)$", "字段 %1 不存在。"},
        {"^no such function: (.+)$", "函数 %1 不存在。"},
        {"^ambiguous column name: (.+)$", "字段名 %1 不明确（几个表都有这个字段）。"},
        {"^near \"(.*)\": syntax error$", "SQL 语句在“%1”附近有语法错误。"},
        {"^unrecognized token: (.*)$", "SQL 语句中有不能识别的符号 %1。"},
        {"^integer overflow$", "整数之和超出了整数的范围。"},
        {"^incomplete input$", "SQL 语句不完整。"},
    };
    for (const TPattern& p : patterns) {
        const QRegularExpression re(QString::fromLatin1(p.Engine));
        const QRegularExpressionMatch m = re.match(engineText);
        if (m.hasMatch())
            return QString::fromUtf8(p.Reason).arg(m.lastCapturedIndex() > 0 ? EchoText(m.captured(1)) : QString());
    }
    return QStringLiteral("SQL 语句执行出错。");
}

void LogHostFailure(const QString& text)
{
    std::fprintf(stderr, "quarn-host: %s\n", text.toUtf8().constData());
}

void LogSqliteFailure(const EHostSqlError& e)
{
    if (e.IsFromSqlite())
        LogHostFailure(QStringLiteral("SQLite %1: %2").arg(e.Code()).arg(e.EngineText()));
}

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
// but adding exactly: every value goes into one fixed-point number wide enough for any sum of
// doubles and integers, and the result is that sum rounded once. So a sum does not hang on the
// order its rows come in, not even where a plain sum would overflow on the way (1.7e308 twice
// and -1.7e308 give 1.7e308 in every order), and the same rows give the same figure by any plan.
struct TExactSum {
    // Bit 0 of the number is 2^-1074, the smallest part of a double; limbs of 32 bits each held
    // in 64, so that carries may wait. Room above the largest double for 2^63 more rows.
    static constexpr int kLimbBits = 32;
    static constexpr std::int64_t kLimbBase = std::int64_t(1) << kLimbBits;
    static constexpr int kLowest = 1074;
    static constexpr int kLimbs = (kLowest + 1024 + 64) / kLimbBits + 1;
    // Carries are settled before a limb could hold more than 2^62.
    static constexpr int kAddsBeforeCarry = 1 << 29;

    // All zero at first (SQLite hands the state out zeroed). Lo..Hi: the limbs in use; every one
    // below Hi in [0, 2^32) once carried, Hi itself signed: the sum's sign.
    std::int64_t Limbs[kLimbs];
    int Lo, Hi;
    bool Used;
    int Adds;
    sqlite3_int64 Rows;
    // The sum of the integers, exactly, in two halves (SQLite aligns the state to 8 bytes only).
    std::uint64_t IntegerLow;
    std::int64_t IntegerHigh;
    bool Approx;      // a value was no integer: the result is a real
    // Infinities and NaNs, counted, so that taking one out (a moving window) is exact too.
    sqlite3_int64 PosInf, NegInf, NaNs;

    // Adds Sign × Mantissa × 2^(Bit - kLowest), Mantissa below 2^53.
    void AddBits(std::uint64_t mantissa, int bit, int sign)
    {
        const int limb = bit / kLimbBits;
        const unsigned __int128 shifted = static_cast<unsigned __int128>(mantissa) << (bit % kLimbBits);
        const int last = std::min(limb + 2, kLimbs - 1);
        for (int k = limb; k <= last; ++k)
            Limbs[k] += sign * static_cast<std::int64_t>(static_cast<std::uint64_t>(shifted >> ((k - limb) * kLimbBits)) & 0xffffffffu);
        Lo = Used ? std::min(Lo, limb) : limb;
        Hi = Used ? std::max(Hi, last) : last;
        Used = true;
        if (++Adds == kAddsBeforeCarry)
            Carry();
    }
    void Carry()
    {
        for (int k = Lo; k < kLimbs - 1; ++k) {
            // The top limb stays signed unless it grows out of one limb's room.
            if (k >= Hi && Limbs[k] >= -kLimbBase && Limbs[k] < kLimbBase)
                break;
            const std::int64_t carry = Limbs[k] >> kLimbBits; // floor
            Limbs[k] -= carry * kLimbBase;
            Limbs[k + 1] += carry;
            Hi = std::max(Hi, k + 1);
        }
        Adds = 0;
    }
    void AddDouble(double x, int sign)
    {
        if (std::isnan(x)) {
            NaNs += sign;
            return;
        }
        if (std::isinf(x)) {
            (x > 0 ? PosInf : NegInf) += sign;
            return;
        }
        if (x == 0.0)
            return;
        int exponent = 0;
        const double fraction = std::frexp(std::fabs(x), &exponent); // |x| = fraction × 2^exponent
        // An integer of at most 53 bits times a power of two not below 2^-1074: exact.
        const int scale = std::max(exponent - 53, -kLowest);
        const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, exponent - scale));
        AddBits(mantissa, scale + kLowest, x < 0 ? -sign : sign);
    }
    __int128 Integer() const
    {
        return static_cast<__int128>(static_cast<unsigned __int128>(static_cast<std::uint64_t>(IntegerHigh)) << 64 | IntegerLow);
    }
    void AddInteger(sqlite3_int64 v, int sign)
    {
        const __int128 sum = Integer() + sign * static_cast<__int128>(v);
        IntegerLow = static_cast<std::uint64_t>(sum);
        IntegerHigh = static_cast<std::int64_t>(sum >> 64);
        const std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
        const int s = v < 0 ? -sign : sign;
        AddBits(magnitude & 0xffffffffu, kLowest, s);
        AddBits(magnitude >> kLimbBits, kLowest + kLimbBits, s);
    }
    // The exact sum rounded to the nearest double, ties to even; beyond the largest double an
    // infinity, as the plain sum would give.
    double Value()
    {
        if (NaNs > 0 || (PosInf > 0 && NegInf > 0))
            return std::numeric_limits<double>::quiet_NaN();
        if (PosInf > 0 || NegInf > 0)
            return PosInf > 0 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
        if (!Used)
            return 0.0;
        Carry();
        // The magnitude, limb by limb (those below Lo are zero).
        std::int64_t m[kLimbs];
        const bool negative = Limbs[Hi] < 0;
        if (negative) {
            // -N: each limb d below the top becomes 2^32 - 1 - d, the top -d - 1, then plus one.
            std::int64_t carry = 1;
            for (int k = Lo; k < Hi; ++k) {
                const std::int64_t d = (kLimbBase - 1 - Limbs[k]) + carry;
                m[k] = d & (kLimbBase - 1);
                carry = d >> kLimbBits;
            }
            m[Hi] = -Limbs[Hi] - 1 + carry;
        } else {
            std::copy(Limbs + Lo, Limbs + Hi + 1, m + Lo);
        }
        int topLimb = Hi;
        while (topLimb >= Lo && m[topLimb] == 0)
            --topLimb;
        if (topLimb < Lo)
            return 0.0;
        const int top = topLimb * kLimbBits + 63 - __builtin_clzll(static_cast<std::uint64_t>(m[topLimb]));
        const auto limb = [&](int k) -> std::uint64_t { return k >= Lo && k <= Hi ? std::uint64_t(m[k]) : 0; };
        // The 53 bits from the top; then the bit below them, and whether any further one is set.
        const int low = std::max(top - 52, 0);
        const int k0 = low / kLimbBits;
        const unsigned __int128 window = static_cast<unsigned __int128>(limb(k0))
            | static_cast<unsigned __int128>(limb(k0 + 1)) << kLimbBits
            | static_cast<unsigned __int128>(limb(k0 + 2)) << (2 * kLimbBits);
        std::uint64_t mantissa = static_cast<std::uint64_t>(window >> (low % kLimbBits));
        if (low > 0) {
            const int r = low - 1;
            const bool half = (limb(r / kLimbBits) >> (r % kLimbBits)) & 1u;
            bool sticky = (limb(r / kLimbBits) & ((std::uint64_t(1) << (r % kLimbBits)) - 1)) != 0;
            for (int k = r / kLimbBits - 1; k >= Lo && !sticky; --k)
                sticky = m[k] != 0;
            if (half && (sticky || (mantissa & 1u)))
                ++mantissa;
        }
        const double magnitude = std::ldexp(static_cast<double>(mantissa), low - kLowest);
        return negative ? -magnitude : magnitude;
    }
};

void SumStep(sqlite3_context* ctx, int, sqlite3_value** argv, int sign)
{
    auto* p = static_cast<TExactSum*>(sqlite3_aggregate_context(ctx, sizeof(TExactSum)));
    const int type = sqlite3_value_numeric_type(argv[0]);
    if (!p || type == SQLITE_NULL)
        return;
    p->Rows += sign;
    if (type == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_value_int64(argv[0]);
        p->AddInteger(v, sign);
    } else {
        p->AddDouble(sqlite3_value_double(argv[0]), sign);
        p->Approx = true;
    }
}

void SumAdd(sqlite3_context* ctx, int argc, sqlite3_value** argv) { SumStep(ctx, argc, argv, +1); }
void SumRemove(sqlite3_context* ctx, int argc, sqlite3_value** argv) { SumStep(ctx, argc, argv, -1); }

TExactSum* SumState(sqlite3_context* ctx)
{
    return static_cast<TExactSum*>(sqlite3_aggregate_context(ctx, 0));
}

void SumResult(sqlite3_context* ctx)
{
    TExactSum* p = SumState(ctx);
    if (!p || p->Rows <= 0)
        return sqlite3_result_null(ctx);
    if (p->Approx)
        return sqlite3_result_double(ctx, p->Value());
    // Integers: the whole sum decides, not a partial one on the way.
    const __int128 sum = p->Integer();
    if (sum > std::numeric_limits<sqlite3_int64>::max() || sum < std::numeric_limits<sqlite3_int64>::min())
        return sqlite3_result_error(ctx, "integer overflow", -1);
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(sum));
}

void TotalResult(sqlite3_context* ctx)
{
    TExactSum* p = SumState(ctx);
    sqlite3_result_double(ctx, p ? p->Value() : 0.0);
}

void AvgResult(sqlite3_context* ctx)
{
    TExactSum* p = SumState(ctx);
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

namespace {

// How a database file in a folder this user may not write is opened, as a URI; none for any
// other file. Nothing can be made beside such a file (journal, log, shared-memory index), so it
// is opened for reading: a file in write-ahead logging without its shared-memory index only as
// it stands, which is the whole of it while no log waits to be merged; with such a log it is not
// opened at all, as its latest orders would be missing.
std::optional<QByteArray> ReadOnlyFolderUri(const QString& path)
{
    if (path.isEmpty() || path == QLatin1String(":memory:") || path.startsWith(QLatin1String("file:")))
        return std::nullopt;
    const QFileInfo file(path);
    if (!file.exists() || access(QFile::encodeName(file.absolutePath()).constData(), W_OK | X_OK) == 0)
        return std::nullopt;
    QFile f(path);
    QByteArray header;
    if (f.open(QIODevice::ReadOnly))
        header = f.read(100);
    const bool logged = header.size() == 100 && header.startsWith(QByteArray("SQLite format 3\0", 16))
        && header.at(18) == 2;
    const QByteArray uri = "file:" + QUrl::toPercentEncoding(file.absoluteFilePath(), "/");
    if (!logged || QFile::exists(path + QLatin1String("-shm")))
        return uri + "?mode=ro";
    const QFileInfo log(path + QLatin1String("-wal"));
    if (log.exists() && log.size() > 0)
        throw EHostSqlError(
            QStringLiteral("数据库 %1 所在的文件夹不允许写入，而它的日志（%1-wal）还没有并入数据库："
                           "这样读不到最近保存的订单，所以没有打开。请让可以写入该文件夹的用户打开一次"
                           "数据库（日志随之并入），或者把数据库连同 -wal 文件复制到可以写入的文件夹再打开。")
                .arg(path));
    return uri + "?immutable=1";
}

} // namespace

TSqliteDb::TSqliteDb(const QString& path, int busyTimeoutMs) : FPath(path)
{
    ConfigureSqlite();
    // A connection serves the one thread that opened it, so no mutex is taken on every call
    // (each cell read took two).
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    QByteArray name = path.toUtf8();
    if (std::optional<QByteArray> uri = ReadOnlyFolderUri(path)) {
        name = *uri;
        flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    }
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(name.constData(), &raw, flags, nullptr);
    FDb.reset(raw);
    if (rc != SQLITE_OK)
        throw EHostSqlError(QStringLiteral("无法打开数据库 %1。\n%2").arg(path, SqliteReason(rc, ErrorText())));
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
    const int rc = sqlite3_exec(FDb.get(), sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg = Utf8(err);
        sqlite3_free(err);
        throw EHostSqlError::FromSqlite(rc, msg);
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
        throw EHostSqlError::FromSqlite(rc, msg);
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
        throw EHostSqlError::FromSqlite(rc, FDb.ErrorText());
}

void TSqliteStmt::BindText(int index, const QString& value)
{
    const QByteArray text = value.toUtf8();
    if (const int rc = sqlite3_bind_text(FStmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT); rc != SQLITE_OK)
        throw EHostSqlError::FromSqlite(rc, FDb.ErrorText());
}

void TSqliteStmt::BindNumber(int index, double value)
{
    if (const int rc = sqlite3_bind_double(FStmt, index, value); rc != SQLITE_OK)
        throw EHostSqlError::FromSqlite(rc, FDb.ErrorText());
}

void TSqliteStmt::BindInteger(int index, qint64 value)
{
    if (const int rc = sqlite3_bind_int64(FStmt, index, value); rc != SQLITE_OK)
        throw EHostSqlError::FromSqlite(rc, FDb.ErrorText());
}

void TSqliteStmt::BindUtf8(int index, const QByteArray& text)
{
    if (const int rc = sqlite3_bind_text(FStmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT); rc != SQLITE_OK)
        throw EHostSqlError::FromSqlite(rc, FDb.ErrorText());
}

void TSqliteStmt::BindAll(const QVariantList& args)
{
    for (int i = 0; i < args.size(); ++i)
        Bind(i + 1, args.at(i));
}

int TSqliteStmt::ParameterCount() const { return sqlite3_bind_parameter_count(FStmt); }

int TSqliteStmt::ParameterIndex(const QString& name) const
{
    const int index = sqlite3_bind_parameter_index(FStmt, name.toUtf8().constData());
    if (index == 0)
        throw EHostSqlError(QStringLiteral("语句没有参数 %1").arg(name));
    return index;
}

bool TSqliteStmt::Step()
{
    const int rc = sqlite3_step(FStmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw EHostSqlError::FromSqlite(rc, FDb.ErrorText());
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
