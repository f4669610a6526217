// The further master-data lookups (classes, areas, customers, warehouses, channel and display
// items, goods auxiliary classes), their picks and the split-storage level.
#include "core/UnitQuarnClass.h"

#include "model/UnitQuarnLookupSql.h"
#include "platform/data/ClientDataSet.h"
#include "platform/widgets/ListView.h"
#include "platform/win/MessageBox.h"
#include "shell/global.h"

namespace {

// Describes one code-and-name lookup kind: the key that selects it, the table with its code and
// name columns, the two column captions with their widths, and whether a fresh call may list a
// single level.
struct TCodeNameKind {
    const char* Kind;
    const char* Table;
    const char* Code;
    const char* Name;
    const char* CodeCaption;
    const char* NameCaption;
    // CodeUnits and NameUnits are the widths handed to SetupList for the code column and the name
    // column.
    int CodeUnits;
    int NameUnits;
    bool AtLevel; // a fresh call with a level lists that level's rows
};

// The kinds that CodeNameLookup and ApplyFurtherSelection serve. Only departmentclass and sqda
// have AtLevel set. Entries are matched on Kind exactly and case-sensitively, so "Khjyzedszkh2"
// must be passed with this same case.
const TCodeNameKind CodeNameKinds[] = {
    {"fxclientclass", "tbfxkhflda", "f_khflbm", "f_khflmc", "客户分类编码", "客户分类名称", 16, 20, false},
    {"djdepartmentclass", "tbdjbmflda", "f_bmflbm", "f_bmflmc", "部门分类编码", "部门分类名称", 16, 20, false},
    {"departmentclass", "tbbmflda", "f_bmflbm", "f_bmflmc", "部门分类编码", "部门分类名称", 16, 20, true},
    {"sqda", "tbsqda", "f_sqbm", "f_sqmc", "商圈编码", "商圈名称", 16, 20, true},
    {"Khjyzedszkh2", "tbcsda", "f_csbm", "f_csmc", "客户编码", "客户名称", 16, 20, false},
    {"checkarea", "tbpdqy", "f_qybm", "f_qymc", "区域编码", "区域名称", 15, 15, false},
};

// Scans the static table in order and returns a pointer into it, which stays valid for the life of
// the program. It returns nullptr for any other kind, which lets ApplyFurtherSelection fall
// through to its remaining branches.
const TCodeNameKind* FindCodeNameKind(const QString& Kind)
{
    for (const TCodeNameKind& k : CodeNameKinds)
        if (Kind == QLatin1String(k.Kind))
            return &k;
    return nullptr;
}

// Latin-1 conversion is used for the table and column names; the captions go through fromUtf8
// instead.
QString L1(const char* S) { return QString::fromLatin1(S); }

// The goods auxiliary class of the current row.
TGoodsAuxClassInfo AuxClassRow(const TDataSet& D)
{
    // Reads only the row FData is currently on, so the caller must position the dataset first.
    return TGoodsAuxClassInfo{D.FieldByName(QStringLiteral("f_flbm"))->AsString(),
                              D.FieldByName(QStringLiteral("f_flmc"))->AsString(),
                              D.FieldByName(QStringLiteral("f_jb"))->AsInteger()};
}

} // namespace

// Chooses the kept record pointer and mode for a kind. Both department kinds share one slot, sqda
// has its own, and every other kind shares FCodeNameInfo/FCodeNameMode. CodeNameLookup writes
// through this pair on a fresh call and reads it on a drill-down, so both calls for one kind
// resolve to the same slot.
TQuarnClass::TCodeNameKept TQuarnClass::CodeNameKept(const QString& Kind)
{
    if (Kind == QLatin1String("departmentclass") || Kind == QLatin1String("djdepartmentclass"))
        return {FDeptClassInfo, FDeptClassMode};
    if (Kind == QLatin1String("sqda"))
        return {FTradeAreaInfo, FTradeAreaMode};
    return {FCodeNameInfo, FCodeNameMode};
}

