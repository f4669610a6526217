// The host stand-in end to end on the fixture database: members, numbered operations, statements.
#include "host/CoorDispHost.h"
#include "support/QtPrinters.h"
#include "support/fixture/HostFixture.h"

#include "platform/data/Recordset.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <thread>
#include <gtest/gtest.h>

using namespace quarnhost;

namespace {

// Tests a TCoorDispHost opened on a freshly built fixture database by calling its numbered query
// and update functions with tab-joined parameter strings, then checking both the answers and the
// rows left in the tables. SetUp runs once per test and builds the database in that test's own
// temporary folder, so one test's writes never reach another. Query expects success and returns
// the data variant, while Update returns the bool so that refusals can be asserted. Scalar and
// Dump read the tables directly through the host's connection. When a call fails, the host leaves
// its messages in data as a string list. Several tests open a second host on the same file to act
// as another workstation.
const QString kPeriod = FixturePeriod;
// Lets the case tables name the fixture's orders by index. Bill(6) and later are the numbers the
// host hands out next, as the save tests check.
QString Bill(int n) { return FixtureBill(n); }

class HostFixture : public ::testing::Test {
protected:
    // FDir is removed along with the fixture, so every test starts from the same fixture contents.
    // The default host reports its kind as SQLSERVER.
    void SetUp() override
    {
        FPath = FDir.filePath("fixture.db");
        CreateHostFixture(FPath);
        FHost = OpenHost("SQLSERVER");
    }
    // Each call opens a further connection on the same file. Tests use it to act as a second
    // workstation or to open a DB2-kind host.
    TComPtr<TCoorDispHost> OpenHost(const QString& kind) { return OpenFixtureHost(FPath, kind); }
    // The parameters go to the host as one tab-separated string. On failure the host's messages
    // are printed next to the function number. The data is returned even then, so the caller's own
    // check shows what came back.
    QVariant Query(int no, const QStringList& params)
    {
        QVariant data, p = params.join('\t');
        EXPECT_TRUE(FHost->RunQueryFunction(no, data, p)) << no << " " << data.toStringList().join("|").toStdString();
        return data;
    }
    // Unlike Query, this does not expect success, so refusal cases can be asserted. Data works
    // both ways: the packet to save goes in, and the new bill number, a result packet or the error
    // messages come back.
    bool Update(int no, QVariant& data, const QStringList& params)
    {
        QVariant p = params.join('\t');
        return FHost->RunUpdateFunction(no, data, p);
    }
    TPacketData Rows(const QString& sql)
    {
        QVariant data;
        EXPECT_TRUE(FHost->OpenQuery(sql, data)) << data.toStringList().join("|").toStdString();
        return data.typeId() == QMetaType::QByteArray ? DecodeDataPacket(data.toByteArray()) : TPacketData{};
    }
    // Reads through the host's own connection without going through the numbered functions, so a
    // check sees exactly what was stored. SQLite's || concatenation lets a single call check
    // several columns.
    QString Scalar(const QString& sql) { return FHost->Db().Scalar(sql).toString(); }
    // Builds a fingerprint with one entry per bill and state, followed by that bill's line count,
    // sorted and joined by ';'. Comparing the fingerprint before and after a call shows whether
    // orders or lines were added, removed or moved to another state.
    QString Dump()
    {
        QString s;
        TSqliteStmt st(FHost->Db(), "select f_djh||f_ddzt||count(*) from tbspddzb zb join tbspddcb cb "
                                    "using(f_ddlx,f_djh,f_dhbm) group by f_djh,f_ddzt order by 1");
        while (st.Step())
            s += st.Text(0) + ";";
        return s;
    }

