// The plug-in's SELECT texts, from their composers in both dialects, checked against the golden
// texts in tests/data/statements.golden and run on the fixture database through OpenQuery and
// OpenRecordset. A corpus row composes one statement and optionally names a value checked in the
// first row.
#include "host/CoorDispHost.h"
#include "host/SqlDialect.h"
#include "host/SqliteDb.h"
#include "support/GoldenTexts.h"
#include "support/QtPrinters.h"
#include "support/fixture/HostFixture.h"

#include "model/UnitGoodsOperation.h"
#include "model/UnitOrderQuerySql.h"
#include "model/UnitQuarnLookupSql.h"
#include "model/UnitQuarnSql.h"
#include "grids/ConditionText.h"
#include "platform/data/Recordset.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace quarnhost;

namespace {

// Composes each SELECT of the plug-in for SQL Server and DB2, compares the text with its golden
// entry, and runs it through the host on one shared SQLite fixture, checking row counts and named
// first-row values. THostStatements creates the fixture file once per suite. Its Run creates a
// host for the requested kind, sends the text through OpenQuery (a data packet) or OpenRecordset
// (a recordset store), and flattens either reply into a TResult. ExpectCell compares first-row
// cells as numbers when both sides parse. TComposedStatements loads the golden texts on top of
// that setup for the tests that check texts. Further tests cover the order-line and batch-screen
// composers, refused arguments, conditions built the condition dialog's way, OpenQuery's read-only
// rule, and prepared-statement reuse across literals.
const QString kAllDepartments = QStringLiteral(
    "f_bmlx='00' or f_bmlx='01' or f_bmlx='02' or f_bmlx='03' or f_bmlx='04' or f_bmlx='10' or f_bmlx='11' or f_bmlx='12'");

// One corpus row. Composers that take no kind ignore it and give the same text in both dialects. A
// null Column means only that the statement runs is checked.
struct TStatement {
    const char* Name;
    QString (*Compose)(TDbKind Kind);
    const char* Column; // checked in the first row, or nullptr
    const char* Value;
};

// Representative values: goods 100100001 (packs 6/12/24), department 02, supplier 01; an
// apostrophe where a typed text goes.
const TStatement kCorpus[] = {
    {"dept code length", [](TDbKind k) { return DeptCodeLenSql(k); },
     "f_len", "2"},
    {"business state, department row first", [](TDbKind) { return *GoodsStateSql("00", 0, "02", "100100001", "", ""); },
     "f_jyztbm", "0001"},
    {"business state by batch", [](TDbKind) { return *GoodsStateSql("02", 1, "02", "100100003", "B001", ""); },
     "f_jyztbm", "0001"},
    {"state probe", [](TDbKind k) { return GoodsStateProbeSql(k); },
     nullptr, nullptr},
    {"deal mode", [](TDbKind) { return SupplierRelationSql("100100001", "01"); },
     "f_jyfs", "0"},
    {"bundle", [](TDbKind) { return BundleGoodsSql("100100005"); },
     "f_spbm", "100100005"},
    {"base unit", [](TDbKind k) { return BaseUnitInfoSql(k, "100100001"); },
     "f_xh", "0"},
    {"largest pack", [](TDbKind k) { return LargestPackUnitSql(k, "100100001"); },
     "f_dwbl", "24"},
    {"restricted", [](TDbKind) { return GoodsRestrictedSql("100100005", "02", true, 2); },
     "f_spbm", "100100005"},
    {"period", [](TDbKind) { return LookupPeriodAndStockSql(); },
     nullptr, nullptr},
    {"stock", [](TDbKind) { return StockQtySql("202601", "02", "100100001"); },
     "f_sl", "240"},
    {"goods fill", [](TDbKind k) { return GoodsPickSql(k, "100100001"); },
     "f_spmc", "矿泉水"},
    {"goods fill with sub-code", [](TDbKind k) { return GoodsFillSql(k, "100100004"); },
     "f_sptm_1", "6900000000010"},
    {"goods by name", [](TDbKind k) { return GoodsNameSql(k, "水"); },
     "f_spbm", "100100001"},
    {"supplier by name", [](TDbKind k) { return PartnerNameSql(k, false, "1=1", "饮料"); },
     "f_csbm", "02"},
    {"import line", [](TDbKind k) { return ImportGoodsSql(k, "100100001", 12); },
     "f_Dwbl", "1"},
    {"receiving department address", [](TDbKind) { return DepartmentAddressSql("0201"); },
     "f_dz", "中山路0201号"},
    {"sub-codes of a loaded or imported goods", [](TDbKind) { return GoodsSubCodesSql("100100004"); },
     "f_zmbm", "L"},
    {"departments by name", [](TDbKind k) { return DeptNameSql(k, "f_bmlx='02'", "店", DeptConditions("", "0", "('0201','0202')")); },
     "f_bmbm", "0201"},
    {"departments by name, own type only", [](TDbKind k) { return DeptNameSql(k, "f_bmlx='02'", "店", DeptConditions("", "", "")); },
     "f_bmmc", "直营门店"},
    {"department level", [](TDbKind) { return DeptLevelSql("f_bmlx='02'", 2, "02", DeptConditions("", "", "")); },
     "f_bmbm", "0201"},
    {"pack units", [](TDbKind) { return PackUnitsSql("100100001"); },
     "f_jldw_", "包"},
    {"reasons", [](TDbKind) { return ReasonSql(true, "ZL"); },
     "f_yymc", "质量问题"},
    {"sub-codes", [](TDbKind) { return SubCodeSql(false, "100100004", ""); },
     "f_zmbm", "L"},
    {"sub-code barcode", [](TDbKind) { return SubCodeBarcodeSql("100100004", "M"); },
     "f_sptm", "6900000000901"},
    {"lookup goods by name", [](TDbKind k) { return GoodsNameSql(k, "水"); },
     "f_spbm", "100100001"},
    {"lookup goods by article, exact", [](TDbKind k) { return GoodsSphhExactSql(k, "A'1"); },
     nullptr, nullptr},
    {"lookup goods by article, prefix", [](TDbKind k) { return GoodsSphhPrefixSql(k, "A'1"); },
     nullptr, nullptr},
    {"lookup goods by barcode", [](TDbKind k) { return GoodsBarcodeSql(k, true, "69"); },
     "f_spbm", "100100001"},
    {"lookup goods fill", [](TDbKind k) { return GoodsFillSql(k, "100100001"); },
     "f_sptm", "6900000000001"},
    {"lookup goods pick", [](TDbKind k) { return GoodsPickSql(k, "100100001"); },
     "f_sptm", "6900000000001"},
    {"multi goods by name", [](TDbKind k) { return MultiNameSql(k, "水"); },
     "f_spbm", "100100001"},
    {"multi goods by article, exact", [](TDbKind k) { return MultiSphhExactSql(k, "A'1"); },
     nullptr, nullptr},
    {"multi goods by article, prefix", [](TDbKind k) { return MultiSphhPrefixSql(k, "A'1"); },
     nullptr, nullptr},
    {"multi goods by barcode", [](TDbKind k) { return MultiBarcodeSql(k, "69"); },
     nullptr, nullptr},
    {"multi goods code level", [](TDbKind k) { return MultiCodeLevelSql(k, 3, "1001"); },
     "f_spbm", "100100001"},
    {"multi goods fill", [](TDbKind k) { return MultiFillSql(k, "100100004"); },
     "f_zmbm", "M"},
    {"partners by mnemonic", [](TDbKind k) { return PartnerNameSql(k, true, "f_cslx='0'", "'"); },
     nullptr, nullptr},
    {"departments by name, no conditions", [](TDbKind k) { return DeptNameSql(k, kAllDepartments, "店", DeptConditions(" ", "", "")); },
     "f_bmbm", "02"},
    {"customer classes by name", [](TDbKind k) { return CodeNameNameSql(k, "tbfxkhflda", "f_khflbm", "f_khflmc", "a'b"); },
     nullptr, nullptr},
    {"dept classes by name", [](TDbKind k) { return CodeNameNameSql(k, "tbbmflda", "f_bmflbm", "f_bmflmc", "直营"); },
     "f_bmflbm", "A"},
    {"check areas by name", [](TDbKind k) { return CheckAreaNameSql(k, "a'b"); },
     nullptr, nullptr},
    {"channel fee items by name", [](TDbKind k) { return ChannelFeeNameSql(k, "a'b"); },
     nullptr, nullptr},
    {"warehouses by name", [](TDbKind k) { return StorageNameSql(k, "店仓", 0); },
     "f_ckbm", "0201"},
    {"display items by name", [](TDbKind k) { return DisplayItemNameSql(k, "T1", "b'n", "a'b", DisplayItemConditions("H1", "H2")); },
     nullptr, nullptr},
    {"lookup current period", [](TDbKind) { return SysCurrentPeriodSql(); },
     "f_Csz", "202601"},
    {"lookup goods min level", [](TDbKind) { return GoodsMinLevelSql("1001"); },
     "m_jb", "2"},
    {"lookup goods code level", [](TDbKind) { return GoodsCodeLevelSql(3, "1001"); },
     "f_spbm", "100100001"},
    {"lookup goods barcode level", [](TDbKind) { return GoodsBarcodeLevelSql(3, true, "1001"); },
     "f_sptm", "6900000000001"},
    {"lookup goods fill by barcode", [](TDbKind) { return GoodsFillBarcodeSql(false, "6900000000901"); },
     "f_zmbm", "M"},
    {"lookup goods pick by barcode", [](TDbKind) { return GoodsPickBarcodeSql("6900000000901", "100100004"); },
     "f_spbm", "100100004"},
    {"multi goods barcode level", [](TDbKind) { return MultiBarcodeLevelSql(3, "1001"); },
     nullptr, nullptr},
    {"multi goods fill by barcode", [](TDbKind) { return MultiFillBarcodeSql("6900000000901"); },
     "f_zmmc", "尺码M"},
    {"partner min level", [](TDbKind) { return PartnerMinLevelSql("f_cslx='0'", "0"); },
     "m_jb", "1"},
    {"partner level", [](TDbKind) { return PartnerLevelSql("f_cslx='0'", 1, "0"); },
     "f_csbm", "01"},
    {"partner pick", [](TDbKind) { return PartnerPickSql("01"); },
     "f_csmc", "华北食品有限公司"},
    {"department min level", [](TDbKind) { return DeptMinLevelSql(kAllDepartments, "02", DeptConditions("", "0", "('0201','0202')")); },
     "m_jb", "2"},
    {"department pick", [](TDbKind) { return DeptPickSql("0201"); },
     "f_bmlx", "02"},
    {"pack units with base unit", [](TDbKind) { return PackUnitsWithBaseSql("100100001"); },
     "f_xh", "0"},
    {"pack unit pick", [](TDbKind) { return PackUnitPickSql(2, "100100001"); },
     "f_dwbl", "12"},
    {"base unit barcode", [](TDbKind) { return BaseUnitBarcodeSql("100100001"); },
     "f_sptm", "6900000000001"},
    {"reasons by code", [](TDbKind) { return ReasonSql(false, "000"); },
     "f_yybm", "0001"},
    {"sub-codes by name", [](TDbKind) { return SubCodeSql(true, "100100004", "尺码"); },
     "f_zmbm", "L"},
    {"customer class min level", [](TDbKind) { return CodeNameMinSql("tbfxkhflda", "f_khflbm", "0"); },
     nullptr, nullptr},
    {"customer class level", [](TDbKind) { return CodeNameLevelSql("tbfxkhflda", "f_khflbm", "f_khflmc", 1, "0"); },
     nullptr, nullptr},
    {"dept class at a level", [](TDbKind) { return CodeNameAtLevelSql("tbbmflda", "f_bmflbm", "f_bmflmc", 1, true, "直营", "A"); },
     "f_bmflmc", "直营店类"},
    {"dept class pick", [](TDbKind) { return CodeNamePickSql("tbbmflda", "f_bmflbm", "f_bmflmc", "A"); },
     "f_mj", "1"},
    {"customers by name", [](TDbKind) { return Customer2NameSql("a'b"); },
     nullptr, nullptr},
    {"customer min level", [](TDbKind) { return Customer2MinSql("0"); },
     nullptr, nullptr},
    {"customer level", [](TDbKind) { return Customer2LevelSql(1, "0"); },
     nullptr, nullptr},
    {"customer pick", [](TDbKind) { return Customer2PickSql("0"); },
     nullptr, nullptr},
    {"check area min level", [](TDbKind) { return CheckAreaMinSql("0"); },
     nullptr, nullptr},
    {"check area level", [](TDbKind) { return CheckAreaLevelSql(1, "0"); },
     nullptr, nullptr},
    {"check area pick", [](TDbKind) { return CheckAreaPickSql("0"); },
     nullptr, nullptr},
    {"channel fee min level", [](TDbKind) { return ChannelFeeMinSql("0"); },
     nullptr, nullptr},
    {"channel fee level", [](TDbKind) { return ChannelFeeLevelSql(1, "0"); },
     nullptr, nullptr},
    {"channel fee pick", [](TDbKind) { return ChannelFeePickSql("0"); },
     nullptr, nullptr},
    {"warehouse min level", [](TDbKind) { return StorageMinSql("02", 1); },
     "m_jb", "1"},
    {"warehouse level", [](TDbKind) { return StorageLevelSql(1, "02", 0); },
     "f_ckmc", "一号店仓"},
    {"warehouse level with stock", [](TDbKind) { return StorageStockLevelSql("202601", "100100001", 1, "02", 0); },
     "f_hjsl", "120"},
    {"warehouse pick", [](TDbKind) { return StoragePickSql("0201"); },
     "f_mj", "1"},
    {"split level parameter", [](TDbKind) { return SplitLevelParamSql(); },
     nullptr, nullptr},
    {"deepest final warehouse", [](TDbKind) { return StorageMaxLevelSql(); },
     "f_jb", "1"},
    {"warehouse code length", [](TDbKind) { return StorageCodeLenSql(1); },
     "f_len", "4"},
    {"display item min level", [](TDbKind) { return DisplayItemMinSql("T1", "0", DisplayItemConditions("H1", "")); },
     nullptr, nullptr},
    {"display item level", [](TDbKind) { return DisplayItemLevelSql("T1", "b'n", 1, "0", DisplayItemConditions("H1", "H2")); },
     nullptr, nullptr},
    {"display item pick", [](TDbKind) { return DisplayItemPickSql("0"); },
     nullptr, nullptr},
    {"aux classes", [](TDbKind) { return GoodsAuxClassSql(1, -1, true, "a'b"); },
     nullptr, nullptr},
    {"aux class ex min level", [](TDbKind) { return GoodsAuxClassExMinSql(1, "0"); },
     nullptr, nullptr},
    {"aux class ex level", [](TDbKind) { return GoodsAuxClassExLevelSql(1, 1, "0"); },
     nullptr, nullptr},
    {"aux class ex pick", [](TDbKind) { return GoodsAuxClassExPickSql("0", 1); },
     nullptr, nullptr},
};

// ---- The runner: one statement under one database kind, through either member. ----

struct TResult {
    // Column names in reply order. An OpenQuery packet suffixes repeated names, for example
    // f_spmc_1.
    QStringList Names;
    QList<QVariantList> Rows;

