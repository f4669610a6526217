// A recordset read in parts side by side gives the whole's rows, row for row and bit for bit; a
// read keeps the program alive and stops on Esc, leaving every connection as it found it.
#include "host/CoorDispHost.h"
#include "host/SqlDialect.h"
#include "host/SqlSplit.h"
#include "support/QtPrinters.h"
#include "support/fixture/HostFixture.h"

#include "model/UnitOrderQuerySql.h"
#include "platform/data/Recordset.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <random>

using namespace quarnhost;

namespace {

// A month and a half of orders over goods, brands and suppliers whose codes put the ranges to
// the test: no code, an empty one (a third of the lines, so that bounds repeat), upper and lower
// case, a trailing blank, characters beyond ASCII; figures of every kind, so that an order of
// adding would show, and fulfilled quantities, so that a rate made of the wrong rows would.
void FillVaried(TSqliteDb& db)
{
    FillHostMasterData(db);
    std::mt19937 rng(20260115);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    auto figure = [&](int range) { return (int(rng() % unsigned(range * 1000)) - range * 100) / 1000.0 + 0.1 * pick(7); };
    TWriteTransaction tx(db);
    QStringList codes = {"", "a01", "B01", "b01", "X ", "X", QStringLiteral("Ü1"), QStringLiteral("货9")};
    const QVariantList brands = {QVariant(), "", "b", "B", "b ", QStringLiteral("Ü"), QStringLiteral("品牌1"),
                                 QStringLiteral("品牌2"), QStringLiteral("品牌3")};
    const QVariantList suppliers = {QVariant(), "", "01", "02", "03", "09", "a7", QStringLiteral("Ü5")};
    for (int i = 0; i < 300; ++i)
        codes << QStringLiteral("3001%1").arg(i * 7 % 1000, 4, 10, QLatin1Char('0'));
    for (const QString& code : codes) {
        db.Run("insert into tbspda(f_spbm,f_spmc,f_sphh,f_sppp,f_phhs,f_zmqy,f_ggxh,f_sl,f_jldw,f_jb,f_mj) "
               "values(?,?,?,?,?,?,?,13,?,3,1)",
               {code, QStringLiteral("商品%1").arg(pick(50)), QStringLiteral("H%1").arg(pick(9)),
                brands.at(pick(int(brands.size()))), pick(2), pick(2), QStringLiteral("规格%1").arg(pick(3)),
                pick(2) ? QStringLiteral("个") : QStringLiteral("箱")});
        const int packs = pick(4);
        for (int x = 0; x < packs; ++x)
            db.Run("insert into tbsptm(f_spbm,f_xh,f_sptm,f_jldw,f_dwbl) values(?,?,?,?,?)",
                   {code, x, QStringLiteral("T%1%2").arg(code).arg(x), QStringLiteral("包"),
                    QList<double>{1, 6, 12, 24, 2.5}.at(pick(5))});
        for (const char* zm : {"S", "M"})
            if (pick(3) == 0)
                db.Run("insert into tbzmda(f_spbm,f_zmbm,f_zmmc) values(?,?,?)", {code, zm, QStringLiteral("尺码") + zm});
    }
    const QStringList receivers = {"0201", "0202", "0301", "0401"};
    int lines = 0;
    for (int bill = 1; bill <= 70; ++bill) {
        const QString djh = QStringLiteral("20260190%1").arg(bill, 4, 10, QLatin1Char('0'));
        const QString date = (pick(3) ? QStringLiteral("202601%1") : QStringLiteral("202512%1")).arg(1 + pick(28), 2, 10, QLatin1Char('0'));
        db.Run("insert into tbspddzb(f_ddlx,f_djh,f_dhbm,f_chbm,f_rhbm,f_dhrq,f_yxrq,f_ddzt,f_zbdhbz) "
               "values('2',?,'01',?,?,?,?,?,?)",
               {djh, suppliers.at(pick(int(suppliers.size()))), receivers.at(pick(4)), date, date, QString::number(pick(4)),
                QStringLiteral("备注%1").arg(pick(3))});
        const int n = 1 + pick(80);
        for (int i = 0; i < n; ++i, ++lines) {
            // A third of the lines without a goods code of their own ('' or none).
            const int which = pick(12);
            const QVariant code = which < 3 ? QVariant(QStringLiteral("")) : which == 3 ? QVariant() : QVariant(codes.at(pick(int(codes.size()))));
            const double qty = figure(60);
            db.Run("insert into tbspddcb(f_ddlx,f_djh,f_dhbm,f_dnxh,f_spbm,f_sptm,f_dhsl,f_dhdj,f_dhje,f_dhsj,f_sl,"
                   "f_lsdj,f_lsje,f_lxsl,f_zpbz,f_thyybm,f_spph,f_scrq,f_zmbm) "
                   "values('2',?,'01',?,?,?,?,?,?,?,13,?,?,?,?,?,?,?,?)",
                   {djh, i, code, pick(2) ? QString() : QStringLiteral("T%1").arg(pick(3)), qty, figure(9), figure(500),
                    figure(60), figure(20), figure(900), pick(3) ? 0.0 : figure(40), pick(7) ? "0" : "1",
                    pick(5) ? "" : "0001", pick(4) ? "" : QStringLiteral("B%1").arg(pick(2)),
                    pick(4) ? "" : "20251201", pick(3) ? "" : (pick(2) ? "S" : "M")});
        }
    }
    tx.Commit();
    db.Exec("ANALYZE");
}

RecordsetPtr Read(TCoorDispHost& Host, const QString& Sql)
{
    QVariant data;
    EXPECT_TRUE(Host.OpenRecordset(Sql, data)) << data.toStringList().join('|').toStdString();
    return VariantToRecordset(data);
}

// The same fields of the same types, the same rows in the same order, every number to the bit.
void ExpectSameRows(const TRecordStore& Whole, const TRecordStore& Parts, const std::string& What)
{
    ASSERT_EQ(Whole.FieldCount(), Parts.FieldCount()) << What;
    for (int c = 0; c < Whole.FieldCount(); ++c) {
        EXPECT_EQ(Whole.FieldDefs()[c].Name, Parts.FieldDefs()[c].Name) << What;
        ASSERT_EQ(Whole.FieldDefs()[c].DataType, Parts.FieldDefs()[c].DataType) << What << " " << c;
    }
    ASSERT_EQ(Whole.RowCount(), Parts.RowCount()) << What;
    for (int r = 0; r < Whole.RowCount(); ++r)
        for (int c = 0; c < Whole.FieldCount(); ++c) {
            ASSERT_EQ(Whole.IsNull(r, c), Parts.IsNull(r, c)) << What << " row " << r << " col " << c;
            if (Whole.IsNull(r, c))
                continue;
            if (Whole.IsStringColumn(c)) {
                ASSERT_EQ(Whole.Utf8(r, c), Parts.Utf8(r, c)) << What << " row " << r << " col " << c;
            } else {
                const double a = Whole.Number(r, c), b = Parts.Number(r, c);
                ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << What << " row " << r << " col " << c << ": " << a << " " << b;
            }
        }
}

class ReadInParts : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FDir = new QTemporaryDir;
        FPath = FDir->filePath("varied.db");
        TSqliteDb db(FPath);
        FillVaried(db);
    }
    static void TearDownTestSuite()
    {
        delete FDir;
        FDir = nullptr;
    }
    static QTemporaryDir* FDir;
    static QString FPath;
};