    QTemporaryDir FDir;
    QString FPath;
    TComPtr<TCoorDispHost> FHost;
};

// Field names are matched without regard to case, because packets mix f_Djh and f_djh. A row past
// the end gives an empty string, and an unknown field gives "<no field>", so a test can tell a
// missing column from an empty cell.
QString Cell0(const TPacketData& p, const QString& name, int row = 0)
{
    for (int i = 0; i < p.Fields.size(); ++i)
        if (p.Fields[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return row < p.Rows.size() ? p.Rows[row][i].toString() : QString();
    return QStringLiteral("<no field>");
}

// Builds a one-line save packet. Its fixed values are f_rhbm 0201, f_dhbm 01, the two dates,
// f_jldwlx 3 and a price of 1.0. An empty or already taken djh leaves the host to choose the next
// free number, as the save tests show.
QByteArray SavePacket(const QString& djh, const QString& supplier, const QString& goods, double qty)
{
    return EncodeDataPacket(
        {{"f_Djh", ftString, 0}, {"f_chbm", ftString, 0}, {"f_rhbm", ftString, 0},
         {"f_dhbm", ftString, 0}, {"f_dhrq", ftString, 0}, {"f_yxrq", ftString, 0},
         {"f_spbm", ftString, 0}, {"f_jldwlx", ftInteger, 0}, {"f_dhsl", ftFloat, 0},
         {"f_dhdj", ftFloat, 0}},
        {{djh, supplier, "0201", "01", "20260115", "20260120", goods, 3, qty, 1.0}});
}

// One line per goods code, as SavePacket makes its one line.
QByteArray SavePacketOf(const QStringList& goods)
{
    // Starts from a one-line packet with an empty bill number, so the host numbers the saved
    // order.
    TPacketData p = DecodeDataPacket(SavePacket("", "01", goods.value(0), 1));
    for (int i = 1; i < goods.size(); ++i) {
        // Each extra line copies the first one and replaces only column 6, which is f_spbm in
        // SavePacket's field order. Reordering SavePacket's fields would make this overwrite a
        // different column.
        p.Rows.append(p.Rows.first());
        p.Rows.last()[6] = goods.at(i);
    }
    return EncodeDataPacket(p.Fields, p.Rows);
}

} // namespace

TEST_F(HostFixture, MembersAnswerFromTheDatabaseAndClock)
{
    QVariant v;
    ASSERT_TRUE(FHost->GetCurrentYearMonth(v));
    EXPECT_EQ(v.toString(), kPeriod);
    ASSERT_TRUE(FHost->GetCurrentDateTime(v));
    EXPECT_EQ(v.toString(), "2026011510:20:30");
    // Characters 8 to 15 of "2026011510:20:30" are "10:20:30", so the time follows the eight-digit
    // date with no separator between them.
    EXPECT_EQ(v.toString().mid(8, 8), "10:20:30");
    ASSERT_TRUE(FHost->GetDepartmentCodeStructure(v));
    EXPECT_EQ(v.toString().left(1), "2");
    // In the fixture, right 9001 is granted to staff 0001 and not to staff 0002.
    EXPECT_TRUE(FHost->CheckUserRight("0001", "9001"));
    EXPECT_FALSE(FHost->CheckUserRight("0002", "9001"));
    // GetStaffRecord takes the staff code in v and replaces it with a packet that holds that
    // person's record.
    v = "0002";
    ASSERT_TRUE(FHost->GetStaffRecord(1, v));
    EXPECT_EQ(Cell0(DecodeDataPacket(v.toByteArray()), "f_zymc"), QStringLiteral("张三"));
    // The staff and goods are the same in both calls; only the department changes the answer, with
    // 0201 inside the scope and 0301 outside it.
    EXPECT_TRUE(FHost->IsGoodsInManagedScope("0201", "0002", "100100001"));
    EXPECT_FALSE(FHost->IsGoodsInManagedScope("0301", "0002", "100100001"));
    EXPECT_EQ(FHost->GetDatabaseKind().toString(), "SQLSERVER");
}

// The parameters are the period, the ordering department (empty for any), "2", the current bill
// for next and prior, and last the state filter, as the cases show. When no bill qualifies, the
// answer is "0".
TEST_F(HostFixture, NavigatesByPeriodDepartmentAndState)
{
    struct TNav { int No; QStringList Params; QString Expected; };
    const QList<TNav> cases = {
        {qfFirstBill, {kPeriod, "", "2", "1"}, Bill(2)},
        {qfLastBill, {kPeriod, "", "2", "1"}, Bill(5)},
        {qfNextBill, {kPeriod, "", "2", Bill(2), "1"}, Bill(5)},
        {qfNextBill, {kPeriod, "", "2", "", "1"}, Bill(2)},  // empty current bill: the first
        {qfPriorBill, {kPeriod, "", "2", Bill(2), "1"}, "0"},  // none before the first
        {qfNextBill, {kPeriod, "", "2", Bill(5), "1"}, "0"},
        {qfFirstBill, {kPeriod, "", "2", "3"}, Bill(4)},
        {qfFirstBill, {kPeriod, "02", "2", "1"}, "0"},  // other ordering department
        {qfFirstBill, {"202512", "", "2", "1"}, "202512000001"},  // previous month's order
        {qfFirstBill, {kPeriod, "01", "2", "0"}, Bill(1)},
    };
    // All cases share one loop, so the failure message prints the function number and parameters
    // to identify the case.
    for (const TNav& c : cases)
        EXPECT_EQ(Query(c.No, c.Params).toString(), c.Expected) << c.No << " " << c.Params.join(",").toStdString();
}

// From the table: confirming works only from 0 and gives 1. A confirmed order can be suspended (3)
// or terminated (2). Termination is refused from 0 and 3, and an unknown bill is refused without
// creating a row. Every refused step must leave messages and keep the state.
TEST_F(HostFixture, StateMachineAllowsOnlyItsSteps)
{
    struct TStep { int No; QString Bill; bool Ok; QString StateAfter; };
    const QList<TStep> steps = {
        {ufTerminateBill, Bill(1), false, "0"},  // a pending order cannot be terminated
        {ufSuspendBill, Bill(1), false, "0"},
        {ufConfirmBill, Bill(1), true, "1"},  // confirm
        {ufConfirmBill, Bill(1), false, "1"},  // not twice
        {ufSuspendBill, Bill(1), true, "3"},  // suspend
        {ufTerminateBill, Bill(1), false, "3"},
        {ufTerminateBill, Bill(2), true, "2"},  // terminate
        {ufConfirmBill, Bill(3), false, "2"},
        {ufConfirmBill, Bill(99), false, ""},
    };
    for (const TStep& s : steps) {
        QVariant data;
        // The parameters are the ordering department, "2", the bill, and the operator's code and
        // name. Suspension also takes a reason, which the final check finds stored in f_zzbz.
        QStringList params{"01", "2", s.Bill, "0002", QStringLiteral("张三")};
        if (s.No == ufSuspendBill)
            params << QStringLiteral("成批中止");
        EXPECT_EQ(Update(s.No, data, params), s.Ok) << s.No << " " << s.Bill.toStdString();
        if (!s.Ok) {
            EXPECT_FALSE(data.toStringList().isEmpty());
        }
        // No row exists for Bill(99), so Scalar answers "" there.
        EXPECT_EQ(Scalar("select f_ddzt from tbspddzb where f_djh='" + s.Bill + "'"), s.StateAfter);
    }
    // The confirm step stored the operator's name in f_qrrmc, and the later suspend step stored
    // the reason in f_zzbz, both on Bill(1).
    EXPECT_EQ(Scalar("select f_qrrmc||f_zzbz from tbspddzb where f_djh='" + Bill(1) + "'"),
              QStringLiteral("张三成批中止"));
    // The minimum of f_dhzzbz is 1 only if every line of the terminated order carries 1.
    EXPECT_EQ(Scalar("select min(f_dhzzbz) from tbspddcb where f_djh='" + Bill(2) + "'"), "1");
}

TEST_F(HostFixture, SaveDerivesUnitPricesAndNumbers)
{
    // The fixture's last bill in the period is Bill(5), so the next number is Bill(6).
    EXPECT_EQ(Query(qfNewBillNo, {kPeriod, "01", "2"}).toString(), Bill(6));
    // Bill(1) already exists, so the new order is stored as Bill(6), and that number is handed
    // back in data.
    QVariant data = SavePacket(Bill(1), "01", "100100001", 48); // number taken: next free used
    QVariant p = "2\t0";
    ASSERT_TRUE(FHost->RunUpdateFunction(ufSaveNewBill, data, p)) << data.toStringList().join("|").toStdString();
    EXPECT_EQ(data.toString(), Bill(6));
    // Figures for 48 at 1.0: the ratio is 24 to the stored unit; the price with tax is 1.13 and
    // 54.24 = 48 × 1.13. The amount is 48.0, and the retail amount is 96.0 = 48 × 2.0. The new
    // order is pending (0).
    EXPECT_EQ(Scalar("select f_jldw||'/'||f_dhdwbl||'/'||f_dhhsdj||'/'||f_dhje||'/'||f_dhhsje||'/'"
                     "||f_lsdj||'/'||f_lsje||'/'||f_ddzt from tbspddcb cb join tbspddzb zb "
                     "using(f_ddlx,f_djh,f_dhbm) where f_djh='" + Bill(6) + "'"),
              QStringLiteral("箱/24.0/1.13/48.0/54.24/2.0/96.0/0"));
    EXPECT_EQ(Query(qfNewBillNo, {kPeriod, "01", "2"}).toString(), Bill(7));
    // The entry screen sends no ordering department: the head office's own is stored.
    TPacketData noDept = DecodeDataPacket(SavePacket(Bill(7), "01", "100100002", 6));
    // Column 3 is f_dhbm in SavePacket's field order.
    noDept.Rows[0][3] = QString();
    data = EncodeDataPacket(noDept.Fields, noDept.Rows);
    p = "2\t0";
    ASSERT_TRUE(FHost->RunUpdateFunction(ufSaveNewBill, data, p)) << data.toStringList().join("|").toStdString();
    EXPECT_EQ(Scalar("select f_dhbm from tbspddzb where f_djh='" + Bill(7) + "'"), "01");
    // Numbering continues after the order saved without a department.
    EXPECT_EQ(Query(qfNewBillNo, {kPeriod, "01", "2"}).toString(), Bill(8));
    // Numbers run per period, so 202602 starts again at 000001.
    EXPECT_EQ(Query(qfNewBillNo, {"202602", "01", "2"}).toString(), "202602000001");
    // A four-character period given to qfNewBillNo makes the call fail.
    QVariant bad = "2026";
    QVariant q = "2026\t01\t2";
    EXPECT_FALSE(FHost->RunQueryFunction(qfNewBillNo, bad, q));
}

TEST_F(HostFixture, AColumnAddedToTheLinesTravelsWithTheOrder)
{
    // The added column gets a default of '', which the last check below expects for a packet that
    // lacks the field.
    FHost->Db().Exec("alter table tbspddcb add column f_jhbz text default ''");
    TPacketData lines = DecodeDataPacket(SavePacketOf({"100100001", "100100002"}));
    lines.Fields.append({"f_jhbz", ftString, 20});
    lines.Rows[0].append(QStringLiteral("上午送"));
    // A null cell is sent for the second line; once loaded, it reads back as an empty string.
    lines.Rows[1].append(QVariant());
    QVariant data = EncodeDataPacket(lines.Fields, lines.Rows);
    ASSERT_TRUE(Update(ufSaveNewBill, data, {"2", "0"})) << data.toStringList().join("|").toStdString();
    const QString bill = data.toString();
    const TPacketData loaded = DecodeDataPacket(Query(qfLoadBill, {kPeriod, "", "2", bill}).toByteArray());
    EXPECT_EQ(Cell0(loaded, "f_jhbz", 0), QStringLiteral("上午送"));
    EXPECT_EQ(Cell0(loaded, "f_jhbz", 1), QString());
    // A packet without the field stores the schema's default.
    data = SavePacketOf({"100100001"});
    ASSERT_TRUE(Update(ufSaveNewBill, data, {"2", "0"}));
    EXPECT_EQ(Scalar("select f_jhbz from tbspddcb where f_djh='" + data.toString() + "'"), "");
}

TEST_F(HostFixture, RefusedWritesLeaveTheDatabaseUnchanged)
{
    const QString before = Dump();
    struct TBad { int No; QVariant Data; QStringList Params; };
    // Each case must be refused. The load-goods case sends the department filter used in later
    // tests with "or 1=1" appended.
    const QList<TBad> cases = {
        {ufSaveNewBill, EncodeDataPacket({{"f_spbm", ftString, 0}}, {}), {"2", "0"}},  // empty packet
        {ufSaveNewBill, SavePacket("", "77", "100100001", 1), {"2", "0"}},  // supplier
        {ufSaveNewBill, SavePacket("", "01", "999", 1), {"2", "0"}},  // goods
        {ufSaveNewBill, SavePacketOf({"100100001", "100100001", "999"}), {"2", "0"}},  // goods, last line
        {ufSaveBill, SavePacket(Bill(2), "01", "100100001", 1), {}},  // confirmed
        {ufDeleteBill, QVariant(), {"01", "2", Bill(2)}},  // delete confirmed
        {ufLoadGoods, QVariant(), {"2", "20260115", "(f_bmbm='02') or 1=1", "01", "", "0001", "1", "0", "1", "0", "0"}},
    };
    // Each refused call must also leave its messages in data.
    for (const TBad& c : cases) {
        QVariant data = c.Data;
        EXPECT_FALSE(Update(c.No, data, c.Params)) << c.No;
        EXPECT_FALSE(data.toStringList().isEmpty()) << c.No;
    }
    // An unchanged Dump shows that nothing was partly stored. The packet whose bad goods is on its
    // last line must not keep its first two lines.
    EXPECT_EQ(Dump(), before);
    QVariant data;
    // A pending order is deleted together with its lines.
    EXPECT_TRUE(Update(ufDeleteBill, data, {"01", "2", Bill(1)}));
    EXPECT_EQ(Scalar("select count(*) from tbspddcb where f_djh='" + Bill(1) + "'"), "0");
}

TEST_F(HostFixture, SaveStoresEveryLineOfAGoodsThatRepeats)
{
    QVariant data = SavePacketOf({"100100001", "100100002", "100100001"});
    ASSERT_TRUE(Update(ufSaveNewBill, data, {"2", "0"})) << data.toStringList().join("|").toStdString();
    EXPECT_EQ(Scalar("select group_concat(f_dnxh||':'||f_spbm||'/'||f_lsdj, ' ') from (select * from tbspddcb "
                     "where f_djh='" + data.toString() + "' order by f_dnxh)"),
              Scalar("select '0:100100001/'||a.f_xsdj||' 1:100100002/'||b.f_xsdj||' 2:100100001/'||a.f_xsdj "
                     "from tbspda a, tbspda b where a.f_spbm='100100001' and b.f_spbm='100100002'"));
}

// Both connections save under the free number Bill(6). They must still end up with different
// numbers, so the second save has to move past the first.
TEST_F(HostFixture, TwoConnectionsSaveDistinctBills)
{
    auto other = OpenHost("SQLSERVER");
    QVariant a = SavePacket(Bill(6), "01", "100100002", 6), b = a;
    QVariant p1 = "2\t0", p2 = p1;
    ASSERT_TRUE(FHost->RunUpdateFunction(ufSaveNewBill, a, p1));
    ASSERT_TRUE(other->RunUpdateFunction(ufSaveNewBill, b, p2));
    EXPECT_NE(a.toString(), b.toString());
}

TEST_F(HostFixture, LoadBillAndStockFigures)
{
    QVariant data;
    // The last two parameters are the two flags that a later test calls CalcKcl and Calcbv.
    QVariant p = QStringList{kPeriod, "01", "2", Bill(5), "1", "1"}.join('\t');
    ASSERT_TRUE(FHost->RunQueryFunction(qfLoadBill, data, p));
    const TPacketData bill = DecodeDataPacket(data.toByteArray());
    ASSERT_EQ(bill.Rows.size(), 2);
    EXPECT_EQ(Cell0(bill, "f_rhbmmc"), QStringLiteral("东区配送"));
    EXPECT_EQ(Cell0(bill, "f_yymc", 1), QStringLiteral("质量问题"));
    EXPECT_EQ(Cell0(bill, "f_kcsl"), "120");
    p = QStringList{kPeriod, "01", "2", Bill(98)}.join('\t');
    // Loading an unknown bill fails.
    EXPECT_FALSE(FHost->RunQueryFunction(qfLoadBill, data, p));

    // In department 02 the same goods shows a stock of 240.
    EXPECT_EQ(Cell0(DecodeDataPacket(Query(qfStockRates, {kPeriod, "02", "100100001", "2", "1", "1"}).toByteArray()),
                    "f_kcsl"), "240");
    EXPECT_TRUE(Query(qfCheckSupplierGoods, {kPeriod, "100100001", "01", "0201"}).toBool());
    EXPECT_FALSE(Query(qfCheckSupplierGoods, {kPeriod, "100100001", "03", "0201"}).toBool()); // cleared out
    // A goods with no purchase price from supplier 01 gives an empty packet, not a failure.
    EXPECT_EQ(DecodeDataPacket(Query(qfLastPurchasePrice, {kPeriod, "100100006", "01", "0201"}).toByteArray()).Rows.size(), 0);
    // The parameters are the period, the goods, a divisor applied to the returned figures (12 in a
    // later test), the department, and the first and last day of the range.
    QVariant params = QStringList{kPeriod, "100100001", "1", "02", "20260105", "20260114"}.join('\t');
    ASSERT_TRUE(FHost->RunQueryFunction(qfJxcList, data, params));
    // There is one row per day from the 5th to the 14th of January.
    EXPECT_EQ(DecodeDataPacket(data.toByteArray()).Rows.size(), 10);
    // qfJxcList replaces the parameters with three tab-separated figures; later tests read [0] as
    // the opening stock and [2] as the current stock.
    EXPECT_EQ(params.toString().split('\t').size(), 3);
}

TEST_F(HostFixture, LoadGoodsProposesTheSuppliersGoods)
{
    QVariant data;
    // The supplier goes in the fourth place and the first-supplier flag (0 here) in the eighth, as
    // the first-supplier test varies them.
    ASSERT_TRUE(Update(ufLoadGoods, data, {"2", "20260115", "(f_bmbm='02')", "01", "", "0001", "1", "0", "1", "0", "0"}));
    const TPacketData rows = DecodeDataPacket(data.toByteArray());
    QStringList codes;
    // The field is asked for as f_Spbm; Cell0's case-insensitive match finds it.
    for (int r = 0; r < rows.Rows.size(); ++r)
        codes << Cell0(rows, "f_Spbm", r);
    EXPECT_FALSE(codes.contains("100100005")); // bundle
    ASSERT_TRUE(codes.contains("100100001"));
    const int r = codes.indexOf("100100001");
    EXPECT_EQ(Cell0(rows, "f_dwbl", r), "24");  // largest pack
    EXPECT_EQ(Cell0(rows, "f_dhsl", r), "0");   // 240 in stock already reaches the maximum
}

TEST_F(HostFixture, ConcurrentSavesFromTwoProcessesStayDistinct)
{
    // Two connections on one file, saving at the same time from two threads.
    auto other = OpenHost("SQLSERVER");
    QStringList got[2];
    // Only successful saves are recorded. A failed save lowers the count below 20, and a number
    // handed out twice lowers the set size.
    auto run = [&](TCoorDispHost* host, QStringList* out) {
        for (int i = 0; i < 10; ++i) {
            QVariant data = SavePacket("", "01", "100100002", 6), p = "2\t0";
            if (host->RunUpdateFunction(ufSaveNewBill, data, p))
                *out << data.toString();
        }
    };
    // The threads get raw pointers. FHost and other keep their hosts alive until both threads are
    // joined.
    std::thread a(run, FHost.get(), &got[0]), b(run, other.get(), &got[1]);
    a.join();
    b.join();
    const QStringList all = got[0] + got[1];
    EXPECT_EQ(all.size(), 20);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 20);
}

TEST_F(HostFixture, RecordsetTemplatesAndDb2Kind)
{
    QVariant data;
    ASSERT_TRUE(FHost->OpenRecordset("select f_djh,f_ddzt from tbspddzb where f_ddzt='1' order by f_djh", data));
    const RecordsetPtr rs = VariantToRecordset(data);
    ASSERT_TRUE(rs);
    // Three orders in the fixture are confirmed.
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(rs->FieldName(0), "f_djh");
    EXPECT_FALSE(FHost->OpenRecordset("select f_x from nowhere", data));
    // The second message names the table that is missing.
    EXPECT_EQ(data.toStringList().value(1), QStringLiteral("数据表 nowhere 不存在。")) << data.toStringList().join("|").toStdString();

    QTemporaryDir tpl;
    QFile f(tpl.filePath("a.xml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("<Report title=\"直配订单A\"/>").toUtf8());
    f.close();
    // One XML file in the folder gives one imported template under the given group name.
    EXPECT_EQ(ImportReportTemplates(FHost->Db(), tpl.path(), QStringLiteral("直配订单")), 1);
    ASSERT_TRUE(FHost->GetReportTemplates(QStringLiteral("直配订单"), data));
    const TPacketData t = DecodeDataPacket(data.toByteArray());
    ASSERT_EQ(t.Rows.size(), 1);
    EXPECT_EQ(Cell0(t, "f_reportname"), QStringLiteral("直配订单A"));
    // f_reportinfo holds the file's bytes in hex followed by '#'. Chopping the '#' and decoding
    // the rest gives back the XML written above.
    const QString hex = Cell0(t, "f_reportinfo");
    EXPECT_TRUE(hex.endsWith('#'));
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromHex(hex.chopped(1).toLatin1())),
              QStringLiteral("<Report title=\"直配订单A\"/>"));

    // A host opened with the DB2 kind reports that kind.
    EXPECT_EQ(OpenHost("DB2")->GetDatabaseKind().toString(), "DB2");
}