    // Looks up the column by its whole name, ignoring case, through an escaped, anchored pattern,
    // so 'f_sptm' never matches 'f_sptm_1'. A missing column or row gives the text '<no cell>',
    // which fails the comparison instead of indexing out of range.
    QVariant Cell(int row, const QString& name) const
    {
        const int col = Names.indexOf(QRegularExpression(
            QStringLiteral("^%1$").arg(QRegularExpression::escape(name)),
            QRegularExpression::CaseInsensitiveOption));
        return col < 0 || row >= Rows.size() ? QVariant(QStringLiteral("<no cell>")) : Rows[row][col];
    }
};

// Chooses which host member runs the text; Run also decodes the reply according to it.
enum class TVia { Query, Recordset };

class THostStatements : public ::testing::Test {
protected:
    // One fixture file serves every test of this suite and of TComposedStatements. Tests that send
    // refused writes use their own directory instead.
    static void SetUpTestSuite()
    {
        FDir = std::make_unique<QTemporaryDir>();
        CreateHostFixture(Path());
    }
    // Releases the temporary directory, removing the fixture file with it.
    static void TearDownTestSuite() { FDir.reset(); }
    static QString Path() { return FDir->filePath(QStringLiteral("corpus.db")); }

    // Fails the test (and answers no rows) when the host refuses the statement.
    static TResult Run(const QString& kind, const QString& sql, TVia via, const std::string& what)
    {
        // A new host per call, so the kind text (SQLSERVER or DB2) applies to this one statement
        // only.
        THostOptions o;
        o.DatabasePath = Path();
        o.DatabaseKind = kind;
        auto host = TCoorDispHost::Create(o);
        QVariant data;
        TResult r;
        const bool ok = via == TVia::Query ? host->OpenQuery(sql, data) : host->OpenRecordset(sql, data);
        // A refusal adds the host's message lines to the failure and returns an empty result.
        // Callers' row-count checks then fail too, instead of reading cells.
        EXPECT_TRUE(ok) << what << " " << kind.toStdString() << ": "
                        << data.toStringList().join("|").toStdString();
        if (!ok)
            return r;
        if (via == TVia::Query) {
            // OpenQuery answers a data packet in a byte array.
            const TPacketData p = DecodeDataPacket(data.toByteArray());
            for (const auto& f : p.Fields)
                r.Names << f.Name;
            r.Rows = p.Rows;
        } else {
            // OpenRecordset answers a variant holding a recordset. A null pointer fails the test
            // and yields no rows.
            const RecordsetPtr rs = VariantToRecordset(data);
            EXPECT_TRUE(rs) << what;
            if (!rs)
                return r;
            const TRecordStore& st = rs->Store();
            for (const TFieldDef& f : st.FieldDefs())
                r.Names << f.Name;
            // Copies the store cell by cell into the same row-list shape the packet path produces.
            for (int i = 0; i < st.RowCount(); ++i) {
                QVariantList row;
                for (int c = 0; c < st.FieldCount(); ++c)
                    row << st.Value(i, c);
                r.Rows << row;
            }
        }
        return r;
    }

