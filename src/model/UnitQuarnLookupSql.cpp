/*
 * Composes the SELECT texts of the lookup dialogs: goods looked up singly and severally, partners,
 * departments, pack units, reasons, sub-codes and further coded master data. Typed filter text
 * goes through E before it is put between quotes, and integers go through N. Texts written for
 * both SQL Server and DB2 go through PairOrRefuse, which picks the one for Kind and caps rows with
 * "top" or "fetch first". Most masters form a family: a name search, a MinLevel text returning
 * m_jb (the smallest f_jb under a code prefix), a Level text listing one level L under a prefix,
 * and a Pick text for one exact code. Monthly stock tables are named from a period that
 * CheckedPeriod checks first.
 */
#include "model/UnitQuarnLookupSql.h"

#include "model/GlobalText.h"

#include <QRegularExpression>

#include <stdexcept>

namespace {

// Every typed value that goes between quotes in this file passes through here.
QString E(const QString& S) { return SqlEscape(S); }
// Levels, scheme ids and pack numbers go in as plain decimal text, with no quotes.
QString N(int V) { return QString::number(V); }
// Keeps only pack rows of ratio 1. The text begins with " and", so it must follow a condition.
QString T(bool BaseUnitOnly) { return BaseUnitOnly ? QStringLiteral(" and tm.f_dwbl=1") : QString(); }

// A period names a monthly table, so it must be six digits.
QString CheckedPeriod(const QString& CurYM)
{
    // Anchored to the whole text: a plain "$" also matches before a final line break.
    static const QRegularExpression sixDigits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{6}")));
    // Six digits pass. Five digits, or any separator, throw before the statement is built. The
    // period becomes part of the table name, as "tb" + period + "_ckslyhj".
    if (!sixDigits.match(CurYM).hasMatch())
        throw std::invalid_argument("period is not yyyymm");
    return CurYM;
}

} // namespace

// ---------------------------------------------------------------- goods

QString LookupPeriodAndStockSql()
{
    // Both parameter rows come back in one result, and f_csmc tells them apart.
    return QStringLiteral("Select f_csmc,f_Csz from tbSysMsg Where f_Csmc='dqny' or f_Csmc='lxckkc' ");
}

QString GoodsNameSql(TDbKind Kind, const QString& F)
{
    // The name is matched anywhere in the text (% on both sides). The result has distinct rows, at
    // most 1000, ordered by name. The blank ' ' columns give the same column names that the
    // barcode searches fill.
    return PairOrRefuse(Kind,
        QStringLiteral("Select distinct top 1000 f_spbm,f_spmc,isnull(cs.f_csmc,'') f_csmc,f_phhs,f_zmqy,f_ggxh,f_spcd,da.f_mj,f_xsdj,' ' f_zmbm,' ' f_zmmc,' ' f_zmgg,' ' f_sptm  from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm where f_spmc Like '%")
            + E(F) + QStringLiteral("%' order by f_spmc"),
        QStringLiteral("Select distinct f_spbm,f_spmc,isnull(cs.f_csmc,'') f_csmc,f_phhs,f_zmqy,f_ggxh,f_spcd,da.f_mj,f_xsdj,' ' f_sptm,' ' f_zmbm,' ' f_zmmc,' ' f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm where f_spmc Like '%")
            + E(F) + QStringLiteral("%' order by f_spmc fetch first 1000 row only"));
}

static QString GoodsSphhHead(TDbKind Kind)
{
    // This head is shared by the exact and the prefix search. It keeps only rows with f_mj=1 and
    // ends in "and ", so the caller appends the condition on f_sphh.
    return PairOrRefuse(Kind,
        QStringLiteral("Select distinct top 1000 f_spbm,f_sphh,f_spmc,isnull(cs.f_csmc,'') f_csmc,f_phhs,f_zmqy,f_ggxh,f_spcd,da.f_mj,f_xsdj,' ' f_sptm,' ' f_zmbm,' ' f_zmmc,' ' f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm where da.f_mj=1 and "),
        QStringLiteral("Select distinct f_spbm,f_sphh,f_spmc,isnull(cs.f_csmc,'') f_csmc,f_phhs,f_zmqy,f_ggxh,f_spcd,da.f_mj,f_xsdj,' ' f_sptm,' ' f_zmbm,' ' f_zmmc,' ' f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm where da.f_mj=1 and "));
}

QString GoodsSphhExactSql(TDbKind Kind, const QString& F)
{
    // On SQL Server the cap is the head's "top 1000". On DB2 it is appended after the ORDER BY.
    return GoodsSphhHead(Kind) + QStringLiteral("f_sphh = '") + E(F) + QStringLiteral("' order by f_sphh")
        + PairOrRefuse(Kind, QString(), QStringLiteral(" fetch first 1000 row only"));
}

QString GoodsSphhPrefixSql(TDbKind Kind, const QString& F)
{
    return GoodsSphhHead(Kind) + QStringLiteral("f_sphh Like '") + E(F) + QStringLiteral("%' order by f_sphh")
        + PairOrRefuse(Kind, QString(), QStringLiteral(" fetch first 1000 row only"));
}

QString GoodsBarcodeSql(TDbKind Kind, bool BaseUnitOnly, const QString& F)
{
    // Searches pack rows whose barcode starts with F, with the sub-code's name and spec and the
    // goods' data, one row per distinct barcode row. T goes before the LIKE, so BaseUnitOnly
    // narrows the search to base-unit barcodes.
    return PairOrRefuse(Kind,
        QStringLiteral("Select distinct top 1000 tm.f_spbm,tm.f_sptm,tm.f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,isnull(zm.f_ggxh,'') f_zmgg,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_spcd,da.f_mj,da.f_xsdj  from tbsptm tm left join tbzmda zm on tm.f_spbm=zm.f_spbm and tm.f_zmbm=zm.f_zmbm,tbspda da where tm.f_spbm=da.f_spbm ")
            + T(BaseUnitOnly) + QStringLiteral(" and tm.f_sptm Like '") + E(F) + QStringLiteral("%' order by tm.f_sptm"),
        QStringLiteral("Select distinct tm.f_spbm,tm.f_sptm,tm.f_zmbm,zm.f_zmmc,zm.f_ggxh f_zmgg,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_spcd,da.f_mj,da.f_xsdj  from tbsptm tm left join tbzmda zm on tm.f_spbm=zm.f_spbm and tm.f_zmbm=zm.f_zmbm,tbspda da where tm.f_spbm=da.f_spbm ")
            + T(BaseUnitOnly) + QStringLiteral(" and tm.f_sptm Like '") + E(F) + QStringLiteral("%' order by tm.f_sptm fetch first 1000 row only"));
}

