/*
 * Tests TQuarnClass against a TScriptedHost that answers each host member by name with a canned
 * packet, a failure or a raised error. Each test builds a fresh TQuarnClass over that host, calls
 * LoadSystemInfo with a list of item numbers, and then checks the filled TsysmsgInfo fields, the
 * error text and which host members were called. The parameter table reaches the class as the
 * two-column packet that ParamPacket builds. The last two tests cover construction: the host's
 * database kind decides the dialect, and a failed lookup shows one warning box owned by the given
 * window or the application window.
 */
#include "core/UnitQuarnClass.h"

#include "platform/widgets/ListView.h"
#include "platform/win/WinMessages.h"
#include "shell/UnitBaseForm.h"
#include "support/DialogAnswerer.h"
#include "support/ScriptedHost.h"

#include <gtest/gtest.h>

namespace {

using TParams = QList<QPair<QString, QVariant>>;

// Builds the answer to GetSystemParameters: a key column of width 40 and a value column of width
// 100, with one row per pair in the given order. Keys go in exactly as written so that tests can
// check case rules, and an empty list gives a packet with no rows.
THostAnswer ParamPacket(const TParams& Params)
{
    QList<QVariantList> rows;
    for (const auto& p : Params)
        rows << QVariantList{p.first, p.second};
    return THostAnswer::Packet({{QStringLiteral("f_Csmc"), ftString, 40},
                                {QStringLiteral("f_csz"), ftString, 100}},
                               rows);
}

// Each test gets its own scripted host, and Make builds the class over it with owner handle 0.
// SysParamCalls counts GetSystemParameters calls, which shows whether an item needed the table.
struct SystemInfoTest : ::testing::Test {
    TComPtr<TScriptedHost> Host = MakeCom<TScriptedHost>();