    // Numbers compare within rounding noise, everything else as text.
    static void ExpectCell(const TResult& r, const char* column, const char* value, const std::string& what)
    {
        const QVariant got = r.Cell(0, QString::fromUtf8(column));
        bool expNum = false, gotNum = false;
        const double e = QString::fromUtf8(value).toDouble(&expNum);
        const double g = got.toString().toDouble(&gotNum);
        if (expNum && gotNum)
            EXPECT_NEAR(g, e, 1e-9) << what << " " << column;
        else
            EXPECT_EQ(got.toString(), QString::fromUtf8(value)) << what << " " << column;
    }

    // Shared by both fixture classes through the inherited static setup.
    static inline std::unique_ptr<QTemporaryDir> FDir;
};

class TComposedStatements : public THostStatements {
protected:
    static void SetUpTestSuite()
    {
        // Base setup first: the fixture file must exist before any golden-checked statement runs.
        THostStatements::SetUpTestSuite();
        FGolden = std::make_unique<TGoldenTexts>(GoldenFile("statements.golden"));
    }
    static void TearDownTestSuite()
    {
        // Reverse order of setup: golden texts first, then the directory.
        FGolden.reset();
        THostStatements::TearDownTestSuite();
    }
    // Host kind text for a dialect. Every kind other than Db2, including Other, gives SQLSERVER.
    static QString KindText(TDbKind Kind) { return Kind == TDbKind::Db2 ? QStringLiteral("DB2") : QStringLiteral("SQLSERVER"); }