QTemporaryDir* ReadInParts::FDir = nullptr;
QString ReadInParts::FPath;

const char* const kConditions[] = {
    "", "cb.f_dhsl>10", "cb.f_zpbz='1' or cb.f_dhsl<0", "spda.f_sppp='品牌2'",
    "zb.f_rhbm in ('0201','0202')", "cb.f_spbm>='30010' and cb.f_spbm<'3001500'", "spda.f_spmc like '%5%'",
    "cb.f_spbm='' or cb.f_spbm='X'", "sptm.f_dwbl>1",
};

} // namespace

// The six views in both dialects, with and without each switch, under drawn states, dates and
// conditions, read whole and in two, three and four parts: each summary by ranges of its own
// grouping column (bill, goods, brand, supplier, order date), the detail whole.
TEST_F(ReadInParts, GiveTheWholesRowsInItsOrder)
{
    std::mt19937 rng(7);
    int split = 0;
    for (const char* kind : {"SQLSERVER", "DB2"}) {
        auto whole = OpenFixtureHost(FPath, kind, 1);
        TComPtr<TCoorDispHost> parted[] = {OpenFixtureHost(FPath, kind, 2), OpenFixtureHost(FPath, kind, 3), OpenFixtureHost(FPath, kind, 4)};
        for (int view = 0; view < 6; ++view)
            for (int switches = 0; switches < 4; ++switches)
                for (int draw = 0; draw < 3; ++draw) {
                    TOrderStates states;
                    do {
                        const unsigned bits = rng();
                        states.Pending = bits & 1;
                        states.Confirmed = bits & 2;
                        states.Terminated = bits & 4;
                        states.Suspended = bits & 8;
                    } while (!states.Any());
                    const QDate first(2025, 12, 1);
                    const QDate begin = first.addDays(int(rng() % 40)), end = begin.addDays(int(rng() % 40));
                    const QString condition = QString::fromUtf8(kConditions[rng() % std::size(kConditions)]);
                    const QString sql = ComposeOrderLineQuery(
                        kind == QLatin1String("DB2") ? TDbKind::Db2 : TDbKind::SqlServer, TOrderLineView(view), states,
                        begin.toString("yyyyMMdd"), end.toString("yyyyMMdd"), condition, switches & 1, switches & 2);
                    TCoorDispHost& host = *parted[draw];
                    const std::string what = std::string(kind) + " view " + std::to_string(view) + " switches "
                        + std::to_string(switches) + " parts " + std::to_string(host.ReadParts()) + ": "
                        + condition.toStdString();
                    const RecordsetPtr a = Read(*whole, sql);
                    const RecordsetPtr b = Read(host, sql);
                    ASSERT_TRUE(a && b) << what;
                    EXPECT_EQ(whole->LastReadParts(), 1);
                    EXPECT_EQ(host.LastReadParts() > 1, view != 0) << what;
                    split += host.LastReadParts() > 1;
                    ExpectSameRows(a->Store(), b->Store(), what);
                }
    }
    EXPECT_EQ(split, 2 * 5 * 4 * 3);
}

