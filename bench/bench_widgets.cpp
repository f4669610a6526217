// Speed of the grids: the column grid's footer after one edit, and opening, sorting and filtering a large
// dataset in the data grid (each timed to the first paint). Filling the order grid is timed through a screen's
// own code (bench_viewer).
#include "platform/data/ADODataSet.h"
#include "platform/widgets/AdvColumnGrid.h"
#include "platform/widgets/DBGridEh.h"

#include <QApplication>
#include <QPixmap>
#include "QtBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The column grid is 10,000 rows by 26 columns; the data grid is 200,000 records by 30 fields.
constexpr int kGridRows = 10000;
constexpr int kGridCols = 26;
constexpr int kDataRows = 200000;
constexpr int kDataCols = 30;

// Four columns, 11, 13, 15 and 17, get a sum in the floating footer. The edit benchmark writes
// into column 13, one of them.
std::unique_ptr<TAdvColumnGrid> MakeOrderGrid()
{
    auto grid = std::make_unique<TAdvColumnGrid>();
    grid->SetColCount(kGridCols);
    grid->SetFloatingFooterVisible(true);
    grid->SetDefaultRowHeight(19);
    for (int c : {11, 13, 15, 17})
        grid->SetFooterCalc(c, acSum);
    grid->resize(1000, 600);
    return grid;
}

void FillGrid(TAdvColumnGrid& grid)
{
    // The row count is two more than the filled rows, because only rows 1 to kGridRows get values.
    // Each cell holds r*0.25+c, e.g. row 2, column 13 gives "13.5".
    grid.SetRowCount(kGridRows + 2);
    for (int r = 1; r <= kGridRows; ++r)
        for (int c = 0; c < kGridCols; ++c)
            grid.SetCells(c, r, QString::number(r * 0.25 + c));
}

void BM_ColumnGridFooterAfterEdit_Warm(benchmark::State& state)
{
    auto grid = MakeOrderGrid();
    FillGrid(*grid);
    // One footer calculation before timing, so each timed iteration measures a recalculation after
    // one changed cell.
    grid->CalcFooter();
    int row = 1;
    for (auto _ : state) {
        grid->SetCells(13, row, QString::number(row));
        grid->CalcFooter();
        // Cycles through rows 1 to 10,000: row 10,000 gives 10000 % 10000 + 1 = 1.
        row = row % kGridRows + 1;
    }
}
BENCHMARK(BM_ColumnGridFooterAfterEdit_Warm)->Unit(benchmark::kMillisecond);

RecordsetPtr BigRecordset()
{
    // Built once per process and shared by all three data-grid benchmarks, so building 200,000
    // rows is never timed. Every third field (c % 3 == 0, ten in all) is an 8-digit zero-padded
    // string; the rest are floats from 0 to 499.5 in steps of 0.5.
    static RecordsetPtr rs = [] {
        QList<TFieldDef> defs;
        for (int c = 0; c < kDataCols; ++c)
            defs.append({QStringLiteral("f_%1").arg(c), c % 3 == 0 ? ftString : ftFloat, 20});
        auto mem = std::make_shared<TMemoryRecordset>(defs);
        QVariantList values;
        for (int r = 0; r < kDataRows; ++r) {
            values.clear();
            for (int c = 0; c < kDataCols; ++c)
                values.append(c % 3 == 0 ? QVariant(QStringLiteral("%1").arg((r * 7919 + c) % kDataRows, 8, 10, QLatin1Char('0')))
                                         : QVariant((r * 31 + c) % 1000 * 0.5));
            mem->AppendRow(values);
        }
        return RecordsetPtr(mem);
    }();
    return rs;
}

struct DataGridSetup {
    TADODataSet ds;
    TDBGridEh grid;
    DataGridSetup()
    {
        grid.resize(1000, 600);
        grid.SetFooterRowCount(1);
        grid.SetDataSet(&ds);
    }
    void Paint() { benchmark::DoNotOptimize(grid.grab()); }
};

void BM_DataGridOpenAndPaint200k_Warm(benchmark::State& state)
{
    const RecordsetPtr rs = BigRecordset();
    DataGridSetup s;
    for (auto _ : state) {
        s.ds.SetRecordset(rs);
        s.Paint();
        // Closing happens outside the timed part, so each timed iteration measures a fresh open
        // and its paint.
        state.PauseTiming();
        s.ds.Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DataGridOpenAndPaint200k_Warm)->Unit(benchmark::kMillisecond);

void BM_DataGridTitleSort200k_Warm(benchmark::State& state)
{
    DataGridSetup s;
    s.ds.SetRecordset(BigRecordset());
    for (TColumnEh* c : [&] { QList<TColumnEh*> l; for (int i = 0; i < s.grid.Columns().Count(); ++i) l << s.grid.Columns()[i]; return l; }())
        c->SetTitleButton(true);
    s.grid.SetAutoSortMarking(true);
    // The handler turns the first sort-marked column into the dataset's sort string. Each
    // iteration clicks column 0's title and paints the result.
    s.grid.OnSortMarkingChanged = [&] {
        const TColumnEh* c = s.grid.SortMarkedColumns().value(0);
        s.ds.SetSort(c->FieldName() + (c->SortMarker() == smDownEh ? " ASC" : " DESC"));
    };
    s.Paint();
    for (auto _ : state) {
        s.grid.ClickTitle(0);
        s.Paint();
    }
}
BENCHMARK(BM_DataGridTitleSort200k_Warm)->Unit(benchmark::kMillisecond);

void BM_DataGridFilter200k_Warm(benchmark::State& state)
{
    DataGridSetup s;
    s.ds.SetRecordset(BigRecordset());
    s.Paint();
    bool on = false;
    for (auto _ : state) {
        // The filter alternates between f_1 > 250 and f_2 < 100, so every iteration applies a
        // different filter than the last. Each filter is set while filtering is off and then
        // switched on.
        on = !on;
        s.ds.SetFiltered(false);
        s.ds.SetFilter(on ? QStringLiteral("f_1 > 250") : QStringLiteral("f_2 < 100"));
        s.ds.SetFiltered(true);
        s.Paint();
    }
}
BENCHMARK(BM_DataGridFilter200k_Warm)->Unit(benchmark::kMillisecond);

} // namespace

QUARN_QT_BENCHMARK_MAIN()
