// The business-state check and the goods queries run on the SQLite host stand-in, in both
// dialects, against a small fixture of their own.
#include "LookupTestFixture.h"

#include "model/UnitQuarnSql.h"
#include "support/DialogAnswerer.h"

using namespace quarnhost;

namespace {

// Fill writes the rows every fixture test relies on. G2 has both a department row (state 2000) and
// a department-class row through F1 (state 1000). G5 has batches B1 (state 4000) and B2 (state
// 1000). G1 has two barcode rows at ratio 12, and G2's ratio-1 barcode is empty. The ORACLE test
// also calls Fill directly.
void Fill(TSqliteDb& db)
{
    db.Exec(QStringLiteral(R"SQL(
insert into tbbmda(f_bmbm,f_bmmc,f_bmlx,f_jb,f_mj) values ('01','总部','00',1,0),('0101','一店','01',2,1),
  ('02','','00',1,1);
insert into tbdjbmfldz(f_bmflbm,f_dzbm) values ('F1','01');
insert into tbspjyztda(f_jyztbm,f_jyztmc,f_yxjh,f_yxzp,f_zykz,f_thtj,f_yxjhth) values
  ('1000','正常',1,1,0,0,1),('2000','不直配',1,0,0,0,1),('3000','中央',1,0,1,2,1),
  ('4000','禁进',0,1,0,0,0),('0000','不在目录',1,1,0,0,1);
insert into tblsdkz(f_bmlx,f_bmbm,f_spbm,f_jyztbm) values
  (1,'01','G1','1000'),
  (1,'01','G2','2000'),(0,'F1','G2','1000'),
  (1,'01','G3','3000'),
  (1,'01','G4','0000'),
  (1,'01','G5','1000');
insert into tbSpph(f_spbm,f_spph,f_jyztbm) values ('G5','B1','4000'),('G5','B2','1000');
insert into tbSysMsg(f_csmc,f_csz) values ('dqny','202403');
insert into tbgysdz(f_gysbm,f_spbm,f_jyfs) values ('S1','G1','1'),('S1','G2','0'),('S1','G2','2'),('S1','G3','3');
insert into tbkbsp(f_spbm) values ('G2');
insert into tbspda(f_spbm,f_spmc,f_bzq,f_spbz,f_jb,f_mj) values ('G1','甲',30,'备注',1,1),('G2','乙',0,'',1,1);
insert into tbsptm(f_spbm,f_xh,f_sptm,f_jldw,f_dwbl,f_zmbm) values
  ('G1',1,'690001','个',1,''),('G1',2,'690002','箱',12,''),('G1',3,'690003','盒',12,''),
  ('G1',4,'690004','个',1,'Z1'),('G2',1,'','件',1,''),('G2',2,'790002','箱',6,'');
insert into tbyxjjsxda(f_spbm,f_Lx,f_Bmlx,f_Bmbm) values ('G1','1',1,'01'),('G2','2',0,'');
)SQL"));
}

class FixtureTest : public THostFixtureTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        OpenHost(QStringLiteral("fixture.db"), Fill);
    }

    // Check fixes the department at 01, leaves the second key empty and passes false as the final
    // flag. It returns OK or the error text, so a failing expectation shows the message itself.
    QString Check(const QString& Goods, const TGoodsOperations& Ops, int KeyKind = 0,
                  const QString& Key1 = {})
    {
        QString err;
        const bool ok = Q->CheckGoodsBusinessState(Goods, QStringLiteral("01"), Ops, quint8(KeyKind),
                                                   Key1, {}, err, false);
        return ok ? QStringLiteral("OK") : err;
    }
};

