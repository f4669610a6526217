/*
 * AdmitGoods runs the admission checks on one goods in a fixed order and stops at the first
 * refusal, recording its reason and any request error or host message lines. The query object
 * answers the relation, rule and bundle questions. The host answers the managed scope and, for the
 * grid chain, the supplier check.
 */
#include "model/GoodsAdmission.h"

#include "model/HostProtocol.h"
#include "model/QuarnQueries.h"
#include "model/UnitHostRequests.h"
#include "model/VornaskMIS_TLB.h"

TAdmissionResult AdmitGoods(ICoorDisp& Host, TQuarnQueries& Quarn, const TGoodsAdmission& Goods)
{
    TAdmissionResult Result;
    const auto Refuse = [&Result](TAdmission Reason) {
        Result.Reason = Reason;
        return Result;
    };
    if (!Host.IsGoodsInManagedScope(Goods.RecvDept, Goods.StaffCode, Goods.GoodsCode))
        return Refuse(TAdmission::OutOfScope);
    const auto Relation = [&] {
        QString DealMode;
        const int Found = Quarn.GetSupplierDealMode(Goods.GoodsCode, Goods.SupplierCode, DealMode);
        // GetSupplierDealMode's count decides: 0 means no relation, 1 admits, and any other value
        // means the relation could not be read.
        return Found == 0 ? TAdmission::NoSupplierRelation
            : Found != 1  ? TAdmission::RelationUnknown
                          : TAdmission::Admitted;
    };
    const auto Rule = [&] {
        return Quarn.IsGoodsRestricted(Goods.GoodsCode, Goods.RuleDept, true, 1) ? TAdmission::Restricted
                                                                                 : TAdmission::Admitted;
    };
    for (int Step = 0; Step < 2; ++Step) {
        // With GridChain the relation comes at step 0 and the rule at step 1; without it the rule
        // is checked first.
        const TAdmission Reason = (Step == 0) == Goods.GridChain ? Relation() : Rule();
        if (Reason != TAdmission::Admitted)
            return Refuse(Reason);
    }
    if (Goods.GridChain) {
        // A bundle check that fails lets the goods on, as it always did.
        if (Quarn.IsBundleGoods(Goods.GoodsCode) == 1)
            return Refuse(TAdmission::Bundle);
        const THostParams Params =
            SupplierGoodsParams(Goods.Period, Goods.GoodsCode, Goods.SupplierCode, Goods.RecvDept);
        // A request value refused before sending fills Error, not HostErrors.
        if (!Params.Ok()) {
            Result.Error = Params.Error();
            return Refuse(TAdmission::SupplierCheckFailed);
        }
        QVariant Data;
        QVariant Value = Params.Value();
        if (!Host.RunQueryFunction(qfCheckSupplierGoods, Data, Value)) {
            Result.HostErrors = Data;
            return Refuse(TAdmission::SupplierCheckFailed);
        }
        // The host's reply is read as a boolean; false means not supplied.
        if (!ReplyBoolean(Data))
            return Refuse(TAdmission::NotSupplied);
    }
    // Only an exact zero price counts as amount-controlled.
    if (Goods.RetailPrice == 0)
        return Refuse(TAdmission::AmountControlled);
    return Result;
}
