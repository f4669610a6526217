// Lookup statements as the system sends them, in both dialects, with an apostrophe in every
// value: each text must match the system's own character by character.
#include "core/UnitGoodsOperation.h"
#include "core/UnitQuarnLookupSql.h"
#include "core/UnitQuarnSql.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The values put into the statements, as they come out quoted.
QString Expand(const char* Text, const QString& T = QString())
{
    // The template is read as UTF-8, then each placeholder below is swapped for its value. With no
    // T given, {T} becomes empty, so "tm.f_spbm=da.f_spbm {T} and" turns into "tm.f_spbm=da.f_spbm
    // and" with two blanks, and the generated text must match that exactly.
    QString s = QString::fromUtf8(Text);
    // Values are stored as they must appear inside SQL literals, with apostrophes already doubled:
    // the raw input a'b is expected as a''b. {TF}, {HS}, {KZ} and {IN} hold whole clause fragments
    // rather than single values, and {L} and {Y} carry no quotes. The replacements run in array
    // order over the whole string, so a value that itself contained a later key would be rewritten
    // too. None of the fixed values contains a brace.
    const std::pair<const char*, QString> subs[] = {
        {"{F}", QStringLiteral("a''b")},      // typed text a'b
        {"{C}", QStringLiteral("1''2")},      // picked code / key 1'2
        {"{S0}", QStringLiteral("69''0")},    // picked barcode 69'0
        {"{L}", QStringLiteral("2")},
        {"{T}", T},
        {"{TF}", QStringLiteral("f_cslx='0'")},
        {"{HS}", QStringLiteral(" And f_Hsdwh = 'h''s' ")},
        {"{KZ}", QStringLiteral(" And f_kzbz ='0' ")},
        {"{IN}", QStringLiteral(" And f_bmbm in ('01','02') ")},
        {"{P}", QStringLiteral("p''x")},      // prefix p'x
        {"{Y}", QStringLiteral("202403")},
        {"{CH}", QStringLiteral("t''d")},     // channel t'd
        {"{B}", QStringLiteral("b''n")},      // excluded bill b'n
        {"{A}", QStringLiteral("h''s")},      // accounting unit h's
        {"{D}", QStringLiteral("d''a")},      // department's accounting unit d'a
    };
    // QString::replace changes every occurrence, so a template that names {F} twice, as the DB2
    // multi-goods texts do, gets both filled. A key that does not appear in the template leaves
    // the string unchanged, and the keys are plain ASCII, so QLatin1String reads them as written.
    for (const auto& [key, value] : subs)
        s.replace(QLatin1String(key), value);
    return s;
}

// Raw typed filter handed to the generators. Every statement must carry it with the apostrophe
// doubled, as the {F} value a''b, so a generator that inserted it unquoted would not match.
const QString F = QStringLiteral("a'b");
// Raw code or key handed to the pick and fill generators. It is expected back as 1''2, the {C}
// value.
const QString C = QStringLiteral("1'2");
// Type filter handed over as a finished condition. The expectations hold it verbatim inside
// "({TF})", so the generators splice it in without quoting, and its own single quotes stay single.
const QString TF = QStringLiteral("f_cslx='0'");
// Extra condition that the base-unit variants must add where {T} stands. It is passed as Expand's
// T only for rows whose base-unit flag is true, while rows with the flag false expect {T} to
// vanish. In the barcode-level text, "da.f_jb={L}{T} and" becomes "da.f_jb=2 and tm.f_dwbl=1 and".
const QString BaseOnly = QStringLiteral(" and tm.f_dwbl=1");

// One comparison: a label for failure messages, the text a generator returned and the text it must
// equal.
struct TGolden {
    // Shown first in the failure message, so it has to identify the dialect and variant, as the S
    // and D suffixes do.
    std::string Name;
    // Output of the generator under test. It is computed while the row list is built, so a
    // generator that throws ends the whole test rather than failing only its own row.
    QString Actual;
    // Expected text, usually built with Expand and often derived from a sibling row by further
    // string edits.
    QString Expected;
};

// Where two texts differ, with some context, so a missing blank is easy to see.
std::string Divergence(const QString& A, const QString& E)
{
    // i becomes the length of the common prefix: it stops at the first differing character or at
    // the end of the shorter text. For got "ab c" and expected "abc", i is 2. If one text is a
    // prefix of the other, i is the shorter length and points at where the extra text begins.
    int i = 0;
    while (i < A.size() && i < E.size() && A[i] == E[i])
        ++i;
    // Each excerpt starts 30 characters before the split point, clamped at 0 by qMax, and runs for
    // up to 70 characters, with mid stopping at the text's end. At i = 100 both excerpts show
    // characters 70 to 139, so the difference sits 30 characters in. At i = 10 both excerpts start
    // at 0.
    return "differs at " + std::to_string(i) + ":\n  got      ..." + A.mid(qMax(0, i - 30), 70).toStdString()
        + "\n  expected ..." + E.mid(qMax(0, i - 30), 70).toStdString();
}

// Checks each row with EXPECT rather than ASSERT, so one mismatch does not hide later ones and a
// single run lists every wrong statement.
void ExpectAll(const std::vector<TGolden>& Rows)
{
    // The QString comparison is exact, so blanks, letter case and quote doubling all count. The
    // message after << is built only when the check fails, so Divergence runs only for mismatching
    // rows.
    for (const TGolden& r : Rows)
        EXPECT_TRUE(r.Actual == r.Expected) << r.Name << " " << Divergence(r.Actual, r.Expected);
}