// Serves every kind in CodeNameKinds. A fresh call stores mode, record and kind, clears Info and
// sets up a two-column list. Every call then clears the list and queries, either one level
// directly or through QueryTree's name, minimum-level and per-level SQL builders. FinishLookup
// then gets the f_mj test, a callback that fills the kept record and a callback that fills the
// list.
void TQuarnClass::CodeNameLookup(const QString& Kind, quint8 Mode, QWidget* Parent, int Left,
                                 int Top, int Height, int Width, TColor Color, TCodeNameInfo& Info,
                                 const QString& Filter, QWidget* SourceControl,
                                 QWidget* NextControl, int Level, const QString& Prefix)
{
    // Kind must be one of the CodeNameKinds entries; the wrapper methods below pass only such
    // kinds.
    const TCodeNameKind& k = *FindCodeNameKind(Kind);
    auto [record, mode] = CodeNameKept(Kind);
    try {
        // On a drill-down the list, filter, mode and record kept from the opening call are reused,
        // so Parent, the geometry, Filter and Info are not read.
        const bool fresh = !IsDrillDown(Kind);
        if (fresh) {
            StartLookup(SourceControl, NextControl, Filter);
            mode = Mode;
            record = &Info;
            FKind = Kind;
            // The caller's record is cleared before any query, so every early return below leaves
            // it empty.
            Info = TCodeNameInfo{};
            // A rejected typed text returns before any list is set up or queried.
            if (!TypedTextAccepted())
                return;
            // The captions are stored as UTF-8, unlike the ASCII table and column names.
            SetupList(Parent, Color, {{QString::fromUtf8(k.CodeCaption), k.CodeUnits}, {QString::fromUtf8(k.NameCaption), k.NameUnits}},
                      40, Left, Top, Height, Width);
        }
        FList->Clear();
        const QString table = L1(k.Table), code = L1(k.Code), name = L1(k.Name);
        // customer2 has its own name, minimum and level SQL. checkArea has its own name and level
        // SQL but shares the generic minimum-level SQL.
        const bool customer2 = Kind == QLatin1String("Khjyzedszkh2");
        const bool checkArea = Kind == QLatin1String("checkarea");
        // The at-level path is taken only on a fresh call for an AtLevel kind. For example,
        // LookupDeptClass with Level 2 runs one query for level-2 rows, and mode 1 is passed as
        // its flag. A drill-down always goes through QueryTree, whatever Level holds.
        if (fresh && k.AtLevel && Level != 0) {
            RunQuery(CodeNameAtLevelSql(table, code, name, Level, mode == 1, FFilter, Prefix));
        } else if (!QueryTree(
                       mode != 1,
                       [&] {
                           // QueryTree gets mode != 1 as its flag, so modes 0 and 2 behave alike
                           // here and only mode 1 differs.
                           if (customer2)
                               return Customer2NameSql(FFilter);
                           if (checkArea)
                               return CheckAreaNameSql(FDbKind, FFilter);
                           return CodeNameNameSql(FDbKind, table, code, name, FFilter);
                       },
                       [&] { return customer2 ? Customer2MinSql(FFilter) : CodeNameMinSql(table, code, FFilter); },
                       [&](int L) {
                           if (customer2)
                               return Customer2LevelSql(L, FFilter);
                           if (checkArea)
                               return CheckAreaLevelSql(L, FFilter);
                           return CodeNameLevelSql(table, code, name, L, FFilter);
                       })) {
            // When QueryTree reports false, FinishLookup is skipped; on a fresh call the list
            // stays cleared and the record stays empty.
            return;
        }
        // f_mj is read from FData's current row after the query, and a value of 1 is what
        // FinishLookup receives as its first argument. The record callback copies this row's code
        // and name into the kept record; the list callback adds every row's code with its name.
        FinishLookup(
            FData->FieldByName(QStringLiteral("f_mj"))->AsInteger() == 1,
            [&] { *record = TCodeNameInfo{FData->FieldByName(code)->AsString(), FData->FieldByName(name)->AsString()}; },
            [&] { AddRowItems(code, {name}); });
    } catch (const std::exception& e) {
        // Only exceptions derived from std::exception are handed to LookupFailed; any other kind
        // propagates to the caller.
        LookupFailed(e);
    }
}

void TQuarnClass::LookupCustomerClass(quint8 Mode, QWidget* Parent, int Left, int Top, int Height,
                                      int Width, TColor Color, TCodeNameInfo& Info,
                                      const QString& Filter, QWidget* SourceControl,
                                      QWidget* NextControl)
{
    // Passes Level 0 and an empty prefix; this kind has AtLevel false, so the at-level path is
    // never taken.
    CodeNameLookup(QStringLiteral("fxclientclass"), Mode, Parent, Left, Top, Height, Width, Color, Info,
                   Filter, SourceControl, NextControl, 0, QString());
}

