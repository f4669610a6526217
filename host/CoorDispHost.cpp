#include "host/CoorDispHost.h"

#include "host/HostWait.h"
#include "host/ResultTypes.h"
#include "host/RowHandOff.h"
#include "host/SqlDialect.h"
#include "host/SqlSplit.h"
#include "platform/data/Recordset.h"
#include "platform/win/TextCodec.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <latch>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace quarnhost {

namespace {

const QString kTab = QStringLiteral("\t");
// How many text shapes the host keeps.
constexpr std::size_t kShapes = 32;
// The rows of a run of a large result read whole (ReadRowsAside).
constexpr int kRunRows = 65536;
// How many ranges a split read cuts per part it reads side by side.
constexpr int kRangesPerPart = 4;
// The memory a kept statement may keep for its next result's rows.
constexpr std::size_t kKeptRowsBytes = 64 * 1024;
const QString kStatementError = QStringLiteral("执行SQL语句出错：");

QStringList Fields(const QVariant& params) { return params.toString().split(kTab); }

// What a failed numbered write did not do, in the user's words.
QString UpdateFailure(int FuncNo)
{
    switch (FuncNo) {
    case ufSaveNewBill: case ufSaveBill: return QStringLiteral("直配订单没有保存。");
    case ufDeleteBill: return QStringLiteral("直配订单没有删除。");
    case ufConfirmBill: return QStringLiteral("直配订单没有确认。");
    case ufTerminateBill: return QStringLiteral("直配订单没有终止。");
    case ufSuspendBill: return QStringLiteral("直配订单没有中止。");
    case ufLoadGoods: return QStringLiteral("商品没有载入。");
    default: return QStringLiteral("操作没有完成。");
    }
}

bool IsDigits(const QString& s, int length)
{
    if (s.size() != length)
        return false;
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    return true;
}

// A text cell in a number column: a number when it reads as one, null when blank; nullopt when
// it is neither, and the column must become text.
std::optional<double> NumberOfText(std::string_view text)
{
    const char* b = text.data();
    const char* e = b + text.size();
    while (b != e && (*b == ' ' || *b == '\t'))
        ++b;
    while (e != b && (e[-1] == ' ' || e[-1] == '\t'))
        --e;
    if (b == e)
        return std::nullopt;
    if (*b == '+')
        ++b;
    double v = 0;
    const auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || r.ptr != e)
        return std::nullopt;
    return v;
}