TEST_F(HostFixture, ChangeScreenDeletesWithItsEmptyDepartmentFilter)
{
    // The change screen sends its ordering-department filter, which is empty.
    QVariant data;
    // The empty department filter still finds the bill, but a confirmed order is refused.
    EXPECT_FALSE(Update(ufDeleteBill, data, {"", "2", Bill(2)})); // confirmed: refused
    EXPECT_FALSE(data.toStringList().isEmpty());
    EXPECT_EQ(Scalar("select count(*) from tbspddzb where f_djh='" + Bill(2) + "'"), "1");
    data = QVariant();
    // A pending order is deleted with the same empty filter, and its lines go with it.
    ASSERT_TRUE(Update(ufDeleteBill, data, {"", "2", Bill(1)})) << data.toStringList().join("|").toStdString();
    EXPECT_EQ(Scalar("select count(*) from tbspddzb where f_djh='" + Bill(1) + "'"), "0");
    EXPECT_EQ(Scalar("select count(*) from tbspddcb where f_djh='" + Bill(1) + "'"), "0");
}

TEST_F(HostFixture, SavedChangeMakesTheSavingOperatorTheMakerAndKeepsAmountsConsistent)
{
    // A line as the screens send it: amount and tax computed by the screen, no amount with tax.
    const QByteArray packet = EncodeDataPacket(
        {{"f_ddlx", ftString, 2}, {"f_djh", ftString, 12}, {"f_dhbm", ftString, 15},
         {"f_chbm", ftString, 15}, {"f_rhbm", ftString, 15}, {"f_dhrq", ftString, 8},
         {"f_yxrq", ftString, 8}, {"f_zdrbm", ftString, 15}, {"f_zdrmc", ftString, 50},
         {"f_dnxh", ftInteger, 0}, {"f_spbm", ftString, 15}, {"f_jldwlx", ftInteger, 0},
         {"f_dhsl", ftFloat, 0}, {"f_dhdj", ftFloat, 0}, {"f_dhje", ftFloat, 0},
         {"f_dhsj", ftFloat, 0}, {"f_sl", ftFloat, 0}, {"f_zpbz", ftString, 1}},
        {{"2", Bill(1), "01", "01", "0201", "20260115", "20260125", "0002", QStringLiteral("张三"),
          0, "100100002", 0, 1000.0, 1.23456, 1234.56, 160.49, 13.0, "0"}});
    QVariant data = packet, params; // Params unassigned, as the change screen sends it
    ASSERT_TRUE(FHost->RunUpdateFunction(ufSaveBill, data, params)) << data.toStringList().join("|").toStdString();
    // The maker becomes the saving operator 0002, and the validity date is taken from the packet.
    EXPECT_EQ(Scalar("select f_zdrbm||f_zdrmc||f_yxrq from tbspddzb where f_djh='" + Bill(1) + "'"),
              QStringLiteral("0002张三20260125"));
    // The amount and tax are stored as the screen sent them. The amount with tax is their sum:
    // 1234.56 + 160.49 = 1395.05.
    EXPECT_EQ(Scalar("select f_dhje||'/'||f_dhsj||'/'||f_dhhsje from tbspddcb where f_djh='"
                     + Bill(1) + "'"),
              "1234.56/160.49/1395.05");
}

