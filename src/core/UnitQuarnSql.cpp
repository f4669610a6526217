/*
 * Builds the SELECT texts of single-shot goods, barcode, supplier and department queries by
 * concatenation. Each value passes through SqlEscape before it goes between single quotes. The two
 * one-row statements are given to PairOrRefuse in two forms, one with "top 1" and one with "fetch
 * first 1 row only", and TDbKind picks between them. These functions only return text; the queries
 * are run elsewhere.
 */
#include "core/UnitQuarnSql.h"

#include "shell/global.h"

QString SysCurrentPeriodSql()
{
    return QStringLiteral("Select f_Csz from tbSysMsg Where f_Csmc='dqny'");
}

QString SupplierRelationSql(const QString& GoodsCode, const QString& SupplierCode)
{
    return QStringLiteral("Select f_spbm,f_jyfs from tbgysdz Where f_gysbm='")
        + SqlEscape(SupplierCode) + "' and f_spbm='" + SqlEscape(GoodsCode) + "'";
}

QString BundleGoodsSql(const QString& GoodsCode)
{
    return QStringLiteral("Select f_spbm from tbkbsp Where f_spbm='") + SqlEscape(GoodsCode) + "'";
}

QString BaseUnitInfoSql(TDbKind Kind, const QString& GoodsCode)
{
    const QString g = SqlEscape(GoodsCode);
    // The left join keeps a goods that has no barcode at ratio 1: its row still comes back, with
    // an empty barcode and xh 1 and ratio 1 filled in by isnull.
    return PairOrRefuse(Kind,
        QStringLiteral("Select top 1 da.f_spbm,isnull(tm.f_sptm,'') f_sptm,isnull(f_xh,1) f_xh,"
                       "isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,da.f_xsdj f_xsdj_,"
                       "da.f_bzq,da.f_spbz from tbspda da left join tbsptm tm on "
                       "da.f_spbm=tm.f_spbm and f_dwbl=1 where da.f_spbm='")
            + g + "'",
        QStringLiteral("Select da.f_spbm,isnull(tm.f_sptm,'') f_sptm,isnull(f_xh,1) f_xh,"
                       "isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,da.f_xsdj f_xsdj_,"
                       "da.f_bzq,da.f_spbz from tbspda da left join tbsptm tm on "
                       "da.f_spbm=tm.f_spbm and f_dwbl=1 where da.f_spbm='")
            + g + "' fetch first 1 row only");
}

QString LargestPackUnitSql(TDbKind Kind, const QString& GoodsCode)
{
    const QString g = SqlEscape(GoodsCode);
    // Only units with a ratio above 1 count, so a goods with no pack unit returns no row; when
    // several share the largest ratio, one row is taken.
    return PairOrRefuse(Kind,
        QStringLiteral("Select top 1 f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where "
                       "f_dwbl=(select max(f_dwbl) from tbsptm where f_dwbl>1 and f_spbm='")
            + g + "') and f_spbm='" + g + "'",
        QStringLiteral("Select f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where "
                       "f_dwbl=(select max(f_dwbl) from tbsptm where f_dwbl>1 and f_spbm='")
            + g + "') and f_spbm='" + g + "' fetch first 1 row only");
}

QString GoodsRestrictedSql(const QString& GoodsCode, const QString& DeptCode, bool ByOperation,
                           int Operation)
{
    const QString g = SqlEscape(GoodsCode);
    // With ByOperation false, Operation and DeptCode are ignored.
    if (!ByOperation)
        return QStringLiteral(" select f_spbm from tbyxjjsxda where f_spbm='") + g + "' ";
    QString cond;
    // Operation 1 and 3 have their own type lists; any other value, 2 included, gets the third
    // list.
    if (Operation == 1)
        cond = QStringLiteral(" (f_Lx='0' or  f_Lx='1' or   f_Lx='5') ");
    else if (Operation == 3)
        cond = QStringLiteral(" (f_Lx='0' or  f_Lx='5') ");
    else
        cond = QStringLiteral(" (f_Lx='0' or  f_Lx='2' or  f_Lx='5') ");
    // With a department, a row applies when f_Bmlx is 0, or when it is 1 and names this
    // department.
    if (!DeptCode.isEmpty())
        return QStringLiteral(" select f_spbm from tbyxjjsxda where (f_spbm='") + g + "') and " + cond
            + " and (f_Bmlx=0 or (f_Bmlx=1 and f_Bmbm='" + SqlEscape(DeptCode) + "')) ";
    return QStringLiteral(" select f_spbm from tbyxjjsxda where f_spbm='") + g + "' and " + cond;
}

QString SubCodeBarcodeSql(const QString& GoodsCode, const QString& SubCode)
{
    return QStringLiteral("Select f_sptm from tbSptm where f_spbm='") + SqlEscape(GoodsCode)
        + "' and f_zmbm='" + SqlEscape(SubCode) + "'";
}

QString FirstBarcodeSql(const QString& GoodsCode)
{
    // Empty barcodes are skipped, and ordering by ratio puts the smallest unit's barcode first.
    return QStringLiteral("Select f_sptm from tbSptm where f_spbm='") + SqlEscape(GoodsCode)
        + "' and f_sptm<>'' order by f_dwbl";
}

QString DepartmentsOfTypeSql(const QString& DeptType)
{
    return QStringLiteral("Select f_Bmbm,f_bmmc from tbbmda where f_bmlx='") + SqlEscape(DeptType) + "'";
}