// Single-goods lookups in both dialects: S rows pass TDbKind::SqlServer and D rows pass
// TDbKind::Db2. The server form limits rows with "top 1000" after Select, and the DB2 form with
// "fetch first 1000 row only" at the end. The DB2 barcode texts also drop the isnull wrappers on
// the tbzmda columns, and the name lookup orders its blank columns differently in the two
// dialects.
TEST(LookupSql, GoodsStatements)
{
    // Several expectations are derived rather than written out. The article prefix rows take the
    // exact text and turn "= 'a''b' order" into "Like 'a''b%' order", matching against the already
    // quoted value. Pick D strips "top 1 " from the server text and appends "fetch first 1 row
    // only" after the final condition. The fill templates use {K}, which is renamed to {C} before
    // Expand. Some DB2 texts, such as fill D, end with a blank that the generator must reproduce.
    ExpectAll({
        {"period and stock flag", LookupPeriodAndStockSql(),
         QStringLiteral("Select f_csmc,f_Csz from tbSysMsg Where f_Csmc='dqny' or f_Csmc='lxckkc' ")},
        {"name S", GoodsNameSql(TDbKind::SqlServer, F), Expand(R"SQL(Select distinct top 1000 f_spbm,f_spmc,isnull(cs.f_csmc,'') f_csmc,f_phhs,f_zmqy,f_ggxh,f_spcd,da.f_mj,f_xsdj,' ' f_zmbm,' ' f_zmmc,' ' f_zmgg,' ' f_sptm  from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm where f_spmc Like '%{F}%' order by f_spmc)SQL")},
        {"name D", GoodsNameSql(TDbKind::Db2, F), Expand(R"SQL(Select distinct f_spbm,f_spmc,isnull(cs.f_csmc,'') f_csmc,f_phhs,f_zmqy,f_ggxh,f_spcd,da.f_mj,f_xsdj,' ' f_sptm,' ' f_zmbm,' ' f_zmmc,' ' f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm where f_spmc Like '%{F}%' order by f_spmc fetch first 1000 row only)SQL")},
        {"article exact S", GoodsSphhExactSql(TDbKind::SqlServer, F), Expand(R"SQL(Select distinct top 1000 f_spbm,f_sphh,f_spmc,isnull(cs.f_csmc,'') f_csmc,f_phhs,f_zmqy,f_ggxh,f_spcd,da.f_mj,f_xsdj,' ' f_sptm,' ' f_zmbm,' ' f_zmmc,' ' f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm where da.f_mj=1 and f_sphh = '{F}' order by f_sphh)SQL")},
        {"article exact D", GoodsSphhExactSql(TDbKind::Db2, F), Expand(R"SQL(Select distinct f_spbm,f_sphh,f_spmc,isnull(cs.f_csmc,'') f_csmc,f_phhs,f_zmqy,f_ggxh,f_spcd,da.f_mj,f_xsdj,' ' f_sptm,' ' f_zmbm,' ' f_zmmc,' ' f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm where da.f_mj=1 and f_sphh = '{F}' order by f_sphh fetch first 1000 row only)SQL")},
        {"article prefix S", GoodsSphhPrefixSql(TDbKind::SqlServer, F),
         Expand(R"SQL(Select distinct top 1000 f_spbm,f_sphh,f_spmc,isnull(cs.f_csmc,'') f_csmc,f_phhs,f_zmqy,f_ggxh,f_spcd,da.f_mj,f_xsdj,' ' f_sptm,' ' f_zmbm,' ' f_zmmc,' ' f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm where da.f_mj=1 and f_sphh = '{F}' order by f_sphh)SQL").replace(QStringLiteral("f_sphh = 'a''b' order by f_sphh"), QStringLiteral("f_sphh Like 'a''b%' order by f_sphh"))},
        {"article prefix D", GoodsSphhPrefixSql(TDbKind::Db2, F),
         Expand(R"SQL(Select distinct f_spbm,f_sphh,f_spmc,isnull(cs.f_csmc,'') f_csmc,f_phhs,f_zmqy,f_ggxh,f_spcd,da.f_mj,f_xsdj,' ' f_sptm,' ' f_zmbm,' ' f_zmmc,' ' f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm where da.f_mj=1 and f_sphh = '{F}' order by f_sphh fetch first 1000 row only)SQL").replace(QStringLiteral("f_sphh = 'a''b' order by f_sphh"), QStringLiteral("f_sphh Like 'a''b%' order by f_sphh"))},
        {"barcode S", GoodsBarcodeSql(TDbKind::SqlServer, false, F), Expand(R"SQL(Select distinct top 1000 tm.f_spbm,tm.f_sptm,tm.f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,isnull(zm.f_ggxh,'') f_zmgg,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_spcd,da.f_mj,da.f_xsdj  from tbsptm tm left join tbzmda zm on tm.f_spbm=zm.f_spbm and tm.f_zmbm=zm.f_zmbm,tbspda da where tm.f_spbm=da.f_spbm {T} and tm.f_sptm Like '{F}%' order by tm.f_sptm)SQL")},
        {"barcode S base unit", GoodsBarcodeSql(TDbKind::SqlServer, true, F), Expand(R"SQL(Select distinct top 1000 tm.f_spbm,tm.f_sptm,tm.f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,isnull(zm.f_ggxh,'') f_zmgg,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_spcd,da.f_mj,da.f_xsdj  from tbsptm tm left join tbzmda zm on tm.f_spbm=zm.f_spbm and tm.f_zmbm=zm.f_zmbm,tbspda da where tm.f_spbm=da.f_spbm {T} and tm.f_sptm Like '{F}%' order by tm.f_sptm)SQL", BaseOnly)},
        {"barcode D", GoodsBarcodeSql(TDbKind::Db2, false, F), Expand(R"SQL(Select distinct tm.f_spbm,tm.f_sptm,tm.f_zmbm,zm.f_zmmc,zm.f_ggxh f_zmgg,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_spcd,da.f_mj,da.f_xsdj  from tbsptm tm left join tbzmda zm on tm.f_spbm=zm.f_spbm and tm.f_zmbm=zm.f_zmbm,tbspda da where tm.f_spbm=da.f_spbm {T} and tm.f_sptm Like '{F}%' order by tm.f_sptm fetch first 1000 row only)SQL")},
        {"barcode D base unit", GoodsBarcodeSql(TDbKind::Db2, true, F), Expand(R"SQL(Select distinct tm.f_spbm,tm.f_sptm,tm.f_zmbm,zm.f_zmmc,zm.f_ggxh f_zmgg,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_spcd,da.f_mj,da.f_xsdj  from tbsptm tm left join tbzmda zm on tm.f_spbm=zm.f_spbm and tm.f_zmbm=zm.f_zmbm,tbspda da where tm.f_spbm=da.f_spbm {T} and tm.f_sptm Like '{F}%' order by tm.f_sptm fetch first 1000 row only)SQL", BaseOnly)},
        {"minimum level", GoodsMinLevelSql(F), Expand(R"SQL(Select min(f_jb) as m_jb from tbspda where f_spbm Like '{F}%')SQL")},
        {"code level", GoodsCodeLevelSql(2, F), Expand(R"SQL(Select distinct f_spbm,f_spmc,isnull(cs.f_csmc,'') f_csmc,f_phhs,f_zmqy,f_sphh,f_ggxh,f_spcd,da.f_mj,f_xsdj from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm where da.f_jb={L} and f_spbm Like '{F}%' order by f_spbm)SQL")},
        {"barcode level", GoodsBarcodeLevelSql(2, false, F), Expand(R"SQL(Select distinct da.f_spbm,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_spcd,da.f_mj,da.f_xsdj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,isnull(zm.f_ggxh,'') f_zmgg from tbspda da  left join tbsptm tm on da.f_spbm=tm.f_spbm  left join tbzmda zm on tm.f_spbm=zm.f_spbm and tm.f_zmbm=zm.f_zmbm   where da.f_jb={L}{T} and da.f_spbm Like '{F}%' order by da.f_spbm)SQL")},
        {"barcode level base unit", GoodsBarcodeLevelSql(2, true, F), Expand(R"SQL(Select distinct da.f_spbm,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_spcd,da.f_mj,da.f_xsdj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,isnull(zm.f_ggxh,'') f_zmgg from tbspda da  left join tbsptm tm on da.f_spbm=tm.f_spbm  left join tbzmda zm on tm.f_spbm=zm.f_spbm and tm.f_zmbm=zm.f_zmbm   where da.f_jb={L}{T} and da.f_spbm Like '{F}%' order by da.f_spbm)SQL", BaseOnly)},
        {"fill by barcode", GoodsFillBarcodeSql(false, C), Expand(QString::fromUtf8(R"SQL(Select da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_jb,da.f_mj,tm.f_sptm,tm.f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,isnull(zm.f_ggxh,'') f_zmgg,tm.f_xh,tm.f_jldw f_jldw_,tm.f_dwbl,da.f_xsdj f_xsdj_ from tbspda da ,tbsptm tm left join tbzmda zm on tm.f_spbm=zm.f_spbm and zm.f_zmbm=tm.f_zmbm where da.f_spbm=tm.f_spbm {T} and tm.f_sptm ='{K}')SQL").replace("{K}", "{C}").toUtf8().constData())},
        {"fill by barcode base unit", GoodsFillBarcodeSql(true, C),
         Expand(QString::fromUtf8(R"SQL(Select da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_jb,da.f_mj,tm.f_sptm,tm.f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,isnull(zm.f_ggxh,'') f_zmgg,tm.f_xh,tm.f_jldw f_jldw_,tm.f_dwbl,da.f_xsdj f_xsdj_ from tbspda da ,tbsptm tm left join tbzmda zm on tm.f_spbm=zm.f_spbm and zm.f_zmbm=tm.f_zmbm where da.f_spbm=tm.f_spbm {T} and tm.f_sptm ='{K}')SQL").replace("{K}", "{C}").toUtf8().constData(), BaseOnly)},
        {"fill S", GoodsFillSql(TDbKind::SqlServer, C), Expand(QString::fromUtf8(R"SQL(Select top 1 da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,isnull(cs.f_csmc,'') f_csmc,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_jb,da.f_mj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(tm.f_zmmc,'') f_zmmc,isnull(tm.f_ggxh,'') f_zmgg,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_xh,0) f_xh,isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join (Select Top 1 a.*,zm.f_zmmc,zm.f_ggxh f_zmgg from tbsptm a left join tbzmda zm  on a.f_zmbm=zm.f_zmbm and a.f_spbm=zm.f_spbm where a.f_spbm ='{K}' and a.f_sptm<>''  order by f_Dwbl) tm on da.f_spbm=tm.f_spbm  where da.f_spbm ='{K}')SQL").replace("{K}", "{C}").toUtf8().constData())},
        {"fill D", GoodsFillSql(TDbKind::Db2, C), Expand(QString::fromUtf8(R"SQL(Select da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,isnull(cs.f_csmc,'') f_csmc,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(tm.f_zmmc,'') f_zmmc,isnull(tm.f_ggxh,'') f_zmgg,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_jb,da.f_mj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_xh,0) f_xh,isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join (Select a.*,zm.f_zmmc,zm.f_ggxh f_zmgg from tbsptm a left join tbzmda zm  on a.f_zmbm=zm.f_zmbm and a.f_spbm=zm.f_spbm where a.f_spbm ='{K}' and a.f_sptm<>''  order by f_Dwbl fetch first 1 rows only) tm on da.f_spbm=tm.f_spbm where da.f_spbm ='{K}' )SQL").replace("{K}", "{C}").toUtf8().constData())},
        {"pick by barcode", GoodsPickBarcodeSql(QStringLiteral("69'0"), C), Expand(R"SQL(Select distinct da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_mj,da.f_jb,tm.f_sptm,tm.f_xh,tm.f_jldw f_jldw_,tm.f_dwbl,da.f_xsdj f_xsdj_ from tbspda da ,tbsptm tm where da.f_spbm=tm.f_spbm and tm.f_sptm='{S0}' and tm.f_spbm ='{C}')SQL")},
        {"pick S", GoodsPickSql(TDbKind::SqlServer, C), Expand(R"SQL(Select top 1 da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_mj,da.f_jb,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_xh,0) f_xh,isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ from tbspda da left join tbsptm tm on (da.f_spbm=tm.f_spbm and tm.f_dwbl=1 and tm.f_sptm<>'')  where da.f_spbm ='{C}')SQL")},
        {"pick D", GoodsPickSql(TDbKind::Db2, C),
         Expand(R"SQL(Select top 1 da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_mj,da.f_jb,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_xh,0) f_xh,isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ from tbspda da left join tbsptm tm on (da.f_spbm=tm.f_spbm and tm.f_dwbl=1 and tm.f_sptm<>'')  where da.f_spbm ='{C}')SQL").replace(QStringLiteral("Select top 1 "), QStringLiteral("Select "))
             .replace(QStringLiteral("where da.f_spbm ='1''2'"), Expand(R"SQL(where da.f_spbm ='{C}' fetch first 1 row only)SQL"))},
        {"stock", StockQtySql(QStringLiteral("202403"), QStringLiteral("p'x"), C),
         Expand(QString::fromUtf8(R"SQL(Select isnull(sum(f_qcsl+f_jhsl+f_yrsl+f_brsl+f_sysl+f_pssl-f_xssl-f_ycsl-f_bcsl-f_shsl-f_phsl),0) f_sl from tb{CurYM}_ckslyhj where f_ckbm like '{StockPrefix}%' and f_spbm='{GoodsCode}')SQL").replace("{CurYM}", "{Y}").replace("{StockPrefix}", "{P}").replace("{GoodsCode}", "{C}").toUtf8().constData())},
    });
    // The period names a table, so it is checked, never quoted.
    EXPECT_THROW(StockQtySql(QStringLiteral("2024'3"), F, C), std::invalid_argument);
    // Only a well-formed period is accepted. "202403" builds "tb202403_ckslyhj" above, while this
    // five-character value throws, so the check covers the length as well as the characters.
    EXPECT_THROW(StockQtySql(QStringLiteral("20243"), F, C), std::invalid_argument);
    // A trailing newline also throws. A value that begins with a valid period but carries extra
    // characters is therefore refused rather than spliced into the table name.
    EXPECT_THROW(StockQtySql(QStringLiteral("202403\n"), F, C), std::invalid_argument);
}