// Groups of no code and of the empty code, in both directions, and the bounds of the ranges
// repeating (a third of the lines have the empty code).
TEST_F(ReadInParts, KeepNullAndEmptyCodesInTheirPlace)
{
    auto whole = OpenFixtureHost(FPath, "SQLSERVER", 1);
    for (const char* direction : {"", " desc"})
        for (int parts : {2, 5, 9}) {
            auto parted = OpenFixtureHost(FPath, "SQLSERVER", parts);
            const QString sql = QStringLiteral(
                                    "select cb.f_spbm,count(*) n,sum(cb.f_dhsl) q,avg(cb.f_dhje) a,min(cb.f_sptm) m "
                                    "from tbspddcb cb group by cb.f_spbm,cb.f_sptm order by cb.f_spbm%1,cb.f_sptm")
                                    .arg(QLatin1String(direction));
            const RecordsetPtr a = Read(*whole, sql);
            const RecordsetPtr b = Read(*parted, sql);
            ASSERT_TRUE(a && b);
            EXPECT_GT(parted->LastReadParts(), 1);
            ExpectSameRows(a->Store(), b->Store(), "parts " + std::to_string(parts) + direction);
            EXPECT_TRUE(a->Store().IsNull(*direction ? a->Store().RowCount() - 1 : 0, 0));
        }
}

