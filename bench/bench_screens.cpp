// The order-line query's per-goods view on the generated month through the real screen, as a
// user runs it: the view, the month and every state chosen, F2, the condition dialog answered
// at once, the host's read behind the wait window, the grid and its footer, the first paint.
#include "BenchScreens.h"

#include "grids/AdvDBEh.h"
#include "platform/data/ADODataSet.h"
#include "platform/widgets/FlatControls.h"
#include "review/UnitOrdanixBillSearch.h"

#include <QPixmap>

using namespace quarnhost;
using namespace benchscreens;

namespace {

void QueryToFirstPaint(benchmark::State& state)
{
    TPanelScreen<TFrmOrdanixBillSearch> query;
    query.Open();
    TFrmOrdanixBillSearch& screen = *query.Screen;
    // 商品汇总, the month, all four states.
    screen.CBselect->setFocus();
    query.Key(Qt::Key_Down);
    query.Key(Qt::Key_Down);
    screen.edtrzrq_b->SetDate(QDate(2026, 1, 1));
    screen.edtrzrq_e->SetDate(QDate(2026, 1, 31));
    for (TFlatCheckBox* box : {screen.CBoxwait, screen.CBoxOk, screen.CBoxend, screen.CBoxstop})
        box->SetChecked(true);
    screen.dgdView->setFocus();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        query.Key(Qt::Key_F2);
        benchmark::DoNotOptimize(query.Panel->grab());
    }
    if (screen.CBselect->currentIndex() != 2 || !screen.cdspass->Active() || screen.cdspass->RecordCount() == 0)
        state.SkipWithError("the per-goods view was not shown");
    state.counters["rows"] = screen.cdspass->RecordCount();
    state.counters["parts"] = Host().LastReadParts();
}

void BM_OrderLinesToFirstPaint_FirstCall(benchmark::State& state)
{
    if (benchdb::RefuseUnlessFirst(state))
        return;
    QueryToFirstPaint(state);
}
BENCHMARK(BM_OrderLinesToFirstPaint_FirstCall)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OrderLinesToFirstPaint_Warm(benchmark::State& state)
{
    benchdb::FirstInProcess();
    QueryToFirstPaint(state);
}
BENCHMARK(BM_OrderLinesToFirstPaint_Warm)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

QUARN_QT_BENCHMARK_MAIN()
