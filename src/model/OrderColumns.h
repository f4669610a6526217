#pragma once
// The order line's columns, described once. Each row of the table below says for one column: its place and caption in the order grid, whether the user may type in it, how its cell is
// written, the field of TIndentRecord (or of the bill's head) it is, and how a loaded bill, a
// proposed goods, the two save packets and the print row carry it. The grids of the six order
// screens, the bill load, the goods load-in and import, both save packets and the print rows are
// driven by the table; code names a column by its TOrderCol, never by a number.
//
// Adding a column touches three files: its field in TIndentRecord (model/UnitSet.h); in this file
// its id, its row in ordertable::Rows (at the id's place) and, where it shows, its id in the grid
// layouts, the packet layouts and the print row; and the column in tbspddcb of the host schema
// (host/HostSchema.cpp), which the host then loads and stores with the bill.

#include "model/BillHead.h"
#include "model/UnitSet.h"
#include "platform/data/DataTypes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <iterator>
#include <span>
#include <vector>

class TDataSet;

enum class TOrderCol {
    // The bill's head, repeated on every line.
    Ddlx, Djh, Dhbm, Dhbmmc, Chbm, Chbmmc, Rhbm, Rhbmmc, Dhrq, Yxrq, Zdrbm, Zdrmc, Qrrbm, Qrrmc,
    Ddzt, Zzrbm, Zzrmc, Zzbz, Ddrbm, Zbdhbz,
    // The line.
    Dnxh, Spbm, Spmc, Sphh, Sptm, Ggxh, Spcd, Bzjldw, Jldw, Dwbl, Kzbz, Xskz, Dhsl, Dhdj, Dhhsdj,
    Dhje, Dhhsje, Dhsj, Sl, Lsdj, Lsje, Dhbz, Thyybm, Yyzjf, Yymc, Lxsl, Zhlxrq, Zhysdh, Ysbz,
    Dhzzbz, Kcsl, Mlv, Jcl, Zzl, Jldwlx, Zpbz, Zhjj, Spph, Scrq, Ysbm, Ysmc, Zmbm, Zmmc, Phhs,
    Zmqy,
    // Shown or printed only: the quantity in whole packs and loose units, the base-unit barcode.
    Packs, Loose, Bzsptm,
    Count
};

// The order grid of a screen: the entry and change screens; the confirm screen; the terminate and
// suspend screen (the confirm grid, its sub-code titled as sizes); the viewer.
enum class TOrderGrid { Entry, Confirm, Over, Viewer };

// Columns 0 to 17 of every grid, then each grid's own.
inline constexpr TOrderCol CommonGridColumns[] = {
    TOrderCol::Spbm, TOrderCol::Sphh,   TOrderCol::Sptm,  TOrderCol::Spmc,   TOrderCol::Spph,
    TOrderCol::Scrq, TOrderCol::Zmbm,   TOrderCol::Zmmc,  TOrderCol::Ysbm,   TOrderCol::Ysmc,
    TOrderCol::Jldw, TOrderCol::Packs,  TOrderCol::Bzjldw, TOrderCol::Loose, TOrderCol::Dhdj,
    TOrderCol::Dhje, TOrderCol::Dhhsdj, TOrderCol::Dhhsje};
inline constexpr TOrderCol EntryGridTail[] = {
    TOrderCol::Mlv,  TOrderCol::Zzl,    TOrderCol::Jcl,   TOrderCol::Kcsl,
    TOrderCol::Dhbz, TOrderCol::Thyybm, TOrderCol::Yyzjf, TOrderCol::Yymc};
inline constexpr TOrderCol ConfirmGridTail[] = {TOrderCol::Thyybm, TOrderCol::Yyzjf, TOrderCol::Yymc,
                                                TOrderCol::Dhbz};
inline constexpr TOrderCol ViewerGridTail[] = {TOrderCol::Lxsl, TOrderCol::Thyybm, TOrderCol::Yyzjf,
                                               TOrderCol::Yymc, TOrderCol::Dhbz};

constexpr std::span<const TOrderCol> GridTail(TOrderGrid Grid)
{
    switch (Grid) {
    case TOrderGrid::Entry: return EntryGridTail;
    case TOrderGrid::Confirm:
    case TOrderGrid::Over: return ConfirmGridTail;
    case TOrderGrid::Viewer: break;
    }
    return ViewerGridTail;
}

constexpr int GridColCount(TOrderGrid Grid)
{
    return int(std::size(CommonGridColumns) + GridTail(Grid).size());
}

// The column at grid position Col.
constexpr TOrderCol GridColumn(TOrderGrid Grid, int Col)
{
    constexpr int Common = int(std::size(CommonGridColumns));
    return Col < Common ? CommonGridColumns[Col] : GridTail(Grid)[std::size_t(Col - Common)];
}

