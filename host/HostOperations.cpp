// The numbered operations of the host stand-in. Where the plug-in leaves the host's behaviour
// open, these do the plain thing: a pending order ('0') may be changed, saved, deleted or
// confirmed; a confirmed one ('1') terminated or suspended; anything else is refused with a
// message and nothing is written.
#include "host/CoorDispHost.h"
#include "model/UnitLineCalc.h"
#include "platform/win/TextCodec.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include <cmath>

namespace quarnhost {

namespace {

QString Field(const QStringList& p, int i) { return i < p.size() ? p.at(i) : QString(); }

int FieldIndex(const TPacketData& p, const QString& name)
{
    for (int i = 0; i < p.Fields.size(); ++i)
        if (p.Fields.at(i).Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Cell(const TPacketData& p, int row, const QString& name)
{
    const int i = FieldIndex(p, name);
    return i < 0 ? QVariant() : p.Rows.at(row).value(i);
}

QString CellText(const TPacketData& p, int row, const QString& name)
{
    return Cell(p, row, name).toString();
}

QString FigureCaption(const char* name)
{
    static const QHash<QString, QString> captions{
        {"f_dwbl", QStringLiteral("单位比率")}, {"f_dhsl", QStringLiteral("订货数量")},
        {"f_sl", QStringLiteral("税率")},         {"f_dhdj", QStringLiteral("订货单价")},
        {"f_dhhsdj", QStringLiteral("含税单价")}, {"f_dhje", QStringLiteral("订货金额")},
        {"f_dhsj", QStringLiteral("税额")},       {"f_dhhsje", QStringLiteral("含税金额")},
        {"f_lsdj", QStringLiteral("零售单价")},   {"f_lsje", QStringLiteral("零售金额")}};
    return captions.value(QLatin1String(name));
}

// The columns of tbspddcb the host names itself, in one list: the bill's load gives those with
// a Field (under that name), the save stores those Stored, in this order. Every other column of
// the table is carried by name (CarriedLineColumns).
struct TLineColumn {
    const char* Name;
    const char* Field; // the bill packet's field; null: not loaded from the line (the head gives it)
    bool Stored;
};
constexpr TLineColumn kLineColumns[] = {
    {"f_ddlx", nullptr, true},      {"f_djh", nullptr, true},       {"f_dhbm", nullptr, true},
    {"f_dnxh", "f_dnxh", true},     {"f_spbm", "f_spbm", true},     {"f_sptm", "f_sptm", true},
    {"f_jldwlx", "f_jldwlx", true}, {"f_jldw", "f_jldw", true},     {"f_dhdwbl", "f_dwbl", true},
    {"f_dhsl", "f_dhsl", true},     {"f_dhdj", "f_dhdj", true},     {"f_dhhsdj", "f_dhhsdj", true},
    {"f_dhje", "f_dhje", true},     {"f_dhhsje", "f_dhhsje", true}, {"f_dhsj", "f_dhsj", true},
    {"f_sl", "f_sl", true},         {"f_lsdj", "f_lsdj", true},     {"f_lsje", "f_lsje", true},
    {"f_dhbz", "f_dhbz", true},     {"f_thyybm", "f_thyybm", true}, {"f_zpbz", "f_zpbz", true},
    {"f_spph", "f_spph", true},     {"f_scrq", "f_scrq", true},     {"f_zmbm", "f_zmbm", true},
    // Written by the host's other modules (fulfilment, receipt, stop), never by a save.
    {"f_lxsl", "f_lxsl", false},    {"f_zhlxrq", "f_zhlxrq", false}, {"f_zhysdh", "f_zhysdh", false},
    {"f_ysbz", "f_ysbz", false},    {"f_dhzzbz", "f_dhzzbz", false}};

// The line's part of the bill's load: "cb.f_x" or "cb.f_x f_field", joined by commas.
QString LoadedLineColumns()
{
    QStringList out;
    for (const TLineColumn& c : kLineColumns)
        if (c.Field)
            out << (qstrcmp(c.Name, c.Field) == 0 ? QStringLiteral("cb.%1").arg(QLatin1String(c.Name))
                                                 : QStringLiteral("cb.%1 %2").arg(QLatin1String(c.Name), QLatin1String(c.Field)));
    return out.join(QLatin1Char(','));
}

// The columns of tbspddcb beyond those of kLineColumns: each is loaded with its bill and stored
// from the save packet's field of its name, so that a column added to the schema travels with
// the order.
QStringList CarriedLineColumns(TSqliteDb& db)
{
    QStringList carried;
    TSqliteStmt columns(db, QStringLiteral("select name from pragma_table_info('tbspddcb')"));
    while (columns.Step()) {
        const QString name = columns.Text(0);
        if (std::none_of(std::begin(kLineColumns), std::end(kLineColumns), [&name](const TLineColumn& c) {
                return name.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0;
            }))
            carried << name;
    }
    return carried;
}

constexpr qlonglong kLastSerial = 999999;

// The order's save stamp; 0 for one never saved through the host.
qint64 BillStamp(TSqliteDb& db, const QString& bill)
{
    return db.Scalar(QStringLiteral("select f_stamp from tbhost_billstamp where f_ddlx='2' and f_djh=?"),
                     {bill})
        .toLongLong();
}

const char* const kBillWhere = " where f_ddlx='2' and substr(f_dhrq,1,6)=? and (?='' or f_dhbm=?) "
                               "and f_ddzt=? ";

} // namespace

QString TCoorDispHost::HeadOfficeDept()
{
    // The unit chain code when it names a department, else the first level-1 head-office one.
    const QVariant dybm = FDb->Scalar(QStringLiteral(
        "select b.f_bmbm from tbSysMsg s join tbbmda b on b.f_bmbm=s.f_csz where s.f_csmc='dybm'"));
    if (dybm.isValid())
        return dybm.toString();
    return FDb->Scalar(QStringLiteral("select min(f_bmbm) from tbbmda where f_bmlx='00' and f_jb=1"))
        .toString();
}

qint64 TCoorDispHost::LatestStamp()
{
    return FDb->Scalar(QStringLiteral("select ifnull(max(f_stamp),0) from tbhost_billstamp")).toLongLong();
}

void TCoorDispHost::NoteSeen(const TRecordStore& rows, qint64 stamp)
{
    const int djh = rows.FindField(QStringLiteral("f_djh"));
    if (djh < 0 || !rows.IsStringColumn(djh))
        return;
    std::string_view last;
    for (int r = 0; r < rows.RowCount(); ++r) {
        if (rows.IsNull(r, djh))
            continue;
        const std::string_view bill = rows.Utf8(r, djh);
        if (r > 0 && bill == last)
            continue; // the lines of one order come together
        last = bill;
        FSeenStamps.insert(QString::fromUtf8(bill.data(), qsizetype(bill.size())), stamp);
    }
}

bool TCoorDispHost::SavedSinceSeen(const QString& bill)
{
    const auto seen = FSeenStamps.constFind(bill);
    return seen != FSeenStamps.constEnd() && BillStamp(*FDb, bill) > *seen;
}

QString TCoorDispHost::NextBillNo(const QString& period)
{
    StockTableName(period); // checks the six digits
    // Only numbers of the period's own form count, by their value: a stray text among them
    // neither blocks nor restarts the month.
    const QVariant max = FDb->Scalar(
        QStringLiteral("select max(cast(substr(f_djh,7) as integer)) from tbspddzb where f_ddlx='2' "
                       "and f_djh glob ?"),
        {period + QStringLiteral("[0-9][0-9][0-9][0-9][0-9][0-9]")});
    const qlonglong serial = max.isValid() ? max.toLongLong() + 1 : 1;
    if (serial > kLastSerial)
        throw EHostSqlError(QStringLiteral("%1 月的直配订单号已用完（最大为 %1%2），不能再新建直配订单")
                                .arg(period)
                                .arg(kLastSerial));
    return period + QStringLiteral("%1").arg(serial, 6, 10, QLatin1Char('0'));
}

bool TCoorDispHost::HandleNewBillNo(const QStringList& p, QVariant& Data)
{
    Data = NextBillNo(Field(p, 0));
    return true;
}

bool TCoorDispHost::HandleNavigate(int FuncNo, const QStringList& p, QVariant& Data)
{
    const QString period = Field(p, 0), dept = Field(p, 1);
    const bool withCurrent = FuncNo == qfPriorBill || FuncNo == qfNextBill;
    const QString current = withCurrent ? Field(p, 3) : QString();
    const QString state = Field(p, withCurrent ? 4 : 3);
    QString sql = QStringLiteral("select %1(f_djh) from tbspddzb") + QLatin1String(kBillWhere);
    QVariantList args{period, dept, dept, state};
    if (FuncNo == qfFirstBill || (FuncNo == qfNextBill && current.isEmpty())) {
        sql = sql.arg("min");
    } else if (FuncNo == qfLastBill) {
        sql = sql.arg("max");
    } else if (FuncNo == qfPriorBill) {
        sql = sql.arg("max") + QStringLiteral("and f_djh<?");
        args << current;
    } else {
        sql = sql.arg("min") + QStringLiteral("and f_djh>?");
        args << current;
    }
    const QVariant v = FDb->Scalar(sql, args);
    Data = v.isValid() ? v.toString() : QStringLiteral("0");
    return true;
}

// Stock summed over the department's warehouses; margin from the goods' prices; turnover =
// month's sales / stock; cross rate = margin × turnover. The rates are fractions: the screens
// show them times 100 with "%". Statements are prepared once per reader.
class TStockReader {
public:
    TStockReader(TSqliteDb& db, const QString& period)
    {
        const QString table = StockTableName(period);
        if (db.TableExists(table))
            FStock = std::make_unique<TSqliteStmt>(db, QStringLiteral(
                "select ifnull(sum(f_qcsl+f_jhsl+f_yrsl+f_brsl+f_sysl+f_pssl-f_xssl-f_ycsl-f_bcsl"
                "-f_shsl-f_phsl),0), ifnull(sum(f_xssl),0) from %1 where f_spbm=? "
                "and substr(f_ckbm,1,?)=?").arg(table));
        FGoods = std::make_unique<TSqliteStmt>(db, QStringLiteral(
            "select f_xsdj,f_zhjj from tbspda where f_spbm=?"));
    }
    TCoorDispHost::TStockRates Read(const QString& dept, const QString& goods)
    {
        TCoorDispHost::TStockRates r;
        if (FStock) {
            FStock->Reset();
            FStock->BindAll({goods, int(dept.size()), dept});
            if (FStock->Step()) {
                r.Kcsl = FStock->Number(0);
                r.Zzl = r.Kcsl > 0 ? RoundHalfUp(4, FStock->Number(1) / r.Kcsl) : 0;
            }
        }
        FGoods->Reset();
        FGoods->Bind(1, goods);
        if (FGoods->Step() && FGoods->Number(0) > 0)
            r.Mlv = RoundHalfUp(4, (FGoods->Number(0) - FGoods->Number(1)) / FGoods->Number(0));
        r.Jcl = RoundHalfUp(4, r.Mlv * r.Zzl);
        return r;
    }

private:
    std::unique_ptr<TSqliteStmt> FStock;
    std::unique_ptr<TSqliteStmt> FGoods;
};

TCoorDispHost::TStockRates TCoorDispHost::StockRates(const QString& period, const QString& dept,
                                                     const QString& goods)
{
    return TStockReader(*FDb, period).Read(dept, goods);
}

bool TCoorDispHost::HandleLoadBill(const QStringList& p, QVariant& Data)
{
    const QString dept = Field(p, 1), bill = Field(p, 3);
    const bool withStock = Field(p, 4) == QLatin1String("1");
    const bool withRates = Field(p, 5) == QLatin1String("1");
    // A request with the stock and rate fields gets the four columns even when both are "0":
    // the change screen reads them from every bill it loads.
    const bool extra = p.size() >= 6;
    QString carried;
    for (const QString& column : CarriedLineColumns(*FDb))
        carried += QStringLiteral(",cb.") + column;
    // Read before the lines: a save in between makes a later save refused, never overlooked.
    const qint64 stamp = BillStamp(*FDb, bill);
    // The four figures are filled in below; the statement types their columns.
    TRecordStore rows = SelectBoundStore(QStringLiteral(
        "select zb.f_ddlx f_Ddlx,zb.f_djh f_Djh,zb.f_dhbm,dh.f_bmmc f_dhbmmc,zb.f_chbm,"
        "cs.f_csmc f_chbmmc,zb.f_rhbm,rh.f_bmmc f_rhbmmc,zb.f_dhrq,zb.f_yxrq,zb.f_zdrbm,zb.f_zdrmc,"
        "zb.f_qrrbm,zb.f_qrrmc,zb.f_ddzt,zb.f_zzrbm,zb.f_zzrmc,zb.f_zzbz,zb.f_ddrbm,zb.f_zbdhbz,%3,"
        "da.f_sphh,da.f_spmc,da.f_spcd,da.f_zhjj,da.f_zgkc,da.f_zdkc,0 f_kzbz,da.f_xskz,da.f_ggxh,"
        "da.f_jldw f_bzjldw,yy.f_zjf f_yyzjf,yy.f_yymc,da.f_phhs,da.f_zmqy,zm.f_zmmc%2%1 "
        "from tbspddzb zb join tbspddcb cb on cb.f_ddlx=zb.f_ddlx and cb.f_dhbm=zb.f_dhbm "
        "and cb.f_djh=zb.f_djh left join tbbmda dh on dh.f_bmbm=zb.f_dhbm "
        "left join tbcsda cs on cs.f_csbm=zb.f_chbm left join tbbmda rh on rh.f_bmbm=zb.f_rhbm "
        "left join tbspda da on da.f_spbm=cb.f_spbm left join tbYyda yy on yy.f_yybm=cb.f_thyybm "
        "left join tbzmda zm on zm.f_spbm=cb.f_spbm and zm.f_zmbm=cb.f_zmbm "
        "where zb.f_ddlx='2' and zb.f_djh=? and (?='' or zb.f_dhbm=?) order by cb.f_dnxh")
                                             .arg(extra ? QStringLiteral(",cast(null as real) f_kcsl,cast(null as real) f_mlv,"
                                                                         "cast(null as real) f_zzl,cast(null as real) f_jcl")
                                                        : QString(),
                                                  carried, LoadedLineColumns()),
                                         {bill, dept, dept});
    if (rows.RowCount() == 0)
        return Refuse(Data, QStringLiteral("直配订单 %1 不存在").arg(EchoText(bill)));
    FSeenStamps.insert(bill, stamp);
    if (extra) {
        const QString period = Field(p, 0);
        QHash<QString, TStockRates> cache;
        TStockReader reader(*FDb, period);
        const int spbm = rows.FindField("f_spbm"), rhbm = rows.FindField("f_rhbm");
        const int kcsl = rows.FindField("f_kcsl");
        for (int r = 0; r < rows.RowCount(); ++r) {
            const QString key = rows.Text(r, spbm);
            auto it = cache.find(key);
            if (it == cache.end())
                it = cache.insert(key, reader.Read(rows.Text(r, rhbm), key));
            const double figures[] = {it->Kcsl, it->Mlv, it->Zzl, it->Jcl};
            for (int k = 0; k < 4; ++k) {
                if (k == 0 ? withStock : withRates)
                    rows.SetNumber(r, kcsl + k, figures[k]);
                else
                    rows.SetNull(r, kcsl + k);
            }
        }
    }
    Data = EncodeDataPacket(rows);
    return true;
}

bool TCoorDispHost::HandleStockRates(const QStringList& p, QVariant& Data)
{
    const TStockRates r = StockRates(Field(p, 0), Field(p, 1), Field(p, 2));
    Data = EncodeDataPacket({{"f_kcsl", ftFloat, 0}, {"f_mlv", ftFloat, 0}, {"f_zzl", ftFloat, 0},
                             {"f_jcl", ftFloat, 0}},
                            {{r.Kcsl, r.Mlv, r.Zzl, r.Jcl}});
    return true;
}

bool TCoorDispHost::HandleJxcList(const QStringList& p, QVariant& Data, QVariant& Params)
{
    // Daily rows in order units; Params out: opening stock, daily average of sales and
    // transfers, current stock.
    const QString goods = Field(p, 1), dept = Field(p, 3);
    double ratio = Field(p, 2).toDouble();
    if (ratio <= 0)
        ratio = 1;
    TPacketData rows = SelectBound(QStringLiteral(
        "select f_rq,sum(f_jh)/?1 f_jh,sum(f_xs)/?1 f_xs,sum(f_db)/?1 f_db,sum(f_xd)/?1 f_xd,"
        "sum(f_sy)/?1 f_sy,sum(f_kc)/?1 f_kc from tbhost_dailyjxc where f_spbm=?2 "
        "and substr(f_bmbm,1,length(?3))=?3 and f_rq between ?4 and ?5 group by f_rq order by f_rq"),
        {ratio, goods, dept, Field(p, 4), Field(p, 5)});
    double opening = 0, moved = 0;
    if (!rows.Rows.isEmpty()) {
        const auto day = [&rows](int Row, const char* Name) {
            return Cell(rows, Row, QLatin1String(Name)).toDouble();
        };
        // The first day's closing stock less its purchases and gains, plus its sales and
        // transfers out.
        opening = day(0, "f_kc") - day(0, "f_jh") + day(0, "f_xs") + day(0, "f_db") - day(0, "f_sy");
        for (int r = 0; r < rows.Rows.size(); ++r)
            moved += day(r, "f_xs") + day(r, "f_db");
    } else {
        // No day in the range: the stock it opens with is the last one before it.
        opening = FDb->Scalar(QStringLiteral(
                                  "select ifnull(sum(f_kc),0)/?1 from tbhost_dailyjxc where f_spbm=?2 "
                                  "and substr(f_bmbm,1,length(?3))=?3 and f_rq=(select max(f_rq) from "
                                  "tbhost_dailyjxc where f_spbm=?2 and substr(f_bmbm,1,length(?3))=?3 and f_rq<?4)"),
                              {ratio, goods, dept, Field(p, 4)})
                      .toDouble();
    }
    // The stock now, whatever the range.
    const double stock = StockRates(Field(p, 0), dept, goods).Kcsl / ratio;
    const double avg = rows.Rows.isEmpty() ? 0 : RoundHalfUp(2, moved / rows.Rows.size());
    Data = EncodeDataPacket(rows.Fields, rows.Rows);
    // Each figure whole: the shortest text that reads back as it (not six digits, nor an exponent
    // for a large stock).
    const auto text = [](double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); };
    Params = QStringList{text(opening), text(avg), text(stock)}
                 .join(QLatin1Char('\t'));
    return true;
}

bool TCoorDispHost::HandleFindBill(const QStringList& p, QVariant& Data)
{
    // The change screen sends no state: it looks for a pending order.
    const QString state = p.size() > 4 ? Field(p, 4) : QStringLiteral("0");
    const QString dept = Field(p, 1), bill = Field(p, 3);
    const bool found = FDb->Scalar(QStringLiteral("select count(*) from tbspddzb where f_ddlx='2' "
                                                  "and f_djh=? and (?='' or f_dhbm=?) and f_ddzt=?"),
                                   {bill, dept, dept, state})
                           .toInt()
        > 0;
    if (!found)
        return Refuse(Data, QStringLiteral("没有找到该直配订单: %1").arg(EchoText(bill)));
    Data = true;
    return true;
}

bool TCoorDispHost::HandleCheckSupplierGoods(const QStringList& p, QVariant& Data)
{
    Data = FDb->Scalar(QStringLiteral("select count(*) from tbgysdz g join tbcsda c on "
                                      "c.f_csbm=g.f_gysbm where g.f_spbm=? and g.f_gysbm=? "
                                      "and ifnull(c.f_qcbz,'0')<>'1'"),
                       {Field(p, 1), Field(p, 2)})
               .toInt()
        > 0;
    return true;
}

bool TCoorDispHost::HandleLastPurchasePrice(const QStringList& p, QVariant& Data)
{
    const TPacketData rows = SelectBound(
        QStringLiteral("select f_zhjj from tbgysdz where f_spbm=? and f_gysbm=? and f_zhjj>0 "
                       "order by rowid desc limit 1"),
        {Field(p, 1), Field(p, 2)});
    Data = EncodeDataPacket(rows.Fields, rows.Rows);
    return true;
}

// An order being saved: its packet, its head's keys and the goods its lines name.
struct TCoorDispHost::TBillSave {
    bool IsNew = false;
    TPacketData Lines;
    QString Bill, Supplier, Receiver, Orderer;
    // What a line falls back on (tax rate, retail price, unit), looked up once per goods.
    struct TGoods {
        double Sl = 0, Xsdj = 0;
        QVariant Jldw;
    };
    QHash<QString, TGoods> Goods;
    QString Head(const char* name) const { return CellText(Lines, 0, QLatin1String(name)); }
};

bool TCoorDispHost::HandleSaveBill(bool isNew, QVariant& Data)
{
    TBillSave save;
    save.IsNew = isNew;
    save.Lines = DecodeDataPacket(Data.toByteArray());
    if (!CheckBillSave(save, Data))
        return false;
    TWriteTransaction tx(*FDb);
    if (!WriteBillHead(save, Data) || !WriteBillLines(save, Data))
        return false;
    FDb->Run(QStringLiteral("insert into tbhost_billstamp(f_ddlx,f_djh,f_stamp) values('2',?,"
                            "(select ifnull(max(f_stamp),0)+1 from tbhost_billstamp)) "
                            "on conflict(f_ddlx,f_djh) do update set f_stamp=excluded.f_stamp"),
             {save.Bill});
    // Read inside the transaction: a save from elsewhere right after this one stays unseen.
    const qint64 stamp = BillStamp(*FDb, save.Bill);
    tx.Commit();
    if (!isNew)
        FSeenStamps.insert(save.Bill, stamp);
    Data = isNew ? QVariant(save.Bill) : QVariant(true);
    return true;
}

bool TCoorDispHost::CheckBillSave(TBillSave& save, QVariant& Data)
{
    const TPacketData& lines = save.Lines;
    if (lines.Rows.isEmpty())
        return Refuse(Data, QStringLiteral("没有要保存的商品"));
    save.Bill = save.Head("f_djh");
    save.Supplier = save.Head("f_chbm");
    save.Receiver = save.Head("f_rhbm");
    save.Orderer = save.Head("f_dhbm");
    if (save.Orderer.isEmpty()) {
        // The entry screen has no ordering department: an order is the head office's own, and a
        // changed order keeps the department it was stored under.
        const QVariant stored = save.IsNew ? QVariant() : FDb->Scalar(QStringLiteral(
            "select f_dhbm from tbspddzb where f_ddlx='2' and f_djh=?"), {save.Bill});
        save.Orderer = stored.isValid() ? stored.toString() : HeadOfficeDept();
    }
    auto exists = [this](const char* sql, const QString& v) {
        return FDb->Scalar(QString::fromLatin1(sql), {v}).toInt() > 0;
    };
    if (!exists("select count(*) from tbcsda where f_csbm=?", save.Supplier))
        return Refuse(Data, QStringLiteral("供应商 %1 不存在").arg(EchoText(save.Supplier)));
    for (const QString& d : {save.Receiver, save.Orderer})
        if (!exists("select count(*) from tbbmda where f_bmbm=?", d))
            return Refuse(Data, QStringLiteral("部门 %1 不存在").arg(EchoText(d)));
    // Each goods is looked up once: the check that it exists also gives what its lines fall back
    // on.
    const int iSpbm = FieldIndex(lines, QStringLiteral("f_spbm"));
    save.Goods.reserve(lines.Rows.size());
    TSqliteStmt goods(*FDb, QStringLiteral("select f_sl,f_xsdj,f_jldw from tbspda where f_spbm=?"));
    for (int r = 0; r < lines.Rows.size(); ++r) {
        const QString spbm = iSpbm < 0 ? QString() : lines.Rows.at(r).value(iSpbm).toString();
        if (save.Goods.contains(spbm))
            continue;
        goods.Reset();
        goods.BindText(1, spbm);
        if (!goods.Step())
            return Refuse(Data, QStringLiteral("商品 %1 不存在").arg(EchoText(spbm)));
        save.Goods.insert(spbm, TBillSave::TGoods{goods.Number(0), goods.Number(1), goods.Value(2)});
    }
    return true;
}

bool TCoorDispHost::WriteBillHead(TBillSave& save, QVariant& Data)
{
    if (save.IsNew) {
        // The host numbers new orders; the number the screen shows is only its guess.
        save.Bill = NextBillNo(CurrentPeriod());
        FDb->Run(QStringLiteral("insert into tbspddzb(f_ddlx,f_djh,f_dhbm,f_chbm,f_rhbm,f_dhrq,"
                                "f_yxrq,f_zdrbm,f_zdrmc,f_ddrbm,f_zbdhbz,f_ddzt) "
                                "values('2',?,?,?,?,?,?,?,?,?,?,'0')"),
                 {save.Bill, save.Orderer, save.Supplier, save.Receiver, save.Head("f_dhrq"),
                  save.Head("f_yxrq"), save.Head("f_zdrbm"), save.Head("f_zdrmc"),
                  save.Head("f_ddrbm"), save.Head("f_zbdhbz")});
        return true;
    }
    const QString& bill = save.Bill;
    const QVariant state = FDb->Scalar(QStringLiteral("select f_ddzt from tbspddzb where "
                                                      "f_ddlx='2' and f_djh=? and f_dhbm=?"),
                                       {bill, save.Orderer});
    if (!state.isValid())
        return Refuse(Data, QStringLiteral("直配订单 %1 不存在").arg(EchoText(bill)));
    if (state.toString() != QLatin1String("0"))
        return Refuse(Data, QStringLiteral("直配订单 %1 不是待确认状态，不能修改").arg(EchoText(bill)));
    // Saved elsewhere since this workstation loaded it: the change would overwrite that save.
    if (SavedSinceSeen(bill)) {
        Data = QStringList{
            QStringLiteral("直配订单 %1 打开后已被别人修改并保存，本次修改没有保存。").arg(EchoText(bill)),
            QStringLiteral("请重新打开该订单，在它现在的内容上再作修改。")};
        return false;
    }
    // The operator who saves the change becomes the order's maker.
    FDb->Run(QStringLiteral("update tbspddzb set f_chbm=?,f_rhbm=?,f_dhrq=?,f_yxrq=?,"
                            "f_zdrbm=?,f_zdrmc=?,f_zbdhbz=? where f_ddlx='2' and f_djh=? "
                            "and f_dhbm=?"),
             {save.Supplier, save.Receiver, save.Head("f_dhrq"), save.Head("f_yxrq"),
              save.Head("f_zdrbm"), save.Head("f_zdrmc"), save.Head("f_zbdhbz"), bill, save.Orderer});
    FDb->Run(QStringLiteral("delete from tbspddcb where f_ddlx='2' and f_djh=? and f_dhbm=?"),
             {bill, save.Orderer});
    return true;
}

bool TCoorDispHost::WriteBillLines(const TBillSave& save, QVariant& Data)
{
    const TPacketData& lines = save.Lines;
    // Field positions found once and statements prepared once: a bill may have 10,000 lines.
    const auto field = [&lines](const char* name) { return FieldIndex(lines, QLatin1String(name)); };
    const auto at = [&lines](int r, int i) { return i < 0 ? QVariant() : lines.Rows.at(r).value(i); };
    const int iSpbm = field("f_spbm"), iSptm = field("f_sptm"), iJldwlx = field("f_jldwlx");
    const int iJldw = field("f_jldw"), iDwbl = field("f_dwbl"), iDhbz = field("f_dhbz");
    const int iThyybm = field("f_thyybm"), iZpbz = field("f_zpbz"), iSpph = field("f_spph");
    const int iScrq = field("f_scrq"), iZmbm = field("f_zmbm"), iDhsl = field("f_dhsl");
    const int iSl = field("f_sl"), iDhdj = field("f_dhdj"), iDhhsdj = field("f_dhhsdj");
    const int iDhje = field("f_dhje"), iDhsj = field("f_dhsj"), iDhhsje = field("f_dhhsje");
    const int iLsdj = field("f_lsdj"), iLsje = field("f_lsje");
    TSqliteStmt unit(*FDb, QStringLiteral("select f_jldw,f_dwbl from tbsptm where f_spbm=? and f_xh=?"));
    // The stored columns and the carried ones the packet has (one it lacks keeps the schema's
    // default), each bound by its name.
    QStringList names, values;
    for (const TLineColumn& c : kLineColumns)
        if (c.Stored) {
            names << QLatin1String(c.Name);
            values << QLatin1Char(':') + QLatin1String(c.Name);
        }
    std::vector<std::pair<int, int>> carriedFields; // statement parameter, packet field
    const QStringList carried = CarriedLineColumns(*FDb);
    for (int k = 0; k < carried.size(); ++k)
        if (FieldIndex(lines, carried.at(k)) >= 0) {
            names << carried.at(k);
            values << QStringLiteral(":c%1").arg(k);
        }
    TSqliteStmt ins(*FDb, QStringLiteral("insert into tbspddcb(%1) values(%2)")
                              .arg(names.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
    for (int k = 0; k < carried.size(); ++k)
        if (const int i = FieldIndex(lines, carried.at(k)); i >= 0)
            carriedFields.emplace_back(ins.ParameterIndex(QStringLiteral(":c%1").arg(k)), i);
    const auto param = [&ins](const char* column) { return ins.ParameterIndex(QLatin1Char(':') + QLatin1String(column)); };
    const int pDdlx = param("f_ddlx"), pDjh = param("f_djh"), pDhbm = param("f_dhbm"), pDnxh = param("f_dnxh");
    const int pSpbm = param("f_spbm"), pSptm = param("f_sptm"), pJldwlx = param("f_jldwlx"), pJldw = param("f_jldw");
    const int pDhbz = param("f_dhbz"), pThyybm = param("f_thyybm"), pZpbz = param("f_zpbz");
    const int pSpph = param("f_spph"), pScrq = param("f_scrq"), pZmbm = param("f_zmbm");
    // The figures of a line: the packet's field (named in a refusal) and the column.
    constexpr std::pair<const char*, const char*> kFigures[] = {
        {"f_dwbl", "f_dhdwbl"}, {"f_dhsl", "f_dhsl"}, {"f_sl", "f_sl"}, {"f_dhdj", "f_dhdj"},
        {"f_dhhsdj", "f_dhhsdj"}, {"f_dhje", "f_dhje"}, {"f_dhsj", "f_dhsj"}, {"f_dhhsje", "f_dhhsje"},
        {"f_lsdj", "f_lsdj"}, {"f_lsje", "f_lsje"}};
    int figureParam[std::size(kFigures)];
    for (std::size_t k = 0; k < std::size(kFigures); ++k)
        figureParam[k] = param(kFigures[k].second);
    for (int r = 0; r < lines.Rows.size(); ++r) {
        const QString spbm = at(r, iSpbm).toString();
        const int jldwlx = at(r, iJldwlx).toInt();
        QVariant jldw = at(r, iJldw), dwbl = at(r, iDwbl);
        const TBillSave::TGoods& goods = *save.Goods.constFind(spbm);
        if (!jldw.isValid() || !dwbl.isValid()) {
            unit.Reset();
            unit.BindAll({spbm, jldwlx});
            if (unit.Step()) {
                if (!jldw.isValid()) jldw = unit.Value(0);
                if (!dwbl.isValid()) dwbl = unit.Value(1);
            } else {
                if (!jldw.isValid()) jldw = goods.Jldw;
                if (!dwbl.isValid()) dwbl = 1.0;
            }
        }
        auto num = [&](int i, double fallback) {
            const QVariant v = at(r, i);
            return v.isValid() ? v.toDouble() : fallback;
        };
        const double qty = num(iDhsl, 0);
        const double sl = num(iSl, goods.Sl);
        const double dj = num(iDhdj, 0);
        const double hsdj = num(iDhhsdj, RoundHalfUp(4, dj * (1 + sl / 100)));
        const double je = num(iDhje, RoundHalfUp(2, qty * dj));
        // The screens send the tax computed from the unrounded price with tax; the amount with
        // tax is the amount plus that tax, so the three always agree.
        const double sj = num(iDhsj, RoundHalfUp(2, RoundHalfUp(2, qty * dj * (1 + sl / 100)) - je));
        const double hsje = num(iDhhsje, RoundHalfUp(2, je + sj));
        const double lsdj = num(iLsdj, goods.Xsdj);
        const double lsje = num(iLsje, RoundHalfUp(2, qty * lsdj));
        // In the order of kFigures. SQLite would keep NaN as NULL and an overflow as infinity:
        // neither is a quantity.
        const double figures[] = {dwbl.toDouble(), qty, sl, dj, hsdj, je, sj, hsje, lsdj, lsje};
        static_assert(std::size(figures) == std::size(kFigures));
        for (std::size_t k = 0; k < std::size(kFigures); ++k)
            if (!std::isfinite(figures[k]))
                return Refuse(Data, QStringLiteral("第 %1 行商品 %2 的%3（%4）不是有效的数值，直配订单没有保存")
                                        .arg(r + 1)
                                        .arg(EchoText(spbm), FigureCaption(kFigures[k].first),
                                             QLatin1String(kFigures[k].first)));
        const QString zpbz = at(r, iZpbz).toString();
        ins.Reset();
        ins.BindText(pDdlx, QStringLiteral("2"));
        ins.BindText(pDjh, save.Bill);
        ins.BindText(pDhbm, save.Orderer);
        ins.BindInteger(pDnxh, r);
        ins.BindText(pSpbm, spbm);
        ins.BindText(pSptm, at(r, iSptm).toString());
        ins.BindInteger(pJldwlx, jldwlx);
        ins.Bind(pJldw, jldw);
        for (std::size_t k = 0; k < std::size(kFigures); ++k)
            ins.BindNumber(figureParam[k], figures[k]);
        ins.BindText(pDhbz, at(r, iDhbz).toString());
        ins.BindText(pThyybm, at(r, iThyybm).toString());
        ins.BindText(pZpbz, QLatin1String(zpbz == "1" || zpbz.compare("true", Qt::CaseInsensitive) == 0 ? "1" : "0"));
        ins.BindText(pSpph, at(r, iSpph).toString());
        ins.BindText(pScrq, at(r, iScrq).toString());
        ins.BindText(pZmbm, at(r, iZmbm).toString());
        for (const auto& [index, field] : carriedFields)
            ins.Bind(index, at(r, field));
        ins.Step();
    }
    return true;
}

bool TCoorDispHost::HandleDeleteBill(const QStringList& p, QVariant& Data)
{
    const QString dept = Field(p, 0), bill = Field(p, 2);
    TWriteTransaction tx(*FDb);
    // The change screen sends its ordering-department filter, which is empty: any department.
    const QVariantList key{bill, dept, dept};
    const QVariant state = FDb->Scalar(QStringLiteral("select f_ddzt from tbspddzb where f_ddlx='2' "
                                                      "and f_djh=? and (?='' or f_dhbm=?)"), key);
    if (!state.isValid())
        return Refuse(Data, QStringLiteral("直配订单 %1 不存在").arg(EchoText(bill)));
    if (state.toString() != QLatin1String("0"))
        return Refuse(Data, QStringLiteral("直配订单 %1 不是待确认状态，不能删除").arg(EchoText(bill)));
    FDb->Run(QStringLiteral("delete from tbspddcb where f_ddlx='2' and f_djh=? and (?='' or f_dhbm=?)"), key);
    FDb->Run(QStringLiteral("delete from tbspddzb where f_ddlx='2' and f_djh=? and (?='' or f_dhbm=?)"), key);
    tx.Commit();
    Data = true;
    return true;
}

bool TCoorDispHost::HandleChangeState(int FuncNo, const QStringList& p, QVariant& Data)
{
    const QString dept = Field(p, 0), bill = Field(p, 2), staff = Field(p, 3), name = Field(p, 4);
    const QString from = FuncNo == ufConfirmBill ? "0" : "1";
    const QString to = FuncNo == ufConfirmBill ? "1" : FuncNo == ufTerminateBill ? "2" : "3";
    TWriteTransaction tx(*FDb);
    const QVariant state = FDb->Scalar(QStringLiteral("select f_ddzt from tbspddzb where f_ddlx='2' "
                                                      "and f_djh=? and (?='' or f_dhbm=?)"),
                                       {bill, dept, dept});
    if (!state.isValid())
        return Refuse(Data, QStringLiteral("直配订单 %1 不存在").arg(EchoText(bill)));
    if (state.toString() != from)
        return Refuse(Data, QStringLiteral("直配订单 %1 的状态不允许此操作").arg(EchoText(bill)));
    // Changed and saved elsewhere since this workstation showed it: the buyer would act on
    // lines they never saw.
    if (SavedSinceSeen(bill)) {
        const QString action = FuncNo == ufConfirmBill ? QStringLiteral("确认")
            : FuncNo == ufTerminateBill                ? QStringLiteral("终止")
                                                       : QStringLiteral("中止");
        Data = QStringList{
            QStringLiteral("直配订单 %1 显示之后已被别人修改并保存，没有%2。").arg(EchoText(bill), action),
            QStringLiteral("请重新查看该订单（重新打开或重新查询），看过它现在的内容后再%1。").arg(action)};
        return false;
    }
    const QVariantList key{bill, dept, dept};
    if (FuncNo == ufConfirmBill) {
        FDb->Run(QStringLiteral("update tbspddzb set f_ddzt='1',f_qrrbm=?,f_qrrmc=? where "
                                "f_ddlx='2' and f_djh=? and (?='' or f_dhbm=?)"),
                 QVariantList{staff, name} + key);
    } else {
        FDb->Run(QStringLiteral("update tbspddzb set f_ddzt=?,f_zzrbm=?,f_zzrmc=?,f_zzbz=? where "
                                "f_ddlx='2' and f_djh=? and (?='' or f_dhbm=?)"),
                 QVariantList{to, staff, name, FuncNo == ufSuspendBill ? Field(p, 5) : QString()} + key);
        FDb->Run(QStringLiteral("update tbspddcb set f_dhzzbz='1' where f_ddlx='2' and f_djh=? "
                                "and (?='' or f_dhbm=?)"),
                 key);
    }
    tx.Commit();
    Data = true;
    return true;
}

bool TCoorDispHost::HandleLoadGoods(const QStringList& p, QVariant& Data)
{
    // The condition is only read, never run: it must be exactly "(f_bmbm='<code>')".
    static const QRegularExpression cond(QStringLiteral("^\\(f_bmbm='([0-9A-Za-z]*)'\\)\\z"));
    const auto m = cond.match(Field(p, 2));
    if (!m.hasMatch())
        return Refuse(Data, QStringLiteral("不能识别的部门条件: %1").arg(EchoText(Field(p, 2))));
    const QString dept = m.captured(1), supplier = Field(p, 3);
    // By the first supplier: only goods whose first supplier (the relation entered first) is
    // the one picked.
    const bool firstSupplierOnly = Field(p, 7) == QLatin1String("1");
    const QString period = CurrentPeriod();
    TPacketData rows = SelectBound(QStringLiteral(
        "select da.f_spbm f_Spbm,da.f_sphh,da.f_spmc,ifnull(tm.f_sptm,'') f_sptm,da.f_spcd,"
        "da.f_ggxh,da.f_jldw f_bzjldw,da.f_zhjj,da.f_xskz,da.f_phhs,da.f_zmqy,"
        "ifnull(tm.f_xh,0) f_jldwlx,ifnull(tm.f_jldw,da.f_jldw) f_jldw,ifnull(tm.f_dwbl,1) f_dwbl,"
        "da.f_zgkc f_dhsl,case when g.f_jj>0 then g.f_jj when da.f_zhjj>0 then da.f_zhjj "
        "else da.f_xsdj/(1+da.f_sl/100) end f_dhdj,da.f_sl,da.f_xsdj f_lsdj,'' f_zmbm,'' f_zmmc,"
        "0.0 f_kcl,0.0 f_mll,0.0 f_zzl,0.0 f_jcl "
        "from tbgysdz g join tbspda da on da.f_spbm=g.f_spbm "
        "left join tbsptm tm on tm.f_spbm=da.f_spbm and tm.f_xh=(select x.f_xh from tbsptm x "
        "where x.f_spbm=da.f_spbm order by x.f_dwbl desc limit 1) "
        "where g.f_gysbm=?1 and da.f_mj=1 and da.f_xsdj>0 "
        "and not exists(select 1 from tbkbsp k where k.f_spbm=da.f_spbm) "
        "and (?2=0 or ?1=(select x.f_gysbm from tbgysdz x where x.f_spbm=da.f_spbm order by x.rowid limit 1)) "
        "group by da.f_spbm order by da.f_spbm"),
        {supplier, firstSupplierOnly ? 1 : 0});
    const int qty = FieldIndex(rows, "f_dhsl"), ratio = FieldIndex(rows, "f_dwbl");
    const int kcl = FieldIndex(rows, "f_kcl"), spbm = FieldIndex(rows, "f_Spbm");
    TStockReader reader(*FDb, period);
    for (QVariantList& r : rows.Rows) {
        const TStockRates s = reader.Read(dept, r.at(spbm).toString());
        // Up to the maximum stock level, in whole packs.
        const double need = std::max(0.0, r.at(qty).toDouble() - s.Kcsl);
        const double dw = std::max(1.0, r.at(ratio).toDouble());
        r[qty] = std::floor(need / dw) * dw;
        r[kcl] = s.Kcsl;
        r[kcl + 1] = s.Mlv;
        r[kcl + 2] = s.Zzl;
        r[kcl + 3] = s.Jcl;
    }
    Data = EncodeDataPacket(rows.Fields, rows.Rows);
    return true;
}

} // namespace quarnhost