// Two workstations change the same pending order: the save of the one that loaded it before the
// other's save is refused, and stores nothing; loaded again, it saves.
TEST_F(HostFixture, AChangeSavedElsewhereSinceLoadingIsRefused)
{
    auto other = OpenHost("SQLSERVER");
    // Loading the bill marks this connection's view of it. As the steps below show, a later save
    // is accepted only if no other connection saved the bill since then.
    const auto load = [](TCoorDispHost& Host) {
        QVariant data, p = QStringList{kPeriod, "", "2", Bill(1), "0", "0"}.join('\t');
        ASSERT_TRUE(Host.RunQueryFunction(qfLoadBill, data, p));
    };
    // The parameters are left unassigned, as the change screen sends them.
    const auto save = [](TCoorDispHost& Host, double Qty, QVariant& Data) {
        Data = SavePacket(Bill(1), "01", "100100001", Qty);
        QVariant params;
        return Host.RunUpdateFunction(ufSaveBill, Data, params);
    };
    const QString qty = "select group_concat(f_dhsl) from tbspddcb where f_djh='" + Bill(1) + "'";
    load(*FHost);
    load(*other);
    QVariant data;
    ASSERT_TRUE(save(*other, 7, data)) << data.toStringList().join("|").toStdString();
    // FHost loaded the bill before other saved it, so this save is refused with two messages, and
    // the quantity stays 7.
    EXPECT_FALSE(save(*FHost, 9, data));
    EXPECT_EQ(data.toStringList(),
              QStringList({QStringLiteral("直配订单 %1 打开后已被别人修改并保存，本次修改没有保存。").arg(Bill(1)),
                           QStringLiteral("请重新打开该订单，在它现在的内容上再作修改。")}));
    EXPECT_EQ(Scalar(qty), "7.0");
    // The other workstation saves again over its own save; this one, loaded anew, saves too.
    EXPECT_TRUE(save(*other, 8, data)) << data.toStringList().join("|").toStdString();
    load(*FHost);
    EXPECT_TRUE(save(*FHost, 9, data)) << data.toStringList().join("|").toStdString();
    EXPECT_EQ(Scalar(qty), "9.0");
    // FHost saved after other's last save, so other's view is now out of date.
    EXPECT_FALSE(save(*other, 6, data));
}

