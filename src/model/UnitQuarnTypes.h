#pragma once
// The records the business class's queries and lookups fill; the screens own them and pass them
// by reference.

#include <QString>

struct TGoodsInfo {
    QString Spbm;   // f_spbm goods code
    QString Sphh;   // f_sphh article number
    QString Spmc;   // f_spmc goods name
    int Phhs = 0;   // f_phhs 1 = batch-number accounting
    int Zmqy = 0;   // f_zmqy 1 = sub-code accounting
    QString Spcd;   // f_spcd origin
    QString Ggxh;   // f_ggxh size and model
    double Sl = 0;  // f_sl purchase tax rate in percent
    double Xxsl = 0; // f_xxsl output tax rate in percent
    QString Jldw;   // f_jldw base unit
    QString Sccsbm; // f_sccsbm manufacturer
    int Bzq = 0;    // f_bzq shelf life
    double Xsdj = 0; // f_xsdj retail price; 0 = amount-controlled goods
    double Hyj = 0;  // f_hyj member price
    double Zhjj = 0; // f_zhjj last purchase price
    double Zdsj = 0; // f_zdsj lowest selling price
    double Zgsj = 0; // f_zgsj highest selling price
    double Zgkc = 0; // f_zgkc maximum stock
    double Zdkc = 0; // f_zdkc minimum stock
    QString Jdrq;   // f_jdrq date created
    int Xskz = 0;   // f_xskz 1 = whole quantities only
    int Jb = 0;     // f_jb level in the code tree
    QString Sptm;   // f_sptm barcode of the chosen barcode row
    int Xh = 0;     // f_xh serial of that row
    QString Jldw_;  // f_jldw_ unit of that row when its ratio is above 1
    double Dwbl = 0; // f_dwbl base units per unit of that row
    double Xsdj_ = 0; // f_xsdj_ retail price of the pack
    QString Zmbm;   // f_zmbm sub-code of the chosen barcode row
    QString Zmmc;   // f_zmmc name of that sub-code
    QString Zmgg;   // f_zmgg size and model of the sub-code or barcode row
    QString Spfl;   // f_spfl goods class
};

// One package unit of a goods; Xh -1 means nothing was picked.
struct TMorePackInfo {
    QString Spbm;   // f_spbm goods code, the input of the pack queries
    QString Sptm;   // f_sptm barcode of the package
    int Xh = 0;     // f_xh serial of the package row
    QString Jldw_;  // f_jldw_ unit name of the package
    double Dwbl = 0; // f_dwbl base units per package
    double Xsdj_ = 0; // f_xsdj_ package price
    int Bzq = 0;    // f_bzq shelf life
    QString Spbz;   // f_spbz goods remark
};

struct TReasonInfo {
    QString Yybm; // f_yybm reason code
    QString Zjf;  // f_zjf mnemonic
    QString Yymc; // f_yymc reason text
};

struct TZmInfo {
    QString Zmbm; // f_zmbm sub-code
    QString Zmmc; // f_zmmc sub-code name
    QString Ggxh; // f_ggxh size and model
};

struct TColorInfo {
    QString Ysbm; // colour code
    QString Ysmc; // colour name
};

struct TSizeInfo {
    QString Cmbm; // size code
    QString Cmmc; // size name
};

struct TManufacturerInfo {
    QString Csbm; // f_csbm partner code
    QString Csmc; // f_csmc partner name
    QString Zjf;  // f_zjf mnemonic
    int Kzbz = 0; // f_kzbz control flag
    QString Lxr;  // f_lxr contact person
    QString Dh;   // f_dh telephone
    QString Dz;   // f_dz address
    QString Cz;   // f_cz fax
    QString Sh;   // f_sh tax number
};

struct TDepartmentInfo {
    QString Bmbm; // f_bmbm department code
    QString Bmmc; // f_bmmc department name
    QString Bmlx; // f_bmlx department type
    int Pszq = 0; // f_pszq distribution cycle
};