QString GoodsMinLevelSql(const QString& F)
{
    // Gives the smallest level among goods codes that start with F. When no code matches, MIN over
    // no rows yields NULL.
    return QStringLiteral("Select min(f_jb) as m_jb from tbspda where f_spbm Like '") + E(F) + QStringLiteral("%'");
}

QString GoodsCodeLevelSql(int L, const QString& F)
{
    // Lists the goods of level L whose code starts with F, ordered by code, with no row cap.
    return QStringLiteral("Select distinct f_spbm,f_spmc,isnull(cs.f_csmc,'') f_csmc,f_phhs,f_zmqy,f_sphh,f_ggxh,f_spcd,da.f_mj,f_xsdj from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm where da.f_jb=")
        + N(L) + QStringLiteral(" and f_spbm Like '") + E(F) + QStringLiteral("%' order by f_spbm");
}

QString GoodsBarcodeLevelSql(int L, bool BaseUnitOnly, const QString& F)
{
    // The left joins keep goods that have no pack row, with blank barcode fields. With
    // BaseUnitOnly the ratio test sits in the WHERE, where a missing pack row's NULL ratio fails
    // it.
    return QStringLiteral("Select distinct da.f_spbm,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_spcd,da.f_mj,da.f_xsdj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,isnull(zm.f_ggxh,'') f_zmgg from tbspda da  left join tbsptm tm on da.f_spbm=tm.f_spbm  left join tbzmda zm on tm.f_spbm=zm.f_spbm and tm.f_zmbm=zm.f_zmbm   where da.f_jb=")
        + N(L) + T(BaseUnitOnly) + QStringLiteral(" and da.f_spbm Like '") + E(F) + QStringLiteral("%' order by da.f_spbm");
}

QString GoodsFillBarcodeSql(bool BaseUnitOnly, const QString& K)
{
    // Looks up an exact barcode. It returns the goods columns, the pack row's sequence number, its
    // unit as f_jldw_ and its ratio, plus the goods price again as f_xsdj_. The joins are inner,
    // so an unknown barcode gives no row.
    return QStringLiteral("Select da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_jb,da.f_mj,tm.f_sptm,tm.f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,isnull(zm.f_ggxh,'') f_zmgg,tm.f_xh,tm.f_jldw f_jldw_,tm.f_dwbl,da.f_xsdj f_xsdj_ from tbspda da ,tbsptm tm left join tbzmda zm on tm.f_spbm=zm.f_spbm and zm.f_zmbm=tm.f_zmbm where da.f_spbm=tm.f_spbm ")
        + T(BaseUnitOnly) + QStringLiteral(" and tm.f_sptm ='") + E(K) + QStringLiteral("'");
}

QString GoodsFillSql(TDbKind Kind, const QString& K)
{
    // The escaped code is computed once because each text uses it twice.
    const QString k = E(K);
    // Joins the goods row to one pack row: the first row by ascending ratio among those of that
    // goods with a non-empty barcode. With no such row the isnull defaults give sequence 0, ratio
    // 1 and blank texts.
    return PairOrRefuse(Kind,
        QStringLiteral("Select top 1 da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,isnull(cs.f_csmc,'') f_csmc,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_jb,da.f_mj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(tm.f_zmmc,'') f_zmmc,isnull(tm.f_ggxh,'') f_zmgg,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_xh,0) f_xh,isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join (Select Top 1 a.*,zm.f_zmmc,zm.f_ggxh f_zmgg from tbsptm a left join tbzmda zm  on a.f_zmbm=zm.f_zmbm and a.f_spbm=zm.f_spbm where a.f_spbm ='")
            + k + QStringLiteral("' and a.f_sptm<>''  order by f_Dwbl) tm on da.f_spbm=tm.f_spbm  where da.f_spbm ='") + k + QStringLiteral("'"),
        QStringLiteral("Select da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,isnull(cs.f_csmc,'') f_csmc,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(tm.f_zmmc,'') f_zmmc,isnull(tm.f_ggxh,'') f_zmgg,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_jb,da.f_mj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_xh,0) f_xh,isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join (Select a.*,zm.f_zmmc,zm.f_ggxh f_zmgg from tbsptm a left join tbzmda zm  on a.f_zmbm=zm.f_zmbm and a.f_spbm=zm.f_spbm where a.f_spbm ='")
            + k + QStringLiteral("' and a.f_sptm<>''  order by f_Dwbl fetch first 1 rows only) tm on da.f_spbm=tm.f_spbm where da.f_spbm ='") + k + QStringLiteral("' "));
}

QString GoodsPickBarcodeSql(const QString& Barcode, const QString& C)
{
    // Needs both the barcode and the goods code to match exactly, so another goods' barcode
    // returns nothing.
    return QStringLiteral("Select distinct da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_mj,da.f_jb,tm.f_sptm,tm.f_xh,tm.f_jldw f_jldw_,tm.f_dwbl,da.f_xsdj f_xsdj_ from tbspda da ,tbsptm tm where da.f_spbm=tm.f_spbm and tm.f_sptm='")
        + E(Barcode) + QStringLiteral("' and tm.f_spbm ='") + E(C) + QStringLiteral("'");
}

QString GoodsPickSql(TDbKind Kind, const QString& C)
{
    // The left join takes only base-unit pack rows that have a barcode, so a goods without one
    // still returns, with the defaults. The SQL Server text caps at one row with "top 1" and the
    // DB2 text with "fetch first".
    const QString body = QStringLiteral("da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_mj,da.f_jb,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_xh,0) f_xh,isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ from tbspda da left join tbsptm tm on (da.f_spbm=tm.f_spbm and tm.f_dwbl=1 and tm.f_sptm<>'')  where da.f_spbm ='");
    return PairOrRefuse(Kind,
        QStringLiteral("Select top 1 ") + body + E(C) + QStringLiteral("'"),
        QStringLiteral("Select ") + body + E(C) + QStringLiteral("' fetch first 1 row only"));
}

