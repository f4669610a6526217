#pragma once
// Unit UnitQuarnClass: the business object through which an order screen reads the database.
// It composes SELECT texts in the dialect of the host's database kind, has the host run them and
// opens each answer in its own client dataset. It changes no data. The queries that need no screen
// are its base TQuarnQueries (model); its other operations live in several files of this folder,
// one per group.

#include "model/UnitGoodsOperation.h"
#include "core/UnitQuarnLookupTypes.h"
#include "model/UnitQuarnTypes.h"
#include "model/UnitSysmsgInfo.h"
#include "platform/widgets/Colors.h"
#include "platform/widgets/KeyCodes.h"
#include "platform/win/WinMessages.h"
#include "model/QuarnQueries.h"
#include "model/VornaskMIS_TLB.h"
#include "shell/global.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class TClientDataSet;
class TListItem;
class TListView;
class QWidget;

// What the goods lookup matches the typed text against (its Mode); a mode above the barcode's is
// refused with a box.
enum TGoodsMode : quint8 { gmCode = 0, gmName = 1, gmArticleNo = 2, gmBarcode = 3 };

class TQuarnClass : public TQuarnQueries {
public:
    // Asks the host for its database kind; a failure is shown once and SQL Server assumed.
    TQuarnClass(ICoorDisp* Host, HWND OwnerHandle);
    ~TQuarnClass() override;
    TQuarnClass(const TQuarnClass&) = delete;
    TQuarnClass& operator=(const TQuarnClass&) = delete;

    // System parameters: fills the requested items of Info; on false ErrMsg holds the reason.
    bool LoadSystemInfo(TsysmsgInfo& Info, const TsysmsgItems& Items, QString& ErrMsg);
    // Whether the operator may see purchase prices, the amounts at them and what gives them away:
    // always without price control (Info.Jjkz, item 16), else only with the host's right 9001.
    bool MaySeePurchasePrices(const TsysmsgInfo& Info, const QString& StaffCode);

    // Whether every operation of Ops passes the goods' business state in DeptCode. KeyKind 0 the
    // goods, 1 batch Key1, 2 colour Key1 and size Key2. On false ErrMsg says why.
    bool CheckGoodsBusinessState(const QString& GoodsCode, const QString& DeptCode,
                                 const TGoodsOperations& Ops, quint8 KeyKind,
                                 const QString& Key1, const QString& Key2, QString& ErrMsg,
                                 bool LoadOnly);

