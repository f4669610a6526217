// The entry screen "直配订单录入" driven by keys and its own buttons on the generated database:
// opening it, a goods picked by its typed code, and on a 10,000-line order (the "商品调入" of a
// supplier with 10,000 goods) a quantity typed, a price changed, a row left, and the save.
// Each _FirstCall runs alone in a fresh process (see bench_table).
#include "BenchScreens.h"

using namespace quarnhost;
using namespace ordercol;
using namespace benchscreens;

namespace {

// One screen per process with the 10,000 lines loaded, kept for the warm runs.
TEntryScreen& Loaded()
{
    static TEntryScreen* screen = [] {
        auto* s = new TEntryScreen;
        KeepUntilQuit([s] { delete s; });
        s->Open();
        s->PickHead(kSupplier10000);
        s->LoadIn();
        return s;
    }();
    if (screen->Screen && screen->Screen->Lines.Count() < kRange) {
        screen->PickHead(kSupplier10000);
        screen->LoadIn();
    }
    return *screen;
}

bool CheckLoaded(benchmark::State& state, TEntryScreen& s)
{
    if (!s.Screen || s.Screen->Lines.Count() != kRange) {
        state.SkipWithError("the load-in did not give 10,000 lines");
        return false;
    }
    return true;
}

// --- opening the screen

void OpenScreen(benchmark::State& state)
{
    Host();
    for (auto _ : state) {
        TEntryScreen s;
        s.Open();
        benchmark::DoNotOptimize(s.Panel->grab());
        if (!s.Screen || s.Screen->StartFailed)
            state.SkipWithError("the screen did not start");
        state.PauseTiming();
        s.Close();
        state.ResumeTiming();
    }
}

void BM_EntryScreenOpen_FirstCall(benchmark::State& state)
{
    if (benchdb::RefuseUnlessFirst(state))
        return;
    OpenScreen(state);
}
BENCHMARK(BM_EntryScreenOpen_FirstCall)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EntryScreenOpen_Warm(benchmark::State& state)
{
    benchdb::FirstInProcess();
    OpenScreen(state);
}
BENCHMARK(BM_EntryScreenOpen_Warm)->Unit(benchmark::kMillisecond);

// --- a goods picked by its code typed into the code cell of a new line, 200,000 goods

void GoodsPick(benchmark::State& state)
{
    TEntryScreen s;
    s.Open();
    s.PickHead(QStringLiteral("01"));
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString code = QStringLiteral("2001%1").arg(123457 + 7919 * n++ % 70000, 6, 10, QLatin1Char('0'));
        const int row = s.Screen->Lines.Count() + 1;
        s.GoTo(Spbm, row);
        state.ResumeTiming();
        s.Type(code);
        s.Enter();
        state.PauseTiming();
        if (s.Screen->Lines.Count() != row || s.Cell(Spbm, row) != code)
            state.SkipWithError("the goods did not make a line");
        // The quantity, so that the line passes validation when the next one starts.
        s.Type(QStringLiteral("1"));
        s.Enter();
        state.ResumeTiming();
    }
}

void BM_EntryGoodsPick200k_FirstCall(benchmark::State& state)
{
    if (benchdb::RefuseUnlessFirst(state))
        return;
    GoodsPick(state);
}
BENCHMARK(BM_EntryGoodsPick200k_FirstCall)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EntryGoodsPick200k_Warm(benchmark::State& state)
{
    benchdb::FirstInProcess();
    GoodsPick(state);
}
BENCHMARK(BM_EntryGoodsPick200k_Warm)->Unit(benchmark::kMillisecond)->Iterations(30);

// --- the 10,000 lines loaded in

void LoadIn10000(benchmark::State& state)
{
    TEntryScreen s;
    s.Open();
    s.PickHead(kSupplier10000);
    for (auto _ : state) {
        s.LoadIn();
        state.PauseTiming();
        if (!CheckLoaded(state, s))
            break;
        state.ResumeTiming();
    }
}

void BM_EntryLoadIn10000_Warm(benchmark::State& state)
{
    benchdb::FirstInProcess();
    LoadIn10000(state);
}
BENCHMARK(BM_EntryLoadIn10000_Warm)->Unit(benchmark::kMillisecond)->Iterations(2);

// --- single edits on the 10,000-line order

constexpr int kEditRow = 5000;