QString StockQtySql(const QString& CurYM, const QString& StockPrefix, const QString& GoodsCode)
{
    // Adds opening stock and the five incoming columns and subtracts the five outgoing ones, over
    // the storages whose code starts with StockPrefix. For example, opening 10, received 5 and
    // sold 3 give 12. isnull returns 0 when no row matches.
    return QStringLiteral("Select isnull(sum(f_qcsl+f_jhsl+f_yrsl+f_brsl+f_sysl+f_pssl-f_xssl-f_ycsl-f_bcsl-f_shsl-f_phsl),0) f_sl from tb")
        + CheckedPeriod(CurYM) + QStringLiteral("_ckslyhj where f_ckbm like '") + E(StockPrefix)
        + QStringLiteral("%' and f_spbm='") + E(GoodsCode) + QStringLiteral("'");
}

// ---------------------------------------------------------------- several goods

// The DB2 texts qualify a.f_spbm in their derived table, where tbzmda has an f_spbm too; the
// article prefix text also qualifies f_mj (tbcsda has one) and the f_spbm it orders by.
QString MultiNameSql(TDbKind Kind, const QString& F)
{
    // Each text joins one pack row per goods. The SQL Server text takes the first f_Xh by
    // ascending ratio among rows with a barcode; the DB2 text takes the first by descending ratio.
    const QString f = E(F);
    return PairOrRefuse(Kind,
        QStringLiteral("Select distinct top 1000 da.f_spbm,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_mj,da.f_xsdj,isnull(tm.f_sptm,'') f_sptm,isnull(cs.f_csmc,'') f_csmc,isnull(tm.f_zmbm,'') f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,isnull(zm.f_ggxh,'') f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join tbsptm tm on da.f_spbm=tm.f_spbm and tm.f_Xh=(Select top 1 f_Xh from tbSptm where f_Spbm=da.f_Spbm and f_sptm<>'' order by f_Dwbl )   left join tbzmda zm on tm.f_zmbm=zm.f_zmbm and tm.f_spbm=zm.f_spbm  where da.f_spmc Like '%")
            + f + QStringLiteral("%' order by da.f_spbm"),
        QStringLiteral("Select distinct da.f_spbm,da.f_spmc,f_phhs,f_zmqy,isnull(cs.f_csmc,'') f_csmc,da.f_ggxh,da.f_mj,da.f_xsdj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(tm.f_zmmc,'') f_zmmc,isnull(tm.f_zmgg,'') f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join (Select a.*,zm.f_zmmc,zm.f_ggxh f_zmgg from tbsptm a left join tbzmda zm on a.f_spbm=zm.f_spbm and  a.f_zmbm=zm.f_zmbm and a.f_spbm in (select f_spbm from tbspda where f_spmc Like '%")
            + f + QStringLiteral("%') and f_xh = (select f_Xh from tbsptm where f_Spbm = A.f_spbm order by f_Dwbl desc fetch first 1 rows only)) tm on da.f_spbm=tm.f_spbm where da.f_spmc Like '%")
            + f + QStringLiteral("%' order by da.f_spbm fetch first 1000 row only "));
}

QString MultiSphhExactSql(TDbKind Kind, const QString& F)
{
    const QString f = E(F);
    // Exact article-number match on rows with f_mj=1, with one joined pack row and its sub-code
    // per goods, as in MultiNameSql.
    return PairOrRefuse(Kind,
        QStringLiteral("Select distinct top 1000 da.f_spbm,da.f_sphh,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_mj,da.f_xsdj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,isnull(f_csmc,'') f_csmc,isnull(zm.f_ggxh,'') f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join tbsptm tm on da.f_spbm=tm.f_spbm and tm.f_Xh=(Select top 1 f_Xh from tbSptm where f_Spbm=da.f_Spbm and f_sptm<>'' order by f_Dwbl )  left join tbzmda zm on tm.f_zmbm=zm.f_zmbm and tm.f_spbm=zm.f_spbm where da.f_mj=1 and da.f_sphh = '")
            + f + QStringLiteral("' order by da.f_spbm"),
        QStringLiteral("Select distinct da.f_spbm,da.f_sphh,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_mj,da.f_xsdj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(tm.f_zmmc,'') f_zmmc,isnull(cs.f_csmc,'') f_csmc,isnull(tm.f_zmgg,'') f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm  left join (Select a.*,zm.f_zmmc,zm.f_ggxh f_zmgg from tbsptm a left join tbzmda zm on a.f_spbm=zm.f_spbm and a.f_zmbm=zm.f_zmbm and a.f_spbm in (select f_spbm from tbspda where f_mj=1 and f_sphh ='")
            + f + QStringLiteral("') and f_xh = (select f_Xh from tbsptm where f_Spbm = A.f_spbm order by f_Dwbl desc fetch first 1 rows only)) tm on da.f_spbm=tm.f_spbm where da.f_mj=1 and da.f_sphh = '")
            + f + QStringLiteral("' order by da.f_spbm fetch first 1000 row only "));
}

QString MultiSphhPrefixSql(TDbKind Kind, const QString& F)
{
    const QString f = E(F);
    // The same as the exact search, but the article number only has to start with F.
    return PairOrRefuse(Kind,
        QStringLiteral("Select distinct top 1000 da.f_spbm,da.f_sphh,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_mj,da.f_xsdj,IsNull(tm.f_sptm,'') f_sptm ,isnull(tm.f_zmbm,'') f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,isnull(cs.f_csmc,'') f_csmc,isnull(zm.f_ggxh,'') f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join tbsptm tm on da.f_spbm=tm.f_spbm and tm.f_Xh=(Select top 1 f_Xh from tbSptm where f_Spbm=da.f_Spbm and f_sptm<>'' order by f_Dwbl ) left join tbzmda zm on tm.f_zmbm=zm.f_zmbm and tm.f_spbm=zm.f_spbm where da.f_mj=1 and da.f_sphh Like '")
            + f + QStringLiteral("%' order by da.f_spbm"),
        QStringLiteral("Select distinct da.f_spbm,da.f_sphh,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_mj,da.f_xsdj,IsNull(tm.f_sptm,'') f_sptm ,isnull(tm.f_zmbm,'') f_zmbm,isnull(tm.f_zmmc,'') f_zmmc,isnull(cs.f_csmc,'') f_csmc,isnull(tm.f_zmgg,'') f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm  left join (Select a.*,zm.f_zmmc,zm.f_ggxh f_zmgg from tbsptm a left join tbzmda zm on a.f_spbm=zm.f_spbm and a.f_zmbm=zm.f_zmbm where a.f_spbm in (select f_spbm from tbspda where f_mj=1 and f_sphh Like '")
            + f + QStringLiteral("%') and f_xh = (select f_Xh from tbsptm where f_Spbm = A.f_spbm order by f_Dwbl desc fetch first 1 rows only)) tm on da.f_spbm=tm.f_spbm where da.f_mj=1 and f_sphh Like '")
            + f + QStringLiteral("%' order by da.f_spbm fetch first 1000 row only "));
}

