#pragma once
// The records of the multi-goods pick and of the further master-data lookups; the screens own
// them and pass them by reference.

#include <QString>

#include <deque>

// One goods picked in the multi-goods list (fields as TGoodsInfo).
struct TMultiGoodsItem {
    QString Spbm, Sphh, Spmc;
    int Phhs = 0, Zmqy = 0;
    QString Spcd, Ggxh;
    double Sl = 0, Xxsl = 0;
    QString Jldw, Sccsbm;
    int Bzq = 0;
    double Xsdj = 0, Hyj = 0, Zhjj = 0, Zdsj = 0, Zgsj = 0, Zgkc = 0, Zdkc = 0;
    QString Jdrq;
    int Xskz = 0, Jb = 0;
    QString Sptm, Zmbm, Zmmc, Zmgg;
    int Xh = 0;
    QString Jldw_;
    double Dwbl = 0, Xsdj_ = 0;
    QString Spfl;
};

// The caller's collection; items keep their addresses while others are appended.
using TMultiGoodsList = std::deque<TMultiGoodsItem>;

// Customer class, department class, trade area, customer, stock-check area.
struct TCodeNameInfo {
    QString Code;
    QString Name;
};

struct TGoodsAuxClassInfo {
    QString Flbm; // f_flbm class code
    QString Flmc; // f_flmc class name
    int Jb = 0;   // f_jb level
};

struct TStorageInfo {
    QString Ckbm;    // f_ckbm warehouse code
    QString Ckmc;    // f_ckmc warehouse name
    double Hjsl = 0; // f_hjsl stock of the goods there
};

struct TChannelFeeItemInfo {
    QString Clxmbm;  // f_clxmbm item code
    QString Clxmmc;  // f_clxmmc item name
    double Sfbz = 0; // f_sfbz fee
};

struct TDisplayItemInfo {
    QString Clxmbm;  // f_clxmbm item code
    QString Clxmmc;  // f_clxmmc item name
    double Sfbz = 0; // f_sfbz fee
    QString Xmsx;    // f_xmsx attribute
    QString Xmzt;    // f_xmzt state
    QString Zhjsrq;  // last end date yyyy-mm-dd
    QString Hsdwh;   // f_hsdwh accounting unit
};