// A quantity typed into the loose-units cell of a line and Enter.
void EditQuantity(benchmark::State& state)
{
    TEntryScreen& s = Loaded();
    if (!CheckLoaded(state, s))
        return;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString qty = QString::number(2 + n++ % 7);
        s.GoTo(Loose, kEditRow);
        state.ResumeTiming();
        s.Type(qty);
        s.Enter();
        state.PauseTiming();
        if (!s.Cell(Loose, kEditRow).startsWith(qty)) {
            state.SkipWithError("the quantity did not reach the row");
            break;
        }
        state.ResumeTiming();
    }
}

void BM_EntryEditQuantity10000_FirstCall(benchmark::State& state)
{
    if (benchdb::RefuseUnlessFirst(state))
        return;
    EditQuantity(state);
}
BENCHMARK(BM_EntryEditQuantity10000_FirstCall)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EntryEditQuantity10000_Warm(benchmark::State& state)
{
    benchdb::FirstInProcess();
    EditQuantity(state);
}
BENCHMARK(BM_EntryEditQuantity10000_Warm)->Unit(benchmark::kMillisecond)->Iterations(30);

// A price typed into the price cell of a line and Enter.
void EditPrice(benchmark::State& state)
{
    TEntryScreen& s = Loaded();
    if (!CheckLoaded(state, s))
        return;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString price = QStringLiteral("%1.5").arg(3 + n++ % 5);
        s.GoTo(Dhdj, kEditRow + 1);
        state.ResumeTiming();
        s.Type(price);
        s.Enter();
        state.PauseTiming();
        if (s.Cell(Dhdj, kEditRow + 1) != price + QStringLiteral("000")) {
            const QByteArray shown = ("the price did not reach the row: " + s.Cell(Dhdj, kEditRow + 1)).toUtf8();
            state.SkipWithError(shown.constData());
            break;
        }
        state.ResumeTiming();
    }
}

void BM_EntryEditPrice10000_FirstCall(benchmark::State& state)
{
    if (benchdb::RefuseUnlessFirst(state))
        return;
    EditPrice(state);
}
BENCHMARK(BM_EntryEditPrice10000_FirstCall)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EntryEditPrice10000_Warm(benchmark::State& state)
{
    benchdb::FirstInProcess();
    EditPrice(state);
}
BENCHMARK(BM_EntryEditPrice10000_Warm)->Unit(benchmark::kMillisecond)->Iterations(30);

// An edited row left by the down arrow: validated, recalculated, the footer summed.
void LeaveRow(benchmark::State& state)
{
    TEntryScreen& s = Loaded();
    if (!CheckLoaded(state, s))
        return;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int row = kEditRow + 2 + n % 2;
        s.GoTo(Loose, row);
        s.Type(QString::number(3 + n++ % 5));
        state.ResumeTiming();
        s.Key(Qt::Key_Down);
        state.PauseTiming();
        if (s.Screen->sgdInput->Row() != row + 1) {
            state.SkipWithError("the row was not left");
            break;
        }
        state.ResumeTiming();
    }
}

void BM_EntryLeaveRow10000_FirstCall(benchmark::State& state)
{
    if (benchdb::RefuseUnlessFirst(state))
        return;
    LeaveRow(state);
}
BENCHMARK(BM_EntryLeaveRow10000_FirstCall)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EntryLeaveRow10000_Warm(benchmark::State& state)
{
    benchdb::FirstInProcess();
    LeaveRow(state);
}
BENCHMARK(BM_EntryLeaveRow10000_Warm)->Unit(benchmark::kMillisecond)->Iterations(30);

// --- the save of the 10,000-line order: Ctrl+S to the host's stored bill

void Save(benchmark::State& state)
{
    TEntryScreen& s = Loaded();
    DropSavedBills();
    for (auto _ : state) {
        state.PauseTiming();
        Loaded();
        if (!CheckLoaded(state, s))
            break;
        s.GoTo(Loose, 1);
        state.ResumeTiming();
        s.Key(Qt::Key_S, Qt::ControlModifier);
        state.PauseTiming();
        const bool saved = s.Screen->Lines.Count() == 0 && SavedBills() == 1;
        DropSavedBills();
        if (!saved) {
            state.SkipWithError("the order was not saved");
            break;
        }
        state.ResumeTiming();
    }
}

void BM_EntrySave10000_FirstCall(benchmark::State& state)
{
    if (benchdb::RefuseUnlessFirst(state))
        return;
    Save(state);
}
BENCHMARK(BM_EntrySave10000_FirstCall)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EntrySave10000_Warm(benchmark::State& state)
{
    benchdb::FirstInProcess();
    Save(state);
}
BENCHMARK(BM_EntrySave10000_Warm)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

QUARN_QT_BENCHMARK_MAIN()
