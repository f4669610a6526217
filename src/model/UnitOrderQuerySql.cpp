/*
 * Composes the SQL text of the order-line query and of the batch screen's order list, for SQL
 * Server or DB2 as PairOrRefuse picks by Kind. ComposeOrderLineQuery checks the states and both
 * dates, then builds one FROM and WHERE that every view shares. The detail view wraps the detail
 * items in a select ordered by date and bill. Each summary view instead nests an inner grouped
 * select (InnerList and GroupByAndTail) in an outer select (OuterList) that groups by the view's
 * columns and sums the ten sum columns again. Columns a summary does not group are filled with ''
 * or 0.00; OrderLineViewPlaceholders reports the 0.00 ones, and the field list, prefixes and field
 * map describe the resulting dataset to the grid and the condition dialog.
 */
#include "model/UnitOrderQuerySql.h"

#include <QRegularExpression>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace {

// Turns the header's type code into its label under the alias f_ddlx. A code outside '1' to '5'
// matches no branch, and a CASE without ELSE yields NULL. The detail view and the batch list both
// use this item.
const QString OrderTypeItem = QStringLiteral(
    "case zb.f_ddlx when '1' then '采购订单' when '2' then '直配订单' when '3' then '配送订单' when '4' then '要配订单' when '5' then '销售订单' end f_ddlx");
// Uses the same four state codes, '0' to '3', that StateList writes, and yields NULL for any other
// code.
const QString OrderStateItem = QStringLiteral(
    "case zb.f_ddzt when '0' then '待确定' when '1' then '确定' when '2' then '终止' when '3' then '中止' end f_ddzt");
// The SQL Server join of each goods with its pack row of the largest ratio.
const QString LargestPackSqlServer = QStringLiteral(
    " left join tbsptm sptm on spda.f_spbm=sptm.f_spbm "
    "and f_Xh=(select f_xh from (Select top 1 f_Xh,f_Dwbl from tbSptm where f_Spbm=Spda.f_Spbm order by f_Dwbl Desc) ll) ");
// The DB2 join: the pack rows of the goods in orders of StateCondition, narrowed to the largest.
QString LargestPackDb2(const QString& StateCondition)
{
    // The derived table keeps only the pack rows of goods that occur on type '2' orders in the
    // searched states. For each such goods it keeps the row whose f_xh comes first by descending
    // f_dwbl. StateCondition is pasted right after zb.f_ddzt, so it must be a whole predicate
    // tail, such as " in ('0','1')" or "='0'".
    return QStringLiteral(" left join (Select * from tbsptm a where "
                          " f_spbm in (select f_spbm from tbspddzb ddzb,tbspddcb ddcb "
                          "where ddzb.f_ddlx='2' and ddzb.f_ddlx=ddcb.f_ddlx and ddzb.f_djh=ddcb.f_djh and ddzb.f_dhbm=ddcb.f_dhbm and ddzb.f_ddzt")
        + StateCondition
        + QStringLiteral(" ) "
                         " and  f_xh = (select f_Xh from tbsptm where f_Spbm = A.f_spbm order by f_Dwbl desc fetch first 1 rows only)) Sptm on spda.f_Spbm = Sptm.f_Spbm ");
}

// Whole packs and loose units of a quantity by the goods' largest pack ratio (1 without one):
// SQL Server writes the simple CASE, DB2 the searched one.
QString SplitHead(TDbKind Kind)
{
    // Both forms compare the ratio, rounded to 3 decimals, with 1. A goods without a pack row
    // counts as ratio 1, so all of its quantity is loose units. PairOrRefuse takes the SQL Server
    // text first and the DB2 text second.
    return PairOrRefuse(Kind, QStringLiteral("case round(IsNull(sptm.f_dwbl,1),3) when 1 then "),
                        QStringLiteral("case when round(IsNull(sptm.f_dwbl,1),3) = 1 then "));
}

QString Packs(TDbKind Kind, const QString& Qty)
{
    // A ratio of 1 gives 0 packs. Otherwise the quantity is divided by the ratio and cut to an
    // int. For example, quantity 25 at ratio 12 gives 25/12, which is 2.08, so 2 packs.
    return SplitHead(Kind) + QStringLiteral("0 else floor(cast(") + Qty
        + QStringLiteral("/IsNull(sptm.f_dwbl,1) as int)) end");
}

QString Loose(TDbKind Kind, const QString& ThenValue, const QString& Qty)
{
    // A ratio of 1 gives ThenValue, the whole quantity. Otherwise the result is the quantity less
    // the whole packs times the ratio: 25 at ratio 12 gives 25 - 2*12 = 1. Qty is written twice,
    // so it must be a plain column expression.
    return SplitHead(Kind) + ThenValue + QStringLiteral(" else ") + Qty + QStringLiteral("-floor(cast(") + Qty
        + QStringLiteral("/IsNull(sptm.f_dwbl,1) as int))*IsNull(sptm.f_dwbl,1) end");
}

