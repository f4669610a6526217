// quarn-host: the host application over its SQLite database. It creates the demo database on
// first start, loads libquarn.so from its own folder and offers the plug-in's screens.
#include "host/CoorDispHost.h"
#include "host/HostMainWindow.h"
#include "host/HostSchema.h"
#include "platform/widgets/Colors.h"
#include "platform/win/EventGuard.h"
#include "platform/win/MessageBox.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QStandardPaths>

#include <cstdio>
#include <exception>

namespace {

// The demo data are dated; the clock stands on their day unless told otherwise.
const QString DemoClock = QStringLiteral("2026-01-15 09:00:00");
const QString ClockFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const QString AppName = QStringLiteral("quarn-host");

// On stderr always; in a box as well once there is a screen to show it on.
void Report(const QString& Text, unsigned Icon)
{
    std::fprintf(stderr, "quarn-host: %s\n", Text.toLocal8Bit().constData());
    const QString Platform = QGuiApplication::platformName();
    if (qobject_cast<QApplication*>(QCoreApplication::instance())
        && Platform != QLatin1String("offscreen") && Platform != QLatin1String("minimal"))
        MessageBox(nullptr, Text, AppName, MB_OK | Icon);
}

void Fail(const QString& Text) { Report(Text, MB_ICONERROR); }
void Warn(const QString& Text) { Report(Text, MB_ICONWARNING); }

// The report templates beside the program, else in the source tree the program was built from.
QString FindTemplates(const QString& BinDir)
{
    for (const QString& Dir : {BinDir + QStringLiteral("/templates"),
                               BinDir + QStringLiteral("/../../../host/templates")})
        if (QFileInfo(Dir).isDir())
            return QDir(Dir).canonicalPath();
    return QString();
}

// The user's data folder (XDG_DATA_HOME/quarn-host): outside the build, so a rebuild or
// "make clean" keeps the database.
QString DefaultDatabase()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        + QStringLiteral("/quarn-demo.db");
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
    // Before anything reaches SQLite.
    quarnhost::ConfigureSqlite();
    QCoreApplication::setApplicationName(QStringLiteral("quarn-host"));
    // The options are read before the window system is reached, so --help needs no display.
    QStringList Arguments;
    for (int i = 0; i < argc; ++i)
        Arguments << QString::fromLocal8Bit(argv[i]);
    const QString BinDir = QFileInfo(QFileInfo(Arguments.value(0)).absoluteFilePath()).absolutePath();
    const QString ShippedTemplates = FindTemplates(BinDir);

    QCommandLineParser Parser;
    Parser.setApplicationDescription(QStringLiteral("直配订单各屏幕的宿主程序。"));
    const QCommandLineOption HelpOpt({QStringLiteral("h"), QStringLiteral("help")},
                                     QStringLiteral("显示这些选项。"));
    Parser.addOption(HelpOpt);
    const QCommandLineOption DatabaseOpt(QStringLiteral("database"),
        QStringLiteral("SQLite 数据库文件（默认：%1）；不存在或为空文件时建立演示数据库。")
            .arg(DefaultDatabase()),
        QStringLiteral("path"), DefaultDatabase());
    const QCommandLineOption OperatorOpt(QStringLiteral("operator"),
        QStringLiteral("操作员的职员编码（默认：0001，可以查看进价）。"),
        QStringLiteral("code"), QStringLiteral("0001"));
    const QCommandLineOption ClockOpt(QStringLiteral("clock"),
        QStringLiteral("固定的时钟 \"yyyy-MM-dd hh:mm:ss\"（默认：演示数据的日期 %1；"
                       "\"system\"：系统时钟）。").arg(DemoClock),
        QStringLiteral("datetime"), DemoClock);
    const QCommandLineOption KindOpt(QStringLiteral("dbkind"),
        QStringLiteral("宿主报告的数据库类型：SQLSERVER（默认）或 DB2。"),
        QStringLiteral("kind"), QStringLiteral("SQLSERVER"));
    const QCommandLineOption RecreateOpt(QStringLiteral("recreate"),
        QStringLiteral("重新建立演示数据库（只替换 SQLite 数据库或空文件）。"));
    const QCommandLineOption TemplatesOpt(QStringLiteral("templates"),
        QStringLiteral("新建演示数据库时装入的报表模板文件夹。"),
        QStringLiteral("dir"), ShippedTemplates);
    Parser.addOptions({DatabaseOpt, OperatorOpt, ClockOpt, KindOpt, RecreateOpt, TemplatesOpt});
    if (!Parser.parse(Arguments)) {
        // Qt words its parse errors in English: name the options in our own words.
        const QStringList Unknown = Parser.unknownOptionNames();
        Fail(Unknown.isEmpty()
                 ? QStringLiteral("命令行选项有误（缺少或多出取值），用 --help 查看选项。")
                 : QStringLiteral("未知的选项：%1%2，用 --help 查看选项。")
                       .arg(Unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--"),
                            Unknown.first()));
        return 2;
    }
    if (Parser.isSet(HelpOpt)) {
        // Without an application object Qt cannot know the program's name.
        QString Help = Parser.helpText();
        Help.replace(QStringLiteral("<executable_name>"), AppName);
        Help.replace(QStringLiteral("Usage: "), QStringLiteral("用法："))
            .replace(QStringLiteral("[options]"), QStringLiteral("[选项]"))
            .replace(QStringLiteral("Options:"), QStringLiteral("选项："));
        if (!Help.endsWith(QLatin1Char('\n')))
            Help += QLatin1Char('\n');
        std::fputs(Help.toLocal8Bit().constData(), stdout);
        return 0;
    }

