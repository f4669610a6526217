#pragma once
// Unit UnitQuarnClass: the business object through which an order screen reads the database.
// It composes SELECT texts in the dialect of the host's database kind, has the host run them and
// opens each answer in its own client dataset. It changes no data. Its operations live in several
// files of this folder, one per group.

#include "core/UnitGoodsOperation.h"
#include "core/UnitQuarnTypes.h"
#include "core/UnitSysmsgInfo.h"
#include "platform/win/WinMessages.h"
#include "shell/VornaskMIS_TLB.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <stdexcept>

class TClientDataSet;
class TListView;
class QWidget;

// A statement the business object has no text for on the host's database kind.
class EUnsupportedDbKind : public std::runtime_error {
public:
    explicit EUnsupportedDbKind(const QString& Message)
        : std::runtime_error(Message.toStdString()), FMessage(Message) {}
    QString Message() const { return FMessage; }

private:
    QString FMessage;
};

class TQuarnClass {
public:
    // Asks the host for its database kind; a failure is shown once and SQL Server assumed.
    TQuarnClass(ICoorDisp* Host, HWND OwnerHandle);
    virtual ~TQuarnClass();
    TQuarnClass(const TQuarnClass&) = delete;
    TQuarnClass& operator=(const TQuarnClass&) = delete;

    // System parameters: fills the requested items of Info; on false ErrMsg holds the reason.
    bool LoadSystemInfo(TsysmsgInfo& Info, const TsysmsgItems& Items, QString& ErrMsg);

    // Whether every operation of Ops passes the goods' business state in DeptCode. KeyKind 0 the
    // goods, 1 batch Key1, 2 colour Key1 and size Key2. On false ErrMsg says why.
    bool CheckGoodsBusinessState(const QString& GoodsCode, const QString& DeptCode,
                                 const TGoodsOperations& Ops, quint8 KeyKind,
                                 const QString& Key1, const QString& Key2, QString& ErrMsg,
                                 bool LoadOnly);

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

    QString DBType() const { return FDBType; }
    QString UnitType() const { return FUnitType; }
    int DeptCodeLen() const { return FDeptCodeLen; }
    HWND OwnerHandle() const { return FOwnerHandle; }
    TClientDataSet* Data() const { return FData.get(); }
    TListView* List() const;
    // The text of the SELECT last sent to the host.
    QString LastSql() const { return FSQL.toString(); }

protected:
    // The query step: the text goes into FSQL, the host runs it into FPacket, and the packet is
    // loaded into FData. A failed call leaves message lines in FPacket, and loading them raises.
    bool RunQuery(const QString& Sql);
    // The statement for the host's database kind; raises EUnsupportedDbKind on any other kind
    // rather than re-sending the previous statement.
    QString DialectSql(const QString& SqlServerText, const QString& Db2Text) const;
    // The owner of the class's own message boxes.
    QWidget* OwnerWidget() const;
    void ShowBox(const QString& Text, const QString& Caption, unsigned Flags) const;

    HWND FOwnerHandle = 0;
    QString FKind;
    int FLevel = 0;
    QString FCurYM;
    bool FClosing = false;
    QPointer<QWidget> FSourceControl;
    QPointer<QWidget> FNextControl;
    std::unique_ptr<TClientDataSet> FData;
    QString FTypeFilter;
    QString FFilter;
    QVariant FSQL;
    QVariant FPacket;
    ICoorDispPtr FHost;
    bool FSpaceAccept = false;
    QString FShowStockQty;
    QString FStockPrefix;
    quint8 FShowOrigin = 0;
    QString FDBType;
    QString FUnitType;
    int FDeptCodeLen = 0;
    // The caller's record of the open lookup of each kind (not owned).
    TManufacturerInfo* FManufacturerInfo = nullptr;
    TDepartmentInfo* FDepartmentInfo = nullptr;
    TGoodsInfo* FGoodsInfo = nullptr;
    TMorePackInfo* FMorePackInfo = nullptr;
    TReasonInfo* FReasonInfo = nullptr;
    TZmInfo* FZmInfo = nullptr;
    quint8 FManufacturerMode = 0;
    quint8 FDepartmentMode = 0;
    quint8 FGoodsMode = 0;
    quint8 FReasonMode = 0;
    quint8 FZmMode = 0;
    QString FGoodsCode;
    QString FAccUnit;
    QString FInList;
    // The pop-up list; no parent of its own until a lookup gives it one, freed with the object.
    QPointer<TListView> FList;

private:
    // Selects the statement-block fragments by kind, as creation does.
    void ApplySqlDialect() const;
};
