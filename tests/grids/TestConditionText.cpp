// The condition texts of the builder: columns by prefix/Tag/field map, operators, quoting of
// values, list values, and the printed listing.
#include "grids/ConditionText.h"

#include <gtest/gtest.h>

namespace {

// The fields are field name, caption, Tag, a flag that is true for quoted text fields, and a
// further flag. Tags 1 to 4 select the prefix at that position in the prefix list.
const TQueryFields kFields = {
    {"f_djh", "单据号", 1, true, true},
    {"f_spmc", "商品名称", 3, true, true},
    {"f_sl", "数量", 0, false, true},
    {"f_dhbmbm", "订货部门", 4, true, false},
    {"f_je", "金额", 2, false, true},
};

TLogicRows One(const QString& caption, const QString& factor, const QString& value)
{
    return {TLogicRow::Condition(caption, factor, value)};
}

// The name becomes the test's suffix through the lambda at the end of the instantiation.
struct WhereCase {
    const char* name;
    TLogicRows rows;
    QString prefixes;
    QStringList fieldMap;
    QString expected;
};

class BuildWhereTest : public ::testing::TestWithParam<WhereCase> {};

TEST_P(BuildWhereTest, ComposesText)
{
    const WhereCase& c = GetParam();
    EXPECT_EQ(BuildWhereText(c.rows, kFields, c.prefixes, c.fieldMap), c.expected);
}

// With these four prefixes, Tag 1 gives zb, 2 cb, 3 spda and 4 bmda.
const QString kP = "zb,cb,spda,bmda";

// The cases map 等于 to =, 大于 to >, 大于等于 to >=, 小于 to <, 小于等于 to <=, 不等于 to <>, 部分等于 to LIKE '%v%',
// 部分不等于 to NOT LIKE and 左等于 to LIKE 'v%'. The relation 并且 becomes And and 或者 becomes OR. Tag 0
// takes a prefix only from a one-item list, and a map target is lowercased and gets the field's
// prefix.
INSTANTIATE_TEST_SUITE_P(
    Texts, BuildWhereTest,
    ::testing::Values(
        WhereCase{"TwoRowsAnd",
                  {TLogicRow::Condition("单据号", "等于", "123"), TLogicRow::Link("并且"),
                   TLogicRow::Condition("商品名称", "部分等于", "奶")},
                  "zb,cb,spda", {},
                  "( zb.f_djh = '123' ) And ( spda.f_spmc LIKE '%奶%' )"},
        WhereCase{"OrRelation",
                  {TLogicRow::Condition("单据号", "等于", "1"), TLogicRow::Link("或者"),
                   TLogicRow::Condition("单据号", "等于", "2")},
                  "", {}, "( f_djh = '1' ) OR ( f_djh = '2' )"},
        WhereCase{"SinglePrefixTag0", One("数量", "等于", "5"), "zb", {}, "( zb.f_sl = 5 )"},
        WhereCase{"TwoPrefixesTag0", One("数量", "等于", "5"), "zb,cb", {}, "( f_sl = 5 )"},
        WhereCase{"NoPrefixes", One("单据号", "等于", "5"), "", {}, "( f_djh = '5' )"},
        WhereCase{"TagBeyondList", One("订货部门", "等于", "5"), "zb,cb", {}, "( f_dhbmbm = '5' )"},
        WhereCase{"NumberGreater", One("数量", "大于", "5"), "", {}, "( f_sl > 5 )"},
        WhereCase{"StringGreater", One("单据号", "大于", "5"), "", {}, "( f_djh > '5' )"},
        WhereCase{"GreaterEqual", One("数量", "大于等于", "5.5"), "", {}, "( f_sl >= 5.5 )"},
        WhereCase{"Less", One("数量", "小于", "-1"), "", {}, "( f_sl < -1 )"},
        WhereCase{"LessEqual", One("金额", "小于等于", "0"), kP, {}, "( cb.f_je <= 0 )"},
        WhereCase{"NotEqual", One("单据号", "不等于", "9"), kP, {}, "( zb.f_djh <> '9' )"},
        WhereCase{"NotLike", One("商品名称", "部分不等于", "奶"), kP, {},
                  "( spda.f_spmc NOT LIKE '%奶%' )"},
        WhereCase{"LeftLike", One("商品名称", "左等于", "01"), kP, {}, "( spda.f_spmc LIKE '01%' )"},
        WhereCase{"FieldMap", One("订货部门", "等于", "01"), kP,
                  {"f_dhbmbm:=f_dhbm", "f_dhbmmc:=f_bmmc"}, "( bmda.f_dhbm = '01' )"},
        WhereCase{"FieldMapLowerCased", One("订货部门", "等于", "01"), "",
                  {"F_DHBMBM:=Max(F_X)"}, "( max(f_x) = '01' )"},
        WhereCase{"UnknownDisplayNameTakesFirstField", One("不存在", "等于", "1"), "", {},
                  "( f_djh = '1' )"},
        // Hostile values end as quoted data.
        WhereCase{"QuoteDoubled", One("单据号", "等于", "a'b"), "", {}, "( f_djh = 'a''b' )"},
        WhereCase{"InjectionQuoted", One("单据号", "等于", "1) or (1=1"), "", {},
                  "( f_djh = '1) or (1=1' )"},
        WhereCase{"InjectionOnNumberQuoted", One("数量", "等于", "1) or (1=1"), "", {},
                  "( f_sl = '1) or (1=1' )"},
        WhereCase{"LikeQuoteDoubled", One("商品名称", "部分等于", "x' or '1'='1"), "", {},
                  "( f_spmc LIKE '%x'' or ''1''=''1%' )"},
        WhereCase{"NotLikeQuoteDoubled", One("商品名称", "部分不等于", "o'k"), "", {},
                  "( f_spmc NOT LIKE '%o''k%' )"},
        // List values: items at "," and ";", "a|b" a range, joined by Or without a seed.
        WhereCase{"ListItems", One("单据号", "等于", "1;2,3"), "zb", {},
                  "( zb.f_djh = '1' Or zb.f_djh = '2' Or zb.f_djh = '3' )"},
        WhereCase{"ListRange", One("单据号", "大于", "1|5"), "", {},
                  "( f_djh Between '1' And '5' )"},
        WhereCase{"ListMixed", One("单据号", "等于", "1|5,7;"), "", {},
                  "( f_djh Between '1' And '5' Or f_djh = '7' )"},
        WhereCase{"ListQuoted", One("单据号", "等于", "a';b"), "", {},
                  "( f_djh = 'a''' Or f_djh = 'b' )"}),
    [](const ::testing::TestParamInfo<WhereCase>& info) { return std::string(info.param.name); });

TEST(ConditionValueTest, NumberFieldsTakeNumbersOnly)
{
    // A number field with Tag 0 and the quoting flag off, beside a quoted text field.
    const TQueryField number{"f_sl", "数量", 0, false, true};
    const TQueryField text{"f_djh", "单据号", 0, true, true};
    struct Case {
        const TQueryField* field;
        QString value;
        bool ok;
    } cases[] = {
        {&number, "5", true},        {&number, "-2.5", true},    {&number, "1) or (1=1", false},
        {&number, "abc", false},     {&number, "1|9;4", true},   {&number, "1|x", false},
        {&number, "1;x", false},     {&text, "1) or (1=1", true}, {&text, "a'b", true},
        {&text, QStringLiteral("a") + QChar(0) + "b", false}, {&number, QStringLiteral("1") + QChar(0), false},
    };
    // An empty message means the value is accepted. For a number field, each list item and each
    // range end must be a number, and a NUL character is refused for either field.
    for (const Case& c : cases)
        EXPECT_EQ(CheckConditionValue(*c.field, c.value).isEmpty(), c.ok) << c.value.toStdString();
    // A refusal message names the field by its caption.
    EXPECT_TRUE(CheckConditionValue(number, "x").contains("数量"));
    EXPECT_EQ(CheckConditionValue(text, QStringLiteral("a") + QChar(0)), "“单据号”的值不能含有空字符(NUL)");
}

// The query's LIKE operators take values up to the host's pattern length; other operators and
// list values take any length.
TEST(ConditionValueTest, LikeValuesAreLimited)
{
    const TQueryField name{"f_spmc", "商品名称", 3, true, true};
    // MaxLikeValueLength copies of one character: the longest value the LIKE operators accept.
    const QString longest(MaxLikeValueLength, QChar(0x5976));
    const QString over = longest + QLatin1Char('x');
    struct Case {
        QString factor, value;
        bool ok;
    } cases[] = {
        {"部分等于", longest, true},  {"部分等于", over, false}, {"部分不等于", over, false},
        {"左等于", over, false},     {"等于", QString(100000, 'x'), true},
        {"部分等于", over + ";x", true},
    };
    // "=" accepts 100000 characters, and "over;x" passes although "over" alone fails.
    for (const Case& c : cases)
        EXPECT_EQ(CheckLikeValue(name, c.factor, c.value).isEmpty(), c.ok)
            << c.factor.toStdString() << " " << c.value.size();
    EXPECT_EQ(CheckLikeValue(name, "左等于", over), "“商品名称”左等于的值最多16000个字符");
}

TEST(DescribeConditionsTest, Texts)
{
    const TLogicRows query = {TLogicRow::Condition("商品名称", "部分等于", "奶"), TLogicRow::Link("并且"),
                              TLogicRow::Condition("单据号", "等于", "1")};
    const TLogicRows filter = {TLogicRow::Condition("数量", "大于", "5")};
    // With nothing at all the text is empty; an extra text alone still gets the query heading.
    EXPECT_EQ(DescribeConditionRows({}, {}, ""), "");
    EXPECT_EQ(DescribeConditionRows({}, {}, "日期:20240101"), "查询条件:\r\n    日期:20240101\r\n");
    EXPECT_EQ(DescribeConditionRows(query, {}, ""),
              "查询条件:\r\n    商品名称:部分等于奶并且\r\n    单据号:等于1\r\n");
    // When query rows follow, the extra text gets "并且" appended to join it to them.
    EXPECT_EQ(DescribeConditionRows(query, filter, "X"),
              "查询条件:\r\n    X并且\r\n    商品名称:部分等于奶并且\r\n    单据号:等于1\r\n"
              "过滤条件:\r\n    数量:大于5");
    EXPECT_EQ(DescribeConditionRows({}, filter, "X"), "查询条件:\r\n    X\r\n过滤条件:\r\n    数量:大于5");
}

} // namespace

namespace {

TEST(DeleteLogicRowTest, TakesTheRelationAlong)
{
    const TLogicRows three = {TLogicRow::Condition("a", "等于", "1"), TLogicRow::Link("并且"),
                              TLogicRow::Condition("b", "等于", "2")};
    struct Case {
        int index;
        TLogicRows expected;
    } cases[] = {
        {0, {three[2]}},
        {1, {three[0]}},
        {2, {three[0]}},
        {3, three},
        {-1, three},
    };
    for (const Case& c : cases) {
        TLogicRows rows = three;
        DeleteLogicRow(rows, c.index);
        EXPECT_EQ(rows, c.expected) << c.index;
    }
    TLogicRows single = {three[0]};
    DeleteLogicRow(single, 0);
    EXPECT_TRUE(single.isEmpty());
    // FindCondition returns the matched condition's index, or -1 when the value differs.
    EXPECT_EQ(FindCondition(three, "b", "等于", "2"), 2);
    EXPECT_EQ(FindCondition(three, "b", "等于", "3"), -1);
}

} // namespace