TEST_P(FixtureTest, BusinessStateAtHeadOffice)
{
    EXPECT_EQ(Check(QStringLiteral("G1"), {goDirectOrder}), "OK");
    // Departments 01 and 02 are both at f_jb=1, so the code length found is 2.
    EXPECT_EQ(Q->DeptCodeLen(), 2);
    EXPECT_EQ(Q->UnitType(), "00"); // empty unit type counts as head office
    // The department row decides over the department class row.
    EXPECT_EQ(Check(QStringLiteral("G2"), {goDirectOrder}), "该商品不能直配订货！");
    // Central control passes at once at head office.
    EXPECT_EQ(Check(QStringLiteral("G3"), {goDirectOrder}), "OK");
    // G3's state 3000 passes a direct return order too while the unit is head office.
    EXPECT_EQ(Check(QStringLiteral("G3"), {goDirectReturnOrder}), "OK");
    // G4 has an assignment row with state 0000 and G9 has no row at all, yet both are reported
    // with the same message.
    EXPECT_EQ(Check(QStringLiteral("G4"), {goDirectOrder}), "该商品不在目录！");
    EXPECT_EQ(Check(QStringLiteral("G9"), {goDirectOrder}), "该商品不在目录！");
    // An empty operation set passes without refusing anything.
    EXPECT_EQ(Check(QStringLiteral("G1"), {}), "OK");
    // A batch's own state overrides the goods' assignment.
    EXPECT_EQ(Check(QStringLiteral("G5"), {goDirectOrder}, 1, QStringLiteral("B1")), "该商品不能直配订货！");
    // B2 carries state 1000. The batch none has no tbSpph row, so the left join finds nothing and
    // G5's own assignment, also 1000, decides.
    EXPECT_EQ(Check(QStringLiteral("G5"), {goDirectOrder}, 1, QStringLiteral("B2")), "OK");
    EXPECT_EQ(Check(QStringLiteral("G5"), {goDirectOrder}, 1, QStringLiteral("none")), "OK");
    // A quote in a value is data, not SQL.
    EXPECT_EQ(Check(QStringLiteral("G1' or '1'='1"), {goDirectOrder}), "该商品不在目录！");
}

TEST_P(FixtureTest, BusinessStateOfOtherUnitTypesAndKeyKinds)
{
    // Adding a dwlx row of 02 and reloading the system info changes the unit type used by the
    // checks that follow. After that, G3's central control refuses a direct order.
    Host->Db().Exec(QStringLiteral("insert into tbSysMsg(f_csmc,f_csz) values ('dwlx','02')"));
    TsysmsgInfo info;
    QString err;
    ASSERT_TRUE(Q->LoadSystemInfo(info, {12}, err)) << err.toStdString();
    EXPECT_EQ(Check(QStringLiteral("G3"), {goDirectOrder}), "该商品中央控制！");
    // Not an ordering operation: the normal rule (f_thtj 2 refuses 20, passes 33).
    EXPECT_EQ(Check(QStringLiteral("G3"), {goDirectReturnOrder}), "该商品不能直配退货订货！");
    // A store return request on G3 passes under the same unit type.
    EXPECT_EQ(Check(QStringLiteral("G3"), {goStoreReturnRequest}), "OK");
    // With key kind 2 and no tbSpyscm rows, the check falls back to G1's assignment and passes.
    EXPECT_EQ(Check(QStringLiteral("G1"), {goDirectOrder}, 2, QStringLiteral("red")), "OK");

    // LastSql is captured here to show that key kind 3 is refused before any statement is sent.
    const QString before = Q->LastSql();
    EXPECT_EQ(Check(QStringLiteral("G1"), {goDirectOrder}, 3), "无效的商品状态查询类型:3");
    EXPECT_EQ(Q->LastSql(), before); // nothing re-sent
}

TEST_P(FixtureTest, AnEmptyAssignmentTableIsReportedAsBusy)
{
    Host->Db().Exec(QStringLiteral("delete from tblsdkz"));
    // An empty assignment table gives the busy message. This differs from G9 earlier, where the
    // table has rows but none for that goods.
    EXPECT_EQ(Check(QStringLiteral("G1"), {goDirectOrder}), "数据库系统忙,请稍后...");
}

