// The goods lookups: one goods (LookupGoods) or several (LookupGoodsMulti), their stock column
// and their picks.
#include "core/UnitQuarnClass.h"

#include "model/UnitQuarnLookupSql.h"
#include "platform/data/ClientDataSet.h"
#include "platform/widgets/ListView.h"
#include "platform/win/MessageBox.h"

namespace {

// Two decimals. Small negatives such as -0.004 would print as "-0.00", which is shown as "0.00"
// instead.
QString Money(double V)
{
    QString t = QString::number(V, 'f', 2);
    return t == QLatin1String("-0.00") ? QStringLiteral("0.00") : t;
}

// The goods fields of the current row of D, into any record with the goods' field names.
template <class TRecord>
void FillGoodsRecord(const TDataSet& D, TRecord& R, bool WithSubCode)
{
    const auto s = [&D](const char* f) { return D.FieldByName(QString::fromLatin1(f))->AsString(); };
    const auto i = [&D](const char* f) { return D.FieldByName(QString::fromLatin1(f))->AsInteger(); };
    const auto d = [&D](const char* f) { return D.FieldByName(QString::fromLatin1(f))->AsFloat(); };
    // Works on a copy so that R is written only after every field has been read.
    TRecord g = R;
    g.Spbm = s("f_Spbm");
    g.Sphh = s("f_sphh");
    g.Spmc = s("f_spmc");
    g.Spcd = s("f_spcd");
    g.Phhs = i("f_phhs");
    g.Zmqy = i("f_zmqy");
    g.Ggxh = s("f_ggxh");
    g.Sl = d("f_sl");
    g.Xxsl = d("f_xxsl");
    g.Jldw = s("f_jldw");
    g.Sccsbm = s("f_sccsbm");
    g.Bzq = i("f_bzq");
    g.Xsdj = d("f_xsdj");
    g.Hyj = d("f_hyj");
    g.Zhjj = d("f_zhjj");
    g.Zdsj = d("f_zdsj");
    g.Zgsj = d("f_zgsj");
    g.Zgkc = d("f_zgkc");
    g.Zdkc = d("f_zdkc");
    g.Jdrq = s("f_jdrq");
    g.Xskz = i("f_xskz");
    g.Spfl = s("f_spfl");
    g.Jb = i("f_jb");
    g.Sptm = s("f_sptm");
    // True from FillSingleGoods and false from the picks. When false, the sub-code fields keep
    // what R held: an empty record for a new collection item, and the earlier contents for the
    // single record.
    if (WithSubCode) {
        g.Zmbm = s("f_zmbm");
        g.Zmmc = s("f_zmmc");
        g.Zmgg = s("f_zmgg");
    }
    g.Xh = i("f_xh");
    // A ratio above 1 marks a pack-unit row: for example, a ratio of 12 takes that unit, the ratio
    // 12 and the pack price. Any other ratio gives a ratio of 1 and a pack price of 0.
    if (d("f_dwbl") > 1) {
        g.Jldw_ = s("f_jldw_");
        g.Dwbl = d("f_dwbl");
        g.Xsdj_ = d("f_xsdj_");
    } else {
        // A barcode row of its own (a sub-code's) keeps its unit: the line takes it, and the host
        // stores the order line in it.
        g.Jldw_ = g.Xh != 0 ? s("f_jldw_") : QString();
        g.Dwbl = 1.0;
        g.Xsdj_ = 0;
    }
    R = g;
}

} // namespace

// Uses its own dataset, so FData and its current row are left alone while ListGoods walks them.
// FPacket is reused for the answer, and any exception gives a quantity of 0.
double TQuarnClass::GetStockQty(const QString& CurYM, const QString& StockPrefix,
                                const QString& GoodsCode)
{
    TClientDataSet stock;
    try {
        QVariant sql = StockQtySql(CurYM, StockPrefix, GoodsCode);
        FPacket = QVariant();
        FHost->OpenQuery(sql, FPacket);
        stock.SetData(FPacket);
        stock.First();
        return stock.FieldByName(QStringLiteral("f_sl"))->AsFloat();
    } catch (const std::exception&) {
        return 0;
    }
}

// The single-goods entry point: no collection is involved, and the origin column is allowed.
void TQuarnClass::LookupGoods(quint8 Mode, QWidget* Parent, int Left, int Top, int Height,
                              int Width, TColor Color, TGoodsInfo& Info, const QString& Filter,
                              QWidget* SourceControl, QWidget* NextControl,
                              const QString& StockPrefix, bool BaseUnitBarcodeOnly,
                              quint8 ShowOrigin)
{
    GoodsLookup(false, Mode, Parent, Left, Top, Height, Width, Color, Info, Filter, SourceControl,
                NextControl, StockPrefix, BaseUnitBarcodeOnly, ShowOrigin);
}

