/*
 * Decides whether a goods state row permits each goods operation, and builds the SQL text that
 * fetches such state rows. Each operation has one entry in a rule table, a predicate paired with
 * the refusal text shown when the predicate fails. FirstGoodsRefusal walks a fixed test order over
 * a set of operations and answers the first refusal. GoodsStateSql chooses a query shape from the
 * unit type, and one of three key kinds, then splices in the escaped codes. The two probe queries
 * differ only in how each database dialect limits the result to one row.
 */
#include "model/UnitGoodsOperation.h"

#include "model/GlobalText.h"

#include <iterator>

namespace {

// Passes answers true when the row allows the operation. Refusal is UTF-8 text and is empty only
// for entries whose predicate always passes.
struct TOperationRule {
    bool (*Passes)(const TGoodsStateRow& r);
    const char* Refusal;
};

// Thtj accepts only the values 0 and 1 here; the store return-request rule further down accepts 0
// and 2 instead.
bool ThtjOneOrZero(const TGoodsStateRow& r) { return r.Thtj == 0 || r.Thtj == 1; }
// Any nonzero value counts, not just 1, so a row fails only when all four trade flags are 0.
bool AnyTrade(const TGoodsStateRow& r)
{
    return r.Yxxs != 0 || r.Yxxsth != 0 || r.Yxjh != 0 || r.Yxjhth != 0;
}

// Indexed by TGoodsOperation.
const TOperationRule Rules[] = {
    {[](const TGoodsStateRow& r) { return r.Yxjh == 1 && r.Yxzp == 1; }, "该商品不能直配验收！"},
    {[](const TGoodsStateRow& r) { return r.Yxjhth == 1 && r.Yxzp == 1 && ThtjOneOrZero(r); },
     "该商品不能直配退货验收！"},
    {[](const TGoodsStateRow& r) { return r.Yxjh == 1 && r.Yxdp == 1; }, "该商品不能代配验收！"},
    {[](const TGoodsStateRow& r) { return r.Yxjhth == 1 && r.Yxdp == 1 && ThtjOneOrZero(r); },
     "该商品不能代配退货验收！"},
    {[](const TGoodsStateRow& r) { return r.Yxjh == 1 && r.Yxsfdp == 1; },
     "该商品不能三方代配验收！"},
    {[](const TGoodsStateRow& r) { return r.Yxjhth == 1 && r.Yxsfdp == 1 && ThtjOneOrZero(r); },
     "该商品不能三方代配退货验收！"},
    {[](const TGoodsStateRow& r) { return r.Yxjh == 1; }, "该商品不能配送验收！"},
    {[](const TGoodsStateRow& r) { return r.Yxjhth == 1; }, "该商品不能配送退货验收！"},
    {[](const TGoodsStateRow& r) { return r.Yxjh == 1 || r.Yxjhth == 1; }, "该商品不能配送验收！"},
    {[](const TGoodsStateRow& r) { return r.Yxxs == 1; }, "该商品不能销售！"},
    {[](const TGoodsStateRow& r) { return r.Yxxsth == 1; }, "该商品不能销售退货！"},
    {[](const TGoodsStateRow& r) { return r.Yxjh == 1 && r.Yxps == 0; },
     "验收限制配送商品,该商品不能配送验收！"},
    {[](const TGoodsStateRow& r) { return r.Yxjhth == 1 && r.Yxps == 0; },
     "验收限制配送商品,该商品不能配送验收退货！"},
    {[](const TGoodsStateRow& r) { return r.Yxjh == 1 && r.Yxps == 0; },
     "验收限制配送商品,该商品不能采购订货！"},
    {[](const TGoodsStateRow& r) { return r.Yxjhth == 1 && r.Yxps == 0; },
     "验收限制配送商品,该商品不能退货订货！"},
    {[](const TGoodsStateRow& r) { return r.Yxxs == 1; }, "该商品不能调出方调拨！"},
    {[](const TGoodsStateRow& r) { return r.Yxxsth == 1; }, "该商品不能调出方退货调拨！"},
    {[](const TGoodsStateRow& r) { return r.Yxjh == 1 && (r.Yxps == 1 || r.Yxzl == 1); },
     "该商品不能调入方调拨！"},
    {[](const TGoodsStateRow& r) { return r.Yxjhth == 1; }, "该商品不能调入方退货调拨！"},
    {[](const TGoodsStateRow& r) { return r.Yxjh == 1 && r.Yxzp == 1; }, "该商品不能直配订货！"},
    {[](const TGoodsStateRow& r) { return r.Yxjhth == 1 && r.Yxzp == 1 && ThtjOneOrZero(r); },
     "该商品不能直配退货订货！"},
    {[](const TGoodsStateRow& r) { return r.Yxzp == 1 && ThtjOneOrZero(r); },
     "该商品不能直配订货！"},
    {[](const TGoodsStateRow& r) { return r.Yxjh == 1 && r.Yxdp == 1; }, "该商品不能代配订货！"},
    {[](const TGoodsStateRow& r) { return r.Yxjhth == 1 && r.Yxdp == 1 && ThtjOneOrZero(r); },
     "该商品不能代配退货订货！"},
    {[](const TGoodsStateRow& r) { return r.Yxdp == 1 && ThtjOneOrZero(r); },
     "该商品不能代配订货！"},
    {[](const TGoodsStateRow& r) { return r.Yxjh == 1 && r.Yxsfdp == 1; },
     "该商品不能三方代配订货！"},
    {[](const TGoodsStateRow& r) { return r.Yxjhth == 1 && r.Yxsfdp == 1 && ThtjOneOrZero(r); },
     "该商品不能三方代配退货订货！"},
    {[](const TGoodsStateRow& r) { return r.Yxsfdp == 1 && ThtjOneOrZero(r); },
     "该商品不能三方代配订货！"},
    {[](const TGoodsStateRow& r) { return r.Yxjh == 1 && r.Yxps == 1; }, "该商品不能配送订货！"},
    {[](const TGoodsStateRow& r) { return r.Yxjhth == 1; }, "该商品不能配送退货订货！"},
    {[](const TGoodsStateRow& r) { return r.Yxxs == 1; }, "该商品不能配送订货！"},
    {[](const TGoodsStateRow& r) { return r.Yxxs == 1; }, "该商品不能配送订货！"},
    {[](const TGoodsStateRow& r) { return r.Yxxsth == 1; }, "该商品不能配送退货订货！"},
    {[](const TGoodsStateRow& r) { return r.Yxjhth == 1 && (r.Thtj == 0 || r.Thtj == 2); },
     "该商品不能门店配送退货申请！"},
    {[](const TGoodsStateRow& r) { return r.Yxjh == 1; }, "该商品不能中央控制订货！"},
    {[](const TGoodsStateRow& r) { return r.Yxjhth == 1; }, "该商品不能中央控制退货订货！"},
    {[](const TGoodsStateRow& r) { return r.Yxjh == 1; }, "该商品不能采购订货！"},
    {[](const TGoodsStateRow& r) { return r.Yxjhth == 1; }, "该商品不能采购退货订货！"},
    {[](const TGoodsStateRow& r) { return r.Yxjh == 1 || r.Yxjhth == 1; }, "该商品不能采购订货！"},
    {[](const TGoodsStateRow& r) { return (r.Yxjh == 1 || r.Yxjhth == 1) && r.Yxps == 0; },
     "该商品不能限制配送采购订货！"},
    {[](const TGoodsStateRow& r) { return r.Yxjh == 1; }, "该商品不能混合订货！"},
    {[](const TGoodsStateRow& r) { return r.Yxjhth == 1; }, "该商品不能混合退货订货！"},
    {[](const TGoodsStateRow& r) { return r.Yxjh == 1 && r.Yxzl == 1; }, "该商品不能直流订货！"},
    {[](const TGoodsStateRow& r) { return r.Yxjhth == 1 && r.Yxzl == 1; }, "该商品不能直流订货！"},
    {AnyTrade, "该商品不能损溢！"},
    {[](const TGoodsStateRow&) { return true; }, ""},
    {[](const TGoodsStateRow& r) { return r.Yxxs == 1; }, "该商品不能加工！"},
    {AnyTrade, "该商品不能被加工！"},
    {[](const TGoodsStateRow&) { return true; }, ""},
    {AnyTrade, "该商品不能领用！"},
    {[](const TGoodsStateRow& r) { return r.Yxjh != 0; }, "该商品进货控制！"},
    {[](const TGoodsStateRow& r) { return r.Yxjh != 0 || r.Yxxs != 0; }, "该商品下架！"},
};

// The table is indexed directly by the operation's value, so this keeps its length equal to
// GoodsOperationCount and every value has exactly one entry.
static_assert(std::size(Rules) == GoodsOperationCount);

// The order in which the operations of a set are tested.
const int CheckOrder[] = {0,  1,  2,  3,  4,  5,  11, 12, 6,  7,  8,  9,  10, 15, 16, 17, 18,
                          19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35,
                          13, 14, 39, 36, 37, 38, 40, 41, 42, 43, 44, 46, 47, 49, 50, 51};

// These queries read the assignment rows of department d only (f_bmlx=1), joined to their state
// record. Key kind 0 takes the five trade flags from that state. Kind 1 left-joins the state
// assigned to batch k1 in tbSpph, and kind 2 the state assigned to k1 and k2 in tbSpyscm. Through
// isnull, the joined state's code and trade flags win over the department's whenever such a row
// exists. The remaining columns always come from the department's state. An unknown key kind gives
// an empty text.
QString DeptAssignmentSql(int KeyKind, const QString& d, const QString& g, const QString& k1,
                  const QString& k2)
{
    switch (KeyKind) {
    case 0:
        return QStringLiteral(" select kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=1 and kz.f_bmbm='") + d + "' and kz.f_spbm='" + g + "'";
    case 1:
        return QStringLiteral(" select isnull(spph.f_jyztbm,kz.f_jyztbm) f_jyztbm,isnull(spph.f_yxxs,jyzt.f_yxxs) f_yxxs,isnull(spph.f_yxxsth,jyzt.f_yxxsth) f_yxxsth, isnull(spph.f_yxjh,jyzt.f_yxjh) f_yxjh,isnull(spph.f_yxjhth,jyzt.f_yxjhth) f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj  from tbspjyztda jyzt,tbLsdkz kz  left join (select a.f_spbm,a.f_jyztbm,b.f_yxxs,b.f_yxxsth,b.f_yxjh,b.f_yxjhth from tbSpph a,tbspjyztda b where a.f_jyztbm=b.f_jyztbm and     a.f_spbm='") + g + "' and a.f_spph='" + k1 + "') spph on (spph.f_spbm=kz.f_spbm) " " where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=1 and kz.f_bmbm='" + d + "' and kz.f_spbm='" + g + "'";
    case 2:
        return QStringLiteral(" select isnull(spyscm.f_jyztbm,kz.f_jyztbm) f_jyztbm,isnull(spyscm.f_yxxs,jyzt.f_yxxs) f_yxxs,isnull(spyscm.f_yxxsth,jyzt.f_yxxsth) f_yxxsth, isnull(spyscm.f_yxjh,jyzt.f_yxjh) f_yxjh,isnull(spyscm.f_yxjhth,jyzt.f_yxjhth) f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj  from tbspjyztda jyzt,tbLsdkz kz  left join (select a.f_spbm,a.f_jyztbm,b.f_yxxs,b.f_yxxsth,b.f_yxjh,b.f_yxjhth from tbSpyscm a,tbspjyztda b where a.f_jyztbm=b.f_jyztbm and     a.f_spbm='") + g + "' and a.f_ysbm='" + k1 + "' and a.f_cmbm='" + k2 + "') spyscm on (spyscm.f_spbm=kz.f_spbm) " " where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=1 and kz.f_bmbm='" + d + "' and kz.f_spbm='" + g + "'";
    default:
        return QString();
    }
}

// These queries have the same three key kinds as the department queries, but they have no
// department condition, so they can answer one row for each department the goods is assigned to.
QString GoodsAssignmentSql(int KeyKind, const QString& g, const QString& k1, const QString& k2)
{
    switch (KeyKind) {
    case 0:
        return QStringLiteral(" select kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_spbm='") + g + "'";
    case 1:
        return QStringLiteral(" select isnull(spph.f_jyztbm,kz.f_jyztbm) f_jyztbm,isnull(spph.f_yxxs,jyzt.f_yxxs) f_yxxs,isnull(spph.f_yxxsth,jyzt.f_yxxsth) f_yxxsth, isnull(spph.f_yxjh,jyzt.f_yxjh) f_yxjh,isnull(spph.f_yxjhth,jyzt.f_yxjhth) f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj  from tbspjyztda jyzt,tbLsdkz kz  left join (select a.f_spbm,a.f_jyztbm,b.f_yxxs,b.f_yxxsth,b.f_yxjh,b.f_yxjhth from tbSpph a,tbspjyztda b where a.f_jyztbm=b.f_jyztbm and     a.f_spbm='") + g + "' and a.f_spph='" + k1 + "') spph on (spph.f_spbm=kz.f_spbm) " " where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_spbm='" + g + "'";
    case 2:
        return QStringLiteral(" select isnull(spyscm.f_jyztbm,kz.f_jyztbm) f_jyztbm,isnull(spyscm.f_yxxs,jyzt.f_yxxs) f_yxxs,isnull(spyscm.f_yxxsth,jyzt.f_yxxsth) f_yxxsth, isnull(spyscm.f_yxjh,jyzt.f_yxjh) f_yxjh,isnull(spyscm.f_yxjhth,jyzt.f_yxjhth) f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj  from tbspjyztda jyzt,tbLsdkz kz  left join (select a.f_spbm,a.f_jyztbm,b.f_yxxs,b.f_yxxsth,b.f_yxjh,b.f_yxjhth from tbSpyscm a,tbspjyztda b where a.f_jyztbm=b.f_jyztbm and     a.f_spbm='") + g + "' and a.f_ysbm='" + k1 + "' and a.f_cmbm='" + k2 + "') spyscm on (spyscm.f_spbm=kz.f_spbm) " " where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_spbm='" + g + "'";
    default:
        return QString();
    }
}

// These queries union the department's own rows (f_bmlx=1) with rows for the department classes
// that tbdjbmfldz maps the department to (f_bmlx=0). They are ordered by f_bmlx descending, so a
// row assigned to the department itself comes before the class rows. In kinds 1 and 2 the batch or
// sub-code override is joined onto that union, which is why f_spbm is also selected inside it.
QString DeptAndClassAssignmentSql(int KeyKind, const QString& d, const QString& g, const QString& k1,
                  const QString& k2)
{
    switch (KeyKind) {
    case 0:
        return QStringLiteral("select kz.f_bmlx,kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=1 and kz.f_bmbm='") + d + "' and kz.f_spbm='" + g + "'" " union all" " select kz.f_bmlx,kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=0 and kz.f_bmbm in " "(select f_bmflbm from tbdjbmfldz where f_dzbm='" + d + "') and kz.f_spbm='" + g + "' order by f_bmlx Desc";
    case 1:
        return QStringLiteral(" select isnull(spph.f_jyztbm,xx.f_jyztbm) f_jyztbm,isnull(spph.f_yxxs,xx.f_yxxs) f_yxxs,isnull(spph.f_yxxsth,xx.f_yxxsth) f_yxxsth, isnull(spph.f_yxjh,xx.f_yxjh) f_yxjh,isnull(spph.f_yxjhth,xx.f_yxjhth) f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from (select kz.f_bmlx,kz.f_spbm,kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=1 and kz.f_bmbm='") + d + "' and kz.f_spbm='" + g + "'" " union all" " select kz.f_bmlx,kz.f_spbm,kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=0 and kz.f_bmbm in " "(select f_bmflbm from tbdjbmfldz where f_dzbm='" + d + "') and kz.f_spbm='" + g + "') xx " " left join (select a.f_spbm,a.f_jyztbm,b.f_yxxs,b.f_yxxsth,b.f_yxjh,b.f_yxjhth from tbSpph a,tbspjyztda b where a.f_jyztbm=b.f_jyztbm and " "    a.f_spbm='" + g + "' and a.f_spph='" + k1 + "') spph on (spph.f_spbm=xx.f_spbm) order by xx.f_bmlx Desc";
    case 2:
        return QStringLiteral(" select isnull(spyscm.f_jyztbm,xx.f_jyztbm) f_jyztbm,isnull(spyscm.f_yxxs,xx.f_yxxs) f_yxxs,isnull(spyscm.f_yxxsth,xx.f_yxxsth) f_yxxsth, isnull(spyscm.f_yxjh,xx.f_yxjh) f_yxjh,isnull(spyscm.f_yxjhth,xx.f_yxjhth) f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from (select kz.f_spbm,kz.f_bmlx,kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=1 and kz.f_bmbm='") + d + "' and kz.f_spbm='" + g + "'" " union all" " select kz.f_spbm,kz.f_bmlx,kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=0 and kz.f_bmbm in " "(select f_bmflbm from tbdjbmfldz where f_dzbm='" + d + "') and kz.f_spbm='" + g + "') xx " " left join (select a.f_spbm,a.f_jyztbm,b.f_yxxs,b.f_yxxsth,b.f_yxjh,b.f_yxjhth from tbSpyscm a,tbspjyztda b where a.f_jyztbm=b.f_jyztbm and " "    a.f_spbm='" + g + "' and a.f_ysbm='" + k1 + "' and a.f_cmbm='" + k2 + "') spyscm on (spyscm.f_spbm=xx.f_spbm) order by xx.f_bmlx Desc";
    default:
        return QString();
    }
}

} // namespace