void TQuarnClass::LookupDocDeptClass(quint8 Mode, QWidget* Parent, int Left, int Top, int Height,
                                     int Width, TColor Color, TCodeNameInfo& Info,
                                     const QString& Filter, QWidget* SourceControl,
                                     QWidget* NextControl)
{
    // Shares its kept record slot with departmentclass through CodeNameKept, but passes Level 0,
    // so it never lists a single level.
    CodeNameLookup(QStringLiteral("djdepartmentclass"), Mode, Parent, Left, Top, Height, Width, Color,
                   Info, Filter, SourceControl, NextControl, 0, QString());
}

void TQuarnClass::LookupCustomer2(quint8 Mode, QWidget* Parent, int Left, int Top, int Height,
                                  int Width, TColor Color, TCodeNameInfo& Info,
                                  const QString& Filter, QWidget* SourceControl,
                                  QWidget* NextControl)
{
    // The customer kind uses its own SQL builders in CodeNameLookup and its own pick SQL in
    // ApplyFurtherSelection.
    CodeNameLookup(QStringLiteral("Khjyzedszkh2"), Mode, Parent, Left, Top, Height, Width, Color, Info,
                   Filter, SourceControl, NextControl, 0, QString());
}

void TQuarnClass::LookupCheckArea(quint8 Mode, QWidget* Parent, int Left, int Top, int Height,
                                  int Width, TColor Color, TCodeNameInfo& Info,
                                  const QString& Filter, QWidget* SourceControl,
                                  QWidget* NextControl)
{
    // Area lookup with Level 0; CodeNameLookup switches to the area-specific name and level SQL
    // for this kind.
    CodeNameLookup(QStringLiteral("checkarea"), Mode, Parent, Left, Top, Height, Width, Color, Info,
                   Filter, SourceControl, NextControl, 0, QString());
}

void TQuarnClass::LookupDeptClass(quint8 Mode, QWidget* Parent, int Left, int Top, int Height,
                                  int Width, TColor Color, TCodeNameInfo& Info,
                                  const QString& Filter, QWidget* SourceControl,
                                  QWidget* NextControl, int Level, const QString& Prefix)
{
    // Forwards Level and Prefix. A nonzero Level on a fresh call lists only that level's
    // department classes, using Prefix in the query.
    CodeNameLookup(QStringLiteral("departmentclass"), Mode, Parent, Left, Top, Height, Width, Color,
                   Info, Filter, SourceControl, NextControl, Level, Prefix);
}

void TQuarnClass::LookupTradeArea(quint8 Mode, QWidget* Parent, int Left, int Top, int Height,
                                  int Width, TColor Color, TCodeNameInfo& Info,
                                  const QString& Filter, QWidget* SourceControl,
                                  QWidget* NextControl, int Level, const QString& Prefix)
{
    // Forwards Level and Prefix like LookupDeptClass; sqda keeps its own record slot, separate
    // from the other kinds.
    CodeNameLookup(QStringLiteral("sqda"), Mode, Parent, Left, Top, Height, Width, Color, Info, Filter,
                   SourceControl, NextControl, Level, Prefix);
}

// Follows the CodeNameLookup pattern but with its own fee fields. Mode is checked only after Info
// has been stored and cleared, so a rejected mode leaves the caller with an empty record.
void TQuarnClass::LookupChannelFeeItem(quint8 Mode, QWidget* Parent, int Left, int Top,
                                       int Height, int Width, TColor Color,
                                       TChannelFeeItemInfo& Info, const QString& Filter,
                                       QWidget* SourceControl, QWidget* NextControl)
{
    try {
        if (!IsDrillDown(QStringLiteral("tdclxm"))) {
            StartLookup(SourceControl, NextControl, Filter);
            FChannelFeeMode = Mode;
            FChannelFeeInfo = &Info;
            Info = TChannelFeeItemInfo{};
            if (!TypedTextAccepted())
                return;
            // CurrentPeriodOk is checked before FKind is set, so a failed check leaves FKind at
            // its earlier value.
            if (!CurrentPeriodOk())
                return;
            FKind = QStringLiteral("tdclxm");
            // Only modes 0 and 1 are accepted, so the test FChannelFeeMode == 0 below equals the
            // != 1 test used by the other lookups.
            if (Mode > 1) {
                ShowBox(QStringLiteral("没有可利用的厂商类型！"), QStringLiteral("错误"), MB_ICONERROR);
                return;
            }
            SetupList(Parent, Color, {{QStringLiteral("通道费用编码"), 14}, {QStringLiteral("通道费用名称"), 22}}, 45,
                      Left, Top, Height, Width);
        }
        FList->Clear();
        if (!QueryTree(
                FChannelFeeMode == 0,
                [&] { return ChannelFeeNameSql(FDbKind, FFilter); },
                [&] { return ChannelFeeMinSql(FFilter); },
                [&](int L) { return ChannelFeeLevelSql(L, FFilter); }))
            return;
        // The record also carries f_sfbz as a float, and ApplyFurtherSelection reads that same
        // field back from FData on a pick.
        FinishLookup(
            FData->FieldByName(QStringLiteral("f_mj"))->AsInteger() == 1,
            [&] {
                *FChannelFeeInfo = TChannelFeeItemInfo{FData->FieldByName(QStringLiteral("f_clxmbm"))->AsString(),
                                                       FData->FieldByName(QStringLiteral("f_clxmmc"))->AsString(),
                                                       FData->FieldByName(QStringLiteral("f_sfbz"))->AsFloat()};
            },
            [&] { AddRowItems(QStringLiteral("f_clxmbm"), {QStringLiteral("f_clxmmc")}); });
    } catch (const std::exception& e) {
        LookupFailed(e);
    }
}

