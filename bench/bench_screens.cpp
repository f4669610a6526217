// The paths the screens take, each to its first paint: the per-goods order-line query from its
// SQL into the data grid (persistent fields, display formats, sum footers), and a 10,000-line
// bill from qfLoadBill through the client dataset into the 26-column order grid, row by row.
#include "BenchDb.h"
#include "BenchGrid.h"

#include "platform/data/ADODataSet.h"
#include "platform/data/ClientDataSet.h"
#include "platform/widgets/DBGridEh.h"

#include "QtBenchmarkMain.h"

using namespace quarnhost;

namespace {

struct TQueryScreen {
    TADODataSet ds;
    TDBGridEh grid;
    int Mismatches = 0; // result fields of another type than the screen's persistent field
    TQueryScreen()
    {
        grid.resize(1200, 700);
        grid.SetFooterRowCount(1);
        grid.SetDataSet(&ds);
        grid.show();
        QCoreApplication::processEvents();
    }
    void Open(const RecordsetPtr& rs)
    {
        // The screen's persistent fields with their formats, sums in the footer.
        ds.Close();
        ds.ClearFields();
        for (const TOrderLineField& f : OrderLineQueryFields()) {
            const TFieldType type = f.Type == TOrderLineFieldType::Text ? ftString
                : f.Type == TOrderLineFieldType::Float ? ftFloat : ftInteger;
            TField* field = ds.AddField(QString::fromLatin1(f.Name), type, f.Size);
            if (f.Format && !f.QuantityMask)
                field->SetDisplayFormat(QString::fromUtf8(f.Format));
            const int col = rs->Store().FindField(QString::fromLatin1(f.Name));
            Mismatches += col >= 0 && rs->Store().FieldDefs()[col].DataType != type;
        }
        ds.SetRecordset(rs);
        for (int i = 0; i < grid.Columns().Count(); ++i)
            if (ds.FindField(grid.Columns()[i]->FieldName())
                && ds.FindField(grid.Columns()[i]->FieldName())->DataType() == ftFloat)
                grid.Columns()[i]->SetFooterValueType(fvtSum);
        benchmark::DoNotOptimize(grid.grab());
    }
};

void QueryToFirstPaint(benchmark::State& state)
{
    TCoorDispHost& host = benchdb::Host();
    TQueryScreen screen;
    const QString sql = benchdb::OrderLinesPerGoodsSql();
    for (auto _ : state) {
        QVariant data;
        if (!host.OpenRecordset(sql, data))
            state.SkipWithError("the query failed");
        screen.Open(VariantToRecordset(data));
    }
    state.counters["rows"] = screen.ds.RecordCount();
    if (screen.Mismatches)
        state.counters["type_mismatches"] = screen.Mismatches;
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
BENCHMARK(BM_OrderLinesToFirstPaint_Warm)->Unit(benchmark::kMillisecond)->Iterations(1);

// qfLoadBill -> client dataset -> one grid row per line, as the change screen loads a bill.
void BillToGrid(benchmark::State& state)
{
    TCoorDispHost& host = benchdb::Host();
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = benchgrid::MakeOrderGrid();
        state.ResumeTiming();
        QVariant data, p = QStringLiteral("202601\t01\t2\t%1\t1\t1").arg(benchdb::kBill10000);
        if (!host.RunQueryFunction(5, data, p))
            state.SkipWithError("qfLoadBill failed");
        TClientDataSet cds;
        cds.SetData(data);
        benchgrid::FillFromDataSet(*grid, cds);
        benchmark::DoNotOptimize(grid->grab());
        state.counters["rows"] = grid->LastDataRow();
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
}

void BM_Bill10000ToGrid_FirstCall(benchmark::State& state)
{
    if (benchdb::RefuseUnlessFirst(state))
        return;
    benchdb::Host();
    BillToGrid(state);
}
BENCHMARK(BM_Bill10000ToGrid_FirstCall)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Bill10000ToGrid_Warm(benchmark::State& state)
{
    benchdb::FirstInProcess();
    BillToGrid(state);
}
BENCHMARK(BM_Bill10000ToGrid_Warm)->Unit(benchmark::kMillisecond);

} // namespace

QUARN_QT_BENCHMARK_MAIN()
