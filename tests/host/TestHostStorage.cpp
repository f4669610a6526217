// The host's database file as several workstations share it: write-ahead logging, a save killed
// half way, a file of the earlier journal mode, a file in a folder that cannot be written; and
// the process's SQLite settings.
#include "host/CoorDispHost.h"
#include "support/QtPrinters.h"
#include "support/fixture/HostFixture.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <utility>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Starts one disabled test of this program in a process of its own, with Env added to its
// environment; Unprivileged: as user nobody when this one is root, whom no file permission stops.
void StartHelper(QProcess& Helper, const char* Test, const QString& EnvName, const QString& EnvValue,
                 bool Unprivileged = false)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(EnvName, EnvValue);
    Helper.setProcessEnvironment(env);
    if (Unprivileged)
        Helper.setChildProcessModifier([] {
            if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
                _exit(125);
        });
    Helper.start(QCoreApplication::applicationFilePath(),
                 {"--gtest_also_run_disabled_tests", QStringLiteral("--gtest_filter=HostStorage.%1").arg(Test)});
}

// The process holding SQLite's write lock of the database (a byte of its shared-memory index,
// locked while a write transaction lasts), 0 when none does.
pid_t WriteLockHolder(const QString& Path)
{
    const int fd = ::open(QFile::encodeName(Path + "-shm").constData(), O_RDONLY);
    if (fd < 0)
        return 0;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 120; // the write lock's byte
    lock.l_len = 1;
    const bool asked = ::fcntl(fd, F_GETLK, &lock) == 0;
    ::close(fd);
    return asked && lock.l_type != F_UNLCK ? lock.l_pid : 0;
}

bool IsStopped(qint64 Pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(Pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype after = text.lastIndexOf(')');
    return after > 0 && text.mid(after + 2, 1) == "T";
}

QByteArray Digest(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1) : QByteArray();
}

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

// A database made before columns were added to the schema: at start the host adds them, with
// their defaults, and the orders load and save; a complete database is not written to.
TEST(HostStorage, ADatabaseMadeWithoutAColumnGetsItAtStart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("older.db");
    CreateHostFixture(path);
    {
        TSqliteDb db(path);
        db.Exec("alter table tbspddcb drop column f_dhbz; alter table tbspddzb drop column f_zbdhbz; "
                "alter table tb202601_ckslyhj drop column f_phsl");
    }
    auto host = OpenFixtureHost(path);
    TSqliteDb db(path);
    for (const auto& [table, column] : {std::pair{"tbspddcb", "f_dhbz"}, {"tbspddzb", "f_zbdhbz"},
                                        {"tb202601_ckslyhj", "f_phsl"}})
        EXPECT_EQ(db.Scalar(QStringLiteral("select ifnull(dflt_value,'none') from pragma_table_info('%1') where name='%2'")
                                .arg(table, column))
                      .toString(),
                  QString::fromLatin1(column) == "f_phsl" ? "0" : "''")
            << column;
    EXPECT_EQ(db.Scalar("select count(*) from tbspddcb where f_dhbz is null").toInt(), 0);
    QVariant data, p = QStringList{FixturePeriod, "", "2", FixtureBill(1)}.join('\t');
    ASSERT_TRUE(host->RunQueryFunction(qfLoadBill, data, p)) << Lines(data).toStdString();
    data = NewBill("01", 2);
    ASSERT_TRUE(SaveNew(*host, data)) << Lines(data).toStdString();

    const QVariant version = db.Scalar("pragma schema_version");
    OpenFixtureHost(path);
    EXPECT_EQ(db.Scalar("pragma schema_version"), version);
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
    // Killed during a save: two after its first save, one during it.
    for (const int savesFirst : {1, 2, 0}) {
        QProcess writer;
        StartHelper(writer, "DISABLED_WriterUntilKilled", "QUARN_WRITER_DB", path);
        ASSERT_TRUE(writer.waitForStarted());
        QByteArray err;
        while (err.count("saved") < savesFirst && writer.state() == QProcess::Running) {
            writer.waitForReadyRead(1000);
            err += writer.readAllStandardError();
        }
        // In the middle of a save: stopped while it holds the write lock, it holds it still when
        // it dies, its transaction neither committed nor rolled back.
        bool killed = false;
        while (!killed && writer.state() == QProcess::Running) {
            if (WriteLockHolder(path) != writer.processId()) {
                QThread::usleep(200);
                continue;
            }
            ::kill(pid_t(writer.processId()), SIGSTOP);
            while (!IsStopped(writer.processId()))
                QThread::usleep(100);
            if (WriteLockHolder(path) == writer.processId()) {
                ::kill(pid_t(writer.processId()), SIGKILL);
                killed = true;
            } else {
                ::kill(pid_t(writer.processId()), SIGCONT);
            }
        }
        writer.waitForFinished();
        err += writer.readAllStandardError();
        ASSERT_TRUE(killed) << err.toStdString();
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

// Run by the test below in a process that may not write the database's folder.
TEST(HostStorage, DISABLED_ReaderInAReadOnlyFolder)
{
    const QString path = qEnvironmentVariable("QUARN_READONLY_DB");
    ASSERT_FALSE(path.isEmpty());
    if (qEnvironmentVariableIsSet("QUARN_READONLY_REFUSED")) {
        try {
            OpenFixtureHost(path);
            ADD_FAILURE() << "opened";
        } catch (const EHostSqlError& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("还没有并入数据库"))) << e.Message().toStdString();
        }
        return;
    }
    auto host = OpenFixtureHost(path);
    EXPECT_TRUE(host->Db().IsReadOnly());
    QVariant data, p = QStringList{FixturePeriod, "", "2", FixtureBill(1)}.join('\t');
    ASSERT_TRUE(host->RunQueryFunction(qfLoadBill, data, p)) << Lines(data).toStdString();
    ASSERT_TRUE(host->OpenRecordset("select f_djh from tbspddzb order by f_djh", data)) << Lines(data).toStdString();
    const QString readOnly = QStringLiteral("数据库只能读取，不能写入：数据库文件或它所在的文件夹不允许写入。");
    data = NewBill("01", 2);
    EXPECT_FALSE(SaveNew(*host, data));
    EXPECT_EQ(data.toStringList(), QStringList({QStringLiteral("直配订单没有保存。"), readOnly}));
    data = QVariant();
    p = QStringList{"", "2", FixtureBill(1), "0001", QStringLiteral("管理员")}.join('\t');
    EXPECT_FALSE(host->RunUpdateFunction(ufConfirmBill, data, p));
    EXPECT_EQ(data.toStringList(), QStringList({QStringLiteral("直配订单没有确认。"), readOnly}));
}