// Runs three queries in a row, each reusing FData, so each result is read before the next query
// replaces it. CurYM is ignored. On any false return, ErrMsg is set and CodeLen is left untouched.
bool TQuarnClass::GetSplitStorageLevel(int& CodeLen, int& Level, const QString& /*CurYM*/,
                                       QString& ErrMsg)
{
    try {
        if (!TryQuery(SplitLevelParamSql())) {
            ErrMsg = QStringLiteral("取得系统参数时出错！");
            return false;
        }
        if (FData->IsEmpty()) {
            ErrMsg = QStringLiteral("没有可利用的分割仓库级别！");
            return false;
        }
        FData->First();
        // f_csz is stored as text; after trimming, toInt turns a non-numeric value into 0, which
        // counts as the last level.
        Level = FData->FieldByName(QStringLiteral("f_csz"))->AsString().trimmed().toInt();
        if (!TryQuery(StorageMaxLevelSql())) {
            ErrMsg = QStringLiteral("取仓库档案最大级别时出错！");
            return false;
        }
        FData->First();
        // The level is read from the first row of the maximum-level query.
        const int maxLevel = FData->FieldByName(QStringLiteral("f_jb"))->AsInteger();
        // Valid levels run from 0 to maxLevel. For example, f_csz " 2 " with a maximum of 3 passes
        // and goes on to the code-length query for level 2. A value of 4 fails, and Level keeps
        // that out-of-range value on return.
        if (Level < 0 || Level > maxLevel) {
            ErrMsg = QStringLiteral("分割仓库级别应在0到") + QString::number(maxLevel) + QStringLiteral("之间(0为最末级)！");
            return false;
        }
        if (!TryQuery(StorageCodeLenSql(Level))) {
            ErrMsg = QStringLiteral("取分割仓库级别对应的仓库编码长度时出错！");
            return false;
        }
        FData->First();
        // A code-length query that returns no rows gives a code length of 20.
        CodeLen = FData->IsEmpty() ? 20 : FData->FieldByName(QStringLiteral("f_len"))->AsInteger();
        return true;
    } catch (const std::exception& e) {
        // The exception text is decoded as UTF-8 into ErrMsg, so no exception derived from
        // std::exception escapes this method.
        ErrMsg = QString::fromUtf8(e.what());
        return false;
    }
}

