// J3, in both database kinds: a large order made by the entry screen's "商品调入" of a supplier's
// goods, saved, reopened in the change screen, one line changed, saved, and confirmed. After
// each step the database holds the order's head and every line as that step left them, and
// nothing else changed.
#include "JourneyFixture.h"

#include "frame/UnitOrderFrame.h"
#include "host/SqliteDb.h"
#include "support/fixture/HostFixture.h"

using namespace ordercol;

namespace {

constexpr int kGoods = 300;
// Goods left out by the load-in (refused for direct orders) and left at quantity 0 (at its
// maximum stock level already), by number.
constexpr int kRefused = 5;
constexpr int kAtMaximum = 10;
const QString kSupplier = QStringLiteral("04");

const char* const HeadColumns = "f_ddlx,f_chbm,f_rhbm,f_dhbm,f_dhrq,f_yxrq,f_zdrbm,f_zdrmc,f_zbdhbz,f_ddzt,"
                                "f_qrrbm,f_qrrmc";
const char* const LineColumns = "f_dnxh,f_spbm,f_sptm,f_jldwlx,f_jldw,f_dhdwbl,f_dhsl,f_dhdj,f_dhhsdj,f_dhje,"
                                "f_dhsj,f_dhhsje,f_sl,f_lsdj,f_lsje,f_zpbz,f_thyybm";

QString GoodsCode(int Goods) { return QStringLiteral("10011%1").arg(Goods, 4, 10, QLatin1Char('0')); }
bool HasPack(int Goods) { return Goods % 3 != 0; }
QString Barcode(int Goods, bool Pack)
{
    return QStringLiteral("680000%1%2").arg(Pack ? 2 : 1).arg(Goods, 6, 10, QLatin1Char('0'));
}
// Units of 1/100 (cost, in quarters) and whole units (maximum stock, in packs of 12).
int CostCents(int Goods) { return 200 + 25 * (Goods % 4); }
int MaximumStock(int Goods) { return Goods == kAtMaximum ? 0 : 12 * (1 + Goods % 5); }

// A positive decimal of Scale places as SQLite shows a REAL: no trailing zeros, at least one
// decimal.
QString Real(qint64 Value, int Scale)
{
    qint64 unit = 1;
    for (int s = 0; s < Scale; ++s)
        unit *= 10;
    QString f = QStringLiteral("%1").arg(Value % unit, Scale, 10, QLatin1Char('0'));
    while (f.size() > 1 && f.endsWith(QLatin1Char('0')))
        f.chop(1);
    return QString::number(Value / unit) + QLatin1Char('.') + f;
}

// A positive Value of 1/Unit to whole ones, half up.
qint64 RoundHalfUp(qint64 Value, qint64 Unit) { return (Value + Unit / 2) / Unit; }

// A supplier of kGoods goods of the drinks class, made for the journey: every third one sold
// loose only, the others in boxes of 12; no stock, so the load-in proposes the maximum stock.
void AddSupplierGoods(quarnhost::TSqliteDb& Db)
{
    quarnhost::TWriteTransaction tx(Db);
    Db.Run(QStringLiteral("insert into tbcsda(f_csbm,f_csmc,f_zjf,f_cslx,f_qcbz,f_jb,f_mj) "
                          "values(?,'批量供货公司','PLGH','0','0',1,1)"),
           {kSupplier});
    for (int i = 0; i < kGoods; ++i) {
        const QString code = GoodsCode(i);
        Db.Run(QStringLiteral("insert into tbspda(f_spbm,f_spmc,f_sphh,f_ggxh,f_sl,f_xxsl,f_jldw,f_xsdj,f_zhjj,"
                              "f_zgkc,f_zdkc,f_phhs,f_zmqy,f_jb,f_mj) values(?,?,?,'1L',13,13,'个',5,?,?,0,0,0,3,1)"),
               {code, QStringLiteral("批量商品%1").arg(i), QStringLiteral("PL%1").arg(i), CostCents(i) / 100.0,
                MaximumStock(i)});
        Db.Run(QStringLiteral("insert into tbsptm(f_spbm,f_xh,f_sptm,f_jldw,f_dwbl) values(?,0,?,'个',1)"),
               {code, Barcode(i, false)});
        if (HasPack(i))
            Db.Run(QStringLiteral("insert into tbsptm(f_spbm,f_xh,f_sptm,f_jldw,f_dwbl) values(?,1,?,'箱',12)"),
                   {code, Barcode(i, true)});
        for (const char* dept : {"01", "02", "03", "04"})
            Db.Run(QStringLiteral("insert into tblsdkz(f_bmlx,f_bmbm,f_spbm,f_jyztbm) values(1,?,?,?)"),
                   {QString::fromLatin1(dept), code, i == kRefused ? QStringLiteral("0002") : QStringLiteral("0001")});
        Db.Run(QStringLiteral("insert into tbgysdz(f_gysbm,f_spbm,f_jyfs,f_jj,f_zhjj) values(?,?,'0',?,?)"),
               {kSupplier, code, CostCents(i) / 100.0, CostCents(i) / 100.0});
    }
    tx.Commit();
}

// The stored line of goods number Goods with quantity Qty, as line number Dnxh.
QString ExpectedLine(int Goods, int Dnxh, int Qty)
{
    const qint64 cost = CostCents(Goods);             // 1/100
    const qint64 amount = cost * Qty;                 // 1/100
    const qint64 withTax = amount * 113;              // 1/10,000
    const qint64 rounded = RoundHalfUp(withTax, 100); // 1/100
    QStringList f{QString::number(Dnxh),
                  GoodsCode(Goods),
                  Barcode(Goods, HasPack(Goods)), // the largest unit's
                  HasPack(Goods) ? QStringLiteral("1") : QStringLiteral("0"),
                  HasPack(Goods) ? QStringLiteral("箱") : QStringLiteral("个"),
                  HasPack(Goods) ? QStringLiteral("12.0") : QStringLiteral("1.0"),
                  Real(Qty, 0),
                  Real(cost, 2),
                  Real(cost * 113, 4),
                  Real(amount, 2),
                  Real(rounded - amount, 2),
                  Real(rounded, 2),
                  QStringLiteral("13.0"),
                  QStringLiteral("5.0"),
                  Real(5 * Qty, 0),
                  QStringLiteral("0"),
                  QString()};
    return f.join(QLatin1Char('|'));
}

// Exactly the given number of rows removed and added per table, and no other table changed.
void ExpectRowsChanged(const std::map<QString, TTableChange>& Changes, const std::map<QString, int>& PerTable)
{
    std::map<QString, int> seen;
    for (const auto& [t, c] : Changes) {
        EXPECT_EQ(c.Removed.size(), c.Added.size()) << t.toStdString();
        seen[t.toLower()] = int(c.Added.size());
    }
    EXPECT_EQ(seen, PerTable);
}

} // namespace

