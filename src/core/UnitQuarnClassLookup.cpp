// The partner, department, pack-unit, reason and sub-code lookups.
#include "core/UnitQuarnClass.h"

#include "model/UnitQuarnLookupSql.h"
#include "model/UnitGoodsOperation.h"
#include "platform/data/ClientDataSet.h"
#include "platform/widgets/ListView.h"
#include "platform/win/MessageBox.h"
#include "shell/global.h"

namespace {

// One row of partner settings: the partner-type condition handed to the SQL builders, and the
// captions of the code and name columns.
struct TPartnerMode {
    const char* TypeFilter;
    const char* CodeCaption;
    const char* NameCaption;
};

// Indexed by Mode / 3, so modes 0 to 14 map onto these five rows; Mode % 3 picks the column
// layout. For example, Mode 7 gives row 2 (f_cslx='1') and 7 % 3 = 1, which adds the address and
// phone columns.
const TPartnerMode PartnerModes[] = {
    {"f_cslx='0' or f_cslx='1' or f_cslx='2'", "厂商编码", "厂商名称"},
    {"f_cslx='0'", "供应商编码", "供应商名称"},
    {"f_cslx='1'", "客户编码", "客户名称"},
    {"f_cslx='2'", "生产厂商编码", "生产厂商名称"},
    {"f_cslx='0'  or f_cslx='2'", "供应商(生产厂商)编码", "供应商(生产厂商)名称"},
};

// One row of department settings: the department-type condition, the code caption and its column
// units, the name caption, and the total list width in units.
struct TDeptMode {
    const char* TypeFilter;
    const char* CodeCaption;
    int CodeUnits;
    const char* NameCaption;
    int ListUnits;
};

// Indexed by Mode / 2, so modes 0 to 21 map onto these eleven rows, and an even Mode queries the
// code tree. In every row ListUnits is CodeUnits plus 24, for example 16 + 24 = 40 for the
// distribution-centre row.
const TDeptMode DeptModes[] = {
    {"f_bmlx='00' or f_bmlx='01' or f_bmlx='02' or f_bmlx='03' or f_bmlx='04' or f_bmlx='10' or f_bmlx='11' or f_bmlx='12'", "部门编码", 12, "部门名称", 36},
    {"f_bmlx='01' or f_bmlx='02' or f_bmlx='03' or f_bmlx='04' or f_bmlx='10' or f_bmlx='11' ", "部门编码", 12, "部门名称", 36},
    {"f_bmlx='00'", "配送中心编码", 16, "配送中心名称", 40},
    {"f_bmlx='01'", "连锁店编码", 14, "连锁店名称", 38},
    {"f_bmlx='02'", "便利店编码", 14, "便利店名称", 38},
    {"f_bmlx='03'", "卖场编码", 12, "卖场名称", 36},
    {"f_bmlx='04'", "加盟店编码", 14, "加盟店名称", 38},
    {"f_bmlx='10'", "分商场(部门)编码", 18, "分商场(部门)名称", 42},
    {"f_bmlx='11'", "柜组编码", 12, "柜组名称", 36},
    {"f_bmlx='12'", "仓库编码", 12, "仓库名称", 36},
    {"f_bmlx='11' or f_bmlx='12'", "柜组仓库编码", 16, "柜组仓库名称", 40},
};

// The tables hold their captions and conditions as UTF-8 literals; this turns one into a QString.
QString U(const char* S) { return QString::fromUtf8(S); }

} // namespace

