#pragma once
// The SELECT texts of the pop-up lookups. Where the texts differ by database kind, the composer
// takes the kind and refuses any kind but SQL Server and DB2 (EUnsupportedDbKind). Every typed
// text and code is quoted here; only a department in-list is passed as SQL by its caller.

#include "model/GlobalText.h"

#include <QString>

// --- goods (T: " and tm.f_dwbl=1" or "")
QString LookupPeriodAndStockSql();
QString GoodsNameSql(TDbKind Kind, const QString& F);
QString GoodsSphhExactSql(TDbKind Kind, const QString& F);
QString GoodsSphhPrefixSql(TDbKind Kind, const QString& F);
QString GoodsBarcodeSql(TDbKind Kind, bool BaseUnitOnly, const QString& F);
QString GoodsMinLevelSql(const QString& F);
QString GoodsCodeLevelSql(int L, const QString& F);
QString GoodsBarcodeLevelSql(int L, bool BaseUnitOnly, const QString& F);
QString GoodsFillBarcodeSql(bool BaseUnitOnly, const QString& K);
QString GoodsFillSql(TDbKind Kind, const QString& K);
QString GoodsPickBarcodeSql(const QString& Barcode, const QString& C);
QString GoodsPickSql(TDbKind Kind, const QString& C);
// Throws std::invalid_argument when CurYM is not a period yyyymm (it names a table).
QString StockQtySql(const QString& CurYM, const QString& StockPrefix, const QString& GoodsCode);

// --- several goods
QString MultiNameSql(TDbKind Kind, const QString& F);
QString MultiSphhExactSql(TDbKind Kind, const QString& F);
QString MultiSphhPrefixSql(TDbKind Kind, const QString& F);
QString MultiBarcodeSql(TDbKind Kind, const QString& F);
QString MultiBarcodeLevelSql(int L, const QString& F);
QString MultiCodeLevelSql(TDbKind Kind, int L, const QString& F);
QString MultiFillBarcodeSql(const QString& K);
QString MultiFillSql(TDbKind Kind, const QString& K);

// --- partners (TF: the type filter of the mode)
QString PartnerNameSql(TDbKind Kind, bool Mnemonic, const QString& TF, const QString& F);
QString PartnerMinLevelSql(const QString& TF, const QString& F);
QString PartnerLevelSql(const QString& TF, int L, const QString& F);
QString PartnerPickSql(const QString& C);

// --- departments (the conditions of accounting unit, control flag and in-list)
QString DeptConditions(const QString& AccUnit, const QString& ControlFlag, const QString& InList);
QString DeptNameSql(TDbKind Kind, const QString& TF, const QString& F, const QString& Conds);
QString DeptMinLevelSql(const QString& TF, const QString& F, const QString& Conds);
QString DeptLevelSql(const QString& TF, int L, const QString& F, const QString& Conds);
QString DeptPickSql(const QString& C);

// --- pack units, reasons, sub-codes
QString PackUnitsSql(const QString& GoodsCode);
// Mode 0: the package rows and the base-unit row (serial 0, ratio 1) of the goods.
QString PackUnitsWithBaseSql(const QString& GoodsCode);
QString PackUnitPickSql(int Xh, const QString& GoodsCode);
QString BaseUnitBarcodeSql(const QString& GoodsCode);
QString ReasonSql(bool Mnemonic, const QString& F);
QString SubCodeSql(bool ByName, const QString& GoodsCode, const QString& F);

// --- further master data
QString CodeNameNameSql(TDbKind Kind, const QString& Table, const QString& Code, const QString& Name,
                        const QString& F);
QString CodeNameMinSql(const QString& Table, const QString& Code, const QString& F);
QString CodeNameLevelSql(const QString& Table, const QString& Code, const QString& Name, int L,
                         const QString& F);
QString CodeNameAtLevelSql(const QString& Table, const QString& Code, const QString& Name,
                           int Level, bool ByName, const QString& F, const QString& Prefix);
QString CodeNamePickSql(const QString& Table, const QString& Code, const QString& Name,
                        const QString& C);
QString Customer2NameSql(const QString& F);
QString Customer2MinSql(const QString& F);
QString Customer2LevelSql(int L, const QString& F);
QString Customer2PickSql(const QString& C);
QString CheckAreaNameSql(TDbKind Kind, const QString& F);
QString CheckAreaMinSql(const QString& F);
QString CheckAreaLevelSql(int L, const QString& F);
QString CheckAreaPickSql(const QString& C);
QString ChannelFeeNameSql(TDbKind Kind, const QString& F);
QString ChannelFeeMinSql(const QString& F);
QString ChannelFeeLevelSql(int L, const QString& F);
QString ChannelFeePickSql(const QString& C);
// SplitLevel > 0 limits every statement to that level.
QString StorageNameSql(TDbKind Kind, const QString& F, int SplitLevel);
QString StorageMinSql(const QString& F, int SplitLevel);
QString StorageLevelSql(int L, const QString& F, int SplitLevel);
QString StorageStockLevelSql(const QString& CurYM, const QString& GoodsCode, int L,
                             const QString& F, int SplitLevel);
QString StoragePickSql(const QString& C);
QString SplitLevelParamSql();
QString StorageMaxLevelSql();
QString StorageCodeLenSql(int Level);
QString DisplayItemConditions(const QString& AccUnit, const QString& DeptAccUnit);
QString DisplayItemNameSql(TDbKind Kind, const QString& Channel, const QString& ExcludeBillNo,
                           const QString& F, const QString& Conds);
QString DisplayItemMinSql(const QString& Channel, const QString& F, const QString& Conds);
QString DisplayItemLevelSql(const QString& Channel, const QString& ExcludeBillNo, int L,
                            const QString& F, const QString& Conds);
QString DisplayItemPickSql(const QString& C);
QString GoodsAuxClassSql(int SchemeId, int Level, bool ByName, const QString& F);
QString GoodsAuxClassExMinSql(int SchemeId, const QString& F);
QString GoodsAuxClassExLevelSql(int SchemeId, int L, const QString& F);
QString GoodsAuxClassPickSql(const QString& C);
QString GoodsAuxClassExPickSql(const QString& C, int SchemeId);
