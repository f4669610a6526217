#pragma once
// The statements of the two screens that read order lines as recordsets: the order-line query
// (six views) and the batch confirm, terminate and suspend screen's list of orders. Both exist
// for SQL Server and DB2 only; any other kind raises EUnsupportedDbKind and nothing is composed.

#include "model/GlobalText.h"

#include <QString>
#include <QStringList>

#include <vector>

// The order states a search takes; at least one must be chosen.
struct TOrderStates {
    bool Pending = false;    // '0' 待确认
    bool Confirmed = false;  // '1' 确认
    bool Terminated = false; // '2' 终止
    bool Suspended = false;  // '3' 中止

    bool Any() const { return Pending || Confirmed || Terminated || Suspended; }
};

// The six views of the order-line query, in the order of the screen's view box.
enum class TOrderLineView {
    Detail = 0,    // 明细查询: one row per order line
    PerOrder,      // 单据汇总
    PerGoods,      // 商品汇总, optionally per batch and per sub-code
    PerBrand,      // 品牌汇总
    PerSupplier,   // 供应商汇总
    PerOrderDate,  // 订货日期汇总
};

// The order-line query's statement. Begin and End are order dates 'yyyymmdd' (both included);
// Condition is the condition builder's text (possibly blank); ByBatch and BySubCode matter in
// the per-goods view only. Throws std::invalid_argument for no state or a malformed date.
QString ComposeOrderLineQuery(TDbKind Kind, TOrderLineView View, const TOrderStates& States,
                              const QString& Begin, const QString& End, const QString& Condition,
                              bool ByBatch, bool BySubCode);

// The batch screen's list, one row per order in SearchedState (0 pending, 1 confirmed) whose
// order date lies in Begin..End; with OwnBillsOnly only the orders that Maker made.
// Throws std::invalid_argument for another state or a malformed date.
QString ComposeBatchOrderQuery(TDbKind Kind, int SearchedState, const QString& Begin,
                               const QString& End, bool OwnBillsOnly, const QString& Maker,
                               const QString& Condition);

// The persistent fields of the order-line query's dataset, in grid column order.
enum class TOrderLineFieldType { Text, Float, Integer };
struct TOrderLineField {
    const char* Name;
    const char* Label;  // "|" parts the two title levels
    TOrderLineFieldType Type;
    int Size;           // characters of a text field
    const char* Format; // display format of a number; the quantity mask where QuantityMask
    bool QuantityMask;
    bool Hidden;
    // The field's table alias for conditions: its 1-based position in OrderLineQueryPrefixes(),
    // 0 for a column that only one table of the statement has.
    int Prefix;
};
const std::vector<TOrderLineField>& OrderLineQueryFields();
// The number columns a view's statement fills with a constant 0.00 for want of a value (none in
// the detail view).
QStringList OrderLineViewPlaceholders(TOrderLineView View);
// The table aliases and the field map of the order-line query's condition dialog.
QString OrderLineQueryPrefixes();
QString OrderLineQueryFieldMap();