// A date goes into the text as a literal, so it must be eight digits.
QString CheckedDate(const QString& Date)
{
    // "^" and "\z" anchor both ends of the text, so exactly eight ASCII digits pass. Only this
    // shape is checked; the digits are not read as a calendar date.
    static const QRegularExpression eightDigits(QStringLiteral("^[0-9]{8}\\z"));
    if (!eightDigits.match(Date).hasMatch())
        throw std::invalid_argument("order date is not yyyymmdd");
    return Date;
}

QString ConditionClause(const QString& Condition)
{
    // A blank or whitespace-only condition adds nothing. Any other text is wrapped in parentheses,
    // so an OR inside it cannot escape the AND chain before it. The clause starts with "and" and
    // no space, so callers place it after text that ends in a space.
    return Condition.trimmed().isEmpty() ? QString() : QStringLiteral("and (") + Condition + QStringLiteral(")");
}

QString StateList(const TOrderStates& States)
{
    // With no state chosen the list would be an empty "in ()", so the call throws before any text
    // is composed.
    if (!States.Any())
        throw std::invalid_argument("no order state chosen");
    // The codes always come in the order 0, 1, 2, 3, whatever order the flags were set in. For
    // example, Pending and Suspended give "('0','3')".
    QStringList codes;
    if (States.Pending)
        codes << QStringLiteral("'0'");
    if (States.Confirmed)
        codes << QStringLiteral("'1'");
    if (States.Terminated)
        codes << QStringLiteral("'2'");
    if (States.Suspended)
        codes << QStringLiteral("'3'");
    return QStringLiteral("(") + codes.join(QLatin1Char(',')) + QStringLiteral(")");
}

// The FROM clause of the order-line query, the same in all six views.
QString OrderLineFrom(TDbKind Kind, const QString& States)
{
    // The comma-joined tables get their join conditions from the WHERE text of the two compose
    // functions. rhda is a second alias of tbbmda that stands for the receiving department. The
    // pack join comes last because its condition refers to spda.
    return QStringLiteral("from tbspddzb zb left join tbcsda csda on csda.f_csbm=zb.f_chbm,"
                          "tbspddcb cb left join tbyyda yyda on cb.f_thyybm=yyda.f_yybm "
                          " left join tbzmda zmda on cb.f_spbm=zmda.f_spbm and cb.f_zmbm=zmda.f_zmbm "
                          "left join tbbmda bmda on (cb.f_dhbm=bmda.f_bmbm),tbbmda rhda,"
                          "tbspda spda ")
        + PairOrRefuse(Kind, LargestPackSqlServer, LargestPackDb2(QStringLiteral(" in ") + States));
}

// Name is the output column name that InnerList looks items up by. Text is the full select
// expression, with an alias wherever the source column is named differently.
struct TItem {
    const char* Name;
    QString Text;
};

