// The host stand-in on the generated database (BenchDb.h): bill loading, a goods pick's
// statements and the per-goods order-line query, each beside the same statements through the
// sqlite3 C API alone (the _Raw figures, the limit the host can reach).
#include "BenchDb.h"

#include "host/SqlDialect.h"
#include "platform/data/Recordset.h"

#include <sqlite3.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <set>
#include <thread>
#include <stdexcept>
#include <string>

using namespace quarnhost;

namespace {

QVariant LoadBill(benchmark::State& state, const QString& bill)
{
    QVariant data, p = QStringLiteral("202601\t01\t2\t%1\t1\t1").arg(bill);
    if (!benchdb::Host().RunQueryFunction(5, data, p))
        state.SkipWithError("qfLoadBill failed");
    return data;
}

void BM_LoadBill5000_Warm(benchmark::State& state)
{
    benchdb::Host();
    benchdb::FirstInProcess();
    LoadBill(state, benchdb::kBill5000);
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadBill(state, benchdb::kBill5000));
}
BENCHMARK(BM_LoadBill5000_Warm)->Unit(benchmark::kMillisecond);

void BM_LoadBill5000_FirstCall(benchmark::State& state)
{
    benchdb::Host();
    if (benchdb::RefuseUnlessFirst(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadBill(state, benchdb::kBill5000));
}
BENCHMARK(BM_LoadBill5000_FirstCall)->Unit(benchmark::kMillisecond)->Iterations(1);

const char* const kPick[] = {
    // goods fill
    "Select top 1 da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_mj,da.f_jb,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_xh,0) f_xh,isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ from tbspda da left join tbsptm tm on (da.f_spbm=tm.f_spbm and tm.f_dwbl=1 and tm.f_sptm<>'')  where da.f_spbm ='2001123456'",
    // stock
    "Select isnull(sum(f_qcsl+f_jhsl+f_yrsl+f_brsl+f_sysl+f_pssl-f_xssl-f_ycsl-f_bcsl-f_shsl-f_phsl),0) f_sl from tb202601_ckslyhj where f_ckbm like '02%' and f_spbm='2001123456'",
    // business state
    "select kz.f_bmlx,kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=1 and kz.f_bmbm='02' and kz.f_spbm='2001123456' union all select kz.f_bmlx,kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=0 and kz.f_bmbm in (select f_bmflbm from tbdjbmfldz where f_dzbm='02') and kz.f_spbm='2001123456' order by f_bmlx Desc",
    // checks
    "Select f_spbm,f_jyfs from tbgysdz Where f_gysbm='01' and f_spbm='2001123456'",
    "Select f_spbm from tbkbsp Where f_spbm='2001123456'",
    "Select top 1 f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where f_dwbl=(select max(f_dwbl) from tbsptm where f_dwbl>1 and f_spbm='2001123456') and f_spbm='2001123456'",
    " select f_spbm from tbyxjjsxda where (f_spbm='2001123456') and  (f_Lx='0' or  f_Lx='2' or  f_Lx='5')  and (f_Bmlx=0 or (f_Bmlx=1 and f_Bmbm='02')) ",
};

void BM_GoodsPick_Warm(benchmark::State& state)
{
    TCoorDispHost& host = benchdb::Host();
    benchdb::FirstInProcess();
    for (auto _ : state)
        for (const char* sql : kPick) {
            QVariant data;
            if (!host.OpenQuery(QString::fromUtf8(sql), data))
                state.SkipWithError("statement failed");
            benchmark::DoNotOptimize(data);
        }
}
BENCHMARK(BM_GoodsPick_Warm)->Unit(benchmark::kMicrosecond);

// Every cell of every row read as its own type, nothing kept: what any reader must pay.
std::size_t StepAll(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    std::size_t bytes = 0;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: bytes += std::size_t(sqlite3_column_int64(st, c) & 1); break;
            case SQLITE_FLOAT: bytes += sqlite3_column_double(st, c) > 0; break;
            case SQLITE_NULL: break;
            default: bytes += std::size_t(sqlite3_column_bytes(st, c)) + (sqlite3_column_text(st, c) != nullptr);
            }
        }
    sqlite3_finalize(st);
    return bytes;
}

std::vector<std::string> Adapted(const QStringList& texts)
{
    std::vector<std::string> out;
    for (const QString& t : texts)
        out.push_back(AdaptSql(t).Sql.toStdString());
    return out;
}

