// Speed of loading a 10,000-line order into the order viewer embedded in a host panel: the whole
// path of a user's load (the host's reply, the lines, the head, the grid and its footer), the
// first load of the process and warm.
#include "BenchDb.h"
#include "host/CoorDispHost.h"
#include "review/UnitOrdanixSearch.h"
#include "shell/QuarnEntry.h"

#include <QTemporaryDir>
#include "QtBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace quarnhost;

namespace {

constexpr int kLines = 10000;
const QString kBill = QStringLiteral("202601000900");

struct TViewerSetup {
    QTemporaryDir Dir;
    TComPtr<TCoorDispHost> Host;
    std::unique_ptr<QWidget> Panel;
    QPointer<TFrmOrdanixSearch> Viewer;

    TViewerSetup()
    {
        const QString Path = Dir.filePath(QStringLiteral("viewer.db"));
        TDemoOptions Demo;
        Demo.ExtraGoods = 2000;
        TCoorDispHost::CreateDemoDatabase(Path, Demo);
        THostOptions Opt;
        Opt.DatabasePath = Path;
        Opt.OperatorCode = QStringLiteral("0001");
        Opt.Clock = QDateTime(QDate(2026, 1, 15), QTime(9, 0));
        Host = TCoorDispHost::Create(Opt);
        // One terminated order, so the viewer starts on another bill: packs of 12 with loose
        // units, every 7th line a gift, every 11th a return.
        Host->Db().Exec(benchdb::BigOrderSql(kBill, kLines, QStringLiteral("2")));
        Panel = std::make_unique<QWidget>();
        Panel->resize(1180, 640);
        Panel->show();
        OpenQuarnScreen(0, nullptr, Opt.OperatorCode, Panel.get(), Host.get(),
                        [](QWidget* Owner) -> TFrmBase* { return new TFrmOrdanixSearch(Owner); });
        Viewer = Panel->findChild<TFrmOrdanixSearch*>();
        QCoreApplication::processEvents();
    }
};

TViewerSetup& Setup()
{
    // The widgets go before the application does.
    static std::unique_ptr<TViewerSetup> S = [] {
        qAddPostRoutine([] { S.reset(); });
        return std::make_unique<TViewerSetup>();
    }();
    return *S;
}

void Load(benchmark::State& State)
{
    TViewerSetup& S = Setup();
    for (auto _ : State) {
        if (!S.Viewer || !S.Viewer->LoadBill(kBill, QString()) || S.Viewer->Lines.Count() != kLines)
            State.SkipWithError("the order did not load");
        QCoreApplication::processEvents();
    }
    State.counters["lines"] = S.Viewer ? S.Viewer->Lines.Count() : 0;
}

// Registered first: the first load of the process (the viewer open on another bill).
void BM_FirstLoadIntoViewer(benchmark::State& State)
{
    Setup();
    Load(State);
}
BENCHMARK(BM_FirstLoadIntoViewer)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LoadIntoViewer(benchmark::State& State)
{
    Load(State);
}
BENCHMARK(BM_LoadIntoViewer)->Unit(benchmark::kMillisecond);

} // namespace

QUARN_QT_BENCHMARK_MAIN();