// The detail view's item of each of the 54 columns. A line of quantity 0 has no fulfilment rate.
std::vector<TItem> DetailItems(TDbKind Kind)
{
    // The order of this list is the detail view's column order. InnerList finds a grouped column's
    // expression here by Name, so a renamed Name must also be renamed in SummaryColumns,
    // GroupColumns and the field list. The NULLIF gives a NULL rate instead of a division error.
    return {
        {"f_djh", QStringLiteral("zb.f_djh")}, {"f_ddlx", OrderTypeItem}, {"f_spbm", QStringLiteral("cb.f_spbm")},
        {"f_sphh", QStringLiteral("spda.f_sphh")}, {"f_sppp", QStringLiteral("spda.f_sppp")},
        {"f_sptm", QStringLiteral("cb.f_sptm")}, {"f_spmc", QStringLiteral("spda.f_spmc")},
        {"f_ggxh", QStringLiteral("spda.f_ggxh")}, {"f_zbdhbz", QStringLiteral("zb.f_zbdhbz")},
        {"f_dhbmbm", QStringLiteral("zb.f_dhbm f_dhbmbm")}, {"f_dhbmmc", QStringLiteral("bmda.f_bmmc f_dhbmmc")},
        {"f_bdbm", QStringLiteral("zb.f_chbm f_bdbm")}, {"f_rhbm", QStringLiteral("zb.f_rhbm")},
        {"f_rhmc", QStringLiteral("rhda.f_bmmc f_rhmc")}, {"f_bdmc", QStringLiteral("csda.f_csmc f_bdmc")},
        {"f_dhrq", QStringLiteral("zb.f_dhrq")}, {"f_ddyxrq", QStringLiteral("zb.f_yxrq f_ddyxrq")},
        {"f_zdrbm", QStringLiteral("zb.f_zdrbm")}, {"f_zdrmc", QStringLiteral("zb.f_zdrmc")},
        {"f_qrrbm", QStringLiteral("zb.f_qrrbm")}, {"f_qrrmc", QStringLiteral("zb.f_qrrmc")},
        {"f_ddzt", OrderStateItem}, {"f_zzrbm", QStringLiteral("zb.f_zzrbm")},
        {"f_zzrmc", QStringLiteral("zb.f_zzrmc")}, {"f_zzbz", QStringLiteral("zb.f_zzbz")},
        {"f_jldw", QStringLiteral("spda.f_jldw")}, {"f_dwbl", QStringLiteral("IsNull(sptm.f_dwbl,1) f_dwbl")},
        {"f_dhzjsl", Packs(Kind, QStringLiteral("cb.f_dhsl")) + QStringLiteral(" f_dhzjsl")},
        {"f_dhltsl", Loose(Kind, QStringLiteral("cb.f_dhsl"), QStringLiteral("cb.f_dhsl")) + QStringLiteral(" f_dhltsl")},
        {"f_sllxl", QStringLiteral("cb.f_lxsl/NULLIF(cb.f_dhsl,0)*100 f_sllxl")},
        {"f_phhs", QStringLiteral("case spda.f_phhs when 1 then '是'  else '否' end f_phhs")},
        {"f_zmqy", QStringLiteral("case spda.f_zmqy when 1 then '是'  else '否' end f_zmqy")},
        {"f_spph", QStringLiteral("cb.f_spph")}, {"f_scrq", QStringLiteral("cb.f_scrq")},
        {"f_zmbm", QStringLiteral("cb.f_zmbm")}, {"f_zmmc", QStringLiteral("zmda.f_zmmc")},
        {"f_dhsl", QStringLiteral("cb.f_dhsl")}, {"f_dhdj", QStringLiteral("cb.f_dhdj")},
        {"f_dhje", QStringLiteral("cb.f_dhje")}, {"f_hsdj", QStringLiteral("cb.f_dhdj*(1+cb.f_sl/100) f_hsdj")},
        {"f_hsje", QStringLiteral("cb.f_dhje+cb.f_dhsj f_hsje")}, {"f_sl", QStringLiteral("cb.f_sl")},
        {"f_lsdj", QStringLiteral("cb.f_lsdj")}, {"f_lsje", QStringLiteral("cb.f_lsje")},
        {"f_dhbz", QStringLiteral("cb.f_dhbz")},
        {"f_lxzjsl", Packs(Kind, QStringLiteral("cb.f_lxsl")) + QStringLiteral(" f_lxzjsl")},
        {"f_lxltsl", Loose(Kind, QStringLiteral("cb.f_lxsl"), QStringLiteral("cb.f_lxsl")) + QStringLiteral(" f_lxltsl")},
        {"f_lxsl", QStringLiteral("cb.f_lxsl")}, {"f_lxrq", QStringLiteral("cb.f_zhlxrq f_lxrq")},
        {"f_ysdh", QStringLiteral("cb.f_zhysdh f_ysdh")}, {"f_ysbz", QStringLiteral("cb.f_ysbz")},
        {"f_thyybm", QStringLiteral("cb.f_thyybm")}, {"f_yymc", QStringLiteral("yyda.f_yymc")},
        {"f_zpbz", QStringLiteral("case cb.f_zpbz when'1' then '是' else '否' end f_zpbz")},
    };
}

// The 44 columns of the summary views that are not sums, in the order of their select lists.
const QStringList& SummaryColumns()
{
    // The list is built once, on the first call. Both the inner and the outer select list of every
    // summary walk it in this order. Each name that a view groups needs an item of the same Name
    // in DetailItems.
    static const QStringList columns = QStringLiteral(
        "f_djh,f_ddlx,f_spbm,f_sphh,f_sppp,f_sptm,f_spmc,f_ggxh,f_zbdhbz,f_dhbmbm,f_dhbmmc,f_rhbm,f_rhmc,"
        "f_bdbm,f_bdmc,f_dhrq,f_ddyxrq,f_zdrbm,f_zdrmc,f_qrrbm,f_qrrmc,f_ddzt,f_zzrbm,f_zzrmc,f_zzbz,f_jldw,"
        "f_dwbl,f_lsdj,f_sl,f_dhdj,f_hsdj,f_ysbz,f_thyybm,f_yymc,f_dhbz,f_lxrq,f_ysdh,f_zpbz,f_phhs,f_zmqy,"
        "f_spph,f_scrq,f_zmbm,f_zmmc").split(QLatin1Char(','));
    return columns;
}

bool IsNumberConstant(const QString& Column)
{
    // These five columns get "0.00" when not grouped, and every other non-grouped column gets
    // "''". The per-goods view groups f_dwbl, so only four of them are constants there.
    static const QStringList numbers{QStringLiteral("f_dwbl"), QStringLiteral("f_lsdj"), QStringLiteral("f_sl"),
                                     QStringLiteral("f_dhdj"), QStringLiteral("f_hsdj")};
    return numbers.contains(Column);
}

// The batch and sub-code columns, which the per-goods view writes by its two switches.
bool IsGoodsSwitchColumn(const QString& Column)
{
    // SummaryList skips these columns in the per-goods view only. OuterList and InnerList then
    // append them, as real columns or blanks, by ByBatch and BySubCode. In every other view they
    // are plain '' constants.
    static const QStringList columns{QStringLiteral("f_phhs"), QStringLiteral("f_spph"), QStringLiteral("f_scrq"),
                                     QStringLiteral("f_zmqy"), QStringLiteral("f_zmbm"), QStringLiteral("f_zmmc")};
    return columns.contains(Column);
}