QString MultiBarcodeSql(TDbKind Kind, const QString& F)
{
    // This head is shared by both texts. The barcode is matched by prefix, and pack rows are
    // joined to goods with an inner condition in the WHERE.
    const QString head = QStringLiteral("tm.f_spbm,tm.f_sptm,tm.f_zmbm,IsNull(zm.f_zmmc,'') f_zmmc,IsNull(zm.f_ggxh,'') f_zmgg,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_mj,da.f_xsdj from tbsptm tm left join tbzmda zm on tm.f_zmbm=zm.f_zmbm and tm.f_spbm=zm.f_spbm,tbspda da where tm.f_spbm=da.f_spbm and tm.f_sptm Like '");
    return PairOrRefuse(Kind,
        QStringLiteral("Select distinct top 1000 ") + head + E(F) + QStringLiteral("%' order by tm.f_spbm"),
        QStringLiteral("Select distinct ") + head + E(F) + QStringLiteral("%' order by tm.f_spbm  fetch first 1000 row only "));
}

QString MultiBarcodeLevelSql(int L, const QString& F)
{
    // All pack rows are left-joined, so a goods at level L is listed once per pack row, and once
    // with blanks if it has none.
    return QStringLiteral("Select distinct da.f_spbm,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_mj,da.f_xsdj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,isnull(zm.f_ggxh,'') f_zmgg from tbspda da  left join tbsptm tm on da.f_spbm=tm.f_spbm  left join tbzmda zm on tm.f_zmbm=zm.f_zmbm and zm.f_spbm=tm.f_spbm where da.f_jb=")
        + N(L) + QStringLiteral(" and da.f_spbm Like '") + E(F) + QStringLiteral("%' order by da.f_spbm");
}

QString MultiCodeLevelSql(TDbKind Kind, int L, const QString& F)
{
    const QString f = E(F);
    // Both texts list level L under the code prefix. Neither one caps the rows.
    return PairOrRefuse(Kind,
        QStringLiteral("Select distinct da.f_spbm,da.f_spmc,da.f_sphh,f_phhs,f_zmqy,isnull(cs.f_csmc,'') f_csmc,da.f_ggxh,da.f_mj,da.f_xsdj,IsNull(tm.f_sptm,'') f_Sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,isnull(zm.f_ggxh,'') f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join tbsptm tm on da.f_spbm=tm.f_spbm and tm.f_Xh=(Select top 1 f_Xh from tbSptm where f_Spbm=da.f_Spbm and f_sptm<>'' order by f_Dwbl )  left  join tbzmda zm on tm.f_zmbm=zm.f_zmbm and tm.f_spbm=zm.f_spbm where da.f_jb=")
            + N(L) + QStringLiteral(" and da.f_spbm Like '") + f + QStringLiteral("%' order by da.f_spbm"),
        QStringLiteral("Select distinct da.f_spbm,da.f_spmc,da.f_sphh,f_phhs,f_zmqy,isnull(cs.f_csmc,'') f_csmc,da.f_ggxh,da.f_mj,da.f_xsdj,IsNull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(tm.f_zmmc,'') f_zmmc,isnull(tm.f_zmgg,'') f_zmgg    from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join (Select a.*,zm.f_zmmc,zm.f_ggxh f_zmgg from tbsptm a left join tbzmda zm on a.f_zmbm=zm.f_zmbm and a.f_spbm=zm.f_spbm where a.f_spbm Like '")
            + f + QStringLiteral("%' and f_xh = (select f_Xh from tbsptm where f_Spbm = A.f_spbm order by f_Dwbl desc fetch first 1 rows only)) tm  on da.f_spbm=tm.f_spbm where da.f_jb=")
            + N(L) + QStringLiteral(" and da.f_spbm Like '") + f + QStringLiteral("%' order by da.f_spbm"));
}

QString MultiFillBarcodeSql(const QString& K)
{
    // Matches an exact barcode like GoodsFillBarcodeSql. The sub-code fields default to blank when
    // the left join finds no sub-code.
    return QStringLiteral("Select da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_jb,da.f_mj,tm.f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,isnull(zm.f_ggxh,'') f_zmgg,tm.f_xh,tm.f_jldw f_jldw_,tm.f_dwbl,da.f_xsdj f_xsdj_ from tbspda da ,tbsptm tm left join tbzmda zm on tm.f_zmbm=zm.f_zmbm and tm.f_spbm=zm.f_spbm where da.f_spbm=tm.f_spbm and tm.f_sptm ='")
        + E(K) + QStringLiteral("'");
}

QString MultiFillSql(TDbKind Kind, const QString& K)
{
    const QString k = E(K);
    // The shared text ends inside the derived table at "(Select ". On SQL Server, "top 1" is added
    // before the derived table's own columns.
    const QString cols = QStringLiteral("da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,isnull(cs.f_csmc,'') f_csmc,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_jb,da.f_mj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(tm.f_zmmc,'') f_zmmc,isnull(tm.f_zmgg,'') f_zmgg,isnull(tm.f_xh,0) f_xh,isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join (Select ");
    // Inside the derived table, tbzmda is joined with plain WHERE conditions, so only pack rows
    // that have a sub-code record can be picked.
    return PairOrRefuse(Kind,
        QStringLiteral("Select top 1 ") + cols + QStringLiteral("top 1 a.*,zm.f_zmmc,zm.f_ggxh f_zmgg from tbsptm a,tbzmda zm  where a.f_zmbm=zm.f_zmbm and a.f_spbm=zm.f_spbm and a.f_spbm ='")
            + k + QStringLiteral("' and a.f_sptm<>'' order by f_Dwbl) tm on da.f_spbm=tm.f_spbm where da.f_spbm ='") + k + QStringLiteral("'"),
        QStringLiteral("Select ") + cols + QStringLiteral("a.*,zm.f_zmmc,zm.f_ggxh f_zmgg from tbsptm a,tbzmda zm where a.f_zmbm=zm.f_zmbm and a.f_spbm=zm.f_spbm and a.f_spbm ='")
            + k + QStringLiteral("' and a.f_sptm<>'' order by f_Dwbl fetch first 1 rows only) tm on da.f_spbm=tm.f_spbm where da.f_spbm ='") + k + QStringLiteral("' "));
}

