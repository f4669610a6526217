// Speed of loading a 10,000-line order into the order viewer embedded in a host panel: the whole
// path of a user's load (the host's reply, the lines, the head, the grid and its footer), the
// first load of the process and warm.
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
        Host->Db().Exec(QStringLiteral(
            "begin;"
            "insert into tbspddzb(f_ddlx,f_djh,f_dhbm,f_chbm,f_rhbm,f_dhrq,f_yxrq,f_zdrbm,f_zdrmc,"
            "f_ddzt,f_zbdhbz) values('2','%1','01','01','0201','20260115','20260131','0001',"
            "'管理员','2','大单');"
            "with recursive n(i) as (select 0 union all select i+1 from n where i<%2) "
            "insert into tbspddcb(f_ddlx,f_djh,f_dhbm,f_dnxh,f_spbm,f_jldwlx,f_jldw,f_dhdwbl,f_dhsl,"
            "f_dhdj,f_dhhsdj,f_dhje,f_dhhsje,f_dhsj,f_sl,f_lsdj,f_lsje,f_zpbz,f_thyybm,f_dhbz) "
            "select '2','%1','01',i,'2001'||substr('000000'||(i%2000),-6),1,'箱',12,"
            "case when i%11=0 then -5 else 30 end,7,7.91,210,237.3,27.3,13,10,300,"
            "case when i%7=0 then '1' else '0' end,case when i%11=0 then '0001' else '' end,"
            "'备注'||i from n;"
            "commit;")
                            .arg(kBill)
                            .arg(kLines - 1));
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