// The first call for "manufacturer" stores the mode, the result record and the type filter, then
// builds the list. A drill-down call skips all of that and reuses FManufacturerMode, FTypeFilter
// and FFilter from the first call, so its own Mode, Info and list geometry are ignored.
void TQuarnClass::LookupManufacturer(quint8 Mode, QWidget* Parent, int Left, int Top, int Height,
                                     int Width, TColor Color, TManufacturerInfo& Info,
                                     const QString& Filter, QWidget* SourceControl,
                                     QWidget* NextControl)
{
    try {
        if (!IsDrillDown(QStringLiteral("manufacturer"))) {
            StartLookup(SourceControl, NextControl, Filter);
            FManufacturerMode = Mode;
            FManufacturerInfo = &Info;
            // Cleared before any early end, so the screen never reads an old pick as new.
            Info.Csbm.clear();
            Info.Csmc.clear();
            Info.Zjf.clear();
            if (!TypedTextAccepted())
                return;
            if (!CurrentPeriodOk())
                return;
            FKind = QStringLiteral("manufacturer");
            // PartnerModes has five rows and 14 / 3 = 4, so any Mode above 14 would index past the
            // table.
            if (Mode > 14) {
                ShowBox(QStringLiteral("没有可利用的厂商类型！"), QStringLiteral("错误"), MB_ICONERROR);
                return;
            }
            const TPartnerMode& m = PartnerModes[Mode / 3];
            FTypeFilter = U(m.TypeFilter);
            std::vector<TListColumn> cols{{U(m.CodeCaption), 14}, {U(m.NameCaption), 22}};
            int width = 45;
            // With Mode % 3 of 1 the columns are code, name, address and phone. With 2, the
            // mnemonic comes before the address. In both cases the next block sets the width to
            // 101, while Mode % 3 of 0 keeps code and name at 45.
            if (Mode % 3 == 2) {
                cols.push_back({QStringLiteral("助记符"), 10});
                width = 55;
            }
            if (Mode % 3 != 0) {
                cols.push_back({QStringLiteral("地址"), 42});
                cols.push_back({QStringLiteral("电话"), 15});
                width = 101;
            }
            SetupList(Parent, Color, cols, width, Left, Top, Height, Width);
        }
        FList->Clear();
        // Taken from the stored mode rather than the parameter, so drill-down calls keep the
        // column set and query kind of the first call.
        const int match = FManufacturerMode % 3;
        // The first argument is true only for Mode % 3 == 0. The builders give the name statement
        // (with the mnemonic when match is 2), the shallowest-level statement and the per-level
        // statement. A false return ends the lookup with nothing written.
        if (!QueryTree(
                match == 0,
                [&] {
                    return PartnerNameSql(FDbKind, match == 2, FTypeFilter, FFilter);
                },
                [&] { return PartnerMinLevelSql(FTypeFilter, FFilter); },
                [&](int L) { return PartnerLevelSql(FTypeFilter, L, FFilter); }))
            return;
        // The first argument says whether the current row is final (f_mj of 1). The second
        // callback writes the pick; the third fills the list.
        FinishLookup(
            FData->FieldByName(QStringLiteral("f_mj"))->AsInteger() == 1,
            [&] {
                // Built on a copy and assigned whole, so fields the query does not supply keep
                // their values and the caller's record changes in one step.
                TManufacturerInfo r = *FManufacturerInfo;
                r.Csbm = FData->FieldByName(QStringLiteral("f_csbm"))->AsString();
                r.Csmc = FData->FieldByName(QStringLiteral("f_csmc"))->AsString();
                ReadPartnerDetails(r);
                r.Cz = FData->FieldByName(QStringLiteral("f_cz"))->AsString(); // only the lookup's statement has it
                *FManufacturerInfo = r;
            },
            [&] {
                // The sub-item order must match the columns built above: name, then the mnemonic
                // when match is 2, then address and phone when match is not 0.
                QStringList subs{QStringLiteral("f_csmc")};
                if (match == 2)
                    subs << QStringLiteral("f_zjf");
                if (match != 0)
                    subs << QStringLiteral("f_dz") << QStringLiteral("f_dh");
                AddRowItems(QStringLiteral("f_csbm"), subs);
            });
    } catch (const std::exception& e) {
        LookupFailed(e);
    }
}

// Fills the contact and detail fields of R from the current row of FData; R's code and name are
// left to the caller.
void TQuarnClass::ReadPartnerDetails(TManufacturerInfo& R) const
{
    const auto s = [this](const char* f) { return FData->FieldByName(QString::fromLatin1(f))->AsString(); };
    R.Zjf = s("f_zjf");
    R.Kzbz = FData->FieldByName(QStringLiteral("f_kzbz"))->AsInteger();
    R.Lxr = s("f_lxr");
    R.Dh = s("f_dh");
    R.Dz = s("f_dz");
    R.Sh = s("f_sh");
}