// ---------------------------------------------------------------- partners

QString PartnerNameSql(TDbKind Kind, bool Mnemonic, const QString& TF, const QString& F)
{
    // Mnemonic matches the mnemonic column f_zjf; otherwise the name is matched. The ")" closes
    // the parentheses opened before TF. TF is pasted unescaped, so it must be a complete
    // condition.
    const QString match = Mnemonic ? QStringLiteral(") and  f_zjf Like '%") : QStringLiteral(") and  f_csmc Like '%");
    return PairOrRefuse(Kind,
        QStringLiteral("Select top 1000 f_csbm,f_csmc,f_zjf,f_mj,f_kzbz,f_lxr,f_dh,f_dz,f_Cz,f_sh from tbcsda where (")
            + TF + match + E(F) + QStringLiteral("%' order by f_csbm "),
        QStringLiteral("Select f_csbm,f_csmc,f_zjf,f_mj,f_kzbz,f_lxr,f_dh,f_dz,f_Cz,f_sh from tbcsda where (")
            + TF + match + E(F) + QStringLiteral("%' order by f_csbm fetch first 1000 row only"));
}

QString PartnerMinLevelSql(const QString& TF, const QString& F)
{
    // Gives the smallest partner level among codes that start with F, within TF.
    return QStringLiteral("Select min(f_jb) as m_jb from tbcsda where (") + TF + QStringLiteral(") and f_csbm Like '")
        + E(F) + QStringLiteral("%'");
}

QString PartnerLevelSql(const QString& TF, int L, const QString& F)
{
    // Lists level L under the code prefix within TF, ordered by code, with no row cap.
    return QStringLiteral("Select f_csbm,f_csmc,f_zjf,f_mj,f_kzbz,f_lxr,f_dh,f_dz,f_Cz,f_sh from tbcsda where (")
        + TF + QStringLiteral(") and f_jb=") + N(L) + QStringLiteral(" and  f_csbm Like '") + E(F)
        + QStringLiteral("%' order by f_csbm ");
}

QString PartnerPickSql(const QString& C)
{
    // Returns the one partner with exactly this code.
    return QStringLiteral("select f_csbm,f_csmc,f_zjf,f_jb,f_kzbz,f_lxr,f_dh,f_dz,f_sh,f_mj from tbcsda where f_csbm='")
        + E(C) + QStringLiteral("'");
}

// ---------------------------------------------------------------- departments

QString DeptConditions(const QString& AccUnit, const QString& ControlFlag, const QString& InList)
{
    // A blank part becomes a single space, so the three parts always join cleanly. AccUnit and
    // ControlFlag are trimmed only for the blank test; the untrimmed text is escaped and compared.
    const QString hs = AccUnit.trimmed().isEmpty() ? QStringLiteral(" ")
                                                   : QStringLiteral(" And f_Hsdwh = '") + E(AccUnit) + QStringLiteral("' ");
    const QString kz = ControlFlag.trimmed().isEmpty() ? QStringLiteral(" ")
                                                       : QStringLiteral(" And f_kzbz ='") + E(ControlFlag) + QStringLiteral("' ");
    // The in-list is SQL composed by the calling code, never typed text.
    const QString in = InList.isEmpty() ? QStringLiteral(" ") : QStringLiteral(" And f_bmbm in ") + InList + QStringLiteral(" ");
    return hs + kz + in;
}

QString DeptNameSql(TDbKind Kind, const QString& TF, const QString& F, const QString& Conds)
{
    // Conds is appended after the name match. The DB2 text puts "order by" right after Conds,
    // whose parts end in a space.
    return PairOrRefuse(Kind,
        QStringLiteral("Select Top 1000 * from tbbmda where (") + TF + QStringLiteral(") and  f_bmmc Like '%")
            + E(F) + QStringLiteral("%'") + Conds,
        QStringLiteral("Select * from tbbmda where (") + TF + QStringLiteral(") and  f_bmmc Like '%") + E(F)
            + QStringLiteral("%' ") + Conds + QStringLiteral("order by f_bmbm fetch first 1000 row only"));
}

QString DeptMinLevelSql(const QString& TF, const QString& F, const QString& Conds)
{
    // Gives the smallest level among department codes with prefix F, after TF and the extra
    // conditions.
    return QStringLiteral("Select min(f_jb) as m_jb from tbbmda where (") + TF + QStringLiteral(") and f_bmbm Like '")
        + E(F) + QStringLiteral("%'") + Conds;
}

QString DeptLevelSql(const QString& TF, int L, const QString& F, const QString& Conds)
{
    // Lists level L under the code prefix, with the extra conditions, ordered by code.
    return QStringLiteral("Select * from tbbmda where (") + TF + QStringLiteral(") and f_jb=") + N(L)
        + QStringLiteral(" and  f_bmbm Like '") + E(F) + QStringLiteral("%' ") + Conds + QStringLiteral(" order by f_bmbm");
}

QString DeptPickSql(const QString& C)
{
    // Returns the one department with exactly this code.
    return QStringLiteral("select f_bmbm,f_bmmc,f_bmlx,f_jb,f_mj,f_pszq from tbbmda where f_bmbm='") + E(C)
        + QStringLiteral("' order by f_bmbm");
}

// ---------------------------------------------------------------- pack units, reasons, sub-codes

QString PackUnitsSql(const QString& GoodsCode)
{
    // Lists only pack rows with a ratio above 1, ordered by sequence number.
    return QStringLiteral("Select f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where f_dwbl>1 and f_spbm='")
        + E(GoodsCode) + QStringLiteral("' order by f_xh");
}

QString PackUnitsWithBaseSql(const QString& GoodsCode)
{
    const QString g = E(GoodsCode);
    // The union adds a row built from the goods master: sequence 0, ratio 1, empty barcode and the
    // master unit. So the base unit is listed even without a pack row.
    return QStringLiteral("Select * from (Select f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where f_dwbl>1 and f_spbm='")
        + g + QStringLiteral("' union all Select f_spbm,'' f_sptm,0 f_xh,f_jldw f_jldw_,1 f_dwbl from tbspda where f_spbm='")
        + g + QStringLiteral("') pk order by f_xh");
}