bool IsBlank(std::string_view text)
{
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// The fields of a statement's result and which of them its values type (see ReadStore).
struct TResultColumns {
    QList<TFieldDef> Defs;
    std::vector<std::uint8_t> Open;
};

TResultColumns ResultColumns(TSqliteStmt& st, const QStringList& writtenNames, TResultTyper& typer,
                             const QString& sql)
{
    const int n = st.ColumnCount();
    const std::vector<std::optional<TFieldType>> types = typer.Types(sql, st);
    TResultColumns out;
    out.Defs.reserve(n);
    out.Open.assign(std::size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        QString name = writtenNames.size() == n && !writtenNames.at(i).isEmpty()
            ? writtenNames.at(i)
            : st.ColumnName(i);
        // A second column of one name is renamed, so the first keeps the name.
        auto taken = [&](const QString& candidate) {
            for (const TFieldDef& d : out.Defs)
                if (d.Name.compare(candidate, Qt::CaseInsensitive) == 0)
                    return true;
            return false;
        };
        const QString base = name;
        for (int k = 1; taken(name); ++k)
            name = base + QStringLiteral("_%1").arg(k);
        const bool known = size_t(i) < types.size() && types[i].has_value();
        out.Open[std::size_t(i)] = !known;
        out.Defs.append(TFieldDef{name, known ? *types[i] : ftInteger, 0});
    }
    return out;
}

// Stores the current row of Cells (a statement, or a row of a batch copied out of one) straight
// into the store's typed columns, which it has from Columns. A column's type comes from the
// statement (TResultTyper); a column the statement leaves open is typed by its values
// (FinishColumns). A text that is no number in a number column makes it a text column.
// SawFloat: per column, whether a real came.
template <class TCells>
void StoreRow(const TCells& Cells, const TResultColumns& columns, TRecordStore& store, std::vector<std::uint8_t>& sawFloat)
{
    const int n = int(columns.Defs.size());
    const std::vector<std::uint8_t>& open = columns.Open;
    char buf[64];
    for (int i = 0; i < n; ++i) {
        const int type = Cells.RawType(i);
        if (type == SQLITE_NULL_CELL) {
            store.PushNull(i);
            continue;
        }
        if (store.IsStringColumn(i)) {
            if (type == SQLITE_INTEGER_CELL) {
                const auto r = std::to_chars(buf, buf + sizeof buf, Cells.RawInt64(i));
                store.PushUtf8(i, std::string_view(buf, size_t(r.ptr - buf)));
            } else if (type == SQLITE_FLOAT_CELL) {
                const auto r = std::to_chars(buf, buf + sizeof buf, Cells.RawDouble(i), std::chars_format::general, 15);
                store.PushUtf8(i, std::string_view(buf, size_t(r.ptr - buf)));
            } else {
                store.PushUtf8(i, Cells.RawText(i));
            }
            continue;
        }
        if (type == SQLITE_INTEGER_CELL || type == SQLITE_FLOAT_CELL) {
            sawFloat[i] |= type == SQLITE_FLOAT_CELL;
            store.PushNumber(i, Cells.RawDouble(i));
            continue;
        }
        const std::string_view text = Cells.RawText(i);
        if (!open[i]) {
            if (const std::optional<double> v = NumberOfText(text)) {
                store.PushNumber(i, *v);
                continue;
            }
            if (IsBlank(text)) {
                store.PushNull(i);
                continue;
            }
        }
        // Text that is no number: the column holds text after all.
        store.RetypeColumn(i, ftString);
        store.PushUtf8(i, text);
    }
    store.EndRow();
}

// Steps every row of a prepared statement (whose first step has been taken: Row) into the store
// (StoreRow).
void ReadRows(TSqliteStmt& st, bool row, const TResultColumns& columns, TRecordStore& store,
              std::vector<std::uint8_t>& sawFloat)
{
    sawFloat.assign(columns.Defs.size(), 0);
    for (; row; row = st.Step())
        StoreRow(st, columns, store, sawFloat);
}

// The open columns typed by their values: text when they hold none, else a real where one came,
// else an integer.
void FinishColumns(const TResultColumns& columns, const std::vector<std::uint8_t>& sawFloat, TRecordStore& store)
{
    for (int i = 0; i < int(columns.Defs.size()); ++i)
        if (columns.Open[i] && !store.IsStringColumn(i)) {
            bool any = false;
            for (int r = 0; r < store.RowCount() && !any; ++r)
                any = !store.IsNull(r, i);
            store.RetypeColumn(i, !any ? ftString : sawFloat[i] ? ftFloat : ftInteger);
        }
}

// The columns of a statement whose first step has been taken: read after that step, which
// prepares a kept statement anew when the schema has changed, inside the read transaction that
// step opened. A kept statement keeps them (kept) while it is not prepared anew; else they are
// the statement's own (own).
const TResultColumns& StepColumns(TSqliteStmt& st, const QStringList& writtenNames, TResultTyper& typer,
                                  const QString& sql, std::optional<std::pair<int, TResultColumns>>* kept,
                                  std::optional<TResultColumns>& own)
{
    if (!kept)
        return own.emplace(ResultColumns(st, writtenNames, typer, sql));
    const int version = st.RepreparedCount();
    if (!*kept || (*kept)->first != version)
        kept->emplace(version, ResultColumns(st, writtenNames, typer, sql));
    return (*kept)->second;
}

// The whole of ReadRows for a statement not yet stepped (StepColumns). Into store, which keeps
// its memory.
void ReadStore(TSqliteStmt& st, const QStringList& writtenNames, TResultTyper& typer,
               const QString& sql, std::optional<std::pair<int, TResultColumns>>* kept,
               TRecordStore& store)
{
    const bool row = st.Step();
    std::optional<TResultColumns> own;
    const TResultColumns& columns = StepColumns(st, writtenNames, typer, sql, kept, own);
    store.RefillFieldDefs(columns.Defs);
    std::vector<std::uint8_t> sawFloat;
    ReadRows(st, row, columns, store, sawFloat);
    FinishColumns(columns, sawFloat, store);
}

// Rows of a result stored apart (a range of a split read, a run of a large one), and per
// column whether a real came among them.
struct TStoredRows {
    TRecordStore Store;
    std::vector<std::uint8_t> SawFloat;
};

// The stores one after the other, each emptied as it is copied: a column that became text in
// one of them is text in all, and an open column is typed by all of its values.
TRecordStore JoinRows(std::vector<TStoredRows>& parts, const TResultColumns& columns)
{
    const int fields = int(columns.Defs.size());
    std::vector<std::uint8_t> sawFloat(std::size_t(fields), 0), text(std::size_t(fields), 0);
    for (const TStoredRows& part : parts)
        for (int i = 0; i < fields; ++i) {
            sawFloat[std::size_t(i)] |= part.SawFloat[std::size_t(i)];
            text[std::size_t(i)] |= part.Store.IsStringColumn(i);
        }
    std::vector<TRecordStore> stores;
    stores.reserve(parts.size());
    for (TStoredRows& part : parts) {
        for (int i = 0; i < fields; ++i)
            if (text[std::size_t(i)])
                part.Store.RetypeColumn(i, ftString);
        stores.push_back(std::move(part.Store));
    }
    TRecordStore store = stores.size() == 1 ? std::move(stores.front()) : TRecordStore::Concatenate(stores);
    FinishColumns(columns, sawFloat, store);
    return store;
}

// Every row of a statement whose first step has been taken (Row), stepped here and stored on a
// thread of its own (StepAside), in runs of kRunRows rows whose room is taken at once: a large
// result is not copied again and again as its columns grow. Each run starts with the column
// types the rows before it left, as one store would have them.
TRecordStore ReadRowsAside(TSqliteStmt& st, bool row, const TResultColumns& columns)
{
    std::vector<TStoredRows> runs;
    StepAside(st, row, [&](const TRowBatch& batch) {
        for (int r = 0; r < batch.Rows(); ++r) {
            if (runs.empty() || runs.back().Store.RowCount() == kRunRows) {
                const QList<TFieldDef> defs = runs.empty() ? columns.Defs : runs.back().Store.FieldDefs();
                TStoredRows& run = runs.emplace_back();
                run.Store.SetFieldDefs(defs);
                run.SawFloat.assign(std::size_t(defs.size()), 0);
                if (batch.Rows() == kRowBatchRows) {
                    // More rows come: room for a whole run, its text as the batch's rows have it.
                    run.Store.Reserve(kRunRows);
                    run.Store.ReserveText(batch.TextBytes() / std::size_t(batch.Rows()) * kRunRows * 5 / 4);
                }
            }
            StoreRow(batch.Row(r), columns, runs.back().Store, runs.back().SawFloat);
        }
    });
    if (runs.empty()) {
        TStoredRows& none = runs.emplace_back();
        none.Store.SetFieldDefs(columns.Defs);
        none.SawFloat.assign(std::size_t(columns.Defs.size()), 0);
    }
    return JoinRows(runs, columns);
}

TRecordStore ReadStore(TSqliteStmt& st, const QStringList& writtenNames, TResultTyper& typer,
                       const QString& sql, std::optional<std::pair<int, TResultColumns>>* kept = nullptr)
{
    TRecordStore store;
    ReadStore(st, writtenNames, typer, sql, kept, store);
    return store;
}

TPacketData StoreToRows(const TRecordStore& store)
{
    TPacketData out;
    out.Fields = store.FieldDefs();
    for (int r = 0; r < store.RowCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < store.FieldCount(); ++c)
            row.append(store.Value(r, c));
        out.Rows.append(std::move(row));
    }
    return out;
}

} // namespace