// The grid position of a column; -1 when the grid does not show it.
constexpr int GridCol(TOrderGrid Grid, TOrderCol Id)
{
    for (int c = 0; c < GridColCount(Grid); ++c)
        if (GridColumn(Grid, c) == Id)
            return c;
    return -1;
}

// The position of a column every grid shows at the same place.
constexpr int CommonGridCol(TOrderCol Id)
{
    for (int c = 0; c < int(std::size(CommonGridColumns)); ++c)
        if (CommonGridColumns[c] == Id)
            return c;
    return -1;
}

// How a column's cell is written from its line.
enum class TCellFormat {
    Text,          // the text field as it is
    Blank,         // always empty
    Packs,         // the quantity's whole packs by the quantity mask (0 at ratio 1 or below)
    Loose,         // the quantity's loose units by the quantity mask
    Quantity,      // the number by the quantity mask
    NetPrice,      // "0.0000"; "0.0000" for a gift or a line without both prices
    GrossPrice,    // "0.00"; "0.00" for a gift or a line without both prices
    Amount,        // "0.00"; "0.00" for a gift
    GrossAmount,   // the amount and its tax, "0.00"; "0.00" for a gift
    Rate,          // "0.##" and "%", with the rate option on
    Stock,         // by the quantity mask, with the stock option on
};

enum class TCellAlign { Left, Right, RightWhenEditable };

// Columns the grid shows or hides as a group.
enum class TColumnGroup {
    None,
    Batch,   // batch number and production date: shown with batch accounting on
    SubCode, // sub-code and its name: shown with sub-code accounting on
    Colour,  // never shown
    Price,   // purchase prices and amounts: hidden while the operator may not see them
    Margin,  // the gross margin, which beside the retail price gives the purchase price away:
             // hidden with the prices
};

// Shown, printed and exported only to an operator who may see purchase prices.
constexpr bool RevealsPurchasePrice(TColumnGroup Group)
{
    return Group == TColumnGroup::Price || Group == TColumnGroup::Margin;
}

// How a packet's value reads into the line.
enum class TFieldRead {
    None,
    Text,
    Integer,
    Number,
    Rate,      // a percent read as a fraction
    Percent,   // a fraction read as a percent
    Gift,      // "1" is a gift
    BatchDate, // "0" reads as no date
};

// What a save packet sends for a column.
enum class TSaveValue {
    Declared,      // the field is in the packet, empty
    Head,          // the order's head
    Line,          // the line's field as it is
    LineNo,        // the line's place in the order, from 0
    NetPrice,      // the price without tax; 0 for a gift
    Amount,        // the amount in whole cents; 0 for a gift
    Tax,           // the tax in whole cents: amount with tax less amount; 0 for a gift
    RatePercent,   // the tax rate in percent
    Gift,          // "1" or "0"
    PurchasePrice, // the price the line was ordered at (its price without tax, gifts included)
};

// What a print row holds for a column.
enum class TPrintValue {
    None,
    Line,        // the line's field
    Head,        // the order's head
    HeadDay,     // a date of the head as 'yyyy-mm-dd'
    Price4,      // rounded to 4 decimals
    Money,       // rounded to 2 decimals
    RatePercent, // the tax rate in percent
    BaseBarcode, // the goods' base-unit barcode, which the printer asks for
};

// One field of a packet or print row.
struct TColumnField {
    const char* Name = nullptr; // null: not carried
    TFieldType Type = ftString;
    int Size = 0;
};

struct TOrderColumn {
    TOrderCol Id = TOrderCol::Count;
    // The line's field: one of the four, or none.
    QString TIndentRecord::*Text = nullptr;
    double TIndentRecord::*Number = nullptr;
    int TIndentRecord::*Integer = nullptr;
    bool TIndentRecord::*Flag = nullptr;
    // A head column: the order's head gives the save packets and the print rows its value.
    QString TBillHead::*Head = nullptr;

    // --- the order grid (Caption null: no grid column)
    const char* Caption = nullptr;
    const char* OverCaption = nullptr; // the terminate and suspend screen's title, when another
    int Width = 64;
    TCellAlign Align = TCellAlign::Left;
    bool ReadOnly = false;      // on the entry grid; the other grids are read-only throughout
    TCellFormat Cell = TCellFormat::Text;
    TColumnGroup Group = TColumnGroup::None;
    bool Sum = false;           // the footer sums the column
    bool Typed = false;         // the row check takes the cell's trimmed text into the line

    // --- a loaded bill (qfLoadBill); the change screen's bill and the others' differ
    const char* LoadName = nullptr;
    TFieldRead Load = TFieldRead::None;
    enum class TLoadWhen { Always, ChangeScreen, OtherScreens, AuxAccounting } LoadWhen = TLoadWhen::Always;

    // --- a proposed goods: the load-in's reply (ufLoadGoods), and the import's goods row too
    const char* GoodsName = nullptr;
    TFieldRead GoodsRead = TFieldRead::None;
    bool Imported = false;

