// Lookup statements as the system sends them, in both dialects, with an apostrophe in every
// value: each text must match its golden text in tests/data/lookups.golden (the system's own)
// character by character.
#include "model/UnitGoodsOperation.h"
#include "model/UnitQuarnLookupSql.h"
#include "model/UnitQuarnSql.h"

#include "support/GoldenTexts.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// F is the searched text, passed as name, article, barcode or level prefix.
const QString F = QStringLiteral("a'b");
// C is passed to the fill, pick, stock and sub-code statements.
const QString C = QStringLiteral("1'2");
// TF is a whole condition, not a value, passed to the partner statements.
const QString TF = QStringLiteral("f_cslx='0'");

// One statement to check: its name within the group, and the text the function built.
struct TGolden {
    const char* Name;
    QString Actual;
};

// Each text against its golden text, under the group's name.
void ExpectAll(const char* Group, const std::vector<TGolden>& Rows)
{
    // Static, so the golden file is read once and shared by every test in this file.
    static TGoldenTexts Golden(GoldenFile("lookups.golden"));
    for (const TGolden& r : Rows)
        Golden.Check(QString::fromUtf8(Group) + QStringLiteral(" | ") + QString::fromUtf8(r.Name), r.Actual);
}

// "S" and "D" in a row name mark the SqlServer and Db2 texts of the same function. The bool in the
// barcode functions selects the base unit form.
TEST(LookupSql, GoodsStatements)
{
    ExpectAll("goods", {
        {"period and stock flag", LookupPeriodAndStockSql()},
        {"name S", GoodsNameSql(TDbKind::SqlServer, F)},
        {"name D", GoodsNameSql(TDbKind::Db2, F)},
        {"article exact S", GoodsSphhExactSql(TDbKind::SqlServer, F)},
        {"article exact D", GoodsSphhExactSql(TDbKind::Db2, F)},
        {"article prefix S", GoodsSphhPrefixSql(TDbKind::SqlServer, F)},
        {"article prefix D", GoodsSphhPrefixSql(TDbKind::Db2, F)},
        {"barcode S", GoodsBarcodeSql(TDbKind::SqlServer, false, F)},
        {"barcode S base unit", GoodsBarcodeSql(TDbKind::SqlServer, true, F)},
        {"barcode D", GoodsBarcodeSql(TDbKind::Db2, false, F)},
        {"barcode D base unit", GoodsBarcodeSql(TDbKind::Db2, true, F)},
        {"minimum level", GoodsMinLevelSql(F)},
        {"code level", GoodsCodeLevelSql(2, F)},
        {"barcode level", GoodsBarcodeLevelSql(2, false, F)},
        {"barcode level base unit", GoodsBarcodeLevelSql(2, true, F)},
        {"fill by barcode", GoodsFillBarcodeSql(false, C)},
        {"fill by barcode base unit", GoodsFillBarcodeSql(true, C)},
        {"fill S", GoodsFillSql(TDbKind::SqlServer, C)},
        {"fill D", GoodsFillSql(TDbKind::Db2, C)},
        {"pick by barcode", GoodsPickBarcodeSql(QStringLiteral("69'0"), C)},
        {"pick S", GoodsPickSql(TDbKind::SqlServer, C)},
        {"pick D", GoodsPickSql(TDbKind::Db2, C)},
        {"stock", StockQtySql(QStringLiteral("202403"), QStringLiteral("p'x"), C)},
    });
    // The period names a table, so it is checked, never quoted.
    EXPECT_THROW(StockQtySql(QStringLiteral("2024'3"), F, C), std::invalid_argument);
    // A period one digit short is refused, so the check covers length as well as characters.
    EXPECT_THROW(StockQtySql(QStringLiteral("20243"), F, C), std::invalid_argument);
    // A trailing line break is refused, so the check must cover the whole text up to its real end.
    EXPECT_THROW(StockQtySql(QStringLiteral("202403\n"), F, C), std::invalid_argument);
}