    // --- pop-up lookups. A fresh call (no list open) keeps the arguments and queries; exactly one
    // final row fills Info at once, several rows open the list under Parent. A call while a list
    // is open at a code level (FLevel > 0) is the drill-down and works from the kept values.
    // Mode: a TGoodsMode.
    void LookupGoods(quint8 Mode, QWidget* Parent, int Left, int Top, int Height, int Width,
                     TColor Color, TGoodsInfo& Info, const QString& Filter, QWidget* SourceControl,
                     QWidget* NextControl, const QString& StockPrefix, bool BaseUnitBarcodeOnly,
                     quint8 ShowOrigin);
    // Stock of one goods in a period over the warehouses whose code starts with StockPrefix; 0 on
    // any failure.
    double GetStockQty(const QString& CurYM, const QString& StockPrefix, const QString& GoodsCode);
    void LookupGoodsMulti(quint8 Mode, QWidget* Parent, int Left, int Top, int Height, int Width,
                          TColor Color, TGoodsInfo& Info, const QString& Filter,
                          QWidget* SourceControl, QWidget* NextControl, TMultiGoodsList& GoodsList,
                          const QString& StockPrefix);
    static TMultiGoodsItem& MultiGoodsAdd(TMultiGoodsList& List);
    static int MultiGoodsCount(const TMultiGoodsList& List);
    static TMultiGoodsItem& MultiGoodsItem(TMultiGoodsList& List, int Index);
    void LookupManufacturer(quint8 Mode, QWidget* Parent, int Left, int Top, int Height, int Width,
                            TColor Color, TManufacturerInfo& Info, const QString& Filter,
                            QWidget* SourceControl, QWidget* NextControl);
    // InList is SQL of the calling code (a parenthesised code list), never typed text.
    void LookupDepartment(quint8 Mode, QWidget* Parent, int Left, int Top, int Height, int Width,
                          TColor Color, TDepartmentInfo& Info, const QString& Filter,
                          QWidget* SourceControl, QWidget* NextControl, const QString& TypeOverride,
                          const QString& AccUnit, const QString& ControlFlag, const QString& InList);
    void LookupPackUnits(int Mode, const QString& GoodsCode, QWidget* Parent, int Left, int Top,
                         int Height, int Width, TColor Color, TMorePackInfo& Info,
                         QWidget* SourceControl, QWidget* NextControl);
    void LookupReason(quint8 Mode, QWidget* Parent, int Left, int Top, int Height, int Width,
                      TColor Color, TReasonInfo& Info, const QString& Filter,
                      QWidget* SourceControl, QWidget* NextControl);
    void LookupSubCode(quint8 Mode, QWidget* Parent, int Left, int Top, int Height, int Width,
                       TColor Color, TZmInfo& Info, const QString& Filter, QWidget* SourceControl,
                       QWidget* NextControl, const QString& GoodsCode);
    void LookupCustomerClass(quint8 Mode, QWidget* Parent, int Left, int Top, int Height, int Width,
                             TColor Color, TCodeNameInfo& Info, const QString& Filter,
                             QWidget* SourceControl, QWidget* NextControl);
    void LookupDocDeptClass(quint8 Mode, QWidget* Parent, int Left, int Top, int Height, int Width,
                            TColor Color, TCodeNameInfo& Info, const QString& Filter,
                            QWidget* SourceControl, QWidget* NextControl);
    void LookupCustomer2(quint8 Mode, QWidget* Parent, int Left, int Top, int Height, int Width,
                         TColor Color, TCodeNameInfo& Info, const QString& Filter,
                         QWidget* SourceControl, QWidget* NextControl);
    void LookupCheckArea(quint8 Mode, QWidget* Parent, int Left, int Top, int Height, int Width,
                         TColor Color, TCodeNameInfo& Info, const QString& Filter,
                         QWidget* SourceControl, QWidget* NextControl);
    void LookupDeptClass(quint8 Mode, QWidget* Parent, int Left, int Top, int Height, int Width,
                         TColor Color, TCodeNameInfo& Info, const QString& Filter,
                         QWidget* SourceControl, QWidget* NextControl, int Level,
                         const QString& Prefix);
    void LookupTradeArea(quint8 Mode, QWidget* Parent, int Left, int Top, int Height, int Width,
                         TColor Color, TCodeNameInfo& Info, const QString& Filter,
                         QWidget* SourceControl, QWidget* NextControl, int Level,
                         const QString& Prefix);
    void LookupChannelFeeItem(quint8 Mode, QWidget* Parent, int Left, int Top, int Height,
                              int Width, TColor Color, TChannelFeeItemInfo& Info,
                              const QString& Filter, QWidget* SourceControl, QWidget* NextControl);
    void LookupStorage(const QString& GoodsCode, quint8 Mode, QWidget* Parent, int Left, int Top,
                       int Height, int Width, TColor Color, TStorageInfo& Info,
                       const QString& Filter, QWidget* SourceControl, QWidget* NextControl);
    bool GetSplitStorageLevel(int& CodeLen, int& Level, const QString& CurYM, QString& ErrMsg);
    void LookupDisplayItem(const QString& Channel, quint8 Mode, QWidget* Parent, int Left, int Top,
                           int Height, int Width, TColor Color, TDisplayItemInfo& Info,
                           const QString& Filter, const QString& ExcludeBillNo,
                           const QString& CurDate, const QString& AccUnit,
                           const QString& DeptAccUnit, QWidget* SourceControl,
                           QWidget* NextControl);
    void LookupGoodsAuxClass(quint8 Mode, QWidget* Parent, int SchemeId, int Level, int Left,
                             int Top, int Height, int Width, TColor Color,
                             TGoodsAuxClassInfo& Info, const QString& Filter,
                             QWidget* SourceControl, QWidget* NextControl);
    void LookupGoodsAuxClassEx(quint8 Mode, QWidget* Parent, int SchemeId, int Left, int Top,
                               int Height, int Width, TColor Color, TGoodsAuxClassInfo& Info,
                               const QString& Filter, QWidget* SourceControl,
                               QWidget* NextControl);

