// Runs the benchmark programs beside it and ends with one table: figure | goal | first call |
// warm | ratio to the raw limit | parts read side by side | load. Warm figures come from one run
// of each program (the median of its repetitions); a first call is the one benchmark of a fresh
// process, the median of QUARN_BENCH_SAMPLES processes (3). Never fails: a missing figure shows
// as "-".
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// One benchmark's figures as read from a program's JSON output; -1 in Ms or MBps means the figure
// is absent, which Num later prints as "-". A default-made TResult is what lookups return for a
// name that did not run, so a missing benchmark always reads as absent.
struct TResult {
    double Ms = -1;         // real time per iteration
    double MBps = -1;       // bytes per second, where the benchmark counts them
    QJsonObject Counters;   // the whole entry
    QString Load;
};

// What the ratio column compares: nothing; the figure's time over its raw one on the same
// cores (the host's own cost, 1.00x the least); or the raw time on one thread over the
// figure's, a split read side by side (a speed-up).
enum class TRatio { None, Cost, SpeedUp };

// One row of the table. Titles starting with a space are sub-rows of the row above and keep its
// section for the memory notes. When Throughput is set, the warm column shows MB/s instead of a
// time.
struct TFigure {
    const char* Title;
    const char* Goal;
    const char* Program;
    const char* Warm;
    const char* FirstCall; // "" when not measured
    const char* Raw;       // "program:benchmark" or "benchmark" of the same program; "" none
    TRatio Ratio = TRatio::None;
    bool Throughput = false;
};

// The order-line query's figures of one view: the screen, the host's read as it decides (in
// parts where the view splits), the host's read on one thread, the statement alone.
#define QUERY_VIEW_FIGURES(Caption, Name, Goal, ScreenRatio)                                                      \
    {"order-line query, " Caption ": F2 on the screen to first paint", Goal, "bench_screens",                    \
     "BM_Query" Name "ToFirstPaint_Warm", "BM_Query" Name "ToFirstPaint_FirstCall",                              \
     "bench_host:BM_OrderLines" Name "_Raw", ScreenRatio},                                                        \
    {"  host read (OpenRecordset)", "", "bench_host", "BM_OrderLines" Name "_Warm",                               \
     "BM_OrderLines" Name "_FirstCall", "BM_OrderLines" Name "_Raw", ScreenRatio},                                \
    {"  host read on one thread", "", "bench_host", "BM_OrderLines" Name "OnePart_Warm", "",                      \
     "BM_OrderLines" Name "_Raw", TRatio::Cost},                                                                  \
    {"  the statement, sqlite3 C API, one thread", "", "bench_host", "BM_OrderLines" Name "_Raw", "", ""}

