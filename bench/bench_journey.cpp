// The road of a 10,000-line order through three screens on the generated database, each step
// timed as the user meets it: the entry screen's "商品调入" of a supplier's 10,000 goods, the
// save (Ctrl+S), the change screen opened on the order, one line's quantity typed, the save, the
// confirm screen opened on the order and "确  认".
// A step's _FirstCall is its first run in a fresh process, after the steps before it ran untimed
// (see bench_table); its _Warm runs repeat it, each from the state the step before leaves.
#include "BenchScreens.h"

#include "entry/UnitOrdanixModify.h"
#include "review/UnitOrdanixAffirm.h"

using namespace quarnhost;
using namespace ordercol;
using namespace benchscreens;

namespace {

// The line edited on the change screen.
constexpr int kEditRow = 5000;
const QString kConfirmQuestion = QStringLiteral("你确定要确认吗？");

enum TStep { Start, LoadedIn, Saved, ChangeOpened, Edited, ChangeSaved, ConfirmOpened, Confirmed };

// The journey's screens and how far the order has come; moves to any step, forwards by the
// steps themselves, backwards by undoing them on the screens or in the database.
class TJourney {
public:
    TEntryScreen Entry;
    TPanelScreen<TFrmOrdanixModify> Change;
    TPanelScreen<TFrmOrdanixAffirm> Confirm;
    QString Bill; // the saved order's number
    TStep At = Start;
    QString Failed;
    int Edits = 0;

    TJourney()
    {
        benchdb::WorkOnOwnCopy();
        DropSavedBills();
        Boxes().YesTo = QStringList{kConfirmQuestion};
        Entry.Open();
        Entry.PickHead(kSupplier10000);
    }
    ~TJourney()
    {
        Confirm.Close();
        Change.Close();
        Entry.Close();
        DropSavedBills();
    }

    // Runs one step from the one before it; false (and Failed) when it did not do its work.
    bool Run(TStep Step)
    {
        switch (Step) {
        case Start:
            return true;
        case LoadedIn:
            Entry.LoadIn();
            return Check(Entry.Screen && Entry.Screen->Lines.Count() == kRange, "the load-in did not give 10,000 lines");
        case Saved: {
            Entry.GoTo(Loose, 1);
            Entry.Key(Qt::Key_S, Qt::ControlModifier);
            // The host numbers a new order when it stores it.
            Bill = Db().Scalar(QStringLiteral("select max(f_djh) from tbspddzb where f_chbm=?"), {kSupplier10000})
                       .toString();
            return Check(Entry.Screen->Lines.Count() == 0 && LineCount() == kRange, "the order was not saved whole");
        }
        case ChangeOpened:
            Change.Open();
            return Check(Change.Screen && Change.Screen->BillNo() == Bill && Change.Screen->Lines.Count() == kRange,
                         "the change screen did not open on the order");
        case Edited: {
            const QString qty = QString::number(1 + Edits++ % 9);
            Change.GoTo(Loose, kEditRow);
            Change.Type(qty);
            Change.Enter();
            return Check(Change.Cell(Loose, kEditRow).startsWith(qty), "the quantity did not reach the line");
        }
        case ChangeSaved: {
            const QString before = EditedQuantity();
            Change.Key(Qt::Key_S, Qt::ControlModifier);
            return Check((!Change.Screen || !Change.Screen->isVisible()) && EditedQuantity() != before && LineCount() == kRange,
                         "the change was not saved");
        }
        case ConfirmOpened:
            Confirm.Open();
            return Check(Confirm.Screen && Confirm.Screen->edtdjh->Text() == Bill
                             && Confirm.Screen->Lines.Count() == kRange,
                         "the confirm screen did not open on the order");
        case Confirmed:
            Confirm.Screen->btnOk->click();
            QCoreApplication::processEvents();
            return Check(State() == QLatin1String("1"), "the order was not confirmed");
        }
        return false;
    }

    // Brings the journey to just after Step, untimed.
    bool Reach(TStep Step)
    {
        while (At > Step && Failed.isEmpty())
            Undo();
        while (At < Step && Failed.isEmpty())
            if (Run(TStep(At + 1)))
                At = TStep(At + 1);
        return Failed.isEmpty();
    }