TCoorDispHost::TCoorDispHost(const THostOptions& options)
    : FOptions(options), FDb(std::make_unique<TSqliteDb>(options.DatabasePath)),
      FTyper(std::make_unique<TResultTyper>(*FDb))
{
    CreateSchema(*FDb);
}

TCoorDispHost::~TCoorDispHost() = default;

TComPtr<TCoorDispHost> TCoorDispHost::Create(const THostOptions& options)
{
    return MakeCom<TCoorDispHost>(options);
}

void TCoorDispHost::CreateDemoDatabase(const QString& path, const TDemoOptions& options)
{
    if (path != QLatin1String(":memory:")) {
        // Only a database (or an empty file) is replaced: a mistyped path must not cost a file.
        QFile file(path);
        if (file.exists() && file.size() > 0) {
            static const QByteArray kHeader("SQLite format 3\0", 16);
            if (!file.open(QIODevice::ReadOnly) || file.read(16) != kHeader)
                throw EHostSqlError(
                    QStringLiteral("文件 %1 不是 SQLite 数据库，不能用演示数据库替换它").arg(path));
        }
        file.close();
        // The log of an earlier file must not be replayed into the new one.
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
    }
    TSqliteDb db(path);
    // The bulk is written once through a rollback journal (a log would take every page twice);
    // the finished file goes back to write-ahead logging.
    db.Exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    FillDemoData(db, options);
    // Statistics for the planner, as a database server keeps them. Small tables keep the
    // planner's defaults, which read them in key order as a server's clustered index does.
    db.Exec(QStringLiteral("ANALYZE; delete from sqlite_stat1 where cast(stat as integer) < 1000"));
    db.Exec(QStringLiteral("PRAGMA journal_mode=WAL"));
}

QDateTime TCoorDispHost::Now() const
{
    return FOptions.Clock.isValid() ? FOptions.Clock : QDateTime::currentDateTime();
}

TPacketData TCoorDispHost::Select(const QString& sql) { return StoreToRows(SelectStore(sql)); }

struct TCoorDispHost::TPrepared {
    TAdaptedSql Adapted;
    std::unique_ptr<TSqliteStmt> Stmt;
    // The result's fields, under the statement's re-prepare count when learnt.
    std::optional<std::pair<int, TResultColumns>> Columns;
    // Its packets' head, and a store for the rows, kept for the next OpenQuery.
    TPacketWriter Writer;
    TRecordStore Rows;
};

struct TCoorDispHost::TShaped {
    TLiteralShape Shape;
    TPrepared* Prepared;
};

std::unique_ptr<TCoorDispHost::TPrepared> TCoorDispHost::Prepare(const QString& sql)
{
    auto p = std::make_unique<TPrepared>();
    p->Adapted = AdaptSql(sql);
    p->Stmt = std::make_unique<TSqliteStmt>(*FDb, p->Adapted.Sql, TSqliteStmt::TKind::Query);
    // Exactly one statement: nothing but blanks or ";" may follow it.
    for (QChar c : p->Stmt->Tail())
        if (!c.isSpace() && c != QLatin1Char(';'))
            throw EHostSqlError(QStringLiteral("只能执行一条查询语句"));
    if (!p->Stmt->IsReadOnly())
        throw EHostSqlError(QStringLiteral("只能执行查询语句"));
    return p;
}

TRecordStore TCoorDispHost::SelectStore(const QString& sql)
{
    QVariantList values;
    return ReadKept(Kept(sql, values), values);
}

