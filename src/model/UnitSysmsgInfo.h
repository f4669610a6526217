#pragma once
// The system parameters and host values a screen loads (TQuarnClass::LoadSystemInfo), and the
// set of request items 0 to 132 that says which to load.

#include "model/GlobalText.h"

#include <QString>
#include <QtGlobal>

#include <bitset>
#include <initializer_list>

// One request item, 0 to 132.
using TsysmsgItem = quint8;

inline constexpr int SysmsgItemCount = 133;

class TsysmsgItems {
public:
    TsysmsgItems() = default;
    TsysmsgItems(std::initializer_list<int> Items)
    {
        for (int i : Items)
            if (i >= 0 && i < SysmsgItemCount)
                FBits.set(std::size_t(i));
    }
    bool Contains(int Item) const
    {
        return Item >= 0 && Item < SysmsgItemCount && FBits.test(std::size_t(Item));
    }
    // True when no item other than those of Items is requested.
    bool OnlyFrom(const TsysmsgItems& Items) const { return (FBits & ~Items.FBits).none(); }

private:
    std::bitset<SysmsgItemCount> FBits;
};

struct TsysmsgInfo {
    QString Qyny; // item 0: start period of the system
    QString Dqny; // item 1: current period yyyymm, from GetCurrentYearMonth
    TDbKind Sjklx = TDbKind::SqlServer; // always: the business object's database kind, on every call
    QString Dqsj; // item 2: current date and time, from GetCurrentDateTime; characters 9 to 16 hold the time
    QString Dqrq; // item 3: current date yyyymmdd: the first 8 characters of GetCurrentDate's text
    QString Zybm; // no item: operator's staff code; the caller fills it before the call
    QString Zymc; // item 4: operator's name: f_zymc of GetStaffRecord, asked only when Zybm is not empty
    QString Dwmc; // item 5: unit name
    QString Sh; // item 6: tax number
    QString Dz; // item 7: unit address
    QString Lxdh; // item 8: telephone
    QString Khh; // item 9: bank of the account
    QString Zh; // item 10: account number
    QString Dwlx; // always: unit type; "00" = head office
    QString Dybm; // item 13: chain code and counter-group code (bill numbering)
    QString Hykls; // item 70: member-card chain
    QString Sljd; // item 14: quantity display mask (number of quantity decimals)
    bool Lskz = false; // item 15: chain control
    bool Jjkz = false; // item 16: purchase-price control: price columns need a user right
    bool Cskz = false; // item 17: supplier control
    bool Reserved1 = false; // no item: filled by no item
    bool Zrrkz = false; // item 25: responsible-person control
    int Dddyhs = 0; // item 26: order print lines per page
    int Sphsfs = 0; // item 19: goods accounting method
    int Jjcbhsff = 0; // item 20: purchase-cost accounting method
    int Sjcbhsff = 0; // item 21: retail-price cost accounting method
    int Cbjzfs = 0; // item 23: cost carry-forward method
    int Jsxtfs = 0; // item 61: settlement system mode
    QString Rqssj; // item 39: start time of the business day
    int Fgckjb = 0; // item 18: split-warehouse level
    int Brddyhs = 0; // item 27: transfer-in bill print lines
    QString Brdhscfs; // item 28: transfer-in bill numbering
    int Bcddyhs = 0; // item 29: transfer-out bill print lines
    QString Bcdhscfs; // item 30: transfer-out bill numbering
    int Dbddyhs = 0; // item 33: allocation bill print lines
    QString Dbdhscfs; // item 34: allocation bill numbering
    int Jgddyhs = 0; // item 35: processing bill print lines
    QString Jgdhscfs; // item 36: processing bill numbering
    int Sgddyhs = 0; // item 37: shelving (direct-delivery) bill print lines
    QString Sgdhscfs; // item 38: shelving (direct-delivery) bill numbering
    int Tbddyhs = 0; // item 42: return-supplement bill print lines
    QString Tbdhscfs; // item 43: return-supplement bill numbering
    int Ykddyhs = 0; // item 44: stock-move bill print lines
    QString Ykdhscfs; // item 45: stock-move bill numbering
    int Syddyhs = 0; // item 46: loss/gain bill print lines
    QString Sydhscfs; // item 47: loss/gain bill numbering
    int Ysddyhs = 0; // item 48: receiving bill print lines
    QString Ysdhscfs; // item 49: receiving bill numbering
    int Pdbdyhs = 0; // item 54: stock-check bill print lines
    QString Pdbhscfs; // item 53: stock-check bill numbering
    QString Psdahsfg; // item 50
    QString Ysdahsfg; // item 51
    QString Xsdahsfg; // item 52
    int Thddyhs = 0; // item 55: pick-up bill print lines
    int Tjddyhs = 0; // item 60: price-change bill print lines
    int Ptfpdyhs = 0; // item 56: ordinary invoice print lines
    int Spfzflx = 0; // item 75
    bool Kpyxcfsp = false; // item 73
    QString Djfgfs; // item 76
    int Psxzsl = 0; // item 77
    int Xsxzsl = 0; // item 78
    int Jhxzsl = 0; // item 79
    QString Thcpbxxdythqd; // item 57: return invoicing needs the return list printed first
    QString Zjdyfs; // item 58: whole-pack print mode
    QString Ddysfs; // item 59: order receiving mode
    QString Hsdwh; // item 63: accounting unit number
    QString Dpckbm; // item 64: proxy-distribution warehouse code
    QString Dpjfs; // item 65: proxy-distribution price mode
    QString Pslssj; // item 62
    QString Thjjclfs; // item 66: return purchase-price handling
    QString Sjkbbh; // item 71: database version number
    bool Psysjscdjd = false; // item 72: distribution receiving price creates a price bill
    QString Ysjscdjdbm; // item 74: department of price bills created from receiving prices
    int Ddyszzfs = 0; // item 67: order receiving termination mode
    int Ddyxrqqy = 0; // item 68: order valid-until date in use
    int Ysfs = 0; // item 69: receiving mode
    QString Dddysjj; // item 80
    QString Cpzkspyzbkz; // item 31
    QString Jzscltjbc; // item 40
    QString Jzsclyxjjsxzpzdp; // item 41
    QString Ysqr; // item 11: receiving confirmation ("1" on)
    QString Khzqqy; // item 81: customer credit terms in use
    QString Zkhwlqy; // item 82: head-customer accounts in use
    QString Reserved2; // no item: filled by no item
    int Hykxc = 0; // item 83
    int Xsfkz = 0; // item 84: decimal-fraction control
    QString Kckz; // item 85
    QString Hyklwms; // item 86: member-card network mode
    QString Yckqzj; // item 87: remote card front-end
    bool Mdzdyjj = false; // item 89
    bool Mdzdysj = false; // item 89
    bool Dchy = false; // item 90
    QString Xstbqyrq; // item 91
    bool Ddbrkz = false; // item 92: own-bill control: only an order's maker may act on it
    QString Ypphqy; // item 93: batch-number accounting ("1" on)
    QString Zmqy; // item 94: sub-code accounting ("1" on)
    QString Djphmrz; // item 95
    QString Ypphchsclfs; // item 96
    QString Ypthphkz; // item 22
    QString Sxcycbft; // item 97
    QString Sxqmpkc; // item 98
    double Xpdjmrsl = 0; // item 99
    QString Zbbm; // item 100
    bool Dztqy = false; // item 101
    bool Ddzxqy = false; // item 102
    int Psfpbdyhs = 0; // item 103
    bool Jjbkzzxzbjj = false; // item 104
    bool Fmlspyjzdsy = false; // item 105
    int Sxpdsyflfs = 0; // item 106
    int Sxpdsyfzfl = 0; // item 107
    QString Ddzxyslxsl; // item 108
    bool Ddsczb = false; // item 109
    bool Pdyxcfsp = false; // item 110
    bool Ysxzpssp = false; // item 32
    bool Jekzsptj = false; // item 111
    bool Mdqyrjxstb = false; // item 112
    bool Jzsjzdtj = false; // item 113
    QString Tyspddcsf; // item 114
    int Jhddyhs = 0; // item 115: picking bill print lines
    QString Ycspl; // item 116
    QString Hykcszt; // item 117
    QString Ddzxsqdtqhb; // item 118
    QString Typdrfbmjz; // item 119
    QString Reserved3; // no item: filled by no item
    int Hykkhxe = 0; // item 121
    QString Dcjdbzrck; // item 122
    int Psdjzycts = 0; // item 123
    bool Bbcszbsz = false; // item 124
    QString Djbzkz; // item 125
    bool Zysqzlyx = false; // item 126
    bool Cgthsqsh = false; // item 129
    QString Dddxsj; // item 127
    QString Tmzbmcqz; // item 128
    bool Jzspzbz = false; // item 130
    int BalanceWorkFlow = 0; // item 131
    int SpecialAuditCyc = 0; // item 132
};