void TQuarnClass::LookupGoodsMulti(quint8 Mode, QWidget* Parent, int Left, int Top, int Height,
                                   int Width, TColor Color, TGoodsInfo& Info,
                                   const QString& Filter, QWidget* SourceControl,
                                   QWidget* NextControl, TMultiGoodsList& GoodsList,
                                   const QString& StockPrefix)
{
    // The collection is stored only on the first call; drill-downs from GoodsPick pass the stored
    // collection back in.
    if (!IsDrillDown(QStringLiteral("Multgoods")))
        FMultiGoods = &GoodsList;
    GoodsLookup(true, Mode, Parent, Left, Top, Height, Width, Color, Info, Filter, SourceControl,
                NextControl, StockPrefix, false, 0);
}

// Relies on C++17 emplace_back returning the new element. The reference is valid only until the
// list grows again.
TMultiGoodsItem& TQuarnClass::MultiGoodsAdd(TMultiGoodsList& List)
{
    return List.emplace_back();
}

int TQuarnClass::MultiGoodsCount(const TMultiGoodsList& List)
{
    return static_cast<int>(List.size());
}

TMultiGoodsItem& TQuarnClass::MultiGoodsItem(TMultiGoodsList& List, int Index)
{
    // at() throws std::out_of_range for a bad index; a negative Index becomes a huge size_t and
    // throws as well.
    return List.at(static_cast<size_t>(Index));
}

void TQuarnClass::GoodsLookup(bool Multi, quint8 Mode, QWidget* Parent, int Left, int Top,
                              int Height, int Width, TColor Color, TGoodsInfo& Info,
                              const QString& Filter, QWidget* SourceControl, QWidget* NextControl,
                              const QString& StockPrefix, bool BaseUnitBarcodeOnly,
                              quint8 ShowOrigin)
{
    // Decided before the try, so the query and fill steps below know whether this is a first call
    // or a drill-down.
    const bool fresh = !IsDrillDown(Multi ? QStringLiteral("Multgoods") : QStringLiteral("goods"));
    try {
        if (fresh) {
            StartLookup(SourceControl, NextControl, Filter);
            FGoodsMode = Mode;
            FGoodsInfo = &Info;
            // Cleared first, so that no early end leaves the previous pick for the screen to read.
            Info = TGoodsInfo{};
            // ReadGoodsLookupPeriod sets FCurYM and FShowStockQty, which the stock column and its
            // queries rely on.
            if (!TypedTextAccepted() || !ReadGoodsLookupPeriod())
                return;
            FStockPrefix = StockPrefix;
            // The origin column exists only in the single-goods list.
            FShowOrigin = Multi ? 0 : ShowOrigin;
            FKind = Multi ? QStringLiteral("Multgoods") : QStringLiteral("goods");
            FList->SetMultiSelect(Multi);
            // Code, article-number and barcode lookups need typed text, so an empty filter ends
            // here with the record cleared and no list. A name lookup goes on.
            if ((Mode == gmCode || Mode == gmArticleNo || Mode == gmBarcode) && Filter.isEmpty())
                return;
            // gmBarcode is the last mode these branches handle.
            if (Mode > gmBarcode) {
                ShowBox(QStringLiteral("没有可利用的商品联想方式！"), QStringLiteral("错误"), MB_ICONERROR);
                return;
            }
            int listWidth = 0;
            const std::vector<TListColumn> cols = GoodsListColumns(Multi, ShowOrigin, listWidth);
            SetupList(Parent, Color, cols, listWidth, Left, Top, Height, Width);
            FList->SetMultiSelect(Multi);
        }
        FList->Clear();
        if (!QueryGoods(Multi, fresh, BaseUnitBarcodeOnly))
            return;
        // An empty answer resets FLevel only when no list is shown, so an empty drill-down leaves
        // an open list at its level.
        if (FData->IsEmpty()) {
            if (!IsListShown())
                FLevel = 0;
            return;
        }
        // FillSingleGoods re-queries that row. If the row is not final, FData now holds the
        // re-query's answer, which is why emptiness is checked again before listing.
        if (FData->RecordCount() == 1 && FillSingleGoods(Multi, fresh && BaseUnitBarcodeOnly))
            return;
        if (FData->IsEmpty()) {
            if (!IsListShown())
                FLevel = 0;
            return;
        }
        ListGoods(Multi);
        ShowList();
    } catch (const std::exception& e) {
        LookupFailed(e);
    }
}