TCoorDispHost::TPrepared& TCoorDispHost::Kept(const QString& sql, QVariantList& values)
{
    // The plug-in's texts repeat (lookups, checks): each is adapted and prepared once and kept,
    // as a server keeps its plans. SQLite prepares a kept statement anew when the schema changes.
    // Texts that differ only in their literals (one goods code each) share one statement with
    // the literals bound; a text whose shared form does not prepare runs as it stands, so that
    // its own error is the one reported. A text of the shape of a recent one finds its statement
    // and values without being parameterized anew.
    for (std::size_t k = 0; k < FShapes.size(); ++k) {
        if (std::optional<QVariantList> shapeValues = FShapes[k].Shape.Match(sql)) {
            values = std::move(*shapeValues);
            std::rotate(FShapes.begin(), FShapes.begin() + std::ptrdiff_t(k), FShapes.begin() + std::ptrdiff_t(k) + 1);
            return *FShapes.front().Prepared;
        }
    }
    TPrepared* p = nullptr;
    if (std::optional<TParameterizedSql> shared = ParameterizeSql(sql)) {
        auto it = FShared.find(shared->Sql);
        if (it == FShared.end()) {
            // A failure is not kept: the table may be there next time.
            std::unique_ptr<TPrepared> prepared;
            bool failed = false;
            try {
                prepared = Prepare(shared->Sql);
                if (prepared->Stmt->ParameterCount() != int(shared->Values.size()))
                    prepared.reset();
            } catch (const EHostSqlError&) {
                failed = true;
            }
            if (!failed) {
                if (FShared.size() >= 128) {
                    FShapes.clear();
                    FShared.clear();
                }
                it = FShared.emplace(shared->Sql, std::move(prepared)).first;
            }
        }
        if (it != FShared.end() && it->second) {
            p = it->second.get();
            if (std::optional<TLiteralShape> shape = TLiteralShape::Of(sql, *shared)) {
                FShapes.insert(FShapes.begin(), TShaped{std::move(*shape), p});
                if (FShapes.size() > kShapes)
                    FShapes.pop_back();
            }
            values = std::move(shared->Values);
        }
    }
    if (!p) {
        auto it = FPrepared.find(sql);
        if (it == FPrepared.end()) {
            std::unique_ptr<TPrepared> prepared = Prepare(sql);
            if (FPrepared.size() >= 128)
                FPrepared.clear();
            it = FPrepared.emplace(sql, std::move(prepared)).first;
        }
        p = it->second.get();
    }
    return *p;
}

TRecordStore TCoorDispHost::ReadKept(TPrepared& p, const QVariantList& values)
{
    TRecordStore store;
    ReadKept(p, values, store);
    return store;
}

void TCoorDispHost::ReadKept(TPrepared& p, const QVariantList& values, TRecordStore& store)
{
    // Reset after the read whatever happens, so that the kept statement holds no lock.
    struct TResetAfter {
        TSqliteStmt& St;
        ~TResetAfter() { St.Reset(); }
    } reset{*p.Stmt};
    p.Stmt->BindAll(values);
    ReadStore(*p.Stmt, p.Adapted.ColumnNames, *FTyper, p.Adapted.Sql, &p.Columns, store);
}

TPacketData TCoorDispHost::SelectBound(const QString& sql, const QVariantList& args)
{
    return StoreToRows(SelectBoundStore(sql, args));
}

TRecordStore TCoorDispHost::SelectBoundStore(const QString& sql, const QVariantList& args)
{
    TSqliteStmt st(*FDb, sql);
    st.BindAll(args);
    return ReadStore(st, {}, *FTyper, sql);
}

bool TCoorDispHost::OpenQuery(const QVariant& Sql, QVariant& Data)
{
    return Serve(Data, [&] {
        QVariantList values;
        TPrepared& p = Kept(Sql.toString(), values);
        // A large result's memory is not kept, whatever happens.
        struct TDropLarge {
            TRecordStore& Rows;
            ~TDropLarge()
            {
                if (Rows.Capacity() > kKeptRowsBytes)
                    Rows = TRecordStore();
            }
        } drop{p.Rows};
        ReadKept(p, values, p.Rows);
        Data = p.Writer.Encode(p.Rows);
        return true;
    }, kStatementError);
}

bool TCoorDispHost::OpenRecordset(const QString& Sql, QVariant& Data)
{
    return Serve(Data, [&] {
        // The read on a thread of its own: meanwhile the windows repaint and Esc stops it.
        auto rs = std::make_shared<TMemoryRecordset>();
        FBusy = true;
        FCancelled = false;
        struct TIdleAfter {
            bool& Busy;
            ~TIdleAfter() { Busy = false; }
        } idle{FBusy};
        try {
            RunWhileAlive([&] { rs->Store() = ReadRecordset(Sql); }, [this] { CancelRead(); });
        } catch (const EHostSqlError&) {
            if (!FCancelled)
                throw;
        }
        if (FCancelled)
            return Refuse(Data, QStringLiteral("查询已取消"));
        NoteSeen(rs->Store(), FLastReadStamp);
        Data = RecordsetToVariant(rs);
        return true;
    }, kStatementError);
}

// A connection of the current read: Esc stops its statement at once (sqlite3_interrupt), and
// one that has not started yet when it starts (the progress check).
class TCoorDispHost::TReading {
public:
    TReading(TCoorDispHost& Host, TSqliteDb& Db) : FHost(Host), FDb(Db.Handle())
    {
        sqlite3_progress_handler(FDb, 1000, &Stopped, &FHost.FCancelled);
        const std::lock_guard<std::mutex> lock(FHost.FReadingMutex);
        FHost.FReading.push_back(FDb);
    }
    ~TReading()
    {
        {
            const std::lock_guard<std::mutex> lock(FHost.FReadingMutex);
            std::erase(FHost.FReading, FDb);
        }
        sqlite3_progress_handler(FDb, 0, nullptr, nullptr);
    }
    TReading(const TReading&) = delete;
    TReading& operator=(const TReading&) = delete;

private:
    static int Stopped(void* Cancelled) { return static_cast<std::atomic<bool>*>(Cancelled)->load() ? 1 : 0; }
    TCoorDispHost& FHost;
    sqlite3* FDb;
};