QStringList GroupColumns(TOrderLineView View)
{
    // Gives the names of SummaryColumns that a view shows real values for. The detail view returns
    // an empty list because it never goes through the summary lists.
    switch (View) {
    case TOrderLineView::PerOrder:
        return QStringLiteral("f_djh,f_ddlx,f_zbdhbz,f_dhbmbm,f_dhbmmc,f_rhbm,f_rhmc,f_bdbm,f_bdmc,f_dhrq,"
                              "f_ddyxrq,f_zdrbm,f_zdrmc,f_qrrbm,f_qrrmc,f_ddzt,f_zzrbm,f_zzrmc,f_zzbz")
            .split(QLatin1Char(','));
    case TOrderLineView::PerGoods:
        return QStringLiteral("f_spbm,f_sphh,f_sppp,f_sptm,f_spmc,f_ggxh,f_jldw,f_dwbl").split(QLatin1Char(','));
    case TOrderLineView::PerBrand:
        return {QStringLiteral("f_sppp")};
    case TOrderLineView::PerSupplier:
        return {QStringLiteral("f_bdbm"), QStringLiteral("f_bdmc")};
    case TOrderLineView::PerOrderDate:
        return {QStringLiteral("f_dhrq")};
    case TOrderLineView::Detail:
        break;
    }
    return {};
}

const QStringList& SumColumns()
{
    static const QStringList sums = QStringLiteral(
        "f_sllxl,f_dhzjsl,f_dhltsl,f_dhsl,f_dhje,f_hsje,f_lxzjsl,f_lxltsl,f_lxsl,f_lsje").split(QLatin1Char(','));
    return sums;
}

// The non-sum columns of a summary: a grouping column by Grouped, every other one a constant.
QString SummaryList(TOrderLineView View, const std::function<QString(const QString&)>& Grouped)
{
    // Take the per-brand view as an example: f_sppp becomes Grouped("f_sppp"), f_dwbl becomes
    // "0.00 f_dwbl" and f_djh becomes "'' f_djh", each in the order of SummaryColumns.
    const QStringList group = GroupColumns(View);
    QStringList items;
    for (const QString& c : SummaryColumns()) {
        if (View == TOrderLineView::PerGoods && IsGoodsSwitchColumn(c))
            continue;
        if (group.contains(c))
            items << Grouped(c);
        else
            items << (IsNumberConstant(c) ? QStringLiteral("0.00 ") : QStringLiteral("'' ")) + c;
    }
    return items.join(QLatin1Char(','));
}

QString OuterList(TOrderLineView View, bool ByBatch, bool BySubCode)
{
    // The outer select reads the derived table stemp, whose columns already carry these names. So
    // a grouped column is just its own name here.
    QString list = SummaryList(View, [](const QString& c) { return c; });
    if (View == TOrderLineView::PerGoods) {
        // These six columns follow the summary list in the same order as in InnerList, and they
        // use the same switches as GroupByAndTail's per-goods text.
        list += ByBatch ? QStringLiteral(",f_Phhs,f_spph,f_scrq") : QStringLiteral(",'' f_phhs,'' f_spph,'' f_scrq ");
        list += BySubCode ? QStringLiteral(",f_zmqy,f_zmbm,f_zmmc") : QStringLiteral(",'' f_zmqy,'' f_zmbm,'' f_zmmc ");
    }
    QStringList sums;
    // Each sum column is summed again over the inner groups under its own name, for example
    // "sum(f_dhsl) f_dhsl".
    for (const QString& s : SumColumns())
        sums << QStringLiteral("sum(%1) %1").arg(s);
    // The text ends with "from (". The caller appends the inner select, and the GroupByAndTail
    // text closes it with ") stemp".
    return QStringLiteral("select ") + list + QStringLiteral(", ") + sums.join(QLatin1Char(',')) + QStringLiteral(" from (");
}