TEST_P(TJourneyTest, J3_AGoodsLoadInSavedChangedAndConfirmed)
{
    AddSupplierGoods(Host->Db());
    const TDbSnapshot start = Snapshot();

    // The entry screen: receiving department and supplier, then "商品调入" fills the order with
    // the supplier's goods, less the one refused for direct orders; nothing is stored yet.
    ASSERT_NE(OpenScreen(0), nullptr);
    auto* grid = Find<QTableView>("sgdInput");
    ASSERT_NE(grid, nullptr);
    FillEdit("edtrhbmbm", QStringLiteral("0201"));
    FillEdit("edtchbmbm", kSupplier);
    EXPECT_EQ(Find<QLineEdit>("edtchbmmc")->text(), QStringLiteral("批量供货公司"));
    User->Click(Find<QAbstractButton>("btnspload"));
    QList<int> loaded; // goods numbers, in line order
    for (int i = 0; i < kGoods; ++i)
        if (i != kRefused)
            loaded << i;
    for (int r = 0; r < loaded.size(); ++r)
        ASSERT_EQ(Cell(grid, Spbm, r + 1), GoodsCode(loaded[r])) << "row " << r + 1;
    EXPECT_TRUE(Cell(grid, Spbm, int(loaded.size()) + 1).isEmpty());
    EXPECT_EQ(Cell(grid, Loose, 10), QStringLiteral("0.00")); // at its maximum already
    EXPECT_TRUE(ChangesSince(start).empty());

    // Saved: the host numbers the order and its lines; every line with a quantity is stored, the
    // one left at 0 is not.
    const QString bill = FixtureBill(6);
    SaveWithoutPrinting();
    // The head up to its state, then state, confirmer code and name.
    const QString head = QStringLiteral("2|04|0201|01|20260115|20260122|0001|管理员||");
    EXPECT_EQ(Head(bill, HeadColumns), head + QStringLiteral("0||"));
    QStringList lines;
    for (int i : loaded)
        if (i != kAtMaximum)
            lines << ExpectedLine(i, int(lines.size()), MaximumStock(i));
    EXPECT_EQ(Lines(bill, LineColumns), lines);
    ExpectOnlyAdded(ChangesSince(start), bill, 1, int(lines.size()));

    // The change screen opens on the last pending order, ours, with its stored lines.
    TDbSnapshot before = Snapshot();
    ASSERT_NE(OpenScreen(1), nullptr);
    EXPECT_EQ(Find<QLineEdit>("edtdjh")->text(), bill);
    grid = Find<QTableView>("sgdInput");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(Cell(grid, Spbm, int(lines.size())), GoodsCode(kGoods - 1));
    EXPECT_TRUE(Cell(grid, Spbm, int(lines.size()) + 1).isEmpty());

    // Line 150 (goods 151, two boxes) gets 5 loose units beside its boxes: 29 in all; stored
    // only when saved.
    constexpr int row = 150, goods = 151;
    ASSERT_EQ(Cell(grid, Spbm, row), GoodsCode(goods));
    EXPECT_EQ(Cell(grid, Packs, row), QStringLiteral("2.00"));
    User->EnterCell(grid, Loose, row, QStringLiteral("5"));
    EXPECT_EQ(Cell(grid, Loose, row), QStringLiteral("5.00"));
    EXPECT_TRUE(ChangesSince(before).empty());
    SaveWithoutPrinting();
    EXPECT_EQ(Head(bill, HeadColumns), head + QStringLiteral("0||"));
    const QString changed = Lines(bill, LineColumns).value(row - 1);
    lines[row - 1] = ExpectedLine(goods, row - 1, 29);
    EXPECT_EQ(changed, lines[row - 1]);
    EXPECT_EQ(Lines(bill, LineColumns), lines);
    ExpectRowsChanged(ChangesSince(before), {{"tbspddcb", 1}});

    // The confirm screen opens on it too and confirms it; its lines stay as they are.
    before = Snapshot();
    ASSERT_NE(OpenScreen(2), nullptr);
    EXPECT_EQ(Find<QLineEdit>("edtdjh")->text(), bill);
    ConfirmShownOrder();
    if (HasFatalFailure())
        return;
    // On to the first pending order, the fixture's.
    EXPECT_EQ(Find<QLineEdit>("edtdjh")->text(), FixtureBill(1));
    EXPECT_EQ(Head(bill, HeadColumns), head + QStringLiteral("1|0001|管理员"));
    EXPECT_EQ(State(bill), QStringLiteral("1"));
    EXPECT_EQ(Lines(bill, LineColumns), lines);
    ExpectRowsChanged(ChangesSince(before), {{"tbspddzb", 1}});
    ExpectOnlyBillsChanged(ChangesSince(before), {bill});
}