void TCoorDispHost::CancelRead()
{
    FCancelled = true;
    const std::lock_guard<std::mutex> lock(FReadingMutex);
    for (sqlite3* db : FReading)
        sqlite3_interrupt(db);
}

namespace {

double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

double OwnLoadAverage(const std::vector<TOwnRun>& Runs, double Now)
{
    double load = 0;
    for (const TOwnRun& run : Runs)
        load += run.Threads * (std::exp(-std::max(0.0, Now - run.End) / 60) - std::exp(-std::max(0.0, Now - run.Start) / 60));
    return load;
}

TRecordStore TCoorDispHost::ReadRecordset(const QString& sql)
{
    const TReading reading(*this, *FDb);
    FLastReadParts = 1;
    // The read's threads, kept as a run when it ends however it ends; runs of five minutes ago
    // add nothing any more.
    struct TRecordRun {
        TCoorDispHost& Host;
        double Start = SteadySeconds();
        ~TRecordRun()
        {
            const double end = SteadySeconds();
            std::erase_if(Host.FOwnRuns, [end](const TOwnRun& r) { return end - r.End > 300; });
            Host.FOwnRuns.push_back({Start, end, std::max(1, Host.FLastReadParts)});
        }
    } record{*this};
    if (std::optional<TRecordStore> parts = ReadInParts(sql))
        return std::move(*parts);
    // The stamp and the rows of one moment.
    const TReadTransaction snapshot(*FDb);
    FLastReadStamp = LatestStamp();
    QVariantList values;
    TPrepared& p = Kept(sql, values);
    // Reset after the read whatever happens, so that the kept statement holds no lock.
    struct TResetAfter {
        TSqliteStmt& St;
        ~TResetAfter() { St.Reset(); }
    } reset{*p.Stmt};
    p.Stmt->BindAll(values);
    const bool row = p.Stmt->Step();
    std::optional<TResultColumns> own;
    const TResultColumns& columns = StepColumns(*p.Stmt, p.Adapted.ColumnNames, *FTyper, p.Adapted.Sql, &p.Columns, own);
    return ReadRowsAside(*p.Stmt, row, columns);
}

int TCoorDispHost::ReadParts() const
{
    if (FOptions.ReadParts > 0)
        return FOptions.ReadParts;
    cpu_set_t set;
    const int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set)
                                                                  : int(std::thread::hardware_concurrency());
    double load[1] = {0};
    if (getloadavg(load, 1) != 1)
        return 1;
    // Other programs' load: a buyer's previous query is no reason to read the next in fewer parts.
    const double others = std::max(0.0, load[0] - OwnLoadAverage(FOwnRuns, SteadySeconds()));
    return std::clamp(int(double(cores) - others), 1, std::max(cores, 1));
}

