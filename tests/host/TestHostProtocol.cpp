// Both sides of the host boundary together: every request the plug-in builds, sent to the SQLite
// host under its operation number, and the reply read as the plug-in reads it. Then the host's
// one error path: whatever a member's work throws comes back as false and message lines.
#include "host/CoorDispHost.h"
#include "model/UnitHostRequests.h"
#include "support/QtPrinters.h"
#include "support/fixture/HostFixture.h"

#include <QTemporaryDir>

#include <functional>
#include <new>
#include <stdexcept>

#include <gtest/gtest.h>

using namespace quarnhost;

namespace {

// Drives the host through each numbered query and update operation the plug-in sends, and checks
// the success flag and the reply as the plug-in's decoders read it. A case table pairs each
// request's side, operation number, composed parameters and optional data packet with the expected
// flag and an optional check callback. THostProtocol::Send builds a fresh fixture file and host
// for each case, dispatches to RunQueryFunction or RunUpdateFunction, and returns the in/out Data
// and Params in a TReply that can still query the host's database. The error-path tests call
// GuardMember directly with work that throws each exception kind, then make real members fail on a
// missing table, a malformed packet, a short period and dropped tables, expecting false with
// message lines.
enum class TSide { Query, Update };

// Reply of one sent case. Host is a raw pointer into THostProtocol::FHost, which the next Send
// replaces, so a case's Check must run before the next case is sent.
struct TReply {
    bool Ok = false;
    QVariant Data;
    QVariant Params;
    TCoorDispHost* Host = nullptr;

    // Decodes Data afresh on every call, so Cell decodes the packet again for each cell it reads.
    TPacketData Packet() const { return DecodeDataPacket(ReplyPacket(Data)); }
    // Matches the column name ignoring case. The '<no row>' and '<no field>' markers let a check
    // compare text instead of indexing past the packet; the change-screen case relies on this with
    // EXPECT_NE for columns that only need to exist.
    QString Cell(const QString& name, int row = 0) const
    {
        const TPacketData p = Packet();
        for (int i = 0; i < p.Fields.size(); ++i)
            if (p.Fields[i].Name.compare(name, Qt::CaseInsensitive) == 0)
                return row < p.Rows.size() ? p.Rows[row][i].toString() : QStringLiteral("<no row>");
        return QStringLiteral("<no field>");
    }
    // Runs on the host's own connection, so a check sees the rows the update member just wrote.
    QString Scalar(const QString& sql) const { return Host->Db().Scalar(sql).toString(); }
};

// One request as the plug-in builds it. The loop checks Params.Ok() before sending, and a null
// Check means only the returned flag is tested.
struct TProtocolCase {
    const char* Name;
    TSide Side;
    int FuncNo;
    THostParams Params;
    QVariant Data; // sent in Data
    bool Ok;
    std::function<void(const TReply&)> Check;
};

// A changed order as the screens send it: one line of goods 100100002.
QByteArray OrderPacket(const QString& djh)
{
    // Twelve columns and one line. The cases pass an empty bill number for ufSaveNewBill and an
    // existing bill for ufSaveBill.
    return EncodeDataPacket(
        {{"f_djh", ftString, 12}, {"f_dhbm", ftString, 15}, {"f_chbm", ftString, 15},
         {"f_rhbm", ftString, 15}, {"f_dhrq", ftString, 8}, {"f_yxrq", ftString, 8},
         {"f_zdrbm", ftString, 15}, {"f_zdrmc", ftString, 50}, {"f_spbm", ftString, 15},
         {"f_jldwlx", ftInteger, 0}, {"f_dhsl", ftFloat, 0}, {"f_dhdj", ftFloat, 0}},
        {{djh, "01", "01", "0201", FixtureToday, "20260120", "0002", QStringLiteral("张三"),
          "100100002", 0, 6.0, 2.4}});
}

// Order state code from the bill's header row. The cases expect 0 after a new save, 1 confirmed, 2
// terminated and 3 suspended. A deleted bill has no header row and reads as an empty string.
QString State(const TReply& r, const QString& bill)
{
    return r.Scalar(QStringLiteral("select f_ddzt from tbspddzb where f_djh='%1'").arg(bill));
}

class THostProtocol : public ::testing::Test {
protected:
    // Each case on a fresh fixture, so the writes of one do not change the next.
    TReply Send(const TProtocolCase& c)
    {
        // Files are numbered 1.db, 2.db and so on inside one temporary directory. Each case
        // therefore starts from the untouched fixture, even after earlier cases changed their own
        // copy.
        const QString path = FDir.filePath(QStringLiteral("%1.db").arg(++FCount));
        CreateHostFixture(path);
        THostOptions o;
        o.DatabasePath = path;
        o.OperatorCode = QStringLiteral("0001");
        o.Clock = FixtureClock();
        FHost = TCoorDispHost::Create(o);
        TReply r;
        r.Host = FHost.get();
        r.Data = c.Data;
        // Params is copied into the reply because both members write back through Data and Params.
        // The daily-movements check reads its figures from the returned Params.
        r.Params = c.Params.Value();
        r.Ok = c.Side == TSide::Query ? FHost->RunQueryFunction(c.FuncNo, r.Data, r.Params)
                                      : FHost->RunUpdateFunction(c.FuncNo, r.Data, r.Params);
        return r;
    }