QString PackUnitPickSql(int Xh, const QString& GoodsCode)
{
    // Selects one pack row of the goods by its sequence number.
    return QStringLiteral("Select f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where f_xh=") + N(Xh)
        + QStringLiteral(" and f_spbm='") + E(GoodsCode) + QStringLiteral("'");
}

QString BaseUnitBarcodeSql(const QString& GoodsCode)
{
    // Lists every non-empty base-unit barcode of the goods, ordered by sequence number. There may
    // be more than one.
    return QStringLiteral("Select f_sptm from tbsptm where f_spbm='") + E(GoodsCode)
        + QStringLiteral("' and f_dwbl=1 and f_sptm<>'' order by f_xh");
}

QString ReasonSql(bool Mnemonic, const QString& F)
{
    // Codes are compared with '9000' as text, character by character. Mnemonic matches f_zjf by
    // prefix; otherwise the code itself is matched by prefix.
    if (Mnemonic)
        return QStringLiteral("Select f_yybm,f_zjf,f_yymc from tbYyda where f_yybm<'9000' and  f_zjf Like '") + E(F) + QStringLiteral("%'");
    return QStringLiteral("Select f_yybm,f_zjf,f_yymc from tbYyda where f_yybm<'9000' and f_yybm Like '") + E(F) + QStringLiteral("%'");
}

QString SubCodeSql(bool ByName, const QString& GoodsCode, const QString& F)
{
    // Sub-codes of one goods, matched by name or by code prefix, ordered by code.
    return QStringLiteral(" select f_zmbm,f_zmmc,f_ggxh from tbZmda  where f_spbm='") + E(GoodsCode)
        + (ByName ? QStringLiteral("' and f_zmmc Like '") : QStringLiteral("' and f_zmbm Like '")) + E(F)
        + QStringLiteral("%' order by f_zmbm");
}

// ---------------------------------------------------------------- further master data

QString CodeNameNameSql(TDbKind Kind, const QString& Table, const QString& Code, const QString& Name,
                        const QString& F)
{
    // Table, Code and Name are pasted as identifiers, unescaped; only F is escaped. The same body
    // serves both texts, with "Top 1000" before it or "fetch first" after it.
    const QString body = Code + QStringLiteral(",") + Name + QStringLiteral(",f_mj from ") + Table + QStringLiteral(" where ")
        + Name + QStringLiteral(" Like '%") + E(F) + QStringLiteral("%'");
    return PairOrRefuse(Kind, QStringLiteral("Select Top 1000 ") + body,
                        QStringLiteral("Select ") + body + QStringLiteral(" fetch first 1000 row only"));
}

QString CodeNameMinSql(const QString& Table, const QString& Code, const QString& F)
{
    // Gives the smallest level among codes with prefix F in the given table.
    return QStringLiteral("Select min(f_jb) as m_jb from ") + Table + QStringLiteral(" where ") + Code
        + QStringLiteral(" Like '") + E(F) + QStringLiteral("%'");
}

QString CodeNameLevelSql(const QString& Table, const QString& Code, const QString& Name, int L,
                         const QString& F)
{
    // Lists level L with code prefix F in the given table, unordered.
    return QStringLiteral("Select ") + Code + QStringLiteral(",") + Name + QStringLiteral(",f_mj from ") + Table
        + QStringLiteral(" where f_jb=") + N(L) + QStringLiteral(" and  ") + Code + QStringLiteral(" Like '") + E(F)
        + QStringLiteral("%'");
}

QString CodeNameAtLevelSql(const QString& Table, const QString& Code, const QString& Name,
                           int Level, bool ByName, const QString& F, const QString& Prefix)
{
    // Two prefixes apply at once: F on the name or the code, as ByName says, and Prefix on the
    // code.
    return QStringLiteral("Select ") + Code + QStringLiteral(",") + Name + QStringLiteral(",f_mj from ") + Table
        + QStringLiteral(" where f_jb=") + N(Level) + QStringLiteral(" and  ") + (ByName ? Name : Code)
        + QStringLiteral(" Like '") + E(F) + QStringLiteral("%' and  ") + Code + QStringLiteral(" Like '") + E(Prefix)
        + QStringLiteral("%'");
}

QString CodeNamePickSql(const QString& Table, const QString& Code, const QString& Name,
                        const QString& C)
{
    // Returns the row with exactly this code in the given table.
    return QStringLiteral("select ") + Code + QStringLiteral(",") + Name + QStringLiteral(",f_jb,f_mj from ") + Table
        + QStringLiteral(" where ") + Code + QStringLiteral("='") + E(C) + QStringLiteral("'");
}

QString Customer2NameSql(const QString& F)
{
    // Matches only partners of type '1' or '2', by name anywhere in the text.
    return QStringLiteral("SELECT f_csbm ,f_csmc,f_mj FROM tbcsda WHERE f_cslx in('1', '2') AND f_csmc like '%") + E(F) + QStringLiteral("%'");
}

QString Customer2MinSql(const QString& F)
{
    return QStringLiteral("SELECT min(f_jb) as m_jb FROM tbcsda WHERE f_cslx in('1', '2') AND f_csbm like '") + E(F) + QStringLiteral("%'");
}

QString Customer2LevelSql(int L, const QString& F)
{
    return QStringLiteral("SELECT f_csbm ,f_csmc,f_mj FROM tbcsda WHERE f_cslx in('1', '2') AND f_jb = ") + N(L)
        + QStringLiteral(" AND f_csbm like '") + E(F) + QStringLiteral("%'");
}

QString Customer2PickSql(const QString& C)
{
    return QStringLiteral("SELECT f_csbm, f_csmc, f_jb,f_mj FROM tbcsda WHERE f_cslx in('1', '2') AND f_csbm = '") + E(C) + QStringLiteral("'");
}

QString CheckAreaNameSql(TDbKind Kind, const QString& F)
{
    // The areas have no f_bmbm: the DB2 text orders by the area code.
    return QStringLiteral("Select distinct f_qybm,f_qymc,f_jb,f_mj from tbpdqy where f_qymc Like ")
        + QuotedStr(QStringLiteral("%") + F + QStringLiteral("%"))
        + PairOrRefuse(Kind, QString(), QStringLiteral("order by f_qybm fetch first 1000 row only"));
}

// Runs the shared minimum-level text on the area table and code.
QString CheckAreaMinSql(const QString& F) { return CodeNameMinSql(QStringLiteral("tbpdqy"), QStringLiteral("f_qybm"), F); }