// A non-empty GoodsCode adds a stock column and selects the stock-aware level SQL. On a fresh call
// with split storage enabled, the split level is fetched first.
void TQuarnClass::LookupStorage(const QString& GoodsCode, quint8 Mode, QWidget* Parent, int Left,
                                int Top, int Height, int Width, TColor Color, TStorageInfo& Info,
                                const QString& Filter, QWidget* SourceControl,
                                QWidget* NextControl)
{
    try {
        // Stored on every call, including drill-downs, because ApplyFurtherSelection passes
        // FGoodsCode back in.
        FGoodsCode = GoodsCode.trimmed();
        const bool withStock = !FGoodsCode.isEmpty();
        if (!IsDrillDown(QStringLiteral("storage"))) {
            StartLookup(SourceControl, NextControl, Filter);
            FStorageMode = Mode;
            FStorageInfo = &Info;
            Info = TStorageInfo{};
            if (!TypedTextAccepted())
                return;
            if (!CurrentPeriodOk())
                return;
            FKind = QStringLiteral("storage");
            if (FSplitStorage) {
                int codeLen = 0, level = 0;
                QString err;
                if (!GetSplitStorageLevel(codeLen, level, FCurYM, err)) {
                    ShowBox(err, QStringLiteral("错误"), MB_ICONERROR);
                    return;
                }
                FSplitLevel = level;
                // A split level of 0 turns FSplitStorage off on the member itself, so later calls
                // no longer fetch a split level.
                if (level == 0)
                    FSplitStorage = false;
            }
            std::vector<TListColumn> cols{{QStringLiteral("仓库编码"), 12}, {QStringLiteral("仓库名称"), 30}};
            if (withStock)
                cols.push_back({QStringLiteral("库存数量"), 10});
            // The stock column is added only when a goods code was given; ApplyFurtherSelection
            // detects it through ColumnCount() > 2.
            SetupList(Parent, Color, cols, withStock ? 54 : 44, Left, Top, Height, Width);
        }
        FList->Clear();
        // split is 0 when splitting is off; otherwise the stored level is passed to every SQL
        // builder.
        const int split = FSplitStorage ? FSplitLevel : 0;
        if (!QueryTree(
                FStorageMode != 1,
                [&] { return StorageNameSql(FDbKind, FFilter, split); },
                [&] { return StorageMinSql(FFilter, split); },
                [&](int L) {
                    return withStock ? StorageStockLevelSql(FCurYM, FGoodsCode, L, FFilter, split)
                                     : StorageLevelSql(L, FFilter, split);
                }))
            return;
        // Looked up once after the query. It stays null when the result has no f_hjsl column, and
        // both callbacks then use 0.0 or an empty cell.
        TField* hjsl = FData->FindField(QStringLiteral("f_hjsl"));
        // With a split level above 0, every row counts as final whatever f_mj holds.
        FinishLookup(
            split > 0 || FData->FieldByName(QStringLiteral("f_mj"))->AsInteger() == 1,
            [&] {
                *FStorageInfo = TStorageInfo{FData->FieldByName(QStringLiteral("f_ckbm"))->AsString(),
                                             FData->FieldByName(QStringLiteral("f_ckmc"))->AsString(),
                                             withStock && hjsl ? hjsl->AsFloat() : 0.0};
            },
            [&] {
                // Walks every row from the first, since FinishLookup may leave FData on any row.
                for (FData->First(); !FData->Eof(); FData->Next()) {
                    TListItem* item = FList->AddItem();
                    item->SetCaption(FData->FieldByName(QStringLiteral("f_ckbm"))->AsString());
                    QStringList subs{FData->FieldByName(QStringLiteral("f_ckmc"))->AsString()};
                    // Name matches carry no stock figure, so their stock cell stays empty.
                    if (withStock)
                        subs << (hjsl ? QString::number(hjsl->AsFloat(), 'f', 2) : QString());
                    item->SetSubItems(subs);
                }
            });
    } catch (const std::exception& e) {
        LookupFailed(e);
    }
}