// Confirm, terminate and suspend act on what this workstation showed: a single screen's loaded
// order, the batch screen's listed one. Saved elsewhere since, the order stays as it is.
TEST_F(HostFixture, AStateChangeAfterASaveElsewhereIsRefusedUntilLookedAtAgain)
{
    auto other = OpenHost("SQLSERVER");
    const QString bill = Bill(1); // pending
    const auto load = [&](TCoorDispHost& Host) {
        QVariant data, p = QStringList{kPeriod, "", "2", bill}.join('\t');
        ASSERT_TRUE(Host.RunQueryFunction(qfLoadBill, data, p));
    };
    // As the batch screen lists orders: one row per order, its totals.
    const auto list = [&](TCoorDispHost& Host) {
        // A recordset listing that includes the bill counts as having looked at it, just as a load
        // does.
        QVariant data;
        ASSERT_TRUE(Host.OpenRecordset("select zb.f_djh,sum(cb.f_dhsl) f_dhsl from tbspddzb zb join tbspddcb cb "
                                       "using(f_ddlx,f_dhbm,f_djh) group by zb.f_djh order by zb.f_djh",
                                       data))
            << data.toStringList().join("|").toStdString();
    };
    // The other connection loads first, so that its own save is not refused.
    const auto changeElsewhere = [&](double Qty) {
        load(*other);
        QVariant data = SavePacket(bill, "01", "100100001", Qty), params;
        ASSERT_TRUE(other->RunUpdateFunction(ufSaveBill, data, params)) << data.toStringList().join("|").toStdString();
    };
    const auto act = [&](int FuncNo, QVariant& Data) {
        Data = QVariant();
        // The parameters are an empty department filter, "2", the bill, the operator's code and
        // name, and a reason, which suspension uses.
        QVariant p = QStringList{"", "2", bill, "0001", QStringLiteral("管理员"), QStringLiteral("缺货")}.join('\t');
        return FHost->RunUpdateFunction(FuncNo, Data, p);
    };
    // Joins the state, the f_qrrbm code and the f_zzrbm code with '/'. For example, "0//" means
    // pending with neither code set.
    const QString state = "select f_ddzt||'/'||f_qrrbm||'/'||f_zzrbm from tbspddzb where f_djh='" + bill + "'";
    const QString lines = "select group_concat(f_dhsl) from tbspddcb where f_djh='" + bill + "'";
    QVariant data;

    // Shown on a single screen, then changed elsewhere.
    load(*FHost);
    changeElsewhere(99);
    EXPECT_FALSE(act(ufConfirmBill, data));
    EXPECT_EQ(data.toStringList(),
              QStringList({QStringLiteral("直配订单 %1 显示之后已被别人修改并保存，没有确认。").arg(bill),
                           QStringLiteral("请重新查看该订单（重新打开或重新查询），看过它现在的内容后再确认。")}));
    EXPECT_EQ(Scalar(state), "0//");
    EXPECT_EQ(Scalar(lines), "99.0");

    // Listed by a search, then changed elsewhere: refused too; listed again, it is confirmed.
    list(*FHost);
    changeElsewhere(98);
    // The listing above came before this change, so the confirm is refused just as it was after a
    // load.
    EXPECT_FALSE(act(ufConfirmBill, data));
    EXPECT_EQ(Scalar(state), "0//");
    list(*FHost);
    ASSERT_TRUE(act(ufConfirmBill, data)) << data.toStringList().join("|").toStdString();
    EXPECT_EQ(Scalar(state), "1/0001/");

    // A view older than a change the other workstation then confirmed: neither terminated nor
    // suspended from it.
    FHost->Db().Run("update tbspddzb set f_ddzt='0' where f_djh=?", {bill});
    load(*FHost);
    changeElsewhere(97);
    // The other connection confirms by direct SQL after its save, so this connection's loaded view
    // is older than both.
    other->Db().Run("update tbspddzb set f_ddzt='1' where f_djh=?", {bill});
    for (const int FuncNo : {ufTerminateBill, ufSuspendBill}) {
        EXPECT_FALSE(act(FuncNo, data)) << FuncNo;
        EXPECT_TRUE(data.toStringList().value(0).endsWith(FuncNo == ufTerminateBill ? QStringLiteral("没有终止。")
                                                                                     : QStringLiteral("没有中止。")))
            << data.toStringList().join("|").toStdString();
    }
    EXPECT_EQ(Scalar(state), "1/0001/");
    load(*FHost);
    // After a fresh load the suspension goes through, and the operator's code fills f_zzrbm next
    // to the earlier confirmer.
    ASSERT_TRUE(act(ufSuspendBill, data)) << data.toStringList().join("|").toStdString();
    EXPECT_EQ(Scalar(state), "3/0001/0001");
}

