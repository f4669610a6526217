#pragma once
// Unit UnitSet: one goods line of an order (TIndentRecord) and the ordered lines of a screen
// (TIndentRecords), line i belonging to grid row i + 1. Fields mirror the columns of tbspddcb.

#include <QString>

#include <memory>
#include <vector>

class TIndentRecord {
public:
    QString Spbm;     // f_spbm goods code
    QString Sphh;     // f_sphh article number
    QString Spmc;     // f_spmc goods name
    QString Sptm;     // f_sptm barcode
    QString Spcd;     // f_spcd origin
    double Zhjj = 0;  // f_zhjj last purchase price without tax
    double Zgkc = 0;  // f_zgkc maximum stock level
    double Zdkc = 0;  // f_zdkc minimum stock level
    int Kzbz = 0;     // f_kzbz control flag
    int Xskz = 0;     // f_xskz 1 = whole quantities only
    QString Ggxh;     // f_ggxh size and model
    double Mlv = 0;   // f_mlv (f_mll in the load-in packet) gross margin rate
    double Zzl = 0;   // f_zzl turnover rate
    double Jcl = 0;   // f_jcl cross rate
    QString Bzjldw;   // f_bzjldw base unit
    QString Ddlx;     // f_Ddlx order type
    QString Dhbm;     // f_dhbm ordering department
    QString Dhbmmc;   // f_dhbmmc
    QString Djh;      // f_Djh bill number, 12 digits
    int Dnxh = 0;     // f_dnxh line number within the bill
    QString Chbm;     // f_chbm supplier
    QString Chbmmc;   // f_chbmmc
    QString Rhbm;     // f_rhbm receiving department
    QString Rhbmmc;   // f_rhbmmc
    QString Dhrq;     // f_dhrq order date yyyymmdd
    QString Yxrq;     // f_yxrq valid-until date yyyymmdd
    QString Zdrbm;    // f_zdrbm bill maker
    QString Zdrmc;    // f_zdrmc
    QString Qrrbm;    // f_qrrbm confirmer
    QString Qrrmc;    // f_qrrmc
    QString Ddzt;     // f_ddzt order state "0".."3"
    QString Zzrbm;    // f_zzrbm terminator
    QString Zzrmc;    // f_zzrmc
    QString Zzbz;     // f_zzbz termination note
    QString Ddrbm;    // f_ddrbm
    int Jldwlx = 0;   // f_jldwlx not 0 when a pack unit is used
    QString Jldw;     // f_jldw order unit
    double Dwbl = 0;  // f_dwbl base units per order unit
    double Dhsl = 0;  // f_dhsl quantity in base units
    double Dhdj = 0;  // f_dhdj unit price without tax
    double Dhhsdj = 0; // f_dhhsdj unit price with tax
    double Dhje = 0;  // f_dhje amount without tax
    double Dhhsje = 0; // f_dhhsje amount with tax
    double Dhsj = 0;  // f_dhsj tax amount
    double Sl = 0;    // f_sl / 100: tax rate as a fraction
    double Lsdj = 0;  // f_lsdj retail price
    double Lsje = 0;  // f_lsje retail amount
    QString Dhbz;     // f_dhbz line note
    double Lxsl = 0;  // f_lxsl fulfilled quantity
    QString Zhlxrq;   // f_zhlxrq last fulfilment date
    QString Zhysdh;   // f_zhysdh last receiving-bill number
    QString Ysbz;     // f_ysbz receiving flag
    QString Thyybm;   // f_thyybm return-reason code
    QString Yyzjf;    // f_yyzjf reason mnemonic
    QString Yymc;     // f_yymc reason text
    QString Dhzzbz;   // f_dhzzbz line terminated flag
    double Kcsl = 0;  // f_kcsl (f_kcl in the load-in packet) stock quantity
    bool Zpbz = false; // f_zpbz gift line, "1"/"0" in the column
    int Phhs = 0;     // f_phhs 1 = kept under batch-number accounting
    QString Spph;     // f_spph batch number
    QString Scrq;     // f_scrq production date yyyymmdd
    int Zmqy = 0;     // f_zmqy 1 = kept under sub-code accounting
    QString Zmbm;     // f_zmbm sub-code
    QString Zmmc;     // f_zmmc sub-code name
};

// Owns its lines; a line keeps its address while it is in the collection.
class TIndentRecords {
public:
    TIndentRecords() = default;
    TIndentRecords(const TIndentRecords&) = delete;
    TIndentRecords& operator=(const TIndentRecords&) = delete;

    // Appends a new empty line.
    TIndentRecord* Add();
    // Inserts a new empty line at Index (0..Count).
    TIndentRecord* Insert(int Index);
    int Count() const { return static_cast<int>(FItems.size()); }
    // The line at Index (0-based); throws std::out_of_range outside 0..Count-1.
    TIndentRecord* Items(int Index) const;
    void Clear() { FItems.clear(); }
    // Exchanges the lines of the two collections; each line keeps its address.
    void Swap(TIndentRecords& Other) noexcept { FItems.swap(Other.FItems); }
    // Frees the line at Index; throws std::out_of_range outside 0..Count-1.
    void Delete(int Index);

private:
    std::vector<std::unique_ptr<TIndentRecord>> FItems;
};
