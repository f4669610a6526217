// A 10,000-line order of the generated month shown by the order viewer embedded in a host panel,
// through the viewer's own code: from qfLoadBill to the filled grid and its footer (the first load of a process and
// warm), and the same from the host's reply already there (the packet read into the lines, the
// grid filled), which is the grid fill of the screens.
#include "BenchDb.h"
#include "host/CoorDispHost.h"
#include "review/UnitOrdanixSearch.h"
#include "model/HostProtocol.h"
#include "shell/QuarnEntry.h"

#include <QPixmap>
#include <QTemporaryDir>
#include "QtBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace quarnhost;

namespace {

constexpr int kLines = 10000;
const QString kBill = QStringLiteral("202601980001");

// The host, passing every call on; while Replay is set it answers qfLoadBill with the reply it
// last got, without asking the host.
class TReplayHost : public TCoorDispRefCounted<ICoorDisp> {
public:
    explicit TReplayHost(TComPtr<TCoorDispHost> Host) : FHost(std::move(Host)) {}
    bool Replay = false;

    bool OpenQuery(const QVariant& Sql, QVariant& Data) override { return FHost->OpenQuery(Sql, Data); }
    bool OpenRecordset(const QString& Sql, QVariant& Data) override { return FHost->OpenRecordset(Sql, Data); }
    bool GetCurrentYearMonth(QVariant& Value) override { return FHost->GetCurrentYearMonth(Value); }
    bool GetCurrentDate(QVariant& Value) override { return FHost->GetCurrentDate(Value); }
    bool GetCurrentDateTime(QVariant& Value) override { return FHost->GetCurrentDateTime(Value); }
    bool CheckUserRight(const QString& StaffCode, const QString& RightCode) override
    {
        return FHost->CheckUserRight(StaffCode, RightCode);
    }
    bool GetStaffRecord(int Selector, QVariant& Data) override { return FHost->GetStaffRecord(Selector, Data); }
    bool GetReportTemplates(const QString& ReportName, QVariant& Data) override
    {
        return FHost->GetReportTemplates(ReportName, Data);
    }
    QVariant GetDatabaseKind() override { return FHost->GetDatabaseKind(); }
    bool GetSystemParameters(QVariant& Data) override { return FHost->GetSystemParameters(Data); }
    bool GetDepartmentCodeStructure(QVariant& Value) override { return FHost->GetDepartmentCodeStructure(Value); }
    bool GetPartnerContact(int Selector, QVariant& Data) override { return FHost->GetPartnerContact(Selector, Data); }
    bool RunQueryFunction(int FuncNo, QVariant& Data, QVariant& Params) override
    {
        if (FuncNo == qfLoadBill && Replay) {
            Data = FLastBill;
            return true;
        }
        const bool done = FHost->RunQueryFunction(FuncNo, Data, Params);
        if (FuncNo == qfLoadBill && done)
            FLastBill = Data;
        return done;
    }
    bool RunUpdateFunction(int FuncNo, QVariant& Data, QVariant& Params) override
    {
        return FHost->RunUpdateFunction(FuncNo, Data, Params);
    }
    bool IsGoodsInManagedScope(const QString& DeptCode, const QString& StaffCode, const QString& GoodsCode) override
    {
        return FHost->IsGoodsInManagedScope(DeptCode, StaffCode, GoodsCode);
    }

private:
    TComPtr<TCoorDispHost> FHost;
    QVariant FLastBill;
};

struct TViewerSetup {
    TComPtr<TReplayHost> Host;
    std::unique_ptr<QWidget> Panel;
    QPointer<TFrmOrdanixSearch> Viewer;

    TViewerSetup()
    {
        // The generated month, on a copy of its own: the order is added to it.
        benchdb::WorkOnOwnCopy();
        THostOptions Opt = benchdb::Options();
        Opt.OperatorCode = QStringLiteral("0001");
        TComPtr<TCoorDispHost> Real = TCoorDispHost::Create(Opt);
        // One terminated order, so the viewer starts on another bill: packs of 12 with loose
        // units, every 7th line a gift, every 11th a return.
        if (Real->Db().Scalar(QStringLiteral("select count(*) from tbspddcb where f_djh=?"), {kBill}).toInt() != kLines)
            Real->Db().Exec(benchdb::BigOrderSql(kBill, kLines, QStringLiteral("2")));
        Host = MakeCom<TReplayHost>(Real);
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
    static TViewerSetup* S = [] {
        auto* s = new TViewerSetup;
        KeepUntilQuit([s] { delete s; });
        return s;
    }();
    return *S;
}

// The order loaded and painted, each iteration; from the reply already there with Replay.
void Load(benchmark::State& State, bool Replay)
{
    TViewerSetup& S = Setup();
    if (Replay && S.Viewer)
        S.Viewer->LoadBill(kBill, QString()); // the reply to replay
    S.Host->Replay = Replay;
    for (auto _ : State) {
        if (!S.Viewer || !S.Viewer->LoadBill(kBill, QString()) || S.Viewer->Lines.Count() != kLines)
            State.SkipWithError("the order did not load");
        benchmark::DoNotOptimize(S.Panel->grab());
    }
    S.Host->Replay = false;
    State.counters["lines"] = S.Viewer ? S.Viewer->Lines.Count() : 0;
}

// The first load of the process (the viewer open on another bill).
void BM_Bill10000ToGrid_FirstCall(benchmark::State& State)
{
    Setup();
    if (benchdb::RefuseUnlessFirst(State))
        return;
    Load(State, false);
}
BENCHMARK(BM_Bill10000ToGrid_FirstCall)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Bill10000ToGrid_Warm(benchmark::State& State)
{
    benchdb::FirstInProcess();
    Load(State, false);
}
BENCHMARK(BM_Bill10000ToGrid_Warm)->Unit(benchmark::kMillisecond);

void BM_GridFill10000_Warm(benchmark::State& State)
{
    benchdb::FirstInProcess();
    Load(State, true);
}
BENCHMARK(BM_GridFill10000_Warm)->Unit(benchmark::kMillisecond);

} // namespace

QUARN_QT_BENCHMARK_MAIN();