    static inline std::unique_ptr<TGoldenTexts> FGolden;
};

// Order of the runs: SQL Server first, then DB2, in every test that loops over both.
constexpr TDbKind kDialects[] = {TDbKind::SqlServer, TDbKind::Db2};

// ---- The order-line query. ----

struct TOrderLineQuery {
    // Cast to TOrderLineView. Going by the case names, 0 is detail, 1 per order, 2 per goods, 3
    // per brand, 4 per supplier and 5 per order date.
    int View;
    const char* States; // state codes, e.g. "01"
    const char* Begin;
    const char* End;
    // A where fragment using the aliases cb and zb, as the condition dialog writes it. It may be
    // empty or blank.
    const char* Condition;
    // Only the per-goods view honours ByBatch and BySubCode; the form test shows the other views
    // ignore both.
    bool ByBatch;
    bool BySubCode;
};

// Each digit present sets one state, so "0123" selects all four. "" selects none, which the
// composer refuses with invalid_argument.
TOrderStates StatesOf(const char* Codes)
{
    const QString codes = QString::fromLatin1(Codes);
    TOrderStates s;
    s.Pending = codes.contains(QLatin1Char('0'));
    s.Confirmed = codes.contains(QLatin1Char('1'));
    s.Terminated = codes.contains(QLatin1Char('2'));
    s.Suspended = codes.contains(QLatin1Char('3'));
    return s;
}

QString Compose(TDbKind Kind, const TOrderLineQuery& q)
{
    // The condition is read as UTF-8 so non-ASCII values typed in the dialog survive; codes and
    // dates are plain Latin-1.
    return ComposeOrderLineQuery(Kind, static_cast<TOrderLineView>(q.View), StatesOf(q.States), QString::fromLatin1(q.Begin),
                                 QString::fromLatin1(q.End), QString::fromUtf8(q.Condition), q.ByBatch, q.BySubCode);
}

// FirstRow pairs are checked in row 0 through ExpectCell, after the row count matches Rows.
struct TOrderLineCase {
    const char* Name;
    TOrderLineQuery Query;
    int Rows;
    QList<QPair<const char*, const char*>> FirstRow;
};

// Fixture orders of 20260115: 000001 pending, 000002 and 000005 confirmed, 000003 terminated,
// 000004 suspended; of 20251215: 202512000001 confirmed, 202512000002 terminated (batch and
// sub-code lines). Largest packs: 24 for 100100001 and 100100002, 12 for 100100003, none for 100100004.
const TOrderLineCase kOrderLineCases[] = {
    {"detail, one line with fulfilment", {0, "1", "20260115", "20260115", "cb.f_djh='202601000005' and cb.f_dnxh=0", false, false},
     1, {{"f_dwbl", "24"}, {"f_dhzjsl", "3"}, {"f_dhltsl", "0"}, {"f_lxzjsl", "1"}, {"f_lxltsl", "6"},
         {"f_sllxl", "41.666666666666667"}, {"f_ddzt", "确定"}, {"f_ddlx", "直配订单"}, {"f_zpbz", "否"}}},
    {"detail, a gift line below one pack", {0, "1", "20260101", "20260131", "cb.f_zpbz='1'", false, false},
     1, {{"f_djh", "202601000002"}, {"f_dhzjsl", "0"}, {"f_dhltsl", "6"}, {"f_zpbz", "是"}}},
    {"detail, a return line with its reason", {0, "1", "20260101", "20260131", "cb.f_dhsl<0", false, false},
     1, {{"f_dhzjsl", "0"}, {"f_dhltsl", "-5"}, {"f_yymc", "质量问题"}}},
    {"detail, all states, blank condition", {0, "0123", "20260101", "20260131", "   ", false, false},
     8, {{"f_djh", "202601000001"}}},
    {"detail, a day without orders", {0, "0123", "20260116", "20260116", "", false, false}, 0, {}},
    {"per order", {1, "1", "20260101", "20260131", "", false, false},
     2, {{"f_djh", "202601000002"}, {"f_dhzjsl", "1"}, {"f_dhltsl", "6"}, {"f_dhsl", "30"},
         {"f_sllxl", "0"}, {"f_rhmc", "一号店"}, {"f_bdmc", "华北食品有限公司"}, {"f_spbm", ""}}},
    {"per order, fulfilment rate", {1, "1", "20260101", "20260131", "zb.f_djh='202601000005'", false, false},
     1, {{"f_dhsl", "67"}, {"f_lxsl", "30"}, {"f_sllxl", "44.776119402985075"}, {"f_dhzjsl", "3"},
         {"f_dhltsl", "-5"}, {"f_lxzjsl", "1"}, {"f_lxltsl", "6"}, {"f_dwbl", "0"}}},
    {"per goods, by batch and sub-code", {2, "2", "20251201", "20251231", "", true, true},
     3, {{"f_spbm", "100100003"}, {"f_spph", "B001"}, {"f_scrq", "20251201"}, {"f_phhs", "是"},
         {"f_dwbl", "12"}, {"f_dhzjsl", "2"}, {"f_dhltsl", "6"}, {"f_zmbm", ""}}},
    {"per goods, by batch only", {2, "2", "20251201", "20251231", "cb.f_spbm='100100004'", true, false},
     1, {{"f_dhsl", "5"}, {"f_zmbm", ""}, {"f_zmmc", ""}, {"f_phhs", "否"}, {"f_dhltsl", "5"}}},
    {"per goods, by sub-code only", {2, "2", "20251201", "20251231", "cb.f_spbm='100100004'", false, true},
     2, {{"f_zmbm", "M"}, {"f_zmmc", "尺码M"}, {"f_zmqy", "是"}, {"f_dhsl", "3"}, {"f_spph", ""}}},
    {"per brand, switches ignored", {3, "0123", "20260101", "20260131", "", true, true},
     1, {{"f_sppp", "品牌甲"}, {"f_dhsl", "191"}, {"f_dhzjsl", "7"}, {"f_lxsl", "30"}, {"f_spph", ""}}},
    {"per supplier", {4, "0123", "20260101", "20260131", "", false, false},
     2, {{"f_bdbm", "01"}, {"f_bdmc", "华北食品有限公司"}, {"f_dhsl", "179"}}},
    {"per order date", {5, "1", "20251201", "20260131", "", false, false},
     2, {{"f_dhrq", "20251215"}, {"f_dhsl", "12"}, {"f_lxsl", "12"}, {"f_sllxl", "100"}}},
};


} // namespace