// The inner select list of a summary view; an ordered quantity that sums to 0 has no rate.
QString InnerList(TDbKind Kind, TOrderLineView View, bool ByBatch, bool BySubCode)
{
    // The detail items are built once per call and searched by the lambda for each grouped column.
    const std::vector<TItem> detail = DetailItems(Kind);
    // Returns the detail item's whole text with its alias, for example "bmda.f_bmmc f_dhbmmc".
    // This keeps the inner column names equal to the names the outer select reads.
    QString list = SummaryList(View, [&detail](const QString& c) {
                       for (const TItem& item : detail)
                           if (c == QLatin1String(item.Name))
                               return item.Text;
                       return QString();
                   })
        + QLatin1Char(',');
    if (View == TOrderLineView::PerGoods) {
        list += ByBatch ? QStringLiteral("case spda.f_phhs when 1 then '是' else '否' end f_phhs,cb.f_spph,cb.f_scrq ")
                        : QStringLiteral("'' f_phhs,'' f_spph,'' f_scrq ");
        list += BySubCode ? QStringLiteral(",case spda.f_zmqy when 1 then '是' else '否' end f_zmqy,cb.f_zmbm,zmda.f_zmmc, ")
                          : QStringLiteral(",'' f_zmqy,'' f_zmbm,'' f_zmmc, ");
    }
    // Packs and loose units are summed line by line, so each line is split by its own goods' ratio
    // before the sums. The rate is computed from the group's totals, which makes a zero ordered
    // total give NULL.
    const QStringList sums{
        QStringLiteral("sum(cb.f_lxsl)/NULLIF(sum(cb.f_dhsl),0)*100 f_sllxl"),
        QStringLiteral("sum(") + Packs(Kind, QStringLiteral("cb.f_dhsl")) + QStringLiteral(") f_dhzjsl"),
        QStringLiteral("sum(") + Loose(Kind, QStringLiteral("cb.f_dhsl"), QStringLiteral("cb.f_dhsl")) + QStringLiteral(") f_dhltsl"),
        QStringLiteral("sum(cb.f_dhsl) f_dhsl"),
        QStringLiteral("sum(cb.f_dhje) f_dhje"),
        QStringLiteral("sum(cb.f_dhje+cb.f_dhsj) f_hsje"),
        QStringLiteral("sum(") + Packs(Kind, QStringLiteral("cb.f_lxsl")) + QStringLiteral(") f_lxzjsl"),
        QStringLiteral("sum(") + Loose(Kind, QStringLiteral("cb.f_lxsl"), QStringLiteral("cb.f_lxsl")) + QStringLiteral(") f_lxltsl"),
        QStringLiteral("sum(cb.f_lxsl) f_lxsl"),
        QStringLiteral("sum(cb.f_lsje) f_lsje"),
    };
    return list + sums.join(QLatin1Char(','));
}

// The inner GROUP BY and the outer statement's tail after the inner one.
QString GroupByAndTail(TOrderLineView View, bool ByBatch, bool BySubCode)
{
    // Each text starts with the inner GROUP BY, closes the inner select with ") stemp", groups the
    // outer select by the view's names and orders it. The inner GROUP BY lists every
    // non-aggregated inner expression, the name columns of the joined tables included.
    switch (View) {
    case TOrderLineView::PerOrder:
        return QStringLiteral(
            "Group by zb.f_ddlx,zb.f_dhbm,zb.f_rhbm,zb.f_zbdhbz,zb.f_djh,zb.f_chbm,zb.f_dhrq,zb.f_yxrq,zb.f_zdrbm,"
            "zb.f_zdrmc,zb.f_qrrbm,zb.f_qrrmc,zb.f_ddzt,zb.f_zzrbm,zb.f_zzrmc,zb.f_zzbz,bmda.f_bmmc,csda.f_csmc,rhda.f_bmmc"
            ") stemp Group by stemp.f_djh,stemp.f_ddlx,stemp.f_dhbmbm,stemp.f_zbdhbz,stemp.f_dhbmmc,stemp.f_rhbm,stemp.f_rhmc,stemp.f_bdbm,"
            "stemp.f_bdmc,stemp.f_dhrq,stemp.f_ddyxrq,stemp.f_zdrbm,stemp.f_zdrmc,stemp.f_qrrbm,stemp.f_qrrmc,stemp.f_ddzt,"
            "stemp.f_zzrbm,stemp.f_zzrmc,stemp.f_zzbz "
            "order by stemp.f_djh");
    case TOrderLineView::PerGoods:
        // The batch and sub-code parts are added to the inner group, the outer group and the
        // ordering in step with the switch texts. For example, ByBatch alone adds
        // spda.f_phhs,cb.f_spph,cb.f_scrq inside and orders by f_spbm,f_spph,f_scrq.
        return QStringLiteral("Group by cb.f_spbm,cb.f_sptm,spda.f_spmc,spda.f_sphh,spda.f_ggxh,spda.f_sppp")
            + (ByBatch ? QStringLiteral(",spda.f_phhs,cb.f_spph,cb.f_scrq ") : QString())
            + (BySubCode ? QStringLiteral(",spda.f_zmqy,cb.f_zmbm,zmda.f_zmmc ") : QString())
            + QStringLiteral(",spda.f_jldw,sptm.f_dwbl")
            + QStringLiteral(") stemp Group by stemp.f_spbm,stemp.f_sppp,stemp.f_sptm,stemp.f_sphh,stemp.f_spmc,stemp.f_ggxh,stemp.f_jldw,stemp.f_dwbl ")
            + (ByBatch ? QStringLiteral(",stemp.f_phhs,stemp.f_spph,stemp.f_scrq ") : QString())
            + (BySubCode ? QStringLiteral(",stemp.f_zmqy,stemp.f_zmbm,stemp.f_zmmc ") : QString())
            + QStringLiteral("order by stemp.f_spbm")
            + (ByBatch ? QStringLiteral(",stemp.f_spph,stemp.f_scrq") : QString())
            + (BySubCode ? QStringLiteral(",stemp.f_zmbm") : QString());
    case TOrderLineView::PerBrand:
        return QStringLiteral("Group by spda.f_sppp) stemp Group by stemp.f_sppp order by stemp.f_sppp");
    case TOrderLineView::PerSupplier:
        return QStringLiteral("Group by zb.f_chbm,csda.f_csmc) stemp Group by stemp.f_bdbm,stemp.f_bdmc order by stemp.f_bdbm");
    case TOrderLineView::PerOrderDate:
        return QStringLiteral("Group by zb.f_dhrq) stemp Group by stemp.f_dhrq order by stemp.f_dhrq");
    // The detail view never gets here, because ComposeOrderLineQuery returns its statement before
    // it asks for a tail.
    case TOrderLineView::Detail:
        break;
    }
    return QString();
}

} // namespace