// On the first call it stores the mode, the record, the accounting unit and the in-list condition
// for later drill-downs. TypeOverride and ControlFlag are read on every call, including
// drill-downs.
void TQuarnClass::LookupDepartment(quint8 Mode, QWidget* Parent, int Left, int Top, int Height,
                                   int Width, TColor Color, TDepartmentInfo& Info,
                                   const QString& Filter, QWidget* SourceControl,
                                   QWidget* NextControl, const QString& TypeOverride,
                                   const QString& AccUnit, const QString& ControlFlag,
                                   const QString& InList)
{
    try {
        if (!IsDrillDown(QStringLiteral("department"))) {
            StartLookup(SourceControl, NextControl, Filter);
            FDepartmentMode = Mode;
            FDepartmentInfo = &Info;
            FAccUnit = AccUnit;
            FInList = InList;
            Info.Bmbm.clear();
            Info.Bmmc.clear();
            if (!TypedTextAccepted())
                return;
            if (!CurrentPeriodOk())
                return;
            // The department code length comes from its own query; on an empty answer FDeptCodeLen
            // keeps whatever value it had.
            RunQuery(DeptCodeLenSql(FDbKind));
            if (!FData->IsEmpty()) {
                FData->First();
                FDeptCodeLen = FData->FieldByName(QStringLiteral("f_len"))->AsInteger();
            }
            FKind = QStringLiteral("department");
            // DeptModes has eleven rows and 21 / 2 = 10, so any Mode above 21 would index past the
            // table.
            if (Mode > 21) {
                ShowBox(QStringLiteral("没有可利用的部门类型！"), QStringLiteral("错误"), MB_ICONERROR);
                return;
            }
            const TDeptMode& m = DeptModes[Mode / 2];
            FTypeFilter = U(m.TypeFilter);
            SetupList(Parent, Color, {{U(m.CodeCaption), m.CodeUnits}, {U(m.NameCaption), 20}}, m.ListUnits,
                      Left, Top, Height, Width);
        }
        // A non-empty override replaces the table's condition with the single type given, escaped
        // for SQL. It stays in FTypeFilter for later calls that pass no override.
        if (!TypeOverride.isEmpty())
            FTypeFilter = QStringLiteral("f_bmlx='") + SqlEscape(TypeOverride) + QStringLiteral("' ");
        FList->Clear();
        // Built from the stored unit and in-list condition but the current ControlFlag, and shared
        // by all three statement builders.
        const QString conds = DeptConditions(FAccUnit, ControlFlag, FInList);
        if (!QueryTree(
                FDepartmentMode % 2 == 0,
                [&] {
                    return DeptNameSql(FDbKind, FTypeFilter, FFilter, conds);
                },
                [&] { return DeptMinLevelSql(FTypeFilter, FFilter, conds); },
                [&](int L) { return DeptLevelSql(FTypeFilter, L, FFilter, conds); }))
            return;
        FinishLookup(
            FData->FieldByName(QStringLiteral("f_mj"))->AsInteger() == 1,
            [&] {
                // Built on a copy and assigned whole, as in the partner pick.
                TDepartmentInfo r = *FDepartmentInfo;
                r.Bmbm = FData->FieldByName(QStringLiteral("f_bmbm"))->AsString();
                r.Bmmc = FData->FieldByName(QStringLiteral("f_bmmc"))->AsString();
                r.Pszq = FData->FieldByName(QStringLiteral("f_pszq"))->AsInteger();
                r.Bmlx = FData->FieldByName(QStringLiteral("f_bmlx"))->AsString();
                *FDepartmentInfo = r;
            },
            [&] { AddRowItems(QStringLiteral("f_bmbm"), {QStringLiteral("f_bmmc")}); });
    } catch (const std::exception& e) {
        LookupFailed(e);
    }
}

// A one-level lookup that never drills down: FLevel is zeroed, and the list always shows the pack
// units of a single goods code.
void TQuarnClass::LookupPackUnits(int Mode, const QString& GoodsCode, QWidget* Parent, int Left,
                                  int Top, int Height, int Width, TColor Color,
                                  TMorePackInfo& Info, QWidget* SourceControl,
                                  QWidget* NextControl)
{
    try {
        FLevel = 0;
        FGoodsCode = GoodsCode;
        // An empty or all-blank goods code ends the lookup before the record is cleared or any
        // list is built.
        if (FGoodsCode.trimmed().isEmpty()) {
            ShowBox(QStringLiteral("联想多包装率时，商品编码不能为空！"), QStringLiteral("错误"), MB_ICONERROR);
            return;
        }
        FSourceControl = SourceControl;
        FNextControl = NextControl;
        FMorePackInfo = &Info;
        FTypeFilter.clear();
        Info.Spbm.clear();
        Info.Sptm.clear();
        // Xh of -1 and Dwbl of 0 mark "nothing picked", since a real row has a sequence number and
        // a ratio.
        Info.Xh = -1;
        Info.Jldw_.clear();
        Info.Dwbl = 0;
        if (!CurrentPeriodOk())
            return;
        FKind = QStringLiteral("morepack");
        SetupList(Parent, Color,
                  {{QStringLiteral("序号"), 6}, {QStringLiteral("计量单位"), 10}, {QStringLiteral("与标准单位比率"), 16}},
                  36, Left, Top, Height, Width);
        FList->Clear();
        // Mode 0 uses PackUnitsWithBaseSql and any other mode uses PackUnitsSql; both take only
        // the goods code, so the typed filter plays no part.
        RunQuery(Mode == 0 ? PackUnitsWithBaseSql(FGoodsCode) : PackUnitsSql(FGoodsCode));
        // Every row counts as final. After a pick, FClosing is set so the list closes.
        FinishLookup(
            true,
            [&] {
                TMorePackInfo r = *FMorePackInfo;
                r.Spbm = FData->FieldByName(QStringLiteral("f_Spbm"))->AsString();
                r.Sptm = FData->FieldByName(QStringLiteral("f_Sptm"))->AsString();
                r.Xh = FData->FieldByName(QStringLiteral("f_xh"))->AsInteger();
                r.Jldw_ = FData->FieldByName(QStringLiteral("f_jldw_"))->AsString();
                r.Dwbl = FData->FieldByName(QStringLiteral("f_dwbl"))->AsFloat();
                *FMorePackInfo = r;
                FClosing = true;
            },
            [&] {
                // One item per row: the sequence number as caption, then the unit and the ratio.
                for (FData->First(); !FData->Eof(); FData->Next()) {
                    TListItem* item = FList->AddItem();
                    item->SetCaption(QString::number(FData->FieldByName(QStringLiteral("f_xh"))->AsInteger()));
                    // Ratios as plain numbers: 12 as 12, 2.5 as 2.5.
                    item->SetSubItems({FData->FieldByName(QStringLiteral("f_jldw_"))->AsString(),
                                       QString::number(FData->FieldByName(QStringLiteral("f_dwbl"))->AsFloat(), 'g', 15)});
                }
            });
    } catch (const std::exception& e) {
        LookupFailed(e);
    }
}

