#pragma once
// The business operations a goods' business state permits or refuses, the rule of each, and the
// statements that read the state rows.

#include "model/GlobalText.h"

#include <QString>
#include <QtGlobal>

#include <initializer_list>
#include <optional>

enum TGoodsOperation : quint8 {
    goDirectReceive = 0,
    goDirectReturnReceive,
    goProxyReceive,
    goProxyReturnReceive,
    goTripartiteReceive,
    goTripartiteReturnReceive,
    goDistributionReceive,
    goDistributionReturnReceive,
    goDistributionReceiveAny,
    goSale,
    goSaleReturn,
    goRestrictedDistributionReceive,
    goRestrictedDistributionReturnReceive,
    goRestrictedPurchaseOrder,
    goRestrictedReturnOrder,
    goTransferOut,
    goTransferOutReturn,
    goTransferIn,
    goTransferInReturn,
    goDirectOrder,
    goDirectReturnOrder,
    goDirectOrderTerms,
    goProxyOrder,
    goProxyReturnOrder,
    goProxyOrderTerms,
    goTripartiteOrder,
    goTripartiteReturnOrder,
    goTripartiteOrderTerms,
    goDistributionOrder,
    goDistributionReturnOrder,
    goDistributionOrderSale,
    goDistributionOrderSaleCentral,
    goDistributionReturnOrderSale,
    goStoreReturnRequest,
    goCentralOrder,
    goCentralReturnOrder,
    goPurchaseOrder,
    goPurchaseReturnOrder,
    goPurchaseOrderAny,
    goRestrictedDistributionPurchaseOrder,
    goMixedOrder,
    goMixedReturnOrder,
    goFlowThroughOrder,
    goFlowThroughReturnOrder,
    goLossGain,
    goOperation45,
    goProcess,
    goProcessed,
    goOperation48,
    goRequisition,
    goPurchaseControl,
    goDelisted,
};

inline constexpr int GoodsOperationCount = 52;

class TGoodsOperations {
public:
    constexpr TGoodsOperations() = default;
    constexpr TGoodsOperations(std::initializer_list<TGoodsOperation> Ops)
    {
        for (TGoodsOperation op : Ops)
            FBits |= Bit(op);
    }
    constexpr bool Contains(TGoodsOperation Op) const { return (FBits & Bit(Op)) != 0; }
    constexpr bool Intersects(const TGoodsOperations& Other) const
    {
        return (FBits & Other.FBits) != 0;
    }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr TGoodsOperations& operator<<(TGoodsOperation Op)
    {
        FBits |= Bit(Op);
        return *this;
    }

private:
    static constexpr quint64 Bit(TGoodsOperation Op) { return quint64(1) << unsigned(Op); }
    quint64 FBits = 0;
};

inline constexpr TGoodsOperations CentralOrderOps{
    goDirectOrder, goProxyOrder, goTripartiteOrder, goDistributionOrder,
    goDistributionOrderSaleCentral, goCentralOrder, goPurchaseOrder, goMixedOrder};
inline constexpr TGoodsOperations CentralReturnOps{
    goDirectReturnOrder, goProxyReturnOrder, goTripartiteReturnOrder, goDistributionReturnOrder,
    goDistributionReturnOrderSale, goCentralReturnOrder, goPurchaseReturnOrder, goMixedReturnOrder};

// The flags of one business-state row.
struct TGoodsStateRow {
    QString Jyztbm; // f_jyztbm, "0000" = not in the catalogue
    int Yxxs = 0;
    int Yxxsth = 0;
    int Yxjh = 0;
    int Yxjhth = 0;
    int Yxps = 0;
    int Yxzp = 0;
    int Yxdp = 0;
    int Yxsfdp = 0;
    int Yxzl = 0;
    int Zykz = 0;
    int Thtj = 0;
};

// True when the row lets the operation pass.
bool GoodsOperationPasses(TGoodsOperation Op, const TGoodsStateRow& Row);
// The text of a refusal ('' for the operations that always pass).
QString GoodsOperationRefusal(TGoodsOperation Op);
// Tests the operations of Ops in the fixed checking order; the first refusal text, or
// std::nullopt when all pass.
std::optional<QString> FirstGoodsRefusal(const TGoodsOperations& Ops, const TGoodsStateRow& Row);

// The statement of the state rows by unit type and key kind (0 the goods, 1 a batch, 2 a colour
// and size); std::nullopt for any other key kind. Values are quoted here.
std::optional<QString> GoodsStateSql(const QString& UnitType, int KeyKind, const QString& DeptCode,
                                     const QString& GoodsCode, const QString& Key1,
                                     const QString& Key2);
// The length of a level-1 department code, in SQL Server or (any other kind) DB2 form.
QString DeptCodeLenSql(TDbKind Kind);
// Whether the assignment table holds any row at all; SQL Server or (any other kind) DB2 form.
QString GoodsStateProbeSql(TDbKind Kind);