namespace {

QString QuotedName(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// A region of memory: where it starts and how long it is.
struct TRegion {
    std::uintptr_t Start = 0;
    std::size_t Length = 0;
};

// The process's mappings of a file (found by device and inode in /proc/self/maps).
std::vector<TRegion> FileMappings(const char* Path)
{
    std::vector<TRegion> out;
    struct stat file {};
    if (stat(Path, &file) != 0)
        return out;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return out;
    const QByteArray device = QByteArray::number(major(file.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(minor(file.st_dev), 16).rightJustified(2, '0');
    const QByteArray inode = QByteArray::number(qulonglong(file.st_ino));
    // start-end perms offset device inode path
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 6 || f[3] != device || f[4] != inode)
            continue;
        const QList<QByteArray> range = f[0].split('-');
        bool ok1 = false, ok2 = false;
        const qulonglong start = range.value(0).toULongLong(&ok1, 16), end = range.value(1).toULongLong(&ok2, 16);
        if (ok1 && ok2 && end > start)
            out.push_back({std::uintptr_t(start), std::size_t(end - start)});
    }
    return out;
}

// Opens a reader of the file for a split read, and answers where it maps the file. The first
// touch of each page of a mapping costs a fault, which on some machines costs more than reading
// the page: the part that reads through the mapping has the kernel fill it in one call first.
std::unique_ptr<TSqliteDb> OpenReader(const QString& Path, std::vector<TRegion>& Mapped)
{
    const QByteArray file = Path.toLocal8Bit();
    const std::vector<TRegion> before = FileMappings(file.constData());
    auto db = std::make_unique<TSqliteDb>(Path);
    db->Exec(QStringLiteral("PRAGMA query_only=1"));
    db->Scalar(QStringLiteral("select count(*) from sqlite_master")); // the schema read, the file mapped
    Mapped.clear();
    for (const TRegion& r : FileMappings(file.constData()))
        if (std::none_of(before.begin(), before.end(), [&](const TRegion& b) { return b.Start == r.Start; }))
            Mapped.push_back(r);
    return db;
}

void FillMappings(const std::vector<TRegion>& Mapped)
{
    for (const TRegion& r : Mapped)
        madvise(reinterpret_cast<void*>(r.Start), r.Length, MADV_POPULATE_READ); // a kernel without it: faults as before
}

// The index the ranges of a column come from: one whose first column is it, in the column's own
// collation, ascending, over the whole table. None unless the table is a table of the database
// and the column one of text affinity (its values text or null, compared as the index orders
// them).
std::optional<QString> RangeIndex(TSqliteDb& db, const QString& table, const QString& column)
{
    const char* declared = nullptr;
    const char* collation = nullptr;
    int notNull = 0, primaryKey = 0, autoIncrement = 0;
    if (sqlite3_table_column_metadata(db.Handle(), "main", table.toUtf8().constData(), column.toUtf8().constData(),
                                      &declared, &collation, &notNull, &primaryKey, &autoIncrement)
        != SQLITE_OK)
        return std::nullopt;
    const QString type = QString::fromUtf8(declared ? declared : "").toUpper();
    if (type.contains(QLatin1String("INT"))
        || !(type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB"))
             || type.contains(QLatin1String("TEXT"))))
        return std::nullopt;
    const QString columnCollation = QString::fromUtf8(collation ? collation : "BINARY");
    TSqliteStmt indexes(db, QStringLiteral("select name from pragma_index_list(?) where partial=0"));
    indexes.Bind(1, table);
    while (indexes.Step()) {
        const QString index = indexes.Text(0);
        TSqliteStmt first(db, QStringLiteral("select name,coll,desc from pragma_index_xinfo(?) where seqno=0"));
        first.Bind(1, index);
        if (first.Step() && first.Text(0).compare(column, Qt::CaseInsensitive) == 0
            && first.Text(1).compare(columnCollation, Qt::CaseInsensitive) == 0 && first.Value(2).toInt() == 0)
            return index;
    }
    return std::nullopt;
}

// The bounds of Parts ranges of the column that hold as many of the index's rows each: the
// values at the index's Parts - 1 cuts, in its order, texts only; fewer where the index has
// fewer rows. Each cut is counted from past the one before (past the rows of its value, so that
// a value of many rows fills one range and the cuts go on beyond it): the index is walked once.
std::vector<QByteArray> RangeBounds(TSqliteDb& db, const QString& table, const QString& column,
                                    const QString& index, int parts)
{
    qint64 rows = -1;
    if (db.TableExists(QStringLiteral("sqlite_stat1"))) {
        // The planner's statistics know the index's size: no count over it.
        const QVariant stat = db.Scalar(QStringLiteral("select stat from sqlite_stat1 where tbl=? collate nocase "
                                                       "and idx=? collate nocase"),
                                        {table, index});
        if (stat.isValid())
            rows = stat.toString().section(QLatin1Char(' '), 0, 0).toLongLong();
    }
    if (rows < 0)
        rows = db.Scalar(QStringLiteral("select count(*) from %1 indexed by %2").arg(QuotedName(table), QuotedName(index)))
                   .toLongLong();
    const QString from = QStringLiteral("select %1 from %2 indexed by %3 where %1 ").arg(QuotedName(column), QuotedName(table), QuotedName(index));
    TSqliteStmt first(db, from + QStringLiteral("is not null order by 1 limit 1 offset ?"));
    TSqliteStmt next(db, from + QStringLiteral("> ? order by 1 limit 1 offset ?"));
    std::vector<QByteArray> bounds;
    const qint64 step = rows / parts;
    for (int k = 1; k < parts && step > 0; ++k) {
        TSqliteStmt& at = bounds.empty() ? first : next;
        at.Reset();
        if (bounds.empty()) {
            at.BindInteger(1, step);
        } else {
            at.BindUtf8(1, bounds.back());
            at.BindInteger(2, step - 1);
        }
        if (!at.Step() || at.RawType(0) != SQLITE_TEXT_CELL)
            break;
        const std::string_view text = at.RawText(0);
        bounds.emplace_back(text.data(), qsizetype(text.size()));
    }
    return bounds;
}

} // namespace

std::optional<TRecordStore> TCoorDispHost::ReadInParts(const QString& sql)
{
    const int parts = ReadParts();
    const char* file = sqlite3_db_filename(FDb->Handle(), "main");
    if (parts < 2 || !file || !*file)
        return std::nullopt; // a database of this connection alone
    std::optional<TSplitRead> split;
    try {
        split = TSplitRead::Of(AdaptSql(sql).Sql);
    } catch (const EHostSqlError&) {
        return std::nullopt; // the whole read tells what is wrong with the text
    }
    if (!split)
        return std::nullopt;
    const std::optional<QString> index = RangeIndex(*FDb, split->Table(), split->Column());
    if (!index)
        return std::nullopt;
    // The whole statement prepared: that it is one read, and its result's fields.
    std::unique_ptr<TPrepared> whole = Prepare(sql);
    if (whole->Stmt->ParameterCount() != 0)
        return std::nullopt;
    const TResultColumns columns = ResultColumns(*whole->Stmt, whole->Adapted.ColumnNames, *FTyper, whole->Adapted.Sql);
    whole.reset();

    // More ranges than parts, each part taking the next range when it is done with one: parts
    // that meet larger ranges, or share their core with other programs, take fewer of them.
    // The bounds need not be of the moment the parts read: any rising cuts split the rows whole.
    const std::vector<QByteArray> bounds = RangeBounds(*FDb, split->Table(), split->Column(), *index,
                                                       parts * kRangesPerPart);
    if (bounds.empty())
        return std::nullopt;
    // A range below each bound and one from the last on; the first takes the rows without a
    // value as well, on their side of the order.
    const int ranges = int(bounds.size()) + 1;
    const int count = std::min(parts, ranges);
    // Readers opened now, and where each maps the file, to be filled by its part.
    std::vector<std::vector<TRegion>> mapped(static_cast<std::size_t>(count));
    while (int(FReaders.size()) < count)
        FReaders.push_back(OpenReader(FOptions.DatabasePath, mapped[FReaders.size()]));
    // No write is committed while the parts begin, so that all of them read the database as of
    // one moment. Where that lock is not to be had, one read.
    std::optional<TWriteTransaction> hold;
    try {
        hold.emplace(*FDb);
    } catch (const EHostSqlError&) {
        return std::nullopt;
    }
    // Nothing is committed while the hold lasts: the stamp of the moment the parts read.
    FLastReadStamp = LatestStamp();

    std::vector<TStoredRows> results(static_cast<std::size_t>(ranges));
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(count));
    std::atomic<int> next{0};
    FLastReadParts = count;
    std::latch begun(count);
    std::vector<std::thread> threads;
    threads.reserve(std::size_t(count));
    // Every thread started is joined, whatever happens.
    struct TJoinAll {
        std::vector<std::thread>& Threads;
        ~TJoinAll()
        {
            for (std::thread& t : Threads)
                if (t.joinable())
                    t.join();
        }
    } joinAll{threads};
    using TRange = TSplitRead::TRange;
    auto readRange = [&](TSqliteDb& db, std::unique_ptr<TSqliteStmt> (&kept)[4], int r) {
        TStoredRows& out = results[std::size_t(r)];
        std::vector<TRange> kinds{r == 0 ? TRange::First : r == ranges - 1 ? TRange::Last : TRange::Middle};
        if (r == 0)
            kinds.insert(split->Descending() ? kinds.end() : kinds.begin(), TRange::Nulls);
        out.Store.SetFieldDefs(columns.Defs);
        out.SawFloat.assign(columns.Defs.size(), 0);
        for (const TRange kind : kinds) {
            // Each kind of range prepared once per part, its bounds bound anew.
            std::unique_ptr<TSqliteStmt>& st = kept[int(kind)];
            if (!st)
                st = std::make_unique<TSqliteStmt>(db, split->Part(kind), TSqliteStmt::TKind::Query);
            struct TResetAfter {
                TSqliteStmt& St;
                ~TResetAfter() { St.Reset(); }
            } reset{*st};
            if (kind == TRange::Middle || kind == TRange::Last)
                st->BindUtf8(1, bounds[std::size_t(r - 1)]);
            if (kind == TRange::First || kind == TRange::Middle)
                st->BindUtf8(kind == TRange::First ? 1 : 2, bounds[std::size_t(r)]);
            const bool row = st->Step();
            std::vector<std::uint8_t> sawFloat;
            ReadRows(*st, row, columns, out.Store, sawFloat);
            for (std::size_t i = 0; i < sawFloat.size(); ++i)
                out.SawFloat[i] |= sawFloat[i];
        }
    };
    auto readPart = [&](int k) {
        TSqliteDb& db = *FReaders[std::size_t(k)];
        bool counted = false;
        try {
            const TReading reading(*this, db);
            TReadTransaction snapshot(db);
            begun.count_down();
            counted = true;
            FillMappings(mapped[std::size_t(k)]);
            std::unique_ptr<TSqliteStmt> kept[4];
            for (int r = next++; r < ranges; r = next++)
                readRange(db, kept, r);
        } catch (...) {
            errors[std::size_t(k)] = std::current_exception();
            next = ranges; // the other parts take no further range
        }
        if (!counted)
            begun.count_down();
        // What the part's sorts held goes back at once, not when the connection next needs it.
        sqlite3_db_release_memory(db.Handle());
    };
    for (int k = 0; k < count; ++k) {
        try {
            threads.emplace_back(readPart, k);
        } catch (...) {
            begun.count_down(count - k); // those not started begin nothing
            throw;
        }
    }
    begun.wait();
    hold.reset(); // the writers may go on
    for (std::thread& t : threads)
        t.join();
    for (const std::exception_ptr& error : errors)
        if (error)
            std::rethrow_exception(error);

