// The order-line query's six views on the generated month through the real screen, as a user
// runs them: the view, the month and every state chosen, F2, the condition dialog answered at
// once, the host's read behind the wait window, the grid and its footer, the first paint.
#include "BenchScreens.h"

#include "grids/AdvDBEh.h"
#include "platform/data/ADODataSet.h"
#include "platform/widgets/FlatControls.h"
#include "review/UnitOrdanixBillSearch.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QTimer>

using namespace quarnhost;
using namespace benchscreens;

namespace {

// F2 on the screen in a view, the month and all four states chosen, to the first paint of the
// rows; a warm run follows one of the same search, untimed.
// The screen open in a view, the month and all four states chosen, the grid focused.
void OpenInView(TPanelScreen<TFrmOrdanixBillSearch>& query, TOrderLineView view)
{
    query.Open();
    TFrmOrdanixBillSearch& screen = *query.Screen;
    // The view as the user picks it in its box.
    screen.CBselect->setFocus();
    for (int i = 0; i < int(view); ++i)
        query.Key(Qt::Key_Down);
    screen.edtrzrq_b->SetDate(QDate(2026, 1, 1));
    screen.edtrzrq_e->SetDate(QDate(2026, 1, 31));
    for (TFlatCheckBox* box : {screen.CBoxwait, screen.CBoxOk, screen.CBoxend, screen.CBoxstop})
        box->SetChecked(true);
    screen.dgdView->setFocus();
    QCoreApplication::processEvents();
}

void QueryToFirstPaint(benchmark::State& state, TOrderLineView view, bool warm)
{
    TPanelScreen<TFrmOrdanixBillSearch> query;
    OpenInView(query, view);
    TFrmOrdanixBillSearch& screen = *query.Screen;
    if (warm) {
        query.Key(Qt::Key_F2);
        query.Panel->grab();
    }
    for (auto _ : state) {
        query.Key(Qt::Key_F2);
        benchmark::DoNotOptimize(query.Panel->grab());
    }
    if (screen.CBselect->currentIndex() != int(view) || !screen.cdspass->Active() || screen.cdspass->RecordCount() == 0)
        state.SkipWithError("the view was not shown");
    state.counters["rows"] = screen.cdspass->RecordCount();
    state.counters["parts"] = Host().LastReadParts();
}

#define QUERY_VIEW(Name, View)                                                                      \
    void Query##Name(benchmark::State& state, bool warm) { QueryToFirstPaint(state, View, warm); }  \
    BENCH_FIRST_CALL_AND_WARM(BM_Query##Name##ToFirstPaint, Query##Name, 3)

FOR_EACH_ORDER_LINE_VIEW(QUERY_VIEW)

// Esc two seconds into the detail view's read, to the screen's answer "查询已取消" (its box
// shown); the rows it showed before stay.
void BM_QueryDetailEscToAnswer_Warm(benchmark::State& state)
{
    benchdb::FirstInProcess();
    TPanelScreen<TFrmOrdanixBillSearch> query;
    OpenInView(query, TOrderLineView::Detail);
    const QString cancelled = QStringLiteral("查询已取消");
    for (auto _ : state) {
        QElapsedTimer sinceEsc;
        double answeredMs = -1;
        Boxes().OnShown = [&](const QString& Text) {
            if (Text == cancelled && sinceEsc.isValid())
                answeredMs = double(sinceEsc.nsecsElapsed()) / 1e6;
        };
        QTimer::singleShot(2000, [&] {
            sinceEsc.start();
            query.Key(Qt::Key_Escape);
        });
        query.Key(Qt::Key_F2);
        Boxes().OnShown = nullptr;
        if (answeredMs < 0) {
            state.SkipWithError("the read was not cancelled");
            break;
        }
        state.SetIterationTime(answeredMs / 1000);
    }
}
BENCHMARK(BM_QueryDetailEscToAnswer_Warm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

QUARN_QT_BENCHMARK_MAIN()