// Scans the parameter rows. The first "dqny" row gives the current year-month and the last
// "lxckkc" row gives the stock flag, which defaults to "0". Without a year-month the goods lookup
// cannot go on.
bool TQuarnClass::ReadGoodsLookupPeriod()
{
    RunQuery(LookupPeriodAndStockSql());
    bool haveYM = false;
    QString stockFlag = QStringLiteral("0");
    for (FData->First(); !FData->Eof(); FData->Next()) {
        const QString name = FData->FieldByName(QStringLiteral("f_Csmc"))->AsString();
        const QString value = FData->FieldByName(QStringLiteral("f_csz"))->AsString();
        if (!haveYM && name.compare(QLatin1String("dqny"), Qt::CaseInsensitive) == 0) {
            haveYM = true;
            FCurYM = value;
        } else if (name.compare(QLatin1String("lxckkc"), Qt::CaseInsensitive) == 0) {
            stockFlag = value;
        }
    }
    if (!haveYM) {
        ShowBox(QStringLiteral("没有可利用的系统当前年月！"), QStringLiteral("错误"), MB_ICONERROR);
        return false;
    }
    FShowStockQty = stockFlag;
    return true;
}

// Returns the goods list columns for the current goods mode and writes the list width through
// ListWidth. The multi-select list adds 10 for the stock column. The single list starts from a
// width that includes both stock and origin. For example, a name lookup with stock "1" and no
// origin gives 114 - 10 = 104.
std::vector<TQuarnClass::TListColumn> TQuarnClass::GoodsListColumns(bool Multi, quint8 ShowOrigin,
                                                                    int& ListWidth) const
{
    const bool stock = FShowStockQty == QLatin1String("1");
    const TListColumn code{QStringLiteral("商品编码"), 15};
    const TListColumn barcode{QStringLiteral("商品条码"), 15};
    const TListColumn sphh{QStringLiteral("商品货号"), 15};
    const TListColumn name{QStringLiteral("商品名称"), 25};
    const TListColumn spec{QStringLiteral("商品规格"), 20};
    const TListColumn price{QStringLiteral("零售单价"), 10};
    const TListColumn maker{QStringLiteral("生产厂商"), 20};
    const TListColumn zmbm{QStringLiteral("子码编码"), 6};
    const TListColumn zmmc{QStringLiteral("子码名称"), 18};
    std::vector<TListColumn> cols;
    if (Multi) {
        if (FGoodsMode <= gmName) {
            cols = {code, barcode, name, spec, price, maker};
            ListWidth = 109;
        } else if (FGoodsMode == gmArticleNo) {
            cols = {code, barcode, sphh, name, spec, price, maker};
            ListWidth = 124;
        } else {
            cols = {code, barcode, name, zmbm, zmmc, spec, price};
            ListWidth = 105;
        }
        if (stock) {
            cols.push_back({QStringLiteral("库存数量"), 10});
            ListWidth += 10;
        }
        return cols;
    }
    int widest = 0;
    if (FGoodsMode <= gmName) {
        cols = {code, name, spec, price, maker};
        widest = 114;
    } else if (FGoodsMode == gmArticleNo) {
        cols = {code, sphh, name, spec, price, maker};
        widest = 129;
    } else {
        cols = {code, barcode, name, zmbm, zmmc, spec, price};
        widest = 125;
    }
    if (stock)
        cols.push_back({QStringLiteral("库存数量"), 10});
    if (ShowOrigin != 0)
        cols.push_back({QStringLiteral("商品产地"), 10});
    // The list is narrower by ten for each of the stock and origin columns it leaves out.
    if (stock && ShowOrigin != 0)
        ListWidth = widest;
    else if (FShowStockQty != QLatin1String("0") || ShowOrigin != 0)
        ListWidth = widest - 10;
    else
        ListWidth = widest - 20;
    return cols;
}