// A database in a folder the user may not write (so no shared-memory index can be made beside
// it), the file itself writable or not, one made before a table of the schema: it opens for
// reading, saves are refused in the screens' words, and nothing is written. A log not yet merged
// keeps it closed, with the reason.
TEST(HostStorage, ADatabaseInAFolderThatCannotBeWrittenOpensForReading)
{
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString folder = dir.filePath("readonly");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/shared.db";
    CreateHostFixture(path);
    // Made before the host kept its record of the templates it seeded.
    TSqliteDb(path).Exec("drop table tbhost_reportseed");
    ASSERT_EQ(TSqliteDb(path).Scalar("pragma journal_mode").toString(), "wal");
    ASSERT_FALSE(QFile::exists(path + "-shm"));
    const QByteArray before = Digest(path);
    const auto runReader = [&](const char* refused) {
        QProcess reader;
        reader.setProcessChannelMode(QProcess::MergedChannels);
        if (refused)
            qputenv("QUARN_READONLY_REFUSED", "1");
        StartHelper(reader, "DISABLED_ReaderInAReadOnlyFolder", "QUARN_READONLY_DB", path, true);
        qunsetenv("QUARN_READONLY_REFUSED");
        EXPECT_TRUE(reader.waitForFinished(60000));
        EXPECT_EQ(reader.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(reader.exitCode(), 0) << reader.readAll().toStdString();
    };
    for (const mode_t fileMode : {0444, 0666}) {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), fileMode), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
        runReader(nullptr);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"shared.db"}) << fileMode;
        EXPECT_EQ(Digest(path), before) << fileMode;
    }
    // A save whose log was not merged: the file and its log, without the index.
    {
        TSqliteDb writer(path);
        writer.Exec("pragma wal_autocheckpoint=0");
        writer.Run("update tbspddzb set f_zbdhbz='late' where f_djh=?", {FixtureBill(1)});
        ASSERT_TRUE(QFile::copy(path + "-wal", folder + "/copy-wal"));
    }
    ASSERT_TRUE(QFile::rename(folder + "/copy-wal", path + "-wal"));
    QFile::remove(path + "-shm");
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    runReader("refused");
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
}
