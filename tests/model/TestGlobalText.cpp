// The unit global's screen-free half: small texts, day texts, the database kind and quoting.
#include "model/GlobalText.h"

#include <gtest/gtest.h>

namespace {

// IIF returns its second argument when the condition is true and its third otherwise, and is
// checked with both QString and int arguments.
TEST(GlobalText, IIF)
{
    EXPECT_EQ(IIF(true, QStringLiteral("a"), QStringLiteral("b")), "a");
    EXPECT_EQ(IIF(false, QStringLiteral("a"), QStringLiteral("b")), "b");
    EXPECT_EQ(IIF(true, 1, 2), 1);
    EXPECT_EQ(IIF(false, 1, 2), 2);
}

TEST(GlobalText, IsIntegerAndIsFloat)
{
    // Each case pairs an input text with the expected answers of IsInteger and of IsFloat.
    struct TCase {
        const char* S;
        bool Integer;
        bool Float;
    };
    // A single leading space is accepted by both checks, but a trailing space only by IsFloat.
    // Tabs and line breaks are refused by both. The integer bounds follow the signed 64-bit range:
    // 9223372036854775807 passes IsInteger but one more does not, though it still passes IsFloat.
    // "1,5" fails both, so a comma is not a decimal separator. A dollar-prefixed text counts as an
    // integer but not as a float.
    const TCase Cases[] = {
        {"", false, false},        {" ", false, false},      {"12", true, true},
        {"12a", false, false},     {"-12", true, true},      {"+7", true, true},
        {" 12", true, true},       {"12 ", false, true},     {"1.5", false, true},
        {"-0.25", false, true},    {"1e3", false, true},     {".5", false, true},
        {".", false, false},       {"1,5", false, false},    {"$1F", true, false},
        {"9223372036854775807", true, true}, {"9223372036854775808", false, true},
        {"-9223372036854775808", true, true}, {"000123", true, true},
        {"\t12", false, false},   {"1.5\t", false, false},   {"1.5\n", false, false},
        {"12\n", false, false},
    };
    for (const TCase& C : Cases) {
        // The input is printed between quotes so that blanks and tabs show in a failure message.
        EXPECT_EQ(IsInteger(QString::fromUtf8(C.S)), C.Integer) << '"' << C.S << '"';
        EXPECT_EQ(IsFloat(QString::fromUtf8(C.S)), C.Float) << '"' << C.S << '"';
    }
}

// ZeroPad left-pads with zeros to the width. With the flag true, a longer number is cut to its
// rightmost digits: 12345 at width 3 gives "345". With the flag false the number is kept whole.
// The 64-bit literal shows that values beyond int are accepted.
TEST(GlobalText, ZeroPad)
{
    EXPECT_EQ(ZeroPad(12, true, 123), "000000000123");
    EXPECT_EQ(ZeroPad(3, true, 12345), "345");
    EXPECT_EQ(ZeroPad(3, false, 12345), "12345");
    EXPECT_EQ(ZeroPad(5, true, 0), "00000");
    EXPECT_EQ(ZeroPad(12, true, 202401000001LL), "202401000001");
    EXPECT_EQ(ZeroPad(0, true, 5), "");
}

// A day text is exactly eight digits and must name a real date. 20240229 is accepted because 2024
// is a leap year, while 20230229, seven or nine digits, dashes, a letter in place of a digit and
// the empty text are all refused.
TEST(GlobalText, DayTexts)
{
    // Day is the optional out-parameter that IsDayText fills on success. The calls below omit it.
    QDate Day;
    EXPECT_TRUE(IsDayText("20240229", &Day));
    EXPECT_EQ(Day, QDate(2024, 2, 29));
    for (const char* Bad : {"20230229", "2024021", "202402290", "2024-2-9", "2024O229", ""})
        EXPECT_FALSE(IsDayText(QString::fromLatin1(Bad))) << Bad;
    EXPECT_EQ(DayText(QDate(2026, 1, 5)), "20260105");
    // An invalid date has an empty day text, and ShownDay maps the empty text back to empty.
    EXPECT_EQ(DayText(QDate()), "");
    EXPECT_EQ(DayOfText("20260105"), QDate(2026, 1, 5));
    EXPECT_FALSE(DayOfText("2026015").isValid());
    EXPECT_EQ(ShownDay("20260105"), "2026-01-05");
    EXPECT_EQ(ShownDay(""), "");
    EXPECT_EQ(DayOfShown("2026-01-05"), "20260105");
}

// FieldCount gives 0 for the empty text and 1 when there is no separator. The separator is matched
// as a whole string, so ",," finds no match in "a,b" and leaves a single field.
TEST(GlobalText, FieldCountAndGetField)
{
    EXPECT_EQ(FieldCount("", ","), 0);
    EXPECT_EQ(FieldCount("zb,cb,spda", ","), 3);
    EXPECT_EQ(FieldCount("zb", ","), 1);
    EXPECT_EQ(FieldCount("a,b", ",,"), 1);

    struct TCase {
        const char* S;
        int N;
        const char* Piece;
    };
    // Fields are numbered from 1, and number 0 or any number past the last gives the empty text.
    // Empty pieces still count as fields, so in "a,,b" the third field is "b".
    const TCase Cases[] = {
        {"zb,cb,spda", 1, "zb"}, {"zb,cb,spda", 2, "cb"}, {"zb,cb,spda", 3, "spda"},
        {"zb,cb,spda", 4, ""},   {"zb,cb,spda", 0, ""},   {"zb", 1, ""},
        {"zb", 2, ""},           {"a,,b", 2, ""},         {"a,,b", 3, "b"},
        {",a", 1, ""},           {",a", 2, "a"},          {"a,", 2, ""},
        {"", 1, ""},
    };
    // GetField takes its separator as a single character, unlike FieldCount, which takes a string.
    for (const TCase& C : Cases)
        EXPECT_EQ(GetField(QString::fromUtf8(C.S), u',', C.N), QString::fromUtf8(C.Piece))
            << C.S << " #" << C.N;
}

TEST(GlobalText, SplitText)
{
    // The list starts non-empty to show that SplitText replaces its contents rather than
    // appending.
    QStringList List{"old"};
    // The space after the semicolon is gone from "c:=d", so the leading blank of each piece is
    // dropped.
    EXPECT_TRUE(SplitText(";", "a:=b; c:=d", List));
    EXPECT_EQ(List, QStringList({"a:=b", "c:=d"}));
    // Any empty piece, including one from an empty input or from a trailing separator, makes the
    // result false, yet the list is still filled with every piece.
    EXPECT_FALSE(SplitText(",", "a,,b", List));
    EXPECT_EQ(List, QStringList({"a", "", "b"}));
    EXPECT_FALSE(SplitText(",", "", List));
    EXPECT_EQ(List, QStringList({""}));
    EXPECT_FALSE(SplitText(",", "a,", List));
    EXPECT_EQ(List, QStringList({"a", ""}));
    EXPECT_TRUE(SplitText(" and ", "x=1 and y=2", List));
    EXPECT_EQ(List, QStringList({"x=1", "y=2"}));
}

// DbKindOfText matches only the exact upper-case names, with no trimming, and maps anything else
// to Other. Each SQL fragment carries its own surrounding spaces, so fragments can be joined
// directly. A kind gets empty strings for the fragments its dialect does not use.
TEST(GlobalText, DatabaseKindAndItsFragments)
{
    EXPECT_EQ(DbKindOfText("SQLSERVER"), TDbKind::SqlServer);
    EXPECT_EQ(DbKindOfText("DB2"), TDbKind::Db2);
    for (const char* other : {"db2", "SqlServer", "ORACLE", "", " DB2"})
        EXPECT_EQ(DbKindOfText(other), TDbKind::Other) << other;

    const TSqlFragments db2 = SqlFragments(TDbKind::Db2);
    EXPECT_EQ(db2.SqlAtomicBegin, " BEGIN ATOMIC ");
    EXPECT_EQ(db2.SqlThen, " THEN ");
    EXPECT_EQ(db2.SqlStmtEnd, " ; ");
    EXPECT_EQ(db2.SqlEndIf, " END IF ");
    EXPECT_EQ(db2.SqlAtomicEnd, " END ");
    EXPECT_EQ(db2.SqlBlockBegin, "");
    const TSqlFragments mssql = SqlFragments(TDbKind::SqlServer);
    EXPECT_EQ(mssql.SqlAtomicBegin, "");
    EXPECT_EQ(mssql.SqlBlockBegin, " Begin ");
    EXPECT_EQ(mssql.SqlBlockEnd, " End ");
    const TSqlFragments other = SqlFragments(TDbKind::Other);
    EXPECT_EQ(other.SqlBlockBegin, "");
    EXPECT_EQ(other.SqlStmtEnd, "");
}

// PairOrRefuse picks the first value for SQL Server and the second for DB2, and throws for any
// other kind. SqlServerOrElse instead falls back to the second value for every kind but SQL
// Server.
TEST(GlobalText, DialectChoosers)
{
    EXPECT_EQ(PairOrRefuse(TDbKind::SqlServer, 1, 2), 1);
    EXPECT_EQ(PairOrRefuse(TDbKind::Db2, 1, 2), 2);
    EXPECT_THROW(PairOrRefuse(TDbKind::Other, 1, 2), EUnsupportedDbKind);
    EXPECT_EQ(SqlServerOrElse(TDbKind::SqlServer, 1, 2), 1);
    EXPECT_EQ(SqlServerOrElse(TDbKind::Db2, 1, 2), 2);
    EXPECT_EQ(SqlServerOrElse(TDbKind::Other, 1, 2), 2);
    EXPECT_EQ(EUnsupportedDbKind().Message(), "不支持的数据库类型！");
}

// SqlEscape doubles every single quote. QuotedStr escapes the text and then wraps it in quotes, so
// a text holding quotes stays inside one literal.
TEST(GlobalText, QuotingDoublesSingleQuotes)
{
    EXPECT_EQ(SqlEscape("O'Neil"), "O''Neil");
    EXPECT_EQ(SqlEscape("''"), "''''");
    EXPECT_EQ(QuotedStr("01"), "'01'");
    EXPECT_EQ(QuotedStr(""), "''");
    EXPECT_EQ(QuotedStr("a' or '1'='1"), "'a'' or ''1''=''1'");
}

// A recordset pointer survives the round trip through a QVariant unchanged. A null variant, a
// variant of another type and a variant that wraps a null pointer each throw std::runtime_error.
TEST(GlobalText, VarToRecordset)
{
    const RecordsetPtr Rows = TMemoryRecordset::Create({});
    EXPECT_EQ(VarToRecordset(RecordsetToVariant(Rows)), Rows);
    EXPECT_THROW(VarToRecordset(QVariant()), std::runtime_error);
    EXPECT_THROW(VarToRecordset(QVariant("x")), std::runtime_error);
    EXPECT_THROW(VarToRecordset(RecordsetToVariant(RecordsetPtr())), std::runtime_error);
}

} // namespace