// The table's rows in printed order. Entries that leave out Ratio and Throughput get None and
// false.
const TFigure kFigures[] = {
    QUERY_VIEW_FIGURES("明细 (detail)", "Detail", "<= 1.3x raw; first <= 1.15x warm", TRatio::Cost),
    {"  Esc two seconds into its read, to the answer 查询已取消", "<= 200 ms (as before)", "bench_screens",
     "BM_QueryDetailEscToAnswer_Warm", "", ""},
    QUERY_VIEW_FIGURES("单据汇总 (per bill)", "PerOrder", "<= 1500 ms first; first <= 1.15x warm", TRatio::SpeedUp),
    QUERY_VIEW_FIGURES("商品汇总 (per goods)", "PerGoods", "<= 1500 ms first; first <= 1.15x warm", TRatio::SpeedUp),
    {"    its stages: the join alone", "", "bench_host", "BM_OrderLinesJoin_Raw", "", ""},
    {"    the join grouped by the inner keys (sort, no figures)", "", "bench_host", "BM_OrderLinesGrouped_Raw", "", ""},
    {"    the inner select with its figures", "", "bench_host", "BM_OrderLinesInner_Raw", "", ""},
    {"    floor: month's lines joined, one sum per goods", "", "bench_host", "BM_OrderLinesFloor_Raw", "", ""},
    QUERY_VIEW_FIGURES("品牌汇总 (per brand)", "PerBrand", "<= 1500 ms first; first <= 1.15x warm", TRatio::SpeedUp),
    QUERY_VIEW_FIGURES("供应商汇总 (per supplier)", "PerSupplier", "<= 1500 ms first; first <= 1.15x warm", TRatio::SpeedUp),
    QUERY_VIEW_FIGURES("订货日期汇总 (per order date)", "PerDate", "<= 1500 ms first; first <= 1.15x warm", TRatio::SpeedUp),
    {"10,000-line bill, qfLoadBill to filled grid (order viewer)", "<= 200 ms first", "bench_viewer",
     "BM_Bill10000ToGrid_Warm", "BM_Bill10000ToGrid_FirstCall", ""},
    {"qfLoadBill, 5,000 lines", "<= 100 ms first", "bench_host", "BM_LoadBill5000_Warm",
     "BM_LoadBill5000_FirstCall", ""},
    {"goods pick, 7 statements (us)", "<= 1.2x raw", "bench_host", "BM_GoodsPick_Warm", "", "BM_GoodsPickKept_Raw",
     TRatio::Cost},
    {"  the same, sqlite3 C API, prepared each time (us)", "", "bench_host", "BM_GoodsPick_Raw", "", ""},
    {"  the same, sqlite3 C API, prepared once (us)", "", "bench_host", "BM_GoodsPickKept_Raw", "", ""},
    {"packet decode, 100k x 20 (MB/s)", ">= 800 MB/s", "bench_data", "BM_PacketDecode_Warm", "", "", TRatio::None,
     true},
    {"grid fill, 10,000 lines, the viewer's own code from the host's reply", "<= 50 ms", "bench_viewer",
     "BM_GridFill10000_Warm", "", ""},
    {"entry screen, opened to first paint", "<= 150 ms", "bench_entry_screen", "BM_EntryScreenOpen_Warm",
     "BM_EntryScreenOpen_FirstCall", ""},
    {"entry screen, goods pick, code typed to filled line, 200k goods", "<= 20 ms", "bench_entry_screen",
     "BM_EntryGoodsPick200k_Warm", "BM_EntryGoodsPick200k_FirstCall", ""},
    {"entry screen, 10,000 lines: quantity typed", "<= 8 ms", "bench_entry_screen",
     "BM_EntryEditQuantity10000_Warm", "BM_EntryEditQuantity10000_FirstCall", ""},
    {"  price changed", "<= 8 ms", "bench_entry_screen", "BM_EntryEditPrice10000_Warm",
     "BM_EntryEditPrice10000_FirstCall", ""},
    {"  row left and validated", "<= 8 ms", "bench_entry_screen", "BM_EntryLeaveRow10000_Warm",
     "BM_EntryLeaveRow10000_FirstCall", ""},
    {"  saved, Ctrl+S to the stored bill", "<= 350 ms first", "bench_entry_screen", "BM_EntrySave10000_Warm",
     "BM_EntrySave10000_FirstCall", ""},
    {"change screen, 10,000-line pending order loaded", "<= 200 ms first", "bench_modify_screen",
     "BM_ModifyLoad10000_Warm", "BM_ModifyLoad10000_FirstCall", ""},
    {"  F11 to the next order, 100 lines", "<= 50 ms", "bench_modify_screen", "BM_ModifyNext100_Warm",
     "BM_ModifyNext100_FirstCall", ""},
    {"journey, 10,000-line order (first call: the step's first run in a fresh process, the steps before it "
     "run there untimed): goods loaded in (商品调入)", "", "bench_journey", "BM_JourneyLoadIn10000_Warm",
     "BM_JourneyLoadIn10000_FirstCall", ""},
    {"  saved, Ctrl+S to the stored bill", "<= 350 ms first", "bench_journey", "BM_JourneySave10000_Warm",
     "BM_JourneySave10000_FirstCall", ""},
    {"  change screen opened on it, to the filled grid", "<= 200 ms first", "bench_journey",
     "BM_JourneyChangeOpen10000_Warm", "BM_JourneyChangeOpen10000_FirstCall", ""},
    {"  one line's quantity typed", "<= 8 ms", "bench_journey", "BM_JourneyEditLine10000_Warm",
     "BM_JourneyEditLine10000_FirstCall", ""},
    {"  change saved, Ctrl+S to the stored bill", "<= 350 ms first", "bench_journey", "BM_JourneyChangeSave10000_Warm",
     "BM_JourneyChangeSave10000_FirstCall", ""},
    {"  confirm screen opened on it", "", "bench_journey", "BM_JourneyConfirmOpen10000_Warm",
     "BM_JourneyConfirmOpen10000_FirstCall", ""},
    {"  confirmed, 确  认 to the next pending order shown", "", "bench_journey", "BM_JourneyConfirm10000_Warm",
     "BM_JourneyConfirm10000_FirstCall", ""},
};

