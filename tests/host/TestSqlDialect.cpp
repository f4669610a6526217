// The dialect adapter: one table of texts and what SQLite gets, then the refusals.
#include "host/HostSchema.h"
#include "host/SqlDialect.h"
#include "host/SqliteDb.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

using namespace quarnhost;

namespace {

// One row of the adaptation table: a label shown on failure, the dialect text handed to AdaptSql,
// and the exact text its Sql field must equal.
struct TAdaptCase {
    const char* Name;
    const char* In;
    const char* Out;
};

// Each output is compared as a whole string, so spacing must come through: "top 1 " goes with its
// following space and "limit 1" is appended at the end of its own select, inside a closing
// parenthesis or before a trailing " ;". Literals and longer names that contain the words must
// come out unchanged.
const TAdaptCase kCases[] = {
    {"outer top", "select top 1 len(f_bmbm) f_len from tbbmda where f_jb=1",
     "select len(f_bmbm) f_len from tbbmda where f_jb=1 limit 1"},
    {"distinct top with order", "Select distinct top 1000 f_spbm from tbspda order by f_spmc",
     "Select distinct f_spbm from tbspda order by f_spmc limit 1000"},
    {"upper-case Top", "Select Top 1000 * from tbbmda where (1=1)",
     "Select * from tbbmda where (1=1) limit 1000"},
    {"derived table top",
     "select a from t left join (Select Top 1 a.* from x a order by f_Dwbl) tm on 1=1",
     "select a from t left join (Select a.* from x a order by f_Dwbl limit 1) tm on 1=1"},
    {"nested two deep",
     "select * from (select f_xh from (Select top 1 f_Xh from tbSptm order by f_Dwbl Desc) ll) z",
     "select * from (select f_xh from (Select f_Xh from tbSptm order by f_Dwbl Desc limit 1) ll) z"},
    {"outer and inner top",
     "select top 2 a from t where b=(select top 1 b from u order by c) ;",
     "select a from t where b=(select b from u order by c limit 1) limit 2 ;"},
    {"fetch first row", "select len(f_bmbm) f_len from tbbmda where f_jb=1 fetch first 1 row only",
     "select len(f_bmbm) f_len from tbbmda where f_jb=1 limit 1"},
    {"fetch first rows in subquery",
     "select (select f_Xh from tbsptm order by f_Dwbl desc fetch first 1 rows only) x from t",
     "select (select f_Xh from tbsptm order by f_Dwbl desc limit 1) x from t"},
    {"fetch first mixed case", "select a from t Fetch First 1000 Row Only ",
     "select a from t limit 1000 "},
    {"isnull any case", "select IsNull(a,1), isnull (b,'') from t",
     "select ifnull(a,1), ifnull (b,'') from t"},
    {"isnull inside literal", "select 'isnull(x) top 5' from t where n='fetch first 1 row only'",
     "select 'isnull(x) top 5' from t where n='fetch first 1 row only'"},
    {"isnull in a longer name", "select f_isnull(a), isnullx from t",
     "select f_isnull(a), isnullx from t"},
    {"doubled quote in literal", "select 'O''top 1' f from t", "select 'O''top 1' f from t"},
    {"chinese literal untouched", "select case a when '0' then '待确定' end f_ddzt from t",
     "select case a when '0' then '待确定' end f_ddzt from t"},
};

} // namespace

// Only the Sql member is compared here; the ColumnNames member of the same result is checked in
// ColumnNamesAsWritten.
TEST(SqlDialect, AdaptsTexts)
{
    for (const TAdaptCase& c : kCases)
        EXPECT_EQ(AdaptSql(QString::fromUtf8(c.In)).Sql, QString::fromUtf8(c.Out)) << c.Name;
}