    // The ranges one after the other in the order's direction.
    if (split->Descending())
        std::reverse(results.begin(), results.end());
    return JoinRows(results, columns);
}

QString TCoorDispHost::CurrentPeriod()
{
    return FDb->Scalar(QStringLiteral("select f_csz from tbSysMsg where f_csmc='dqny'")).toString();
}

bool TCoorDispHost::GetCurrentYearMonth(QVariant& Value)
{
    return Serve(Value, [&] {
        const QString p = CurrentPeriod();
        if (!IsDigits(p, 6))
            return Refuse(Value, QStringLiteral("没有可利用的系统当前年月！"));
        Value = p;
        return true;
    });
}

bool TCoorDispHost::GetCurrentDate(QVariant& Value)
{
    Value = Now().toString(QStringLiteral("yyyyMMdd"));
    return true;
}

bool TCoorDispHost::GetCurrentDateTime(QVariant& Value)
{
    Value = Now().toString(QStringLiteral("yyyyMMddhh:mm:ss"));
    return true;
}

bool TCoorDispHost::CheckUserRight(const QString& StaffCode, const QString& RightCode)
{
    QVariant lines; // the member answers no lines: a failed check is no right
    return Serve(lines, [&] {
        return FDb->Scalar(QStringLiteral("select count(*) from tbhost_right where f_zybm=? and f_qxbm=?"),
                           {StaffCode, RightCode})
                   .toInt()
            > 0;
    });
}