// Read from a file alone: one statement on a private database, and a statement the text cannot
// prove.
TEST_F(ReadInParts, ReadWholeWhereTheyCannot)
{
    auto parted = OpenFixtureHost(FPath, "SQLSERVER", 3);
    Read(*parted, "select cb.f_spbm,cb.f_djh from tbspddcb cb order by cb.f_spbm");
    EXPECT_EQ(parted->LastReadParts(), 1);
    // No index leads with the column.
    Read(*parted, "select cb.f_djh,count(*) from tbspddcb cb group by cb.f_djh order by cb.f_djh");
    EXPECT_EQ(parted->LastReadParts(), 1);
    auto memory = OpenFixtureHost(":memory:", "SQLSERVER", 3);
    Read(*memory, "select cb.f_spbm,count(*) from tbspddcb cb group by cb.f_spbm order by cb.f_spbm");
    EXPECT_EQ(memory->LastReadParts(), 1);
}

// A large result read whole, its rows stored on a thread of their own in runs, gives the rows of
// one store: a number column that turns text in an early run is text in the later ones, and
// keeps a blank text there as text, as one store does.
TEST_F(ReadInParts, ALargeReadGivesTheRowsOfOneStore)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("large.db");
    {
        TSqliteDb db(path);
        db.Exec("create table t(k integer, x real, s text);"
                "with recursive n(i) as (select 0 union all select i+1 from n where i<150000) "
                "insert into t select i, case when i=1000 then 'abc' when i>=140000 and i%2=0 then '  ' "
                "when i%7=0 then null else i*0.25 end, case when i%5=0 then null else 'w'||(i%13) end from n");
    }
    auto host = OpenFixtureHost(path, "SQLSERVER", 1);
    const QString sql = QStringLiteral("select k,x,s,k*0.5 h from t order by k");
    const TRecordStore one = host->SelectStore(sql);
    const RecordsetPtr rs = Read(*host, sql);
    ASSERT_TRUE(rs);
    ExpectSameRows(one, rs->Store(), "large");
    EXPECT_EQ(rs->Store().RowCount(), 150001);
    EXPECT_EQ(rs->Store().Utf8(140000, 1), "  ");
}

namespace {

// Counting to two hundred million: a read that lasts until it is stopped.
const QString kEndless = QStringLiteral(
    "with recursive n(i) as (select 1 union all select i+1 from n where i<200000000) select count(*) from n");
// Its numbers as rows.
const QString kEndlessRows = QStringLiteral(
    "with recursive n(i) as (select 1 union all select i+1 from n where i<200000000) select i from n");
// The same in each part of a split read.
const QString kEndlessParts = QStringLiteral(
    "select cb.f_spbm,count(*) from tbspddcb cb where cb.f_dhsl < (with recursive n(i) as (select 1 union all "
    "select i+1 from n where i<200000000) select count(*) from n) group by cb.f_spbm order by cb.f_spbm");

// Calls Check on each turn of the events while a read waits; then presses Esc in Window.
struct TDuringTheRead {
    QTimer Timer;
    int Turns = 0;
    TDuringTheRead(QWidget& Window, int EscAfter)
    {
        Timer.setInterval(20);
        QObject::connect(&Timer, &QTimer::timeout, [this, &Window, EscAfter] {
            if (++Turns == EscAfter) {
                // Keys first that must not reach the window; the Esc.
                for (int key : {int(Qt::Key_A), int(Qt::Key_F2), int(Qt::Key_Escape)}) {
                    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                    QApplication::sendEvent(&Window, &press);
                }
            }
        });
        Timer.start();
    }
};

// A widget that counts the keys it gets.
class TKeyCounter : public QWidget {
public:
    int Keys = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++Keys; }
};

// Nothing left half done: no connection of the file in a transaction (a checkpoint of the whole
// log finds no reader), no statement of the host's running.
void ExpectAllAtRest(TCoorDispHost& Host, const QString& Path)
{
    EXPECT_EQ(sqlite3_get_autocommit(Host.Db().Handle()), 1);
    for (sqlite3_stmt* s = sqlite3_next_stmt(Host.Db().Handle(), nullptr); s; s = sqlite3_next_stmt(Host.Db().Handle(), s))
        EXPECT_FALSE(sqlite3_stmt_busy(s)) << sqlite3_sql(s);
    TSqliteDb other(Path);
    TSqliteStmt checkpoint(other, "pragma wal_checkpoint(truncate)");
    ASSERT_TRUE(checkpoint.Step());
    EXPECT_EQ(checkpoint.Value(0).toInt(), 0) << "a reader still holds the log";
}

} // namespace

