// The host's database file as several workstations share it: write-ahead logging, a save killed
// half way, a file of the earlier journal mode; and the process's SQLite settings.
#include "host/CoorDispHost.h"
#include "support/QtPrinters.h"
#include "support/fixture/HostFixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace quarnhost;

namespace {

// The lines of each bill the killed writer saves.
constexpr int kWriterLines = 3000;

// A new bill of Lines lines of one goods.
QVariant NewBill(const QString& Supplier, int Lines)
{
    const QList<TFieldDef> fields{{"f_Djh", ftString, 0},   {"f_chbm", ftString, 0}, {"f_rhbm", ftString, 0},
                                  {"f_dhbm", ftString, 0},  {"f_dhrq", ftString, 0}, {"f_yxrq", ftString, 0},
                                  {"f_spbm", ftString, 0},  {"f_jldwlx", ftInteger, 0},
                                  {"f_dhsl", ftFloat, 0},   {"f_dhdj", ftFloat, 0}};
    QList<QVariantList> rows;
    for (int i = 0; i < Lines; ++i)
        rows.append({QString(), Supplier, "0201", "01", "20260115", "20260120", "100100002", 3, 6.0 + i, 1.0});
    return EncodeDataPacket(fields, rows);
}

bool SaveNew(TCoorDispHost& Host, QVariant& Data)
{
    QVariant p = QStringLiteral("2\t0");
    return Host.RunUpdateFunction(ufSaveNewBill, Data, p);
}

QString Lines(const QVariant& Data) { return Data.toStringList().join('|'); }

} // namespace

TEST(HostStorage, MemoryStatisticsAreOffFromTheFirstConnection)
{
    // Kept, every allocation of every connection would take one global mutex.
    TSqliteDb db(QStringLiteral(":memory:"));
    db.Exec("create table t(x text); with recursive n(i) as (select 1 union all select i+1 from n where i<1000) "
            "insert into t select hex(randomblob(100)) from n");
    EXPECT_EQ(db.Scalar("select count(*) from t").toInt(), 1000);
    sqlite3_int64 current = -1, highest = -1;
    ASSERT_EQ(sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &current, &highest, 0), SQLITE_OK);
    EXPECT_EQ(current, 0);
    EXPECT_EQ(highest, 0);
}

TEST(HostStorage, ALongReadDoesNotMakeASaveWaitNorTheSaveTheRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("shared.db");
    CreateHostFixture(path);
    auto writer = OpenFixtureHost(path);
    // The other workstation's long read: its statement is half way through the lines.
    TSqliteDb reader(path);
    const int linesBefore = reader.Scalar("select count(*) from tbspddcb").toInt();
    TSqliteStmt read(reader, "select f_djh from tbspddcb");
    ASSERT_TRUE(read.Step());

    QVariant data = NewBill("01", 2);
    ASSERT_TRUE(SaveNew(*writer, data)) << Lines(data).toStdString();
    // The read goes on with what it started on; the next read sees the save.
    int rows = 1;
    while (read.Step())
        ++rows;
    EXPECT_EQ(rows, linesBefore);
    read.Reset();
    EXPECT_EQ(reader.Scalar("select count(*) from tbspddcb").toInt(), linesBefore + 2);
}

TEST(HostStorage, ADatabaseOfTheEarlierJournalOpensAndIsKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("earlier.db");
    {
        TSqliteDb db(path);
        db.Exec("pragma journal_mode=delete");
        FillHostFixture(db);
    }
    {
        TSqliteDb db(path);
        ASSERT_EQ(db.Scalar("pragma journal_mode").toString(), "wal");
    }
    // A file made before write-ahead logging: opened as it is, its orders there, saved to.
    {
        TSqliteDb db(path);
        db.Exec("pragma journal_mode=delete");
    }
    auto host = OpenFixtureHost(path);
    EXPECT_EQ(host->Db().Scalar("pragma journal_mode").toString(), "wal");
    QVariant v;
    ASSERT_TRUE(host->OpenQuery(QStringLiteral("select f_djh from tbspddzb where f_djh='%1'").arg(FixtureBill(2)), v));
    EXPECT_EQ(DecodeDataPacket(v.toByteArray()).Rows.size(), 1);
    QVariant data = NewBill("01", 3);
    ASSERT_TRUE(SaveNew(*host, data)) << Lines(data).toStdString();
}

// Run by KillDuringSave in a process of its own: saves bills of kWriterLines lines until killed.
TEST(HostStorage, DISABLED_WriterUntilKilled)
{
    const QString path = qEnvironmentVariable("QUARN_WRITER_DB");
    ASSERT_FALSE(path.isEmpty());
    auto host = OpenFixtureHost(path);
    for (;;) {
        QVariant data = NewBill("01", kWriterLines);
        ASSERT_TRUE(SaveNew(*host, data)) << Lines(data).toStdString();
        std::fputs("saved\n", stderr);
        std::fflush(stderr);
    }
}

TEST(HostStorage, ASaveKilledHalfWayLeavesNothingHalfWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("killed.db");
    CreateHostFixture(path);
    const QString lastBefore = TSqliteDb(path).Scalar("select max(f_djh) from tbspddzb").toString();
    // Killed at different points of its saves: two after its first save, one during it.
    for (const int savesFirst : {1, 2, 0}) {
        QProcess writer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUARN_WRITER_DB", path);
        writer.setProcessEnvironment(env);
        writer.start(QCoreApplication::applicationFilePath(),
                     {"--gtest_also_run_disabled_tests", "--gtest_filter=HostStorage.DISABLED_WriterUntilKilled"});
        ASSERT_TRUE(writer.waitForStarted());
        QByteArray err;
        while (err.count("saved") < savesFirst && writer.state() == QProcess::Running) {
            writer.waitForReadyRead(1000);
            err += writer.readAllStandardError();
        }
        // Well into the next save: its lines are being written.
        QThread::msleep(40);
        writer.kill();
        writer.waitForFinished();
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit) << err.toStdString();

        TSqliteDb db(path);
        EXPECT_EQ(db.Scalar("pragma integrity_check").toString(), "ok");
        TSqliteStmt bills(db, "select zb.f_djh, count(cb.f_djh) from tbspddzb zb left join tbspddcb cb "
                              "using(f_ddlx,f_dhbm,f_djh) where zb.f_djh>? group by zb.f_djh");
        bills.Bind(1, lastBefore);
        int saved = 0;
        while (bills.Step()) {
            ++saved;
            EXPECT_EQ(bills.Value(1).toInt(), kWriterLines) << bills.Text(0).toStdString();
        }
        EXPECT_GE(saved, savesFirst);
        EXPECT_EQ(db.Scalar("select count(*) from tbspddcb cb where not exists (select 1 from tbspddzb zb "
                            "where zb.f_ddlx=cb.f_ddlx and zb.f_dhbm=cb.f_dhbm and zb.f_djh=cb.f_djh)").toInt(), 0);
    }
}
