// Speed of the order screens' helpers: printing a 2,000-line order to PDF (no printer: the
// direct print writes one) from the stored template, and opening the stock pop-up on a goods.
#include "core/UnitQuarnClass.h"
#include "entry/UnitJxcListShow.h"
#include "frame/UnitOrderPrint.h"
#include "host/CoorDispHost.h"
#include "platform/report/ReportHex.h"
#include "model/UnitHostRequests.h"
#include "model/UnitSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include "QtBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace quarnhost;

namespace {

// Times two order-screen helpers against a host on a throwaway SQLite database. TPrintSetup seeds
// kLines goods with one barcode each, builds the matching order lines, stores the report template
// hex-encoded in a one-row dataset, and fills a bill head. Each print pass builds a fresh
// TOrderPrint that writes its PDF under the temporary folder, times only PrintBill, then deletes
// the PDF. The stock pass seeds eight days of figures for one goods, then times the query, opening
// the pop-up and grabbing its paint.
constexpr int kLines = 2000;

// Dir is declared before Host, so its path exists when the database is created. Quarn is declared
// after Host, so it is destroyed before the host whose pointer it holds.
struct TPrintSetup {
    QTemporaryDir Dir;
    TComPtr<TCoorDispHost> Host;
    std::unique_ptr<TQuarnClass> Quarn;
    TClientDataSet Templates;
    TIndentRecords Lines;
    TBillHead Head;
    TsysmsgInfo Info;

    TPrintSetup()
    {
        THostOptions opt;
        opt.DatabasePath = Dir.filePath(QStringLiteral("bench.db"));
        Host = TCoorDispHost::Create(opt);
        TSqliteDb& db = Host->Db();
        // Wraps all 4,000 inserts in one transaction instead of one per statement.
        db.Exec(QStringLiteral("begin"));
        for (int i = 0; i < kLines; ++i) {
            // Zero-pads to five digits, for example i=7 gives "G00007" and barcode "69G00007".
            const QString code = QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0'));
            db.Exec(QStringLiteral("insert into tbspda(f_spbm,f_spmc) values ('%1','商品%1');"
                                   "insert into tbsptm(f_spbm,f_xh,f_sptm,f_jldw,f_dwbl) values ('%1',1,'69%1','个',1)")
                        .arg(code));
            TIndentRecord* r = Lines.Add();
            r->Spbm = code;
            r->Spmc = QStringLiteral("商品") + code;
            r->Jldw = QStringLiteral("个");
            r->Dwbl = 1;
            // The figures agree with each other: 12 × 2.5 = 30, and with the 0.13 tax rate 30 ×
            // 1.13 = 33.9 and 2.5 × 1.13 ≈ 2.83.
            r->Dhsl = 12;
            r->Dhdj = 2.5;
            r->Dhhsdj = 2.83;
            r->Dhje = 30;
            r->Dhhsje = 33.9;
            r->Sl = 0.13;
        }
        db.Exec(QStringLiteral("commit"));
        Quarn = std::make_unique<TQuarnClass>(Host.get(), 0);

        QFile f(QStringLiteral(QUARN_SOURCE_DIR "/host/templates/zpdd.xml"));
        if (!f.open(QIODevice::ReadOnly))
            qFatal("report template not found: %s", qPrintable(f.fileName()));
        Templates.FieldDefs().Add(QStringLiteral("f_reportname"), ftString, 50);
        Templates.FieldDefs().Add(QStringLiteral("f_reportinfo"), ftString, 0);
        Templates.CreateDataSet();
        Templates.Append();
        Templates.Fields(0)->SetAsString(QStringLiteral("直配订单"));
        // The row's name is the same name that PrintBill is given, so the lookup finds this row.
        Templates.Fields(1)->SetAsString(ReportTextToHex(f.readAll()));
        Templates.Post();

        Head.Djh = QStringLiteral("000000000001");
        Head.Dhrq = QStringLiteral("20240310");
        Head.Chbm = QStringLiteral("S1");
        Info.Sljd = QStringLiteral("0.00");
        Info.Dddyhs = 20;
    }
};

void BM_PrintOrder2000LinesToPdf_Warm(benchmark::State& state)
{
    TPrintSetup s;
    for (auto _ : state) {
        // Building the owner widget and the printer is left out of the timing.
        state.PauseTiming();
        auto owner = std::make_unique<QWidget>();
        TOrderPrint print(s.Host.get(), *s.Quarn, owner.get());
        print.Rrt.PdfFolder = s.Dir.filePath(QStringLiteral("prints"));
        state.ResumeTiming();
        const TBillPrintResult r = print.PrintBill(true, s.Lines, s.Head, TBillPrintRules::Change(), s.Info,
                                                   QStringLiteral("直配订单"), s.Templates);
        benchmark::DoNotOptimize(r.PdfFile);
        // Removing the PDF and destroying the owner are also untimed, so each pass starts with no
        // leftover file or widget.
        state.PauseTiming();
        if (!r.PdfFile.isEmpty())
            QFile::remove(r.PdfFile);
        owner.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PrintOrder2000LinesToPdf_Warm)->Unit(benchmark::kMillisecond);

void BM_StockPopupOpen_Warm(benchmark::State& state)
{
    QTemporaryDir dir;
    THostOptions opt;
    opt.DatabasePath = dir.filePath(QStringLiteral("jxc.db"));
    TComPtr<TCoorDispHost> host = TCoorDispHost::Create(opt);
    // d = 1..8 gives dates 20240301 to 20240308, and the query asks for 20240302 to 20240309.
    for (int d = 1; d <= 8; ++d)
        host->Db().Exec(QStringLiteral("insert into tbhost_dailyjxc(f_bmbm,f_spbm,f_rq,f_jh,f_xs,f_db,f_xd,f_sy,f_kc) "
                                       "values ('01','G1','2024030%1',10,3,1,4,0,100)").arg(d));
    TJxcLine line;
    line.GoodsCode = QStringLiteral("G1");
    line.Dwbl = 1;
    for (auto _ : state) {
        QVariant data;
        QVariant params = JxcListParams(QStringLiteral("202403"), line, QStringLiteral("01"), QStringLiteral("20240302"),
                                        QStringLiteral("20240309"), false, false)
                              .Value();
        host->RunQueryFunction(qfJxcList, data, params);
        TJxcFigures figures;
        ReadJxcFigures(params, figures);
        // The pop-up is built and deleted on every pass, so the time includes its construction and
        // first layout.
        auto* w = new TFrmJxcListshow(nullptr, 7, QStringLiteral("0.00"), 0);
        w->show();
        w->ShowGoods(data, QStringLiteral("G1 可乐"), figures.Opening, figures.DailyAverage, figures.Stock,
                     QStringLiteral("20240310"), {}, {}, {}, 0, 0);
        // Lets pending layout and paint events run before grab renders the widget.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(w->grab());
        delete w;
    }
}
BENCHMARK(BM_StockPopupOpen_Warm)->Unit(benchmark::kMillisecond);

} // namespace

QUARN_QT_BENCHMARK_MAIN();
