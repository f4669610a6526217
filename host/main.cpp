// quarn-host: the host application over its SQLite database. It creates the demo database on
// first start, loads libquarn.so from its own folder and offers the plug-in's screens.
#include "host/CoorDispHost.h"
#include "host/HostMainWindow.h"
#include "platform/widgets/Colors.h"
#include "platform/win/EventGuard.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <exception>

namespace {

// The demo data are dated; the clock stands on their day unless told otherwise.
const QString DemoClock = QStringLiteral("2026-01-15 09:00:00");
const QString ClockFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

void Fail(const QString& Text)
{
    std::fprintf(stderr, "quarn-host: %s\n", Text.toLocal8Bit().constData());
}

// The report templates beside the program, else in the source tree the program was built from.
QString FindTemplates(const QString& BinDir)
{
    for (const QString& Dir : {BinDir + QStringLiteral("/templates"),
                               BinDir + QStringLiteral("/../../../host/templates")})
        if (QFileInfo(Dir).isDir())
            return QDir(Dir).canonicalPath();
    return QString();
}

// The last net: an exception that some event let escape is shown like any other, and the
// program goes on.
class THostApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* Receiver, QEvent* Event) override
    {
        auto* Widget = qobject_cast<QWidget*>(Receiver);
        bool Result = false;
        GuardEvent(Widget ? Widget->window() : nullptr, [&] { Result = QApplication::notify(Receiver, Event); });
        return Result;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("quarn-host"));
    // The options are read before the window system is reached, so --help needs no display.
    QStringList Arguments;
    for (int i = 0; i < argc; ++i)
        Arguments << QString::fromLocal8Bit(argv[i]);
    const QString BinDir = QFileInfo(QFileInfo(Arguments.value(0)).absoluteFilePath()).absolutePath();

    QCommandLineParser Parser;
    Parser.setApplicationDescription(QStringLiteral("The host of the direct-delivery order screens."));
    const QCommandLineOption HelpOpt({QStringLiteral("h"), QStringLiteral("help")},
                                     QStringLiteral("Shows these options."));
    Parser.addOption(HelpOpt);
    const QCommandLineOption DatabaseOpt(QStringLiteral("database"),
        QStringLiteral("SQLite database file (default: quarn-demo.db beside the program)."),
        QStringLiteral("path"), BinDir + QStringLiteral("/quarn-demo.db"));
    const QCommandLineOption OperatorOpt(QStringLiteral("operator"),
        QStringLiteral("Staff code of the operator (default: 0001, who may see purchase prices)."),
        QStringLiteral("code"), QStringLiteral("0001"));
    const QCommandLineOption ClockOpt(QStringLiteral("clock"),
        QStringLiteral("Fixed clock \"yyyy-MM-dd hh:mm:ss\" (default: the demo day %1; \"system\": the "
                       "system clock).").arg(DemoClock),
        QStringLiteral("datetime"), DemoClock);
    const QCommandLineOption KindOpt(QStringLiteral("dbkind"),
        QStringLiteral("Database kind the host reports: SQLSERVER (default) or DB2."),
        QStringLiteral("kind"), QStringLiteral("SQLSERVER"));
    const QCommandLineOption RecreateOpt(QStringLiteral("recreate"),
        QStringLiteral("Create the demo database anew."));
    const QCommandLineOption TemplatesOpt(QStringLiteral("templates"),
        QStringLiteral("Folder of report templates loaded into a new demo database."),
        QStringLiteral("dir"), FindTemplates(BinDir));
    Parser.addOptions({DatabaseOpt, OperatorOpt, ClockOpt, KindOpt, RecreateOpt, TemplatesOpt});
    if (!Parser.parse(Arguments)) {
        Fail(Parser.errorText());
        return 2;
    }
    if (Parser.isSet(HelpOpt)) {
        std::fputs(Parser.helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }

    quarnhost::THostOptions Options;
    Options.DatabasePath = Parser.value(DatabaseOpt);
    Options.OperatorCode = Parser.value(OperatorOpt);
    Options.DatabaseKind = Parser.value(KindOpt).toUpper();
    if (Options.DatabaseKind != QStringLiteral("SQLSERVER") && Options.DatabaseKind != QStringLiteral("DB2")) {
        Fail(QStringLiteral("--dbkind must be SQLSERVER or DB2."));
        return 2;
    }
    if (Parser.value(ClockOpt) != QStringLiteral("system")) {
        Options.Clock = QDateTime::fromString(Parser.value(ClockOpt), ClockFormat);
        if (!Options.Clock.isValid()) {
            Fail(QStringLiteral("--clock must read yyyy-MM-dd hh:mm:ss."));
            return 2;
        }
    }

    THostApplication App(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quarn-host"));
    InstallFontSubstitutions();
    try {
        if (Parser.isSet(RecreateOpt) || !QFileInfo::exists(Options.DatabasePath)) {
            quarnhost::TDemoOptions Demo;
            if (Options.Clock.isValid())
                Demo.Today = Options.Clock.toString(QStringLiteral("yyyyMMdd"));
            Demo.TemplateDir = Parser.value(TemplatesOpt);
            quarnhost::TCoorDispHost::CreateDemoDatabase(Options.DatabasePath, Demo);
        }
        const ICoorDispPtr Host(quarnhost::TCoorDispHost::Create(Options).get());

        THostMainWindow Window(Host, Options.OperatorCode);
        QString Error;
        if (!Window.LoadPlugin(BinDir + QStringLiteral("/libquarn.so"), Error))
            Fail(QStringLiteral("the plug-in did not load: %1").arg(Error));
        Window.show();
        return App.exec();
    } catch (const std::exception& E) {
        Fail(QString::fromUtf8(E.what()));
        return 1;
    }
}