    std::unique_ptr<TQuarnClass> Make() { return std::make_unique<TQuarnClass>(Host.get(), 0); }
    int SysParamCalls() const { return int(Host->CallsOf(QStringLiteral("GetSystemParameters")).size()); }
};

// Items 1, 3 and 4 each use their own host member, so the parameter table is not fetched, and a
// successful load leaves err exactly as it was.
TEST_F(SystemInfoTest, HostItemsAloneNeverAskForTheParameterTable)
{
    Host->On(QStringLiteral("GetStaffRecord"),
             THostAnswer::Packet({{QStringLiteral("f_zymc"), ftString, 20}}, {{QStringLiteral("张三")}}));
    auto q = Make();
    TsysmsgInfo info;
    info.Zybm = QStringLiteral("0001");
    QString err = QStringLiteral("untouched");
    ASSERT_TRUE(q->LoadSystemInfo(info, {1, 3, 4}, err));
    EXPECT_EQ(err, "untouched");
    EXPECT_EQ(SysParamCalls(), 0);
    EXPECT_EQ(info.Dqny, "202403");
    EXPECT_EQ(info.Dqrq, "20240310");
    EXPECT_EQ(info.Zymc, "张三");
    EXPECT_EQ(info.Sjklx, TDbKind::SqlServer);
    // The staff code in Zybm is what GetStaffRecord receives as its input.
    EXPECT_EQ(Host->CallsOf(QStringLiteral("GetStaffRecord")).at(0).DataIn.toString(), "0001");
}

// Zybm is left empty here, so item 4 makes no GetStaffRecord call and Zymc keeps its old text. The
// key is written "DWLX" in upper case and still sets both Dwlx and UnitType(), unlike "YPTHPHKZ"
// in the next-but-one test.
TEST_F(SystemInfoTest, AnEmptyStaffCodeSkipsTheNameAndItem12ReadsTheUnitType)
{
    Host->On(QStringLiteral("GetSystemParameters"), ParamPacket({{QStringLiteral("DWLX"), QStringLiteral("01")}}));
    auto q = Make();
    TsysmsgInfo info;
    info.Zymc = QStringLiteral("kept");
    QString err;
    ASSERT_TRUE(q->LoadSystemInfo(info, {4, 12}, err)) << err.toStdString();
    EXPECT_EQ(info.Zymc, "kept");
    EXPECT_TRUE(Host->CallsOf(QStringLiteral("GetStaffRecord")).isEmpty());
    EXPECT_EQ(SysParamCalls(), 1);
    EXPECT_EQ(info.Dwlx, "01");
    EXPECT_EQ(q->UnitType(), "01");
}

// Each case makes only one host member fail. ClearAnswers drops the previous case's failure first,
// and Zybm is set so that item 4 really calls GetStaffRecord.
TEST_F(SystemInfoTest, HostFailuresGiveTheirStepsMessage)
{
    struct {
        const char* Member;
        int Item;
        const char* Message;
    } cases[] = {
        {"GetCurrentYearMonth", 1, "取得当前年月时出错！"},
        {"GetCurrentDateTime", 2, "取得当前日期时间时出错！"},
        {"GetCurrentDate", 3, "取得当前日期时出错！"},
        {"GetStaffRecord", 4, "取得制单人名称时出错！！"},
        {"GetSystemParameters", 0, "取得系统参数时出错！"},
    };
    for (const auto& c : cases) {
        Host->ClearAnswers();
        Host->On(QString::fromLatin1(c.Member), THostAnswer::Fail({QStringLiteral("x")}));
        auto q = Make();
        TsysmsgInfo info;
        info.Zybm = QStringLiteral("0001");
        QString err;
        // A failed host call makes the load return false with that step's own message in err; the
        // host's text "x" does not appear in it.
        EXPECT_FALSE(q->LoadSystemInfo(info, {c.Item}, err));
        EXPECT_EQ(err, QString::fromUtf8(c.Message)) << c.Member;
    }
}

// Absent or unusable values fall back to defaults. For example, sljd "3" becomes "0." plus three
// zeros, a blank psxzsl gives 100000, an empty tmzbmcqz gives "2", and ysqr "Y" gives "0". Zmqy,
// Kckz, Psfpbdyhs and Sphsfs have no row, so their defaults show.
TEST_F(SystemInfoTest, ValueRulesDefaultsAndCaseRules)
{
    Host->On(QStringLiteral("GetSystemParameters"),
             ParamPacket({{QStringLiteral("dwlx"), QStringLiteral("00")},
                          {QStringLiteral("QYNY"), QStringLiteral("202001")},
                          {QStringLiteral("sljd"), QStringLiteral("3")},
                          {QStringLiteral("jjkz"), QStringLiteral("1")},
                          {QStringLiteral("dddyhs"), QStringLiteral("30")},
                          {QStringLiteral("psxzsl"), QStringLiteral("  ")},
                          {QStringLiteral("ysqr"), QStringLiteral("Y")},
                          {QStringLiteral("YPTHPHKZ"), QStringLiteral("0")},
                          {QStringLiteral("mdzdysj"), QStringLiteral("1")},
                          {QStringLiteral("xpdjmrsl"), QStringLiteral("2.5")},
                          {QStringLiteral("tmzbmcqz"), QStringLiteral("")},
                          {QStringLiteral("ypphqy"), QStringLiteral("abc")}}));
    auto q = Make();
    TsysmsgInfo info;
    QString err;
    ASSERT_TRUE(q->LoadSystemInfo(info, {0, 11, 13, 14, 16, 19, 22, 26, 77, 85, 89, 93, 94, 99, 103, 128},
                                  err))
        << err.toStdString();
    EXPECT_EQ(info.Qyny, "202001");
    EXPECT_EQ(info.Sljd, "0.000");
    EXPECT_TRUE(info.Jjkz);
    EXPECT_EQ(info.Dddyhs, 30);
    EXPECT_EQ(info.Psxzsl, 100000);
    EXPECT_EQ(info.Ysqr, "0");
    EXPECT_EQ(info.Ypthphkz, "1"); // matched case-sensitively: "YPTHPHKZ" is not the key
    EXPECT_TRUE(info.Mdzdysj);
    EXPECT_FALSE(info.Mdzdyjj);
    EXPECT_DOUBLE_EQ(info.Xpdjmrsl, 2.5);
    EXPECT_EQ(info.Tmzbmcqz, "2");
    EXPECT_EQ(info.Ypphqy, "abc");
    EXPECT_EQ(info.Zmqy, "0");
    EXPECT_EQ(info.Kckz, "1");
    EXPECT_EQ(info.Psfpbdyhs, 25);
    EXPECT_EQ(info.Dybm, "");     // head office: not required
    EXPECT_EQ(info.Sphsfs, 1);    // head office default
}

// Every case sends dwlx "00" plus one key. Jjkz starts true, so a false result proves the item
// cleared it: "Y", " 1" with a leading space, and a missing key all give false.
TEST_F(SystemInfoTest, SmallRulesTable)
{
    struct {
        QString Key, Value;
        int Item;
        std::function<bool(const TsysmsgInfo&)> Check;
    } cases[] = {
        {"sljd", "0", 14, [](const TsysmsgInfo& i) { return i.Sljd == "0."; }},
        {"sljd", "-2", 14, [](const TsysmsgInfo& i) { return i.Sljd == "0."; }},
        {"jjkz", "Y", 16, [](const TsysmsgInfo& i) { return !i.Jjkz; }},
        {"jjkz", " 1", 16, [](const TsysmsgInfo& i) { return !i.Jjkz; }},
        {"none", "", 16, [](const TsysmsgInfo& i) { return !i.Jjkz; }},
        {"ypthphkz", "7", 22, [](const TsysmsgInfo& i) { return i.Ypthphkz == "0"; }},
        {"spfzflx", "", 75, [](const TsysmsgInfo& i) { return i.Spfzflx == 0; }},
        {"sxpdsyfzfl", " ", 107, [](const TsysmsgInfo& i) { return i.Sxpdsyfzfl == 0; }},
        {"mdzdyjj", "1", 89, [](const TsysmsgInfo& i) { return !i.Mdzdyjj && !i.Mdzdysj; }},
    };
    for (const auto& c : cases) {
        Host->ClearAnswers();
        Host->On(QStringLiteral("GetSystemParameters"),
                 ParamPacket({{QStringLiteral("dwlx"), QStringLiteral("00")}, {c.Key, c.Value}}));
        auto q = Make();
        TsysmsgInfo info;
        info.Jjkz = true;
        QString err;
        ASSERT_TRUE(q->LoadSystemInfo(info, {c.Item}, err)) << err.toStdString();
        EXPECT_TRUE(c.Check(info)) << c.Key.toStdString() << "=" << c.Value.toStdString();
    }
}

// Item 13 fails for unit types 01, 02 and 11, because the table has no chain code. For 00 and 10
// it overwrites the old Dybm with empty text.
TEST_F(SystemInfoTest, ChainCodeIsRequiredByUnitType)
{
    for (const char* type : {"00", "10", "01", "02", "11"}) {
        Host->ClearAnswers();
        Host->On(QStringLiteral("GetSystemParameters"),
                 ParamPacket({{QStringLiteral("dwlx"), QString::fromLatin1(type)}}));
        auto q = Make();
        TsysmsgInfo info;
        info.Dybm = QStringLiteral("old");
        QString err;
        const bool required = QByteArray(type) == "01" || QByteArray(type) == "02"
            || QByteArray(type) == "11";
        EXPECT_EQ(q->LoadSystemInfo(info, {13}, err), !required) << type;
        if (required)
            EXPECT_EQ(err, "没有可利用的连锁编码及前台销售柜组编码！");
        else
            EXPECT_EQ(info.Dybm, "");
    }
}

// Item 14 turns "2" into "0.00". Item 26 then fails to parse "abc" as an integer and its
// conversion message becomes err, so item 92 never runs and Ddbrkz stays false.
TEST_F(SystemInfoTest, TheFirstFailureStopsAndKeepsWhatWasSetBefore)
{
    Host->On(QStringLiteral("GetSystemParameters"),
             ParamPacket({{QStringLiteral("dwlx"), QStringLiteral("00")},
                          {QStringLiteral("sljd"), QStringLiteral("2")},
                          {QStringLiteral("dddyhs"), QStringLiteral("abc")},
                          {QStringLiteral("ddbrkz"), QStringLiteral("1")}}));
    auto q = Make();
    TsysmsgInfo info;
    QString err;
    // Order of reading: 14 before 26 before 92.
    EXPECT_FALSE(q->LoadSystemInfo(info, {14, 26, 92}, err));
    EXPECT_EQ(err, "'abc' is not a valid integer value");
    EXPECT_EQ(info.Sljd, "0.00");
    EXPECT_FALSE(info.Ddbrkz);
}

// Dwlx and UnitType are stored before item 0 finds no QYNY row.
TEST_F(SystemInfoTest, AMissingRequiredKeyFailsAfterTheUnitTypeWasSet)
{
    Host->On(QStringLiteral("GetSystemParameters"), ParamPacket({{QStringLiteral("dwlx"), QStringLiteral("02")}}));
    auto q = Make();
    TsysmsgInfo info;
    QString err;
    EXPECT_FALSE(q->LoadSystemInfo(info, {0}, err));
    EXPECT_EQ(err, "没有可利用的启用年月！");
    EXPECT_EQ(info.Dwlx, "02");
    EXPECT_EQ(q->UnitType(), "02");

    // The same object is loaded again over an empty table and fails on the unit type, so the table
    // is read anew on each call and not kept from the earlier one.
    Host->ClearAnswers();
    Host->On(QStringLiteral("GetSystemParameters"), ParamPacket({}));
    EXPECT_FALSE(q->LoadSystemInfo(info, {12}, err));
    EXPECT_EQ(err, "没有可利用的单位类型！");
}

// "DB2" maps to Db2 but "db2" maps to Other, while DBType keeps the host's text unchanged. When
// GetDatabaseKind raises, DBType falls back to "SQLSERVER", one warning box is answered, the list
// stays hidden and DeptCodeLen is 0.
TEST(QuarnClassCreate, DatabaseKindDecidesTheDialectAndAFailureWarnsOnce)
{
    auto host = MakeCom<TScriptedHost>();
    host->DatabaseKind = QStringLiteral("DB2");
    EXPECT_EQ(TQuarnClass(host.get(), 0).DBType(), "DB2");
    EXPECT_EQ(TQuarnClass(host.get(), 0).DbKind(), TDbKind::Db2);
    host->DatabaseKind = QStringLiteral("db2");
    EXPECT_EQ(TQuarnClass(host.get(), 0).DBType(), "db2");
    EXPECT_EQ(TQuarnClass(host.get(), 0).DbKind(), TDbKind::Other);

    host->On(QStringLiteral("GetDatabaseKind"), THostAnswer::Raise(QStringLiteral("gone")));
    TDialogAnswerer answerer;
    answerer.PressButton(QStringLiteral("btnOK"));
    TQuarnClass q(host.get(), 0);
    EXPECT_EQ(q.DBType(), "SQLSERVER");
    EXPECT_EQ(q.DbKind(), TDbKind::SqlServer);
    ASSERT_EQ(answerer.Answered(), 1);
    EXPECT_EQ(answerer.Caption(), "警告");
    EXPECT_EQ(answerer.Text(), "获取数据库类型失败!");
    EXPECT_FALSE(q.List()->isVisible());
    EXPECT_EQ(q.DeptCodeLen(), 0);
}

// With owner handle 0, the class and its warning box take the global ApplicationHandle. The global
// is restored right after construction so that later tests see the old value.
TEST(QuarnClassCreate, WithoutAnOwnerTheBoxesBelongToTheApplicationWindow)
{
    QWidget appWindow;
    const HWND savedApp = ApplicationHandle;
    ApplicationHandle = WidgetHandle(&appWindow);
    auto host = MakeCom<TScriptedHost>();
    host->On(QStringLiteral("GetDatabaseKind"), THostAnswer::Raise(QStringLiteral("gone")));
    QWidget* owner = nullptr;
    TDialogAnswerer answerer;
    // The answerer records the dialog's parent and closes the box itself instead of pressing a
    // button.
    answerer.Do([&owner](QWidget* Dialog) {
        owner = Dialog->parentWidget();
        Dialog->close();
    });
    TQuarnClass q(host.get(), 0);
    ApplicationHandle = savedApp;
    EXPECT_EQ(q.OwnerHandle(), WidgetHandle(&appWindow));
    ASSERT_EQ(answerer.Answered(), 1);
    EXPECT_EQ(owner, &appWindow);

    // A window of the caller's own stays the owner.
    QWidget screen;
    // A nonzero owner handle is kept as given.
    EXPECT_EQ(TQuarnClass(MakeCom<TScriptedHost>().get(), WidgetHandle(&screen)).OwnerHandle(),
              WidgetHandle(&screen));
}

} // namespace