TEST_F(TComposedStatements, CorpusMatchesItsGoldenTextsAndRunsInBothDialects)
{
    for (const TStatement& s : kCorpus) {
        for (TDbKind kind : kDialects) {
            const std::string what = std::string(s.Name) + " " + KindText(kind).toStdString();
            const QString sql = s.Compose(kind);
            // Key format "corpus | name | kind". Each dialect's text has its own golden entry,
            // even when the composer ignores the kind.
            FGolden->Check(QStringLiteral("corpus | %1 | %2").arg(QString::fromUtf8(s.Name), KindText(kind)), sql);
            // Corpus statements always go through OpenQuery; the order-line and batch queries use
            // OpenRecordset.
            const TResult r = Run(KindText(kind), sql, TVia::Query, what);
            if (s.Column)
                ExpectCell(r, s.Column, s.Value, what);
        }
    }
}

TEST_F(TComposedStatements, OrderLineQueryViewsMatchTheirGoldenTextsAndRun)
{
    for (const TOrderLineCase& t : kOrderLineCases) {
        for (TDbKind kind : kDialects) {
            const std::string what = std::string(t.Name) + " " + KindText(kind).toStdString();
            const QString sql = Compose(kind, t.Query);
            FGolden->Check(QStringLiteral("order-line | %1 | %2").arg(QString::fromUtf8(t.Name), KindText(kind)), sql);
            const TResult r = Run(KindText(kind), sql, TVia::Recordset, what);
            ASSERT_EQ(r.Rows.size(), t.Rows) << what;
            // Every view returns the same 54 columns, the count OrderLineQueryFields also gives.
            // Columns a view does not group by come back blank or zero.
            EXPECT_EQ(r.Names.size(), 54) << what;
            for (const auto& [column, value] : t.FirstRow)
                ExpectCell(r, column, value, what);
        }
    }
}