    // --- the list handlers the lookups attach
    void ListKeyDown(int& Key, TShiftState Shift);
    void ListDblClick();
    void ListExit();
    void ApplyListSelection(TListView* Sender);
    void AcceptHighlightedNode(TListView* Sender);

    // The screens' wait after a lookup call: processes events while the object exists and its
    // list is visible (at least once). Safe when the object is freed meanwhile.
    static void WaitForPick(TQuarnClass* Quarn);

    int Level() const { return FLevel; }
    QString Kind() const { return FKind; }

    QString UnitType() const { return FUnitType; }
    int DeptCodeLen() const { return FDeptCodeLen; }
    HWND OwnerHandle() const { return FOwnerHandle; }
    TListView* List() const;

protected:
    // The owner of the class's own message boxes.
    QWidget* OwnerWidget() const;
    void ShowBox(const QString& Text, const QString& Caption, unsigned Flags) const override;

    HWND FOwnerHandle = 0;
    QString FKind;
    int FLevel = 0;
    QString FCurYM;
    bool FClosing = false;
    QPointer<QWidget> FSourceControl;
    QPointer<QWidget> FNextControl;
    QString FTypeFilter;
    QString FFilter;
    bool FSpaceAccept = false;
    QString FShowStockQty;
    QString FStockPrefix;
    quint8 FShowOrigin = 0;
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
    // The list's own height; a showing may shorten it to keep clear of the typed control.
    int FListHeight = 0;