// Multi-goods lookups attach one barcode row to each goods item. The server texts choose that row
// with a correlated "Select top 1 f_Xh ... order by f_Dwbl" in the join. The DB2 name, article and
// code-level texts instead join a derived table over tbsptm and tbzmda, whose f_xh comes from a
// subquery ordered by f_Dwbl desc with "fetch first 1 rows only".
TEST(LookupSql, MultiGoodsStatements)
{
    // The DB2 texts qualify the goods code in their derived table: bare f_spbm is ambiguous
    // there, since tbzmda joined in has an f_spbm too. The article prefix text also qualifies its
    // outer f_mj (tbcsda joined in has one) and the f_spbm it orders by.
    const auto qualified = [](QString S) {
        // S is taken by value, so the chained replaces edit the lambda's own copy. Both spellings
        // are needed: the name and article exact texts put the membership test inside the join
        // condition (" and f_spbm in (select"), while the article prefix text puts it after a
        // where. The pattern ends at "(select", so the inner "select f_spbm from tbspda" keeps its
        // bare column.
        return S.replace(QStringLiteral(" and f_spbm in (select"), QStringLiteral(" and a.f_spbm in (select"))
            .replace(QStringLiteral("where f_spbm in (select"), QStringLiteral("where a.f_spbm in (select"));
    };
    // The article prefix D row gets further edits after the derived-table qualification. It turns
    // the outer "tm.f_spbm where f_mj=1" into da.f_mj and "order by f_spbm fetch" into da.f_spbm.
    // The inner "where f_mj=1" is preceded by tbspda rather than tm.f_spbm, so it stays bare. Code
    // level D is written with a.f_spbm already. Server rows and the DB2 barcode row need none of
    // this.
    ExpectAll({
        {"name S", MultiNameSql(TDbKind::SqlServer, F), Expand(R"SQL(Select distinct top 1000 da.f_spbm,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_mj,da.f_xsdj,isnull(tm.f_sptm,'') f_sptm,isnull(cs.f_csmc,'') f_csmc,isnull(tm.f_zmbm,'') f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,isnull(zm.f_ggxh,'') f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join tbsptm tm on da.f_spbm=tm.f_spbm and tm.f_Xh=(Select top 1 f_Xh from tbSptm where f_Spbm=da.f_Spbm and f_sptm<>'' order by f_Dwbl )   left join tbzmda zm on tm.f_zmbm=zm.f_zmbm and tm.f_spbm=zm.f_spbm  where da.f_spmc Like '%{F}%' order by da.f_spbm)SQL")},
        {"name D", MultiNameSql(TDbKind::Db2, F), qualified(Expand(R"SQL(Select distinct da.f_spbm,da.f_spmc,f_phhs,f_zmqy,isnull(cs.f_csmc,'') f_csmc,da.f_ggxh,da.f_mj,da.f_xsdj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(tm.f_zmmc,'') f_zmmc,isnull(tm.f_zmgg,'') f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join (Select a.*,zm.f_zmmc,zm.f_ggxh f_zmgg from tbsptm a left join tbzmda zm on a.f_spbm=zm.f_spbm and  a.f_zmbm=zm.f_zmbm and f_spbm in (select f_spbm from tbspda where f_spmc Like '%{F}%') and f_xh = (select f_Xh from tbsptm where f_Spbm = A.f_spbm order by f_Dwbl desc fetch first 1 rows only)) tm on da.f_spbm=tm.f_spbm where da.f_spmc Like '%{F}%' order by da.f_spbm fetch first 1000 row only )SQL"))},
        {"article exact S", MultiSphhExactSql(TDbKind::SqlServer, F), Expand(R"SQL(Select distinct top 1000 da.f_spbm,da.f_sphh,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_mj,da.f_xsdj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,isnull(f_csmc,'') f_csmc,isnull(zm.f_ggxh,'') f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join tbsptm tm on da.f_spbm=tm.f_spbm and tm.f_Xh=(Select top 1 f_Xh from tbSptm where f_Spbm=da.f_Spbm and f_sptm<>'' order by f_Dwbl )  left join tbzmda zm on tm.f_zmbm=zm.f_zmbm and tm.f_spbm=zm.f_spbm where da.f_mj=1 and da.f_sphh = '{F}' order by da.f_spbm)SQL")},
        {"article exact D", MultiSphhExactSql(TDbKind::Db2, F), qualified(Expand(R"SQL(Select distinct da.f_spbm,da.f_sphh,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_mj,da.f_xsdj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(tm.f_zmmc,'') f_zmmc,isnull(cs.f_csmc,'') f_csmc,isnull(tm.f_zmgg,'') f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm  left join (Select a.*,zm.f_zmmc,zm.f_ggxh f_zmgg from tbsptm a left join tbzmda zm on a.f_spbm=zm.f_spbm and a.f_zmbm=zm.f_zmbm and f_spbm in (select f_spbm from tbspda where f_mj=1 and f_sphh ='{F}') and f_xh = (select f_Xh from tbsptm where f_Spbm = A.f_spbm order by f_Dwbl desc fetch first 1 rows only)) tm on da.f_spbm=tm.f_spbm where da.f_mj=1 and da.f_sphh = '{F}' order by da.f_spbm fetch first 1000 row only )SQL"))},
        {"article prefix S", MultiSphhPrefixSql(TDbKind::SqlServer, F), Expand(R"SQL(Select distinct top 1000 da.f_spbm,da.f_sphh,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_mj,da.f_xsdj,IsNull(tm.f_sptm,'') f_sptm ,isnull(tm.f_zmbm,'') f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,isnull(cs.f_csmc,'') f_csmc,isnull(zm.f_ggxh,'') f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join tbsptm tm on da.f_spbm=tm.f_spbm and tm.f_Xh=(Select top 1 f_Xh from tbSptm where f_Spbm=da.f_Spbm and f_sptm<>'' order by f_Dwbl ) left join tbzmda zm on tm.f_zmbm=zm.f_zmbm and tm.f_spbm=zm.f_spbm where da.f_mj=1 and da.f_sphh Like '{F}%' order by da.f_spbm)SQL")},
        {"article prefix D", MultiSphhPrefixSql(TDbKind::Db2, F),
         qualified(Expand(R"SQL(Select distinct da.f_spbm,da.f_sphh,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_mj,da.f_xsdj,IsNull(tm.f_sptm,'') f_sptm ,isnull(tm.f_zmbm,'') f_zmbm,isnull(tm.f_zmmc,'') f_zmmc,isnull(cs.f_csmc,'') f_csmc,isnull(tm.f_zmgg,'') f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm  left join (Select a.*,zm.f_zmmc,zm.f_ggxh f_zmgg from tbsptm a left join tbzmda zm on a.f_spbm=zm.f_spbm and a.f_zmbm=zm.f_zmbm where f_spbm in (select f_spbm from tbspda where f_mj=1 and f_sphh Like '{F}%') and f_xh = (select f_Xh from tbsptm where f_Spbm = A.f_spbm order by f_Dwbl desc fetch first 1 rows only)) tm on da.f_spbm=tm.f_spbm where f_mj=1 and f_sphh Like '{F}%' order by f_spbm fetch first 1000 row only )SQL")).replace(QStringLiteral("tm.f_spbm where f_mj=1"), QStringLiteral("tm.f_spbm where da.f_mj=1"))
             .replace(QStringLiteral("order by f_spbm fetch"), QStringLiteral("order by da.f_spbm fetch"))},
        {"barcode S", MultiBarcodeSql(TDbKind::SqlServer, F), Expand(R"SQL(Select distinct top 1000 tm.f_spbm,tm.f_sptm,tm.f_zmbm,IsNull(zm.f_zmmc,'') f_zmmc,IsNull(zm.f_ggxh,'') f_zmgg,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_mj,da.f_xsdj from tbsptm tm left join tbzmda zm on tm.f_zmbm=zm.f_zmbm and tm.f_spbm=zm.f_spbm,tbspda da where tm.f_spbm=da.f_spbm and tm.f_sptm Like '{F}%' order by tm.f_spbm)SQL")},
        {"barcode D", MultiBarcodeSql(TDbKind::Db2, F), Expand(R"SQL(Select distinct tm.f_spbm,tm.f_sptm,tm.f_zmbm,IsNull(zm.f_zmmc,'') f_zmmc,IsNull(zm.f_ggxh,'') f_zmgg,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_mj,da.f_xsdj from tbsptm tm left join tbzmda zm on tm.f_zmbm=zm.f_zmbm and tm.f_spbm=zm.f_spbm,tbspda da where tm.f_spbm=da.f_spbm and tm.f_sptm Like '{F}%' order by tm.f_spbm  fetch first 1000 row only )SQL")},
        {"barcode level", MultiBarcodeLevelSql(2, F), Expand(R"SQL(Select distinct da.f_spbm,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_mj,da.f_xsdj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,isnull(zm.f_ggxh,'') f_zmgg from tbspda da  left join tbsptm tm on da.f_spbm=tm.f_spbm  left join tbzmda zm on tm.f_zmbm=zm.f_zmbm and zm.f_spbm=tm.f_spbm where da.f_jb={L} and da.f_spbm Like '{F}%' order by da.f_spbm)SQL")},
        {"code level S", MultiCodeLevelSql(TDbKind::SqlServer, 2, F), Expand(R"SQL(Select distinct da.f_spbm,da.f_spmc,da.f_sphh,f_phhs,f_zmqy,isnull(cs.f_csmc,'') f_csmc,da.f_ggxh,da.f_mj,da.f_xsdj,IsNull(tm.f_sptm,'') f_Sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,isnull(zm.f_ggxh,'') f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join tbsptm tm on da.f_spbm=tm.f_spbm and tm.f_Xh=(Select top 1 f_Xh from tbSptm where f_Spbm=da.f_Spbm and f_sptm<>'' order by f_Dwbl )  left  join tbzmda zm on tm.f_zmbm=zm.f_zmbm and tm.f_spbm=zm.f_spbm where da.f_jb={L} and da.f_spbm Like '{F}%' order by da.f_spbm)SQL")},
        {"code level D", MultiCodeLevelSql(TDbKind::Db2, 2, F), Expand(R"SQL(Select distinct da.f_spbm,da.f_spmc,da.f_sphh,f_phhs,f_zmqy,isnull(cs.f_csmc,'') f_csmc,da.f_ggxh,da.f_mj,da.f_xsdj,IsNull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(tm.f_zmmc,'') f_zmmc,isnull(tm.f_zmgg,'') f_zmgg    from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join (Select a.*,zm.f_zmmc,zm.f_ggxh f_zmgg from tbsptm a left join tbzmda zm on a.f_zmbm=zm.f_zmbm and a.f_spbm=zm.f_spbm where a.f_spbm Like '{F}%' and f_xh = (select f_Xh from tbsptm where f_Spbm = A.f_spbm order by f_Dwbl desc fetch first 1 rows only)) tm  on da.f_spbm=tm.f_spbm where da.f_jb={L} and da.f_spbm Like '{F}%' order by da.f_spbm)SQL")},
        {"fill by barcode", MultiFillBarcodeSql(C), Expand(QString::fromUtf8(R"SQL(Select da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_jb,da.f_mj,tm.f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,isnull(zm.f_ggxh,'') f_zmgg,tm.f_xh,tm.f_jldw f_jldw_,tm.f_dwbl,da.f_xsdj f_xsdj_ from tbspda da ,tbsptm tm left join tbzmda zm on tm.f_zmbm=zm.f_zmbm and tm.f_spbm=zm.f_spbm where da.f_spbm=tm.f_spbm and tm.f_sptm ='{K}')SQL").replace("{K}", "{C}").toUtf8().constData())},
        {"fill S", MultiFillSql(TDbKind::SqlServer, C), Expand(QString::fromUtf8(R"SQL(Select top 1 da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,isnull(cs.f_csmc,'') f_csmc,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_jb,da.f_mj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(tm.f_zmmc,'') f_zmmc,isnull(tm.f_zmgg,'') f_zmgg,isnull(tm.f_xh,0) f_xh,isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join (Select top 1 a.*,zm.f_zmmc,zm.f_ggxh f_zmgg from tbsptm a,tbzmda zm  where a.f_zmbm=zm.f_zmbm and a.f_spbm=zm.f_spbm and a.f_spbm ='{K}' and a.f_sptm<>'' order by f_Dwbl) tm on da.f_spbm=tm.f_spbm where da.f_spbm ='{K}')SQL").replace("{K}", "{C}").toUtf8().constData())},
        {"fill D", MultiFillSql(TDbKind::Db2, C), Expand(QString::fromUtf8(R"SQL(Select da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,isnull(cs.f_csmc,'') f_csmc,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_jb,da.f_mj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(tm.f_zmmc,'') f_zmmc,isnull(tm.f_zmgg,'') f_zmgg,isnull(tm.f_xh,0) f_xh,isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join (Select a.*,zm.f_zmmc,zm.f_ggxh f_zmgg from tbsptm a,tbzmda zm where a.f_zmbm=zm.f_zmbm and a.f_spbm=zm.f_spbm and a.f_spbm ='{K}' and a.f_sptm<>'' order by f_Dwbl fetch first 1 rows only) tm on da.f_spbm=tm.f_spbm where da.f_spbm ='{K}' )SQL").replace("{K}", "{C}").toUtf8().constData())},
    });
}