// A flat lookup: FLevel is zeroed, the record is reset to an empty TReasonInfo, and no
// current-period check is made before querying.
void TQuarnClass::LookupReason(quint8 Mode, QWidget* Parent, int Left, int Top, int Height,
                               int Width, TColor Color, TReasonInfo& Info, const QString& Filter,
                               QWidget* SourceControl, QWidget* NextControl)
{
    try {
        FLevel = 0;
        StartLookup(SourceControl, NextControl, Filter);
        FReasonMode = Mode;
        FReasonInfo = &Info;
        FKind = QStringLiteral("reason");
        Info = TReasonInfo{};
        if (!TypedTextAccepted())
            return;
        SetupList(Parent, Color,
                  {{QStringLiteral("原因编码"), 10}, {QStringLiteral("助记符"), 8}, {QStringLiteral("原因内容"), 20}},
                  40, Left, Top, Height, Width);
        FList->Clear();
        // Mode 1 passes true to ReasonSql; every other mode passes false.
        RunQuery(ReasonSql(Mode == 1, FFilter));
        FinishLookup(
            true,
            [&] {
                *FReasonInfo = TReasonInfo{FData->FieldByName(QStringLiteral("f_yybm"))->AsString(),
                                           FData->FieldByName(QStringLiteral("f_zjf"))->AsString(),
                                           FData->FieldByName(QStringLiteral("f_yymc"))->AsString()};
            },
            [&] { AddRowItems(QStringLiteral("f_yybm"), {QStringLiteral("f_zjf"), QStringLiteral("f_yymc")}); });
    } catch (const std::exception& e) {
        LookupFailed(e);
    }
}

// A flat lookup like the reason lookup. Any non-zero Mode passes true to SubCodeSql, and GoodsCode
// narrows the query but is not stored.
void TQuarnClass::LookupSubCode(quint8 Mode, QWidget* Parent, int Left, int Top, int Height,
                                int Width, TColor Color, TZmInfo& Info, const QString& Filter,
                                QWidget* SourceControl, QWidget* NextControl,
                                const QString& GoodsCode)
{
    try {
        FLevel = 0;
        StartLookup(SourceControl, NextControl, Filter);
        FZmMode = Mode;
        FZmInfo = &Info;
        FKind = QStringLiteral("zm");
        Info = TZmInfo{};
        if (!TypedTextAccepted())
            return;
        SetupList(Parent, Color,
                  {{QStringLiteral("子码编码"), 14}, {QStringLiteral("子码名称"), 20}, {QStringLiteral("规格型号"), 20}},
                  58, Left, Top, Height, Width);
        FList->Clear();
        // Aggregate order (sub-code, name, specification) must follow the member order of TZmInfo.
        RunQuery(SubCodeSql(Mode != 0, GoodsCode, FFilter));
        FinishLookup(
            true,
            [&] {
                *FZmInfo = TZmInfo{FData->FieldByName(QStringLiteral("f_zmbm"))->AsString(),
                                   FData->FieldByName(QStringLiteral("f_zmmc"))->AsString(),
                                   FData->FieldByName(QStringLiteral("f_Ggxh"))->AsString()};
            },
            [&] { AddRowItems(QStringLiteral("f_zmbm"), {QStringLiteral("f_zmmc"), QStringLiteral("f_Ggxh")}); });
    } catch (const std::exception& e) {
        LookupFailed(e);
    }
}
