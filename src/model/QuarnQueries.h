#pragma once
// The half of the business object (unit UnitQuarnClass) that needs no screen: the host, the
// database kind every statement is composed for, the query step, and the single-shot goods and
// department queries. TQuarnClass (core) is the whole business object: it adds the pop-up lookups,
// the system parameters and the business-state check, and shows in its boxes what the queries
// here report.

#include "model/GlobalText.h"
#include "model/UnitQuarnTypes.h"
#include "model/VornaskMIS_TLB.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class TClientDataSet;

class TQuarnQueries {
public:
    explicit TQuarnQueries(ICoorDisp* Host);
    virtual ~TQuarnQueries();
    TQuarnQueries(const TQuarnQueries&) = delete;
    TQuarnQueries& operator=(const TQuarnQueries&) = delete;

    // Single-shot goods and department queries, each with its own failure convention.
    int GetSupplierDealMode(const QString& GoodsCode, const QString& SupplierCode,
                            QString& DealMode);
    int IsBundleGoods(const QString& GoodsCode);
    bool GetBaseUnitInfo(const QString& Period, TMorePackInfo& Info);
    bool GetLargestPackUnit(const QString& Period, TMorePackInfo& Info);
    bool IsGoodsRestricted(const QString& GoodsCode, const QString& DeptCode, bool ByOperation,
                           int Operation);
    void GetSubCodeBarcode(const QString& GoodsCode, const QString& SubCode, QString& Barcode);
    bool ListDepartmentsOfType(const QString& DeptType, QStringList& List);

    // The host's text of the database kind, and the kind every statement is composed for.
    QString DBType() const { return FDBType; }
    TDbKind DbKind() const { return FDbKind; }
    TClientDataSet* Data() const { return FData.get(); }
    // The text of the SELECT last sent to the host.
    QString LastSql() const { return FSQL.toString(); }

protected:
    // Asks the host for its database kind; false, with SQL Server assumed, when it cannot tell.
    bool ReadDatabaseKind();
    // The query step: the text goes into FSQL, the host runs it into FPacket, and the packet is
    // loaded into FData. A failed call leaves message lines in FPacket, and loading them raises.
    bool RunQuery(const QString& Sql);
    // The query step for callers that answer a refusal themselves: false, and FData untouched,
    // when the host refuses the statement.
    bool TryQuery(const QString& Sql);
    // A query's own message (flags as MessageBox's); the business object of a screen shows it.
    virtual void ShowBox(const QString& Text, const QString& Caption, unsigned Flags) const;

    std::unique_ptr<TClientDataSet> FData;
    QVariant FSQL;
    QVariant FPacket;
    ICoorDispPtr FHost;
    QString FDBType;
    TDbKind FDbKind = TDbKind::SqlServer;
};