TEST_P(FixtureTest, SupplierDealModeAndBundles)
{
    // The mode starts as x so the expectations below show it is overwritten. G2 has two supplier
    // rows (0 and 2).
    QString mode = QStringLiteral("x");
    EXPECT_EQ(Q->GetSupplierDealMode(QStringLiteral("G1"), QStringLiteral("S1"), mode), 1);
    EXPECT_EQ(mode, "代销");
    EXPECT_EQ(Q->GetSupplierDealMode(QStringLiteral("G2"), QStringLiteral("S1"), mode), 0);
    EXPECT_EQ(mode, "末定");
    EXPECT_EQ(Q->GetSupplierDealMode(QStringLiteral("G3"), QStringLiteral("S1"), mode), 1);
    EXPECT_EQ(mode, "末定");
    EXPECT_EQ(Q->IsBundleGoods(QStringLiteral("G2")), 1);
    EXPECT_EQ(Q->IsBundleGoods(QStringLiteral("G1")), 0);

    // Removing tbSysMsg removes the dqny row. The call then shows an error dialog, which the
    // answerer closes with btnOK. It returns -1 and leaves the mode untouched.
    Host->Db().Exec(QStringLiteral("delete from tbSysMsg"));
    TDialogAnswerer answerer;
    answerer.PressButton(QStringLiteral("btnOK"));
    mode = QStringLiteral("kept");
    EXPECT_EQ(Q->GetSupplierDealMode(QStringLiteral("G1"), QStringLiteral("S1"), mode), -1);
    EXPECT_EQ(mode, "kept");
    EXPECT_EQ(answerer.Text(), "没有可利用的系统当前年月！");
    EXPECT_EQ(answerer.Caption(), "错误");
}

TEST_P(FixtureTest, PackUnitsAndBarcodes)
{
    TMorePackInfo info;
    info.Spbm = QStringLiteral("G1");
    // Xh is preset to -1 and is still -1 afterwards, so this lookup leaves Xh as it was.
    info.Xh = -1;
    ASSERT_TRUE(Q->GetBaseUnitInfo(QString(), info));
    EXPECT_EQ(info.Sptm, "690001");
    EXPECT_EQ(info.Bzq, 30);
    EXPECT_EQ(info.Spbz, "备注");
    EXPECT_EQ(info.Xh, -1);

    info.Spbm = QStringLiteral("G9");
    // G9 has no tbspda row, yet the call still succeeds, with an empty barcode and Bzq 0.
    ASSERT_TRUE(Q->GetBaseUnitInfo(QString(), info));
    EXPECT_EQ(info.Sptm, "");
    EXPECT_EQ(info.Bzq, 0);

    TMorePackInfo pack;
    pack.Spbm = QStringLiteral("G1");
    ASSERT_TRUE(Q->GetLargestPackUnit(QString(), pack));
    EXPECT_EQ(pack.Xh, 2); // two rows share ratio 12: the first returned
    EXPECT_EQ(pack.Jldw_, "箱");
    EXPECT_DOUBLE_EQ(pack.Dwbl, 12);
    pack.Spbm = QStringLiteral("G9");
    // With no tbsptm row for G9, the largest-pack lookup returns false.
    EXPECT_FALSE(Q->GetLargestPackUnit(QString(), pack));

    QString barcode = QStringLiteral("old");
    // A blank sub code leaves the barcode as it was.
    Q->GetSubCodeBarcode(QStringLiteral("G1"), QStringLiteral("  "), barcode);
    EXPECT_EQ(barcode, "old");
    Q->GetSubCodeBarcode(QStringLiteral("G1"), QStringLiteral("Z1"), barcode);
    EXPECT_EQ(barcode, "690004");
    // Sub code Z9 matches no G2 row, so the barcode falls back to the first non-empty one.
    Q->GetSubCodeBarcode(QStringLiteral("G2"), QStringLiteral("Z9"), barcode);
    EXPECT_EQ(barcode, "790002"); // the first non-empty barcode by ratio
    // G9 has no barcode at all, so the value is cleared instead of kept.
    Q->GetSubCodeBarcode(QStringLiteral("G9"), QStringLiteral("Z9"), barcode);
    EXPECT_EQ(barcode, "");
}