// These programs run once with only their _Warm and _Raw benchmarks, repeated three times with
// only aggregates reported, so each name comes back as its median.
const char* const kPrograms[] = {"bench_host", "bench_screens", "bench_viewer", "bench_data", "bench_widgets",
                                 "bench_lookup", "bench_report", "bench_entry_screen",
                                 "bench_modify_screen", "bench_journey"};
// Run whole, once, with the iterations their benchmarks set; listed without a goal.
const char* const kOtherPrograms[] = {"bench_browse", "bench_entry", "bench_import", "bench_loadin",
                                      "bench_review"};

// Returns the first three fields of /proc/loadavg, the 1, 5 and 15 minute load averages. Where the
// file cannot be opened, for example off Linux, it returns "?".
QString Load()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

// Converts a time in the benchmark's reported unit to milliseconds, e.g. 2500 "us" becomes 2.5.
// "ms" and any other unit pass through unchanged.
double ToMs(double t, const QString& unit)
{
    if (unit == QLatin1String("ns")) return t / 1e6;
    if (unit == QLatin1String("us")) return t / 1e3;
    if (unit == QLatin1String("s")) return t * 1e3;
    return t;
}

// Runs one program; answers its results by benchmark name (the median where repeated).
QMap<QString, TResult> Run(const QString& program, const QStringList& args, bool show)
{
    // The map stays empty when the program cannot start, when it does not finish, or when it
    // leaves no JSON, so its figures all show as "-".
    QMap<QString, TResult> out;
    // The JSON file lives in a temporary directory that is removed when Run returns, after it has
    // been read.
    QTemporaryDir dir;
    const QString json = dir.filePath(QStringLiteral("out.json"));
    // The load is sampled before the child starts, so it describes the machine the run met and not
    // the load the run itself caused.
    const QString load = Load();
    QProcess p;
    // The child's stderr is always forwarded. Its stdout is shown only for the warm runs; the
    // repeated first-call processes are kept quiet.
    p.setProcessChannelMode(show ? QProcess::ForwardedChannels : QProcess::ForwardedErrorChannel);
    if (!show)
        p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QDir(QCoreApplication::applicationDirPath()).filePath(program),
            args + QStringList{QStringLiteral("--benchmark_out=") + json, QStringLiteral("--benchmark_out_format=json")});
    // A timeout of -1 waits with no limit, so a slow benchmark is never cut short.
    if (!p.waitForStarted() || !p.waitForFinished(-1))
        return out;
    QFile f(json);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    // A spread of counters that were all 0 comes as NaN, which is no JSON: null instead.
    static const QRegularExpression nonFinite(QStringLiteral(":\\s*-?(nan|inf|infinity)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    // For example ": nan" or ": -inf" becomes ": null", so QJsonDocument can still parse the rest
    // of the file.
    const QString text = QString::fromUtf8(f.readAll()).replace(nonFinite, QStringLiteral(": null"));
    const QJsonArray list = QJsonDocument::fromJson(text.toUtf8()).object().value(QStringLiteral("benchmarks")).toArray();
    for (const QJsonValue& v : list) {
        const QJsonObject b = v.toObject();
        // A benchmark that called SkipWithError is left out, so its row shows "-".
        if (b.value(QStringLiteral("error_occurred")).toBool())
            continue;
        const QString agg = b.value(QStringLiteral("aggregate_name")).toString();
        // Of the aggregates only the median is kept; mean, stddev and cv entries are dropped.
        if (!agg.isEmpty() && agg != QLatin1String("median"))
            continue;
        // "BM_X/iterations:1" and "BM_X" are one benchmark.
        const QString name = b.value(QStringLiteral("run_name")).toString().section(u'/', 0, 0);
        // Without repetitions the first entry of a name stands. A median entry is never skipped
        // here, so it replaces any plain entry of the same name.
        if (agg.isEmpty() && out.contains(name))
            continue; // repetitions: the median stands for them
        TResult r;
        // real_time is used rather than cpu_time, so UseManualTime figures such as the Esc
        // benchmark's SetIterationTime come through as set.
        r.Ms = ToMs(b.value(QStringLiteral("real_time")).toDouble(), b.value(QStringLiteral("time_unit")).toString());
        if (b.contains(QStringLiteral("bytes_per_second")))
            r.MBps = b.value(QStringLiteral("bytes_per_second")).toDouble() / 1048576.0;
        // The whole entry is kept because user counters such as "parts" or "own_peak_MB" appear as
        // top-level keys beside real_time.
        r.Counters = b;
        r.Load = load;
        out[name] = r;
    }
    return out;
}

// The load of the warm run, and the first calls' where they ran at another.
QString LoadText(const QString& warm, const QString& first)
{
    // For example warm "1.20 0.90 0.80" with first "2.10 1.00 0.85" gives "1.20 0.90 0.80 (first
    // calls: 2.10 1.00 0.85)". An empty side gives the other side alone.
    if (warm.isEmpty())
        return first;
    if (first.isEmpty() || first == warm)
        return warm;
    return warm + QStringLiteral(" (first calls: ") + first + QLatin1Char(')');
}

// Formats a figure with fewer decimals as it grows: 3.14159 gives "3.14", 42.37 gives "42.4" and
// 523.6 gives "524". A negative value, meaning absent, gives "-".
QString Num(double v, const char* suffix = "")
{
    if (v < 0)
        return QStringLiteral("-");
    return QString::number(v, 'f', v < 10 ? 2 : v < 100 ? 1 : 0) + QLatin1String(suffix);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The run's own generated database, made by its first program and shared by the rest; gone
    // with the run. Another run at the same time has its own.
    QTemporaryDir runDir(QDir::temp().filePath(QStringLiteral("quarn_bench_run_XXXXXX")));
    // An existing QUARN_BENCH_DB is left as it is. Otherwise every child started below inherits
    // the path inside runDir, and that file is removed when main returns.
    if (qEnvironmentVariableIsEmpty("QUARN_BENCH_DB"))
        qputenv("QUARN_BENCH_DB", runDir.filePath(QStringLiteral("bench.db")).toLocal8Bit());
    // A value of zero, a negative value, an unset variable or text that is not a number all give 3
    // samples.
    const int samples = std::max(1, qEnvironmentVariableIntValue("QUARN_BENCH_SAMPLES") > 0
                                        ? qEnvironmentVariableIntValue("QUARN_BENCH_SAMPLES") : 3);
    QMap<QString, QMap<QString, TResult>> warm; // program -> name -> result
    for (const char* program : kPrograms) {
        std::printf("\n== %s\n", program);
        std::fflush(stdout);
        // The filter matches names ending in _Warm or _Raw, optionally followed by "/" and
        // arguments. First-call benchmarks never run here; they get fresh processes below.
        warm[QString::fromLatin1(program)] = Run(QString::fromLatin1(program),
            {QStringLiteral("--benchmark_filter=_(Warm|Raw)(/|$)"), QStringLiteral("--benchmark_repetitions=3"),
             QStringLiteral("--benchmark_report_aggregates_only=true")}, true);
    }
    for (const char* program : kOtherPrograms) {
        std::printf("\n== %s\n", program);
        std::fflush(stdout);
        // These programs get no arguments, so they run every benchmark once, and the first entry
        // of each name is kept.
        warm[QString::fromLatin1(program)] = Run(QString::fromLatin1(program), {}, true);
    }
    // A reference "bench_host:BM_OrderLinesDetail_Raw" is looked up in bench_host's results. A
    // reference without a colon is looked up in the figure's own program. An empty reference or an
    // unknown name gives a TResult with Ms -1.
    auto find = [&](const QString& program, const QString& ref) -> TResult {
        if (ref.isEmpty())
            return {};
        const QString prog = ref.contains(u':') ? ref.section(u':', 0, 0) : program;
        const QString name = ref.contains(u':') ? ref.section(u':', 1) : ref;
        return warm.value(prog).value(name);
    };
    // Decides whether a warm-run name already has a row, as some figure's Warm or as the benchmark
    // part of its Raw reference. Names that are not listed go into the goal-less rows at the end.
    auto listed = [&](const QString& name) {
        for (const TFigure& f : kFigures)
            if (name == QLatin1String(f.Warm) || name == QString::fromLatin1(f.Raw).section(u':', -1))
                return true;
        return false;
    };

    QTextStream out(stdout);
    out << "\nfigure | goal | first call | warm | ratio to raw | parts (first / warm) | load (1/5/15 min)\n";
    out << "--- | --- | --- | --- | --- | --- | ---\n";
    QStringList memory;
    QString section;
    // Prints the "parts" counter with no decimals, or "-" where the benchmark set none.
    auto parts = [](const TResult& r) {
        return r.Counters.contains(QStringLiteral("parts")) ? QString::number(r.Counters.value(QStringLiteral("parts")).toDouble(), 'f', 0)
                                                            : QStringLiteral("-");
    };
    for (const TFigure& f : kFigures) {
        const QString title = QString::fromUtf8(f.Title);
        // Only a top-level title starts a new section, e.g. "order-line query, 明细 (detail)", the
        // text before the first colon. It names the memory notes of its sub-rows.
        if (!title.startsWith(QLatin1Char(' ')))
            section = title.section(QLatin1Char(':'), 0, 0);
        const QString program = QString::fromLatin1(f.Program);
        const TResult w = find(program, QString::fromLatin1(f.Warm));
        std::vector<TResult> firsts;
        // Each sample is a new process that runs only this one benchmark, so its measured call is
        // the first of that process. No processes start when FirstCall is "".
        for (int i = 0; *f.FirstCall && i < samples; ++i) {
            const auto r = Run(program, {QStringLiteral("--benchmark_filter=^%1(/|$)").arg(QLatin1String(f.FirstCall))}, false);
            if (r.contains(QLatin1String(f.FirstCall)))
                firsts.push_back(r.value(QLatin1String(f.FirstCall)));
        }
        std::sort(firsts.begin(), firsts.end(), [](const TResult& a, const TResult& b) { return a.Ms < b.Ms; });
        // After sorting by time, index size/2 is the median of 3 samples (index 1). With 2 samples
        // it is the slower one. Samples that failed are missing from the vector, and with none the
        // result is absent.
        const TResult first = firsts.empty() ? TResult() : firsts[firsts.size() / 2];
        // Only benchmarks that report own_peak_MB on their first call get a memory note, printed
        // after the table.
        if (first.Counters.contains(QStringLiteral("own_peak_MB")))
            memory << QStringLiteral("%1, first call: the read's own memory at its peak %2 MB for a result of %3 MB, "
                                     "read in %4 parts; peak RSS %5 MB (from %6 MB before it), the database file's "
                                     "pages mapped by each connection included")
                          .arg(section, Num(first.Counters.value(QStringLiteral("own_peak_MB")).toDouble()),
                               Num(first.Counters.value(QStringLiteral("result_MB")).toDouble()), parts(first),
                               Num(first.Counters.value(QStringLiteral("peak_rss_MB")).toDouble()),
                               Num(first.Counters.value(QStringLiteral("rss_before_MB")).toDouble()));
        const TResult raw = find(program, QString::fromLatin1(f.Raw));
        // For titles marked "(us)" milliseconds are scaled by 1000, e.g. 0.042 ms prints as "42.0
        // us"; the absent value -1 is kept unscaled so it still prints "-".
        const bool us = title.contains(QLatin1String("(us)"));
        const double scale = us ? 1000 : 1;
        const char* unit = us ? " us" : " ms";
        const QString warmText = f.Throughput ? Num(w.MBps, " MB/s") : Num(w.Ms < 0 ? -1 : w.Ms * scale, unit);
        QString ratio = QStringLiteral("-");
        // Cost is warm over raw, e.g. 130 ms over 100 ms gives "1.30x". SpeedUp is raw over warm,
        // e.g. 900 ms over 300 ms gives "speed-up 3.00x". With either time absent the column stays
        // "-".
        if (raw.Ms > 0 && w.Ms > 0 && f.Ratio == TRatio::Cost)
            ratio = QString::number(w.Ms / raw.Ms, 'f', 2) + QLatin1Char('x');
        else if (raw.Ms > 0 && w.Ms > 0 && f.Ratio == TRatio::SpeedUp)
            ratio = QStringLiteral("speed-up %1x").arg(QString::number(raw.Ms / w.Ms, 'f', 2));
        // The parts column is first-call parts, then warm parts. The first-call side is "-" when
        // FirstCall is not measured.
        out << title << " | " << f.Goal << " | " << Num(first.Ms < 0 ? -1 : first.Ms * scale, unit) << " | " << warmText
            << " | " << ratio << " | " << (*f.FirstCall ? parts(first) : QStringLiteral("-")) << " / " << parts(w)
            << " | " << LoadText(w.Load, first.Load) << "\n";
    }
    // Everything else that ran, without a goal.
    for (auto p = warm.cbegin(); p != warm.cend(); ++p)
        for (auto b = p.value().cbegin(); b != p.value().cend(); ++b) {
            // QMap iterates in key order, so these rows come sorted by program and then by
            // benchmark name.
            if (!listed(b.key()))
                out << p.key() << " " << b.key() << " | | - | " << Num(b.value().Ms, " ms") << " | - | - | "
                    << b.value().Load << "\n";
        }
    if (!memory.isEmpty())
        out << "\n" << memory.join(QLatin1Char('\n')) << "\n";
    // The exit status is 0 whatever ran or failed.
    return 0;
}