TEST_F(HostFixture, RatesAreFractionsAndTheChangeScreenAlwaysGetsItsFourColumns)
{
    // Goods 100100001 in department 02: stock 2 × 120, sales 2 × 30; retail 2.0, cost 1.2.
    const TPacketData rates = DecodeDataPacket(
        Query(qfStockRates, {kPeriod, "02", "100100001", "2", "1", "1", "0", "0", "0", "0", "1", "", "", "", ""})
            .toByteArray());
    EXPECT_EQ(Cell0(rates, "f_kcsl"), "240");
    // Rates are fractions: the margin 0.4 is (2.0 − 1.2) / 2.0.
    EXPECT_EQ(Cell0(rates, "f_mlv"), "0.4");
    EXPECT_EQ(Cell0(rates, "f_zzl"), "0.25");
    EXPECT_EQ(Cell0(rates, "f_jcl"), "0.1");

    // CalcKcl and Calcbv both "0": the columns are there all the same.
    const TPacketData bill =
        DecodeDataPacket(Query(qfLoadBill, {kPeriod, "", "2", Bill(1), "0", "0"}).toByteArray());
    ASSERT_EQ(bill.Rows.size(), 2);
    // With both flags "0" the four columns still come back, though they may be empty.
    for (const char* name : {"f_kcsl", "f_mlv", "f_zzl", "f_jcl"})
        EXPECT_NE(Cell0(bill, name), "<no field>") << name;
    const TPacketData asked =
        DecodeDataPacket(Query(qfLoadBill, {kPeriod, "", "2", Bill(5), "0", "1"}).toByteArray());
    // With only the last flag set, the rates are filled but the stock stays empty.
    EXPECT_EQ(Cell0(asked, "f_kcsl"), "");
    EXPECT_EQ(Cell0(asked, "f_mlv"), "0.4");

    QVariant data;
    ASSERT_TRUE(Update(ufLoadGoods, data, {"2", "20260115", "(f_bmbm='02')", "01", "", "0001", "1", "0", "1", "1", "1"}));
    const TPacketData goods = DecodeDataPacket(data.toByteArray());
    int r = 0;
    // The test does not fix the row order, so it looks up the goods by its code.
    while (r < goods.Rows.size() && Cell0(goods, "f_spbm", r) != "100100001")
        ++r;
    ASSERT_LT(r, goods.Rows.size());
    EXPECT_EQ(Cell0(goods, "f_mll", r), "0.4");
    EXPECT_EQ(Cell0(goods, "f_zzl", r), "0.25");
    EXPECT_EQ(Cell0(goods, "f_kcl", r), "240");
}

