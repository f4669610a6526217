// The entry screen's own small database: a head office with its departments, three suppliers,
// goods with packs and barcodes, a batch goods, a sub-code goods, a bundle, business states and
// stock; no orders, so every new bill is the period's first.
#include "EntryFixtureData.h"

#include "host/HostSchema.h"
#include "host/SqliteDb.h"

#include <QDate>
#include <QList>
#include <QPair>

using namespace quarnhost;

namespace {

// Writes "insert into T values(?,?,…)" with one placeholder per value, so the values must fill
// every column of the table in schema order; three values give values(?,?,?).
void Insert(TSqliteDb& db, const char* table, const QVariantList& values)
{
    QStringList marks;
    for (int i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    db.Run(QStringLiteral("insert into %1 values(%2)").arg(QLatin1String(table), marks.join(',')),
           values);
}

// Names the columns, so any column left out takes the schema's default; the number of names must
// match the number of values.
void InsertCols(TSqliteDb& db, const char* table, const char* cols, const QVariantList& values)
{
    QStringList marks;
    for (int i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    db.Run(QStringLiteral("insert into %1(%2) values(%3)")
               .arg(QLatin1String(table), QLatin1String(cols), marks.join(',')),
           values);
}

} // namespace

// Today "20260115" gives period "202601" and prevPeriod "202512". Those two periods name the stock
// tables created below.
void FillEntryFixture(TSqliteDb& db, const QString& Today, const QString& TemplateDir)
{
    CreateSchema(db);
    const QDate today = QDate::fromString(Today, QStringLiteral("yyyyMMdd"));
    const QString period = today.toString(QStringLiteral("yyyyMM"));
    const QString prevPeriod = today.addMonths(-1).toString(QStringLiteral("yyyyMM"));

    // Every insert runs in this one transaction, which is committed at the end.
    TWriteTransaction tx(db);
    // One key/value row per system parameter; dqny follows the current period.
    for (const auto& [k, v] : QList<QPair<const char*, QString>>{
             {"qyny", "202501"}, {"dwlx", "00"}, {"sljd", "2"}, {"dddyhs", "1"}, {"dqny", period},
             {"lxckkc", "1"}, {"dybm", "01"}})
        Insert(db, "tbSysMsg", {QLatin1String(k), v});

    // Departments: level-1 codes of two digits, level-2 of four.
    const QList<QVariantList> depts = {
        {"01", QStringLiteral("总部"), "00", 1, 0}, {"0101", QStringLiteral("总部采购部"), "00", 2, 1},
        {"02", QStringLiteral("直营门店"), "02", 1, 0}, {"0201", QStringLiteral("一号店"), "02", 2, 1},
        {"0202", QStringLiteral("二号店"), "02", 2, 1}, {"03", QStringLiteral("配送中心"), "10", 1, 0},
        {"0301", QStringLiteral("东区配送"), "10", 2, 1}, {"04", QStringLiteral("加盟店"), "11", 1, 0},
        {"0401", QStringLiteral("加盟一店"), "11", 2, 1}};
    // Each department's five values get an address and a phone derived from its code, which makes
    // seven columns; for example, "0201" gets "010-88880201".
    for (const QVariantList& d : depts)
        InsertCols(db, "tbbmda", "f_bmbm,f_bmmc,f_bmlx,f_jb,f_mj,f_dz,f_lxdh", d + QVariantList{
                       QStringLiteral("中山路%1号").arg(d[0].toString()), "010-8888" + d[0].toString()});
    // Classification "A" is defined in both class tables and mapped to departments 02 and 04.
    Insert(db, "tbbmflda", {"A", QStringLiteral("直营店类"), 1, 1});
    Insert(db, "tbdjbmflda", {"A", QStringLiteral("直营店类"), 1, 1});
    Insert(db, "tbdjbmfldz", {"A", "02"});
    Insert(db, "tbdjbmfldz", {"A", "04"});

    // Three rows have f_cslx "0" and one has "1"; only "03" has f_qcbz "1".
    const QList<QVariantList> partners = {
        {"01", QStringLiteral("华北食品有限公司"), "HBSP", 1, 1, QStringLiteral("李经理"), "010-6001", "010-6002", "0", "0"},
        {"02", QStringLiteral("东方饮料公司"), "DFYL", 1, 1, QStringLiteral("王经理"), "021-7001", "021-7002", "0", "0"},
        {"03", QStringLiteral("已清退供应商"), "YQT", 1, 1, "", "", "", "0", "1"},
        {"09", QStringLiteral("一号客户"), "YHKH", 1, 1, "", "", "", "1", "0"}};
    for (const QVariantList& p : partners)
        InsertCols(db, "tbcsda", "f_csbm,f_csmc,f_zjf,f_jb,f_mj,f_lxr,f_dh,f_cz,f_cslx,f_qcbz", p);

    // Business states: the catalogue's "not listed" state, a normal one, one refusing direct orders.
    InsertCols(db, "tbspjyztda",
               "f_jyztbm,f_jyztmc,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl",
               {"0000", QStringLiteral("不在目录"), 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // Rows 0001 and 0002 leave their permission columns to the schema defaults; 0002 sets only
    // f_yxzp to 0.
    InsertCols(db, "tbspjyztda", "f_jyztbm,f_jyztmc", {"0001", QStringLiteral("正常")});
    InsertCols(db, "tbspjyztda", "f_jyztbm,f_jyztmc,f_yxzp", {"0002", QStringLiteral("禁止直配"), 0});

    InsertCols(db, "tbspda", "f_spbm,f_spmc,f_jb,f_mj", {"10", QStringLiteral("食品"), 1, 0});
    InsertCols(db, "tbspda", "f_spbm,f_spmc,f_jb,f_mj", {"1001", QStringLiteral("饮料"), 2, 0});
    // Phhs and Zmqy go to f_phhs and f_zmqy, Packs lists the pack ratios, and State is the
    // business state code written for each department.
    struct TGoods {
        const char* Code;
        QString Name;
        double Retail, Cost;
        int Phhs, Zmqy;
        QList<int> Packs;
        const char* State;
    };
    const QList<TGoods> goods = {
        {"100100001", QStringLiteral("矿泉水"), 2.0, 1.2, 0, 0, {6, 12, 24}, "0001"},
        {"100100002", QStringLiteral("可乐"), 3.5, 2.4, 0, 0, {6, 24}, "0001"},
        {"100100003", QStringLiteral("婴儿奶粉"), 128.0, 90.0, 1, 0, {12}, "0001"},
        {"100100004", QStringLiteral("文化衫"), 59.0, 30.0, 0, 1, {}, "0001"},
        {"100100005", QStringLiteral("节日礼盒"), 88.0, 60.0, 0, 0, {}, "0001"},
        {"100100006", QStringLiteral("下架商品"), 5.0, 3.0, 0, 0, {}, "0000"},
        {"100100007", QStringLiteral("禁配商品"), 9.0, 6.0, 0, 0, {12}, "0002"}};
    // The barcode counter is shared by all goods, so every barcode is unique: "69" followed by the
    // counter padded to 11 digits, first "6900000000001". The 14 counted codes end at …0014.
    int barcode = 0;
    for (const TGoods& g : goods) {
        // f_sphh is "HH" plus the code from index 6; "100100001" gives "HH001".
        InsertCols(db, "tbspda",
                   "f_spbm,f_spmc,f_sphh,f_spcd,f_sppp,f_phhs,f_zmqy,f_ggxh,f_sl,f_xxsl,f_jldw,"
                   "f_xsdj,f_zhjj,f_zgkc,f_zdkc,f_jb,f_mj",
                   {g.Code, g.Name, QStringLiteral("HH") + QLatin1String(g.Code).mid(6), QStringLiteral("北京"),
                    QStringLiteral("品牌甲"), g.Phhs, g.Zmqy, QStringLiteral("500ml"), 13.0, 13.0,
                    QStringLiteral("个"), g.Retail, g.Cost, 240.0, 12.0, 3, 1});
        Insert(db, "tbsptm", {g.Code, 0, QStringLiteral("69%1").arg(++barcode, 11, 10, QLatin1Char('0')),
                              QStringLiteral("个"), 1.0, "", ""});
        // Pack rows are numbered from 1 after the unit row 0. 100100001's ratios 6, 12 and 24 get
        // xh 1–3, and ratio 24 is the only one given the first unit name.
        int xh = 0;
        for (int ratio : g.Packs)
            Insert(db, "tbsptm", {g.Code, ++xh, QStringLiteral("69%1").arg(++barcode, 11, 10, QLatin1Char('0')),
                                  ratio == 24 ? QStringLiteral("箱") : QStringLiteral("包"), double(ratio), "", ""});
        // Each goods gets its own state for the four level-1 departments, with flag 1; the class
        // row below has flag 0.
        for (const char* dept : {"01", "02", "03", "04"})
            Insert(db, "tblsdkz", {1, dept, g.Code, g.State});
        // Supplier 01 supplies every goods except 100100006, with the cost as both prices.
        if (QByteArray(g.Code) != "100100006")
            Insert(db, "tbgysdz", {"01", g.Code, "0", g.Cost, g.Cost});
    }
    // The class assignment differs, so a department row visibly wins over it.
    Insert(db, "tblsdkz", {0, "A", "100100001", "0002"});
    // Supplier 02 adds a second source for 100100002 with different prices, and 03 adds one for
    // 100100001.
    Insert(db, "tbgysdz", {"02", "100100002", "1", 2.3, 2.35});
    Insert(db, "tbgysdz", {"03", "100100001", "0", 1.1, 1.1});
    // 100100004 gets three sub-codes. Its only other barcode row is the unit row 0, so the fixed
    // barcode below can take xh 1 without clashing.
    for (const char* zm : {"S", "M", "L"}) {
        Insert(db, "tbzmda", {"100100004", zm, QStringLiteral("尺码") + zm, QStringLiteral("均码")});
    }
    Insert(db, "tbsptm", {"100100004", 1, "6900000000901", QStringLiteral("件"), 1.0, "M", ""});
    // This is the only batch row, for the goods whose f_phhs is 1.
    Insert(db, "tbSpph", {"100100003", "B001", "20251201", "0001"});
    // Bundle 100100005 contains 100100001.
    Insert(db, "tbkbsp", {"100100005", "100100001"});
    Insert(db, "tbyxjjsxda", {"100100005", "0", 0, ""});
    Insert(db, "tbYyda", {"0001", "ZLWT", QStringLiteral("质量问题")});
    Insert(db, "tbYyda", {"0002", "GQ", QStringLiteral("临近过期")});
    Insert(db, "tbckda", {"0201", QStringLiteral("一号店仓"), 1, 1});

    // Both periods get a stock table holding every goods in three warehouses with the same
    // quantities.
    for (const QString& p : {period, prevPeriod}) {
        CreateStockTable(db, p);
        for (const TGoods& g : goods)
            for (const char* ck : {"0201", "0202", "0301"})
                db.Run(QStringLiteral("insert into %1(f_ckbm,f_spbm,f_qcsl,f_jhsl,f_xssl) "
                                      "values(?,?,100,50,30)").arg(StockTableName(p)),
                       {ck, g.Code});
    }
    // Ten daily rows for department 02 and 100100001, dated today−1 to today−10; the last value is
    // 100+d, so yesterday's is 101.
    for (int d = 1; d <= 10; ++d)
        Insert(db, "tbhost_dailyjxc", {"02", "100100001", today.addDays(-d).toString("yyyyMMdd"),
                                       20.0, 15.0, 0.0, 0.0, 0.0, 100.0 + d});

    // Two staff, one right for 0001, and one scope row for 0002.
    Insert(db, "tbhost_staff", {"0001", QStringLiteral("管理员")});
    Insert(db, "tbhost_staff", {"0002", QStringLiteral("张三")});
    Insert(db, "tbhost_right", {"0001", "9001"});
    Insert(db, "tbhost_scope", {"0002", "02", "1001"});
    // Templates are imported only when a directory is given.
    if (!TemplateDir.isEmpty())
        ImportReportTemplates(db, TemplateDir, QStringLiteral("直配订单"));

    tx.Commit();
}