// Each text must throw EHostSqlError rather than come back rewritten: a top beside a union on
// either side, unbalanced parentheses, an unclosed quote, and a top whose count is not a number.
TEST(SqlDialect, RefusesWhatItCannotPlace)
{
    const char* refused[] = {
        "select top 1 a from t union select b from u",
        "select a from t union select top 1 b from u",
        "select (a from t",
        "select a) from t",
        "select 'open from t",
        "select top x a from t",
    };
    // One EXPECT_THROW per text, so every text that is wrongly accepted is reported, not only the
    // first.
    for (const char* text : refused)
        EXPECT_THROW(AdaptSql(QString::fromUtf8(text)), EHostSqlError) << text;
}

// A period names a table: six digits and nothing else, not even a final line break.
TEST(HostSchema, StockTableNameTakesSixDigitsOnly)
{
    // The accepted form: the six digits placed between a fixed prefix and a fixed suffix.
    EXPECT_EQ(StockTableName(QStringLiteral("202403")), QStringLiteral("tb202403_ckslyhj"));
    // A trailing line break, seven digits, five digits, a quote and an empty text must each throw.
    for (const char* period : {"202403\n", "2024031", "20243", "2024'3", ""})
        EXPECT_THROW(StockTableName(QString::fromUtf8(period)), EHostSqlError) << period;
}

TEST(SqlDialect, ColumnNamesAsWritten)
{
    // Names come from the select list as written, case kept: the part after a table qualifier, the
    // alias after an expression with or without "as", and an empty string for an expression with
    // no alias (a+b).
    EXPECT_EQ(AdaptSql("select da.f_Spbm, f_SPMC, isnull(x,0) f_sl, a+b, '0' f_cz, sum(q) as Tot "
                       "from t")
                  .ColumnNames,
              (QStringList{"f_Spbm", "f_SPMC", "f_sl", "", "f_cz", "Tot"}));
    // A star, even a qualified one, leaves the columns unknown, so the list is empty rather than
    // partial.
    EXPECT_TRUE(AdaptSql("select a.*, b from t").ColumnNames.isEmpty());
}

// AdaptSql leaves len and floor as written (only isnull is rewritten, to ifnull), so the first two
// must be resolved by the connection that runs the text.
TEST(SqlDialect, LenAndFloorRunOnTheConnection)
{
    TSqliteDb db(":memory:");
    // 'ab  ' has two trailing spaces and len gives 2, so trailing spaces are not counted.
    EXPECT_EQ(db.Scalar(AdaptSql("select len('ab  ')").Sql).toInt(), 2);
    // 25.0/12 is about 2.08; the cast gives 2 and floor must keep 2, read back here as a double.
    EXPECT_EQ(db.Scalar(AdaptSql("select floor(cast(25.0/12 as int))").Sql).toDouble(), 2.0);
    EXPECT_EQ(db.Scalar(AdaptSql("select isnull(null,7)").Sql).toInt(), 7);
}