    // --- the save packets and the print row
    TColumnField Save = {};
    TSaveValue SaveValue = TSaveValue::Declared;
    TColumnField Print = {};
    TPrintValue PrintValue = TPrintValue::None;
};

// Widths at the screens' 12-pixel Song face: a code column holds its whole code (digits are 6
// pixels, a cell adds 3 + 3 of margin and its grid line) and every title shows whole.
inline constexpr int CodeWidth = 10 * 6 + 7;    // goods code and article number, 10 characters
inline constexpr int BarcodeWidth = 13 * 6 + 7; // EAN-13
inline constexpr int ReasonCodeWidth = 76;      // the title 退货原因编码

namespace ordertable {
using R = TIndentRecord;
using H = TBillHead;
using C = TOrderCol;
using W = TOrderColumn::TLoadWhen;
using F = TFieldRead;
using X = TCellFormat;
using G = TColumnGroup;
using A = TCellAlign;
using S = TSaveValue;
using P = TPrintValue;

// One row per TOrderCol, in its order.
inline constexpr TOrderColumn Rows[] = {
    {.Id = C::Ddlx, .Text = &R::Ddlx, .Head = &H::Ddlx, .LoadName = "f_Ddlx", .Load = F::Text,
     .Save = {"f_ddlx", ftString, 2}, .SaveValue = S::Head},
    {.Id = C::Djh, .Text = &R::Djh, .Head = &H::Djh, .LoadName = "f_Djh", .Load = F::Text,
     .Save = {"f_djh", ftString, 12}, .SaveValue = S::Head, .Print = {"f_djh", ftString, 12}, .PrintValue = P::Head},
    {.Id = C::Dhbm, .Text = &R::Dhbm, .Head = &H::Dhbm, .LoadName = "f_dhbm", .Load = F::Text,
     .Save = {"f_dhbm", ftString, 15}, .SaveValue = S::Head, .Print = {"f_dhbm", ftString, 12}, .PrintValue = P::Head},
    {.Id = C::Dhbmmc, .Text = &R::Dhbmmc, .Head = &H::Dhbmmc, .LoadName = "f_dhbmmc", .Load = F::Text,
     .Save = {"f_dhbmmc", ftString, 40}, .Print = {"f_dhmc", ftString, 50}, .PrintValue = P::Head},
    {.Id = C::Chbm, .Text = &R::Chbm, .Head = &H::Chbm, .LoadName = "f_chbm", .Load = F::Text,
     .Save = {"f_chbm", ftString, 15}, .SaveValue = S::Head, .Print = {"f_bdbm", ftString, 15}, .PrintValue = P::Head},
    {.Id = C::Chbmmc, .Text = &R::Chbmmc, .Head = &H::Chbmmc, .LoadName = "f_chbmmc", .Load = F::Text,
     .Save = {"f_chbmmc", ftString, 40}, .Print = {"f_bdmc", ftString, 50}, .PrintValue = P::Head},
    {.Id = C::Rhbm, .Text = &R::Rhbm, .Head = &H::Rhbm, .LoadName = "f_rhbm", .Load = F::Text,
     .Save = {"f_rhbm", ftString, 15}, .SaveValue = S::Head, .Print = {"f_rhbm", ftString, 12}, .PrintValue = P::Head},
    {.Id = C::Rhbmmc, .Text = &R::Rhbmmc, .Head = &H::Rhbmmc, .LoadName = "f_rhbmmc", .Load = F::Text,
     .Save = {"f_rhbmmc", ftString, 50}, .Print = {"f_rhmc", ftString, 50}, .PrintValue = P::Head},
    {.Id = C::Dhrq, .Text = &R::Dhrq, .Head = &H::Dhrq, .LoadName = "f_dhrq", .Load = F::Text,
     .Save = {"f_dhrq", ftString, 8}, .SaveValue = S::Head, .Print = {"f_dhrq", ftString, 10}, .PrintValue = P::HeadDay},
    {.Id = C::Yxrq, .Text = &R::Yxrq, .Head = &H::Yxrq, .LoadName = "f_yxrq", .Load = F::Text,
     .Save = {"f_yxrq", ftString, 8}, .SaveValue = S::Head, .Print = {"f_yxrq", ftString, 10}, .PrintValue = P::HeadDay},
    {.Id = C::Zdrbm, .Text = &R::Zdrbm, .Head = &H::Zdrbm, .LoadName = "f_zdrbm", .Load = F::Text,
     .Save = {"f_zdrbm", ftString, 15}, .SaveValue = S::Head, .Print = {"f_zdrbm", ftString, 15}, .PrintValue = P::Head},
    {.Id = C::Zdrmc, .Text = &R::Zdrmc, .Head = &H::Zdrmc, .LoadName = "f_zdrmc", .Load = F::Text,
     .Save = {"f_zdrmc", ftString, 50}, .SaveValue = S::Head, .Print = {"f_zdrmc", ftString, 50}, .PrintValue = P::Head},
    {.Id = C::Qrrbm, .Text = &R::Qrrbm, .Head = &H::Qrrbm, .LoadName = "f_qrrbm", .Load = F::Text,
     .Save = {"f_qrrbm", ftString, 15}},
    {.Id = C::Qrrmc, .Text = &R::Qrrmc, .Head = &H::Qrrmc, .LoadName = "f_qrrmc", .Load = F::Text,
     .Save = {"f_qrrmc", ftString, 50}},
    {.Id = C::Ddzt, .Text = &R::Ddzt, .Head = &H::Ddzt, .LoadName = "f_ddzt", .Load = F::Text,
     .Save = {"f_ddzt", ftString, 2}},
    {.Id = C::Zzrbm, .Text = &R::Zzrbm, .Head = &H::Zzrbm, .LoadName = "f_zzrbm", .Load = F::Text,
     .Save = {"f_zzrbm", ftString, 15}},
    {.Id = C::Zzrmc, .Text = &R::Zzrmc, .Head = &H::Zzrmc, .LoadName = "f_zzrmc", .Load = F::Text,
     .Save = {"f_zzrmc", ftString, 50}},
    {.Id = C::Zzbz, .Text = &R::Zzbz, .Head = &H::Zzbz, .LoadName = "f_zzbz", .Load = F::Text,
     .Save = {"f_zzbz", ftString, 50}},
    {.Id = C::Ddrbm, .Text = &R::Ddrbm, .LoadName = "f_ddrbm", .Load = F::Text, .Save = {"f_ddrbm", ftString, 15}},
    // The order note is the head's alone; a loaded bill has it on its first row.
    {.Id = C::Zbdhbz, .Head = &H::Zbdhbz, .LoadName = "f_zbdhbz", .Load = F::Text,
     .Save = {"f_zbdhbz", ftString, 255}, .SaveValue = S::Head},

    {.Id = C::Dnxh, .Integer = &R::Dnxh, .LoadName = "f_dnxh", .Load = F::Integer,
     .Save = {"f_dnxh", ftInteger, 0}, .SaveValue = S::LineNo},
    {.Id = C::Spbm, .Text = &R::Spbm, .Caption = "商品编码", .Width = CodeWidth, .LoadName = "f_spbm",
     .Load = F::Text, .GoodsName = "f_spbm", .GoodsRead = F::Text, .Imported = true,
     .Save = {"f_spbm", ftString, 15}, .SaveValue = S::Line, .Print = {"f_spbm", ftString, 15}, .PrintValue = P::Line},
    {.Id = C::Spmc, .Text = &R::Spmc, .Caption = "商品名称", .Width = 120, .LoadName = "f_spmc",
     .Load = F::Text, .GoodsName = "f_spmc", .GoodsRead = F::Text, .Imported = true,
     .Save = {"f_spmc", ftString, 50}, .Print = {"f_spmc", ftString, 50}, .PrintValue = P::Line},
    {.Id = C::Sphh, .Text = &R::Sphh, .Caption = "商品货号", .Width = CodeWidth, .LoadName = "f_sphh",
     .Load = F::Text, .GoodsName = "f_sphh", .GoodsRead = F::Text, .Imported = true,
     .Save = {"f_sphh", ftString, 15}, .Print = {"f_sphh", ftString, 15}, .PrintValue = P::Line},
    {.Id = C::Sptm, .Text = &R::Sptm, .Caption = "商品条码", .Width = BarcodeWidth, .LoadName = "f_sptm",
     .Load = F::Text, .GoodsName = "f_sptm", .GoodsRead = F::Text, .Imported = true,
     .Save = {"f_sptm", ftString, 15}, .SaveValue = S::Line, .Print = {"f_sptm", ftString, 15}, .PrintValue = P::Line},
    {.Id = C::Ggxh, .Text = &R::Ggxh, .LoadName = "f_ggxh", .Load = F::Text, .GoodsName = "f_ggxh",
     .GoodsRead = F::Text, .Imported = true, .Save = {"f_ggxh", ftString, 15},
     .Print = {"f_ggxh", ftString, 30}, .PrintValue = P::Line},
    {.Id = C::Spcd, .Text = &R::Spcd, .LoadName = "f_spcd", .Load = F::Text, .GoodsName = "f_spcd",
     .GoodsRead = F::Text, .Imported = true, .Save = {"f_spcd", ftString, 50},
     .Print = {"f_spcd", ftString, 50}, .PrintValue = P::Line},
    {.Id = C::Bzjldw, .Text = &R::Bzjldw, .Caption = "零头单位", .Width = 63, .ReadOnly = true,
     .LoadName = "f_bzjldw", .Load = F::Text, .GoodsName = "f_bzjldw", .GoodsRead = F::Text, .Imported = true,
     .Save = {"f_bzjldw", ftString, 4}, .Print = {"f_bzjldw", ftString, 4}, .PrintValue = P::Line},
    {.Id = C::Jldw, .Text = &R::Jldw, .Caption = "整件单位", .ReadOnly = true, .LoadName = "f_jldw",
     .Load = F::Text, .GoodsName = "f_jldw", .GoodsRead = F::Text, .Imported = true,
     .Save = {"f_jldw", ftString, 4}, .Print = {"f_jldw", ftString, 10}, .PrintValue = P::Line},
    {.Id = C::Dwbl, .Number = &R::Dwbl, .LoadName = "f_dwbl", .Load = F::Number, .GoodsName = "f_dwbl",
     .GoodsRead = F::Number, .Imported = true, .Save = {"f_dwbl", ftFloat, 0},
     .Print = {"f_dwbl", ftFloat, 0}, .PrintValue = P::Line},
    {.Id = C::Kzbz, .Integer = &R::Kzbz, .LoadName = "f_kzbz", .Load = F::Integer, .LoadWhen = W::OtherScreens,
     .Save = {"f_kzbz", ftInteger, 0}},
    {.Id = C::Xskz, .Integer = &R::Xskz, .LoadName = "f_xskz", .Load = F::Integer, .GoodsName = "f_xskz",
     .GoodsRead = F::Integer, .Imported = true, .Save = {"f_xskz", ftInteger, 0}},
    {.Id = C::Dhsl, .Number = &R::Dhsl, .LoadName = "f_dhsl", .Load = F::Number, .GoodsName = "f_dhsl",
     .GoodsRead = F::Number, .Save = {"f_dhsl", ftFloat, 0}, .SaveValue = S::Line,
     .Print = {"f_dhsl", ftFloat, 0}, .PrintValue = P::Line},
    {.Id = C::Dhdj, .Number = &R::Dhdj, .Caption = "无税进价", .Align = A::Right, .Cell = X::NetPrice,
     .Group = G::Price, .LoadName = "f_dhdj", .Load = F::Number, .GoodsName = "f_dhdj",
     .GoodsRead = F::Number, .Imported = true, .Save = {"f_dhdj", ftFloat, 0},
     .SaveValue = S::NetPrice, .Print = {"f_dhdj", ftFloat, 0}, .PrintValue = P::Price4},
    {.Id = C::Dhhsdj, .Number = &R::Dhhsdj, .Caption = "含税进价", .Width = 116, .Align = A::Right,
     .Cell = X::GrossPrice, .Group = G::Price, .LoadName = "f_dhhsdj", .Load = F::Number,
     .Save = {"f_dhhsdj", ftFloat, 0}, .Print = {"f_dhhsdj", ftFloat, 0}, .PrintValue = P::Money},
    {.Id = C::Dhje, .Number = &R::Dhje, .Caption = "无税金额", .Align = A::Right, .Cell = X::Amount,
     .Group = G::Price, .Sum = true, .LoadName = "f_dhje", .Load = F::Number, .Save = {"f_dhje", ftFloat, 0},
     .SaveValue = S::Amount, .Print = {"f_dhje", ftFloat, 0}, .PrintValue = P::Money},
    {.Id = C::Dhhsje, .Number = &R::Dhhsje, .Caption = "含税金额", .Width = 90, .Align = A::Right,
     .Cell = X::GrossAmount, .Group = G::Price, .Sum = true, .LoadName = "f_dhhsje", .Load = F::Number,
     .Save = {"f_dhhsje", ftFloat, 0}, .Print = {"f_dhhsje", ftFloat, 0}, .PrintValue = P::Money},
    {.Id = C::Dhsj, .Number = &R::Dhsj, .Group = G::Price, .LoadName = "f_dhsj", .Load = F::Number,
     .Save = {"f_dhsj", ftFloat, 0}, .SaveValue = S::Tax, .Print = {"f_dhsj", ftFloat, 0}, .PrintValue = P::Money},
    {.Id = C::Sl, .Number = &R::Sl, .LoadName = "f_sl", .Load = F::Rate, .GoodsName = "f_sl",
     .GoodsRead = F::Rate, .Imported = true, .Save = {"f_sl", ftFloat, 0},
     .SaveValue = S::RatePercent, .Print = {"f_sl", ftFloat, 0}, .PrintValue = P::RatePercent},
    {.Id = C::Lsdj, .Number = &R::Lsdj, .LoadName = "f_lsdj", .Load = F::Number, .GoodsName = "f_lsdj",
     .GoodsRead = F::Number, .Imported = true, .Save = {"f_lsdj", ftFloat, 0}},
    {.Id = C::Lsje, .Number = &R::Lsje, .LoadName = "f_lsje", .Load = F::Number, .Save = {"f_lsje", ftFloat, 0}},
    {.Id = C::Dhbz, .Text = &R::Dhbz, .Caption = "订货备注", .Typed = true, .LoadName = "f_dhbz",
     .Load = F::Text, .Save = {"f_dhbz", ftString, 50}, .SaveValue = S::Line,
     .Print = {"f_dhbz", ftString, 50}, .PrintValue = P::Line},
    {.Id = C::Thyybm, .Text = &R::Thyybm, .Caption = "退货原因编码", .Width = ReasonCodeWidth, .Typed = true,
     .LoadName = "f_thyybm", .Load = F::Text, .Save = {"f_thyybm", ftString, 15}, .SaveValue = S::Line,
     .Print = {"f_thyybm", ftString, 15}, .PrintValue = P::Line},
    {.Id = C::Yyzjf, .Text = &R::Yyzjf, .Caption = "原因助记符", .Typed = true, .LoadName = "f_yyzjf",
     .Load = F::Text, .Save = {"f_yyzjf", ftString, 15}},
    {.Id = C::Yymc, .Text = &R::Yymc, .Caption = "原因内容", .ReadOnly = true, .Typed = true,
     .LoadName = "f_yymc", .Load = F::Text, .Save = {"f_yymc", ftString, 50},
     .Print = {"f_yymc", ftString, 50}, .PrintValue = P::Line},
    {.Id = C::Lxsl, .Number = &R::Lxsl, .Caption = "履行数量", .Align = A::Right, .ReadOnly = true,
     .Cell = X::Quantity, .LoadName = "f_lxsl", .Load = F::Number, .Save = {"f_lxsl", ftFloat, 0}},
    {.Id = C::Zhlxrq, .Text = &R::Zhlxrq, .LoadName = "f_zhlxrq", .Load = F::Text, .Save = {"f_zhlxrq", ftString, 8}},
    {.Id = C::Zhysdh, .Text = &R::Zhysdh, .LoadName = "f_zhysdh", .Load = F::Text, .Save = {"f_zhysdh", ftString, 10}},
    {.Id = C::Ysbz, .Text = &R::Ysbz, .LoadName = "f_ysbz", .Load = F::Text, .Save = {"f_ysbz", ftString, 50}},
    {.Id = C::Dhzzbz, .Text = &R::Dhzzbz, .Head = &H::Dhzzbz, .LoadName = "f_dhzzbz", .Load = F::Text, .Save = {"f_dhzzbz", ftString, 2}},
    {.Id = C::Kcsl, .Number = &R::Kcsl, .Caption = "库存量", .Align = A::Right, .ReadOnly = true,
     .Cell = X::Stock, .LoadName = "f_kcsl", .Load = F::Number, .LoadWhen = W::ChangeScreen,
     .GoodsName = "f_kcl", .GoodsRead = F::Number, .Save = {"f_kcsl", ftFloat, 0}},
    {.Id = C::Mlv, .Number = &R::Mlv, .Caption = "毛利率", .Width = 88, .Align = A::Right, .ReadOnly = true,
     .Cell = X::Rate, .Group = G::Margin, .LoadName = "f_mlv", .Load = F::Percent, .LoadWhen = W::ChangeScreen,
     .GoodsName = "f_mll", .GoodsRead = F::Percent, .Save = {"f_mlv", ftFloat, 0}},
    {.Id = C::Jcl, .Number = &R::Jcl, .Caption = "交叉率", .Align = A::Right, .ReadOnly = true,
     .Cell = X::Rate, .LoadName = "f_jcl", .Load = F::Percent, .LoadWhen = W::ChangeScreen,
     .GoodsName = "f_jcl", .GoodsRead = F::Percent, .Save = {"f_jcl", ftFloat, 0}},
    {.Id = C::Zzl, .Number = &R::Zzl, .Caption = "周转率", .Width = 162, .Align = A::Right, .ReadOnly = true,
     .Cell = X::Rate, .LoadName = "f_zzl", .Load = F::Percent, .LoadWhen = W::ChangeScreen,
     .GoodsName = "f_zzl", .GoodsRead = F::Percent, .Save = {"f_zzl", ftFloat, 0}},
    {.Id = C::Jldwlx, .Integer = &R::Jldwlx, .LoadName = "f_jldwlx", .Load = F::Integer,
     .GoodsName = "f_jldwlx", .GoodsRead = F::Integer, .Imported = true, .Save = {"f_jldwlx", ftInteger, 0},
     .SaveValue = S::Line},
    {.Id = C::Zpbz, .Flag = &R::Zpbz, .LoadName = "f_zpbz", .Load = F::Gift, .Save = {"f_zpbz", ftString, 1},
     .SaveValue = S::Gift},
    {.Id = C::Zhjj, .Number = &R::Zhjj, .LoadName = "f_zhjj", .Load = F::Number, .GoodsName = "f_zhjj",
     .GoodsRead = F::Number, .Imported = true, .Save = {"f_zhjj", ftFloat, 0}, .SaveValue = S::PurchasePrice},
    {.Id = C::Spph, .Text = &R::Spph, .Caption = "批号", .Width = 67, .Group = G::Batch, .LoadName = "f_Spph",
     .Load = F::Text, .LoadWhen = W::AuxAccounting, .Save = {"f_spph", ftString, 30}, .SaveValue = S::Line,
     .Print = {"f_spph", ftString, 30}, .PrintValue = P::Line},
    {.Id = C::Scrq, .Text = &R::Scrq, .Caption = "生产日期", .Align = A::RightWhenEditable, .Group = G::Batch,
     .LoadName = "f_scrq", .Load = F::BatchDate, .LoadWhen = W::AuxAccounting, .Save = {"f_scrq", ftString, 12},
     .SaveValue = S::Line, .Print = {"f_scrq", ftString, 12}, .PrintValue = P::Line},
    {.Id = C::Ysbm, .Caption = "颜色编码", .Cell = X::Blank, .Group = G::Colour, .Save = {"f_ysbm", ftString, 4}},
    {.Id = C::Ysmc, .Caption = "颜色名称", .Cell = X::Blank, .Group = G::Colour},
    {.Id = C::Zmbm, .Text = &R::Zmbm, .Caption = "子码编码", .OverCaption = "尺码编码", .Group = G::SubCode,
     .LoadName = "f_zmbm", .Load = F::Text, .LoadWhen = W::AuxAccounting, .Save = {"f_zmbm", ftString, 20},
     .SaveValue = S::Line, .Print = {"f_zmbm", ftString, 20}, .PrintValue = P::Line},
    {.Id = C::Zmmc, .Text = &R::Zmmc, .Caption = "子码名称", .OverCaption = "尺码名称", .Group = G::SubCode,
     .LoadName = "f_Zmmc", .Load = F::Text, .LoadWhen = W::AuxAccounting, .Print = {"f_zmmc", ftString, 30},
     .PrintValue = P::Line},
    {.Id = C::Phhs, .Integer = &R::Phhs, .LoadName = "f_Phhs", .Load = F::Integer, .LoadWhen = W::AuxAccounting,
     .GoodsName = "f_phhs", .GoodsRead = F::Integer},
    {.Id = C::Zmqy, .Integer = &R::Zmqy, .LoadName = "f_zmqy", .Load = F::Integer, .LoadWhen = W::AuxAccounting,
     .GoodsName = "f_zmqy", .GoodsRead = F::Integer},

    {.Id = C::Packs, .Caption = "整件数量", .Align = A::Right, .Cell = X::Packs, .Sum = true},
    {.Id = C::Loose, .Caption = "零头数量", .Align = A::Right, .Cell = X::Loose, .Sum = true},
    {.Id = C::Bzsptm, .Print = {"f_bzsptm", ftString, 15}, .PrintValue = P::BaseBarcode},
};
static_assert(std::size(Rows) == std::size_t(C::Count), "one row per column");
constexpr bool RowsInOrder()
{
    for (std::size_t i = 0; i < std::size(Rows); ++i)
        if (Rows[i].Id != TOrderCol(i))
            return false;
    return true;
}
static_assert(RowsInOrder(), "each row at its column's place");

// The fields of the entry screen's save packet, in their order.
inline constexpr TOrderCol NewOrderPacket[] = {
    C::Ddlx, C::Djh, C::Dhbm, C::Dhbmmc, C::Chbm, C::Chbmmc, C::Rhbm, C::Rhbmmc, C::Dhrq, C::Yxrq,
    C::Zdrbm, C::Zdrmc, C::Qrrbm, C::Qrrmc, C::Ddzt, C::Zzrbm, C::Zzrmc, C::Zzbz, C::Ddrbm, C::Dnxh,
    C::Spbm, C::Spmc, C::Sphh, C::Sptm, C::Ggxh, C::Spcd, C::Bzjldw, C::Jldw, C::Dwbl, C::Kzbz,
    C::Xskz, C::Dhsl, C::Dhdj, C::Dhhsdj, C::Dhje, C::Dhhsje, C::Dhsj, C::Sl, C::Lsdj, C::Lsje,
    C::Dhbz, C::Thyybm, C::Yyzjf, C::Yymc, C::Lxsl, C::Zhlxrq, C::Zhysdh, C::Ysbz, C::Dhzzbz,
    C::Kcsl, C::Mlv, C::Jcl, C::Zzl, C::Jldwlx, C::Zpbz, C::Zhjj, C::Zbdhbz, C::Spph, C::Scrq,
    C::Ysbm, C::Zmbm};
// The change screen's: no colour, the sub-code after the batch number.
inline constexpr TOrderCol ChangedOrderPacket[] = {
    C::Ddlx, C::Djh, C::Dhbm, C::Dhbmmc, C::Chbm, C::Chbmmc, C::Rhbm, C::Rhbmmc, C::Dhrq, C::Yxrq,
    C::Zdrbm, C::Zdrmc, C::Qrrbm, C::Qrrmc, C::Ddzt, C::Zzrbm, C::Zzrmc, C::Zzbz, C::Ddrbm, C::Dnxh,
    C::Spbm, C::Spmc, C::Sphh, C::Sptm, C::Ggxh, C::Spcd, C::Bzjldw, C::Jldw, C::Dwbl, C::Kzbz,
    C::Xskz, C::Dhsl, C::Dhdj, C::Dhhsdj, C::Dhje, C::Dhhsje, C::Dhsj, C::Sl, C::Lsdj, C::Lsje,
    C::Dhbz, C::Thyybm, C::Yyzjf, C::Yymc, C::Lxsl, C::Zhlxrq, C::Zhysdh, C::Ysbz, C::Dhzzbz,
    C::Kcsl, C::Mlv, C::Jcl, C::Zzl, C::Jldwlx, C::Zpbz, C::Zhjj, C::Zbdhbz, C::Spph, C::Zmbm,
    C::Scrq};
// The print row's fields, in their order.
inline constexpr TOrderCol PrintRow[] = {
    C::Spbm, C::Sphh, C::Spmc, C::Sptm, C::Spcd, C::Ggxh, C::Dhbm, C::Dhbmmc, C::Zdrbm,
    C::Zdrmc, C::Bzjldw, C::Yxrq, C::Djh, C::Dhrq, C::Dhsl, C::Dhdj, C::Dhhsdj, C::Dhje,
    C::Dhhsje, C::Dhsj, C::Sl, C::Dhbz, C::Thyybm, C::Yymc, C::Rhbm, C::Rhbmmc, C::Chbm,
    C::Chbmmc, C::Jldw, C::Dwbl, C::Bzsptm, C::Spph, C::Scrq, C::Zmbm, C::Zmmc};
} // namespace ordertable