    bool Check(bool Ok, const char* Text)
    {
        if (!Ok && Failed.isEmpty())
            Failed = QString::fromUtf8(Text);
        return Ok;
    }

private:
    TSqliteDb& Db() { return Host().Db(); }
    int LineCount() { return Db().Scalar(QStringLiteral("select count(*) from tbspddcb where f_djh=?"), {Bill}).toInt(); }
    QString EditedQuantity()
    {
        return Db().Scalar(QStringLiteral("select f_dhsl from tbspddcb where f_djh=? and f_dnxh=?"), {Bill, kEditRow - 1})
            .toString();
    }
    QString State() { return Db().Scalar(QStringLiteral("select f_ddzt from tbspddzb where f_djh=?"), {Bill}).toString(); }

    // From At to the step before it.
    void Undo()
    {
        switch (At) {
        case Start:
            return;
        case LoadedIn: // the load-in replaces the lines: nothing to undo
        case Edited:   // another edit of the line does as well
            break;
        case Saved:
            DropSavedBills();
            Entry.PickHead(kSupplier10000);
            Run(LoadedIn);
            break;
        case ChangeOpened:
            Change.Close();
            break;
        case ChangeSaved:
            if (Run(ChangeOpened))
                Run(Edited);
            break;
        case ConfirmOpened:
            Confirm.Close();
            break;
        case Confirmed: {
            TWriteTransaction tx(Db());
            Db().Run(QStringLiteral("update tbspddzb set f_ddzt='0',f_qrrbm='',f_qrrmc='' where f_djh=?"), {Bill});
            tx.Commit();
            Confirm.Close();
            Run(ConfirmOpened);
            break;
        }
        }
        At = TStep(At - 1);
    }
};

TJourney& Journey()
{
    static TJourney* journey = [] {
        auto* j = new TJourney;
        KeepUntilQuit([j] { delete j; });
        return j;
    }();
    return *journey;
}

// Times Step, each run from the state the step before it leaves.
void TimeStep(benchmark::State& state, TStep Step)
{
    TJourney& j = Journey();
    for (auto _ : state) {
        state.PauseTiming();
        if (!j.Reach(TStep(Step - 1)))
            break;
        state.ResumeTiming();
        const bool done = j.Run(Step);
        state.PauseTiming();
        if (!done)
            break;
        j.At = Step;
        state.ResumeTiming();
    }
    if (!j.Failed.isEmpty())
        state.SkipWithError(qPrintable(j.Failed));
    state.counters["lines"] = kRange;
}

void FirstCall(benchmark::State& state, TStep Step)
{
    if (benchdb::RefuseUnlessFirst(state))
        return;
    TimeStep(state, Step);
}

void Warm(benchmark::State& state, TStep Step)
{
    benchdb::FirstInProcess();
    TimeStep(state, Step);
}

#define JOURNEY_STEP(Name, Step, WarmIterations)                                                       \
    void BM_Journey##Name##_FirstCall(benchmark::State& state) { FirstCall(state, Step); }             \
    BENCHMARK(BM_Journey##Name##_FirstCall)->Unit(benchmark::kMillisecond)->Iterations(1);             \
    void BM_Journey##Name##_Warm(benchmark::State& state) { Warm(state, Step); }                       \
    BENCHMARK(BM_Journey##Name##_Warm)->Unit(benchmark::kMillisecond)->Iterations(WarmIterations);

JOURNEY_STEP(LoadIn10000, LoadedIn, 2)
JOURNEY_STEP(Save10000, Saved, 2)
JOURNEY_STEP(ChangeOpen10000, ChangeOpened, 3)
JOURNEY_STEP(EditLine10000, Edited, 20)
JOURNEY_STEP(ChangeSave10000, ChangeSaved, 2)
JOURNEY_STEP(ConfirmOpen10000, ConfirmOpened, 3)
JOURNEY_STEP(Confirm10000, Confirmed, 3)

} // namespace

QUARN_QT_BENCHMARK_MAIN()
