// Speed of loading a 10,000-line order into the browsing core: the core's own part (the host's
// packet kept), first in the process and warm; a warm load through the SQLite host for
// comparison; and the grid texts of every line.
#include "core/UnitQuarnClass.h"
#include "model/UnitBillBrowse.h"
#include "BenchDb.h"
#include "host/CoorDispHost.h"
#include "model/HostProtocol.h"
#include "model/UnitSet.h"

#include <QTemporaryDir>
#include "QtBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace quarnhost;

namespace {

constexpr int kLines = 10000;
const QString kBill = QStringLiteral("202601000900");

// The SQLite host that keeps the first qfLoadBill packet and answers it again, so a load measures
// the core alone.
class TKeptPacketHost : public TCoorDispHost {
public:
    using TCoorDispHost::TCoorDispHost;
    bool Keep = false;
    bool RunQueryFunction(int FuncNo, QVariant& Data, QVariant& Params) override
    {
        if (Keep && FuncNo == qfLoadBill && FKept.isValid()) {
            Data = FKept;
            return true;
        }
        const bool Ok = TCoorDispHost::RunQueryFunction(FuncNo, Data, Params);
        if (Ok && FuncNo == qfLoadBill)
            FKept = Data;
        return Ok;
    }

private:
    QVariant FKept;
};

struct TBrowseSetup {
    QTemporaryDir Dir;
    TComPtr<TKeptPacketHost> Host;
    std::unique_ptr<TQuarnClass> Quarn;
    TsysmsgInfo Info;
    TIndentRecords Lines;
    std::unique_ptr<TBillBrowse> Browse;

    TBrowseSetup()
    {
        const QString Path = Dir.filePath(QStringLiteral("browse.db"));
        TDemoOptions Demo;
        Demo.ExtraGoods = 2000;
        TCoorDispHost::CreateDemoDatabase(Path, Demo);
        THostOptions Opt;
        Opt.DatabasePath = Path;
        Host = MakeCom<TKeptPacketHost>(Opt);
        // One confirmed order: packs of 12 with loose units, every 7th line a gift, every 11th a
        // return.
        Host->Db().Exec(benchdb::BigOrderSql(kBill, kLines, QStringLiteral("1")));
        Quarn = std::make_unique<TQuarnClass>(Host.get(), 0);
        Info.Dqny = QStringLiteral("202601");
        Info.Sljd = QStringLiteral("0.00");
        Browse = std::make_unique<TBillBrowse>(TBrowseKind::Over, Host.get(), *Quarn, Info, Lines);
        Browse->SetPeriod(Info.Dqny);
        // The host's packet is kept before any load, so the first load measures the core alone.
        QVariant Data;
        QVariant Params = QStringLiteral("202601\t\t2\t") + kBill;
        Host->RunQueryFunction(qfLoadBill, Data, Params);
    }
};

TBrowseSetup& Setup()
{
    static TBrowseSetup S;
    return S;
}

void Load(benchmark::State& State)
{
    TBrowseSetup& S = Setup();
    for (auto _ : State) {
        if (!S.Browse->LoadBill(kBill, QString()).Loaded || S.Lines.Count() != kLines)
            State.SkipWithError("the order did not load");
    }
    State.counters["lines"] = S.Lines.Count();
}

// Registered first: the first load of the process into the core (the database is made and the
// host's packet kept before the clock runs).
void BM_FirstLoadIntoCore(benchmark::State& State)
{
    Setup().Host->Keep = true;
    Load(State);
}
BENCHMARK(BM_FirstLoadIntoCore)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LoadThroughHost_Warm(benchmark::State& State)
{
    Setup().Host->Keep = false;
    Load(State);
}
BENCHMARK(BM_LoadThroughHost_Warm)->Unit(benchmark::kMillisecond);

// The core alone: decoding the packet, filling fresh lines and the head, swapping them in.
void BM_LoadIntoCore_Warm(benchmark::State& State)
{
    Setup().Host->Keep = true;
    Load(State);
}
BENCHMARK(BM_LoadIntoCore_Warm)->Unit(benchmark::kMillisecond);

// The texts of every grid row, as the screen's grid fill asks for them.
void BM_LineCellsOfAllLines_Warm(benchmark::State& State)
{
    TBrowseSetup& S = Setup();
    S.Host->Keep = true;
    S.Browse->LoadBill(kBill, QString());
    for (auto _ : State)
        for (int i = 0; i < S.Lines.Count(); ++i)
            benchmark::DoNotOptimize(S.Browse->LineCells(i));
}
BENCHMARK(BM_LineCellsOfAllLines_Warm)->Unit(benchmark::kMillisecond);

} // namespace

QUARN_QT_BENCHMARK_MAIN();