TEST_F(ReadInParts, EscStopsTheReadWhileTheWindowsLiveAndTheKeysGoNowhere)
{
    TKeyCounter window;
    window.show();
    // A read of one row at its end, one of rows without end stored as they come, one in parts.
    for (const auto& [parts, sql] : {std::pair{1, kEndless}, std::pair{1, kEndlessRows}, std::pair{3, kEndlessParts}}) {
        auto host = OpenFixtureHost(FPath, "SQLSERVER", parts);
        TDuringTheRead during(window, 10);
        QVariant data;
        EXPECT_FALSE(host->OpenRecordset(sql, data));
        EXPECT_EQ(data.toStringList(), QStringList{QStringLiteral("查询已取消")});
        // The timer ran all along; the keys reached nobody.
        EXPECT_GE(during.Turns, 10);
        EXPECT_EQ(window.Keys, 0);
        EXPECT_EQ(host->LastReadParts(), parts);
        ExpectAllAtRest(*host, FPath);
        // The next read runs as ever.
        const RecordsetPtr rs = Read(*host, "select cb.f_spbm,count(*) from tbspddcb cb group by cb.f_spbm order by cb.f_spbm");
        ASSERT_TRUE(rs);
        EXPECT_GT(rs->RecordCount(), 300);
    }
}

// A short read does not turn to the events: keys typed ahead of it reach the screen after it.
TEST_F(ReadInParts, KeysTypedAheadOfAShortReadAreKept)
{
    TKeyCounter window;
    window.show();
    auto host = OpenFixtureHost(FPath, "SQLSERVER", 1);
    for (int key : {int(Qt::Key_1), int(Qt::Key_Return)})
        QApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QVariant data;
    EXPECT_TRUE(host->OpenRecordset(QStringLiteral("select count(*) from tbspda"), data));
    QApplication::processEvents();
    EXPECT_EQ(window.Keys, 2);
}

// A member called by a timer while a read waits is refused, not run on the database meanwhile.
TEST_F(ReadInParts, TheHostIsBusyDuringARead)
{
    auto host = OpenFixtureHost(FPath, "SQLSERVER", 1);
    QWidget window;
    QStringList answered;
    QTimer::singleShot(200, [&] {
        QVariant v;
        host->OpenQuery("select 1", v);
        answered = v.toStringList();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&window, &esc);
    });
    QVariant data;
    EXPECT_FALSE(host->OpenRecordset(kEndless, data));
    EXPECT_EQ(answered, QStringList{QStringLiteral("宿主正在执行查询，请稍候再试。")});
}

// The load the host's own reads leave in the 1-minute average, which the parts of the next read
// do not count as other programs': the kernel's decay of one minute over each run.
TEST(OwnLoadAverage, DecaysAsTheKernelsAverage)
{
    const double now = 1000;
    struct TCase {
        std::vector<TOwnRun> Runs;
        double Expected;
    } cases[] = {
        {{}, 0},
        {{{now - 60, now, 6}}, 6 * (1 - std::exp(-1.0))},
        {{{now - 120, now - 60, 6}}, 6 * (std::exp(-1.0) - std::exp(-2.0))},
        {{{now - 2, now - 1, 4}, {now - 1.5, now, 1}}, 4 * (std::exp(-1 / 60.0) - std::exp(-2 / 60.0)) + (1 - std::exp(-1.5 / 60))},
        {{{now - 900, now - 600, 8}}, 8 * (std::exp(-10.0) - std::exp(-15.0))},
    };
    for (const TCase& c : cases)
        EXPECT_NEAR(OwnLoadAverage(c.Runs, now), c.Expected, 1e-12);
}
