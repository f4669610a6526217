// quarn-host as a user starts it: options, messages, where the database goes, what it refuses.
#include "host/HostSchema.h"
#include "host/SqliteDb.h"
#include "support/QtPrinters.h"
#include "support/fixture/HostFixture.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace quarnhost;

namespace {

// Runs the built quarn-host executable as a child process and checks its exit codes, its messages
// and the database files it leaves. Each process runs with Qt's offscreen platform and with
// XDG_DATA_HOME inside the test's temporary folder, so the default database lands there. Run waits
// for a program that ends on its own. StartAndStop reads standard error until a condition holds,
// then kills the program. GoodsIn reads the database while the program may still be writing it and
// treats an SQL error as "not ready yet".
struct TRun {
    int ExitCode = -1;
    QString Out, Err;
};

class HostProgram : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    QProcessEnvironment Env() const
    {
        // Starts from the real environment and overrides only these two variables.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_DATA_HOME", FDir.filePath("data"));
        return env;
    }
    // Runs the program to its end.
    TRun Run(const QStringList& args)
    {
        QProcess p;
        p.setProcessEnvironment(Env());
        p.start(kProgram, args);
        EXPECT_TRUE(p.waitForFinished(30000)) << args.join(' ').toStdString();
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                QString::fromLocal8Bit(p.readAllStandardError())};
    }
    // Starts the program, waits until Done holds for its standard error so far (or it ends, or
    // half a minute passes), stops it and answers its standard error.
    QString StartAndStop(const QStringList& args, const std::function<bool(const QString&)>& Done)
    {
        QProcess p;
        p.setProcessEnvironment(Env());
        p.start(kProgram, args);
        QString err;
        // 300 rounds of at most 100 ms limit the wait to about 30 seconds. Done is checked on what
        // has been read so far before each further read.
        for (int i = 0; i < 300 && !Done(err) && p.state() != QProcess::NotRunning; ++i) {
            p.waitForReadyRead(100);
            err += QString::fromLocal8Bit(p.readAllStandardError());
        }
        // The program does not end by itself, so it is killed. The final read picks up anything
        // written before the kill.
        p.kill();
        p.waitForFinished(5000);
        return err + QString::fromLocal8Bit(p.readAllStandardError());
    }
    // Goods in the database; 0 while the program is still writing it.
    static int GoodsIn(const QString& path)
    {
        try {
            TSqliteDb db(path);
            // Counts tbspda rows whose f_mj is 1.
            return db.Scalar("select count(*) from tbspda where f_mj=1").toInt();
        } catch (const EHostSqlError&) {
            return 0;
        }
    }

    // The path is fixed at build time from QUARN_BINARY_DIR.
    const QString kProgram = QStringLiteral(QUARN_BINARY_DIR "/bin/quarn-host");
    QTemporaryDir FDir;
};

TEST_F(HostProgram, HelpAndWrongOptionsSpeakOneLanguageAndNameTheProgram)
{
    const TRun help = Run({"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(help.Out.startsWith(QStringLiteral("用法：quarn-host"))) << help.Out.toStdString();
    EXPECT_FALSE(help.Out.contains("executable_name"));
    // The help text must be Chinese throughout, with no English usage header left over.
    EXPECT_FALSE(help.Out.contains("Usage") || help.Out.contains("Options:"));

    struct TCase { QStringList Args; int Code; QString Err; };
    // Option errors exit with code 2. A database path whose folder does not exist exits with code
    // 1 and names that folder.
    const QList<TCase> cases = {
        {{"--bogus"}, 2, QStringLiteral("未知的选项：--bogus")},
        {{"--dbkind", "ORACLE"}, 2, QStringLiteral("--dbkind 只能是 SQLSERVER 或 DB2")},
        {{"--database", FDir.filePath("no/such/folder/x.db")}, 1,
         QStringLiteral("数据库所在的文件夹 %1 不存在").arg(FDir.filePath("no/such/folder"))},
    };
    for (const TCase& c : cases) {
        const TRun r = Run(c.Args);
        EXPECT_EQ(r.ExitCode, c.Code) << c.Args.join(' ').toStdString();
        EXPECT_TRUE(r.Err.contains(c.Err)) << r.Err.toStdString();
    }
}

TEST_F(HostProgram, RecreateReplacesNoFileThatIsNotADatabase)
{
    const QString notes = FDir.filePath("notes.txt");
    QFile f(notes);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("the only copy of my notes\n");
    f.close();
    // --recreate on a file that is not SQLite exits with code 1, and the file's contents are left
    // as they were.
    const TRun r = Run({"--database", notes, "--recreate"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.contains(QStringLiteral("不是 SQLite 数据库"))) << r.Err.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "the only copy of my notes\n");
}

TEST_F(HostProgram, TheDemoDatabaseGoesToTheUsersDataFolder)
{
    const QString db = FDir.filePath("data/quarn-host/quarn-demo.db");
    // Started with no options, the program writes its demo database under XDG_DATA_HOME; the test
    // stops it once goods rows appear.
    const QString err = StartAndStop({}, [&](const QString&) {
        return QFile::exists(db) && GoodsIn(db) > 0;
    });
    ASSERT_TRUE(QFile::exists(db)) << err.toStdString();
    EXPECT_GT(GoodsIn(db), 10) << err.toStdString();
}

TEST_F(HostProgram, AnEmptyFileBecomesTheDemoAndDoubtfulStartsAreWarnedAbout)
{
    const QString empty = FDir.filePath("empty.db");
    QFile f(empty);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString missing = FDir.filePath("no-templates");
    const QString err = StartAndStop(
        {"--database", empty, "--operator", "9999", "--templates", missing},
        [](const QString& Err) { return Err.contains(QStringLiteral("职员编码 9999")); });
    EXPECT_TRUE(err.contains(QStringLiteral("职员编码 9999"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("找不到报表模板文件夹 %1").arg(missing))) << err.toStdString();
    // The empty file has been filled with the demo data.
    EXPECT_GT(GoodsIn(empty), 10);
}

// A database an earlier version made prints as this version's templates lay out: the template it
// seeded is brought up to the shipped one at start, whatever folder --templates names.
TEST_F(HostProgram, ADatabaseOfAnEarlierVersionStartsWithTheShippedTemplates)
{
    const QString path = FDir.filePath("earlier.db");
    CreateHostFixture(path);
    {
        TSqliteDb db(path);
        // Seeds the database with the template found in the test data folder.
        ASSERT_EQ(ImportReportTemplates(db, QUARN_SOURCE_DIR "/tests/host/data", QStringLiteral("直配订单")), 1);
    }
    QFile shipped(QUARN_SOURCE_DIR "/host/templates/zpdd.xml");
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    // The stored form is the shipped file's bytes as uppercase hex followed by '#'.
    const QString expected = QString::fromLatin1(shipped.readAll().toHex().toUpper()) + "#";
    const auto stored = [&] {
        try {
            return TSqliteDb(path).Scalar("select f_reportinfo from tbhost_report").toString();
        } catch (const EHostSqlError&) {
            return QString();
        }
    };
    // The folder named by --templates does not exist, yet the stored template is still replaced at
    // start.
    const QString err = StartAndStop({"--database", path, "--templates", FDir.filePath("none")},
                                     [&](const QString& Err) { return Err.contains(QStringLiteral("模板")); });
    EXPECT_EQ(stored(), expected) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("数据库中 1 个报表模板已换为本版本的模板。"))) << err.toStdString();
}

} // namespace