// A fresh call stores the channel, the excluded bill, the current date and both account units, so
// a drill-down from ApplyFurtherSelection can rebuild the same queries. The status and end-date
// columns are derived from f_xmzt and f_maxjsrq compared with the current date.
void TQuarnClass::LookupDisplayItem(const QString& Channel, quint8 Mode, QWidget* Parent, int Left,
                                    int Top, int Height, int Width, TColor Color,
                                    TDisplayItemInfo& Info, const QString& Filter,
                                    const QString& ExcludeBillNo, const QString& CurDate,
                                    const QString& AccUnit, const QString& DeptAccUnit,
                                    QWidget* SourceControl, QWidget* NextControl)
{
    try {
        if (!IsDrillDown(QStringLiteral("exhibit"))) {
            StartLookup(SourceControl, NextControl, Filter);
            FDisplayItemMode = Mode;
            FDisplayItemInfo = &Info;
            FChannel = Channel;
            FExcludeBillNo = ExcludeBillNo;
            FCurDate = CurDate;
            FAccUnit = AccUnit;
            FDeptAccUnit = DeptAccUnit;
            FKind = QStringLiteral("exhibit");
            // Zhjsrq is the only field of the caller's record kept across the reset; every other
            // field is cleared.
            const QString keep = Info.Zhjsrq;
            Info = TDisplayItemInfo{};
            Info.Zhjsrq = keep;
            if (!TypedTextAccepted())
                return;
            SetupList(Parent, Color,
                      {{QStringLiteral("陈列项目编码"), 14}, {QStringLiteral("陈列项目名称"), 20}, {QStringLiteral("核算单位"), 20},
                       {QStringLiteral("项目属性"), 10}, {QStringLiteral("状态"), -1}, {QStringLiteral("最后结束日期"), 12}},
                      70, Left, Top, Height, Width);
        }
        FList->Clear();
        // Built on every call from the stored account units, so a drill-down gets the same
        // conditions as the opening call.
        const QString conds = DisplayItemConditions(FAccUnit, FDeptAccUnit);
        if (!QueryTree(
                FDisplayItemMode != 1,
                [&] {
                    return DisplayItemNameSql(FDbKind, FChannel, FExcludeBillNo, FFilter, conds);
                },
                [&] { return DisplayItemMinSql(FChannel, FFilter, conds); },
                [&](int L) { return DisplayItemLevelSql(FChannel, FExcludeBillNo, L, FFilter, conds); }))
            return;
        const double curDate = FCurDate.toDouble();
        FinishLookup(
            FData->FieldByName(QStringLiteral("f_mj"))->AsInteger() == 1,
            [&] {
                // Starts from the kept record, so any member not set below keeps its earlier
                // value.
                TDisplayItemInfo r = *FDisplayItemInfo;
                const auto s = [this](const char* f) { return FData->FieldByName(L1(f))->AsString(); };
                r.Clxmbm = s("f_clxmbm");
                r.Clxmmc = s("f_clxmmc");
                r.Sfbz = FData->FieldByName(QStringLiteral("f_sfbz"))->AsFloat();
                r.Xmsx = s("f_xmsx");
                r.Xmzt = s("f_xmzt");
                r.Hsdwh = s("f_hsdwh");
                TField* max = FData->FieldByName(QStringLiteral("f_maxjsrq"));
                // An end date is shown only when the status is not "0" and f_maxjsrq is not null.
                // The status is then forced to "0" when no date is shown or the end date lies
                // before curDate, so status "1" with a past end date comes out "0".
                r.Zhjsrq = r.Xmzt != QLatin1String("0") && !max->IsNull() ? ShownDay(max->AsString()) : QString();
                if (r.Zhjsrq.isEmpty() || max->AsString().toDouble() < curDate)
                    r.Xmzt = QStringLiteral("0");
                *FDisplayItemInfo = r;
            },
            [&] {
                for (FData->First(); !FData->Eof(); FData->Next()) {
                    const auto s = [this](const char* f) { return FData->FieldByName(L1(f))->AsString(); };
                    TField* max = FData->FieldByName(QStringLiteral("f_maxjsrq"));
                    TListItem* item = FList->AddItem();
                    item->SetCaption(s("f_clxmbm"));
                    // An f_xmsx of "0" shows the first attribute label; any other value shows the
                    // second.
                    QStringList subs{s("f_clxmmc"), s("f_hsdwh"),
                                     s("f_xmsx") == QLatin1String("0") ? QStringLiteral("独占") : QStringLiteral("非独占")};
                    // Follows the record logic at 372. A status of "0" or a null end date gives
                    // the free label with an empty date; otherwise the end date against curDate
                    // chooses the label. ApplyFurtherSelection reads the status back from this
                    // cell.
                    if (s("f_xmzt") == QLatin1String("0") || max->IsNull())
                        subs << QStringLiteral("空闲") << QString();
                    else
                        subs << (max->AsString().toDouble() < curDate ? QStringLiteral("空闲") : QStringLiteral("非空闲"))
                             << ShownDay(max->AsString());
                    item->SetSubItems(subs);
                }
            });
    } catch (const std::exception& e) {
        LookupFailed(e);
    }
}

// Fetches one scheme's classes at the stored level with a single query instead of QueryTree.
void TQuarnClass::LookupGoodsAuxClass(quint8 Mode, QWidget* Parent, int SchemeId, int Level,
                                      int Left, int Top, int Height, int Width, TColor Color,
                                      TGoodsAuxClassInfo& Info, const QString& Filter,
                                      QWidget* SourceControl, QWidget* NextControl)
{
    try {
        // Only a pick's drill-down comes in at a level; any other call is fresh, even when an
        // earlier lookup left its rows in the hidden list (their record would be stale).
        if (!IsDrillDown(QStringLiteral("spfzfl"))) {
            StartLookup(SourceControl, NextControl, Filter);
            FAuxClassMode = Mode;
            FAuxClassInfo = &Info;
            FAuxSchemeId = SchemeId;
            FAuxLevel = Level;
            FKind = QStringLiteral("spfzfl");
            Info = TGoodsAuxClassInfo{};
            if (!TypedTextAccepted())
                return;
            SetupList(Parent, Color, {{QStringLiteral("分类编码"), 10}, {QStringLiteral("分类名称"), 20}}, 30, Left, Top,
                      Height, Width);
        }
        FList->Clear();
        // The query gets FAuxClassMode != 0 as its flag, plus the scheme and level stored by the
        // opening call.
        RunQuery(GoodsAuxClassSql(FAuxSchemeId, FAuxLevel, FAuxClassMode != 0, FFilter));
        // Passes true, so the row's level never decides what FinishLookup does for this lookup.
        FinishLookup(
            true,
            [&] { *FAuxClassInfo = AuxClassRow(*FData); },
            [&] { AddRowItems(QStringLiteral("f_flbm"), {QStringLiteral("f_flmc")}); });
    } catch (const std::exception& e) {
        LookupFailed(e);
    }
}