    // Lookup state beyond the common fields.
    TMultiGoodsList* FMultiGoods = nullptr;
    TCodeNameInfo* FCodeNameInfo = nullptr;      // customer class, customer, check area
    TCodeNameInfo* FDeptClassInfo = nullptr;     // department class, document department class
    TCodeNameInfo* FTradeAreaInfo = nullptr;
    TGoodsAuxClassInfo* FAuxClassInfo = nullptr; // both goods auxiliary class lookups
    TStorageInfo* FStorageInfo = nullptr;
    TChannelFeeItemInfo* FChannelFeeInfo = nullptr;
    TDisplayItemInfo* FDisplayItemInfo = nullptr;
    quint8 FCodeNameMode = 0;
    quint8 FDeptClassMode = 0;
    quint8 FTradeAreaMode = 0;
    quint8 FAuxClassMode = 0;
    quint8 FStorageMode = 0;
    quint8 FChannelFeeMode = 0;
    quint8 FDisplayItemMode = 0;
    int FAuxSchemeId = 0;
    int FAuxLevel = 0;
    QPointer<QWidget> FAuxParent;
    bool FSplitStorage = false; // nothing turns it on
    int FSplitLevel = 0;
    QString FChannel;
    QString FExcludeBillNo;
    QString FCurDate;
    QString FDeptAccUnit;

private:
    struct TListColumn {
        QString Caption;
        int Units; // in widths of "a"; below 0 the list's default width
    };
    // A fresh call's common state: where the focus goes back and on, the typed text, no type filter.
    void StartLookup(QWidget* SourceControl, QWidget* NextControl, const QString& Filter);
    // Whether a call of lookup Kind is the drill-down of its own open list. A list of another
    // kind still open at a level is closed first, so that the call starts fresh rather than
    // running on the other kind's conditions.
    bool IsDrillDown(const QString& Kind);
    // The typed text of a fresh call: refused with a message, and no list left open, when it
    // holds a NUL character, which would cut the statement short on the database side.
    bool TypedTextAccepted();
    // Fresh-call appearance, size and placement of the list; restores single selection.
    void SetupList(QWidget* Parent, TColor Color, const std::vector<TListColumn>& Columns,
                   int ListWidthUnits, int Left, int Top, int Height, int Width);
    // The code-tree query: name statement, or minimum level then level statement. False when
    // the lookup ends here.
    bool QueryTree(bool CodeMode, const std::function<QString()>& NameSql,
                   const std::function<QString()>& MinSql,
                   const std::function<QString(int)>& LevelSql);
    // The shallowest level the code statement finds into FLevel; false when the lookup ends (no
    // match, or a level below 1, told).
    bool ReadMinLevel(const QString& MinSql);
    // The result step: nothing, a single final row (Fill), or the list (AddItems).
    void FinishLookup(bool SingleTaken, const std::function<void()>& Fill,
                      const std::function<void()>& AddItems);
    void AddRowItems(const QString& CaptionField, const QStringList& SubFields);
    void ShowList();
    void HideList();
    // After a single-row fill: the focus moves on and no list stays open.
    void SingleRowDone(bool ClosingFirst);
    // Every failure path: no stale level, no list, the host's message lines shown.
    void LookupFailed(const std::exception& E);
    bool CurrentPeriodOk();
    bool IsListShown() const;
    void ListPick(bool SpaceAccept);
    void GoodsLookup(bool Multi, quint8 Mode, QWidget* Parent, int Left, int Top, int Height,
                     int Width, TColor Color, TGoodsInfo& Info, const QString& Filter,
                     QWidget* SourceControl, QWidget* NextControl, const QString& StockPrefix,
                     bool BaseUnitBarcodeOnly, quint8 ShowOrigin);
    // The goods lookup's steps: the period and the stock switch of a fresh call (false: the
    // lookup ends, told); the list's columns and width by mode; the mode's statements (false:
    // the lookup ends); a single final row filled at once (false: it is listed); the list.
    bool ReadGoodsLookupPeriod();
    std::vector<TListColumn> GoodsListColumns(bool Multi, quint8 ShowOrigin, int& ListWidth) const;
    bool QueryGoods(bool Multi, bool Fresh, bool BaseUnitBarcodeOnly);
    bool FillSingleGoods(bool Multi, bool BaseUnitBarcodeOnly);
    void ListGoods(bool Multi);
    void GoodsPick(TListItem* Item, bool Multi);
    void MultiGoodsPick();
    // A tree kind's pick: re-reads the row; a non-final row drills down, else Fill runs. A row of
    // FillLevel (when not 0) is filled whether final or not.
    void TreePick(const QString& PickSql, const std::function<void()>& DrillDown,
                  const std::function<void()>& Fill, int FillLevel = 0);
    void ApplyFurtherSelection(TListItem* Item);
    // The partner's detail columns of the current row, as both the lookup and the pick read them.
    void ReadPartnerDetails(TManufacturerInfo& R) const;
    // The caller's record and mode kept for a code-and-name kind; department classes and trade
    // areas keep their own.
    struct TCodeNameKept {
        TCodeNameInfo*& Record;
        quint8& Mode;
    };
    TCodeNameKept CodeNameKept(const QString& Kind);
    void CodeNameLookup(const QString& Kind, quint8 Mode, QWidget* Parent, int Left, int Top,
                        int Height, int Width, TColor Color, TCodeNameInfo& Info,
                        const QString& Filter, QWidget* SourceControl, QWidget* NextControl,
                        int Level, const QString& Prefix);

    // Alive while the object lives: handlers check it after running events.
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);
    int FHandlerDepth = 0;
};