void BM_GoodsPick_Raw(benchmark::State& state)
{
    sqlite3* db = benchdb::Host().Db().Handle();
    benchdb::FirstInProcess();
    QStringList texts;
    for (const char* sql : kPick)
        texts << QString::fromUtf8(sql);
    const std::vector<std::string> adapted = Adapted(texts);
    for (auto _ : state)
        for (const std::string& sql : adapted)
            benchmark::DoNotOptimize(StepAll(db, sql));
}
BENCHMARK(BM_GoodsPick_Raw)->Unit(benchmark::kMicrosecond);

// The same with each statement prepared once and kept, as the host keeps them: the limit of a
// reader that keeps its plans.
void BM_GoodsPickKept_Raw(benchmark::State& state)
{
    sqlite3* db = benchdb::Host().Db().Handle();
    benchdb::FirstInProcess();
    QStringList texts;
    for (const char* sql : kPick)
        texts << QString::fromUtf8(sql);
    std::vector<sqlite3_stmt*> stmts;
    for (const std::string& sql : Adapted(texts)) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &st, nullptr);
        stmts.push_back(st);
    }
    for (auto _ : state)
        for (sqlite3_stmt* st : stmts) {
            std::size_t bytes = 0;
            const int n = sqlite3_column_count(st);
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < n; ++c)
                    bytes += sqlite3_column_type(st, c) == SQLITE_TEXT ? std::size_t(sqlite3_column_bytes(st, c))
                                                                       : std::size_t(sqlite3_column_double(st, c) > 0);
            sqlite3_reset(st);
            benchmark::DoNotOptimize(bytes);
        }
    for (sqlite3_stmt* st : stmts)
        sqlite3_finalize(st);
}
BENCHMARK(BM_GoodsPickKept_Raw)->Unit(benchmark::kMicrosecond);