    QTemporaryDir FDir;
    int FCount = 0;
    TComPtr<TCoorDispHost> FHost;
};

} // namespace

TEST_F(THostProtocol, EveryRequestOfThePluginGetsItsReply)
{
    const QString P = FixturePeriod;
    const TJxcLine Water{QStringLiteral("100100001"), 1, 0, {}, {}, {}};
    // Same goods read with unit type 2 instead of 1. The packs case expects exactly half the base
    // figures: 7.5 against 15 and 120 against 240.
    const TJxcLine WaterInPacks{QStringLiteral("100100001"), 2, 0, {}, {}, {}};
    // Compares the decoded bill number with the expected text read as a 64-bit integer. "0" is
    // what a department without confirmed bills answers.
    auto billNo = [](const QString& expected) {
        return [expected](const TReply& r) {
            bool ok = false;
            EXPECT_EQ(ReplyBillNo(r.Data, &ok), expected.toLongLong());
            EXPECT_TRUE(ok);
        };
    };
    auto boolean = [](bool expected) {
        return [expected](const TReply& r) {
            bool ok = false;
            EXPECT_EQ(ReplyBoolean(r.Data, &ok), expected);
            EXPECT_TRUE(ok);
        };
    };
    auto rows = [](int expected) {
        return [expected](const TReply& r) { EXPECT_EQ(r.Packet().Rows.size(), expected); };
    };
    // A refusal carries its reason as message lines in Data. If Data holds another type, the
    // failure shows that type's name.
    auto refused = [](const TReply& r) {
        EXPECT_FALSE(r.Data.toStringList().isEmpty()) << r.Data.typeName();
    };

    // Cases depend on the fresh file per case. 'confirm' makes bill 1 confirmed, yet 'terminate a
    // pending bill' still expects bill 1 to be refused as pending.
    const TProtocolCase cases[] = {
        {"new bill number", TSide::Query, qfNewBillNo, NewBillNoParams(P, "01"), {}, true,
         billNo(FixtureBill(6))},
        {"first confirmed", TSide::Query, qfFirstBill, FirstLastBillParams(P, "", "1"), {}, true,
         billNo(FixtureBill(2))},
        {"last confirmed", TSide::Query, qfLastBill, FirstLastBillParams(P, "01", "1"), {}, true,
         billNo(FixtureBill(5))},
        {"last of another department", TSide::Query, qfLastBill, FirstLastBillParams(P, "02", "1"),
         {}, true, billNo("0")},
        {"next confirmed", TSide::Query, qfNextBill, PriorNextBillParams(P, "", FixtureBill(2), "1"),
         {}, true, billNo(FixtureBill(5))},
        {"prior confirmed", TSide::Query, qfPriorBill,
         PriorNextBillParams(P, "", FixtureBill(5), "1"), {}, true, billNo(FixtureBill(2))},
        {"load bill", TSide::Query, qfLoadBill, LoadBillParams(P, "", FixtureBill(5), false), {},
         true,
         [](const TReply& r) {
             // Bill 5 has two lines. The reason name is read from the second line, row 1.
             ASSERT_EQ(r.Packet().Rows.size(), 2);
             EXPECT_EQ(r.Cell("f_rhbmmc"), QStringLiteral("东区配送"));
             EXPECT_EQ(r.Cell("f_yymc", 1), QStringLiteral("质量问题"));
         }},
        {"load bill, auxiliary accounting", TSide::Query, qfLoadBill,
         LoadBillParams(P, "01", FixtureBill(2), true), {}, true, rows(2)},
        {"load bill of the change screen", TSide::Query, qfLoadBill,
         LoadBillModifyParams(P, "", FixtureBill(1), "1", "1", true), {}, true,
         [](const TReply& r) {
             // The change screen's load adds stock and rate columns. Only their presence is
             // checked.
             ASSERT_EQ(r.Packet().Rows.size(), 2);
             EXPECT_NE(r.Cell("f_kcsl"), "<no field>");
             EXPECT_NE(r.Cell("f_mlv"), "<no field>");
         }},
        {"load a missing bill", TSide::Query, qfLoadBill, LoadBillParams(P, "", FixtureBill(98), false),
         {}, false, refused},
        {"daily movements", TSide::Query, qfJxcList,
         JxcListParams(P, Water, "02", "20260105", "20260114", false, false), {}, true,
         [](const TReply& r) {
             // Ten rows, one for each of the ten days from 20260105 to 20260114 inclusive. The
             // summary figures come back in Params, not in the packet.
             EXPECT_EQ(r.Packet().Rows.size(), 10);
             TJxcFigures f;
             ASSERT_TRUE(ReadJxcFigures(r.Params, f)) << r.Params.toString().toStdString();
             EXPECT_EQ(f.DailyAverage, 15);
             EXPECT_EQ(f.Stock, 240);
         }},
        {"daily movements in packs, sub-code accounting", TSide::Query, qfJxcList,
         JxcListParams(P, WaterInPacks, "02", "20260105", "20260114", true, false), {}, true,
         [](const TReply& r) {
             TJxcFigures f;
             ASSERT_TRUE(ReadJxcFigures(r.Params, f));
             EXPECT_EQ(f.DailyAverage, 7.5);
             EXPECT_EQ(f.Stock, 120);
         }},
        {"stock and rates", TSide::Query, qfStockRates,
         StockRatesParams(P, "02", "100100001", "1", "1", "", "", ""), {}, true,
         [](const TReply& r) {
             // Same stock of 240 as the daily movements report for goods 100100001 in department
             // 02.
             EXPECT_EQ(r.Cell("f_kcsl"), "240");
             EXPECT_EQ(r.Cell("f_mlv"), "0.4");
         }},
        {"query screen opens", TSide::Query, qfQueryScreenOpen, QueryScreenOpenParams(P), {}, true,
         nullptr},
        {"find a confirmed bill", TSide::Query, qfFindBill, FindBillParams(P, "", FixtureBill(2), "1"),
         {}, true, boolean(true)},
        {"find a bill in another state", TSide::Query, qfFindBill,
         FindBillParams(P, "", FixtureBill(2), "0"), {}, false, refused},
        {"find a pending bill to change", TSide::Query, qfFindBill,
         FindBillModifyParams(P, "", FixtureBill(1)), {}, true, boolean(true)},
        {"supplier supplies the goods", TSide::Query, qfCheckSupplierGoods,
         SupplierGoodsParams(P, "100100001", "01", "0201"), {}, true, boolean(true)},
        {"cleared-out supplier", TSide::Query, qfCheckSupplierGoods,
         SupplierGoodsParams(P, "100100001", "03", "0201"), {}, true, boolean(false)},
        {"last purchase price", TSide::Query, qfLastPurchasePrice,
         SupplierGoodsParams(P, "100100002", "02", "0201"), {}, true,
         [](const TReply& r) { EXPECT_EQ(r.Cell("f_zhjj"), "2.35"); }},
        {"save a new bill", TSide::Update, ufSaveNewBill, SaveNewBillParams(), OrderPacket(""), true,
         [](const TReply& r) {
             // The saved bill takes the number that 'new bill number' predicts, and its header is
             // stored in state 0.
             bool ok = false;
             EXPECT_EQ(ReplyBillNo(r.Data, &ok), FixtureBill(6).toLongLong());
             EXPECT_EQ(State(r, FixtureBill(6)), "0");
         }},
        {"save a changed bill", TSide::Update, ufSaveBill, SaveBillParams(),
         OrderPacket(FixtureBill(1)), true,
         [](const TReply& r) {
             EXPECT_TRUE(ReplyBoolean(r.Data));
             // Concatenates the line count with the header's maker name, so one string checks both
             // that the bill has exactly one line joined to its header and that the header took
             // the packet's maker.
             EXPECT_EQ(r.Scalar("select count(*)||f_zdrmc from tbspddcb join tbspddzb "
                                "using(f_ddlx,f_djh,f_dhbm) where f_djh='" + FixtureBill(1) + "'"),
                       QStringLiteral("1张三"));
         }},
        {"save a confirmed bill", TSide::Update, ufSaveBill, SaveBillParams(),
         OrderPacket(FixtureBill(2)), false, refused},
        {"delete a pending bill", TSide::Update, ufDeleteBill, DeleteBillParams("", FixtureBill(1)),
         {}, true, [](const TReply& r) { EXPECT_EQ(State(r, FixtureBill(1)), ""); }},
        {"delete a confirmed bill", TSide::Update, ufDeleteBill, DeleteBillParams("01", FixtureBill(2)),
         {}, false, [&](const TReply& r) {
             // refused is a local lambda, hence the capture by reference. The refused delete must
             // leave the bill confirmed.
             refused(r);
             EXPECT_EQ(State(r, FixtureBill(2)), "1");
         }},
        {"confirm", TSide::Update, ufConfirmBill,
         BillActionParams("01", FixtureBill(1), "0002", QStringLiteral("张三")), {}, true,
         [](const TReply& r) {
             // Same concatenation: state code followed by the confirmer's name written by the
             // confirm operation.
             EXPECT_EQ(r.Scalar("select f_ddzt||f_qrrmc from tbspddzb where f_djh='"
                                + FixtureBill(1) + "'"),
                       QStringLiteral("1张三"));
         }},
        {"terminate", TSide::Update, ufTerminateBill,
         BillActionParams("01", FixtureBill(2), "0002", QStringLiteral("张三")), {}, true,
         [](const TReply& r) { EXPECT_EQ(State(r, FixtureBill(2)), "2"); }},
        {"terminate a pending bill", TSide::Update, ufTerminateBill,
         BillActionParams("01", FixtureBill(1), "0002", QStringLiteral("张三")), {}, false, refused},
        {"suspend", TSide::Update, ufSuspendBill,
         SuspendBillParams("01", FixtureBill(5), "0002", QStringLiteral("张三"),
                           QStringLiteral("成批中止")),
         {}, true,
         [](const TReply& r) {
             // State 3 followed by the suspension remark passed in the parameters.
             EXPECT_EQ(r.Scalar("select f_ddzt||f_zzbz from tbspddzb where f_djh='"
                                + FixtureBill(5) + "'"),
                       QStringLiteral("3成批中止"));
         }},
        {"load the supplier's goods", TSide::Update, ufLoadGoods,
         LoadGoodsParams(FixtureToday, "0201", "22", "01", "0001", "0", "1", "1"), {}, true,
         [](const TReply& r) {
             // Gathers every returned goods code. Goods 100100005 is a bundle in the fixture and
             // must not be offered.
             const TPacketData p = r.Packet();
             QStringList codes;
             for (int i = 0; i < p.Rows.size(); ++i)
                 codes << r.Cell("f_spbm", i);
             EXPECT_TRUE(codes.contains("100100001"));
             EXPECT_FALSE(codes.contains("100100005")); // a bundle
         }},
    };
    for (const TProtocolCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A composer that rejected its arguments stops the test before anything is sent, with the
        // composer's own error text.
        ASSERT_TRUE(c.Params.Ok()) << c.Params.Error().toStdString();
        const TReply r = Send(c);
        // Prints Data on a wrong flag, so message lines or an unexpected reply show in the
        // failure.
        EXPECT_EQ(r.Ok, c.Ok) << ::testing::PrintToString(r.Data);
        // Cases without a check, such as the query screen opening, test only the flag.
        if (c.Check)
            c.Check(r);
    }
}