bool TQuarnClass::QueryGoods(bool Multi, bool Fresh, bool BaseUnitBarcodeOnly)
{
    // Only a first call runs the mode's own query. A drill-down relies on the FLevel set by
    // GoodsPick.
    if (Fresh) {
        const auto sql = [&](QString (*f)(TDbKind, const QString&)) { return f(FDbKind, FFilter); };
        switch (FGoodsMode) {
        case gmName:
            RunQuery(sql(Multi ? MultiNameSql : GoodsNameSql));
            break;
        case gmArticleNo:
            // The article number exactly, else every article number it begins.
            RunQuery(sql(Multi ? MultiSphhExactSql : GoodsSphhExactSql));
            // A single exact match is kept; zero or several matches rerun as a prefix match.
            if (FData->RecordCount() != 1)
                RunQuery(sql(Multi ? MultiSphhPrefixSql : GoodsSphhPrefixSql));
            break;
        case gmBarcode:
            RunQuery(Multi ? MultiBarcodeSql(FDbKind, FFilter) : GoodsBarcodeSql(FDbKind, BaseUnitBarcodeOnly, FFilter));
            break;
        default:
            // The code tree from its shallowest level that matches.
            if (!ReadMinLevel(GoodsMinLevelSql(FFilter)))
                return false;
            break;
        }
    }
    // With a level set, the answer is replaced by the rows of that level under FFilter.
    if (FLevel > 0) {
        // The base-unit restriction applies only on a first call.
        const bool baseOnly = Fresh && BaseUnitBarcodeOnly;
        if (Multi)
            RunQuery(FGoodsMode == gmBarcode ? MultiBarcodeLevelSql(FLevel, FFilter)
                                             : MultiCodeLevelSql(FDbKind, FLevel, FFilter));
        else
            RunQuery(FGoodsMode == gmBarcode ? GoodsBarcodeLevelSql(FLevel, baseOnly, FFilter)
                                             : GoodsCodeLevelSql(FLevel, FFilter));
    }
    return true;
}

// Re-queries the single row by its barcode in barcode mode, otherwise by its goods code. It fills
// a record only if the row is final. In multi mode with no stored collection, nothing is written,
// but the lookup still ends as done.
bool TQuarnClass::FillSingleGoods(bool Multi, bool BaseUnitBarcodeOnly)
{
    FData->First();
    const bool barcode = FGoodsMode == gmBarcode;
    const QString key = FData->FieldByName(barcode ? QStringLiteral("f_sptm") : QStringLiteral("f_Spbm"))->AsString();
    if (Multi)
        RunQuery(barcode ? MultiFillBarcodeSql(key) : MultiFillSql(FDbKind, key));
    else
        RunQuery(barcode ? GoodsFillBarcodeSql(BaseUnitBarcodeOnly, key) : GoodsFillSql(FDbKind, key));
    FData->First();
    if (FData->IsEmpty() || FData->FieldByName(QStringLiteral("f_mj"))->AsInteger() != 1)
        return false; // not final: listed
    if (Multi && FMultiGoods)
        FillGoodsRecord(*FData, MultiGoodsAdd(*FMultiGoods), true);
    else if (!Multi)
        FillGoodsRecord(*FData, *FGoodsInfo, true);
    SingleRowDone(true);
    return true;
}

// stocks runs parallel to the list rows and holds each row's listed quantity. A final row goes
// before the first row with less stock: with [5, 3], a 4 lands at index 1, and a new 5 also lands
// at index 1, after the existing 5.
void TQuarnClass::ListGoods(bool Multi)
{
    // By stock from highest to lowest when the stock column shows; rows of equal stock, and
    // rows that are not final (0.00), keep the answer's order.
    const bool stock = FShowStockQty == QLatin1String("1");
    std::vector<double> stocks;
    for (FData->First(); !FData->Eof(); FData->Next()) {
        const auto f = [this](const char* n) { return FData->FieldByName(QString::fromLatin1(n))->AsString(); };
        const bool final = FData->FieldByName(QStringLiteral("f_mj"))->AsInteger() == 1;
        const QString spbm = f("f_spbm");
        const QString price = final ? Money(FData->FieldByName(QStringLiteral("f_xsdj"))->AsFloat()) : QStringLiteral("0.00");
        QStringList subs;
        if (!Multi) {
            if (FGoodsMode <= gmName)
                subs << f("f_spmc") << f("f_ggxh") << price << f("f_csmc");
            else if (FGoodsMode == gmArticleNo)
                subs << f("f_sphh") << f("f_spmc") << f("f_ggxh") << price << f("f_csmc");
            else
                subs << f("f_sptm") << f("f_spmc") << f("f_zmbm") << f("f_zmmc") << f("f_ggxh") << price;
        } else {
            // In the multi-select list the barcode column is blank for rows that are not final.
            subs << (final ? f("f_sptm") : QString());
            if (FGoodsMode == gmArticleNo)
                subs << f("f_sphh");
            subs << f("f_spmc");
            if (FGoodsMode == gmBarcode)
                subs << f("f_zmbm") << f("f_zmmc");
            subs << f("f_ggxh") << price;
            if (FGoodsMode != gmBarcode)
                subs << f("f_csmc");
        }
        double qty = 0;
        if (stock) {
            // Stock is queried once per final row. The quantity used for sorting is parsed back
            // from the two-decimal text, so the order matches what is shown.
            const QString text = final ? Money(GetStockQty(FCurYM, FStockPrefix, spbm)) : QStringLiteral("0.00");
            qty = text.toDouble();
            subs << text;
        }
        if (FShowOrigin != 0)
            subs << f("f_spcd");
        int at = FList->Count();
        if (stock && final) {
            for (int i = 0; i < static_cast<int>(stocks.size()); ++i)
                if (stocks[i] < qty) {
                    at = i;
                    break;
                }
        }
        TListItem* item = at == FList->Count() ? FList->AddItem() : FList->InsertItem(at);
        stocks.insert(stocks.begin() + at, qty);
        item->SetCaption(spbm);
        item->SetSubItems(subs);
    }
}

