// The change screen "直配订单修改" in a host panel on the generated month: a pending order of
// 10,000 lines loaded into it (the host's reply, the lines, the head, the grid, its colours and
// footer), and F11 from one pending order of 100 lines to the next. Each _FirstCall runs alone in a fresh process (see
// bench_table).
#include "BenchScreens.h"

#include "entry/UnitOrdanixModify.h"
#include "host/CoorDispHost.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <memory>

using namespace quarnhost;
using benchscreens::TBoxCloser;

namespace {

constexpr int kLines = 10000;
constexpr int kSmallLines = 100;
// Three pending orders, the last two of 100 lines; the screen opens on the last.
const QString kBill10000 = QStringLiteral("202601990001");
const QString kBill100 = QStringLiteral("202601990002");
const QString kBill100Next = QStringLiteral("202601990003");

// One pending order of Count lines: packs of 12 with loose units, every 7th line a gift, every
// 11th a return.
QString InsertBill(const QString& BillNo, int Count)
{
    return QStringLiteral(
               "insert into tbspddzb(f_ddlx,f_djh,f_dhbm,f_chbm,f_rhbm,f_dhrq,f_yxrq,f_zdrbm,f_zdrmc,"
               "f_ddzt,f_zbdhbz) values('2','%1','01','01','0201','20260115','20260131','0001',"
               "'管理员','0','大单');"
               "with recursive n(i) as (select 0 union all select i+1 from n where i<%2) "
               "insert into tbspddcb(f_ddlx,f_djh,f_dhbm,f_dnxh,f_spbm,f_jldwlx,f_jldw,f_dhdwbl,f_dhsl,"
               "f_dhdj,f_dhhsdj,f_dhje,f_dhhsje,f_dhsj,f_sl,f_lsdj,f_lsje,f_zpbz,f_thyybm,f_dhbz) "
               "select '2','%1','01',i,'2001'||substr('000000'||(i%2000),-6),1,'箱',12,"
               "case when i%11=0 then -5 else 30 end,7,7.91,210,237.3,27.3,13,10,300,"
               "case when i%7=0 then '1' else '0' end,case when i%11=0 then '0001' else '' end,"
               "'备注'||i from n;")
        .arg(BillNo)
        .arg(Count - 1);
}

struct TModifySetup {
    TComPtr<TCoorDispHost> Host;
    TBoxCloser Boxes;
    std::unique_ptr<QWidget> Panel;
    QPointer<TFrmOrdanixModify> Screen;

    TModifySetup()
    {
        // The generated month, on a copy of its own: the orders are added to it.
        benchdb::WorkOnOwnCopy();
        THostOptions Opt = benchdb::Options();
        Opt.OperatorCode = QStringLiteral("0001");
        Host = TCoorDispHost::Create(Opt);
        Host->Db().Exec(QStringLiteral("begin;") + InsertBill(kBill10000, kLines) + InsertBill(kBill100, kSmallLines)
                        + InsertBill(kBill100Next, kSmallLines) + QStringLiteral("commit;"));
        Panel = std::make_unique<QWidget>();
        Panel->resize(1180, 640);
        Panel->show();
        OpenQuarnScreen(0, nullptr, Opt.OperatorCode, Panel.get(), Host.get(),
                        [](QWidget* Owner) -> TFrmBase* { return new TFrmOrdanixModify(Owner); });
        Screen = Panel->findChild<TFrmOrdanixModify*>();
        QApplication::setActiveWindow(Panel.get());
        QCoreApplication::processEvents();
    }

    bool Shows(const QString& BillNo, int Count) const
    {
        return Screen && Screen->BillNo() == BillNo && Screen->Lines.Count() == Count;
    }

    // F11 as a user presses it, to the focused editor of the grid.
    void NextKey()
    {
        QWidget* w = QApplication::focusWidget();
        if (!w)
            w = Screen;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_F11, Qt::NoModifier);
        if (QWidget* again = QApplication::focusWidget())
            QApplication::sendEvent(again, &release);
        QCoreApplication::processEvents();
    }
};

TModifySetup& Setup()
{
    // The widgets go before the application does.
    static TModifySetup* S = [] {
        auto* s = new TModifySetup;
        KeepUntilQuit([s] { delete s; });
        return s;
    }();
    return *S;
}

// The 10,000-line order loaded while the screen shows a 100-line one.
void Load10000(benchmark::State& State)
{
    TModifySetup& S = Setup();
    if (!S.Shows(kBill100Next, kSmallLines)) {
        State.SkipWithError("the screen did not open on the last order");
        return;
    }
    for (auto _ : State) {
        if (!S.Screen->LoadBill(kBill10000, QString()))
            State.SkipWithError("the order did not load");
        QCoreApplication::processEvents();
        State.PauseTiming();
        const bool ok = S.Shows(kBill10000, kLines);
        const bool back = S.Screen->LoadBill(kBill100Next, QString());
        QCoreApplication::processEvents();
        if (!ok || !back) {
            State.SkipWithError("the order did not load whole");
            break;
        }
        State.ResumeTiming();
    }
    State.counters["lines"] = kLines;
}

void BM_ModifyLoad10000_FirstCall(benchmark::State& State)
{
    if (benchdb::RefuseUnlessFirst(State))
        return;
    Setup();
    Load10000(State);
}
BENCHMARK(BM_ModifyLoad10000_FirstCall)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ModifyLoad10000_Warm(benchmark::State& State)
{
    benchdb::FirstInProcess();
    Load10000(State);
}
BENCHMARK(BM_ModifyLoad10000_Warm)->Unit(benchmark::kMillisecond)->Iterations(5);

// F11 from a 100-line order to the next, of 100 lines too.
void Next100(benchmark::State& State)
{
    TModifySetup& S = Setup();
    for (auto _ : State) {
        State.PauseTiming();
        if (!S.Screen || !S.Screen->LoadBill(kBill100, QString())) {
            State.SkipWithError("the order did not load");
            break;
        }
        QCoreApplication::processEvents();
        State.ResumeTiming();
        S.NextKey();
        State.PauseTiming();
        if (!S.Shows(kBill100Next, kSmallLines)) {
            State.SkipWithError("F11 did not show the next order");
            break;
        }
        State.ResumeTiming();
    }
}

void BM_ModifyNext100_FirstCall(benchmark::State& State)
{
    if (benchdb::RefuseUnlessFirst(State))
        return;
    Setup();
    Next100(State);
}
BENCHMARK(BM_ModifyNext100_FirstCall)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ModifyNext100_Warm(benchmark::State& State)
{
    benchdb::FirstInProcess();
    Next100(State);
}
BENCHMARK(BM_ModifyNext100_Warm)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

QUARN_QT_BENCHMARK_MAIN()
