// Single-shot and goods-state statements as the system sends them, each against its golden text
// in tests/data/queries.golden.
#include "model/UnitGoodsOperation.h"
#include "model/UnitQuarnSql.h"

#include "support/GoldenTexts.h"

#include <gtest/gtest.h>

namespace {

// The function-local static loads the golden file once, on first use, and every test in this file
// shares it. Check compares the text stored under a key with the statement produced here.
TGoldenTexts& Golden()
{
    static TGoldenTexts Texts(GoldenFile("queries.golden"));
    return Texts;
}

// The nested loops give nine keys, such as "goods state | 02 | 0". The department "0'1" holds a
// single quote, so the golden texts also pin how the department is quoted in each statement.
TEST(GoldenSql, GoodsStateStatements)
{
    // Department type by the kind of accounting asked for: plain, batch number, sub-code.
    for (const char* Type : {"02", "10", "00"})
        for (int Kind : {0, 1, 2})
            Golden().Check(QStringLiteral("goods state | %1 | %2").arg(QString::fromLatin1(Type)).arg(Kind),
                           *GoodsStateSql(QString::fromLatin1(Type), Kind, QStringLiteral("0'1"),
                                          QStringLiteral("G1"), QStringLiteral("B1"), QStringLiteral("L")));
    // Type 11 is checked only with kind 0, and its batch and sub-code arguments are left empty.
    Golden().Check(QStringLiteral("goods state | 11 | 0"),
                   *GoodsStateSql(QStringLiteral("11"), 0, QStringLiteral("0'1"), QStringLiteral("G1"), {}, {}));
    // GoodsStateSql returns an optional. A kind outside 0 to 2 yields no statement, which is why
    // the calls above dereference the result.
    EXPECT_FALSE(GoodsStateSql(QStringLiteral("00"), 3, {}, {}, {}, {}).has_value());
}

// Texts that depend on a dialect pair throw for an unknown kind instead of guessing a dialect.
TEST(GoldenSql, AnUnknownKindHasNoDialectPairText)
{
    EXPECT_THROW(BaseUnitInfoSql(TDbKind::Other, QStringLiteral("G1")), EUnsupportedDbKind);
    EXPECT_THROW(LargestPackUnitSql(TDbKind::Other, QStringLiteral("G1")), EUnsupportedDbKind);
}

TEST(GoldenSql, SingleShotQueries)
{
    const QString G = QStringLiteral("G1");
    // Each label is the key of a golden text. The three restriction numbers are each tried with
    // and without a department, and the department again carries a quote.
    const std::pair<const char*, QString> Texts[] = {
        {"current period", SysCurrentPeriodSql()},
        {"supplier relation", SupplierRelationSql(G, QStringLiteral("S1"))},
        {"bundle goods", BundleGoodsSql(G)},
        {"base unit | SQLSERVER", BaseUnitInfoSql(TDbKind::SqlServer, G)},
        {"base unit | DB2", BaseUnitInfoSql(TDbKind::Db2, G)},
        {"largest pack | SQLSERVER", LargestPackUnitSql(TDbKind::SqlServer, G)},
        {"largest pack | DB2", LargestPackUnitSql(TDbKind::Db2, G)},
        {"restricted | any", GoodsRestrictedSql(G, QString(), false, 1)},
        {"sub-code barcode", SubCodeBarcodeSql(G, QStringLiteral("Z1"))},
        {"first barcode", FirstBarcodeSql(G)},
        {"departments of a type", DepartmentsOfTypeSql(QStringLiteral("00"))},
        {"restricted | direct order, department", GoodsRestrictedSql(G, QStringLiteral("0'1"), true, 1)},
        {"restricted | direct order", GoodsRestrictedSql(G, QString(), true, 1)},
        {"restricted | 3, department", GoodsRestrictedSql(G, QStringLiteral("0'1"), true, 3)},
        {"restricted | 3", GoodsRestrictedSql(G, QString(), true, 3)},
        {"restricted | 2, department", GoodsRestrictedSql(G, QStringLiteral("0'1"), true, 2)},
        {"restricted | 2", GoodsRestrictedSql(G, QString(), true, 2)},
        {"department code length | SQLSERVER", DeptCodeLenSql(TDbKind::SqlServer)},
        {"department code length | DB2", DeptCodeLenSql(TDbKind::Db2)},
        {"goods state probe | other", GoodsStateProbeSql(TDbKind::Other)},
        {"goods state probe | SQLSERVER", GoodsStateProbeSql(TDbKind::SqlServer)},
    };
    // Every statement is checked under its own key, so the order of the table does not matter.
    for (const auto& [Key, Text] : Texts)
        Golden().Check(QString::fromUtf8(Key), Text);
    // Any kind but SQL Server takes the DB2 text.
    EXPECT_EQ(DeptCodeLenSql(TDbKind::Other), DeptCodeLenSql(TDbKind::Db2));
}

} // namespace