// The stock pop-up's current stock is the stock tables' whatever the range; a range without a
// day of history opens with the last stock before it.
TEST_F(HostFixture, JxcCurrentStockDoesNotHangOnTheRange)
{
    // The current stock is the period table's balance over warehouse codes that start with 02.
    const double stock = Scalar("select sum(f_qcsl+f_jhsl+f_yrsl+f_brsl+f_sysl+f_pssl-f_xssl-f_ycsl-f_bcsl-f_shsl"
                                "-f_phsl) from tb202601_ckslyhj where f_spbm='100100001' and f_ckbm like '02%'")
                             .toDouble();
    ASSERT_GT(stock, 0);
    // This is the daily history's stock on the 14th, the last day before the February range.
    const double lastBefore = Scalar("select sum(f_kc) from tbhost_dailyjxc where f_spbm='100100001' and "
                                     "f_bmbm like '02%' and f_rq='20260114'")
                                  .toDouble();
    struct TCase {
        const char* Begin;
        const char* End;
        int Days;
        double Opening;
    };
    const TCase cases[] = {
        {"20260105", "20260114", 10, 110.0 - 20 + 15}, // the first day's stock before its moves
        {"20260201", "20260205", 0, lastBefore},        // after the history
        {"20251201", "20251205", 0, 0.0},               // before it
    };
    for (const TCase& c : cases) {
        QVariant data;
        // Divisor 12: the opening and current figures come back as the stock divided by 12.
        QVariant params = QStringList{kPeriod, "100100001", "12", "02", c.Begin, c.End}.join('\t');
        ASSERT_TRUE(FHost->RunQueryFunction(qfJxcList, data, params)) << c.Begin;
        EXPECT_EQ(DecodeDataPacket(data.toByteArray()).Rows.size(), c.Days) << c.Begin;
        const QStringList figures = params.toString().split('\t');
        ASSERT_EQ(figures.size(), 3) << c.Begin;
        EXPECT_DOUBLE_EQ(figures[0].toDouble(), c.Opening / 12) << c.Begin;
        // The current figure is the same whatever the range.
        EXPECT_DOUBLE_EQ(figures[2].toDouble(), stock / 12) << c.Begin;
    }
    const TPacketData rates = DecodeDataPacket(Query(qfStockRates, {kPeriod, "02", "100100001", "2"}).toByteArray());
    // The rates query gives the same stock, not divided.
    EXPECT_DOUBLE_EQ(Cell0(rates, "f_kcsl").toDouble(), stock);
}