QString CheckAreaLevelSql(int L, const QString& F)
{
    // Lists every column of level L under the area code prefix, ordered by code.
    return QStringLiteral("Select * from tbpdqy where  f_jb=") + N(L) + QStringLiteral(" and  f_qybm Like '") + E(F)
        + QStringLiteral("%' ") + QStringLiteral(" order by f_qybm");
}

QString CheckAreaPickSql(const QString& C)
{
    // Returns the area with exactly this code.
    return QStringLiteral(" select * from tbpdqy where f_qybm='") + E(C) + QStringLiteral("'");
}

QString ChannelFeeNameSql(TDbKind Kind, const QString& F)
{
    // The body already ends in the ORDER BY, so the DB2 cap can follow it directly. Only items
    // with f_mj=1 are matched.
    const QString body = QStringLiteral("f_clxmbm,f_clxmmc,f_sfbz,f_mj,f_jb from tbtdclxmda xm,tbtdda td where f_mj=1 and xm.f_tdbm=td.f_tdbm and f_clxmmc like '%")
        + E(F) + QStringLiteral("%' order by f_clxmbm ");
    return PairOrRefuse(Kind, QStringLiteral("select top 1000 ") + body,
                        QStringLiteral("select ") + body + QStringLiteral("fetch first 1000 row only"));
}

QString ChannelFeeMinSql(const QString& F)
{
    // Gives the smallest level among fee item codes with prefix F.
    return QStringLiteral("Select min(f_jb) as m_jb from tbtdclxmda where f_clxmbm like '") + E(F) + QStringLiteral("%'");
}

QString ChannelFeeLevelSql(int L, const QString& F)
{
    // Lists level L under the item code prefix, joined to its channel, ordered by code.
    return QStringLiteral(" select f_clxmbm,f_clxmmc,f_sfbz,f_mj from tbtdclxmda xm,tbtdda td where xm.f_tdbm=td.f_tdbm and xm.f_jb=")
        + N(L) + QStringLiteral(" and f_clxmbm like '") + E(F) + QStringLiteral("%' order by f_clxmbm");
}

QString ChannelFeePickSql(const QString& C)
{
    // Returns the item with exactly this code, joined to its channel.
    return QStringLiteral(" select f_clxmbm,f_clxmmc,f_sfbz,f_jb,f_mj from tbtdclxmda xm,tbtdda td where xm.f_tdbm=td.f_tdbm and f_clxmbm='")
        + E(C) + QStringLiteral("' ") + QStringLiteral(" order by f_clxmbm");
}

static QString SplitCond(const QString& Column, int SplitLevel)
{
    // A level of 0 or less adds nothing. For example, 2 gives " and f_jb<=2" for the plain column.
    return SplitLevel > 0 ? QStringLiteral(" and ") + Column + QStringLiteral("<=") + N(SplitLevel) : QString();
}

QString StorageNameSql(TDbKind Kind, const QString& F, int SplitLevel)
{
    // The level limit is applied in the name search on both databases. Only the DB2 text orders
    // and caps the rows.
    return PairOrRefuse(Kind,
        QStringLiteral("Select Top 1000 f_ckbm,f_ckmc,f_mj from tbckda where f_ckmc Like '%") + E(F)
            + QStringLiteral("%'") + SplitCond(QStringLiteral("f_jb"), SplitLevel),
        QStringLiteral("Select f_ckbm,f_ckmc,f_mj from tbckda where f_ckmc Like '%") + E(F) + QStringLiteral("%'")
            + SplitCond(QStringLiteral("f_jb"), SplitLevel) + QStringLiteral("order by f_ckbm fetch first 1000 row only"));
}

QString StorageMinSql(const QString& F, int SplitLevel)
{
    // The minimum is taken under the same level limit, so it never lies above the limit.
    return QStringLiteral("Select min(f_jb) as m_jb from tbckda where f_ckbm Like '") + E(F) + QStringLiteral("%'")
        + SplitCond(QStringLiteral("f_jb"), SplitLevel);
}

QString StorageLevelSql(int L, const QString& F, int SplitLevel)
{
    // Level L under the code prefix, with the same level limit.
    return QStringLiteral("Select ckda.f_ckbm,ckda.f_ckmc,ckda.f_mj from tbckda ckda where ckda.f_jb=") + N(L)
        + QStringLiteral(" and ckda.f_ckbm Like '") + E(F) + QStringLiteral("%'") + SplitCond(QStringLiteral("ckda.f_jb"), SplitLevel);
}

QString StorageStockLevelSql(const QString& CurYM, const QString& GoodsCode, int L,
                             const QString& F, int SplitLevel)
{
    // The left join on storage and goods keeps storages that have no stock row, and isnull shows
    // their quantity as 0. The period is checked before the table name is built.
    return QStringLiteral("Select ckda.f_ckbm,ckda.f_ckmc,ckda.f_mj,isnull(cksl.f_qcsl+cksl.f_jhsl+cksl.f_yrsl+cksl.f_brsl+cksl.f_sysl+cksl.f_pssl-cksl.f_xssl-cksl.f_ycsl-cksl.f_bcsl-cksl.f_shsl-cksl.f_phsl,0) f_hjsl from tbckda ckda left join tb")
        + CheckedPeriod(CurYM) + QStringLiteral("_ckslyhj cksl on (ckda.f_ckbm=cksl.f_ckbm and cksl.f_spbm='") + E(GoodsCode)
        + QStringLiteral("') where ckda.f_jb=") + N(L) + QStringLiteral(" and  ckda.f_ckbm Like '") + E(F) + QStringLiteral("%'")
        + SplitCond(QStringLiteral("ckda.f_jb"), SplitLevel);
}

QString StoragePickSql(const QString& C)
{
    // Returns the storage with exactly this code.
    return QStringLiteral("select f_ckbm,f_ckmc,f_jb,f_mj from tbckda where f_ckbm='") + E(C) + QStringLiteral("'");
}

// Returns the parameter's value as the text column f_csz.
QString SplitLevelParamSql() { return QStringLiteral("select f_csz from tbsysmsg where f_csmc='fgckjb'"); }
// Gives the highest level among storages with f_mj=1, or 0 when there are none.
QString StorageMaxLevelSql() { return QStringLiteral("select isnull(max(f_jb),0) f_jb from tbckda where f_mj=1"); }
QString StorageCodeLenSql(int Level)
{
    // Returns each distinct code length at the level. A NULL code counts as 20.
    return QStringLiteral("select distinct isnull(len(f_ckbm),20) f_len from tbckda where f_jb=") + N(Level);
}

