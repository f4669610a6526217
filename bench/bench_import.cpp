// The entry screen's "导  入" (F8) of large files on the generated database, supplier 01 (every
// generated goods is among its goods): one line of 10 MB (without and with a quantity), 1 MB of
// good lines, a file at the line limit and one a line over it. Each run counts the lines the
// import added and how long the screen went without painting the log panel's gauge ("gap_ms":
// the longest stretch between the key and the first paint, two paints, or the last paint and
// the end).
#include "BenchScreens.h"

#include "entry/UnitImportFile.h"
#include "platform/widgets/Colors.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

using namespace benchscreens;

namespace {

// Answers the open dialog with the file to import, then stops looking: the import's own turns to
// the events are timed.
struct TFileAnswer {
    QTimer Timer;
    QString Path;
    TFileAnswer()
    {
        Timer.setInterval(0);
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
            if (!name)
                return;
            name->setFocus();
            name->setText(Path);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            Timer.stop();
            QApplication::sendEvent(name, &enter);
        });
    }
};

// The paints of the gauge, as times since the key.
struct TGaugePaints : QObject {
    QElapsedTimer Clock;
    qint64 Last = 0;
    qint64 Gap = 0;
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint && Watched->objectName() == QLatin1String("Pbarrecord"))
            Mark();
        return false;
    }
    void Mark()
    {
        const qint64 now = Clock.elapsed();
        Gap = std::max(Gap, now - Last);
        Last = now;
    }
};

QTemporaryDir& Files()
{
    static QTemporaryDir dir;
    return dir;
}

QString WriteFile(const QString& Name, const QByteArray& Bytes)
{
    const QString path = Files().filePath(Name);
    if (!QFile::exists(path)) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(Bytes);
    }
    return path;
}

// Good lines: one generated goods each, a quantity of 1.
QByteArray GoodLines(int Count)
{
    QByteArray bytes;
    for (int i = 0; i < Count; ++i)
        bytes += QStringLiteral("2001%1,1\r\n").arg(i, 6, 10, QLatin1Char('0')).toLatin1();
    return bytes;
}

void Import(benchmark::State& state, const QString& Path, int Added)
{
    // The faces the host maps the screens' fonts to, as quarn-host does at start.
    static const bool fonts = [] {
        InstallFontSubstitutions();
        return true;
    }();
    (void)fonts;
    TEntryScreen s;
    s.Open();
    s.PickHead(QStringLiteral("01"));
    TFileAnswer answer;
    answer.Path = Path;
    TGaugePaints paints;
    qApp->installEventFilter(&paints);
    for (auto _ : state) {
        paints.Clock.start();
        paints.Last = 0;
        paints.Gap = 0;
        answer.Timer.start();
        s.Key(Qt::Key_F8);
        paints.Mark();
        state.PauseTiming();
        if (s.Screen->Lines.Count() != Added)
            state.SkipWithError(qPrintable(QStringLiteral("%1 lines added").arg(s.Screen->Lines.Count())));
        state.counters["gap_ms"] = double(paints.Gap);
        state.ResumeTiming();
    }
    qApp->removeEventFilter(&paints);
}

// 10 MB of one code without a comma: refused, echoed cut short.
void BM_ImportOneLineOf10MB(benchmark::State& state)
{
    Import(state, WriteFile(QStringLiteral("line.txt"), QByteArray(10 * 1024 * 1024, '7')), 0);
}
BENCHMARK(BM_ImportOneLineOf10MB)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same code with a quantity: looked up, unknown, echoed cut short.
void BM_ImportUnknownCodeOf10MB(benchmark::State& state)
{
    Import(state, WriteFile(QStringLiteral("code.txt"), QByteArray(10 * 1024 * 1024, '7') + ",1"), 0);
}
BENCHMARK(BM_ImportUnknownCodeOf10MB)->Unit(benchmark::kMillisecond)->Iterations(1);

// 1 MB of good lines: 74,898 goods.
void BM_ImportGoodLinesOf1MB(benchmark::State& state)
{
    const int count = 1024 * 1024 / 14;
    Import(state, WriteFile(QStringLiteral("good.txt"), GoodLines(count)), count);
}
BENCHMARK(BM_ImportGoodLinesOf1MB)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ImportAtTheLineLimit(benchmark::State& state)
{
    Import(state, WriteFile(QStringLiteral("limit.txt"), GoodLines(MaxImportLines)), MaxImportLines);
}
BENCHMARK(BM_ImportAtTheLineLimit)->Unit(benchmark::kMillisecond)->Iterations(1);

// One line over the limit: refused before anything is looked up.
void BM_ImportOverTheLineLimit(benchmark::State& state)
{
    Import(state, WriteFile(QStringLiteral("over.txt"), GoodLines(MaxImportLines + 1)), 0);
}
BENCHMARK(BM_ImportOverTheLineLimit)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

QUARN_QT_BENCHMARK_MAIN();
