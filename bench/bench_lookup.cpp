// The goods lookup on a generated database of 200k goods, through the host stand-in: a code that
// fills at once, and a name that lists 1000 goods with their stock (one stock query per listed
// goods). The database is generated once into the temp folder (QUARN_BENCH_LOOKUP_DB overrides
// the path) and reused by later runs.
#include "core/UnitQuarnClass.h"

#include "host/CoorDispHost.h"
#include "platform/widgets/ListView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>

#include "QtBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace quarnhost;

namespace {

constexpr int kGoods = 200000;

QString BenchDbPath()
{
    const QByteArray env = qgetenv("QUARN_BENCH_LOOKUP_DB");
    return env.isEmpty() ? QDir::temp().filePath("quarn_bench_lookup.db") : QString::fromLocal8Bit(env);
}

struct TLookupBench {
    TComPtr<TCoorDispHost> Host;
    std::unique_ptr<QWidget> Window;
    QLineEdit* Source = nullptr;
    QLineEdit* Next = nullptr;
    std::unique_ptr<TQuarnClass> Q;
    TGoodsInfo Info;

    TLookupBench()
    {
        const QString path = BenchDbPath();
        bool ready = false;
        if (QFile::exists(path)) {
            TSqliteDb db(path);
            ready = db.TableExists("tbspda") && db.Scalar("select count(*) from tbspda").toInt() >= kGoods;
        }
        if (!ready) {
            TDemoOptions o;
            o.ExtraGoods = kGoods;
            TCoorDispHost::CreateDemoDatabase(path, o);
        }
        THostOptions opt;
        opt.DatabasePath = path;
        opt.Clock = QDateTime(QDate(2026, 1, 15), QTime(10, 0));
        Host = TCoorDispHost::Create(opt);
        Window = std::make_unique<QWidget>();
        Window->resize(1000, 700);
        Source = new QLineEdit(Window.get());
        Next = new QLineEdit(Window.get());
        Window->show();
        QCoreApplication::processEvents();
        Q = std::make_unique<TQuarnClass>(Host.get(), 0);
    }

    void Goods(quint8 Mode, const QString& Text)
    {
        Q->LookupGoods(Mode, Window.get(), 10, 30, 0, 0, clWhite, Info, Text, Source, Next, QString(), false, 0);
    }
};

// Made on first use, released before the QApplication goes (it holds widgets).
TLookupBench& Bench()
{
    static std::unique_ptr<TLookupBench> bench;
    if (!bench) {
        bench = std::make_unique<TLookupBench>();
        KeepUntilQuit([] { bench.reset(); });
    }
    return *bench;
}

void BM_GoodsCodeFillsAtOnce_Warm(benchmark::State& state)
{
    TLookupBench& b = Bench();
    for (auto _ : state) {
        b.Goods(0, QStringLiteral("2001123456"));
        if (b.Info.Spbm != QLatin1String("2001123456"))
            state.SkipWithError("the goods was not filled");
    }
}
BENCHMARK(BM_GoodsCodeFillsAtOnce_Warm)->Unit(benchmark::kMillisecond);

void BM_GoodsNameLists1000WithStock_Warm(benchmark::State& state)
{
    TLookupBench& b = Bench();
    for (auto _ : state) {
        b.Goods(1, QStringLiteral("商品1"));
        TListView* list = b.Q->List();
        if (!list || list->Count() != 1000 || list->ColumnCaption(list->ColumnCount() - 1) != QStringLiteral("库存数量"))
            state.SkipWithError("the list does not show 1000 goods with their stock");
        state.PauseTiming();
        list->hide(); // the next call is a fresh one
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GoodsNameLists1000WithStock_Warm)->Unit(benchmark::kMillisecond);

// One stock round trip, as the list makes it for each goods.
void BM_StockQtyOneGoods_Warm(benchmark::State& state)
{
    TLookupBench& b = Bench();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.Q->GetStockQty(QStringLiteral("202601"), QString(), QStringLiteral("2001123456")));
}
BENCHMARK(BM_StockQtyOneGoods_Warm)->Unit(benchmark::kMicrosecond);

} // namespace

QUARN_QT_BENCHMARK_MAIN()
