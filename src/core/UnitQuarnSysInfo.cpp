/*
 * Fills a TsysmsgInfo with the items a caller asks for. Items 1 to 4 come from separate host
 * calls. The others come from one system-parameter dataset, found by name in f_Csmc and read from
 * f_csz. ParamRules gives each item its key, its conversion and what happens when the key is
 * missing. ReadOrder fixes the order of lookups, so the first missing required key in that order
 * decides the error. StoreValue converts a found value by its TTake and StoreDefault converts a
 * rule's Default by the field's type. The unit type read here is cached in FUnitType, which
 * CheckGoodsBusinessState also reads.
 */
#include "core/UnitQuarnClass.h"

#include "platform/data/ClientDataSet.h"
#include "shell/global.h"

#include <iterator>
#include <variant>

namespace {

// How a parameter's value is taken into its field.
enum TTake {
    // Stored exactly as found, spaces included.
    tkText,
    tkInt,             // converted as a decimal integer; a text that does not convert raises
    tkIntEmptyZero,    // as tkInt, an empty text gives 0
    tkIntBlank100000,  // as tkInt, a blank text gives 100000
    tkIntBlankZero,    // as tkInt, a blank text counts as "0"
    tkBool,            // true exactly for "1"
    // Converted by TextToFloat.
    tkFloat,
    tkOneElseZero,     // "1" stays, anything else becomes "0"
    tkTextBlank2,      // a blank text gives "2"
    // For example "3" gives "0.000"; 0 or a negative value gives "0." alone.
    tkMask,            // "0." followed by as many zeros as the integer value
};

using TFieldRef = std::variant<QString TsysmsgInfo::*, int TsysmsgInfo::*, bool TsysmsgInfo::*,
                               double TsysmsgInfo::*>;

// Each rule's Field alternative must match the type its Take writes in StoreValue: tkInt kinds
// need an int member, tkBool a bool member, tkFloat a double member, and the rest a QString
// member. Otherwise std::get throws std::bad_variant_access.
struct TParamRule {
    // The item number as it appears in TsysmsgItems and ReadOrder.
    int Item;
    // Matched against f_Csmc case-insensitively, except for item 22.
    const char* Key;
    TTake Take;
    TFieldRef Field;
    const char* Required; // message when the key is missing; nullptr: Default is stored
    // Converted by the field's type in StoreDefault, not by Take; it is used only when the key is
    // missing and the item is not required.
    const char* Default;
};

// Items 13 and 19 decide their missing-key rule on the unit type; item 89 reads two keys.
const TParamRule ParamRules[] = {
    {0, "qyny", tkText, &TsysmsgInfo::Qyny, "没有可利用的启用年月！", nullptr},
    {5, "dwmc", tkText, &TsysmsgInfo::Dwmc, "没有可利用的单位名称！", nullptr},
    {6, "sh", tkText, &TsysmsgInfo::Sh, "没有可利用的税号！", nullptr},
    {7, "dz", tkText, &TsysmsgInfo::Dz, "没有可利用的单位地址！", nullptr},
    {8, "lxdh", tkText, &TsysmsgInfo::Lxdh, "没有可利用的联系电话！", nullptr},
    {9, "khh", tkText, &TsysmsgInfo::Khh, "没有可利用的开户行！", nullptr},
    {10, "zh", tkText, &TsysmsgInfo::Zh, "没有可利用的账号！", nullptr},
    {13, "dybm", tkText, &TsysmsgInfo::Dybm, "没有可利用的连锁编码及前台销售柜组编码！", ""},
    {70, "hykls", tkText, &TsysmsgInfo::Hykls, "没有可利用的会员卡连锁！", nullptr},
    {14, "sljd", tkMask, &TsysmsgInfo::Sljd, "没有可利用的数量精度！", nullptr},
    {15, "lskz", tkBool, &TsysmsgInfo::Lskz, "没有可利用的连锁控制！", nullptr},
    {16, "jjkz", tkBool, &TsysmsgInfo::Jjkz, nullptr, "0"},
    {17, "cskz", tkBool, &TsysmsgInfo::Cskz, "没有可利用的厂商控制！", nullptr},
    {25, "zrrkz", tkBool, &TsysmsgInfo::Zrrkz, "没有可利用的责任人控制！", nullptr},
    {26, "dddyhs", tkInt, &TsysmsgInfo::Dddyhs, "没有可利用的订货单打印行数！", nullptr},
    {19, "sphsfs", tkInt, &TsysmsgInfo::Sphsfs, "没有可利用的商品核算方式！", "1"},
    {20, "jjcbhsff", tkInt, &TsysmsgInfo::Jjcbhsff, "没有可利用的进价成本核算方法！", nullptr},
    {21, "sjcbhsff", tkInt, &TsysmsgInfo::Sjcbhsff, "没有可利用的售价成本核算方法！", nullptr},
    {23, "cbjzfs", tkInt, &TsysmsgInfo::Cbjzfs, "没有可利用的成本结转方式！", nullptr},
    {61, "jsxtfs", tkInt, &TsysmsgInfo::Jsxtfs, "没有可利用的结算系统方式！", nullptr},
    {39, "rqssj", tkText, &TsysmsgInfo::Rqssj, "取得日起始时间时出错！", nullptr},
    {18, "fgckjb", tkInt, &TsysmsgInfo::Fgckjb, "没有可利用的分割仓库级别！", nullptr},
    {27, "brddyhs", tkInt, &TsysmsgInfo::Brddyhs, "没有可利用的拨入单打印行数！", nullptr},
    {28, "brdhscfs", tkText, &TsysmsgInfo::Brdhscfs, "没有可利用的拨入单号生成方式！", nullptr},
    {29, "bcddyhs", tkInt, &TsysmsgInfo::Bcddyhs, "没有可利用的拨出单打印行数！", nullptr},
    {30, "bcdhscfs", tkText, &TsysmsgInfo::Bcdhscfs, "没有可利用的拨出单号生成方式！", nullptr},
    {33, "dbddyhs", tkInt, &TsysmsgInfo::Dbddyhs, "没有可利用的调拨单打印行数！", nullptr},
    {34, "dbdhscfs", tkText, &TsysmsgInfo::Dbdhscfs, "没有可利用的调拨单号生成方式！", nullptr},
    {35, "jgddyhs", tkInt, &TsysmsgInfo::Jgddyhs, "没有可利用的加工单打印行数！", nullptr},
    {36, "jgdhscfs", tkText, &TsysmsgInfo::Jgdhscfs, "没有可利用的加工单号生成方式！", nullptr},
    {37, "sgddyhs", tkInt, &TsysmsgInfo::Sgddyhs, "没有可利用的上柜（直配）单打印行数！", nullptr},
    {38, "sgdhscfs", tkText, &TsysmsgInfo::Sgdhscfs, "没有可利用的上柜（直配）单号生成方式！", nullptr},
    {42, "tbddyhs", tkInt, &TsysmsgInfo::Tbddyhs, "没有可利用的退补单打印行数！", nullptr},
    {43, "tbdhscfs", tkText, &TsysmsgInfo::Tbdhscfs, "没有可利用的退补单号生成方式！", nullptr},
    {44, "ykddyhs", tkInt, &TsysmsgInfo::Ykddyhs, "没有可利用的移库单打印行数！", nullptr},
    {45, "ykdhscfs", tkText, &TsysmsgInfo::Ykdhscfs, "没有可利用的移库单号生成方式！", nullptr},
    {46, "syddyhs", tkInt, &TsysmsgInfo::Syddyhs, "没有可利用的损溢单打印行数！", nullptr},
    {47, "sydhscfs", tkText, &TsysmsgInfo::Sydhscfs, "没有可利用的损溢单号生成方式！", nullptr},
    {48, "ysddyhs", tkInt, &TsysmsgInfo::Ysddyhs, "没有可利用的验收单打印行数！", nullptr},
    {49, "ysdhscfs", tkText, &TsysmsgInfo::Ysdhscfs, "没有可利用的验收单号生成方式！", nullptr},
    {54, "pdbdyhs", tkInt, &TsysmsgInfo::Pdbdyhs, "没有可利用的盘点单打印行数！", nullptr},
    {53, "pdbhscfs", tkText, &TsysmsgInfo::Pdbhscfs, "没有可利用的盘点单号生成方式！", nullptr},
    {50, "psdahsfg", tkText, &TsysmsgInfo::Psdahsfg, nullptr, "1"},
    {51, "ysdahsfg", tkText, &TsysmsgInfo::Ysdahsfg, nullptr, "1"},
    {52, "xsdahsfg", tkText, &TsysmsgInfo::Xsdahsfg, nullptr, "1"},
    {55, "thddyhs", tkInt, &TsysmsgInfo::Thddyhs, "没有可利用的提货单打印行数！", nullptr},
    {60, "tjddyhs", tkInt, &TsysmsgInfo::Tjddyhs, "没有可利用的调价单打印行数！", nullptr},
    {56, "ptfpdyhs", tkInt, &TsysmsgInfo::Ptfpdyhs, "没有可利用的普通发票打印行数！", nullptr},
    {75, "spfzflx", tkIntEmptyZero, &TsysmsgInfo::Spfzflx, nullptr, "0"},
    {73, "kpyxcfsp", tkBool, &TsysmsgInfo::Kpyxcfsp, nullptr, "1"},
    {76, "djfgfs", tkText, &TsysmsgInfo::Djfgfs, nullptr, "0"},
    {77, "psxzsl", tkIntBlank100000, &TsysmsgInfo::Psxzsl, nullptr, "100000"},
    {78, "xsxzsl", tkIntBlank100000, &TsysmsgInfo::Xsxzsl, nullptr, "100000"},
    {79, "jhxzsl", tkIntBlank100000, &TsysmsgInfo::Jhxzsl, nullptr, "100000"},
    {57, "thcpbxxdythqd", tkText, &TsysmsgInfo::Thcpbxxdythqd, "没有可利用的退货出票必须先打印退货清单！", nullptr},
    {58, "zjdyfs", tkText, &TsysmsgInfo::Zjdyfs, "没有可利用的整件打印方式！", nullptr},
    {59, "ddysfs", tkText, &TsysmsgInfo::Ddysfs, "没有可利用的订单验收方式！", nullptr},
    {63, "hsdwh", tkText, &TsysmsgInfo::Hsdwh, "没有可利用的核算单位号！", nullptr},
    {64, "dpckbm", tkText, &TsysmsgInfo::Dpckbm, "没有可利用的代配仓库编码！", nullptr},
    {65, "dpjfs", tkText, &TsysmsgInfo::Dpjfs, "没有可利用的代配价方式！", nullptr},
    {62, "pslssj", tkText, &TsysmsgInfo::Pslssj, nullptr, "0"},
    {66, "thjjclfs", tkText, &TsysmsgInfo::Thjjclfs, "没有可利用的退货进价处理方式！", nullptr},
    {71, "sjkbbh", tkText, &TsysmsgInfo::Sjkbbh, "没有可利用的数据库版本号！", nullptr},
    {72, "psysjscdjd", tkBool, &TsysmsgInfo::Psysjscdjd, "没有可利用的配送验收价生成定价单！", nullptr},
    {74, "ysjscdjdbm", tkText, &TsysmsgInfo::Ysjscdjdbm, "没有可利用的验收价生成定价单部门！", nullptr},
    {67, "ddyszzfs", tkInt, &TsysmsgInfo::Ddyszzfs, "没有可利用的订单验收终止方式！", nullptr},
    {68, "ddyxrqqy", tkInt, &TsysmsgInfo::Ddyxrqqy, "没有可利用的订单有效日期启用！", nullptr},
    {69, "ysfs", tkInt, &TsysmsgInfo::Ysfs, "没有可利用的验收方式！", nullptr},
    {80, "dddysjj", tkText, &TsysmsgInfo::Dddysjj, nullptr, "0"},
    {31, "cpzkspyzbkz", tkText, &TsysmsgInfo::Cpzkspyzbkz, nullptr, "0"},
    {40, "jzscltjbc", tkText, &TsysmsgInfo::Jzscltjbc, nullptr, "0"},
    {41, "jzsclyxjjsxzpzdp", tkText, &TsysmsgInfo::Jzsclyxjjsxzpzdp, nullptr, "0"},
    {11, "ysqr", tkOneElseZero, &TsysmsgInfo::Ysqr, "没有可利用的验收确认！", nullptr},
    {81, "khzqqy", tkText, &TsysmsgInfo::Khzqqy, "没有可利用的客户账期启用！", nullptr},
    {82, "zkhwlqy", tkText, &TsysmsgInfo::Zkhwlqy, "没有可利用的总客户往来启用！", nullptr},
    {83, "hykxc", tkIntEmptyZero, &TsysmsgInfo::Hykxc, nullptr, "0"},
    {84, "xsfkz", tkInt, &TsysmsgInfo::Xsfkz, "没有可利用的小数分控制！", nullptr},
    {85, "kckz", tkText, &TsysmsgInfo::Kckz, nullptr, "1"},
    {86, "hyklwms", tkText, &TsysmsgInfo::Hyklwms, "没有可利用的会员卡联网模式！", nullptr},
    {87, "yckqzj", tkText, &TsysmsgInfo::Yckqzj, "没有可利用的远程卡前置机！", nullptr},
    // item 89 Mdzdyjj needs both keys: handled where the items are read
    {89, "mdzdysj", tkBool, &TsysmsgInfo::Mdzdysj, nullptr, "0"},
    {90, "dchy", tkBool, &TsysmsgInfo::Dchy, nullptr, "0"},
    {91, "xstbqyrq", tkText, &TsysmsgInfo::Xstbqyrq, nullptr, ""},
    {92, "ddbrkz", tkBool, &TsysmsgInfo::Ddbrkz, nullptr, "0"},
    {93, "ypphqy", tkText, &TsysmsgInfo::Ypphqy, nullptr, "0"},
    {94, "zmqy", tkText, &TsysmsgInfo::Zmqy, nullptr, "0"},
    {95, "djphmrz", tkText, &TsysmsgInfo::Djphmrz, nullptr, "0"},
    {96, "ypphchsclfs", tkText, &TsysmsgInfo::Ypphchsclfs, nullptr, "0"},
    {22, "ypthphkz", tkOneElseZero, &TsysmsgInfo::Ypthphkz, nullptr, "1"},
    {97, "sxcycbft", tkText, &TsysmsgInfo::Sxcycbft, nullptr, "0"},
    {98, "sxqmpkc", tkText, &TsysmsgInfo::Sxqmpkc, nullptr, "0"},
    {99, "xpdjmrsl", tkFloat, &TsysmsgInfo::Xpdjmrsl, nullptr, "17.0"},
    {100, "zbbm", tkText, &TsysmsgInfo::Zbbm, nullptr, ""},
    {101, "dztqy", tkBool, &TsysmsgInfo::Dztqy, nullptr, "0"},
    {102, "ddzxqy", tkBool, &TsysmsgInfo::Ddzxqy, nullptr, "0"},
    {103, "psfpbdyhs", tkInt, &TsysmsgInfo::Psfpbdyhs, nullptr, "25"},
    {104, "jjbkzzxzbjj", tkBool, &TsysmsgInfo::Jjbkzzxzbjj, nullptr, "0"},
    {105, "fmlspyjzdsy", tkBool, &TsysmsgInfo::Fmlspyjzdsy, nullptr, "0"},
    {106, "sxpdsyflfs", tkInt, &TsysmsgInfo::Sxpdsyflfs, nullptr, "0"},
    {107, "sxpdsyfzfl", tkIntBlankZero, &TsysmsgInfo::Sxpdsyfzfl, nullptr, "0"},
    {108, "ddzxyslxsl", tkText, &TsysmsgInfo::Ddzxyslxsl, nullptr, "0"},
    {109, "ddsczb", tkBool, &TsysmsgInfo::Ddsczb, nullptr, "0"},
    {110, "pdyxcfsp", tkBool, &TsysmsgInfo::Pdyxcfsp, nullptr, "1"},
    {32, "ysxzpssp", tkBool, &TsysmsgInfo::Ysxzpssp, nullptr, "0"},
    {111, "jekzsptj", tkBool, &TsysmsgInfo::Jekzsptj, nullptr, "0"},
    {112, "mdqyrjxstb", tkBool, &TsysmsgInfo::Mdqyrjxstb, nullptr, "0"},
    {113, "jzsjzdtj", tkBool, &TsysmsgInfo::Jzsjzdtj, nullptr, "0"},
    {114, "tyspddcsf", tkText, &TsysmsgInfo::Tyspddcsf, nullptr, "0"},
    {115, "jhddyhs", tkInt, &TsysmsgInfo::Jhddyhs, "没有可利用的拣货单打印行数！", nullptr},
    {116, "ycspl", tkText, &TsysmsgInfo::Ycspl, nullptr, ""},
    {117, "hykcszt", tkText, &TsysmsgInfo::Hykcszt, nullptr, "0"},
    {118, "ddzxsqdtqhb", tkText, &TsysmsgInfo::Ddzxsqdtqhb, nullptr, "1"},
    {119, "typdrfbmjz", tkText, &TsysmsgInfo::Typdrfbmjz, nullptr, "0"},
    {121, "hykkhxe", tkInt, &TsysmsgInfo::Hykkhxe, nullptr, "0"},
    {122, "dcjdbzrck", tkText, &TsysmsgInfo::Dcjdbzrck, nullptr, ""},
    {123, "Psdjzycts", tkInt, &TsysmsgInfo::Psdjzycts, nullptr, "0"},
    {124, "bbcszbsz", tkBool, &TsysmsgInfo::Bbcszbsz, nullptr, "0"},
    {125, "djbzkz", tkText, &TsysmsgInfo::Djbzkz, nullptr, "0"},
    {126, "zysqzlyx", tkBool, &TsysmsgInfo::Zysqzlyx, nullptr, "1"},
    {129, "cgthsqsh", tkBool, &TsysmsgInfo::Cgthsqsh, nullptr, "0"},
    {127, "dddxsj", tkText, &TsysmsgInfo::Dddxsj, nullptr, "0"},
    {128, "tmzbmcqz", tkTextBlank2, &TsysmsgInfo::Tmzbmcqz, nullptr, "2"},
    {130, "jzspzbz", tkBool, &TsysmsgInfo::Jzspzbz, nullptr, "0"},
    {131, "BalanceWorkFlow", tkInt, &TsysmsgInfo::BalanceWorkFlow, nullptr, "0"},
    {132, "SpecialAuditCyc", tkInt, &TsysmsgInfo::SpecialAuditCyc, nullptr, "0"},
};

// The fixed order in which the requested parameter items are read.
const int ReadOrder[] = {
    0, 39, 13, 5, 74, 71, 70, 76, 11, 22, 6, 7, 18, 19, 61, 62, 20, 21, 77, 78, 79, 23, 8, 9,
    10, 14, 16, 15, 73, 31, 40, 41, 72, 17, 25, 26, 75, 27, 28, 80, 50, 51, 52, 29, 60, 30, 37,
    38, 44, 45, 33, 34, 35, 36, 42, 43, 46, 47, 48, 49, 54, 53, 55, 56, 57, 58, 59, 63, 64, 65,
    66, 67, 68, 69, 81, 82, 83, 84, 85, 86, 87, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100,
    101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 32, 111, 112, 113, 114, 115, 116, 117,
    118, 119, 121, 122, 123, 124, 125, 126, 129, 130, 127, 128, 131, 132};

// Linear search that returns the first rule with this item, or nullptr for an item with no rule.
const TParamRule* RuleOf(int Item)
{
    for (const TParamRule& r : ParamRules)
        if (r.Item == Item)
            return &r;
    return nullptr;
}

// Narrows the TextToInteger result to int; a text that does not convert raises from there.
int ToInt(const QString& Text)
{
    return static_cast<int>(TextToInteger(Text));
}

// Converts a found value by the rule's Take. Blank means empty after trimming, except in
// tkIntEmptyZero, where only an exactly empty text gives 0 and a text of spaces still goes to
// ToInt.
void StoreValue(TsysmsgInfo& Info, const TParamRule& Rule, const QString& Value)
{
    switch (Rule.Take) {
    case tkText:
        Info.*std::get<QString TsysmsgInfo::*>(Rule.Field) = Value;
        break;
    case tkInt:
        Info.*std::get<int TsysmsgInfo::*>(Rule.Field) = ToInt(Value);
        break;
    case tkIntEmptyZero:
        Info.*std::get<int TsysmsgInfo::*>(Rule.Field) = Value.isEmpty() ? 0 : ToInt(Value);
        break;
    case tkIntBlank100000:
        Info.*std::get<int TsysmsgInfo::*>(Rule.Field) =
            Value.trimmed().isEmpty() ? 100000 : ToInt(Value);
        break;
    case tkIntBlankZero:
        Info.*std::get<int TsysmsgInfo::*>(Rule.Field) =
            ToInt(Value.trimmed().isEmpty() ? QStringLiteral("0") : Value);
        break;
    case tkBool:
        // Only the exact text "1" is true; " 1" or "01" give false.
        Info.*std::get<bool TsysmsgInfo::*>(Rule.Field) = Value == QLatin1String("1");
        break;
    case tkFloat:
        Info.*std::get<double TsysmsgInfo::*>(Rule.Field) = TextToFloat(Value);
        break;
    case tkOneElseZero:
        // "2" or an empty text both give "0".
        Info.*std::get<QString TsysmsgInfo::*>(Rule.Field) =
            Value == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
        break;
    case tkTextBlank2:
        Info.*std::get<QString TsysmsgInfo::*>(Rule.Field) =
            Value.trimmed().isEmpty() ? QStringLiteral("2") : Value;
        break;
    case tkMask: {
        // The integer value sets how many zeros follow "0.", for example 2 gives "0.00".
        const int n = ToInt(Value);
        Info.*std::get<QString TsysmsgInfo::*>(Rule.Field) =
            QStringLiteral("0.") + QString(n > 0 ? n : 0, QLatin1Char('0'));
        break;
    }
    }
}

// The field's own type chooses the conversion. Item 77's "100000" becomes the int 100000, and item
// 99's "17.0" goes through TextToFloat, whatever the rule's Take is.
void StoreDefault(TsysmsgInfo& Info, const TParamRule& Rule)
{
    const QString d = QString::fromUtf8(Rule.Default);
    std::visit(
        [&](auto field) {
            using T = std::remove_reference_t<decltype(Info.*field)>;
            if constexpr (std::is_same_v<T, QString>)
                Info.*field = d;
            else if constexpr (std::is_same_v<T, bool>)
                Info.*field = d == QLatin1String("1");
            else if constexpr (std::is_same_v<T, int>)
                Info.*field = ToInt(d);
            else
                Info.*field = TextToFloat(d);
        },
        Rule.Field);
}

} // namespace

