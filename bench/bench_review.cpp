// The list screens on a generated database: a detail view of 200,000 order lines opened in the
// grid and painted, title sorts (a text and a number column) and a filter over it, and a batch
// run of 1,000 orders. The database is generated once into the temp folder
// (QUARN_BENCH_REVIEW_DB overrides the path).
#include "QtBenchmarkMain.h"

#include "model/UnitOrderQuerySql.h"
#include "grids/AdvDBEh.h"
#include "host/CoorDispHost.h"
#include "platform/data/ADODataSet.h"
#include "platform/widgets/FlatControls.h"
#include "review/ListScreenTools.h"
#include "review/UnitOrdanixBillSearch.h"
#include "review/UnitOrdanixSomeAffirm.h"
#include "shell/UnitBaseForm.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <memory>

using namespace quarnhost;

namespace {

constexpr int kGoods = 20000;
constexpr int kLines = 250000;  // 50 bills of 5,000 lines
constexpr int kBatchOrders = 1000;

QString BenchDbPath()
{
    const QByteArray env = qgetenv("QUARN_BENCH_REVIEW_DB");
    return env.isEmpty() ? QDir::temp().filePath("quarn_bench_review.db") : QString::fromLocal8Bit(env);
}

TCoorDispHost& Host()
{
    static TComPtr<TCoorDispHost> host = [] {
        const QString path = BenchDbPath();
        bool ready = false;
        if (QFile::exists(path)) {
            TSqliteDb db(path);
            // A file made before the generated month was spread over days is made again.
            ready = db.TableExists("tbspddcb") && db.Scalar("select count(*) from tbspddcb").toInt() >= kLines
                && db.Scalar("select count(distinct f_dhrq) from tbspddzb").toInt() > 1;
        }
        if (!ready) {
            TDemoOptions o;
            o.ExtraGoods = kGoods;
            o.ExtraOrderLines = kLines;
            TCoorDispHost::CreateDemoDatabase(path, o);
        }
        THostOptions opt;
        opt.DatabasePath = path;
        opt.OperatorCode = QStringLiteral("0001");
        opt.Clock = QDateTime(QDate(2026, 1, 15), QTime(10, 0));
        return TCoorDispHost::Create(opt);
    }();
    HostIntf = host.get();
    return *host;
}

// The generated bills from the first on that hold 200,000 lines, as the condition of a search.
QString Detail200k()
{
    static const QString condition = [] {
        const QString last = Host().Db().Scalar(
            "select f_djh from (select f_djh,sum(count(*)) over (order by f_djh) n from tbspddcb "
            "where f_djh>='202601000100' group by f_djh) where n>=200000 order by f_djh limit 1").toString();
        return QStringLiteral("zb.f_djh>='202601000100' and zb.f_djh<='%1'").arg(last);
    }();
    return condition;
}

// The month, every state, those bills.
QString DetailSql()
{
    TOrderStates states;
    states.Pending = states.Confirmed = states.Terminated = states.Suspended = true;
    return ComposeOrderLineQuery(TDbKind::SqlServer, TOrderLineView::Detail, states, "20260101",
                                 "20260131", Detail200k(), false, false);
}

// The query screen with the 200,000 lines on show.
TFrmOrdanixBillSearch& LoadedScreen(QWidget& panel)
{
    Host();
    static TFrmOrdanixBillSearch* screen = nullptr;
    if (!screen) {
        screen = new TFrmOrdanixBillSearch(&panel);
        panel.resize(1000, 700);
        panel.show();
        OpenHostRecordset(screen, DetailSql(), *screen->cdspass);
        screen->grab();
    }
    return *screen;
}

// Made on first use, released (with the screen on it) before the QApplication goes.
QWidget& Panel()
{
    static std::unique_ptr<QWidget> panel;
    if (!panel) {
        panel = std::make_unique<QWidget>();
        KeepUntilQuit([] { panel.reset(); });
    }
    return *panel;
}

void BM_DetailView200kOpensAndPaints_Warm(benchmark::State& state)
{
    TFrmOrdanixBillSearch& screen = LoadedScreen(Panel());
    for (auto _ : state) {
        if (!OpenHostRecordset(&screen, DetailSql(), *screen.cdspass))
            state.SkipWithError("query failed");
        screen.dgdView->grab();
    }
    state.counters["rows"] = screen.cdspass->RecordCount();
}
BENCHMARK(BM_DetailView200kOpensAndPaints_Warm)->Unit(benchmark::kMillisecond)->Iterations(3);

// The host's share of the above: the statement run into a recordset.
void BM_DetailView200kHostOnly_Warm(benchmark::State& state)
{
    TCoorDispHost& host = Host();
    for (auto _ : state) {
        QVariant data;
        if (!host.OpenRecordset(DetailSql(), data))
            state.SkipWithError("query failed");
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_DetailView200kHostOnly_Warm)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TitleSort200k_Warm(benchmark::State& state)
{
    TFrmOrdanixBillSearch& screen = LoadedScreen(Panel());
    const int column = screen.dgdView->Columns().FindColumnByName("f_spbm")->Index();
    for (auto _ : state) {
        screen.dgdView->ClickTitle(column);
        screen.dgdView->grab();
    }
}
BENCHMARK(BM_TitleSort200k_Warm)->Unit(benchmark::kMillisecond)->Iterations(5);

// A click on the quantity title: a sort by a number column, ascending and descending in turn.
void BM_TitleSortQuantity200k_Warm(benchmark::State& state)
{
    TFrmOrdanixBillSearch& screen = LoadedScreen(Panel());
    const int column = screen.dgdView->Columns().FindColumnByName("f_dhsl")->Index();
    for (auto _ : state) {
        screen.dgdView->ClickTitle(column);
        screen.dgdView->grab();
    }
}
BENCHMARK(BM_TitleSortQuantity200k_Warm)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Filter200k_Warm(benchmark::State& state)
{
    TFrmOrdanixBillSearch& screen = LoadedScreen(Panel());
    int n = 0;
    for (auto _ : state) {
        screen.cdspass->SetFiltered(false);
        screen.cdspass->SetFilter(QStringLiteral("( f_spbm = '20010%1' )").arg(n++ % 10000, 5, 10, QLatin1Char('0')));
        screen.cdspass->SetFiltered(true);
        screen.dgdView->grab();
    }
    screen.cdspass->SetFiltered(false);
}
BENCHMARK(BM_Filter200k_Warm)->Unit(benchmark::kMillisecond)->Iterations(5);

// 1,000 pending orders of two lines each, made anew before each run, on a day before the
// generated month.
void MakePendingOrders(TCoorDispHost& host)
{
    TSqliteDb& db = host.Db();
    db.Run("delete from tbspddcb where f_djh like '2026019%'");
    db.Run("delete from tbspddzb where f_djh like '2026019%'");
    TWriteTransaction tx(db);
    for (int i = 0; i < kBatchOrders; ++i) {
        const QString djh = QStringLiteral("2026019%1").arg(i, 5, 10, QLatin1Char('0'));
        db.Run("insert into tbspddzb(f_ddlx,f_djh,f_dhbm,f_chbm,f_rhbm,f_dhrq,f_yxrq,f_ddzt,f_zdrbm) "
               "values('2',?,'01','01','0201','20251231','20251231','0','0001')",
               {djh});
        for (int l = 0; l < 2; ++l)
            db.Run("insert into tbspddcb(f_ddlx,f_djh,f_dhbm,f_dnxh,f_spbm,f_jldwlx,f_jldw,f_dhdwbl,f_dhsl,"
                   "f_dhdj,f_dhje,f_dhsj,f_sl) values('2',?,'01',?,'2001000001',1,'箱',12,24,7,168,21.84,13)",
                   {djh, l});
    }
    tx.Commit();
}

void BM_BatchConfirm1000_Warm(benchmark::State& state)
{
    TCoorDispHost& host = Host();
    QWidget panel;
    panel.resize(1000, 700);
    panel.show();
    TFrmOrdanixSomeAffirm screen(&panel);
    for (auto _ : state) {
        state.PauseTiming();
        MakePendingOrders(host);
        const QString sql = ComposeBatchOrderQuery(TDbKind::SqlServer, 0, "20251231", "20251231", false,
                                                   "0001", QString());
        OpenHostRecordset(&screen, sql, *screen.cdspass);
        screen.N1->trigger();
        // The question is answered Yes as soon as it shows.
        QTimer::singleShot(0, [] {
            if (QWidget* box = QApplication::activeModalWidget())
                for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
                    if (b->objectName() == QLatin1String("btnYes"))
                        b->click();
        });
        state.ResumeTiming();
        screen.btnoperate->Click();
        if (screen.cdspass->RecordCount() != 0)
            state.SkipWithError("orders left");
    }
}
BENCHMARK(BM_BatchConfirm1000_Warm)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

QUARN_QT_BENCHMARK_MAIN();