TEST(THostErrorPath, AnyExceptionOfTheWorkBecomesMessageLines)
{
    struct TThrow {
        const char* Name;
        std::function<bool()> Work;
        QString Line;
    };
    // Each exception kind becomes one line. The host's SQL refusal and the invocation error keep
    // their own text. The data layer's packet error and out-of-memory get fixed user texts. Any
    // other standard exception, one with an empty message, or a thrown int fall back to one
    // generic line.
    const TThrow cases[] = {
        {"refusal", [] () -> bool { throw EHostSqlError(QStringLiteral("会计期间\"x\"不是六位数字")); },
         QStringLiteral("会计期间\"x\"不是六位数字")},
        {"data layer", [] () -> bool { throw EDatabaseError(QStringLiteral("Invalid data packet")); },
         QStringLiteral("数据包有误，无法读取。")},
        {"invocation", [] () -> bool { throw EOleException(QStringLiteral("调用失败")); },
         QStringLiteral("调用失败")},
        {"memory", [] () -> bool { throw std::bad_alloc(); }, QStringLiteral("内存不足。")},
        {"standard", [] () -> bool { throw std::out_of_range("vector::at"); }, QStringLiteral("主机执行出错")},
        {"empty message", [] () -> bool { throw std::runtime_error(""); },
         QStringLiteral("主机执行出错")},
        {"not an exception class", [] () -> bool { throw 42; }, QStringLiteral("主机执行出错")},
    };
    for (const TThrow& c : cases) {
        // Data starts non-empty to show that the guard replaces its content with the lines instead
        // of appending to it.
        QVariant data = QStringLiteral("in");
        EXPECT_FALSE(GuardMember(data, c.Work)) << c.Name;
        EXPECT_EQ(data.toStringList(), QStringList{c.Line}) << c.Name;
        data = QVariant();
        // With a prefix, the prefix is joined to the front of the single line, not added as a line
        // of its own.
        EXPECT_FALSE(GuardMember(data, c.Work, QStringLiteral("前缀: "))) << c.Name;
        EXPECT_EQ(data.toStringList(), QStringList{QStringLiteral("前缀: ") + c.Line}) << c.Name;
    }
    QVariant data;
    // Work that succeeds returns true and leaves Data as it was, here still invalid.
    EXPECT_TRUE(GuardMember(data, [] { return true; }));
    EXPECT_FALSE(data.isValid());
}

