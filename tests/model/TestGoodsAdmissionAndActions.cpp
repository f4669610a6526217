// The goods admission of the grid and of the import, and the order actions, on a scripted host.
#include "model/GoodsAdmission.h"
#include "model/HostProtocol.h"
#include "model/OrderAction.h"
#include "model/QuarnQueries.h"
#include "model/UnitQuarnSql.h"
#include "support/ScriptedHost.h"

#include <gtest/gtest.h>

namespace {

// Admit builds its scripted SQL texts from these codes. They must therefore match the codes passed
// to AdmitGoods, or the scripted answers never match.
const QString Code = QStringLiteral("G1");
const QString Supplier = QStringLiteral("S1");

// Each field drives one scripted answer, and the defaults describe goods that are admitted. A
// retail price of 0 makes the goods amount-controlled.
struct TFacts {
    bool InScope = true;
    bool PeriodKnown = true;
    bool Related = true;
    bool Restricted = false;
    bool Bundle = false;
    int Supplied = 1; // 1 yes, 0 no, -1 the host fails
    double RetailPrice = 3;
};

// Builds a one-column string packet with Count rows, each holding "x". Only 0 or 1 rows are used
// here, so every scripted fact is told by whether a row exists.
THostAnswer Rows(const char* Field, int Count)
{
    QList<QVariantList> Rows;
    for (int i = 0; i < Count; ++i)
        Rows.append({QStringLiteral("x")});
    return THostAnswer::Packet({{QString::fromLatin1(Field), ftString, 20}}, Rows);
}

// Scripts an answer for each question AdmitGoods may ask. The restriction query is scripted both
// with the rule department "01" and without one, since the grid chain sets that department and the
// import leaves it empty.
TAdmissionResult Admit(TScriptedHost& Host, const TFacts& F, bool GridChain)
{
    // Being out of scope is told by a failed host call that carries no messages.
    Host.On(QStringLiteral("IsGoodsInManagedScope"), F.InScope ? THostAnswer::Ok() : THostAnswer::Fail({}));
    Host.OnSql(SysCurrentPeriodSql(), Rows("f_csz", F.PeriodKnown ? 1 : 0));
    Host.OnSql(SupplierRelationSql(Code, Supplier), Rows("f_jyfs", F.Related ? 1 : 0));
    Host.OnSql(GoodsRestrictedSql(Code, QStringLiteral("01"), true, 1), Rows("f_spbm", F.Restricted ? 1 : 0));
    Host.OnSql(GoodsRestrictedSql(Code, QString(), true, 1), Rows("f_spbm", F.Restricted ? 1 : 0));
    Host.OnSql(BundleGoodsSql(Code), Rows("f_spbm", F.Bundle ? 1 : 0));
    // The supplier check answers with a failure carrying a message when Supplied is negative, and
    // otherwise with a boolean value.
    Host.OnQuery(qfCheckSupplierGoods, F.Supplied < 0 ? THostAnswer::Fail({QStringLiteral("查询失败")})
                                                      : THostAnswer::Value(F.Supplied == 1));
    TQuarnQueries Quarn(&Host);
    TGoodsAdmission Goods;
    Goods.GoodsCode = Code;
    Goods.RecvDept = QStringLiteral("0101");
    // Only the grid chain carries a rule department.
    Goods.RuleDept = GridChain ? QStringLiteral("01") : QString();
    Goods.SupplierCode = Supplier;
    Goods.StaffCode = QStringLiteral("0001");
    Goods.RetailPrice = F.RetailPrice;
    Goods.GridChain = GridChain;
    Goods.Period = QStringLiteral("202601");
    return AdmitGoods(Host, Quarn, Goods);
}

// Each case runs once as the grid chain and once as the import, each on a fresh host so that
// scripted answers and recorded calls do not leak between runs. The import does not stop on
// bundles or on the supplier check, and it meets the restriction before the supplier relation.
TEST(GoodsAdmission, TheGridsChainAndTheImports)
{
    struct TCase {
        const char* What;
        TFacts Facts;
        TAdmission Grid;
        TAdmission Import;
    };
    const TCase Cases[] = {
        {"admitted", {}, TAdmission::Admitted, TAdmission::Admitted},
        {"outside the scope", {.InScope = false}, TAdmission::OutOfScope, TAdmission::OutOfScope},
        // The grid reads the relation first, the import the rule.
        {"unrelated and restricted", {.Related = false, .Restricted = true}, TAdmission::NoSupplierRelation,
         TAdmission::Restricted},
        {"no current period", {.PeriodKnown = false}, TAdmission::RelationUnknown, TAdmission::RelationUnknown},
        {"a bundle", {.Bundle = true}, TAdmission::Bundle, TAdmission::Admitted},
        {"no longer supplied", {.Supplied = 0}, TAdmission::NotSupplied, TAdmission::Admitted},
        {"the supplier check fails", {.Supplied = -1}, TAdmission::SupplierCheckFailed, TAdmission::Admitted},
        {"amount-controlled", {.RetailPrice = 0}, TAdmission::AmountControlled, TAdmission::AmountControlled},
    };
    for (const TCase& C : Cases) {
        auto Grid = MakeCom<TScriptedHost>();
        const TAdmissionResult R = Admit(*Grid, C.Facts, true);
        EXPECT_EQ(R.Reason, C.Grid) << C.What;
        // Host error messages are checked only in the case where the supplier check itself failed.
        if (R.Reason == TAdmission::SupplierCheckFailed) {
            EXPECT_EQ(R.HostErrors.toStringList(), QStringList{QStringLiteral("查询失败")});
        }
        auto Import = MakeCom<TScriptedHost>();
        EXPECT_EQ(Admit(*Import, C.Facts, false).Reason, C.Import) << C.What;
        // The import never sends the supplier-goods query, which is why its cases where goods are
        // not supplied, or the check fails, still end up admitted.
        for (const THostCall& Call : Import->Calls())
            EXPECT_NE(Call.FuncNo, qfCheckSupplierGoods) << C.What;
    }
}

// Action requests are tab-joined: department, a fixed 2, bill number, staff code, name and, for a
// suspend, the note. A terminate leaves the note out even when one is given. An empty department
// becomes a leading empty field.
TEST(OrderAction, SendsTheActionsRequestAndTellsRefusals)
{
    auto Host = MakeCom<TScriptedHost>();
    EXPECT_TRUE(RunOrderAction(*Host, TOrderAction::Suspend, QStringLiteral("01"), QStringLiteral("202601000001"),
                               QStringLiteral("0001"), QStringLiteral("张三"), QStringLiteral("缺货"))
                    .Ok());
    EXPECT_EQ(Host->LastCall().FuncNo, ufSuspendBill);
    EXPECT_EQ(Host->LastCall().ParamsIn.toString(), QStringLiteral("01\t2\t202601000001\t0001\t张三\t缺货"));
    EXPECT_TRUE(RunOrderAction(*Host, TOrderAction::Terminate, QString(), QStringLiteral("202601000002"),
                               QStringLiteral("0001"), QStringLiteral("张三"), QStringLiteral("缺货"))
                    .Ok());
    EXPECT_EQ(Host->LastCall().FuncNo, ufTerminateBill);
    EXPECT_EQ(Host->LastCall().ParamsIn.toString(), QStringLiteral("\t2\t202601000002\t0001\t张三"));

    // A failing host update turns into a Refused status that carries the host's messages.
    Host->OnUpdate(ufConfirmBill, THostAnswer::Fail({QStringLiteral("单据已确认")}));
    TOrderActionResult R = RunOrderAction(*Host, TOrderAction::Confirm, QString(), QStringLiteral("202601000003"),
                                          QStringLiteral("0001"), QStringLiteral("张三"), QString());
    EXPECT_EQ(R.Status, TOrderActionResult::TStatus::Refused);
    EXPECT_EQ(R.HostErrors.toStringList(), QStringList{QStringLiteral("单据已确认")});

    // Records the number of calls so far to show that a bad request is never sent.
    const int Sent = Host->Calls().size();
    R = RunOrderAction(*Host, TOrderAction::Suspend, QString(), QStringLiteral("202601000004"),
                       QStringLiteral("0001"), QStringLiteral("张三"), QStringLiteral("a\tb"));
    // A tab in the note makes the request bad: the error text is set and the host gets no call.
    EXPECT_EQ(R.Status, TOrderActionResult::TStatus::BadRequest);
    EXPECT_FALSE(R.Error.isEmpty());
    EXPECT_EQ(Host->Calls().size(), Sent);
    EXPECT_EQ(OrderActionState(TOrderAction::Confirm), "0");
    EXPECT_EQ(OrderActionState(TOrderAction::Suspend), "1");
}

} // namespace