constexpr const TOrderColumn& OrderColumn(TOrderCol Id)
{
    return ordertable::Rows[std::size_t(Id)];
}


// --- the grid

// What the cells of a line show beyond the line itself.
struct TCellOptions {
    QString QtyMask;      // the quantity mask (TsysmsgInfo.Sljd)
    bool Stock = false;   // the stock column is filled (option CalcKcl "1")
    bool Rates = false;   // the rate columns are filled (option Calcbv "1")
};

// The cell texts of a line in the grid's columns. Outside the entry grid a line without a retail
// price shows no unit prices.
QStringList OrderLineCells(const TIndentRecord& Line, TOrderGrid Grid, const TCellOptions& Options);

// A figure as its column's cell writes it (TCellFormat): the price without tax "0.0000", the
// price with tax and the amounts "0.00", quantities and stock by the quantity mask, rates "0.##"
// and "%". The screens write every figure of a cell through it.
QString FigureCell(TOrderCol Id, double Value, const TCellOptions& Options);
// The decimals the column's cell shows a figure with.
int CellDecimals(TOrderCol Id, const QString& QtyMask);

// --- the loads

// The packet columns of a loaded bill for the screen (Change: the change screen's) and the
// auxiliary accounting, in table order.
std::vector<const TOrderColumn*> BillPacketColumns(bool Change, bool AuxAccounting);

