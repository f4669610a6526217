// Expected texts written out from the statements as the system sends them.
#include "core/UnitGoodsOperation.h"
#include "core/UnitQuarnSql.h"

#include <gtest/gtest.h>

namespace {

TEST(GoldenSql, GoodsStateStatements)
{
    // The department value 0'1 comes out as '0''1' in every expected text, so a single quote
    // inside a value is doubled. With key kind 0, the two trailing keys (B1, L) never appear. Unit
    // type 02 keeps only the department's own row, through kz.f_bmlx=1 and kz.f_bmbm.
    EXPECT_EQ(*GoodsStateSql(QStringLiteral("02"), 0, QStringLiteral("0'1"), QStringLiteral("G1"), QStringLiteral("B1"), QStringLiteral("L")),
              QStringLiteral(" select kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=1 and kz.f_bmbm='0''1' and kz.f_spbm='G1'"));
    // Key kind 1 left-joins tbSpph on the first key only, so L is ignored. Each isnull takes the
    // joined row's state columns when a matching row exists and falls back to the assignment (kz)
    // and jyzt columns when the join yields nulls.
    EXPECT_EQ(*GoodsStateSql(QStringLiteral("02"), 1, QStringLiteral("0'1"), QStringLiteral("G1"), QStringLiteral("B1"), QStringLiteral("L")),
              QStringLiteral(" select isnull(spph.f_jyztbm,kz.f_jyztbm) f_jyztbm,isnull(spph.f_yxxs,jyzt.f_yxxs) f_yxxs,isnull(spph.f_yxxsth,jyzt.f_yxxsth) f_yxxsth, isnull(spph.f_yxjh,jyzt.f_yxjh) f_yxjh,isnull(spph.f_yxjhth,jyzt.f_yxjhth) f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj  from tbspjyztda jyzt,tbLsdkz kz  left join (select a.f_spbm,a.f_jyztbm,b.f_yxxs,b.f_yxxsth,b.f_yxjh,b.f_yxjhth from tbSpph a,tbspjyztda b where a.f_jyztbm=b.f_jyztbm and     a.f_spbm='G1' and a.f_spph='B1') spph on (spph.f_spbm=kz.f_spbm)  where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=1 and kz.f_bmbm='0''1' and kz.f_spbm='G1'"));
    // Key kind 2 left-joins tbSpyscm instead. The first key goes to a.f_ysbm and the second to
    // a.f_cmbm, so both B1 and L appear in the text.
    EXPECT_EQ(*GoodsStateSql(QStringLiteral("02"), 2, QStringLiteral("0'1"), QStringLiteral("G1"), QStringLiteral("B1"), QStringLiteral("L")),
              QStringLiteral(" select isnull(spyscm.f_jyztbm,kz.f_jyztbm) f_jyztbm,isnull(spyscm.f_yxxs,jyzt.f_yxxs) f_yxxs,isnull(spyscm.f_yxxsth,jyzt.f_yxxsth) f_yxxsth, isnull(spyscm.f_yxjh,jyzt.f_yxjh) f_yxjh,isnull(spyscm.f_yxjhth,jyzt.f_yxjhth) f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj  from tbspjyztda jyzt,tbLsdkz kz  left join (select a.f_spbm,a.f_jyztbm,b.f_yxxs,b.f_yxxsth,b.f_yxjh,b.f_yxjhth from tbSpyscm a,tbspjyztda b where a.f_jyztbm=b.f_jyztbm and     a.f_spbm='G1' and a.f_ysbm='B1' and a.f_cmbm='L') spyscm on (spyscm.f_spbm=kz.f_spbm)  where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=1 and kz.f_bmbm='0''1' and kz.f_spbm='G1'"));
    // Unit type 10 drops the department condition entirely. Neither f_bmlx nor the department
    // value 0'1 appears, and only the goods code filters the rows.
    EXPECT_EQ(*GoodsStateSql(QStringLiteral("10"), 0, QStringLiteral("0'1"), QStringLiteral("G1"), QStringLiteral("B1"), QStringLiteral("L")),
              QStringLiteral(" select kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_spbm='G1'"));
    EXPECT_EQ(*GoodsStateSql(QStringLiteral("10"), 1, QStringLiteral("0'1"), QStringLiteral("G1"), QStringLiteral("B1"), QStringLiteral("L")),
              QStringLiteral(" select isnull(spph.f_jyztbm,kz.f_jyztbm) f_jyztbm,isnull(spph.f_yxxs,jyzt.f_yxxs) f_yxxs,isnull(spph.f_yxxsth,jyzt.f_yxxsth) f_yxxsth, isnull(spph.f_yxjh,jyzt.f_yxjh) f_yxjh,isnull(spph.f_yxjhth,jyzt.f_yxjhth) f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj  from tbspjyztda jyzt,tbLsdkz kz  left join (select a.f_spbm,a.f_jyztbm,b.f_yxxs,b.f_yxxsth,b.f_yxjh,b.f_yxjhth from tbSpph a,tbspjyztda b where a.f_jyztbm=b.f_jyztbm and     a.f_spbm='G1' and a.f_spph='B1') spph on (spph.f_spbm=kz.f_spbm)  where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_spbm='G1'"));
    EXPECT_EQ(*GoodsStateSql(QStringLiteral("10"), 2, QStringLiteral("0'1"), QStringLiteral("G1"), QStringLiteral("B1"), QStringLiteral("L")),
              QStringLiteral(" select isnull(spyscm.f_jyztbm,kz.f_jyztbm) f_jyztbm,isnull(spyscm.f_yxxs,jyzt.f_yxxs) f_yxxs,isnull(spyscm.f_yxxsth,jyzt.f_yxxsth) f_yxxsth, isnull(spyscm.f_yxjh,jyzt.f_yxjh) f_yxjh,isnull(spyscm.f_yxjhth,jyzt.f_yxjhth) f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj  from tbspjyztda jyzt,tbLsdkz kz  left join (select a.f_spbm,a.f_jyztbm,b.f_yxxs,b.f_yxxsth,b.f_yxjh,b.f_yxjhth from tbSpyscm a,tbspjyztda b where a.f_jyztbm=b.f_jyztbm and     a.f_spbm='G1' and a.f_ysbm='B1' and a.f_cmbm='L') spyscm on (spyscm.f_spbm=kz.f_spbm)  where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_spbm='G1'"));
    // Unit type 00 unions the department row (f_bmlx=1) with the department-class rows (f_bmlx=0)
    // found through tbdjbmfldz. It also selects kz.f_bmlx so that ordering by f_bmlx Desc puts the
    // department row first. This text, unlike the others, has no leading space.
    EXPECT_EQ(*GoodsStateSql(QStringLiteral("00"), 0, QStringLiteral("0'1"), QStringLiteral("G1"), QStringLiteral("B1"), QStringLiteral("L")),
              QStringLiteral("select kz.f_bmlx,kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=1 and kz.f_bmbm='0''1' and kz.f_spbm='G1' union all select kz.f_bmlx,kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=0 and kz.f_bmbm in (select f_bmflbm from tbdjbmfldz where f_dzbm='0''1') and kz.f_spbm='G1' order by f_bmlx Desc"));
    // With unit type 00 and key kind 1, the union becomes the derived table xx. Each branch also
    // selects kz.f_spbm, because the batch join matches on spph.f_spbm=xx.f_spbm. The final order
    // by uses xx.f_bmlx.
    EXPECT_EQ(*GoodsStateSql(QStringLiteral("00"), 1, QStringLiteral("0'1"), QStringLiteral("G1"), QStringLiteral("B1"), QStringLiteral("L")),
              QStringLiteral(" select isnull(spph.f_jyztbm,xx.f_jyztbm) f_jyztbm,isnull(spph.f_yxxs,xx.f_yxxs) f_yxxs,isnull(spph.f_yxxsth,xx.f_yxxsth) f_yxxsth, isnull(spph.f_yxjh,xx.f_yxjh) f_yxjh,isnull(spph.f_yxjhth,xx.f_yxjhth) f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from (select kz.f_bmlx,kz.f_spbm,kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=1 and kz.f_bmbm='0''1' and kz.f_spbm='G1' union all select kz.f_bmlx,kz.f_spbm,kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=0 and kz.f_bmbm in (select f_bmflbm from tbdjbmfldz where f_dzbm='0''1') and kz.f_spbm='G1') xx  left join (select a.f_spbm,a.f_jyztbm,b.f_yxxs,b.f_yxxsth,b.f_yxjh,b.f_yxjhth from tbSpph a,tbspjyztda b where a.f_jyztbm=b.f_jyztbm and     a.f_spbm='G1' and a.f_spph='B1') spph on (spph.f_spbm=xx.f_spbm) order by xx.f_bmlx Desc"));
    // Here xx selects kz.f_spbm before kz.f_bmlx, the reverse of the kind-1 text. The comparison
    // is exact, so this column order is part of the expectation.
    EXPECT_EQ(*GoodsStateSql(QStringLiteral("00"), 2, QStringLiteral("0'1"), QStringLiteral("G1"), QStringLiteral("B1"), QStringLiteral("L")),
              QStringLiteral(" select isnull(spyscm.f_jyztbm,xx.f_jyztbm) f_jyztbm,isnull(spyscm.f_yxxs,xx.f_yxxs) f_yxxs,isnull(spyscm.f_yxxsth,xx.f_yxxsth) f_yxxsth, isnull(spyscm.f_yxjh,xx.f_yxjh) f_yxjh,isnull(spyscm.f_yxjhth,xx.f_yxjhth) f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from (select kz.f_spbm,kz.f_bmlx,kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=1 and kz.f_bmbm='0''1' and kz.f_spbm='G1' union all select kz.f_spbm,kz.f_bmlx,kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=0 and kz.f_bmbm in (select f_bmflbm from tbdjbmfldz where f_dzbm='0''1') and kz.f_spbm='G1') xx  left join (select a.f_spbm,a.f_jyztbm,b.f_yxxs,b.f_yxxsth,b.f_yxjh,b.f_yxjhth from tbSpyscm a,tbspjyztda b where a.f_jyztbm=b.f_jyztbm and     a.f_spbm='G1' and a.f_ysbm='B1' and a.f_cmbm='L') spyscm on (spyscm.f_spbm=xx.f_spbm) order by xx.f_bmlx Desc"));
    // Unit type 11 produces the same text as 02 with key kind 0. Empty keys are accepted here
    // because kind 0 never uses them.
    EXPECT_EQ(*GoodsStateSql(QStringLiteral("11"), 0, QStringLiteral("0'1"), QStringLiteral("G1"), {}, {}), QStringLiteral(" select kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=1 and kz.f_bmbm='0''1' and kz.f_spbm='G1'"));
    // A key kind outside 0–2 yields an empty optional rather than any statement text.
    EXPECT_FALSE(GoodsStateSql(QStringLiteral("00"), 3, {}, {}, {}, {}).has_value());
}

// Base-unit and largest-pack texts differ only in how they limit rows (top 1 for SQL Server, fetch
// first 1 row only for Db2). For TDbKind::Other they throw EUnsupportedDbKind, whereas
// DeptCodeLenSql and GoodsStateProbeSql fall back to the Db2 form.
TEST(GoldenSql, AnUnknownKindHasNoDialectPairText)
{
    EXPECT_THROW(BaseUnitInfoSql(TDbKind::Other, QStringLiteral("G1")), EUnsupportedDbKind);
    EXPECT_THROW(LargestPackUnitSql(TDbKind::Other, QStringLiteral("G1")), EUnsupportedDbKind);
}

TEST(GoldenSql, SingleShotQueries)
{
    EXPECT_EQ(SysCurrentPeriodSql(),
              QStringLiteral("Select f_Csz from tbSysMsg Where f_Csmc='dqny'"));
    // The goods code is the first argument, but in the where clause the supplier condition is
    // written before the goods condition.
    EXPECT_EQ(SupplierRelationSql(QStringLiteral("G1"), QStringLiteral("S1")),
              QStringLiteral("Select f_spbm,f_jyfs from tbgysdz Where f_gysbm='S1' and f_spbm='G1'"));
    EXPECT_EQ(BundleGoodsSql(QStringLiteral("G1")),
              QStringLiteral("Select f_spbm from tbkbsp Where f_spbm='G1'"));
    // The left join keeps the tbspda row even when the goods has no tbsptm row with f_dwbl=1. In
    // that case the isnull defaults apply: an empty barcode and unit, with f_xh and f_dwbl set to
    // 1.
    EXPECT_EQ(BaseUnitInfoSql(TDbKind::SqlServer, QStringLiteral("G1")),
              QStringLiteral("Select top 1 da.f_spbm,isnull(tm.f_sptm,'') f_sptm,isnull(f_xh,1) f_xh,isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,da.f_xsdj f_xsdj_,da.f_bzq,da.f_spbz from tbspda da left join tbsptm tm on da.f_spbm=tm.f_spbm and f_dwbl=1 where da.f_spbm='G1'"));
    EXPECT_EQ(BaseUnitInfoSql(TDbKind::Db2, QStringLiteral("G1")),
              QStringLiteral("Select da.f_spbm,isnull(tm.f_sptm,'') f_sptm,isnull(f_xh,1) f_xh,isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,da.f_xsdj f_xsdj_,da.f_bzq,da.f_spbz from tbspda da left join tbsptm tm on da.f_spbm=tm.f_spbm and f_dwbl=1 where da.f_spbm='G1' fetch first 1 row only"));
    // The subquery finds the largest f_dwbl above 1 for the goods, so the goods code appears
    // twice. The row limit picks a single row when several barcode rows share that ratio.
    EXPECT_EQ(LargestPackUnitSql(TDbKind::SqlServer, QStringLiteral("G1")),
              QStringLiteral("Select top 1 f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where f_dwbl=(select max(f_dwbl) from tbsptm where f_dwbl>1 and f_spbm='G1') and f_spbm='G1'"));
    EXPECT_EQ(LargestPackUnitSql(TDbKind::Db2, QStringLiteral("G1")),
              QStringLiteral("Select f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where f_dwbl=(select max(f_dwbl) from tbsptm where f_dwbl>1 and f_spbm='G1') and f_spbm='G1' fetch first 1 row only"));
    // When the third argument is false, only the goods condition is written, whatever the fourth
    // argument and the department are.
    EXPECT_EQ(GoodsRestrictedSql(QStringLiteral("G1"), QString(), false, 1),
              QStringLiteral(" select f_spbm from tbyxjjsxda where f_spbm='G1' "));
    EXPECT_EQ(SubCodeBarcodeSql(QStringLiteral("G1"), QStringLiteral("Z1")),
              QStringLiteral("Select f_sptm from tbSptm where f_spbm='G1' and f_zmbm='Z1'"));
    // Only non-empty barcodes are selected, ordered by f_dwbl, so the caller can take the first
    // one.
    EXPECT_EQ(FirstBarcodeSql(QStringLiteral("G1")),
              QStringLiteral("Select f_sptm from tbSptm where f_spbm='G1' and f_sptm<>'' order by f_dwbl"));
    EXPECT_EQ(DepartmentsOfTypeSql(QStringLiteral("00")),
              QStringLiteral("Select f_Bmbm,f_bmmc from tbbmda where f_bmlx='00'"));
    // With the flag true and a department given, the goods condition is parenthesised. The
    // department clause then accepts rows with f_Bmlx=0 as well as f_Bmlx=1 rows for that
    // department, with the quote doubled. A fourth argument of 1 admits f_Lx values 0, 1 and 5.
    EXPECT_EQ(GoodsRestrictedSql(QStringLiteral("G1"), QStringLiteral("0'1"), true, 1),
              QStringLiteral(" select f_spbm from tbyxjjsxda where (f_spbm='G1') and  (f_Lx='0' or  f_Lx='1' or   f_Lx='5')  and (f_Bmlx=0 or (f_Bmlx=1 and f_Bmbm='0''1')) "));
    // An empty department drops the department clause and the parentheses around the goods
    // condition, but keeps the f_Lx filter.
    EXPECT_EQ(GoodsRestrictedSql(QStringLiteral("G1"), QString(), true, 1),
              QStringLiteral(" select f_spbm from tbyxjjsxda where f_spbm='G1' and  (f_Lx='0' or  f_Lx='1' or   f_Lx='5') "));
    // A fourth argument of 3 narrows the f_Lx set to 0 and 5.
    EXPECT_EQ(GoodsRestrictedSql(QStringLiteral("G1"), QStringLiteral("0'1"), true, 3),
              QStringLiteral(" select f_spbm from tbyxjjsxda where (f_spbm='G1') and  (f_Lx='0' or  f_Lx='5')  and (f_Bmlx=0 or (f_Bmlx=1 and f_Bmbm='0''1')) "));
    EXPECT_EQ(GoodsRestrictedSql(QStringLiteral("G1"), QString(), true, 3),
              QStringLiteral(" select f_spbm from tbyxjjsxda where f_spbm='G1' and  (f_Lx='0' or  f_Lx='5') "));
    // A fourth argument of 2 admits f_Lx values 0, 2 and 5.
    EXPECT_EQ(GoodsRestrictedSql(QStringLiteral("G1"), QStringLiteral("0'1"), true, 2),
              QStringLiteral(" select f_spbm from tbyxjjsxda where (f_spbm='G1') and  (f_Lx='0' or  f_Lx='2' or  f_Lx='5')  and (f_Bmlx=0 or (f_Bmlx=1 and f_Bmbm='0''1')) "));
    EXPECT_EQ(GoodsRestrictedSql(QStringLiteral("G1"), QString(), true, 2),
              QStringLiteral(" select f_spbm from tbyxjjsxda where f_spbm='G1' and  (f_Lx='0' or  f_Lx='2' or  f_Lx='5') "));
    // The text reads the code length of a department at f_jb=1, with the same top 1 / fetch first
    // split between dialects.
    EXPECT_EQ(DeptCodeLenSql(TDbKind::SqlServer), QStringLiteral("select top 1 len(f_bmbm) f_len from tbbmda where f_jb=1"));
    EXPECT_EQ(DeptCodeLenSql(TDbKind::Db2), QStringLiteral("select len(f_bmbm) f_len from tbbmda where f_jb=1 fetch first 1 row only"));
    // The Other kind gets the Db2 row limit here, with two spaces before fetch, instead of
    // throwing.
    EXPECT_EQ(GoodsStateProbeSql(TDbKind::Other), QStringLiteral("select f_spbm from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm  fetch first 1 row only"));
    EXPECT_EQ(DeptCodeLenSql(TDbKind::Other), DeptCodeLenSql(TDbKind::Db2));
    // The SQL Server probe keeps a trailing space where the Db2 form carries its fetch clause.
    EXPECT_EQ(GoodsStateProbeSql(TDbKind::SqlServer), QStringLiteral("select top 1 f_spbm from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm "));
}

} // namespace