TEST_P(FixtureTest, RestrictedGoodsAndDepartments)
{
    // G1's row has f_Lx 1 and f_Bmlx 1 for department 01. It matches department 01 but not 02, and
    // it matches when no department is given because that clause is then dropped.
    EXPECT_TRUE(Q->IsGoodsRestricted(QStringLiteral("G1"), QStringLiteral("01"), true, 1));
    EXPECT_FALSE(Q->IsGoodsRestricted(QStringLiteral("G1"), QStringLiteral("02"), true, 1));
    EXPECT_TRUE(Q->IsGoodsRestricted(QStringLiteral("G1"), QString(), true, 1));
    // G2's row has f_Lx 2, which falls outside the set 0, 1 and 5 used for the fourth argument 1.
    EXPECT_FALSE(Q->IsGoodsRestricted(QStringLiteral("G2"), QStringLiteral("01"), true, 1));
    EXPECT_TRUE(Q->IsGoodsRestricted(QStringLiteral("G2"), QStringLiteral("01"), true, 0));
    // With the flag false, only the goods code is checked, so G2 matches and G3, which has no row,
    // does not.
    EXPECT_TRUE(Q->IsGoodsRestricted(QStringLiteral("G2"), QString(), false, 0));
    EXPECT_FALSE(Q->IsGoodsRestricted(QStringLiteral("G3"), QString(), false, 0));

    // A check that cannot be made is reported and refuses the goods.
    Host->Db().Exec(QStringLiteral("drop table tbyxjjsxda"));
    TDialogAnswerer answerer;
    answerer.PressButton(QStringLiteral("btnOK"));
    // Once the table is dropped, the query fails. The failure is shown once in an error dialog,
    // and the goods counts as restricted.
    EXPECT_TRUE(Q->IsGoodsRestricted(QStringLiteral("G3"), QString(), false, 0));
    EXPECT_EQ(answerer.Answered(), 1);
    EXPECT_EQ(answerer.Caption(), "错误");

    // The list starts with a stale entry to show that it is replaced. Each entry is the code and
    // the name joined by a space, so 02 with its empty name becomes "02 ", and 0101 is left out
    // because its type is 01.
    QStringList list{QStringLiteral("stale")};
    ASSERT_TRUE(Q->ListDepartmentsOfType(QStringLiteral("00"), list));
    EXPECT_EQ(list, (QStringList{QStringLiteral("01 总部"), QStringLiteral("02 ")}));
}

// Every TEST_P above runs twice, once with SQLSERVER and once with DB2 as the dialect name.
INSTANTIATE_TEST_SUITE_P(Dialects, FixtureTest, ::testing::Values("SQLSERVER", "DB2"));

// With an ORACLE host, dialect-free queries such as the bundle check still run. The base-unit and
// largest-pack lookups return false without changing LastSql, so no statement is sent.
TEST(UnsupportedKind, KindDependentQueriesRefuseRatherThanResend)
{
    QTemporaryDir dir;
    THostOptions opt;
    opt.DatabasePath = dir.filePath(QStringLiteral("o.db"));
    opt.DatabaseKind = QStringLiteral("ORACLE");
    auto host = TCoorDispHost::Create(opt);
    Fill(host->Db());
    TQuarnClass q(host.get(), 0);
    ASSERT_EQ(q.DBType(), "ORACLE");
    EXPECT_EQ(q.IsBundleGoods(QStringLiteral("G2")), 1);
    const QString before = q.LastSql();
    TMorePackInfo info;
    info.Spbm = QStringLiteral("G1");
    EXPECT_FALSE(q.GetBaseUnitInfo(QString(), info));
    EXPECT_FALSE(q.GetLargestPackUnit(QString(), info));
    EXPECT_EQ(q.LastSql(), before);

    // A lookup by name has no text either: the user is told, and no statement goes out.
    QWidget window;
    TGoodsInfo goods;
    goods.Spbm = QStringLiteral("old");
    TDialogAnswerer answerer;
    answerer.PressButton(QStringLiteral("btnOK"));
    // A lookup by name on this kind shows a single dialog. It clears the goods code, sends no
    // f_spmc Like statement and leaves Level at 0.
    q.LookupGoods(1, &window, 0, 0, 0, 0, clWhite, goods, QStringLiteral("甲"), nullptr, nullptr, QString(), false, 0);
    ASSERT_EQ(answerer.Answered(), 1);
    EXPECT_EQ(answerer.Text(), "不支持的数据库类型！");
    EXPECT_EQ(goods.Spbm, "");
    EXPECT_FALSE(q.LastSql().contains(QStringLiteral("f_spmc Like")));
    EXPECT_EQ(q.Level(), 0);
    // Kinds told from SQL Server alone still have their other text.
    TQuarnClass::WaitForPick(&q);
    QString err;
    // The goods-state check and the department code length still work on this kind, matching the
    // golden test where Other shares the Db2 text for these queries.
    EXPECT_TRUE(q.CheckGoodsBusinessState(QStringLiteral("G1"), QStringLiteral("0101"), {goDirectReceive}, 0,
                                          QString(), QString(), err, true)) << err.toStdString();
    EXPECT_EQ(q.DeptCodeLen(), 2);
}

} // namespace