// In barcode mode, SubItem(0) is the barcode column in both list layouts. A row that is not final
// opens its next level, f_jb + 1, by calling the public lookup again with the picked code as
// filter and no parent or controls. A final row is written to the record or the collection.
void TQuarnClass::GoodsPick(TListItem* Item, bool Multi)
{
    const QString c = Item->Caption();
    if (FGoodsMode == gmBarcode)
        RunQuery(GoodsPickBarcodeSql(Item->SubItem(0), c));
    else
        RunQuery(GoodsPickSql(FDbKind, c));
    if (FData->IsEmpty())
        return;
    FData->First();
    if (FData->FieldByName(QStringLiteral("f_mj"))->AsInteger() == 0) {
        FLevel = FData->FieldByName(QStringLiteral("f_jb"))->AsInteger() + 1;
        FClosing = false;
        FFilter = c;
        if (Multi)
            LookupGoodsMulti(FGoodsMode, nullptr, 0, 0, 0, 0, clWhite, *FGoodsInfo, FFilter, nullptr, nullptr,
                             *FMultiGoods, FStockPrefix);
        else
            LookupGoods(FGoodsMode, nullptr, 0, 0, 0, 0, clWhite, *FGoodsInfo, FFilter, nullptr, nullptr,
                        FStockPrefix, false, FShowOrigin);
        return;
    }
    if (Multi) {
        TMultiGoodsList& list = *FMultiGoods;
        const QString spbm = FData->FieldByName(QStringLiteral("f_Spbm"))->AsString();
        // A goods already last in the collection is not added again, for example when
        // MultiGoodsPick has just added it.
        if (list.empty() || list.back().Spbm != spbm)
            FillGoodsRecord(*FData, MultiGoodsAdd(list), false);
    } else if (FGoodsInfo) {
        FillGoodsRecord(*FData, *FGoodsInfo, false);
    }
}

// Adds every selected row other than FList->Selected() first, and clears the selection of any that
// are not final. The focused row goes last through GoodsPick, which may drill down instead of
// adding it.
void TQuarnClass::MultiGoodsPick()
{
    if (!FMultiGoods)
        return;
    TListItem* first = FList->Selected();
    if (!first)
        return;
    std::vector<TListItem*> others;
    for (int i = 0; i < FList->Count(); ++i)
        if (TListItem* it = FList->Item(i); it != first && it->Selected())
            others.push_back(it);
    TMultiGoodsList& list = *FMultiGoods;
    for (TListItem* it : others) {
        const QString c = it->Caption();
        if (FGoodsMode == gmBarcode)
            RunQuery(GoodsPickBarcodeSql(it->SubItem(0), c));
        else
            RunQuery(GoodsPickSql(FDbKind, c));
        if (FData->IsEmpty())
            continue;
        FData->First();
        if (FData->FieldByName(QStringLiteral("f_mj"))->AsInteger() == 0) {
            it->SetSelected(false);
            continue;
        }
        // A goods already last in the collection is skipped; the later selections still count.
        if (!list.empty() && list.back().Spbm == FData->FieldByName(QStringLiteral("f_Spbm"))->AsString())
            continue;
        FillGoodsRecord(*FData, MultiGoodsAdd(list), false);
    }
    // Done last, because a drill-down here rebuilds the list that the loop above reads.
    GoodsPick(first, true);
}