// Partner, department and single-table lookups. Partner and department texts take the type filter
// as a finished condition, and the department texts also take a condition block built by
// DeptConditions.
TEST(LookupSql, PartnerDepartmentAndFlatStatements)
{
    // Department type filter. It replaces Expand's fixed {TF} value in each department
    // expectation.
    const QString tf = QStringLiteral("f_bmlx='00'");
    // Condition block for the department rows, built from unit h's, flag "0" and an already
    // parenthesised code list. It is checked only through the statements that embed it. Those
    // expectations require exactly {HS}{KZ}{IN}, that is " And f_Hsdwh = 'h''s'  And f_kzbz ='0'
    // And f_bmbm in ('01','02') ", so the unit is quoted and doubled while the list goes in as
    // given.
    const QString conds = DeptConditions(QStringLiteral("h's"), QStringLiteral("0"), QStringLiteral("('01','02')"));
    // Runs Expand first and then swaps the expanded partner filter f_cslx='0' for tf. The search
    // has to use the expanded text, because {TF} is gone by then. The lambda captures tf by
    // reference, which stays valid for the whole test.
    const auto dept = [&](const char* Text) { return Expand(Text).replace(QStringLiteral("f_cslx='0'"), tf); };
    // Blank placement differs by dialect and must match. Department name S puts the conditions
    // straight after the Like with no ordering, while name D puts a blank before them and "order
    // by f_bmbm" right after. The no-conditions row expects four blanks between the Like and order
    // by. Mnemonic rows change only the filtered column (f_csmc to f_zjf, f_zmbm to f_zmmc) and
    // keep the order column. Pack unit pick puts the number 3 unquoted into f_xh.
    ExpectAll({
        {"current period", SysCurrentPeriodSql(), Expand(R"SQL(Select f_Csz from tbSysMsg Where f_Csmc='dqny')SQL")},
        {"dept code length S", DeptCodeLenSql(TDbKind::SqlServer), Expand(R"SQL(select top 1 len(f_bmbm) f_len from tbbmda where f_jb=1)SQL")},
        {"dept code length D", DeptCodeLenSql(TDbKind::Db2), Expand(R"SQL(select len(f_bmbm) f_len from tbbmda where f_jb=1 fetch first 1 row only)SQL")},
        {"partner name S", PartnerNameSql(TDbKind::SqlServer, false, TF, F), Expand(R"SQL(Select top 1000 f_csbm,f_csmc,f_zjf,f_mj,f_kzbz,f_lxr,f_dh,f_dz,f_Cz,f_sh from tbcsda where ({TF}) and  f_csmc Like '%{F}%' order by f_csbm )SQL")},
        {"partner name D", PartnerNameSql(TDbKind::Db2, false, TF, F), Expand(R"SQL(Select f_csbm,f_csmc,f_zjf,f_mj,f_kzbz,f_lxr,f_dh,f_dz,f_Cz,f_sh from tbcsda where ({TF}) and  f_csmc Like '%{F}%' order by f_csbm fetch first 1000 row only)SQL")},
        {"partner mnemonic S", PartnerNameSql(TDbKind::SqlServer, true, TF, F),
         Expand(R"SQL(Select top 1000 f_csbm,f_csmc,f_zjf,f_mj,f_kzbz,f_lxr,f_dh,f_dz,f_Cz,f_sh from tbcsda where ({TF}) and  f_csmc Like '%{F}%' order by f_csbm )SQL").replace(QStringLiteral(") and  f_csmc Like '%"), QStringLiteral(") and  f_zjf Like '%"))},
        {"partner mnemonic D", PartnerNameSql(TDbKind::Db2, true, TF, F),
         Expand(R"SQL(Select f_csbm,f_csmc,f_zjf,f_mj,f_kzbz,f_lxr,f_dh,f_dz,f_Cz,f_sh from tbcsda where ({TF}) and  f_csmc Like '%{F}%' order by f_csbm fetch first 1000 row only)SQL").replace(QStringLiteral(") and  f_csmc Like '%"), QStringLiteral(") and  f_zjf Like '%"))},
        {"partner minimum level", PartnerMinLevelSql(TF, F), Expand(R"SQL(Select min(f_jb) as m_jb from tbcsda where ({TF}) and f_csbm Like '{F}%')SQL")},
        {"partner level", PartnerLevelSql(TF, 2, F), Expand(R"SQL(Select f_csbm,f_csmc,f_zjf,f_mj,f_kzbz,f_lxr,f_dh,f_dz,f_Cz,f_sh from tbcsda where ({TF}) and f_jb={L} and  f_csbm Like '{F}%' order by f_csbm )SQL")},
        {"partner pick", PartnerPickSql(C), Expand(R"SQL(select f_csbm,f_csmc,f_zjf,f_jb,f_kzbz,f_lxr,f_dh,f_dz,f_sh,f_mj from tbcsda where f_csbm='{C}')SQL")},
        {"dept name S", DeptNameSql(TDbKind::SqlServer, tf, F, conds), dept(R"SQL(Select Top 1000 * from tbbmda where ({TF}) and  f_bmmc Like '%{F}%'{HS}{KZ}{IN})SQL")},
        {"dept name D", DeptNameSql(TDbKind::Db2, tf, F, conds), dept(R"SQL(Select * from tbbmda where ({TF}) and  f_bmmc Like '%{F}%' {HS}{KZ}{IN}order by f_bmbm fetch first 1000 row only)SQL")},
        {"dept name D, no conditions", DeptNameSql(TDbKind::Db2, tf, F, DeptConditions(QStringLiteral(" "), QString(), QString())),
         dept(R"SQL(Select * from tbbmda where ({TF}) and  f_bmmc Like '%{F}%' {HS}{KZ}{IN}order by f_bmbm fetch first 1000 row only)SQL").replace(QStringLiteral(" And f_Hsdwh = 'h''s'  And f_kzbz ='0'  And f_bmbm in ('01','02') "), QStringLiteral("   "))},
        {"dept minimum level", DeptMinLevelSql(tf, F, conds), dept(R"SQL(Select min(f_jb) as m_jb from tbbmda where ({TF}) and f_bmbm Like '{F}%'{HS}{KZ}{IN})SQL")},
        {"dept level", DeptLevelSql(tf, 2, F, conds), dept(R"SQL(Select * from tbbmda where ({TF}) and f_jb={L} and  f_bmbm Like '{F}%' {HS}{KZ}{IN} order by f_bmbm)SQL")},
        {"dept pick", DeptPickSql(C), Expand(R"SQL(select f_bmbm,f_bmmc,f_bmlx,f_jb,f_mj,f_pszq from tbbmda where f_bmbm='{C}' order by f_bmbm)SQL")},
        {"pack units", PackUnitsSql(C), Expand(QString::fromUtf8(R"SQL(Select f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where f_dwbl>1 and f_spbm='{+}{`FGoodsCode`}{+}' order by f_xh)SQL").replace("{+}", "").replace("{`FGoodsCode`}", "{C}").toUtf8().constData())},
        {"pack unit pick", PackUnitPickSql(3, C),
         Expand(QString::fromUtf8(R"SQL(Select f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where f_xh={C} and f_spbm='{`FGoodsCode`}')SQL").replace("f_xh={C}", "f_xh=3").replace("{`FGoodsCode`}", "{C}").toUtf8().constData())},
        {"reason by mnemonic", ReasonSql(true, F), Expand(QString::fromUtf8(R"SQL(Select f_yybm,f_zjf,f_yymc from tbYyda where f_yybm<'9000' and  f_zjf Like '{+}{`FFilter`}{+}%')SQL").replace("{+}", "").replace("{`FFilter`}", "{F}").toUtf8().constData())},
        {"reason by code", ReasonSql(false, F), Expand(QString::fromUtf8(R"SQL(Select f_yybm,f_zjf,f_yymc from tbYyda where f_yybm<'9000' and f_yybm Like '{+}{`FFilter`}{+}%')SQL").replace("{+}", "").replace("{`FFilter`}", "{F}").toUtf8().constData())},
        {"sub-code by code", SubCodeSql(false, C, F),
         Expand(QString::fromUtf8(R"SQL( select f_zmbm,f_zmmc,f_ggxh from tbZmda  where f_spbm='{+}{`GoodsCode`}{+}' and f_zmbm Like '{+}{`FFilter`}{+}%' order by f_zmbm)SQL").replace("{+}", "").replace("{`GoodsCode`}", "{C}").replace("{`FFilter`}", "{F}").toUtf8().constData())},
        {"sub-code by name", SubCodeSql(true, C, F),
         Expand(QString::fromUtf8(R"SQL( select f_zmbm,f_zmmc,f_ggxh from tbZmda  where f_spbm='{+}{`GoodsCode`}{+}' and f_zmbm Like '{+}{`FFilter`}{+}%' order by f_zmbm)SQL").replace("{+}", "").replace("{`GoodsCode`}", "{C}").replace("{`FFilter`}", "{F}").toUtf8().constData())
             .replace(QStringLiteral("' and f_zmbm Like '"), QStringLiteral("' and f_zmmc Like '"))},
    });
}