// Fails on the first error, returning false with ErrMsg set; fields stored before that point keep
// their new values.
bool TQuarnClass::LoadSystemInfo(TsysmsgInfo& Info, const TsysmsgItems& Items, QString& ErrMsg)
{
    const auto fail = [&ErrMsg](const QString& Text) {
        ErrMsg = Text;
        return false;
    };
    try {
        // The database kind is stored first, whichever items are asked for.
        Info.Sjklx = FDbKind;

        if (Items.Contains(1)) {
            // FPacket is cleared before each host call, so a value left from an earlier call is
            // never read as this one's answer.
            FPacket = QVariant();
            if (!FHost->GetCurrentYearMonth(FPacket))
                return fail(QStringLiteral("取得当前年月时出错！"));
            Info.Dqny = FPacket.toString();
        }
        if (Items.Contains(2)) {
            FPacket = QVariant();
            if (!FHost->GetCurrentDateTime(FPacket))
                return fail(QStringLiteral("取得当前日期时间时出错！"));
            Info.Dqsj = FPacket.toString();
        }
        if (Items.Contains(3)) {
            FPacket = QVariant();
            if (!FHost->GetCurrentDate(FPacket))
                return fail(QStringLiteral("取得当前日期时出错！"));
            // Only the first eight characters of the host's date text are kept.
            Info.Dqrq = FPacket.toString().left(8);
        }
        // Item 4 is skipped silently when no staff code is set. Otherwise the staff record packet
        // is loaded into FData and f_zymc is read from its first record.
        if (Items.Contains(4) && !Info.Zybm.isEmpty()) {
            FPacket = Info.Zybm;
            if (!FHost->GetStaffRecord(1, FPacket))
                return fail(QStringLiteral("取得制单人名称时出错！！"));
            FData->SetData(FPacket);
            FData->First();
            Info.Zymc = FData->FieldByName(QStringLiteral("f_zymc"))->AsString();
        }
        if (Items.OnlyFrom(TsysmsgItems{1, 3, 4}))
            return true;

        FPacket = QVariant();
        if (!FHost->GetSystemParameters(FPacket))
            return fail(QStringLiteral("取得系统参数时出错！"));
        // FData now holds the parameter rows; locate moves its cursor, and value reads from the
        // row it lands on.
        FData->SetData(FPacket);

        const QString nameField = QStringLiteral("f_Csmc");
        const auto locate = [this, &nameField](const QString& Key, bool CaseSensitive) {
            return FData->Locate(nameField, Key, CaseSensitive ? TLocateOptions(0) : TLocateOptions(loCaseInsensitive));
        };
        const auto value = [this]() {
            return FData->FieldByName(QStringLiteral("f_csz"))->AsString();
        };

        // The unit type is required and read before any item, because items 13 and 19 depend on
        // it. Caching it in FUnitType makes later goods state checks use the same type.
        if (!locate(QStringLiteral("dwlx"), false))
            return fail(QStringLiteral("没有可利用的单位类型！"));
        Info.Dwlx = value();
        FUnitType = Info.Dwlx;

        for (int item : ReadOrder) {
            if (!Items.Contains(item))
                continue;
            // Item 89 never fails: a missing key counts as not "1". With mdzdysj "1" and mdzdyjj
            // "0", Mdzdysj is true and Mdzdyjj false; Mdzdyjj is true only when both keys are "1".
            if (item == 89) {
                const bool sj =
                    locate(QStringLiteral("mdzdysj"), false) && value() == QLatin1String("1");
                const bool jj =
                    locate(QStringLiteral("mdzdyjj"), false) && value() == QLatin1String("1");
                Info.Mdzdyjj = sj && jj;
                Info.Mdzdysj = sj;
                continue;
            }
            const TParamRule* rule = RuleOf(item);
            // A requested item with no rule is skipped without error.
            if (!rule)
                continue;
            // Only item 22's key is matched case-sensitively.
            if (locate(QString::fromUtf8(rule->Key), item == 22)) {
                StoreValue(Info, *rule, value());
                continue;
            }
            // Item 13 is required only for unit types 02, 01 and 11; any other type stores its
            // empty default. Item 19 is required unless the unit type is "00", where its default
            // "1" stores 1.
            bool required = rule->Required != nullptr;
            if (item == 13)
                required = Info.Dwlx == QLatin1String("02") || Info.Dwlx == QLatin1String("01")
                    || Info.Dwlx == QLatin1String("11");
            else if (item == 19)
                required = Info.Dwlx != QLatin1String("00");
            // A required key that is missing stops the loop, so items later in ReadOrder are left
            // untouched.
            if (required)
                return fail(QString::fromUtf8(rule->Required));
            StoreDefault(Info, *rule);
        }
        return true;
    } catch (const EDatabaseError& e) {
        return fail(e.Message());
    } catch (const EOleException& e) {
        return fail(e.Message());
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
}

// When Jjkz is off no right is checked; when it is on, the host's answer for right "9001" of
// StaffCode decides.
bool TQuarnClass::MaySeePurchasePrices(const TsysmsgInfo& Info, const QString& StaffCode)
{
    return !Info.Jjkz || FHost->CheckUserRight(StaffCode, QStringLiteral("9001"));
}