// Only the barcode level and fill by barcode statements take no dialect; each of the others is
// built in both.
TEST(LookupSql, MultiGoodsStatements)
{
    // The DB2 texts qualify the goods code in their derived table: bare f_spbm is ambiguous
    // there, since tbzmda joined in has an f_spbm too. The article prefix text also qualifies its
    // outer f_mj (tbcsda joined in has one) and the f_spbm it orders by.
    ExpectAll("multi-goods", {
        {"name S", MultiNameSql(TDbKind::SqlServer, F)},
        {"name D", MultiNameSql(TDbKind::Db2, F)},
        {"article exact S", MultiSphhExactSql(TDbKind::SqlServer, F)},
        {"article exact D", MultiSphhExactSql(TDbKind::Db2, F)},
        {"article prefix S", MultiSphhPrefixSql(TDbKind::SqlServer, F)},
        {"article prefix D", MultiSphhPrefixSql(TDbKind::Db2, F)},
        {"barcode S", MultiBarcodeSql(TDbKind::SqlServer, F)},
        {"barcode D", MultiBarcodeSql(TDbKind::Db2, F)},
        {"barcode level", MultiBarcodeLevelSql(2, F)},
        {"code level S", MultiCodeLevelSql(TDbKind::SqlServer, 2, F)},
        {"code level D", MultiCodeLevelSql(TDbKind::Db2, 2, F)},
        {"fill by barcode", MultiFillBarcodeSql(C)},
        {"fill S", MultiFillSql(TDbKind::SqlServer, C)},
        {"fill D", MultiFillSql(TDbKind::Db2, C)},
    });
}

TEST(LookupSql, PartnerDepartmentAndFlatStatements)
{
    // tf is a whole condition, passed to the department statements as TF is to the partner ones.
    const QString tf = QStringLiteral("f_bmlx='00'");
    // The built conditions go into the department name and level texts, so those golden texts
    // check DeptConditions as well.
    const QString conds = DeptConditions(QStringLiteral("h's"), QStringLiteral("0"), QStringLiteral("('01','02')"));
    // The bool in PartnerNameSql selects the mnemonic form. The "no conditions" row passes a
    // single blank and two empty texts to DeptConditions.
    ExpectAll("partner, department and flat", {
        {"current period", SysCurrentPeriodSql()},
        {"dept code length S", DeptCodeLenSql(TDbKind::SqlServer)},
        {"dept code length D", DeptCodeLenSql(TDbKind::Db2)},
        {"partner name S", PartnerNameSql(TDbKind::SqlServer, false, TF, F)},
        {"partner name D", PartnerNameSql(TDbKind::Db2, false, TF, F)},
        {"partner mnemonic S", PartnerNameSql(TDbKind::SqlServer, true, TF, F)},
        {"partner mnemonic D", PartnerNameSql(TDbKind::Db2, true, TF, F)},
        {"partner minimum level", PartnerMinLevelSql(TF, F)},
        {"partner level", PartnerLevelSql(TF, 2, F)},
        {"partner pick", PartnerPickSql(C)},
        {"dept name S", DeptNameSql(TDbKind::SqlServer, tf, F, conds)},
        {"dept name D", DeptNameSql(TDbKind::Db2, tf, F, conds)},
        {"dept name D, no conditions", DeptNameSql(TDbKind::Db2, tf, F, DeptConditions(QStringLiteral(" "), QString(), QString()))},
        {"dept minimum level", DeptMinLevelSql(tf, F, conds)},
        {"dept level", DeptLevelSql(tf, 2, F, conds)},
        {"dept pick", DeptPickSql(C)},
        {"pack units", PackUnitsSql(C)},
        {"pack unit pick", PackUnitPickSql(3, C)},
        {"reason by mnemonic", ReasonSql(true, F)},
        {"reason by code", ReasonSql(false, F)},
        {"sub-code by code", SubCodeSql(false, C, F)},
        {"sub-code by name", SubCodeSql(true, C, F)},
    });
}