TEST(THostErrorPath, MembersAnswerFalseWithLinesWhateverTheirWorkThrows)
{
    QTemporaryDir dir;
    THostOptions o;
    o.DatabasePath = dir.filePath(QStringLiteral("f.db"));
    CreateHostFixture(o.DatabasePath);
    auto host = TCoorDispHost::Create(o);
    // Joins all message lines with '|', so one string shows every line in a failure.
    auto lines = [](const QVariant& v) { return v.toStringList().join(QLatin1Char('|')); };

    QVariant data;
    // A missing table is reported under a fixed leading text, followed by the SQL error, for both
    // OpenQuery and OpenRecordset.
    EXPECT_FALSE(host->OpenQuery(QStringLiteral("select * from tbnothing"), data));
    EXPECT_TRUE(lines(data).startsWith(QStringLiteral("执行SQL语句出错："))) << lines(data).toStdString();
    data = QVariant();
    EXPECT_FALSE(host->OpenRecordset(QStringLiteral("select * from tbnothing"), data));
    EXPECT_TRUE(lines(data).startsWith(QStringLiteral("执行SQL语句出错："))) << lines(data).toStdString();

    // A malformed data packet: the data layer's error, in the user's words.
    data = QByteArray("<DATAPACKET");
    QVariant params = SaveBillParams().Value();
    EXPECT_FALSE(host->RunUpdateFunction(ufSaveBill, data, params));
    EXPECT_EQ(lines(data), QStringLiteral("直配订单没有保存。数据包有误，无法读取。"));

    // A period that is no six digits: the host's own SQL error, inside a numbered operation.
    data = QVariant();
    // A four-digit period where six digits are required; the numbered operation refuses with lines
    // instead of throwing.
    params = NewBillNoParams(QStringLiteral("2026"), QStringLiteral("01")).Value();
    EXPECT_FALSE(host->RunQueryFunction(qfNewBillNo, data, params));
    EXPECT_FALSE(data.toStringList().isEmpty());

    // Tables gone: every member that reads them refuses instead of throwing.
    host->Db().Exec(QStringLiteral("drop table tbSysMsg; drop table tbhost_right; drop table tbbmda;"));
    data = QVariant();
    EXPECT_FALSE(host->GetCurrentYearMonth(data));
    EXPECT_FALSE(data.toStringList().isEmpty());
    data = QVariant();
    EXPECT_FALSE(host->GetSystemParameters(data));
    EXPECT_FALSE(data.toStringList().isEmpty());
    data = QVariant();
    EXPECT_FALSE(host->GetDepartmentCodeStructure(data));
    EXPECT_FALSE(data.toStringList().isEmpty());
    // CheckUserRight answers only a bool, so its refusal is false with no lines to inspect.
    EXPECT_FALSE(host->CheckUserRight(QStringLiteral("0001"), QStringLiteral("9001")));
}