    quarnhost::THostOptions Options;
    Options.DatabasePath = Parser.value(DatabaseOpt);
    Options.OperatorCode = Parser.value(OperatorOpt);
    Options.DatabaseKind = Parser.value(KindOpt).toUpper();
    if (Options.DatabaseKind != QStringLiteral("SQLSERVER") && Options.DatabaseKind != QStringLiteral("DB2")) {
        Fail(QStringLiteral("--dbkind 只能是 SQLSERVER 或 DB2。"));
        return 2;
    }
    if (Parser.value(ClockOpt) != QStringLiteral("system")) {
        Options.Clock = QDateTime::fromString(Parser.value(ClockOpt), ClockFormat);
        if (!Options.Clock.isValid()) {
            Fail(QStringLiteral("--clock 的格式应为 yyyy-MM-dd hh:mm:ss。"));
            return 2;
        }
    }

    THostApplication App(argc, argv);
    QApplication::setApplicationName(AppName);
    InstallFontSubstitutions();
    if (!InstallQtTranslations())
        std::fprintf(stderr, "quarn-host: Qt 的中文翻译没有安装（Debian 软件包 qt6-translations-l10n），标准对话框将显示英文。\n");
    try {
        const QFileInfo DbFile(Options.DatabasePath);
        if (!Parser.isSet(DatabaseOpt) && !QDir().mkpath(DbFile.absolutePath())) {
            Fail(QStringLiteral("不能建立数据文件夹 %1。").arg(DbFile.absolutePath()));
            return 1;
        }
        if (!QFileInfo(DbFile.absolutePath()).isDir()) {
            Fail(QStringLiteral("数据库所在的文件夹 %1 不存在。").arg(DbFile.absolutePath()));
            return 1;
        }
        // A missing or empty file becomes the demo database.
        if (Parser.isSet(RecreateOpt) || !DbFile.exists() || DbFile.size() == 0) {
            quarnhost::TDemoOptions Demo;
            if (Options.Clock.isValid())
                Demo.Today = Options.Clock.toString(QStringLiteral("yyyyMMdd"));
            Demo.TemplateDir = Parser.value(TemplatesOpt);
            Demo.ShippedTemplates = !ShippedTemplates.isEmpty()
                && QFileInfo(Demo.TemplateDir).canonicalFilePath() == ShippedTemplates;
            if (Demo.TemplateDir.isEmpty())
                Warn(QStringLiteral("找不到报表模板文件夹（程序旁的 templates 文件夹），演示数据库中没有报表模板。"));
            else if (!QFileInfo(Demo.TemplateDir).isDir())
                Warn(QStringLiteral("找不到报表模板文件夹 %1，演示数据库中没有报表模板。")
                         .arg(Demo.TemplateDir));
            quarnhost::TCoorDispHost::CreateDemoDatabase(Options.DatabasePath, Demo);
        }
        const auto HostObject = quarnhost::TCoorDispHost::Create(Options);
        // The templates an earlier version seeded, unchanged since, print as this one's do.
        try {
            if (const int Replaced = quarnhost::UpdateSeededTemplates(HostObject->Db(), ShippedTemplates))
                std::fprintf(stderr, "quarn-host: %s\n",
                             QStringLiteral("数据库中 %1 个报表模板已换为本版本的模板。").arg(Replaced).toLocal8Bit().constData());
        } catch (const std::exception& E) {
            Warn(QStringLiteral("报表模板没有更新为本版本的模板：%1").arg(QString::fromUtf8(E.what())));
        }
        if (HostObject->Db().IsReadOnly())
            Warn(QStringLiteral("数据库 %1 只能读取（数据库文件或它所在的文件夹不允许写入）：订单不能保存、修改或删除。")
                     .arg(Options.DatabasePath));
        QVariant Staff = Options.OperatorCode;
        if (!HostObject->GetStaffRecord(1, Staff))
            Warn(QStringLiteral("职员编码 %1 不在数据库中，各屏幕将不能取得操作员的姓名。")
                     .arg(Options.OperatorCode));
        const ICoorDispPtr Host(HostObject.get());

        THostMainWindow Window(Host, Options.OperatorCode);
        const QString Plugin = BinDir + QStringLiteral("/libquarn.so");
        QString Error;
        if (!Window.LoadPlugin(Plugin, Error))
            Fail(QStringLiteral("不能装入插件 %1。\n%2").arg(Plugin, Error));
        // Without a window manager a window has no frame to be moved or sized by: cover the
        // screen. A window manager maximizes it.
        if (const QScreen* Screen = QGuiApplication::primaryScreen())
            Window.setGeometry(Screen->availableGeometry());
        Window.showMaximized();
        // Nor is there anyone to give it the keyboard: take it, so Ctrl+Q works at once.
        Window.activateWindow();
        return App.exec();
    } catch (const std::exception& E) {
        Fail(QString::fromUtf8(E.what()));
        return 1;
    }
}