TEST_F(TComposedStatements, OrderLineQueryKeepsTheSystemsFormAndGuardsTheRate)
{
    // The one outer list given whole, and the blank-free state list before "and".
    EXPECT_TRUE(Compose(TDbKind::SqlServer, {1, "1", "20260101", "20260101", "", false, false}).startsWith(
        QStringLiteral("select f_djh,f_ddlx,'' f_spbm,'' f_sphh,'' f_sppp,'' f_sptm,'' f_spmc,'' f_ggxh,f_zbdhbz,f_dhbmbm,f_dhbmmc,f_rhbm,f_rhmc,f_bdbm,f_bdmc,f_dhrq,f_ddyxrq,f_zdrbm,f_zdrmc,f_qrrbm,f_qrrmc,f_ddzt,f_zzrbm,f_zzrmc,f_zzbz,'' f_jldw,0.00 f_dwbl,0.00 f_lsdj,0.00 f_sl,0.00 f_dhdj,0.00 f_hsdj,'' f_ysbz,'' f_thyybm,'' f_yymc,'' f_dhbz,'' f_lxrq,'' f_ysdh,'' f_zpbz,'' f_phhs,'' f_zmqy,'' f_spph,'' f_scrq,'' f_zmbm,'' f_zmmc, sum(f_sllxl) f_sllxl,sum(f_dhzjsl) f_dhzjsl,sum(f_dhltsl) f_dhltsl,sum(f_dhsl) f_dhsl,sum(f_dhje) f_dhje,sum(f_hsje) f_hsje,sum(f_lxzjsl) f_lxzjsl,sum(f_lxltsl) f_lxltsl,sum(f_lxsl) f_lxsl,sum(f_lsje) f_lsje from (select ")));
    // Per-date view with all four states. The state list is expected twice in its text, and the
    // exact blanks around 'and' and 'Group by' are compared verbatim.
    const QString all = Compose(TDbKind::Db2, {5, "0123", "20260101", "20260131", "", false, false});
    EXPECT_EQ(all.count(QStringLiteral("in ('0','1','2','3')")), 2);
    EXPECT_TRUE(all.contains(QStringLiteral("zb.f_ddzt in ('0','1','2','3')and zb.f_dhrq>='20260101' and zb.f_dhrq<='20260131'  Group by zb.f_dhrq)")));
    // The batch and sub-code switches belong to the per-goods view alone.
    for (int view : {0, 1, 3, 4, 5})
        EXPECT_EQ(Compose(TDbKind::SqlServer, {view, "01", "20260101", "20260131", "", true, true}),
                  Compose(TDbKind::SqlServer, {view, "01", "20260101", "20260131", "", false, false}))
            << view;
    // A line or a group ordered in quantity 0 has no rate, rather than a division by zero that
    // SQL Server and DB2 refuse.
    for (TDbKind kind : kDialects) {
        // NULLIF turns a zero ordered quantity into NULL, so the rate is NULL. Example from the
        // per-order case: 30 delivered of 67 ordered gives 30/67*100 = 44.776119402985075.
        EXPECT_TRUE(Compose(kind, {0, "1", "20260101", "20260131", "", false, false}).contains(QStringLiteral("cb.f_lxsl/NULLIF(cb.f_dhsl,0)*100 f_sllxl")));
        for (int view = 1; view <= 5; ++view)
            EXPECT_TRUE(Compose(kind, {view, "1", "20260101", "20260131", "", false, false})
                            .contains(QStringLiteral("sum(cb.f_lxsl)/NULLIF(sum(cb.f_dhsl),0)*100 f_sllxl")))
                << view;
    }
}

TEST_F(TComposedStatements, AnotherDatabaseKindGetsNoStatement)
{
    // Other is refused by both composers, including the per-goods view with both switches on.
    EXPECT_THROW(Compose(TDbKind::Other, {0, "1", "20260101", "20260131", "", false, false}), EUnsupportedDbKind);
    EXPECT_THROW(Compose(TDbKind::Other, {2, "1", "20260101", "20260131", "", true, true}), EUnsupportedDbKind);
    EXPECT_THROW(ComposeBatchOrderQuery(TDbKind::Other, 0, "20260101", "20260131", false, QString(), QString()), EUnsupportedDbKind);
}

TEST_F(TComposedStatements, MalformedArgumentsComposeNothing)
{
    // Empty state list.
    EXPECT_THROW(Compose(TDbKind::SqlServer, {0, "", "20260101", "20260131", "", false, false}), std::invalid_argument);
    // Date with dashes instead of eight digits.
    EXPECT_THROW(Compose(TDbKind::SqlServer, {0, "1", "2026-01-01", "20260131", "", false, false}), std::invalid_argument);
    // An end date carrying a quote and an appended condition is refused outright, not composed.
    EXPECT_THROW(Compose(TDbKind::Db2, {1, "1", "20260101", "20260131' or '1'='1", "", false, false}), std::invalid_argument);
    // ComposeBatchOrderQuery refuses state 2; states 0 and 1 compose in the batch test below.
    EXPECT_THROW(ComposeBatchOrderQuery(TDbKind::SqlServer, 2, "20260101", "20260131", false, QString(), QString()), std::invalid_argument);
    // Seven-digit end date.
    EXPECT_THROW(ComposeBatchOrderQuery(TDbKind::Db2, 1, "20260101", "2026013", false, QString(), QString()), std::invalid_argument);
}