// sum(), total() and avg() type their results as SQLite does, and add exactly: the same rows in
// any order give the same figure.
TEST(SqlDialect, SumsAddExactlyAndTypeTheirResultsAsSqlite)
{
    // Tables a and b hold the same five values in opposite insertion order. Added left to right in
    // doubles, a gives 0.30000000000000004, because 1e16 + 1.0 rounds back to 1e16; only an exact
    // sum gives 1.3 for both.
    TSqliteDb db(":memory:");
    db.Exec("create table a(i integer primary key, x); create table b(i integer primary key, x);"
            "insert into a(x) values (1e16),(1.0),(-1e16),(0.1),(0.2);"
            "insert into b(x) values (0.2),(-1e16),(0.1),(1.0),(1e16);"
            "create table e(x);");
    // Expected carries its type as well as its value, so an integer result and a real result are
    // told apart.
    struct TCase {
        const char* Sql;
        QVariant Expected; // an invalid QVariant for null
    };
    // Integers, including the text '3', sum to the integer 6. One real makes the result real, and
    // so does the text 'abc', which adds nothing (1.0). No rows or only nulls give null for sum
    // and avg but 0.0 for total. The window case sums each row with the one before it: 1, 3, 5, 7.
    const TCase cases[] = {
        {"select sum(x) from a", 1.3},
        {"select sum(x) from b", 1.3},
        {"select total(x) from b", 1.3},
        {"select avg(x) from a", 1.3 / 5},
        {"select sum(x) from (select 1 x union all select 2 union all select '3')", qlonglong(6)},
        {"select sum(x) from (select 1 x union all select 2.5)", 3.5},
        {"select sum(x) from (select 1 x union all select 'abc')", 1.0},
        {"select sum(x) from (select null x)", QVariant()},
        {"select sum(x) from e", QVariant()},
        {"select avg(x) from e", QVariant()},
        {"select total(x) from e", 0.0},
        {"select group_concat(s) from (select sum(x) over (order by i rows 1 preceding) s "
         "from (select 1 i, 1 x union all select 2, 2 union all select 3, 3 union all select 4, 4))",
         QStringLiteral("1,3,5,7")},
    };
    // The type is compared before the value, so 6 and 6.0 do not pass for each other.
    for (const TCase& c : cases) {
        const QVariant v = db.Scalar(c.Sql);
        EXPECT_EQ(v.typeId(), c.Expected.typeId()) << c.Sql;
        // For doubles, == means every bit must match, so even a last-place rounding difference
        // fails.
        if (c.Expected.typeId() == QMetaType::Double)
            EXPECT_EQ(v.toDouble(), c.Expected.toDouble()) << c.Sql; // to the last bit
        else
            EXPECT_EQ(v, c.Expected) << c.Sql;
    }
    // The first value is the largest 64-bit integer, so adding 1 cannot be held as an integer; sum
    // must throw rather than wrap around or turn real.
    EXPECT_THROW(db.Scalar("select sum(x) from (select 9223372036854775807 x union all select 1)"), EHostSqlError);
}

TEST(SqlDialect, ASumOfValuesOverTheWholeRangeOfDoublesStaysInItsRoom)
{
    // Mantissas and exponents all over the range make more exact parts than a sum keeps.
    TSqliteDb db(":memory:");
    // The column is declared real, so every inserted value is stored as a double.
    db.Exec("create table v(x real)");
    // A fixed seed makes the 400 values the same on every run.
    std::mt19937_64 random(7);
    std::vector<double> values;
    for (int i = 0; i < 400; ++i) {
        // Each value is a mantissa in [1, 2) scaled by 2^exponent, with exponents from -1000 to
        // 1000, so magnitudes run from about 1e-301 to about 2e301, with alternating signs.
        const double mantissa = std::uniform_real_distribution<double>(1.0, 2.0)(random);
        const int exponent = std::uniform_int_distribution<int>(-1000, 1000)(random);
        values.push_back((i % 2 ? -1 : 1) * std::ldexp(mantissa, exponent));
        // Seventeen significant digits are enough for the text to read back as exactly the same
        // double.
        db.Exec(QStringLiteral("insert into v values (%1)").arg(values.back(), 0, 'g', 17));
    }
    // Adding the smallest magnitudes first lets them count before the large ones swamp them, which
    // makes the long double sum a close reference.
    std::sort(values.begin(), values.end(), [](double a, double b) { return std::fabs(a) < std::fabs(b); });
    long double plain = 0;
    for (double x : values)
        plain += x;
    // One sum over all 400 values, whose exact parts span far more of the exponent range than a
    // fixed-size accumulator covers.
    const double sum = db.Scalar("select sum(x) from v").toDouble();
    // The comparison allows a relative 1e-12 rather than demanding equal bits, since the reference
    // itself rounds along the way.
    EXPECT_NEAR(sum, double(plain), std::fabs(double(plain)) * 1e-12);
}