QString DisplayItemConditions(const QString& AccUnit, const QString& DeptAccUnit)
{
    QString c;
    // The department test is added only when DeptAccUnit is set and differs from AccUnit. It keeps
    // items with no department or with a department of that unit. Equal units add only the unit
    // test, and two empty units give an empty text.
    if (!DeptAccUnit.isEmpty() && DeptAccUnit != AccUnit)
        c += QStringLiteral("and (da.f_bmbm='' or da.f_bmbm in (select f_bmbm from tbbmda where f_hsdwh='") + E(DeptAccUnit) + QStringLiteral("')) ");
    if (!AccUnit.isEmpty())
        c += QStringLiteral("and da.f_hsdwh='") + E(AccUnit) + QStringLiteral("' ");
    return c;
}

static QString DisplayItemHead(bool Top, const QString& Channel, const QString& ExcludeBillNo)
{
    // Top adds "Top 1000". The subquery gives each item's latest f_jsrq over the channel's bills
    // in states '1' and '2' of the item's own unit, leaving out bill ExcludeBillNo.
    return QStringLiteral("Select ") + (Top ? QStringLiteral("Top 1000 ") : QString())
        + QStringLiteral("da.f_clxmbm,da.f_clxmmc,da.f_hsdwh,da.f_sfbz,da.f_xmsx,da.f_xmzt,")
        + QStringLiteral("(select max(zb.f_jsrq) from tbTdspzb zb,tbTdspcb cb where zb.f_Tdbm = '") + E(Channel)
        + QStringLiteral("' and zb.f_hsdwh=cb.f_hsdwh and cb.f_hsdwh=da.f_hsdwh And zb.f_djh=cb.f_djh and zb.f_djh<>'") + E(ExcludeBillNo)
        + QStringLiteral("' and ") + QStringLiteral("cb.f_xmbm=da.f_clxmbm and zb.f_zt in ('1','2')) f_maxjsrq,")
        + QStringLiteral("da.f_mj from tbTdclxmda da where da.f_Tdbm = '") + E(Channel) + QStringLiteral("'");
}

QString DisplayItemNameSql(TDbKind Kind, const QString& Channel, const QString& ExcludeBillNo,
                           const QString& F, const QString& Conds)
{
    // PairOrRefuse decides Top by Kind, so only the SQL Server text gets "Top 1000". The DB2 text
    // caps with "fetch first", and any other kind is refused before composing.
    return DisplayItemHead(PairOrRefuse(Kind, true, false), Channel, ExcludeBillNo) + QStringLiteral(" And da.f_ztbz='0' and da.f_clxmmc Like '%") + E(F)
        + QStringLiteral("%' ") + Conds
        + PairOrRefuse(Kind, QStringLiteral(" order by da.f_clxmbm"),
                       QStringLiteral(" order by da.f_clxmbm ") + QStringLiteral(" fetch first 1000 row only"));
}

QString DisplayItemMinSql(const QString& Channel, const QString& F, const QString& Conds)
{
    // The same rows as the level statement, so the smallest level is one the list can show.
    return QStringLiteral("Select min(da.f_jb) as m_jb from tbTdclxmda da where da.f_Tdbm = '") + E(Channel)
        + QStringLiteral("' And da.f_ztbz='0' and  da.f_clxmbm Like '") + E(F) + QStringLiteral("%' ") + Conds;
}

QString DisplayItemLevelSql(const QString& Channel, const QString& ExcludeBillNo, int L,
                            const QString& F, const QString& Conds)
{
    // Level L, with the same filters as the name search, ordered by code and with no cap.
    return DisplayItemHead(false, Channel, ExcludeBillNo) + QStringLiteral(" And da.f_ztbz='0' and da.f_jb=") + N(L)
        + QStringLiteral(" and  da.f_clxmbm Like '") + E(F) + QStringLiteral("%' ") + Conds + QStringLiteral(" order by da.f_clxmbm");
}

QString DisplayItemPickSql(const QString& C)
{
    // Returns the item with exactly this code, with no channel filter.
    return QStringLiteral("select f_clxmbm,f_clxmmc,f_sfbz,f_xmsx,f_xmzt,f_jb,f_mj,f_hsdwh from tbTdclxmda where f_clxmbm='") + E(C)
        + QStringLiteral("' ") + QStringLiteral(" order by f_clxmbm");
}

QString GoodsAuxClassSql(int SchemeId, int Level, bool ByName, const QString& F)
{
    // A Level of -1 selects the leaf classes (f_mj=1) at any level. Any other value selects that
    // exact level.
    return QStringLiteral("Select f_id,f_flbm,f_flmc,f_jb from tbspfzfl where f_id=") + N(SchemeId)
        + (Level == -1 ? QStringLiteral(" and f_mj=1") : QStringLiteral(" and f_jb=") + N(Level))
        + (ByName ? QStringLiteral(" and f_flmc Like '") : QStringLiteral(" and f_flbm Like '")) + E(F) + QStringLiteral("%'");
}

QString GoodsAuxClassExMinSql(int SchemeId, const QString& F)
{
    // Gives the smallest level among class codes with prefix F in one scheme.
    return QStringLiteral("Select min(f_jb) as m_jb from tbSpfzfl where f_ID = ") + N(SchemeId)
        + QStringLiteral(" And f_Flbm Like '") + E(F) + QStringLiteral("%'");
}

QString GoodsAuxClassExLevelSql(int SchemeId, int L, const QString& F)
{
    // Lists every column of level L in the scheme under the code prefix, ordered by code.
    return QStringLiteral("Select * from tbSpfzfl where f_ID = ") + N(SchemeId) + QStringLiteral(" And f_Jb=") + N(L)
        + QStringLiteral(" and  f_Flbm Like '") + E(F) + QStringLiteral("%' order by f_Flbm");
}

QString GoodsAuxClassPickSql(const QString& C)
{
    // Returns the classes with exactly this code, across all schemes.
    return QStringLiteral("select f_flbm,f_flmc,f_jb,f_mj from tbspfzfl where f_flbm='") + E(C) + QStringLiteral("'");
}

QString GoodsAuxClassExPickSql(const QString& C, int SchemeId)
{
    // The scheme test comes after the closing quote of the pick text, which narrows the code to
    // one scheme.
    return GoodsAuxClassPickSql(C) + QStringLiteral(" and f_id=") + N(SchemeId);
}