// 调入按第一供应商: a goods loads only for its first supplier (the relation entered first).
TEST_F(HostFixture, LoadGoodsByTheFirstSupplierLeavesOutGoodsFirstBoughtElsewhere)
{
    // The supplier goes in the fourth place and the first-supplier flag in the eighth.
    const auto codes = [this](const QString& Supplier, const char* FirstGys) {
        QVariant data;
        EXPECT_TRUE(Update(ufLoadGoods, data, {"2", "20260115", "(f_bmbm='02')", Supplier, "", "0001", "1", FirstGys, "1", "0", "0"}))
            << data.toStringList().join("|").toStdString();
        const TPacketData rows = DecodeDataPacket(data.toByteArray());
        QStringList out;
        for (int r = 0; r < rows.Rows.size(); ++r)
            out << Cell0(rows, "f_spbm", r);
        return out;
    };
    // 100100002 is bought from 02 too, but from 01 first.
    EXPECT_EQ(Scalar("select group_concat(f_gysbm) from (select f_gysbm from tbgysdz where f_spbm='100100002' "
                     "order by rowid)"),
              "01,02");
    EXPECT_TRUE(codes("02", "0").contains("100100002"));
    // With the flag set, the goods loads only for 01, the supplier entered first.
    EXPECT_FALSE(codes("02", "1").contains("100100002"));
    EXPECT_TRUE(codes("01", "1").contains("100100002"));
    // For the first supplier itself, the flag changes nothing.
    EXPECT_EQ(codes("01", "1"), codes("01", "0"));
}

TEST_F(HostFixture, JxcOpeningStockTakesOutTheFirstDaysGains)
{
    FHost->Db().Run("insert into tbhost_dailyjxc values('02','100100002','20260110',10,3,2,5,-1,104)");
    FHost->Db().Run("insert into tbhost_dailyjxc values('02','100100002','20260111',0,4,0,4,0,100)");
    QVariant data;
    QVariant params = QStringList{kPeriod, "100100002", "1", "02", "20260110", "20260111"}.join('\t');
    // The divisor is 1, so the figures come back unscaled.
    ASSERT_TRUE(FHost->RunQueryFunction(qfJxcList, data, params));
    const QStringList figures = params.toString().split('\t');
    ASSERT_EQ(figures.size(), 3);
    EXPECT_EQ(figures[0], "100"); // 104 - 10 + 3 + 2 - (-1)
    EXPECT_EQ(figures[1], "4.5"); // (3 + 2 + 4) / 2 days
}
