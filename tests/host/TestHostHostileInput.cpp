// The host stand-in against input no screen of ours sends: stray bill numbers, numbers that are
// no numbers, statements that are no queries, huge values, a database it cannot write.
#include "host/CoorDispHost.h"
#include "support/QtPrinters.h"
#include "platform/win/TextCodec.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <gtest/gtest.h>

using namespace quarnhost;

namespace {

// The period every bill number in these tests starts with; SetUp stores the same value in
// tbSysMsg, so the host and the expectations agree on it.
const QString kPeriod = QStringLiteral("202601");

// A store with one department, one supplier and one goods: just what a save needs.
class HostileFixture : public ::testing::Test {
protected:
    // Each test gets a fresh database in its own temporary directory and a fixed clock, so dates
    // the host derives repeat from run to run.
    void SetUp() override
    {
        THostOptions o;
        o.DatabasePath = FDir.filePath("hostile.db");
        o.OperatorCode = "0001";
        o.Clock = QDateTime(QDate(2026, 1, 15), QTime(9, 0));
        FHost = TCoorDispHost::Create(o);
        TSqliteDb& db = FHost->Db();
        // The codes inserted here are exactly those AddBill and Packet refer to: department 01
        // with 0201 below it, supplier S1 and goods G1.
        db.Exec("insert into tbSysMsg values('dqny','202601');"
                "insert into tbbmda(f_bmbm,f_bmmc,f_bmlx,f_jb,f_mj) values('01','总部','00',1,0);"
                "insert into tbbmda(f_bmbm,f_bmmc,f_bmlx,f_jb,f_mj) values('0201','东区','01',2,1);"
                "insert into tbcsda(f_csbm,f_csmc,f_jb,f_mj) values('S1','供应商',1,1);"
                "insert into tbspda(f_spbm,f_spmc,f_sl,f_jldw,f_xsdj,f_jb,f_mj) "
                "values('G1','商品',13,'瓶',2,1,1);");
    }
    // Writes an order header straight into the table, past the host, so a test can seed numbers
    // the host would not produce itself; binding the number as a parameter keeps odd text
    // unchanged.
    void AddBill(const QString& djh)
    {
        FHost->Db().Run("insert into tbspddzb(f_ddlx,f_djh,f_dhbm,f_chbm,f_rhbm,f_dhrq,f_yxrq) "
                        "values('2',?,'01','S1','0201','20260110','20260110')",
                        {djh});
    }
    // A string quantity is declared as a string field, so text such as "1e309" reaches the host
    // unparsed; any other quantity is declared as a float.
    static QByteArray Packet(const QString& djh, const QVariant& qty, const QVariant& price)
    {
        const TFieldType qtyType = qty.typeId() == QMetaType::QString ? ftString : ftFloat;
        return EncodeDataPacket({{"f_djh", ftString, 0}, {"f_chbm", ftString, 0},
                                 {"f_rhbm", ftString, 0}, {"f_dhbm", ftString, 0},
                                 {"f_spbm", ftString, 0}, {"f_dhsl", qtyType, 0},
                                 {"f_dhdj", ftFloat, 0}},
                                {{djh, "S1", "0201", "01", "G1", qty, price}});
    }
    // Saves a new order: true with the stored number in Number, else false with the lines.
    bool SaveNew(const QByteArray& packet, QString& Number)
    {
        // The update call reads the packet from data and overwrites data with its answer. On
        // success that is the stored number; otherwise it is message lines, joined with '|' so
        // tests can search or split them.
        QVariant data = packet, params = "2\t0";
        const bool ok = FHost->RunUpdateFunction(0, data, params);
        Number = ok ? data.toString() : data.toStringList().join('|');
        return ok;
    }
    // Asks the host for the next number with the tab-separated period, department 01 and "2". The
    // returned variant holds either the number or message lines.
    QVariant NewBillNo(bool& ok)
    {
        QVariant data, params = kPeriod + "\t01\t2";
        ok = FHost->RunQueryFunction(0, data, params);
        return data;
    }
    // Every stored bill number in order, comma-joined, so a whole table can be compared before and
    // after a refused call; an empty table gives "".
    QString Bills()
    {
        QStringList out;
        TSqliteStmt st(FHost->Db(), "select f_djh from tbspddzb order by f_djh");
        while (st.Step())
            out << st.Text(0);
        return out.join(',');
    }