TEST_F(TComposedStatements, AConditionOnEveryColumnFieldRuns)
{
    // The condition dialog writes each field with the alias of its prefix or through the field
    // map; the sums, splits and renamed line columns are no column of the statement's tables.
    const QStringList computed = QStringLiteral("f_dhzjsl,f_dhltsl,f_hsdj,f_hsje,f_lxzjsl,f_lxltsl,f_sllxl,f_lxrq,f_ysdh")
                                     .split(QLatin1Char(','));
    // Builds the dialog's field list from the descriptors: Text fields become string fields, and
    // fields that are not Hidden are visible.
    TQueryFields fields;
    for (const TOrderLineField& f : OrderLineQueryFields())
        fields << TQueryField{QString::fromLatin1(f.Name), QString::fromUtf8(f.Label), f.Prefix,
                              f.Type == TOrderLineFieldType::Text, !f.Hidden};
    ASSERT_EQ(fields.size(), 54);
    // Field map entries are separated by ';'.
    const QStringList map = OrderLineQueryFieldMap().split(QLatin1Char(';'));
    for (const TQueryField& f : fields) {
        if (computed.contains(f.FieldName, Qt::CaseInsensitive))
            continue;
        // First factor with a typed value: 'L' for text fields, '0' otherwise. The rows returned
        // do not matter, only that both dialects run the condition.
        const TLogicRows rows{TLogicRow::Condition(f.DisplayName, FactorTexts().at(0), f.IsString ? QStringLiteral("L") : QStringLiteral("0"))};
        const QString condition = BuildWhereText(rows, fields, OrderLineQueryPrefixes(), map);
        for (TDbKind kind : kDialects) {
            const std::string what = f.FieldName.toStdString() + " (" + condition.toStdString() + ") " + KindText(kind).toStdString();
            // Run's own expectation fails the test if the host refuses the composed text.
            Run(KindText(kind), Compose(kind, {0, "0123", "20251201", "20260131", condition.toUtf8().constData(), false, false}),
                TVia::Recordset, what);
        }
    }
    // The sub-code condition selects the lines of that sub-code.
    const TLogicRows rows{TLogicRow::Condition(QStringLiteral("子码编码"), FactorTexts().at(0), QStringLiteral("M"))};
    const QString condition = BuildWhereText(rows, fields, OrderLineQueryPrefixes(), map);
    // The dialog writes the field with its cb alias and blanks around the operator.
    EXPECT_TRUE(condition.contains(QStringLiteral("cb.f_zmbm = 'M'"))) << condition.toStdString();
    for (TDbKind kind : kDialects) {
        const TResult r = Run(KindText(kind), Compose(kind, {0, "0123", "20251201", "20260131", condition.toUtf8().constData(), false, false}),
                              TVia::Recordset, "sub-code M");
        // Exactly one line in the range carries sub-code M.
        ASSERT_EQ(r.Rows.size(), 1);
        ExpectCell(r, "f_zmmc", "尺码M", "sub-code M");
    }
    // The longest value the dialog lets a LIKE operator take, in three-byte characters, runs.
    const auto all = Run("SQLSERVER", Compose(TDbKind::SqlServer, {0, "0123", "20251201", "20260131", "", false, false}),
                         TVia::Recordset, "no condition").Rows.size();
    // Three LIKE factors, each at MaxLikeValueLength characters of a three-byte UTF-8 character.
    for (const int factor : {6, 7, 8}) {
        const TLogicRows longest{TLogicRow::Condition(QStringLiteral("商品名称"), FactorTexts().at(factor),
                                                      QString(MaxLikeValueLength, QChar(0x5976)))};
        const QString like = BuildWhereText(longest, fields, OrderLineQueryPrefixes(), map);
        const TResult r = Run("SQLSERVER", Compose(TDbKind::SqlServer, {0, "0123", "20251201", "20260131", like.toUtf8().constData(), false, false}),
                              TVia::Recordset, "longest LIKE value");
        // Factor 7 must return every row of the unconditioned query, and factors 6 and 8 none. All
        // three must run at the longest length.
        EXPECT_EQ(r.Rows.size(), factor == 7 ? all : 0) << factor;
    }
}

TEST_F(TComposedStatements, BatchScreenListsOneRowPerOrder)
{
    struct TCase {
        const char* Name;
        int State;
        const char* Begin;
        const char* End;
        // Null turns the own-bills switch off. Otherwise it is the maker code the bills are
        // limited to.
        const char* OwnBillOf;
        const char* Condition;
        int Rows;
        const char* Djh;
        const char* Dhzjsl;
        const char* Dhsl;
    };
    const TCase cases[] = {
        {"confirmed of the month", 1, "20260101", "20260131", nullptr, "", 2, "202601000002", "1", "30"},
        {"pending, own bills", 0, "20260115", "20260115", "0001", "", 1, "202601000001", "2", "58"},
        {"own bills of another maker", 0, "20260115", "20260115", "0002", "", 0, nullptr, nullptr, nullptr},
        {"own bills of a maker with an apostrophe", 0, "20260115", "20260115", "00'1", "", 0, nullptr, nullptr, nullptr},
        {"with a condition", 1, "20251201", "20260131", nullptr, "zb.f_rhbm='0301'", 1, "202601000005", "3", "67"},
    };
    for (const TCase& c : cases) {
        for (TDbKind kind : kDialects) {
            const std::string what = std::string(c.Name) + " " + KindText(kind).toStdString();
            // QString::fromLatin1 of a null pointer gives an empty string, so a null OwnBillOf
            // passes an empty maker with the switch off.
            const QString sql = ComposeBatchOrderQuery(kind, c.State, QString::fromLatin1(c.Begin), QString::fromLatin1(c.End),
                                                       c.OwnBillOf != nullptr, QString::fromLatin1(c.OwnBillOf),
                                                       QString::fromUtf8(c.Condition));
            FGolden->Check(QStringLiteral("batch | %1 | %2").arg(QString::fromUtf8(c.Name), KindText(kind)), sql);
            const TResult r = Run(KindText(kind), sql, TVia::Recordset, what);
            ASSERT_EQ(r.Rows.size(), c.Rows) << what;
            // Cases expecting no rows have nothing to check in row 0.
            if (!c.Djh)
                continue;
            ExpectCell(r, "f_djh", c.Djh, what);
            // Column f_cz is expected to be 0 in every returned first row.
            ExpectCell(r, "f_cz", "0", what);
            ExpectCell(r, "f_dhzjsl", c.Dhzjsl, what);
            ExpectCell(r, "f_dhsl", c.Dhsl, what);
        }
    }
}