QString ComposeOrderLineQuery(TDbKind Kind, TOrderLineView View, const TOrderStates& States,
                              const QString& Begin, const QString& End, const QString& Condition,
                              bool ByBatch, bool BySubCode)
{
    // The state list goes into two places: the WHERE and, on DB2, the pack join. This keeps the
    // join's narrowing to the same orders that the search reads.
    const QString states = StateList(States);
    const QString from = OrderLineFrom(Kind, states);
    // Holds the join conditions of the comma-joined tables and the fixed order type '2'. Begin and
    // End are both included through >= and <=. The state list ends in ")", so "and" can follow it
    // with no space.
    const QString where = QStringLiteral(
        "where zb.f_djh=cb.f_djh and zb.f_dhbm=cb.f_dhbm and zb.f_ddlx=cb.f_ddlx and zb.f_ddlx='2' and zb.f_rhbm=rhda.f_bmbm and cb.f_spbm=spda.f_spbm and zb.f_ddzt in ")
        + states + QStringLiteral("and zb.f_dhrq>='") + CheckedDate(Begin) + QStringLiteral("' and zb.f_dhrq<='")
        + CheckedDate(End) + QStringLiteral("' ");
    const QString c = ConditionClause(Condition);
    // The detail select is wrapped in a derived table, so the ORDER BY can name the aliases f_dhrq
    // and f_djh.
    if (View == TOrderLineView::Detail) {
        QStringList items;
        for (const TItem& item : DetailItems(Kind))
            items << item.Text;
        return QStringLiteral("select * from (select ") + items.join(QLatin1Char(',')) + QLatin1Char(' ') + from
            + where + c + QStringLiteral(") stemp order by f_dhrq,f_djh");
    }
    // The statement is put together in this order: outer head, "select", inner list, FROM, WHERE,
    // condition, then the inner GROUP BY and the outer tail.
    return OuterList(View, ByBatch, BySubCode) + QStringLiteral("select ") + InnerList(Kind, View, ByBatch, BySubCode)
        + QLatin1Char(' ') + from + where + c + QLatin1Char(' ') + GroupByAndTail(View, ByBatch, BySubCode);
}