// Unlike the other lookups, this one stores the controls, mode, record, scheme and parent on every
// call, drill-downs included. Only the filter and the typed-text check are limited to fresh calls.
void TQuarnClass::LookupGoodsAuxClassEx(quint8 Mode, QWidget* Parent, int SchemeId, int Left,
                                        int Top, int Height, int Width, TColor Color,
                                        TGoodsAuxClassInfo& Info, const QString& Filter,
                                        QWidget* SourceControl, QWidget* NextControl)
{
    try {
        const bool fresh = !IsDrillDown(QStringLiteral("spfzflex"));
        FSourceControl = SourceControl;
        FNextControl = NextControl;
        FAuxClassMode = Mode;
        FAuxClassInfo = &Info;
        FAuxSchemeId = SchemeId;
        FAuxParent = Parent;
        if (fresh)
            FFilter = Filter;
        // FTypeFilter is cleared on every call, drill-downs included.
        FTypeFilter.clear();
        FKind = QStringLiteral("spfzflex");
        // Also runs on a drill-down, where ApplyFurtherSelection passes *FAuxClassInfo, so the
        // kept record is cleared before the query.
        Info = TGoodsAuxClassInfo{};
        if (fresh && !TypedTextAccepted())
            return;
        // Setting the list up hides it, and the focus leaving it ends the open level: a
        // drill-down keeps the level it was called for.
        const int level = FLevel;
        // A null Parent reuses the list's current parent, and Left and Top both 0 reuse its
        // current position. For example, the drill-down from ApplyFurtherSelection passes 0, 0 and
        // stays where the list was.
        SetupList(Parent ? Parent : FList->parentWidget(), Color,
                  {{QStringLiteral("分类编码"), 10}, {QStringLiteral("分类名称"), 20}}, 30,
                  Left != 0 || Top != 0 ? Left : FList->x(), Left != 0 || Top != 0 ? Top : FList->y(), Height, Width);
        FLevel = level;
        FClosing = false;
        // A drill-down shows the list again, because SetupList hides it.
        if (!fresh)
            FList->show();
        FList->Clear();
        // The name-search builder returns an empty string; only the minimum-level and per-level
        // SQL depend on the scheme and filter.
        if (!QueryTree(true, [] { return QString(); }, [&] { return GoodsAuxClassExMinSql(FAuxSchemeId, FFilter); },
                       [&](int L) { return GoodsAuxClassExLevelSql(FAuxSchemeId, L, FFilter); }))
            return;
        // f_Mj, in this case, is read from FData's current row, and a value of 1 is what
        // FinishLookup receives as its first argument.
        FinishLookup(
            FData->FieldByName(QStringLiteral("f_Mj"))->AsInteger() == 1,
            [&] { *FAuxClassInfo = AuxClassRow(*FData); },
            [&] { AddRowItems(QStringLiteral("f_flbm"), {QStringLiteral("f_flmc")}); });
    } catch (const std::exception& e) {
        LookupFailed(e);
    }
}

