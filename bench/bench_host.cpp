// The host stand-in on a generated database: bill loading, a goods pick's statements, and the
// cost of OpenQuery (adapter + packet) against SQLite alone. The database is generated once into
// the temp folder (QUARN_BENCH_DB overrides the path) and reused by later runs.
#include "host/CoorDispHost.h"
#include "host/SqlDialect.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

using namespace quarnhost;

namespace {

constexpr int kGoods = 200000;
constexpr int kLines = 1000000;

QString BenchDbPath()
{
    const QByteArray env = qgetenv("QUARN_BENCH_DB");
    return env.isEmpty() ? QDir::temp().filePath("quarn_bench_host.db") : QString::fromLocal8Bit(env);
}

TCoorDispHost& Host()
{
    static TComPtr<TCoorDispHost> host = [] {
        const QString path = BenchDbPath();
        bool ready = false;
        if (QFile::exists(path)) {
            TSqliteDb db(path);
            ready = db.TableExists("tbspddcb")
                && db.Scalar("select count(*) from tbspddcb").toInt() >= kLines;
        }
        if (!ready) {
            TDemoOptions o;
            o.ExtraGoods = kGoods;
            o.ExtraOrderLines = kLines;
            TCoorDispHost::CreateDemoDatabase(path, o);
        }
        THostOptions opt;
        opt.DatabasePath = path;
        opt.Clock = QDateTime(QDate(2026, 1, 15), QTime(10, 0));
        return TCoorDispHost::Create(opt);
    }();
    return *host;
}

void BM_LoadBill5000(benchmark::State& state)
{
    TCoorDispHost& host = Host();
    for (auto _ : state) {
        QVariant data, p = QStringLiteral("202601\t01\t2\t202601000150\t1\t1");
        if (!host.RunQueryFunction(5, data, p))
            state.SkipWithError("qfLoadBill failed");
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_LoadBill5000)->Unit(benchmark::kMillisecond);

const char* const kPick[] = {
    // goods fill (3.111)
    "Select top 1 da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_mj,da.f_jb,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_xh,0) f_xh,isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ from tbspda da left join tbsptm tm on (da.f_spbm=tm.f_spbm and tm.f_dwbl=1 and tm.f_sptm<>'')  where da.f_spbm ='2001123456'",
    // stock (3.111)
    "Select isnull(sum(f_qcsl+f_jhsl+f_yrsl+f_brsl+f_sysl+f_pssl-f_xssl-f_ycsl-f_bcsl-f_shsl-f_phsl),0) f_sl from tb202601_ckslyhj where f_ckbm like '02%' and f_spbm='2001123456'",
    // business state (3.103)
    "select kz.f_bmlx,kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=1 and kz.f_bmbm='02' and kz.f_spbm='2001123456' union all select kz.f_bmlx,kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=0 and kz.f_bmbm in (select f_bmflbm from tbdjbmfldz where f_dzbm='02') and kz.f_spbm='2001123456' order by f_bmlx Desc",
    // checks (3.104)
    "Select f_spbm,f_jyfs from tbgysdz Where f_gysbm='01' and f_spbm='2001123456'",
    "Select f_spbm from tbkbsp Where f_spbm='2001123456'",
    "Select top 1 f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where f_dwbl=(select max(f_dwbl) from tbsptm where f_dwbl>1 and f_spbm='2001123456') and f_spbm='2001123456'",
    " select f_spbm from tbyxjjsxda where (f_spbm='2001123456') and  (f_Lx='0' or  f_Lx='2' or  f_Lx='5')  and (f_Bmlx=0 or (f_Bmlx=1 and f_Bmbm='02')) ",
};

void BM_GoodsPickStatements(benchmark::State& state)
{
    TCoorDispHost& host = Host();
    for (auto _ : state)
        for (const char* sql : kPick) {
            QVariant data;
            if (!host.OpenQuery(QString::fromUtf8(sql), data))
                state.SkipWithError("statement failed");
            benchmark::DoNotOptimize(data);
        }
}
BENCHMARK(BM_GoodsPickStatements)->Unit(benchmark::kMicrosecond);

const char* const kOverheadSql =
    "Select distinct top 1000 f_spbm,f_spmc,isnull(cs.f_csmc,'') f_csmc,f_phhs,f_zmqy,f_ggxh,f_spcd,da.f_mj,f_xsdj from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm where f_spbm Like '20010%' order by f_spbm";

void BM_OpenQuery(benchmark::State& state)
{
    TCoorDispHost& host = Host();
    for (auto _ : state) {
        QVariant data;
        host.OpenQuery(QString::fromUtf8(kOverheadSql), data);
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_OpenQuery)->Unit(benchmark::kMicrosecond);

void BM_RawSqlite(benchmark::State& state)
{
    TCoorDispHost& host = Host();
    const QString adapted = AdaptSql(QString::fromUtf8(kOverheadSql)).Sql;
    for (auto _ : state) {
        TSqliteStmt st(host.Db(), adapted);
        int n = 0;
        while (st.Step())
            for (int c = 0; c < st.ColumnCount(); ++c)
                benchmark::DoNotOptimize(st.Value(c)), ++n;
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_RawSqlite)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
