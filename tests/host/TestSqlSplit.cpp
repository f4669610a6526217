// Which statements the host reads in parts, decided from their text alone, and the texts of the
// parts.
#include "host/SqlDialect.h"
#include "host/SqlSplit.h"

#include "model/UnitOrderQuerySql.h"

#include <gtest/gtest.h>

using namespace quarnhost;

namespace {

// A grouped statement over one derived table, of the order-line query's form.
const char* const kTwoLevels =
    "select f_spbm,f_jldw,sum(f_dhsl) f_dhsl from (select cb.f_spbm,spda.f_jldw,sum(cb.f_dhsl) f_dhsl "
    "from tbspddcb cb,tbspda spda where cb.f_spbm=spda.f_spbm or cb.f_dhsl<0 "
    "group by cb.f_spbm,spda.f_jldw) stemp group by stemp.f_spbm,stemp.f_jldw order by stemp.f_spbm";

// Why is the label shown on failure; Splits says whether TSplitRead::Of must give a value for Sql.
struct TSplitCase {
    const char* Why;
    const char* Sql;
    bool Splits;
};

// Traced from the cases: a split needs a group by and an order by whose lead term is a grouped,
// qualified column of a plain table at the core, or that column's alias. A limit, distinct, a
// compound, a window, a subquery column, a collation, a nulls placement, an order-bound or unknown
// function, an ungrouped column, or an unqualified core column each rule it out.
const TSplitCase kCases[] = {
    {"one level", "select cb.f_spbm,count(*),min(cb.f_dhsl) from tbspddcb cb group by cb.f_spbm order by cb.f_spbm", true},
    {"two levels", kTwoLevels, true},
    {"the order by the select list's name, downwards",
     "select cb.f_spbm k,sum(cb.f_dhsl) from tbspddcb cb group by cb.f_spbm order by k desc", true},
    {"functions of grouped columns, a having of aggregates",
     "select ifnull(cb.f_spbm,'') k,cast(round(sum(cb.f_dhsl),2) as text) s,case cb.f_spbm when '1' then 'a' end c "
     "from tbspddcb cb group by cb.f_spbm having count(*)>1 order by cb.f_spbm", true},
    {"no order", "select cb.f_spbm,count(*) from tbspddcb cb group by cb.f_spbm", false},
    {"no grouping", "select cb.f_spbm from tbspddcb cb order by cb.f_spbm", false},
    {"the order led by the second grouping column",
     "select cb.f_spbm,cb.f_djh from tbspddcb cb group by cb.f_spbm,cb.f_djh order by cb.f_djh,cb.f_spbm", true},
    {"the order led by a function of the column",
     "select cb.f_spbm,count(*) from tbspddcb cb group by cb.f_spbm order by lower(cb.f_spbm)", false},
    {"the column grouped after another",
     "select cb.f_spbm,cb.f_djh from tbspddcb cb group by cb.f_djh,cb.f_spbm order by cb.f_spbm", true},
    {"the column grouped after another at each level",
     "select f_djh,sum(n) n from (select cb.f_djh,cb.f_spbm,count(*) n from tbspddcb cb group by cb.f_spbm,cb.f_djh) t "
     "group by t.f_spbm,t.f_djh order by t.f_djh", true},
    {"the column not grouped at the core",
     "select f_spbm,sum(n) n from (select cb.f_spbm,count(*) n from tbspddcb cb group by cb.f_djh) t "
     "group by t.f_spbm order by t.f_spbm", false},
    {"the order's column not grouped",
     "select max(f_djh) d,sum(n) n from (select cb.f_djh,cb.f_spbm,count(*) n from tbspddcb cb group by cb.f_djh) t "
     "group by t.f_spbm order by d", false},
    {"an ungrouped column", "select cb.f_spbm,cb.f_djh,count(*) from tbspddcb cb group by cb.f_spbm order by cb.f_spbm", false},
    {"an order-bound aggregate",
     "select cb.f_spbm,group_concat(cb.f_djh) from tbspddcb cb group by cb.f_spbm order by cb.f_spbm", false},
    {"an unknown function", "select cb.f_spbm,myagg(cb.f_dhsl) from tbspddcb cb group by cb.f_spbm order by cb.f_spbm", false},
    {"distinct", "select distinct cb.f_spbm from tbspddcb cb group by cb.f_spbm order by cb.f_spbm", false},
    {"a limit", "select cb.f_spbm,count(*) from tbspddcb cb group by cb.f_spbm order by cb.f_spbm limit 10", false},
    {"a limit below",
     "select f_spbm from (select cb.f_spbm from tbspddcb cb group by cb.f_spbm limit 5) t group by t.f_spbm order by f_spbm", false},
    {"an order below",
     "select f_spbm from (select cb.f_spbm from tbspddcb cb group by cb.f_spbm order by cb.f_spbm) t group by t.f_spbm "
     "order by f_spbm", false},
    {"a compound",
     "select cb.f_spbm from tbspddcb cb group by cb.f_spbm union all select f_spbm from tbspda order by 1", false},
    {"a window", "select cb.f_spbm,sum(count(*)) over () from tbspddcb cb group by cb.f_spbm order by cb.f_spbm", false},
    {"a subquery among the columns",
     "select cb.f_spbm,(select count(*) from tbspda) from tbspddcb cb group by cb.f_spbm order by cb.f_spbm", false},
    {"a column of a derived table at the core",
     "select t.f_spbm from (select f_spbm from tbspddcb) t, tbspda s group by t.f_spbm order by t.f_spbm", false},
    {"a join above the core",
     "select t.f_spbm from (select cb.f_spbm from tbspddcb cb group by cb.f_spbm) t, tbspda s "
     "group by t.f_spbm order by t.f_spbm", false},
    {"the name below is an expression",
     "select f_spbm from (select ifnull(cb.f_spbm,'') f_spbm from tbspddcb cb group by cb.f_spbm) t "
     "group by t.f_spbm order by t.f_spbm", false},
    {"the order in a collation of its own",
     "select cb.f_spbm from tbspddcb cb group by cb.f_spbm order by cb.f_spbm collate nocase", false},
    {"nulls placed by the order", "select cb.f_spbm from tbspddcb cb group by cb.f_spbm order by cb.f_spbm nulls last", false},
    {"the order's name is an aggregate",
     "select cb.f_spbm,sum(cb.f_dhsl) f_spbm2 from tbspddcb cb group by cb.f_spbm order by f_spbm2", false},
    {"an unqualified core column", "select f_spbm from tbspddcb group by f_spbm order by f_spbm", false},
};

// Of the order-line query's views, the five summaries are of that form, in both dialects, with
// either switch (the bill summary groups by the bill among the order's other columns at both
// levels); the detail view has no grouping. (The host then reads in parts only where an index
// leads with the column.)
TEST(SqlSplit, DecidesByTheStatementsStructure)
{
    // The decision comes from the text alone; no database is opened here.
    for (const TSplitCase& c : kCases)
        EXPECT_EQ(TSplitRead::Of(QString::fromUtf8(c.Sql)).has_value(), c.Splits) << c.Why;

    // The expected table and column for each view index 0 to 5; the empty list marks view 0, which
    // must not split.
    const QStringList columns[] = {{}, {"tbspddzb", "f_djh"}, {"tbspddcb", "f_spbm"}, {"tbspda", "f_sppp"}, {"tbspddzb", "f_chbm"},
                                   {"tbspddzb", "f_dhrq"}};
    // Only the confirmed state is set; the others keep their defaults.
    TOrderStates states;
    states.Confirmed = true;
    // Two dialects, six views and four combinations of the two switches (bits 1 and 2), 48 texts
    // in all.
    for (TDbKind kind : {TDbKind::SqlServer, TDbKind::Db2})
        for (int view = 0; view < 6; ++view)
            for (int switches = 0; switches < 4; ++switches) {
                // Each composed text goes through AdaptSql first, as it would before it runs, and
                // only the adapted text is given to Of.
                const QString sql = AdaptSql(ComposeOrderLineQuery(kind, TOrderLineView(view), states, "20260101", "20260131",
                                                                   "cb.f_dhsl>1 or spda.f_spmc like '%a%'",
                                                                   switches & 1, switches & 2))
                                        .Sql;
                const std::optional<TSplitRead> split = TSplitRead::Of(sql);
                // Whether a split is found must follow the table above exactly, for every dialect
                // and switch.
                ASSERT_EQ(split.has_value(), !columns[view].isEmpty()) << view << " " << switches;
                if (split) {
                    // The split names the table itself, not its alias in the statement, together
                    // with the column.
                    EXPECT_EQ(QStringList({split->Table(), split->Column()}), columns[view]);
                    // None of these views orders downwards.
                    EXPECT_FALSE(split->Descending());
                }
            }
}

TEST(SqlSplit, APartAddsItsRangeToTheCoresWholeCondition)
{
    // kTwoLevels splits, and its core is the inner select over tbspddcb.
    const std::optional<TSplitRead> split = TSplitRead::Of(QString::fromUtf8(kTwoLevels));
    ASSERT_TRUE(split);
    // Only the core gets the range. Its existing condition is put in parentheses before "and", so
    // the "or" keeps its meaning, and the bound is the parameter ?1 wrapped in likelihood(...,
    // 0.05).
    EXPECT_EQ(split->Part(TSplitRead::TRange::First),
              "select f_spbm,f_jldw,sum(f_dhsl) f_dhsl from (select cb.f_spbm,spda.f_jldw,sum(cb.f_dhsl) f_dhsl "
              "from tbspddcb cb,tbspda spda where (cb.f_spbm=spda.f_spbm or cb.f_dhsl<0) and "
              "likelihood(cb.f_spbm < ?1,0.05) group by cb.f_spbm,spda.f_jldw) stemp "
              "group by stemp.f_spbm,stemp.f_jldw order by stemp.f_spbm");
    // The order leads with 1+0, an expression rather than the grouped column, so Of gives no
    // value.
    const std::optional<TSplitRead> bare = TSplitRead::Of(
        "select \"cb\".\"f_spbm\",count(*) from tbspddcb \"cb\" group by \"cb\".\"f_spbm\" order by 1+0, 2");
    EXPECT_FALSE(bare); // an order by position
    // Quoted names are accepted and kept exactly as written in every part.
    const std::optional<TSplitRead> quoted = TSplitRead::Of(
        "select \"cb\".\"f_spbm\",count(*) from tbspddcb \"cb\" group by \"cb\".\"f_spbm\" order by \"cb\".\"f_spbm\" desc");
    ASSERT_TRUE(quoted);
    EXPECT_TRUE(quoted->Descending());
    // Middle has both bounds, ?1 for >= and ?2 for <; since the core has no where clause, a new
    // one is added before the group by.
    EXPECT_EQ(quoted->Part(TSplitRead::TRange::Middle),
              "select \"cb\".\"f_spbm\",count(*) from tbspddcb \"cb\" where (likelihood(\"cb\".\"f_spbm\" >= ?1,0.05) and "
              "likelihood(\"cb\".\"f_spbm\" < ?2,0.05)) group by \"cb\".\"f_spbm\" order by \"cb\".\"f_spbm\" desc");
    // The Nulls part tests "is null" and binds no parameter.
    EXPECT_EQ(quoted->Part(TSplitRead::TRange::Nulls),
              "select \"cb\".\"f_spbm\",count(*) from tbspddcb \"cb\" where \"cb\".\"f_spbm\" is null "
              "group by \"cb\".\"f_spbm\" order by \"cb\".\"f_spbm\" desc");
    // Last has only the lower bound, so it takes every value from ?1 upwards.
    EXPECT_EQ(quoted->Part(TSplitRead::TRange::Last),
              "select \"cb\".\"f_spbm\",count(*) from tbspddcb \"cb\" where likelihood(\"cb\".\"f_spbm\" >= ?1,0.05) "
              "group by \"cb\".\"f_spbm\" order by \"cb\".\"f_spbm\" desc");
}

} // namespace
