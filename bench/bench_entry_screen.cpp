// The entry screen "直配订单录入" driven by keys and its own buttons on the generated database:
// opening it, a goods picked by its typed code, and on a 10,000-line order (the "商品调入" of a
// supplier with 10,000 goods) a quantity typed, a price changed, a row left, and the save.
// Each _FirstCall runs alone in a fresh process (see bench_table).
#include "BenchDb.h"

#include "entry/UnitOrdanixInput.h"
#include "shell/QuarnEntry.h"
#include "shell/UnitSet.h"
#include "shell/global.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include "QtBenchmarkMain.h"

#include <cstdio>
#include <memory>

using namespace quarnhost;
using namespace ordercol;

namespace {

// A supplier of 10,000 of the generated goods, made once in the database.
const QString kSupplier10000 = QStringLiteral("06");
constexpr int kRange = 10000;

void AddSupplier10000(TSqliteDb& db)
{
    if (db.Scalar(QStringLiteral("select count(*) from tbgysdz where f_gysbm=?"), {kSupplier10000}).toInt() == kRange)
        return;
    TWriteTransaction tx(db);
    db.Run(QStringLiteral("delete from tbcsda where f_csbm=?"), {kSupplier10000});
    db.Run(QStringLiteral("delete from tbgysdz where f_gysbm=?"), {kSupplier10000});
    db.Run(QStringLiteral("insert into tbcsda(f_csbm,f_csmc,f_zjf,f_cslx,f_qcbz,f_jb,f_mj) "
                          "values (?,'批量供货公司','PLGH','0','0',1,1)"),
           {kSupplier10000});
    db.Run(QStringLiteral("insert into tbgysdz(f_gysbm,f_spbm,f_jyfs,f_jj,f_zhjj) select ?,f_spbm,'0',7,7 "
                          "from tbspda where f_spbm like '2001%' and length(f_spbm)=10 order by f_spbm limit ?"),
           {kSupplier10000, kRange});
    tx.Commit();
}

// The host of the screens: the generated database, operator 0001.
TCoorDispHost& Host()
{
    static TComPtr<TCoorDispHost> host = [] {
        THostOptions opt = benchdb::Options();
        {
            TSqliteDb db(opt.DatabasePath);
            AddSupplier10000(db);
        }
        opt.OperatorCode = QStringLiteral("0001");
        return TCoorDispHost::Create(opt);
    }();
    return *host;
}

// Answers every message box with No (or its only button) so that a run never stops on one; the
// boxes are counted and their texts written to stderr.
struct TBoxCloser {
    QTimer Timer;
    int Closed = 0;
    TBoxCloser()
    {
        Timer.setInterval(0);
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++Closed;
                std::fprintf(stderr, "box: %s\n", qPrintable(box->text()));
                box->done(QMessageBox::No);
            }
        });
        Timer.start();
    }
};

TBoxCloser& Boxes()
{
    static TBoxCloser* boxes = [] {
        auto* b = new TBoxCloser;
        KeepUntilQuit([b] { delete b; });
        return b;
    }();
    return *boxes;
}

// The screen in a host panel, driven as a user drives it.
class TScreen {
public:
    std::unique_ptr<QWidget> Panel;
    QPointer<TFrmOrdanixInput> Screen;

    ~TScreen() { Close(); }

    void Open()
    {
        Boxes();
        Panel = std::make_unique<QWidget>();
        Panel->resize(1180, 640);
        Panel->show();
        OpenQuarnScreen(0, nullptr, QStringLiteral("0001"), Panel.get(), &Host(),
                        [](QWidget* Owner) -> TFrmBase* { return new TFrmOrdanixInput(Owner); });
        Screen = Panel->findChild<TFrmOrdanixInput*>();
        QApplication::setActiveWindow(Panel.get());
        Panel->activateWindow();
        QCoreApplication::processEvents();
    }
    void Close()
    {
        if (Screen) {
            Screen->setAttribute(Qt::WA_DeleteOnClose);
            Screen->close();
        }
        Panel.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void Key(int QtKey, Qt::KeyboardModifiers Mods = Qt::NoModifier, const QString& Text = {})
    {
        if (QApplication::activeWindow() != Panel.get())
            QApplication::setActiveWindow(Panel.get());
        QWidget* w = QApplication::focusWidget();
        if (!w)
            w = Screen;
        QKeyEvent press(QEvent::KeyPress, QtKey, Mods, Text);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, QtKey, Mods, Text);
        if (QWidget* again = QApplication::focusWidget())
            QApplication::sendEvent(again, &release);
        QCoreApplication::processEvents();
    }
    void Type(const QString& Text)
    {
        for (QChar c : Text) {
            const int k = c.isDigit() ? Qt::Key_0 + c.digitValue() : c == QLatin1Char('.') ? Qt::Key_Period : int(c.unicode());
            Key(k, Qt::NoModifier, QString(c));
        }
    }
    void Enter() { Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); }

    void PickHead(TFlatEdit* Edit, const QString& Text)
    {
        Edit->setFocus();
        QCoreApplication::processEvents();
        Edit->clear();
        Type(Text);
        Enter();
    }
    void PickHead(const QString& Supplier)
    {
        PickHead(Screen->edtrhbmbm, QStringLiteral("0201"));
        PickHead(Screen->edtchbmbm, Supplier);
    }
    // The cursor to a cell with its editor focused, as a click on it leaves it.
    void GoTo(int Col, int Row)
    {
        TAdvColumnGridEx& g = *Screen->sgdInput;
        if (g.Col() != Col || g.Row() != Row)
            g.MoveCurrent(Col, Row);
        if (QLineEdit* editor = g.InplaceEditor())
            editor->setFocus();
        else
            g.setFocus();
        QCoreApplication::processEvents();
    }
    // The whole range of the supplier loaded in: 10,000 lines.
    void LoadIn()
    {
        Screen->btnspload->click();
        QCoreApplication::processEvents();
    }
    QString Cell(int Col, int Row) const { return Screen->sgdInput->Cells(Col, Row); }
};

// One screen per process with the 10,000 lines loaded, kept for the warm runs.
TScreen& Loaded()
{
    static TScreen* screen = [] {
        auto* s = new TScreen;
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

bool CheckLoaded(benchmark::State& state, TScreen& s)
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
        TScreen s;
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
    TScreen s;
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
    TScreen s;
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
    TScreen& s = Loaded();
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
        if (!s.Cell(Loose, kEditRow).startsWith(qty))
            state.SkipWithError("the quantity did not reach the row");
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
    TScreen& s = Loaded();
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
        if (s.Cell(Dhdj, kEditRow + 1) != price + QStringLiteral("000"))
            state.SkipWithError("the price did not reach the row");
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
    TScreen& s = Loaded();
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
        if (s.Screen->sgdInput->Row() != row + 1)
            state.SkipWithError("the row was not left");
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

// The bills of the 10,000-goods supplier, which only this program saves; the shared database
// stays as generated.
int SavedBills()
{
    return Host().Db().Scalar(QStringLiteral("select count(*) from tbspddzb where f_chbm=?"), {kSupplier10000}).toInt();
}

void DropSavedBills()
{
    TSqliteDb& db = Host().Db();
    TWriteTransaction tx(db);
    db.Run(QStringLiteral("delete from tbspddcb where f_djh in (select f_djh from tbspddzb where f_chbm=?)"),
           {kSupplier10000});
    db.Run(QStringLiteral("delete from tbspddzb where f_chbm=?"), {kSupplier10000});
    tx.Commit();
}

void Save(benchmark::State& state)
{
    TScreen& s = Loaded();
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