// A figure of /proc/self/status in MB: VmHWM, the peak resident memory since the last reset;
// RssAnon, the process's own memory (not the database file's pages it maps).
double StatusMb(const char* key)
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(std::strlen(key))) / 1024.0;
    return 0;
}
double PeakRssMb() { return StatusMb("VmHWM:"); }
double AnonMb() { return StatusMb("RssAnon:"); }
// The process's processor time, every thread's, user and system.
double ProcessCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The highest AnonMb while it lives, looked at every few milliseconds.
class TAnonPeak {
public:
    TAnonPeak() : FBefore(AnonMb()), FPeak(FBefore), FThread([this] {
        while (!FStop) {
            FPeak = std::max(FPeak.load(), AnonMb());
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    }) {}
    ~TAnonPeak() { Stop(); }
    // The growth over the start, in MB.
    double Growth()
    {
        Stop();
        return std::max(FPeak.load(), AnonMb()) - FBefore;
    }

private:
    void Stop()
    {
        FStop = true;
        if (FThread.joinable())
            FThread.join();
    }
    double FBefore;
    std::atomic<double> FPeak;
    std::atomic<bool> FStop{false};
    std::thread FThread;
};

void OrderLinesHost(benchmark::State& state, TCoorDispHost& host, TOrderLineView view, bool warm)
{
    const QString sql = benchdb::OrderLinesSql(view);
    // A warm read follows one of the same statement, untimed.
    static std::set<std::pair<TCoorDispHost*, TOrderLineView>> read;
    if (warm && read.insert({&host, view}).second) {
        QVariant data;
        host.OpenRecordset(sql, data);
    }
    const double before = PeakRssMb();
    ResetPeakRss();
    int rows = 0;
    double resultMb = 0, growth = 0, cpu = 0;
    for (auto _ : state) {
        QVariant data;
        TAnonPeak peak;
        const double cpuBefore = ProcessCpuSeconds();
        if (!host.OpenRecordset(sql, data))
            state.SkipWithError("the query failed");
        const RecordsetPtr rs = VariantToRecordset(data);
        cpu += ProcessCpuSeconds() - cpuBefore;
        state.PauseTiming();
        growth = std::max(growth, peak.Growth());
        const TRecordStore& s = rs->Store();
        rows = s.RowCount();
        double bytes = 0;
        for (int c = 0; c < s.FieldCount(); ++c)
            for (int r = 0; r < rows; ++r)
                bytes += 9 + (s.IsStringColumn(c) ? double(s.Utf8(r, c).size()) : 0.0);
        resultMb = bytes / 1048576.0;
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["parts"] = host.LastReadParts();
    state.counters["cpu_s"] = cpu / double(state.iterations());
    state.counters["result_MB"] = resultMb;
    state.counters["peak_rss_MB"] = PeakRssMb();
    state.counters["own_peak_MB"] = growth;
    state.counters["rss_before_MB"] = before;
}

// The host reading every statement whole, on one thread: beside the _Raw figure it is the
// host's own cost, both sides on the same core.
TCoorDispHost& OnePartHost()
{
    static TComPtr<TCoorDispHost> host = [] {
        THostOptions opt = benchdb::Options();
        opt.ReadParts = 1;
        return TCoorDispHost::Create(opt);
    }();
    return *host;
}

void OrderLinesRaw(benchmark::State& state, TOrderLineView view)
{
    sqlite3* db = benchdb::Host().Db().Handle();
    benchdb::FirstInProcess();
    const std::string sql = Adapted({benchdb::OrderLinesSql(view)}).front();
    for (auto _ : state)
        benchmark::DoNotOptimize(StepAll(db, sql));
}

// Per view: the host's read as it decides (in parts where it can; first call and warm), the
// host's read on one thread, and the statement through the sqlite3 C API on one thread.
#define ORDER_LINES_VIEW(Name, View)                                                                 \
    void OrderLines##Name(benchmark::State& state, bool warm)                                        \
    {                                                                                                \
        OrderLinesHost(state, benchdb::Host(), View, warm);                                          \
    }                                                                                                \
    BENCH_FIRST_CALL_AND_WARM(BM_OrderLines##Name, OrderLines##Name, 1)                              \
    void BM_OrderLines##Name##OnePart_Warm(benchmark::State& state)                                  \
    {                                                                                                \
        benchdb::FirstInProcess();                                                                   \
        OrderLinesHost(state, OnePartHost(), View, true);                                            \
    }                                                                                                \
    BENCHMARK(BM_OrderLines##Name##OnePart_Warm)->Unit(benchmark::kMillisecond)->Iterations(1);      \
    void BM_OrderLines##Name##_Raw(benchmark::State& state) { OrderLinesRaw(state, View); }          \
    BENCHMARK(BM_OrderLines##Name##_Raw)->Unit(benchmark::kMillisecond)->Iterations(1);

FOR_EACH_ORDER_LINE_VIEW(ORDER_LINES_VIEW)

// The stages of the per-goods statement, cut from its own text: the inner select (one row per
// goods and pack) and its FROM..WHERE and GROUP BY. Each stage adds one step of the work:
// the join; the join grouped by the inner keys (the sort, no figures); the inner select with
// its figures; the whole statement (the outer regroup and order).
struct TOrderLineStages {
    std::string Join, Grouped, Inner;
};

TOrderLineStages OrderLineStages()
{
    const std::string sql = Adapted({benchdb::OrderLinesPerGoodsSql()}).front();
    const std::size_t open = sql.find(" from (select ");
    const std::size_t close = sql.rfind(") stemp");
    if (open == std::string::npos || close == std::string::npos)
        throw std::runtime_error("the per-goods statement changed its shape");
    TOrderLineStages s;
    s.Inner = sql.substr(open + 7, close - open - 7);
    const std::size_t from = s.Inner.find(" from tbspddzb ");
    const std::size_t group = s.Inner.find("Group by");
    if (from == std::string::npos || group == std::string::npos)
        throw std::runtime_error("the per-goods statement changed its shape");
    s.Join = "select count(*)" + s.Inner.substr(from, group - from);
    s.Grouped = "select 1" + s.Inner.substr(from);
    return s;
}

void OrderLinesStage(benchmark::State& state, std::string TOrderLineStages::*stage)
{
    sqlite3* db = benchdb::Host().Db().Handle();
    benchdb::FirstInProcess();
    const std::string sql = OrderLineStages().*stage;
    for (auto _ : state)
        benchmark::DoNotOptimize(StepAll(db, sql));
}

void BM_OrderLinesJoin_Raw(benchmark::State& state) { OrderLinesStage(state, &TOrderLineStages::Join); }
BENCHMARK(BM_OrderLinesJoin_Raw)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OrderLinesGrouped_Raw(benchmark::State& state) { OrderLinesStage(state, &TOrderLineStages::Grouped); }
BENCHMARK(BM_OrderLinesGrouped_Raw)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OrderLinesInner_Raw(benchmark::State& state) { OrderLinesStage(state, &TOrderLineStages::Inner); }
BENCHMARK(BM_OrderLinesInner_Raw)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OrderLinesFloor_Raw(benchmark::State& state)
{
    sqlite3* db = benchdb::Host().Db().Handle();
    benchdb::FirstInProcess();
    const std::string sql = benchdb::OrderLinesFloorSql().toStdString();
    for (auto _ : state)
        benchmark::DoNotOptimize(StepAll(db, sql));
}
BENCHMARK(BM_OrderLinesFloor_Raw)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
