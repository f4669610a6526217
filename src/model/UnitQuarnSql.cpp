/*
 * Builds the SELECT texts of one-shot lookups on goods, barcodes, sub-codes, restrictions and
 * departments, returned as plain strings for the caller to run. Each caller value is spliced in
 * through SqlEscape or QuotedStr. Where the dialects differ, a SQL Server text (top 1) and a DB2
 * text (fetch first) are both built and handed with the kind to PairOrRefuse.
 */
#include "model/UnitQuarnSql.h"

#include "platform/data/NumberFormat.h"
#include "model/GlobalText.h"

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
    // The left join keeps the goods row when it has no barcode row of ratio 1, and the isnull
    // defaults then give an empty barcode and unit, serial 1 and ratio 1.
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
    // The subquery takes the largest ratio above 1. A goods with only ratio-1 rows gets NULL
    // there, so nothing matches and the result is empty. When several rows share that ratio, the
    // row limit keeps one.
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
    // Without an operation, the query only asks whether the goods has any restriction row.
    if (!ByOperation)
        return QStringLiteral(" select f_spbm from tbyxjjsxda where f_spbm='") + g + "' ";
    QString cond;
    // Operation picks the restriction types that apply: 1 gives 0, 1 and 5; 3 gives 0 and 5; any
    // other value, such as 2, gives 0, 2 and 5.
    if (Operation == 1)
        cond = QStringLiteral(" (f_Lx='0' or  f_Lx='1' or   f_Lx='5') ");
    else if (Operation == 3)
        cond = QStringLiteral(" (f_Lx='0' or  f_Lx='5') ");
    else
        cond = QStringLiteral(" (f_Lx='0' or  f_Lx='2' or  f_Lx='5') ");
    // With a department, rows of department type 0 apply everywhere and rows of type 1 apply only
    // to the named department. An empty DeptCode drops the department test.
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

QString LineSubCodeBarcodeSql(const QString& GoodsCode, const QString& SubCode)
{
    return QStringLiteral("Select * from tbsptm where f_spbm='") + SqlEscape(GoodsCode)
        + QStringLiteral("' and f_zmbm='") + SqlEscape(SubCode) + QStringLiteral("' ");
}

QString DepartmentAddressSql(const QString& DeptCode)
{
    // QuotedStr supplies the surrounding quotes, so the literal writes none.
    return QStringLiteral("select f_dz,f_lxdh,f_cz from tbbmda where f_bmbm=") + QuotedStr(DeptCode);
}

QString FirstBarcodeSql(const QString& GoodsCode)
{
    // Empty barcodes are skipped, and ascending ratio puts the smallest unit's barcode in the
    // first row.
    return QStringLiteral("Select f_sptm from tbSptm where f_spbm='") + SqlEscape(GoodsCode)
        + "' and f_sptm<>'' order by f_dwbl";
}

QString DepartmentsOfTypeSql(const QString& DeptType)
{
    return QStringLiteral("Select f_Bmbm,f_bmmc from tbbmda where f_bmlx='") + SqlEscape(DeptType) + "'";
}

QString ImportGoodsSql(TDbKind Kind, const QString& GoodsCode, double Qty)
{
    const QString g = SqlEscape(GoodsCode);
    // The quantity is a number the caller has read; its text never comes from the file.
    const QString head =
        QStringLiteral("Select Spda.f_Spbm,spda.f_Sphh,spda.f_Spmc,IsNull(tm.f_sptm,'') f_Sptm,"
                       "spda.f_Spcd, spda.f_ggxh,spda.f_jldw f_Bzjldw,spda.f_Zhjj,spda.f_xskz, "
                       "IsNull(spda.f_phhs,0) f_phhs,IsNull(spda.f_zmqy,0) f_zmqy, "
                       "IsNull(tm.f_Xh,0) f_Jldwlx,IsNull(tm.f_Jldw,'') f_Jldw,"
                       "IsNull(tm.f_Dwbl,1) f_Dwbl,")
        + FloatToGeneralText(Qty)
        + QStringLiteral(" f_dhsl, Case When spda.f_zhjj<0.005 Then spda.f_Xsdj/(1+Spda.f_Sl/100)"
                         " else spda.f_zhjj End f_dhdj, spda.f_sl,spda.f_Xsdj f_Lsdj  from tbSpda spda ");
    // Qty is spliced in as a constant column, so every row carries it as f_dhsl. f_dhdj falls back
    // to the retail price without tax when the last purchase price is under 0.005; for example,
    // retail 11.3 at f_sl 13 gives 11.3/1.13 = 10. Both joins attach the barcode row of the
    // smallest ratio.
    return PairOrRefuse(Kind,
        head + QStringLiteral(" Left Join tbsptm tm on (spda.f_spbm=tm.f_spbm and tm.f_xh=(select "
                              "top 1 f_xh from tbsptm where f_spbm=tm.f_spbm order by f_dwbl))  "
                              "Where Spda.f_Spbm='")
            + g + QStringLiteral("' Order by Spda.f_Spbm,tm.f_Dwbl"),
        head + QStringLiteral(" Left join  ( select * from tbsptm a  where f_xh = (select  f_xh "
                              "from tbsptm where f_spbm=a.f_spbm order by f_dwbl Fetch First 1 "
                              "Rows Only)  ) tm  on spda.f_spbm=tm.f_spbm  Where Spda.f_Spbm='")
            + g + QStringLiteral("' Order by Spda.f_Spbm,tm.f_Dwbl "));
}

QString GoodsSubCodesSql(const QString& GoodsCode)
{
    return QStringLiteral("Select * from tbzmda where f_spbm='") + SqlEscape(GoodsCode) + "'";
}