// Code-and-name master data. This covers generic generators that take a table and column names,
// fixed-table lookups for customers, check areas, channel fees, storage and auxiliary classes, and
// the display-item statements whose condition block comes from DisplayItemConditions.
TEST(LookupSql, FurtherMasterDataStatements)
{
    // Table and column names go in as identifiers. The expected texts show them spliced in
    // unquoted, unlike the filter, which is quoted and doubled.
    const QString tb = QStringLiteral("tbfxkhflda"), cd = QStringLiteral("f_khflbm"), nm = QStringLiteral("f_khflmc");
    // DB2 form of the name lookup, written once. The server row derives from it by inserting "Top
    // 1000 " after the only "Select " and deleting the fetch clause, so both dialects share the
    // same columns and condition.
    const QString fxName = Expand(R"SQL(Select f_khflbm,f_khflmc,f_mj from tbfxkhflda where f_khflmc Like '%{F}%' fetch first 1000 row only)SQL");
    // Builds the expected CodeNameAtLevelSql text for any table. The level 3 goes in unquoted and
    // the filter is matched as a prefix on the name column, or on the code column when ByName is
    // false. A second prefix test then checks the code column against p''x. For tbsqda by name
    // this yields "where f_jb=3 and  f_sqmc Like 'a''b%' and  f_sqbm Like 'p''x%'".
    const auto atLevel = [](const char* Table, const char* Code, const char* Name, bool ByName) {
        // The backticked markers are filled before Expand: the level becomes 3 and the prefix
        // becomes {P}, which Expand then turns into p''x.
        QString s = QString::fromUtf8(R"SQL(Select f_bmflbm,f_bmflmc,f_mj from tbbmflda where f_jb={`Level`} and  f_bmflmc Like '{F}%' and  f_bmflbm Like '{`Prefix`}%')SQL").replace("{`Level`}", "3").replace("{`Prefix`}", "{P}");
        // The column swap runs while the template still uses the tbbmflda names. As a result,
        // by-code texts test the code column twice, once against the filter and once against the
        // prefix.
        if (!ByName)
            s.replace(QStringLiteral(" and  f_bmflmc Like '"), QStringLiteral(" and  f_bmflbm Like '"));
        // Renames the table and both columns last, so the same template serves every table. For
        // tbbmflda the renames change nothing. The result goes back through UTF-8 because Expand
        // takes a char pointer.
        return Expand(s.replace("tbbmflda", Table).replace("f_bmflbm", Code).replace("f_bmflmc", Name).toUtf8().constData());
    };
    // The customer expectations always restrict f_cslx to '1' and '2'. This level text fills in
    // level 2 and uses the quoted filter as a code prefix. The name row keeps the blank before the
    // comma in "f_csbm ,f_csmc", which the generator must match.
    const QString c2Level = Expand(R"SQL(SELECT f_csbm ,f_csmc,f_mj FROM tbcsda WHERE f_cslx in('1', '2') AND f_jb = {L} AND f_csbm like '{F}%')SQL");
    // The department's own condition and the unit condition end in a blank, so that they
    // join each other and the clause after them.
    const QString exConds = Expand(R"SQL(and (da.f_bmbm='' or da.f_bmbm in (select f_bmbm from tbbmda where f_hsdwh='{`DeptAccUnit`}')))SQL").replace("{`DeptAccUnit`}", "d''a") + QStringLiteral(" ")
        + Expand(R"SQL(and da.f_hsdwh='{`AccUnit`}')SQL").replace("{`AccUnit`}", "h''s") + QStringLiteral(" ");
    // Shared head of the display-item name and level texts. It holds the item columns, then a
    // correlated subquery for the latest f_jsrq over bills of channel t''d that skips bill b''n
    // and takes only states '1' and '2', then the item table filtered by the same channel. The
    // level row trims the trailing " And da.f_ztbz='0'" with chopped, which relies on exHead
    // ending with exactly that text, and appends it again before its level conditions.
    const QString exHead = QStringLiteral("da.f_clxmbm,da.f_clxmmc,da.f_hsdwh,da.f_sfbz,da.f_xmsx,da.f_xmzt,")
        + Expand(R"SQL((select max(zb.f_jsrq) from tbTdspzb zb,tbTdspcb cb where zb.f_Tdbm = '{`Channel`}' and zb.f_hsdwh=cb.f_hsdwh and cb.f_hsdwh=da.f_hsdwh And zb.f_djh=cb.f_djh and zb.f_djh<>'{`ExcludeBillNo`}' and cb.f_xmbm=da.f_clxmbm and zb.f_zt in ('1','2')) f_maxjsrq,)SQL").replace("{`Channel`}", "t''d").replace("{`ExcludeBillNo`}", "b''n")
        + QStringLiteral("da.f_mj ") + Expand(R"SQL(from tbTdclxmda da where da.f_Tdbm = '{`Channel`}' And da.f_ztbz='0')SQL").replace("{`Channel`}", "t''d");
    // The DB2 check-area and storage name texts have no blank before "order by". A storage split
    // value of 1 appends " and ckda.f_jb<=1" or " and f_jb<=1", while 0 adds nothing, and the
    // warehouse code length puts the level bare after "f_jb=". DisplayItemConditions gives both
    // conditions for two different units, only the unit condition when the units match, and an
    // empty string when both are empty. Auxiliary class level -1 selects f_mj=1 and filters
    // f_flbm, while scheme id 7 stays unquoted.
    ExpectAll({
        {"customer class name S", CodeNameNameSql(TDbKind::SqlServer, tb, cd, nm, F),
         QString(fxName).replace(QStringLiteral("Select "), QStringLiteral("Select Top 1000 ")).replace(QStringLiteral(" fetch first 1000 row only"), QString())},
        {"customer class name D", CodeNameNameSql(TDbKind::Db2, tb, cd, nm, F), fxName},
        {"customer class minimum level", CodeNameMinSql(tb, cd, F), Expand(R"SQL(Select min(f_jb) as m_jb from tbfxkhflda where f_khflbm Like '{F}%')SQL")},
        {"customer class level", CodeNameLevelSql(tb, cd, nm, 2, F), Expand(R"SQL(Select f_khflbm,f_khflmc,f_mj from tbfxkhflda where f_jb={L} and  f_khflbm Like '{F}%')SQL")},
        {"customer class pick", CodeNamePickSql(tb, cd, nm, C), Expand(R"SQL(select f_khflbm,f_khflmc,f_jb,f_mj from tbfxkhflda where f_khflbm='{C}')SQL")},
        {"document dept class pick", CodeNamePickSql(QStringLiteral("tbdjbmflda"), QStringLiteral("f_bmflbm"), QStringLiteral("f_bmflmc"), C), Expand(R"SQL(select f_bmflbm,f_bmflmc,f_jb,f_mj from tbdjbmflda where f_bmflbm='{C}')SQL")},
        {"dept class pick", CodeNamePickSql(QStringLiteral("tbbmflda"), QStringLiteral("f_bmflbm"), QStringLiteral("f_bmflmc"), C), Expand(R"SQL(select f_bmflbm,f_bmflmc,f_jb,f_mj from tbbmflda where f_bmflbm='{C}')SQL")},
        {"trade area pick", CodeNamePickSql(QStringLiteral("tbsqda"), QStringLiteral("f_sqbm"), QStringLiteral("f_sqmc"), C), Expand(R"SQL(select f_sqbm,f_sqmc,f_jb,f_mj from tbsqda where f_sqbm='{C}')SQL")},
        {"dept class at a level, by name", CodeNameAtLevelSql(QStringLiteral("tbbmflda"), QStringLiteral("f_bmflbm"), QStringLiteral("f_bmflmc"), 3, true, F, QStringLiteral("p'x")),
         atLevel("tbbmflda", "f_bmflbm", "f_bmflmc", true)},
        {"dept class at a level, by code", CodeNameAtLevelSql(QStringLiteral("tbbmflda"), QStringLiteral("f_bmflbm"), QStringLiteral("f_bmflmc"), 3, false, F, QStringLiteral("p'x")),
         atLevel("tbbmflda", "f_bmflbm", "f_bmflmc", false)},
        {"trade area at a level", CodeNameAtLevelSql(QStringLiteral("tbsqda"), QStringLiteral("f_sqbm"), QStringLiteral("f_sqmc"), 3, true, F, QStringLiteral("p'x")),
         atLevel("tbsqda", "f_sqbm", "f_sqmc", true)},
        {"customer name", Customer2NameSql(F), QStringLiteral("SELECT f_csbm ,f_csmc,f_mj ") + Expand(R"SQL(FROM tbcsda WHERE f_cslx in('1', '2') AND f_csmc like '%{F}%')SQL")},
        {"customer minimum level", Customer2MinSql(F), Expand(R"SQL(SELECT min(f_jb) as m_jb FROM tbcsda WHERE f_cslx in('1', '2') AND f_csbm like '{F}%')SQL")},
        {"customer level", Customer2LevelSql(2, F), c2Level},
        {"customer pick", Customer2PickSql(C), Expand(R"SQL(SELECT f_csbm, f_csmc, f_jb,f_mj FROM tbcsda WHERE f_cslx in('1', '2') AND f_csbm = '{C}')SQL")},
        {"check area name S", CheckAreaNameSql(TDbKind::SqlServer, F), Expand(R"SQL(Select distinct f_qybm,f_qymc,f_jb,f_mj from tbpdqy where f_qymc Like )SQL") + QStringLiteral("'%a''b%'")},
        // tbpdqy has no f_bmbm: the DB2 text orders by the area code.
        {"check area name D", CheckAreaNameSql(TDbKind::Db2, F),
         Expand(R"SQL(Select distinct f_qybm,f_qymc,f_jb,f_mj from tbpdqy where f_qymc Like )SQL") + QStringLiteral("'%a''b%'") + QString::fromUtf8(R"SQL(order by f_bmbm fetch first 1000 row only)SQL").replace("f_bmbm", "f_qybm")},
        {"check area minimum level", CheckAreaMinSql(F),
         Expand(R"SQL(Select min(f_jb) as m_jb from tbfxkhflda where f_khflbm Like '{F}%')SQL").replace(QStringLiteral("tbfxkhflda"), QStringLiteral("tbpdqy")).replace(QStringLiteral("f_khflbm"), QStringLiteral("f_qybm"))},
        {"check area level", CheckAreaLevelSql(2, F), Expand(R"SQL(Select * from tbpdqy where  f_jb={L} and  f_qybm Like '{F}%'  order by f_qybm)SQL")},
        {"check area pick", CheckAreaPickSql(C), Expand(R"SQL( select * from tbpdqy where f_qybm='{C}')SQL")},
        {"channel fee name S", ChannelFeeNameSql(TDbKind::SqlServer, F), Expand(R"SQL(select top 1000 f_clxmbm,f_clxmmc,f_sfbz,f_mj,f_jb from tbtdclxmda xm,tbtdda td where f_mj=1 and xm.f_tdbm=td.f_tdbm and f_clxmmc like '%{F}%' order by f_clxmbm )SQL")},
        {"channel fee minimum level", ChannelFeeMinSql(F), Expand(R"SQL(Select min(f_jb) as m_jb from tbtdclxmda where f_clxmbm like '{F}%')SQL")},
        {"channel fee level", ChannelFeeLevelSql(2, F), Expand(R"SQL( select f_clxmbm,f_clxmmc,f_sfbz,f_mj from tbtdclxmda xm,tbtdda td where xm.f_tdbm=td.f_tdbm and xm.f_jb={L} and f_clxmbm like '{F}%' order by f_clxmbm)SQL")},
        {"channel fee pick", ChannelFeePickSql(C), Expand(R"SQL( select f_clxmbm,f_clxmmc,f_sfbz,f_jb,f_mj from tbtdclxmda xm,tbtdda td where xm.f_tdbm=td.f_tdbm and f_clxmbm='{C}'  order by f_clxmbm)SQL")},
        {"storage name S", StorageNameSql(TDbKind::SqlServer, F, 0), Expand(R"SQL(Select Top 1000 f_ckbm,f_ckmc,f_mj from tbckda where f_ckmc Like '%{F}%')SQL")},
        {"storage name D", StorageNameSql(TDbKind::Db2, F, 0), Expand(R"SQL(Select f_ckbm,f_ckmc,f_mj from tbckda where f_ckmc Like '%{F}%'order by f_ckbm fetch first 1000 row only)SQL")},
        {"storage minimum level", StorageMinSql(F, 0), Expand(R"SQL(Select min(f_jb) as m_jb from tbckda where f_ckbm Like '{F}%')SQL")},
        {"storage level", StorageLevelSql(2, F, 0), Expand(R"SQL(Select ckda.f_ckbm,ckda.f_ckmc,ckda.f_mj from tbckda ckda where ckda.f_jb={L} and ckda.f_ckbm Like '{F}%')SQL")},
        {"storage level with stock", StorageStockLevelSql(QStringLiteral("202403"), C, 2, F, 0),
         Expand(QString::fromUtf8(R"SQL(Select ckda.f_ckbm,ckda.f_ckmc,ckda.f_mj,isnull(cksl.f_qcsl+cksl.f_jhsl+cksl.f_yrsl+cksl.f_brsl+cksl.f_sysl+cksl.f_pssl-cksl.f_xssl-cksl.f_ycsl-cksl.f_bcsl-cksl.f_shsl-cksl.f_phsl,0) f_hjsl from tbckda ckda left join tb{`FCurYM`}_ckslyhj cksl on (ckda.f_ckbm=cksl.f_ckbm and cksl.f_spbm='{goods}{code}') where ckda.f_jb={L} and  ckda.f_ckbm Like '{F}%')SQL").replace("{`FCurYM`}", "{Y}").replace("{goods}{code}", "{C}").toUtf8().constData())},
        {"storage level, split", StorageLevelSql(2, F, 1), Expand(R"SQL(Select ckda.f_ckbm,ckda.f_ckmc,ckda.f_mj from tbckda ckda where ckda.f_jb={L} and ckda.f_ckbm Like '{F}%')SQL") + QStringLiteral(" and ckda.f_jb<=1")},
        {"storage minimum level, split", StorageMinSql(F, 1), Expand(R"SQL(Select min(f_jb) as m_jb from tbckda where f_ckbm Like '{F}%')SQL") + QStringLiteral(" and f_jb<=1")},
        {"storage pick", StoragePickSql(C), Expand(R"SQL(select f_ckbm,f_ckmc,f_jb,f_mj from tbckda where f_ckbm='{C}')SQL")},
        {"split level parameter", SplitLevelParamSql(), Expand(R"SQL(select f_csz from tbsysmsg where f_csmc='fgckjb')SQL")},
        {"deepest final warehouse", StorageMaxLevelSql(), Expand(R"SQL(select isnull(max(f_jb),0) f_jb from tbckda where f_mj=1)SQL")},
        {"warehouse code length", StorageCodeLenSql(2), Expand(R"SQL(select distinct isnull(len(f_ckbm),20) f_len from tbckda where f_jb=)SQL") + QStringLiteral("2")},
        {"display item conditions", DisplayItemConditions(QStringLiteral("h's"), QStringLiteral("d'a")), exConds},
        {"display item conditions, same unit", DisplayItemConditions(QStringLiteral("h's"), QStringLiteral("h's")),
         Expand(R"SQL(and da.f_hsdwh='{`AccUnit`}')SQL").replace("{`AccUnit`}", "h''s") + QStringLiteral(" ")},
        {"display item conditions, none", DisplayItemConditions(QString(), QString()), QString()},
        {"display item name S", DisplayItemNameSql(TDbKind::SqlServer, QStringLiteral("t'd"), QStringLiteral("b'n"), F, exConds),
         QStringLiteral("Select Top 1000 ") + exHead + QStringLiteral(" and da.f_clxmmc Like '%a''b%' ") + exConds + QStringLiteral(" order by da.f_clxmbm")},
        {"display item name D", DisplayItemNameSql(TDbKind::Db2, QStringLiteral("t'd"), QStringLiteral("b'n"), F, exConds),
         QStringLiteral("Select ") + exHead + QStringLiteral(" and da.f_clxmmc Like '%a''b%' ") + exConds + QStringLiteral(" order by da.f_clxmbm  fetch first 1000 row only")},
        {"display item level", DisplayItemLevelSql(QStringLiteral("t'd"), QStringLiteral("b'n"), 2, F, exConds),
         QStringLiteral("Select ") + exHead.chopped(QStringLiteral(" And da.f_ztbz='0'").size()) + Expand(R"SQL( And da.f_ztbz='0' and da.f_jb={L} and  da.f_clxmbm Like '{F}%' )SQL") + exConds + QStringLiteral(" order by da.f_clxmbm")},
        // The minimum level is taken over the rows the level statement can list (this channel,
        // in use, these units): over all items it may name a level where the list is empty.
        {"display item minimum level", DisplayItemMinSql(QStringLiteral("t'd"), F, exConds),
         QStringLiteral("Select min(da.f_jb) as m_jb from tbTdclxmda da where da.f_Tdbm = 't''d' And da.f_ztbz='0' and  da.f_clxmbm Like 'a''b%' ") + exConds},
        {"display item pick", DisplayItemPickSql(C), Expand(R"SQL(select f_clxmbm,f_clxmmc,f_sfbz,f_xmsx,f_xmzt,f_jb,f_mj,f_hsdwh from tbTdclxmda where f_clxmbm='{C}'  order by f_clxmbm)SQL")},
        {"aux class, final", GoodsAuxClassSql(7, -1, false, F),
         QString::fromUtf8(R"SQL(Select f_id,f_flbm,f_flmc,f_jb from tbspfzfl where f_id={`SchemeId})SQL").replace("{`SchemeId}", "7") + QStringLiteral(" and f_mj=1 and f_flbm Like 'a''b%'")},
        {"aux class, level, by name", GoodsAuxClassSql(7, 2, true, F),
         QString::fromUtf8(R"SQL(Select f_id,f_flbm,f_flmc,f_jb from tbspfzfl where f_id={`SchemeId})SQL").replace("{`SchemeId}", "7") + QStringLiteral(" and f_jb=2 and f_flmc Like 'a''b%'")},
        {"aux class ex minimum level", GoodsAuxClassExMinSql(7, F), Expand(R"SQL(Select min(f_jb) as m_jb from tbSpfzfl where f_ID = {`SchemeId`} And f_Flbm Like '{F}%')SQL").replace("{`SchemeId`}", "7")},
        {"aux class ex level", GoodsAuxClassExLevelSql(7, 2, F), Expand(R"SQL(Select * from tbSpfzfl where f_ID = {`SchemeId`} And f_Jb={L} and  f_Flbm Like '{F}%' order by f_Flbm)SQL").replace("{`SchemeId`}", "7")},
        {"aux class pick", GoodsAuxClassPickSql(C), Expand(R"SQL(select f_flbm,f_flmc,f_jb,f_mj from tbspfzfl where f_flbm='{C}')SQL")},
        {"aux class ex pick", GoodsAuxClassExPickSql(C, 7), Expand(R"SQL(select f_flbm,f_flmc,f_jb,f_mj from tbspfzfl where f_flbm='{C}')SQL") + QStringLiteral(" and f_id=7")},
    });
}

} // namespace
