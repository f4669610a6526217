// Speed of the goods load-in (5,000 proposed goods, every tenth under sub-code accounting with
// two sub-codes) and of the text import (5,000 lines), on the SQLite host. The "First" cases run
// once on a fresh host and business object; run them alone for a first call in a fresh process:
//   bench_loadin --benchmark_filter=LoadInFirst
#include "core/UnitQuarnClass.h"
#include "entry/UnitGoodsLoadIn.h"
#include "entry/UnitImportFile.h"
#include "host/CoorDispHost.h"
#include "model/UnitSet.h"

#include <QFile>
#include <QTemporaryDir>
#include "QtBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace quarnhost;

namespace {

// QUARN_BENCH_GOODS sets another count (a smaller one for a profiler run).
const int kGoods = qEnvironmentVariableIsSet("QUARN_BENCH_GOODS")
    ? qEnvironmentVariableIntValue("QUARN_BENCH_GOODS") : 5000;

// Builds "G" followed by i zero-padded to five digits, so 42 gives "G00042". The same string is
// reused for the goods name, article number, both barcodes and the import line.
QString Code(int i) { return QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0')); }

// Each benchmark function makes its own TSetup, so every registered case starts on a fresh
// database and business object. Dir is declared first so it is destroyed last, after the host that
// holds the database file inside it.
struct TSetup {
    QTemporaryDir Dir;
    TComPtr<TCoorDispHost> Host;
    std::unique_ptr<TQuarnClass> Quarn;
    TOrderInputContext Context;
    QString ImportPath;

    TSetup()
    {
        THostOptions opt;
        opt.DatabasePath = Dir.filePath(QStringLiteral("bench.db"));
        opt.OperatorCode = QStringLiteral("0001");
        Host = TCoorDispHost::Create(opt);
        TSqliteDb& db = Host->Db();
        // Opens one transaction that the commit below closes, so the per-goods inserts are not
        // committed one by one.
        db.Exec(QStringLiteral(
            "begin;"
            "insert into tbSysMsg(f_csmc,f_csz) values ('dqny','202601'),('dwlx','00');"
            "insert into tbbmda(f_bmbm,f_bmmc,f_bmlx,f_jb,f_mj) values ('02','门店','02',1,0),"
            "('0201','一店','02',2,1);"
            "insert into tbspjyztda(f_jyztbm,f_jyztmc) values ('0001','正常');"));
        QByteArray file;
        for (int i = 0; i < kGoods; ++i) {
            const QString c = Code(i);
            // Every tenth goods (i = 0, 10, 20, …) gets f_zmqy = 1 and two tbzmda rows, A and B.
            // With the default 5,000 goods that makes 500 of them.
            const bool sub = i % 10 == 0;
            db.Exec(QStringLiteral(
                        "insert into tbspda(f_spbm,f_spmc,f_sphh,f_zmqy,f_sl,f_jldw,f_xsdj,f_zhjj,"
                        "f_zgkc,f_jb,f_mj) values ('%1','商品%1','H%1',%2,13,'个',5,3,120,1,1);"
                        "insert into tbsptm(f_spbm,f_xh,f_sptm,f_jldw,f_dwbl) values "
                        "('%1',0,'69%1','个',1),('%1',1,'79%1','箱',12);"
                        "insert into tblsdkz(f_bmlx,f_bmbm,f_spbm,f_jyztbm) values (1,'02','%1','0001');"
                        "insert into tbgysdz(f_gysbm,f_spbm,f_jyfs,f_jj,f_zhjj) values ('01','%1','0',3,3);")
                        .arg(c)
                        .arg(sub ? 1 : 0));
            if (sub)
                db.Exec(QStringLiteral("insert into tbzmda(f_spbm,f_zmbm,f_zmmc) values "
                                       "('%1','A','甲'),('%1','B','乙')")
                            .arg(c));
            // Adds one import line per goods, its code and 12, ended with CRLF. The whole buffer
            // is written to import.txt after the loop.
            file += (c + QStringLiteral(",12\r\n")).toUtf8();
        }
        db.Exec(QStringLiteral("commit"));
        ImportPath = Dir.filePath(QStringLiteral("import.txt"));
        QFile f(ImportPath);
        f.open(QIODevice::WriteOnly);
        f.write(file);
        f.close();
        // Quarn and Context are made only after the data is committed. Context passes the host and
        // business object to both the load-in and the importer.
        Quarn = std::make_unique<TQuarnClass>(Host.get(), 0);
        Context = {Host.get(), Quarn.get(), QStringLiteral("20260115"), QStringLiteral("0001"),
                   QStringLiteral("0201"), QStringLiteral("01"), true};
    }
};

void LoadIn(benchmark::State& state)
{
    TSetup s;
    const TLoadInOptions options{QStringLiteral("22"), false, false, false, false};
    for (auto _ : state) {
        // A fresh lines collection each iteration, so the count check never sees lines from an
        // earlier run.
        TIndentRecords lines;
        TGoodsLoadIn(s.Context).LoadGoods(options, lines);
        // Expects kGoods + kGoods / 10 lines, 5,500 for the default 5,000 goods.
        if (lines.Count() != kGoods + kGoods / 10)
            state.SkipWithError("unexpected line count");
    }
}

void Import(benchmark::State& state)
{
    TSetup s;
    for (auto _ : state) {
        TIndentRecords lines;
        TImportFile importer(s.Context);
        int logged = 0;
        // Log messages are only counted, and the count is never checked.
        importer.OnLog = [&logged](const QString&) { ++logged; };
        QString err;
        importer.ImportFile(s.ImportPath, lines, err);
        if (lines.Count() != kGoods + kGoods / 10)
            state.SkipWithError("unexpected line count");
    }
}

} // namespace

// The same functions are registered twice. The First cases run a single iteration on a fresh
// TSetup, while the Warm cases let the library choose the count.
BENCHMARK(LoadIn)->Name("LoadInFirst")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadIn)->Name("LoadInWarm")->Unit(benchmark::kMillisecond);
BENCHMARK(Import)->Name("ImportFirst")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Import)->Name("ImportWarm")->Unit(benchmark::kMillisecond);

QUARN_QT_BENCHMARK_MAIN();