bool TCoorDispHost::GetStaffRecord(int Selector, QVariant& Data)
{
    return Serve(Data, [&] {
        if (Selector != 1)
            return Refuse(Data, QStringLiteral("不支持的职员查询方式"));
        const TPacketData p = SelectBound(
            QStringLiteral("select f_zybm,f_zymc from tbhost_staff where f_zybm=?"), {Data.toString()});
        if (p.Rows.isEmpty())
            return Refuse(Data, QStringLiteral("没有该职员: ") + EchoText(Data.toString()));
        Data = EncodeDataPacket(p.Fields, p.Rows);
        return true;
    });
}

bool TCoorDispHost::GetReportTemplates(const QString& ReportName, QVariant& Data)
{
    return Serve(Data, [&] {
        const TPacketData p = SelectBound(
            QStringLiteral("select f_reportname,f_reportinfo from tbhost_report where f_bbmc=? "
                           "order by rowid"),
            {ReportName});
        Data = EncodeDataPacket(p.Fields, p.Rows);
        return true;
    });
}

QVariant TCoorDispHost::GetDatabaseKind() { return FOptions.DatabaseKind; }

bool TCoorDispHost::GetSystemParameters(QVariant& Data)
{
    return Serve(Data, [&] {
        const TPacketData p = SelectBound(QStringLiteral("select f_csmc f_Csmc,f_csz from tbSysMsg"), {});
        Data = EncodeDataPacket(p.Fields, p.Rows);
        return true;
    });
}

bool TCoorDispHost::GetDepartmentCodeStructure(QVariant& Value)
{
    // One digit per level: the code length of that level, read from the department tree.
    return Serve(Value, [&] {
        // The one column: each level's code length, level by level.
        const TPacketData p = SelectBound(
            QStringLiteral("select min(length(f_bmbm)) from tbbmda group by f_jb order by f_jb"), {});
        QString s;
        int prev = 0;
        for (const QVariantList& r : p.Rows) {
            const int len = r.value(0).toInt();
            s += QString::number(std::clamp(len - prev, 0, 9));
            prev = len;
        }
        if (s.isEmpty())
            return Refuse(Value, QStringLiteral("没有部门档案"));
        // The first digit is the whole level-1 length.
        s[0] = QChar('0' + std::clamp(p.Rows.first().value(0).toInt(), 0, 9));
        Value = s;
        return true;
    });
}

bool TCoorDispHost::GetPartnerContact(int Selector, QVariant& Data)
{
    return Serve(Data, [&] {
        if (Selector != 1)
            return Refuse(Data, QStringLiteral("不支持的往来单位查询方式"));
        const TPacketData p = SelectBound(
            QStringLiteral("select f_lxr,f_dh,f_cz from tbcsda where f_csbm=?"), {Data.toString()});
        if (p.Rows.isEmpty())
            return Refuse(Data, QStringLiteral("没有该往来单位: ") + EchoText(Data.toString()));
        Data = EncodeDataPacket(p.Fields, p.Rows);
        return true;
    });
}

bool TCoorDispHost::IsGoodsInManagedScope(const QString& DeptCode, const QString& StaffCode,
                                          const QString& GoodsCode)
{
    // A staff member without scope rows manages everything; otherwise the goods code must start
    // with a managed goods prefix for a department that the given one starts with.
    QVariant lines; // the member answers no lines: a failed check is outside the scope
    return Serve(lines, [&] {
        TSqliteStmt st(*FDb, QStringLiteral("select f_bmbm,f_spbm from tbhost_scope where f_zybm=?"));
        st.Bind(1, StaffCode);
        bool any = false;
        while (st.Step()) {
            any = true;
            if (DeptCode.startsWith(st.Text(0)) && GoodsCode.startsWith(st.Text(1)))
                return true;
        }
        return !any;
    });
}

bool TCoorDispHost::RunQueryFunction(int FuncNo, QVariant& Data, QVariant& Params)
{
    return Serve(Data, [&] {
        const QStringList p = Fields(Params);
        switch (FuncNo) {
        case qfNewBillNo: return HandleNewBillNo(p, Data);
        case qfFirstBill:
        case qfPriorBill:
        case qfNextBill:
        case qfLastBill: return HandleNavigate(FuncNo, p, Data);
        case qfLoadBill: return HandleLoadBill(p, Data);
        case qfJxcList: return HandleJxcList(p, Data, Params);
        case qfStockRates: return HandleStockRates(p, Data);
        case qfQueryScreenOpen: return true;
        case qfFindBill: return HandleFindBill(p, Data);
        case qfCheckSupplierGoods: return HandleCheckSupplierGoods(p, Data);
        case qfLastPurchasePrice: return HandleLastPurchasePrice(p, Data);
        default: return Refuse(Data, QStringLiteral("不支持的查询功能号 %1").arg(FuncNo));
        }
    });
}

bool TCoorDispHost::RunUpdateFunction(int FuncNo, QVariant& Data, QVariant& Params)
{
    return Serve(Data, [&] {
        const QStringList p = Fields(Params);
        switch (FuncNo) {
        case ufSaveNewBill: return HandleSaveBill(true, Data);
        case ufDeleteBill: return HandleDeleteBill(p, Data);
        case ufSaveBill: return HandleSaveBill(false, Data);
        case ufConfirmBill:
        case ufTerminateBill:
        case ufSuspendBill: return HandleChangeState(FuncNo, p, Data);
        case ufLoadGoods: return HandleLoadGoods(p, Data);
        default: return Refuse(Data, QStringLiteral("不支持的更新功能号 %1").arg(FuncNo));
        }
    }, UpdateFailure(FuncNo));
}

} // namespace quarnhost