TEST_F(THostStatements, OpenQueryAcceptsOneReadOnlyStatement)
{
    // Own file, so the refused delete attempts would not touch the shared corpus database.
    QTemporaryDir dir;
    THostOptions o;
    o.DatabasePath = dir.filePath("q.db");
    CreateHostFixture(o.DatabasePath);
    auto host = TCoorDispHost::Create(o);
    // A write, a write after a select, a missing table, and a union with a TOP clause; each is
    // refused with message lines.
    for (const char* bad : {"delete from tbspda", "select 1; delete from tbspda",
                            "select * from tbnothing", "select top 1 a from t union select 1"}) {
        QVariant data;
        EXPECT_FALSE(host->OpenQuery(QString::fromLatin1(bad), data)) << bad;
        EXPECT_FALSE(data.toStringList().isEmpty()) << bad;
    }
    // All 9 goods rows are still there, showing neither delete ran, not even the one after the
    // select.
    EXPECT_EQ(host->Db().Scalar("select count(*) from tbspda").toInt(), 9);
    QVariant data;
    // A trailing semicolon is accepted, and where 1=0 returns no rows.
    ASSERT_TRUE(host->OpenQuery("select f_spbm, F_SPMC, f_spmc from tbspda where 1=0;", data));
    const TPacketData p = DecodeDataPacket(data.toByteArray());
    ASSERT_EQ(p.Fields.size(), 3); // columns also with zero rows, under the written names
    EXPECT_EQ(p.Fields[1].Name, "F_SPMC");
    // Names are compared ignoring case, so f_spmc after F_SPMC becomes f_spmc_1, while F_SPMC
    // keeps its written case.
    EXPECT_EQ(p.Fields[2].Name, "f_spmc_1");
}


// Statements that differ only in their literals (a goods code, a quantity) run as one kept
// statement with the literals bound, and each gives what its own text gives SQLite.
TEST_F(THostStatements, StatementsDifferingInALiteralShareOnePreparedStatement)
{
    THostOptions o;
    o.DatabasePath = Path();
    auto host = TCoorDispHost::Create(o);
    // Counts the statements currently prepared on the connection by walking sqlite3_next_stmt.
    const auto kept = [&] {
        int n = 0;
        for (sqlite3_stmt* s = sqlite3_next_stmt(host->Db().Handle(), nullptr); s;
             s = sqlite3_next_stmt(host->Db().Handle(), s))
            ++n;
        return n;
    };
    struct TLine {
        const char* Code;
        double Qty;
        TFieldType QtyType;
    };
    int before = -1;
    for (TDbKind kind : kDialects) {
        for (const TLine& line : {TLine{"100100001", 12, ftInteger}, TLine{"100100004", 2.5, ftFloat},
                                  TLine{"100100002", 3, ftInteger}}) {
            const QString sql = ImportGoodsSql(kind, QString::fromLatin1(line.Code), line.Qty);
            const TRecordStore got = host->SelectStore(sql);
            // The baseline is taken after the first statement, so it already holds that
            // statement's kept entry.
            if (before < 0)
                before = kept();
            // The same text straight through SQLite, its literals as they stand.
            TSqliteStmt plain(host->Db(), AdaptSql(sql).Sql);
            int row = 0;
            for (; plain.Step(); ++row) {
                ASSERT_LT(row, got.RowCount()) << line.Code;
                for (int c = 0; c < got.FieldCount(); ++c)
                    EXPECT_EQ(got.Value(row, c).toString(), plain.Value(c).toString())
                        << line.Code << " " << got.FieldDefs().at(c).Name.toStdString();
            }
            ASSERT_GT(row, 0) << line.Code;
            EXPECT_EQ(row, got.RowCount()) << line.Code;
            int qty = 0;
            // Index of the f_dhsl column. The assertion after the loop fails if it is absent.
            while (qty < got.FieldCount() && got.FieldDefs().at(qty).Name != QLatin1String("f_dhsl"))
                ++qty;
            ASSERT_LT(qty, got.FieldCount());
            // 12 and 3 keep integer type and 2.5 stays a float, so the bound quantity keeps the
            // type of its literal.
            EXPECT_EQ(got.FieldDefs().at(qty).DataType, line.QtyType) << line.Code;
            // The first column is the goods code the text was composed for.
            EXPECT_EQ(got.Value(0, 0).toString(), QString::fromLatin1(line.Code));
        }
    }
    // One kept statement for each dialect's text and quantity type, none for each goods code.
    EXPECT_EQ(kept(), before + 3);
}
