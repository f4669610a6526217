// Report rendering speed: a 2,000-line order from the seeded template to PDF (target 1 s) and a
// 50,000-row grid report to PDF (target 5 s).

#include "platform/report/GridReport.h"
#include "platform/report/Report.h"
#include "platform/report/ReportHex.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "QtBenchmarkMain.h"

#include <benchmark/benchmark.h>

namespace {

// Five text fields, then the quantity with format "0.00" and four more fields flagged true. Row i
// gets code "10" plus i padded to six digits, so 7 gives "10000007", and a quantity of 2 + i % 7,
// cycling 2 to 8.
TReportTable OrderLines(int count)
{
    TReportTable t;
    for (const char* f : {"f_spbm", "f_sptm", "f_spmc", "f_ggxh", "f_jldw"})
        t.AddField(QString::fromLatin1(f));
    t.AddField(QStringLiteral("f_dhsl"), true, QStringLiteral("0.00"));
    for (const char* f : {"f_dhhsdj", "f_dhhsje", "f_dhje", "f_dhsj"})
        t.AddField(QString::fromLatin1(f), true);
    t.Reserve(count);
    for (int i = 1; i <= count; ++i)
        t.AppendRow({QStringLiteral("10%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("6920152400012"),
                     QStringLiteral("康师傅红烧牛肉面%1").arg(i), QStringLiteral("120g*24"), QStringLiteral("箱"), 2.0 + i % 7, 56.64,
                     113.28, 100.25, 13.03});
    return t;
}

void BM_OrderToPdf_Warm(benchmark::State& state)
{
    // The template is read from the source tree. If it is missing, the case is skipped before any
    // timing.
    QFile f(QStringLiteral(QUARN_SOURCE_DIR "/host/templates/zpdd.xml"));
    if (!f.open(QIODevice::ReadOnly)) {
        state.SkipWithError("template not found");
        return;
    }
    // Converted to hex once outside the loop, so each iteration times only LoadFromHex and the
    // render.
    const QString stored = ReportTextToHex(f.readAll());
    const TReportTable lines = OrderLines(int(state.range(0)));
    QTemporaryDir dir;
    for (auto _ : state) {
        TReport r;
        r.LoadFromHex(stored);
        // The data set gets a pointer to lines, which lives until the function returns and so
        // outlasts every iteration.
        r.SetDataSet(QStringLiteral("Cdsprint"), &lines);
        r.SetVariable(QStringLiteral("djh"), QStringLiteral("000000000123"));
        r.SetVariable(QStringLiteral("PrintFlag"), QStringLiteral("待确认"));
        // Sets 30 lines per page on the MasterData band for each freshly loaded report.
        static_cast<TReportBand*>(r.FindObject(QStringLiteral("MasterData")))->LinesPerPage = 30;
        r.ExportPdf(dir.filePath(QStringLiteral("order.pdf")));
    }
}
BENCHMARK(BM_OrderToPdf_Warm)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_GridToPdf_Warm(benchmark::State& state)
{
    TReportTable rows;
    for (const char* f : {"f_djh", "f_dhrq", "f_spbm", "f_spmc", "f_jldw"})
        rows.AddField(QString::fromLatin1(f));
    for (const char* f : {"f_dhsl", "f_dhje", "f_hsje"})
        rows.AddField(QString::fromLatin1(f), true, QStringLiteral("0.00"));
    const int count = int(state.range(0));
    rows.Reserve(count);
    // The order number is i / 20 + 1 padded to 12 digits, so rows 1–19 share number 1 and later
    // numbers cover 20 rows each. Goods cycle through 5,000 codes, and the quantity runs 1 to 9.
    for (int i = 1; i <= count; ++i)
        rows.AppendRow({QStringLiteral("%1").arg(i / 20 + 1, 12, 10, QLatin1Char('0')), QStringLiteral("20240105"),
                        QStringLiteral("10%1").arg(i % 5000, 6, 10, QLatin1Char('0')), QStringLiteral("商品名称%1").arg(i % 5000),
                        QStringLiteral("箱"), double(i % 9 + 1), (i % 9 + 1) * 12.5, (i % 9 + 1) * 14.13});
    TGridReport report;
    const char* titles[] = {"单据号", "订货日期", "商品|编码", "商品|名称", "单位", "订货|数量", "订货|无税金额", "订货|含税金额"};
    const int widths[] = {90, 70, 70, 150, 40, 60, 80, 80};
    // The eight columns take the eight fields by index. Columns 5 to 7, quantity and the two
    // amounts, get sum footers.
    for (int i = 0; i < 8; ++i) {
        TGridReportColumn c;
        c.FieldName = rows.Fields()[i].Name;
        c.Title = QString::fromUtf8(titles[i]);
        c.Width = widths[i];
        c.Footer = i >= 5 ? TGridFooterKind::Sum : TGridFooterKind::None;
        report.Columns.push_back(c);
    }
    report.SetRows(&rows);
    report.SetVariable(QStringLiteral("Title"), QStringLiteral("直配订单明细查询"));
    QTemporaryDir dir;
    // Each iteration overwrites the same grid.pdf in the temporary folder.
    for (auto _ : state)
        report.ExportPdf(dir.filePath(QStringLiteral("grid.pdf")));
}
// One iteration only, since each export renders all 50,000 rows.
BENCHMARK(BM_GridToPdf_Warm)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

QUARN_QT_BENCHMARK_MAIN()
