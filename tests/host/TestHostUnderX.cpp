// quarn-host in the window "make run" opens without a display: a VNC X server of its own and no
// window manager. Keys go in as the keyboard sends them (xdotool); after every box the next keys
// must reach the screen.
#include "host/SqliteDb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinterInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

#include <gtest/gtest.h>

namespace {

const QString MainTitle = QStringLiteral("直配订单 - quarn-host");

class HostUnderX : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* Tool : {"Xvnc", "xdotool", "xauth"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(Tool)).isEmpty())
                GTEST_SKIP() << Tool << " is not installed (Debian packages tigervnc-standalone-server, xdotool, xauth)";
        ASSERT_TRUE(FDir.isValid());

        // Only this test's clients may use the display, as in "make run"; no VNC port is opened.
        // The server loads every cookie of its authority file, whatever display it is written for,
        // so the cookie goes in before the display number is known.
        const QString Auth = FDir.filePath(QStringLiteral("Xauthority"));
        QFile(Auth).open(QIODevice::WriteOnly);
        QString Cookie;
        for (int i = 0; i < 4; ++i)
            Cookie += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
        ASSERT_EQ(QProcess::execute(QStringLiteral("xauth"),
                                    {"-q", "-f", Auth, "add", ":0", "MIT-MAGIC-COOKIE-1", Cookie}),
                  0);

        // The server takes the first free display itself and writes its number to its standard
        // output once clients may connect: tests running side by side never pick the same one.
        FServer.setProcessChannelMode(QProcess::SeparateChannels);
        const QString Log = FDir.filePath(QStringLiteral("xvnc.log"));
        FServer.setStandardErrorFile(Log);
        const auto ServerLog = [Log] {
            QFile F(Log);
            return F.open(QIODevice::ReadOnly) ? F.readAll().toStdString() : std::string();
        };
        FServer.start(QStringLiteral("Xvnc"), {"-displayfd", "1", "-auth", Auth, "-nolisten", "tcp", "-rfbport",
                                               "-1", "-SecurityTypes", "None", "-geometry", "1280x800", "-depth",
                                               "24"});
        ASSERT_TRUE(FServer.waitForStarted(10000));
        ASSERT_TRUE(WaitFor([&] {
            FServer.waitForReadyRead(100);
            return FServer.canReadLine() || FServer.state() == QProcess::NotRunning;
        })) << ServerLog();
        bool Number = false;
        const int Display = QString::fromLatin1(FServer.readLine()).trimmed().toInt(&Number);
        ASSERT_TRUE(Number) << "Xvnc did not start: " << ServerLog();
        FDisplay = QStringLiteral(":%1").arg(Display);
        ASSERT_EQ(QProcess::execute(QStringLiteral("xauth"),
                                    {"-q", "-f", Auth, "add", FDisplay, "MIT-MAGIC-COOKIE-1", Cookie}),
                  0);

        FEnv = QProcessEnvironment::systemEnvironment();
        FEnv.insert("DISPLAY", FDisplay);
        FEnv.insert("XAUTHORITY", Auth);
        FEnv.insert("QT_QPA_PLATFORM", "xcb");
        FEnv.insert("HOME", FDir.path());
        FEnv.insert("XDG_DATA_HOME", FDir.filePath("data"));
        FEnv.insert("XDG_CONFIG_HOME", FDir.filePath("config"));
        QDir(FDir.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(FDir.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        FEnv.insert("XDG_RUNTIME_DIR", FDir.filePath("runtime"));
    }

    void TearDown() override
    {
        for (QProcess* P : {&FHost, &FServer})
            if (P->state() != QProcess::NotRunning) {
                P->terminate();
                if (!P->waitForFinished(5000)) {
                    P->kill();
                    P->waitForFinished(5000);
                }
            }
    }

    static bool WaitFor(const std::function<bool()>& Done, int Ms = 30000)
    {
        QElapsedTimer Clock;
        Clock.start();
        while (!Done()) {
            if (Clock.elapsed() > Ms)
                return false;
            QThread::msleep(100);
        }
        return true;
    }

    QString Xdotool(const QStringList& Args)
    {
        QProcess P;
        P.setProcessEnvironment(FEnv);
        P.start(QStringLiteral("xdotool"), Args);
        P.waitForFinished(10000);
        return QString::fromUtf8(P.readAllStandardOutput()).trimmed();
    }

    // The title of the window that has the keyboard; empty when the root window has it.
    QString FocusName() { return Xdotool({"getwindowfocus", "getwindowname"}); }

    // Waits until the window titled Name has the keyboard; false (with what has it) otherwise.
    ::testing::AssertionResult FocusComesTo(const QString& Name)
    {
        QString Seen;
        if (WaitFor([&] { return (Seen = FocusName()) == Name; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the keyboard is with \"" << Seen.toStdString()
                                             << "\", not with \"" << Name.toStdString() << "\"";
    }

    void Key(const QString& Keys) { Xdotool({"key", "--clearmodifiers", Keys}); }

    int Orders(const QString& State)
    {
        quarnhost::TSqliteDb Db(FDatabase);
        return Db.Scalar(QStringLiteral("select count(*) from tbspddzb where f_ddzt='%1'").arg(State)).toInt();
    }

    QTemporaryDir FDir;
    QString FDisplay;
    QProcessEnvironment FEnv;
    QProcess FServer;
    QProcess FHost;
    QString FDatabase;
};

TEST_F(HostUnderX, KeysReachTheScreenAfterEveryBox)
{
    FDatabase = FDir.filePath(QStringLiteral("demo.db"));
    FHost.setProcessEnvironment(FEnv);
    FHost.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FHost.start(QStringLiteral(QUARN_BINARY_DIR "/bin/quarn-host"), {"--database", FDatabase});
    ASSERT_TRUE(FHost.waitForStarted(10000));
    ASSERT_TRUE(FocusComesTo(MainTitle));
    const int Pending = Orders(QStringLiteral("0"));
    ASSERT_GT(Pending, 0);

    // The confirm screen from the menu by its key.
    Key(QStringLiteral("ctrl+3"));
    // Direct printing without a printer: the notice of the PDF written takes the keys, and Enter
    // gives them back.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        Key(QStringLiteral("ctrl+p"));
        ASSERT_TRUE(FocusComesTo(QStringLiteral("提示")));
        Key(QStringLiteral("Return"));
        ASSERT_TRUE(FocusComesTo(MainTitle));
    }
    // Confirmed, and the success box closed with Enter.
    Key(QStringLiteral("F5"));
    ASSERT_TRUE(FocusComesTo(QStringLiteral("提问")));
    Key(QStringLiteral("Return"));
    ASSERT_TRUE(FocusComesTo(QStringLiteral("信息")));
    Key(QStringLiteral("Return"));
    ASSERT_TRUE(FocusComesTo(MainTitle));
    EXPECT_EQ(Orders(QStringLiteral("0")), Pending - 1);

    // Paging through the orders shows the wait window for each: it takes no keys, and the next
    // key still reaches the screen. It asks again, and Esc answers No.
    for (const char* Page : {"F9", "F12", "F9", "F12"})
        Key(QString::fromLatin1(Page));
    Key(QStringLiteral("F5"));
    ASSERT_TRUE(FocusComesTo(QStringLiteral("提问")));
    Key(QStringLiteral("Escape"));
    ASSERT_TRUE(FocusComesTo(MainTitle));
    EXPECT_EQ(Orders(QStringLiteral("0")), Pending - 1);

    // Ctrl+Q leaves (this screen has nothing to lose).
    Key(QStringLiteral("ctrl+q"));
    EXPECT_TRUE(FHost.waitForFinished(30000));
    EXPECT_EQ(FHost.exitCode(), 0);
}

} // namespace