// Fills the line's fields that a proposed goods carries from the current row of Goods: the load-in's
// reply, or (Imported) the import's goods row, which carries fewer. The price without tax and the
// tax rate are among them.
void ReadProposedGoods(TIndentRecord& Line, const TDataSet& Goods, bool Imported);
// A field of a proposed goods by its column, for what the load-in and the import decide on it
// before a line takes it (the goods code, the retail price, whole units, the sub-code accounting).
QString ProposedText(const TDataSet& Goods, TOrderCol Id);
double ProposedNumber(const TDataSet& Goods, TOrderCol Id);
// The quantity and amounts of a proposed line from its price and rate as read; the amounts stay
// unrounded until the row is checked. A gift has no price.
void PriceProposedLine(TIndentRecord& Line, double Qty, bool Gift);

// --- the save packets

// The tax a save sends for a line, in whole cents: its amount with tax less its amount (both in
// whole cents); the gift's zero is the packet's.
double LineTax(const TIndentRecord& Line);

// A saved gift line as the host keeps it, for its print: without any price, amount or tax.
void ClearGiftFigures(TIndentRecord& Line);

enum class TSavePacket {
    NewOrder,     // the entry screen's: lines without a quantity are left out
    ChangedOrder, // the change screen's: no colour field, the sub-code after the batch number
};

QList<TFieldDef> SavePacketFields(TSavePacket Packet);
// One row per line (for a new order, per line with a quantity); the head's columns repeat on
// every row.
QByteArray OrderSavePacket(TSavePacket Packet, const TIndentRecords& Lines, const TBillHead& Head);

// --- the print row

// The value of a print field of Line under Head (not for TPrintValue::BaseBarcode).
QVariant PrintFieldValue(const TOrderColumn& Column, const TIndentRecord& Line, const TBillHead& Head);