// Op must lie in 0 to GoodsOperationCount - 1; it is used as the table index without a check.
bool GoodsOperationPasses(TGoodsOperation Op, const TGoodsStateRow& Row)
{
    return Rules[Op].Passes(Row);
}

QString GoodsOperationRefusal(TGoodsOperation Op)
{
    return QString::fromUtf8(Rules[Op].Refusal);
}

// This answers nullopt when the set is empty or every contained operation passes. For example,
// take the set {6, 11} and a row with Yxjh=1 and Yxps=1: 11 is tested first and fails on Yxps==0,
// so its refusal is returned even though 6 passes.
std::optional<QString> FirstGoodsRefusal(const TGoodsOperations& Ops, const TGoodsStateRow& Row)
{
    for (int op : CheckOrder) {
        const auto o = static_cast<TGoodsOperation>(op);
        if (Ops.Contains(o) && !GoodsOperationPasses(o, Row))
            return GoodsOperationRefusal(o);
    }
    return std::nullopt;
}

std::optional<QString> GoodsStateSql(const QString& UnitType, int KeyKind, const QString& DeptCode,
                                     const QString& GoodsCode, const QString& Key1,
                                     const QString& Key2)
{
    // A key kind outside 0 to 2 answers nullopt, so a caller can tell an unsupported key apart
    // from a query.
    if (KeyKind < 0 || KeyKind > 2)
        return std::nullopt;
    // All four codes are passed through SqlEscape before they are spliced into the quoted
    // literals. Key1 and Key2 are spliced only for key kinds 1 and 2.
    const QString d = SqlEscape(DeptCode);
    const QString g = SqlEscape(GoodsCode);
    const QString k1 = SqlEscape(Key1);
    const QString k2 = SqlEscape(Key2);
    // Unit types "02" and "11" use the department's own assignment and "10" the goods-wide
    // assignment. Any other type, including an empty one, uses the department-plus-class union.
    if (UnitType == QLatin1String("02") || UnitType == QLatin1String("11"))
        return DeptAssignmentSql(KeyKind, d, g, k1, k2);
    if (UnitType == QLatin1String("10"))
        return GoodsAssignmentSql(KeyKind, g, k1, k2);
    return DeptAndClassAssignmentSql(KeyKind, d, g, k1, k2);
}

// This reads the code length from one department with f_jb=1, using top 1 in the first dialect and
// fetch first 1 row only in the other.
QString DeptCodeLenSql(TDbKind Kind)
{
    return SqlServerOrElse(Kind, QStringLiteral("select top 1 len(f_bmbm) f_len from tbbmda where f_jb=1"),
                           QStringLiteral("select len(f_bmbm) f_len from tbbmda where f_jb=1 fetch first 1 row only"));
}

// At most one row comes back, so the query tells whether any assignment joins a state record
// without reading the whole table.
QString GoodsStateProbeSql(TDbKind Kind)
{
    return SqlServerOrElse(Kind,
                           QStringLiteral("select top 1 f_spbm from tblsdkz kz,tbspjyztda jyzt where "
                                          "kz.f_jyztbm=jyzt.f_jyztbm "),
                           QStringLiteral("select f_spbm from tblsdkz kz,tbspjyztda jyzt where "
                                          "kz.f_jyztbm=jyzt.f_jyztbm  fetch first 1 row only"));
}
