#pragma once
// Whether a goods may become a line of a direct-delivery order: the checks that a goods picked in
// the order grid and a goods of an import line both pass, as one routine. It answers the reason of
// a refusal; the grid words it in a box and the import in its log, each as the screen says it.

#include <QString>
#include <QVariant>

class ICoorDisp;
class TQuarnQueries;

enum class TAdmission {
    Admitted,
    OutOfScope,          // outside the operator's managed scope in the receiving department
    NoSupplierRelation,  // the supplier has no relation to the goods
    RelationUnknown,     // the relation could not be read (the business object has said why)
    Restricted,          // a sales-based or fresh goods
    Bundle,              // a bundle goods
    NotSupplied,         // the host: no relation, or the supplier has cleared out
    SupplierCheckFailed, // the host could not answer that: HostErrors, or Error for a bad request
    AmountControlled,    // an amount-controlled goods: no retail price
};

struct TGoodsAdmission {
    QString GoodsCode;
    QString RecvDept;     // the receiving department
    QString RuleDept;     // the department whose sales-based or fresh rule counts; "" the general one
    QString SupplierCode;
    QString StaffCode;
    double RetailPrice = 0;
    // The order grid's chain: the supplier relation before the sales-based or fresh rule, then
    // bundle goods and the host's supplier check for Period. The import reads the rule first and
    // asks neither.
    bool GridChain = false;
    QString Period;
};

struct TAdmissionResult {
    TAdmission Reason = TAdmission::Admitted;
    QString Error;
    QVariant HostErrors;
    bool Ok() const { return Reason == TAdmission::Admitted; }
};

// The checks in order: managed scope, the relation and the rule (in the chain's order), bundle and
// the host's supplier check (grid), the retail price. The first refusal ends them.
TAdmissionResult AdmitGoods(ICoorDisp& Host, TQuarnQueries& Quarn, const TGoodsAdmission& Goods);