    QTemporaryDir FDir;
    TComPtr<TCoorDispHost> FHost;
};

// Only numbers of exactly the period plus six digits count toward the next one. For example,
// stored 202601000001 and 202601ABCDEF give 202601000002, although ABCDEF sorts above 000001 as
// text. A 13-character number and another period's number are ignored.
TEST_F(HostileFixture, BillNumbersCountOnlyThePeriodsOwnForm)
{
    struct TCase { QStringList Stored; QString Next; };
    const QList<TCase> cases = {
        {{"202601ABCDEF"}, "202601000001"},
        {{"202601000001", "202601ABCDEF"}, "202601000002"},   // text maximum would give 1 again
        {{"202601 00001", "202601000009"}, "202601000010"},
        {{"2026010000099", "202601000007"}, "202601000008"},  // a 13-character number is not one
        {{"202512000500"}, "202601000001"},
    };
    for (const TCase& c : cases) {
        // Both tables are emptied so each case starts from its own stored numbers only, without
        // the orders saved by the previous case's loop.
        FHost->Db().Exec("delete from tbspddzb; delete from tbspddcb");
        for (const QString& b : c.Stored)
            AddBill(b);
        bool ok = false;
        EXPECT_EQ(NewBillNo(ok).toString(), c.Next) << c.Stored.join(',').toStdString();
        EXPECT_TRUE(ok);
        // Whatever number the screen proposes, the host stores the next of its own.
        for (const QString& proposed : {QStringLiteral("202601ABCDEF"), QStringLiteral("202601 00001"),
                                       c.Stored.first()}) {
            QString number;
            // The proposals include a malformed number, one with a space and an already stored
            // one; each save must still succeed, and the check covers only the stored number's
            // length and period prefix.
            ASSERT_TRUE(SaveNew(Packet(proposed, 2.0, 1.5), number)) << number.toStdString();
            EXPECT_EQ(number.size(), 12);
            EXPECT_TRUE(number.startsWith(kPeriod));
        }
    }
}

// With 202601999999 stored, the six-digit counter has no next value. Both the number query and a
// save must fail with the exhausted-range message and leave the table as it was.
TEST_F(HostileFixture, TheEndOfTheNumberRangeIsRefusedPlainly)
{
    AddBill("202601999999");
    const QString before = Bills();
    bool ok = true;
    const QVariant offered = NewBillNo(ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(offered.toStringList().join("").contains(QStringLiteral("已用完")));
    QString lines;
    EXPECT_FALSE(SaveNew(Packet("", 2.0, 1.5), lines));
    EXPECT_TRUE(lines.contains(QStringLiteral("已用完"))) << lines.toStdString();
    EXPECT_EQ(Bills(), before);
}

// The last case has finite inputs whose product, 1e400, exceeds the double range. Its refusal
// therefore names f_dhje, a field the packet never sends.
TEST_F(HostileFixture, NonFiniteFiguresAreRefusedByName)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct TCase { QVariant Qty; QVariant Price; const char* Field; };
    const QList<TCase> cases = {
        {nan, 1.5, "f_dhsl"},
        {2.0, -inf, "f_dhdj"},
        {QStringLiteral("1e309"), 1.5, "f_dhsl"},
        {1e200, 1e200, "f_dhje"}, // finite figures whose amount is not
    };
    for (const TCase& c : cases) {
        QString lines;
        EXPECT_FALSE(SaveNew(Packet("", c.Qty, c.Price), lines)) << c.Field;
        EXPECT_TRUE(lines.contains(QLatin1String(c.Field))) << lines.toStdString();
        // No order may be stored for any refused case.
        EXPECT_EQ(Bills(), "") << c.Field;
    }
}

TEST_F(HostileFixture, TheReadPathRunsQueriesOnly)
{
    const QString attached = FDir.filePath("attached.db");
    const QStringList refused = {
        "begin",
        "begin immediate",
        "savepoint a",
        "attach '" + attached + "' as x",
        "pragma synchronous=off",
        "pragma query_only=1",
        "pragma writable_schema=1",
        "pragma table_info(tbspda)",
        "insert into tbbmda(f_bmbm) values('99')",
        "select 1; delete from tbspda",
        "create table t(a)",
    };
    for (const QString& sql : refused) {
        QVariant data;
        EXPECT_FALSE(FHost->OpenQuery(sql, data)) << sql.toStdString();
        EXPECT_FALSE(data.toStringList().isEmpty()) << sql.toStdString();
        EXPECT_FALSE(FHost->OpenRecordset(sql, data)) << sql.toStdString();
    }
    // Running the attach would have created this file, so its absence shows the refused statement
    // had no effect.
    EXPECT_FALSE(QFile::exists(attached));
    // A plain select and a recursive query that begins with WITH both count as reads.
    for (const QString& sql : {QStringLiteral("select f_spmc from tbspda"),
                               QStringLiteral("with t(n) as (select 1 union all select n+1 from t "
                                              "where n<3) select count(*) from t")}) {
        QVariant data;
        EXPECT_TRUE(FHost->OpenQuery(sql, data)) << data.toStringList().join('|').toStdString();
    }
    // Nothing of the above left the connection in a state that stops a save.
    QString number;
    // A save succeeding afterwards shows no refused statement left a transaction open or the
    // connection read-only.
    EXPECT_TRUE(SaveNew(Packet("", 2.0, 1.5), number)) << number.toStdString();
}

// Each parameter string carries a 10002-character value with CR LF inside, for two query and two
// update functions. The refusal text must stay under 120 characters, hold no line break and show
// an ellipsis (U+2026) where the echo was cut.
TEST_F(HostileFixture, RefusalsShowAShortLineOfTheInput)
{
    const QString huge = QString(5000, QLatin1Char('9')) + "\r\n" + QString(5000, QLatin1Char('x'));
    struct TCase { bool Update; int No; QString Params; };
    const QList<TCase> cases = {
        {false, 0, huge + "\t01\t2"},
        {false, 31, kPeriod + "\t\t2\t" + huge},
        {true, 1, "01\t2\t" + huge},
        {true, 43, "2\t20260115\t" + huge + "\tS1"},
    };
    for (const TCase& c : cases) {
        QVariant data, params = c.Params;
        const bool ok = c.Update ? FHost->RunUpdateFunction(c.No, data, params)
                                 : FHost->RunQueryFunction(c.No, data, params);
        EXPECT_FALSE(ok) << c.No;
        const QString text = data.toStringList().join('|');
        EXPECT_LT(text.size(), 120) << c.No << text.left(200).toStdString();
        EXPECT_FALSE(text.contains('\r') || text.contains('\n')) << c.No;
        EXPECT_TRUE(text.contains(QChar(0x2026))) << c.No << text.toStdString();
    }
    // EchoText turns CR and LF each into a space, so "a\r\nb" becomes "a  b", and leaves a
    // 40-character value whole.
    EXPECT_EQ(EchoText("a\r\nb"), "a  b");
    EXPECT_EQ(EchoText(QString(40, 'z')), QString(40, 'z'));
}

TEST_F(HostileFixture, StorageFailuresSayWhatWasNotDone)
{
    // query_only makes every write on this connection fail as a read-only file would. The save
    // must answer with exactly two lines: what was not done, then why.
    FHost->Db().Exec("pragma query_only=1"); // the file as if it could not be written
    QString lines;
    ASSERT_FALSE(SaveNew(Packet("", 2.0, 1.5), lines));
    const QStringList parts = lines.split('|');
    ASSERT_EQ(parts.size(), 2) << lines.toStdString();
    EXPECT_EQ(parts[0], QStringLiteral("直配订单没有保存。"));
    EXPECT_EQ(parts[1], QStringLiteral("数据库只能读取，不能写入：数据库文件或它所在的文件夹不允许写入。"));

    QVariant data;
    // SQLite errors are reported by kind as a second line under a common first line: a missing
    // table, a missing column, and a syntax error near a token.
    ASSERT_FALSE(FHost->OpenQuery("select f_x from nowhere", data));
    EXPECT_EQ(data.toStringList(), QStringList({QStringLiteral("执行SQL语句出错："), QStringLiteral("数据表 nowhere 不存在。")}));
    ASSERT_FALSE(FHost->OpenQuery("select f_x from tbspda", data));
    EXPECT_EQ(data.toStringList().value(1), QStringLiteral("字段 f_x 不存在。"));
    ASSERT_FALSE(FHost->OpenQuery("select f_spbm frm tbspda", data));
    EXPECT_EQ(data.toStringList().value(1), QStringLiteral("SQL 语句在“tbspda”附近有语法错误。"));
}

// A file that is neither empty nor a database must raise EHostSqlError and keep its contents. An
// empty file is filled with demo data.
TEST(HostDemoDatabase, ReplacesOnlyADatabaseOrAnEmptyFile)
{
    QTemporaryDir dir;
    const QString text = dir.filePath("notes.txt");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("my notes, not a database\n");
    f.close();
    EXPECT_THROW(TCoorDispHost::CreateDemoDatabase(text, TDemoOptions{}), EHostSqlError);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "my notes, not a database\n");
    f.close();

    const QString empty = dir.filePath("empty.db");
    QFile e(empty);
    ASSERT_TRUE(e.open(QIODevice::WriteOnly));
    e.close();
    TCoorDispHost::CreateDemoDatabase(empty, TDemoOptions{});
    TSqliteDb db(empty);
    EXPECT_GT(db.Scalar("select count(*) from tbspda").toInt(), 0);
    // A database is replaced.
    db.Exec("delete from tbspda");
    TCoorDispHost::CreateDemoDatabase(empty, TDemoOptions{});
    EXPECT_GT(TSqliteDb(empty).Scalar("select count(*) from tbspda").toInt(), 0);
}

} // namespace