// Where a plain sum overflows on the way, the exact one does not: the same values in every
// order give the same figure, or the same refusal; and it rounds once, to the nearest (ties to
// even).
TEST(SqlDialect, SumsAreTheSameInEveryOrderEvenWhereAPartialSumOverflows)
{
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    const double inf = std::numeric_limits<double>::infinity();
    // Values mix qint64 and double, so the integer and real paths of the sum meet in one column.
    struct TCase {
        QVariantList Values;
        QVariant Expected; // invalid: refused ("integer overflow")
    };
    // Traced: 1.7e308 + 1.7e308 overflows to inf in any order, yet with -1.7e308 the exact sum is
    // 1.7e308. kMax + 1 - 1 gives kMax in any order, while kMax + 1 + 0 is refused. kMax + 1 + 0.5
    // is 2^63 + 0.5 exactly and rounds once to 2^63. 1 + 2^-53 lies halfway between 1 and 1 +
    // 2^-52 and goes to the even 1.0, but a further 2^-80 tips it upward. Two of the smallest
    // subnormals give twice it, and -0.0 changes nothing.
    const TCase cases[] = {
        {{1.7e308, 1.7e308, -1.7e308}, 1.7e308},
        {{1.7e308, 1.7e308}, inf},
        {{-1.7e308, -1.7e308, 1e308}, -inf},
        {{kMax, qint64(1), qint64(-1)}, kMax},
        {{std::numeric_limits<qint64>::min(), qint64(-1), qint64(1)}, std::numeric_limits<qint64>::min()},
        {{kMax, qint64(1), qint64(0)}, QVariant()},
        {{kMax, qint64(1), 0.5}, std::ldexp(1.0, 63)}, // a real among them: exact, rounded once
        {{1.0, std::ldexp(1.0, -53), 0.0}, 1.0},       // a tie: to the even neighbour
        {{1.0, std::ldexp(1.0, -53), std::ldexp(1.0, -80)}, 1.0 + std::ldexp(1.0, -52)},
        {{4.9406564584124654e-324, 4.9406564584124654e-324, -0.0}, 9.8813129168249309e-324},
        {{-1.5, 0.25, 0.0}, -1.25},
    };
    for (const TCase& c : cases) {
        // Starting from the sorted indices 0, 1, 2, next_permutation visits all 3! = 6 orders
        // before it returns false.
        std::vector<int> order(std::size_t(c.Values.size()));
        std::iota(order.begin(), order.end(), 0);
        do {
            // A new in-memory database for each order, so no rows are left over from the previous
            // order.
            TSqliteDb db(":memory:");
            db.Exec("create table v(x)");
            QString text;
            for (const int i : order) {
                // Binding the value as a parameter keeps a qint64 as an integer and a double with
                // every bit, which a printed literal might not.
                db.Run("insert into v values (?)", {c.Values.at(i)});
                // The order's values, kept only for the failure message.
                text += c.Values.at(i).toString() + ' ';
            }
            // An invalid Expected means that every order must be refused; there is no figure to
            // compare.
            if (!c.Expected.isValid()) {
                EXPECT_THROW(db.Scalar("select sum(x) from v"), EHostSqlError) << text.toStdString();
                continue;
            }
            const QVariant sum = db.Scalar("select sum(x) from v");
            EXPECT_EQ(sum.typeId(), c.Expected.typeId()) << text.toStdString();
            if (c.Expected.typeId() == QMetaType::Double)
                EXPECT_EQ(sum.toDouble(), c.Expected.toDouble()) << text.toStdString(); // to the last bit
            else
                EXPECT_EQ(sum, c.Expected) << text.toStdString();
            // total is always compared as a double, so for kMax + 1 - 1 it must give 2^63, the
            // nearest double to kMax.
            EXPECT_EQ(db.Scalar("select total(x) from v").toDouble(), c.Expected.toDouble()) << text.toStdString();
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

// Simple parameterization: which literals become parameters, and which stay as they stand
// because they are counts, positions, typed select-list values or signed numbers.
TEST(SqlDialect, ParameterizesOnlyLiteralsThatCannotChangeTheMeaning)
{
    // Out is the expected parameterized text, and Values are the bound values in parameter order.
    struct TCase {
        const char* In;
        const char* Out; // "" when the text is left as it stands
        QVariantList Values;
    };
    // Traced: '0''1' becomes ?1 bound to 0'1 with the doubled quote undone. Whole numbers are
    // bound as qlonglong. An aliased number in the select list is kept typed by cast(?n as
    // integer) or cast(?n as real), and the decimal keeps its text "2.50". Counts after top and
    // fetch first and positions after order by stay in the text. Any case listed with "" must give
    // no result at all.
    const TCase cases[] = {
        {"Select * from tbzmda where f_spbm='0''1'", "Select * from tbzmda where f_spbm=?1", {"0'1"}},
        {"select a from t where b = 12 and c<>'x' and d>=7", "select a from t where b = ?1 and c<>?2 and d>=?3",
         {12LL, "x", 7LL}},
        {"select a, 3 f_dhsl, 2.50 as q from t where b='1'",
         "select a, cast(?1 as integer) f_dhsl, cast(?2 as real) as q from t where b=?3", {3LL, "2.50", "1"}},
        {"select top 5 a from t where b=(select top 1 c from u where d='k' order by 1)",
         "select top 5 a from t where b=(select top 1 c from u where d=?1 order by 1)", {"k"}},
        {"select a from t where b='x' order by 2 fetch first 3 rows only",
         "select a from t where b=?1 order by 2 fetch first 3 rows only", {"x"}},
        // In a select list (outer, derived or scalar subquery) a literal types its column.
        {"select 'x' a, (select c from u where d='k') e, case when f='y' then 1 end g from t", "", {}},
        {"SELECT 3 A FROM t WHERE b='x'", "SELECT cast(?1 as integer) A FROM t WHERE b=?2", {3LL, "x"}},
        {"select q from (select 5 q, b from u where b='k') d", "select q from (select 5 q, b from u where b=?1) d",
         {"k"}},
        // Signed, decimal or exponent numbers after a comparison, an alias used again, no alias.
        {"select a from t where b=-1 and c>0.5 and d<1e3", "", {}},
        {"select 3 a from t where a=a", "", {}},
        {"select 3, 4 from t", "", {}},
        {"select 3 a from t union select b from u", "", {}},
        {"select a from t where b = 99999999999999999999", "", {}},
        // The caller's own parameters, unclosed quotes or comments.
        {"select a from t where b=? and c='x'", "", {}},
        {"select a from t where b=:v and c='x'", "", {}},
        {"select a from t where c='x", "", {}},
        {"select a from t where c='x' /* open", "", {}},
        {"select a -- b='x'\nfrom t where \"c\"='y' and [d]=1", "select a -- b='x'\nfrom t where \"c\"=?1 and [d]=?2",
         {"y", 1LL}},
    };
    for (const TCase& c : cases) {
        const auto p = ParameterizeSql(QString::fromUtf8(c.In));
        // An empty Out means that ParameterizeSql must return an empty optional rather than the
        // text unchanged.
        if (!*c.Out) {
            EXPECT_FALSE(p.has_value()) << c.In;
            continue;
        }
        ASSERT_TRUE(p.has_value()) << c.In;
        EXPECT_EQ(p->Sql, QString::fromUtf8(c.Out)) << c.In;
        EXPECT_EQ(p->Values, c.Values) << c.In;
    }
}

// A text of a known shape gives, read off the shape, what the full parameterization gives: the
// same statement and values, or no match. Texts that differ from their shape's in their literals
// or anywhere else, at random.
TEST(SqlDialect, LiteralShapeGivesWhatParameterizingGives)
{
    // Every base text parameterizes, so each has literal positions to replace.
    const char* const bases[] = {
        "Select * from tbzmda where f_spbm='0''1'",
        "select a from t where b = 12 and c<>'x' and d>=7",
        "select top 5 a from t where b=(select top 1 c from u where d='k' order by 1)",
        "select q from (select 5 q, b from u where b='k') d",
        "select 3 a from t where b='a'",
        "select a -- b='x'\nfrom t where \"c\"='y' and [d]=1",
        "select f_spbm from tbyxjjsxda where (f_spbm='2001123456') and  (f_Lx='0' or  f_Lx='2') "
        "and (f_Bmlx=0 or (f_Bmlx=1 and f_Bmbm='02')) ",
        "select a from t where b='x' and c=1/* 'q' */and d='z'",
    };
    // Pieces include quotes, parameter marks, comment openers, keywords, number parts and a CJK
    // character, so new literals and random edits can both keep the shape and break it.
    const QStringList pieces = {"'", "''", "x", "a", "from", "select", "?", ":", "--", "/*", "*/", "(", ")",
                                "1", "12", "0", ".", ".5", "e3", "_", " ", "\n", "中", "=", ",", "union", "*"};
    // A fixed seed, so any failing text can be reproduced.
    std::mt19937 rng(11);
    const auto piece = [&] { return pieces.at(qsizetype(rng() % pieces.size())); };
    int matched = 0, checked = 0;
    for (const char* base : bases) {
        const QString text = QString::fromUtf8(base);
        const auto p = ParameterizeSql(text);
        ASSERT_TRUE(p.has_value()) << base;
        // The shape is built from the text together with its parameterization, and it may be
        // absent.
        const std::optional<TLiteralShape> shape = TLiteralShape::Of(text, *p);
        // Only the one base named below may have no shape.
        if (!shape) {
            // Its number may be a select-list item, depending on the words of its literal.
            EXPECT_EQ(text, "select 3 a from t where b='a'");
            continue;
        }
        // Two rounds in three replace literals and one in three edits the text anywhere, 3000
        // rounds for each base.
        for (int round = 0; round < 3000; ++round) {
            QString t = text;
            if (round % 3 != 2) {
                // Other literals in the literals' places, from the last so the places stand.
                for (auto it = p->Literals.rbegin(); it != p->Literals.rend(); ++it) {
                    QString lit;
                    // A replacement is a number below 1000000, a run of 1 to 22 nines (22 is
                    // beyond the 64-bit range), a quoted pair of pieces, or two raw pieces that
                    // may not form a literal at all.
                    switch (rng() % 4) {
                    case 0: lit = QString::number(rng() % 1000000); break;
                    case 1: lit = QString(int(1 + rng() % 22), QLatin1Char('9')); break;
                    case 2: lit = QStringLiteral("'%1%2'").arg(piece(), piece()); break;
                    default: lit = piece() + piece();
                    }
                    t.replace(it->first, it->second, lit);
                }
            } else {
                // An edit anywhere.
                const int at = int(rng() % (t.size() + 1));
                if (rng() % 2 && at < t.size())
                    t.remove(at, 1);
                else
                    t.insert(at, piece());
            }
            // Match gives values only when t still fits the shape read from the base.
            const std::optional<QVariantList> values = shape->Match(t);
            ++checked;
            // A text that does not match is allowed. Only a match is checked, because a match must
            // never disagree with the full parameterization.
            if (!values)
                continue;
            ++matched;
            // A text that matched must also parameterize fully to the base's own statement, with
            // the values that Match read off.
            const auto full = ParameterizeSql(t);
            ASSERT_TRUE(full.has_value()) << t.toStdString();
            EXPECT_EQ(full->Sql, p->Sql) << t.toStdString();
            EXPECT_EQ(full->Values, *values) << t.toStdString();
        }
    }
    // At least one checked text in twenty must match, so the test cannot pass by Match refusing
    // everything.
    EXPECT_GT(matched, checked / 20) << matched << " of " << checked;
}