QString ComposeBatchOrderQuery(TDbKind Kind, int SearchedState, const QString& Begin,
                               const QString& End, bool OwnBillsOnly, const QString& Maker,
                               const QString& Condition)
{
    // Any state other than 0 or 1 throws before any text is composed.
    if (SearchedState != 0 && SearchedState != 1)
        throw std::invalid_argument("the batch screen lists pending or confirmed orders");
    // The state goes in quoted, as '0' or '1', into both the WHERE and the DB2 pack join.
    const QString state = QString::number(SearchedState);
    // The inner select sums each order's lines per header. Packs and loose units are split line by
    // line and then summed. The constant '0' f_cz is a column that the outer select groups and
    // returns.
    const QString s = QStringLiteral("select '0' f_cz,") + OrderTypeItem
        + QStringLiteral(",zb.f_dhbm f_dhbmbm,zb.f_rhbm,zb.f_zbdhbz,zb.f_djh,zb.f_chbm f_bdbm,zb.f_dhrq,zb.f_yxrq,bmda.f_bmmc f_dhbmmc,csda.f_csmc f_bdmc,rhda.f_bmmc f_rhmc,zb.f_zdrbm,zb.f_zdrmc,zb.f_qrrbm,zb.f_qrrmc,")
        + OrderStateItem + QStringLiteral(",zb.f_zzrbm,zb.f_zzrmc,zb.f_zzbz,zb.f_ddrbm,")
        + QStringLiteral("sum(") + Packs(Kind, QStringLiteral("cb.f_dhsl")) + QStringLiteral(") f_dhzjsl,sum(")
        + Loose(Kind, QStringLiteral("f_dhsl"), QStringLiteral("cb.f_dhsl"))
        + QStringLiteral(") f_dhltsl,sum(cb.f_dhsl) f_dhsl,sum(cb.f_dhje) f_dhje,sum(cb.f_dhje+cb.f_dhsj) f_hsje,sum(cb.f_dhsj) f_dhsj,")
        + QStringLiteral("sum(") + Packs(Kind, QStringLiteral("cb.f_lxsl")) + QStringLiteral(") f_lxzjsl,sum(")
        + Loose(Kind, QStringLiteral("f_lxsl"), QStringLiteral("cb.f_lxsl"))
        + QStringLiteral(") f_lxltsl,sum(cb.f_lxsl) f_lxsl from tbspddzb zb left join tbcsda csda on csda.f_csbm=zb.f_chbm left join tbbmda bmda on (zb.f_dhbm=bmda.f_bmbm),tbbmda rhda,tbspddcb cb,tbspda spda")
        + PairOrRefuse(Kind, LargestPackSqlServer, LargestPackDb2(QStringLiteral("='") + state + QStringLiteral("'")));
    QString w = QStringLiteral("where zb.f_djh=cb.f_djh and zb.f_dhbm=cb.f_dhbm and zb.f_ddlx=cb.f_ddlx and zb.f_ddlx='2' and zb.f_rhbm=rhda.f_bmbm and cb.f_spbm=spda.f_spbm and zb.f_ddzt='")
        + state + QStringLiteral("'and zb.f_dhrq>='") + CheckedDate(Begin) + QStringLiteral("' and zb.f_dhrq<='")
        + CheckedDate(End) + QStringLiteral("' ");
    // With OwnBillsOnly the list keeps only the orders whose maker code equals Maker, passed
    // through QuotedStr.
    if (OwnBillsOnly)
        w += QStringLiteral("and zb.f_zdrbm=") + QuotedStr(Maker) + QStringLiteral(" ");
    // The condition comes before the header GROUP BY, so it filters lines before they are summed.
    const QString c = ConditionClause(Condition)
        + QStringLiteral(" Group by zb.f_ddlx,zb.f_dhbm,zb.f_zbdhbz,zb.f_rhbm,zb.f_chbm,zb.f_ddrbm,zb.f_djh,zb.f_dhrq,zb.f_yxrq,zb.f_zdrbm,"
                         "zb.f_zdrmc,zb.f_qrrbm,zb.f_qrrmc,zb.f_ddzt,zb.f_zzrbm,zb.f_zzrmc,zb.f_zzbz,bmda.f_bmmc,csda.f_csmc,rhda.f_bmmc");
    // The outer select sums the inner totals again under the same names, groups them by the header
    // aliases and orders the result by bill number.
    return QStringLiteral("select f_cz,f_ddlx,f_dhbmbm,f_rhbm,f_djh,f_bdbm,f_dhrq,f_yxrq,f_dhbmmc,f_zbdhbz,f_bdmc,f_rhmc,f_zdrbm,f_zdrmc,f_qrrbm,f_qrrmc,f_ddzt,f_zzrbm,f_zzrmc,f_zzbz,f_ddrbm,sum(f_dhzjsl) f_dhzjsl,sum(f_dhltsl) f_dhltsl,sum(f_dhsl) f_dhsl,sum(f_dhje) f_dhje,sum(f_hsje) f_hsje,sum(f_dhsj) f_dhsj,sum(f_lxzjsl) f_lxzjsl,sum(f_lxltsl) f_lxltsl,sum(f_lxsl) f_lxsl from (")
        + s + w + c
        + QStringLiteral(") stemp Group by stemp.f_cz,stemp.f_ddlx,stemp.f_dhbmbm,stemp.f_zbdhbz,stemp.f_rhbm,stemp.f_djh,"
                         "stemp.f_bdbm,stemp.f_dhrq,stemp.f_yxrq,stemp.f_dhbmmc,stemp.f_bdmc,stemp.f_rhmc,stemp.f_zdrbm,"
                         "stemp.f_zdrmc,stemp.f_qrrbm,stemp.f_qrrmc,stemp.f_ddzt,stemp.f_zzrbm,stemp.f_zzrmc,stemp.f_zzbz,stemp.f_ddrbm "
                         "order by stemp.f_djh");
}