// Dispatches on FKind. Each branch builds the pick SQL for the chosen code c and calls TreePick
// with two callbacks. One sets FFilter to c and reruns the lookup with null controls and zero
// geometry, which takes the drill-down path. The other writes the record from the item's text.
void TQuarnClass::ApplyFurtherSelection(TListItem* Item)
{
    const QString c = Item->Caption();
    const QString s0 = Item->SubItem(0);
    // The code-and-name kinds are matched first; FindCodeNameKind returns null for the rest, which
    // fall through to the branches below.
    if (const TCodeNameKind* k = FindCodeNameKind(FKind)) {
        const QString pick = FKind == QLatin1String("Khjyzedszkh2") ? Customer2PickSql(c)
            : FKind == QLatin1String("checkarea")                   ? CheckAreaPickSql(c)
                                                                    : CodeNamePickSql(L1(k->Table), L1(k->Code), L1(k->Name), c);
        const auto [record, mode] = CodeNameKept(FKind);
        // A copy is taken so the rerun uses the kind chosen here even if FKind changes before the
        // callback runs.
        const QString kind = FKind;
        TreePick(
            pick,
            [&] {
                // The drill-down path skips StartLookup, so the picked code reaches the SQL
                // builders through FFilter, not through the Filter argument.
                FFilter = c;
                CodeNameLookup(kind, mode, nullptr, 0, 0, 0, 0, clWhite, *record, FFilter, nullptr, nullptr, 0, QString());
            },
            [&] { *record = TCodeNameInfo{c, s0}; });
    } else if (FKind == QLatin1String("tdclxm")) {
        TreePick(
            ChannelFeePickSql(c),
            [&] {
                FFilter = c;
                // The stored mode and record are passed back, so the rerun keeps the opening
                // call's settings.
                LookupChannelFeeItem(FChannelFeeMode, nullptr, 0, 0, 0, 0, clWhite, *FChannelFeeInfo, FFilter, nullptr, nullptr);
            },
            [&] { *FChannelFeeInfo = TChannelFeeItemInfo{c, s0, FData->FieldByName(QStringLiteral("f_sfbz"))->AsFloat()}; });
    } else if (FKind == QLatin1String("storage")) {
        TreePick(
            StoragePickSql(c),
            [&] {
                FFilter = c;
                // FGoodsCode is passed back, so a drill-down keeps the stock column and the
                // stock-aware level SQL.
                LookupStorage(FGoodsCode, FStorageMode, nullptr, 0, 0, 0, 0, clWhite, *FStorageInfo, FFilter, nullptr, nullptr);
            },
            [&] {
                *FStorageInfo = TStorageInfo{c, s0, FList->ColumnCount() > 2 ? Item->SubItem(1).toDouble() : 0.0};
            },
            FSplitStorage ? FSplitLevel : 0);
    } else if (FKind == QLatin1String("exhibit")) {
        TreePick(
            DisplayItemPickSql(c),
            [&] {
                FFilter = c;
                // Every stored value from the opening call is passed back, so the rerun builds the
                // same conditions.
                LookupDisplayItem(FChannel, FDisplayItemMode, nullptr, 0, 0, 0, 0, clWhite, *FDisplayItemInfo, FFilter,
                                  FExcludeBillNo, FCurDate, FAccUnit, FDeptAccUnit, nullptr, nullptr);
            },
            [&] {
                // Written in place, so any other member of the kept record keeps its value.
                TDisplayItemInfo& r = *FDisplayItemInfo;
                r.Clxmbm = c;
                r.Clxmmc = s0;
                r.Hsdwh = Item->SubItem(1);
                r.Sfbz = FData->FieldByName(QStringLiteral("f_sfbz"))->AsFloat();
                r.Xmsx = FData->FieldByName(QStringLiteral("f_xmsx"))->AsString();
                // The status is recovered from the list's label: the free label gives "0",
                // anything else "1". The date is the text ShownDay produced, taken from
                // SubItem(4).
                r.Xmzt = Item->SubItem(3) == QLatin1String("空闲") ? QStringLiteral("0") : QStringLiteral("1");
                r.Zhjsrq = Item->SubItem(4);
            });
    } else if (FKind == QLatin1String("spfzfl")) {
        TreePick(
            GoodsAuxClassPickSql(c),
            [&] {
                FFilter = c;
                // The stored scheme and level are passed back, so the drill-down queries the same
                // level.
                LookupGoodsAuxClass(FAuxClassMode, nullptr, FAuxSchemeId, FAuxLevel, 0, 0, 0, 0, clWhite, *FAuxClassInfo, FFilter,
                                    nullptr, nullptr);
            },
            [&] {
                // Only the code and name are replaced; Jb keeps whatever the record already held.
                FAuxClassInfo->Flbm = c;
                FAuxClassInfo->Flmc = s0;
            });
    } else if (FKind == QLatin1String("spfzflex")) {
        TreePick(
            GoodsAuxClassExPickSql(c, FAuxSchemeId),
            [&] {
                FFilter = c;
                // The kept parent and controls are passed back, since this lookup stores them
                // again on every call.
                LookupGoodsAuxClassEx(FAuxClassMode, FAuxParent, FAuxSchemeId, 0, 0, 0, 0, clWhite, *FAuxClassInfo, FFilter,
                                      FSourceControl, FNextControl);
            },
            [&] {
                *FAuxClassInfo = TGoodsAuxClassInfo{c, s0, FData->FieldByName(QStringLiteral("f_jb"))->AsInteger()};
            });
    }
}