// The code-name functions take the table, code column and name column as arguments, so one
// function serves several lists.
TEST(LookupSql, FurtherMasterDataStatements)
{
    // These three names are the customer class table and its code and name columns.
    const QString tb = QStringLiteral("tbfxkhflda"), cd = QStringLiteral("f_khflbm"), nm = QStringLiteral("f_khflmc");
    // The department's own condition and the unit condition end in a blank, so that they
    // join each other and the clause after them.
    const QString exConds = DisplayItemConditions(QStringLiteral("h's"), QStringLiteral("d'a"));
    // exConds is fed to the display item statements. The plain DisplayItemConditions rows check it
    // alone: two units, the same unit twice, and none. In the storage functions the last argument
    // 0 or 1 selects the split form, as the row names show.
    ExpectAll("further master data", {
        {"customer class name S", CodeNameNameSql(TDbKind::SqlServer, tb, cd, nm, F)},
        {"customer class name D", CodeNameNameSql(TDbKind::Db2, tb, cd, nm, F)},
        {"customer class minimum level", CodeNameMinSql(tb, cd, F)},
        {"customer class level", CodeNameLevelSql(tb, cd, nm, 2, F)},
        {"customer class pick", CodeNamePickSql(tb, cd, nm, C)},
        {"document dept class pick", CodeNamePickSql(QStringLiteral("tbdjbmflda"), QStringLiteral("f_bmflbm"), QStringLiteral("f_bmflmc"), C)},
        {"dept class pick", CodeNamePickSql(QStringLiteral("tbbmflda"), QStringLiteral("f_bmflbm"), QStringLiteral("f_bmflmc"), C)},
        {"trade area pick", CodeNamePickSql(QStringLiteral("tbsqda"), QStringLiteral("f_sqbm"), QStringLiteral("f_sqmc"), C)},
        {"dept class at a level, by name", CodeNameAtLevelSql(QStringLiteral("tbbmflda"), QStringLiteral("f_bmflbm"), QStringLiteral("f_bmflmc"), 3, true, F, QStringLiteral("p'x"))},
        {"dept class at a level, by code", CodeNameAtLevelSql(QStringLiteral("tbbmflda"), QStringLiteral("f_bmflbm"), QStringLiteral("f_bmflmc"), 3, false, F, QStringLiteral("p'x"))},
        {"trade area at a level", CodeNameAtLevelSql(QStringLiteral("tbsqda"), QStringLiteral("f_sqbm"), QStringLiteral("f_sqmc"), 3, true, F, QStringLiteral("p'x"))},
        {"customer name", Customer2NameSql(F)},
        {"customer minimum level", Customer2MinSql(F)},
        {"customer level", Customer2LevelSql(2, F)},
        {"customer pick", Customer2PickSql(C)},
        {"check area name S", CheckAreaNameSql(TDbKind::SqlServer, F)},
        // tbpdqy has no f_bmbm: the DB2 text orders by the area code.
        {"check area name D", CheckAreaNameSql(TDbKind::Db2, F)},
        {"check area minimum level", CheckAreaMinSql(F)},
        {"check area level", CheckAreaLevelSql(2, F)},
        {"check area pick", CheckAreaPickSql(C)},
        {"channel fee name S", ChannelFeeNameSql(TDbKind::SqlServer, F)},
        {"channel fee minimum level", ChannelFeeMinSql(F)},
        {"channel fee level", ChannelFeeLevelSql(2, F)},
        {"channel fee pick", ChannelFeePickSql(C)},
        {"storage name S", StorageNameSql(TDbKind::SqlServer, F, 0)},
        {"storage name D", StorageNameSql(TDbKind::Db2, F, 0)},
        {"storage minimum level", StorageMinSql(F, 0)},
        {"storage level", StorageLevelSql(2, F, 0)},
        {"storage level with stock", StorageStockLevelSql(QStringLiteral("202403"), C, 2, F, 0)},
        {"storage level, split", StorageLevelSql(2, F, 1)},
        {"storage minimum level, split", StorageMinSql(F, 1)},
        {"storage pick", StoragePickSql(C)},
        {"split level parameter", SplitLevelParamSql()},
        {"deepest final warehouse", StorageMaxLevelSql()},
        {"warehouse code length", StorageCodeLenSql(2)},
        {"display item conditions", DisplayItemConditions(QStringLiteral("h's"), QStringLiteral("d'a"))},
        {"display item conditions, same unit", DisplayItemConditions(QStringLiteral("h's"), QStringLiteral("h's"))},
        {"display item conditions, none", DisplayItemConditions(QString(), QString())},
        {"display item name S", DisplayItemNameSql(TDbKind::SqlServer, QStringLiteral("t'd"), QStringLiteral("b'n"), F, exConds)},
        {"display item name D", DisplayItemNameSql(TDbKind::Db2, QStringLiteral("t'd"), QStringLiteral("b'n"), F, exConds)},
        {"display item level", DisplayItemLevelSql(QStringLiteral("t'd"), QStringLiteral("b'n"), 2, F, exConds)},
        // The minimum level is taken over the rows the level statement can list (this channel,
        // in use, these units): over all items it may name a level where the list is empty.
        {"display item minimum level", DisplayItemMinSql(QStringLiteral("t'd"), F, exConds)},
        {"display item pick", DisplayItemPickSql(C)},
        {"aux class, final", GoodsAuxClassSql(7, -1, false, F)},
        {"aux class, level, by name", GoodsAuxClassSql(7, 2, true, F)},
        {"aux class ex minimum level", GoodsAuxClassExMinSql(7, F)},
        {"aux class ex level", GoodsAuxClassExLevelSql(7, 2, F)},
        {"aux class pick", GoodsAuxClassPickSql(C)},
        {"aux class ex pick", GoodsAuxClassExPickSql(C, 7)},
    });
}

} // namespace