// Each entry reads: name, two-level label, type, text size, number format, whether the quantity
// mask applies, whether the column is hidden, and the alias position. For example, f_spbm has 2,
// which is "cb", and f_rhmc has 7, which is "rhda". The vector is built once and shared.
const std::vector<TOrderLineField>& OrderLineQueryFields()
{
    using T = TOrderLineFieldType;
    // Columns that tables of the statement share carry the alias of the one the grid shows:
    // the order type and unit of the header and goods, the sub-code and return reason code of
    // the line. The reason text is the reason table's alone, which has no alias in the list.
    static const std::vector<TOrderLineField> fields{
        {"f_djh", "单据号", T::Text, 12, "", false, false, 1},
        {"f_Ddlx", "订单类型", T::Text, 15, "", false, true, 1},
        {"f_spbm", "商品编码", T::Text, 20, "", false, false, 2},
        {"f_sphh", "商品货号", T::Text, 20, "", false, false, 3},
        {"f_sptm", "商品条码", T::Text, 20, "", false, false, 2},
        {"f_sppp", "商品品牌", T::Text, 20, "", false, false, 3},
        {"f_ggxh", "规格型号", T::Text, 20, "", false, false, 3},
        {"f_spmc", "商品名称", T::Text, 60, "", false, false, 3},
        {"f_Phhs", "批号核算", T::Text, 2, "", false, false, 3},
        {"f_spph", "商品批号", T::Text, 30, "", false, false, 2},
        {"f_scrq", "生产日期", T::Text, 12, "", false, false, 2},
        {"f_zmqy", "子码启用", T::Text, 2, "", false, false, 0},
        {"f_zmbm", "子码编码", T::Text, 4, "", false, false, 2},
        {"f_zmmc", "子码名称", T::Text, 20, "", false, false, 0},
        {"f_dhbmbm", "订货部门编码", T::Text, 20, "", false, false, 1},
        {"f_dhbmmc", "订货部门名称", T::Text, 60, "", false, false, 5},
        {"f_rhbm", "入货部门编码", T::Text, 15, "", false, false, 1},
        {"f_rhmc", "入货部门名称", T::Text, 50, "", false, false, 7},
        {"f_Bdbm", "供应商编码", T::Text, 20, "", false, false, 1},
        {"f_bdmc", "供应商名称", T::Text, 60, "", false, true, 4},
        {"f_Dhrq", "订货日期", T::Text, 10, "", false, false, 1},
        {"f_Ddyxrq", "订货有效日期", T::Text, 20, "", false, false, 1},
        {"f_zdrbm", "制单人编码", T::Text, 8, "", false, false, 1},
        {"f_zdrmc", "制单人名称", T::Text, 8, "", false, false, 1},
        {"f_qrrbm", "确认人编码", T::Text, 20, "", false, false, 1},
        {"f_qrrmc", "确认人名称", T::Text, 20, "", false, false, 1},
        {"f_ddzt", "订单状态", T::Text, 6, "", false, true, 0},
        {"f_zzrbm", "终(中)止人编码", T::Text, 20, "", false, false, 1},
        {"f_zzrmc", "终(中)止人名称", T::Text, 20, "", false, false, 1},
        {"f_zzbz", "中止备注", T::Text, 60, "", false, false, 1},
        {"f_jldw", "计量单位", T::Text, 20, "", false, true, 3},
        {"f_dwbl", "包装率", T::Float, 0, "", false, true, 0},
        {"f_dhzjsl", "订货数量|整件", T::Integer, 0, "", false, true, 0},
        {"f_dhltsl", "订货数量|零头", T::Float, 0, "", true, true, 0},
        {"f_dhsl", "订货数量|合计", T::Float, 0, "", true, false, 2},
        {"f_dhdj", "无税进价", T::Float, 0, "0.0000", false, true, 0},
        {"f_hsdj", "含税进价", T::Float, 0, "0.00", false, true, 0},
        {"f_dhje", "无税金额", T::Float, 0, "0.00", false, true, 0},
        {"f_hsje", "含税金额", T::Float, 0, "0.00", false, true, 0},
        {"f_sl", "税率", T::Float, 0, "0.##%", false, false, 2},
        {"f_lsdj", "零售单价", T::Float, 0, "0.0000", false, true, 0},
        {"f_lsje", "零售金额", T::Float, 0, "0.00", false, true, 0},
        {"f_Dhbz", "订货备注", T::Text, 60, "", false, true, 0},
        {"f_lxzjsl", "履行数量|整件", T::Integer, 0, "", false, true, 0},
        {"f_lxltsl", "履行数量|零头", T::Float, 0, "", true, true, 0},
        {"f_lxsl", "履行数量|合计", T::Float, 0, "", true, false, 2},
        {"f_sllxl", "数量履行率", T::Float, 0, "0.##%", false, false, 0},
        {"f_lxrq", "最后履行日期", T::Text, 10, "", false, true, 0},
        {"f_ysdh", "最后验收单号", T::Text, 15, "", false, true, 0},
        {"f_ysbz", "验收备注", T::Text, 60, "", false, true, 0},
        {"f_thyybm", "退货原因编码", T::Text, 15, "", false, true, 2},
        {"f_yymc", "原因内容", T::Text, 50, "", false, true, 0},
        {"f_zpbz", "赠品", T::Text, 2, "", false, true, 2},
        {"f_zbdhbz", "主表订货备注", T::Text, 255, "", false, false, 1},
    };
    return fields;
}

QString OrderLineQueryPrefixes()
{
    // The order of this list is the numbering that TOrderLineField::Prefix counts from 1: zb 1, cb
    // 2, spda 3, csda 4, bmda 5, sptm 6, rhda 7, zmda 8.
    return QStringLiteral("zb,cb,spda,csda,bmda,sptm,rhda,zmda");
}

QString OrderLineQueryFieldMap()
{
    // Maps each grid name that is an alias back to the table column behind it, for example f_bdbm
    // to f_chbm. f_dhbmmc and f_rhmc both map to f_bmmc; their prefixes, 5 (bmda) and 7 (rhda),
    // tell them apart.
    return QStringLiteral("f_dhbmbm:=f_dhbm;f_dhbmmc:=f_bmmc;f_rhmc:=f_bmmc;f_bdbm:=f_chbm;f_bdmc:=f_csmc;f_Ddyxrq:=f_yxrq");
}

QStringList OrderLineViewPlaceholders(TOrderLineView View)
{
    if (View == TOrderLineView::Detail)
        return {};
    // For example, the per-brand view returns f_dwbl, f_lsdj, f_sl, f_dhdj and f_hsdj. The
    // per-goods view leaves out f_dwbl because it groups that column.
    const QStringList group = GroupColumns(View);
    QStringList placeholders;
    for (const QString& c : SummaryColumns())
        if (IsNumberConstant(c) && !group.contains(c))
            placeholders << c;
    return placeholders;
}
