// The demo database: a small chain of two stores, a distribution centre and a franchise store
// under a head office; suppliers with their contacts; goods of several categories, units and
// brands with packs, EAN-13 barcodes, batch and sub-code goods, a bundle; business states;
// daily stock history that adds up to the monthly stock tables; orders in every state.
#include "host/HostSchema.h"

#include "host/SqliteDb.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace quarnhost {

namespace {

void Insert(TSqliteDb& db, const char* table, const QVariantList& values)
{
    QStringList marks;
    for (int i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    db.Run(QStringLiteral("insert into %1 values(%2)").arg(QLatin1String(table), marks.join(',')),
           values);
}

void InsertCols(TSqliteDb& db, const char* table, const char* cols, const QVariantList& values)
{
    QStringList marks;
    for (int i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    db.Run(QStringLiteral("insert into %1(%2) values(%3)")
               .arg(QLatin1String(table), QLatin1String(cols), marks.join(',')),
           values);
}

struct TDemoLine {
    QString Spbm;
    int Xh;           // pack row used, 0 = base unit
    double Qty;       // base units
    bool Gift;
    QString Reason;   // return reason of a negative line
    double Fulfilled; // base units delivered so far
    QString Batch = QString();
    QString SubCode = QString();
};

struct TDemoOrder {
    QString Djh, State, Date, Supplier, Receiver, Maker, Note;
    QList<TDemoLine> Lines;
};

const QString kAdmin = QStringLiteral("管理员");

QString StaffName(const QString& code)
{
    return code == QLatin1String("0001") ? kAdmin : QStringLiteral("王丽");
}

// An order of the head office (01). Line prices follow the goods' cost price; a gift costs
// nothing; amounts with tax are the amount plus the tax, so every line adds up.
void AddOrder(TSqliteDb& db, const TDemoOrder& o)
{
    const bool confirmed = o.State != QLatin1String("0");
    const bool ended = o.State == QLatin1String("2") || o.State == QLatin1String("3");
    const QString valid = QDate::fromString(o.Date, QStringLiteral("yyyyMMdd")).addDays(7)
                              .toString(QStringLiteral("yyyyMMdd"));
    InsertCols(db, "tbspddzb",
               "f_ddlx,f_djh,f_dhbm,f_chbm,f_rhbm,f_dhrq,f_yxrq,f_zdrbm,f_zdrmc,f_qrrbm,f_qrrmc,"
               "f_ddzt,f_zzrbm,f_zzrmc,f_zzbz",
               {"2", o.Djh, "01", o.Supplier, o.Receiver, o.Date, valid, o.Maker, StaffName(o.Maker),
                confirmed ? "0001" : "", confirmed ? kAdmin : QString(), o.State,
                ended ? "0001" : "", ended ? kAdmin : QString(), o.Note});
    TSqliteStmt line(db, QStringLiteral(
        "insert into tbspddcb(f_ddlx,f_djh,f_dhbm,f_dnxh,f_spbm,f_sptm,f_jldwlx,f_jldw,"
        "f_dhdwbl,f_dhsl,f_dhdj,f_dhhsdj,f_dhje,f_dhsj,f_dhhsje,f_sl,f_lsdj,f_lsje,"
        "f_thyybm,f_zpbz,f_lxsl,f_dhzzbz,f_spph,f_scrq,f_zmbm) "
        "select '2',?1,'01',?2,da.f_spbm,tm.f_sptm,tm.f_xh,tm.f_jldw,tm.f_dwbl,?3,"
        "p.dj,round(p.dj*(1+da.f_sl/100),4),round(?3*p.dj,2),"
        "round(round(?3*p.dj*(1+da.f_sl/100),2)-round(?3*p.dj,2),2),round(?3*p.dj*(1+da.f_sl/100),2),"
        "da.f_sl,da.f_xsdj,round(?3*da.f_xsdj,2),?4,?5,?6,?7,?8,ifnull(b.f_scrq,''),?9 "
        "from tbspda da join tbsptm tm on tm.f_spbm=da.f_spbm and tm.f_xh=?10 "
        "join (select case when ?5='1' then 0.0 else ifnull((select g.f_jj from tbgysdz g "
        "where g.f_gysbm=?11 and g.f_spbm=?12),(select f_zhjj from tbspda where f_spbm=?12)) "
        "end dj) p left join tbSpph b on b.f_spbm=da.f_spbm and b.f_spph=?8 "
        "where da.f_spbm=?12"));
    int n = 0; // line numbers start at 0, as the screens number them
    for (const TDemoLine& l : o.Lines) {
        line.Reset();
        line.BindAll({o.Djh, n++, l.Qty, l.Reason, l.Gift ? "1" : "0", l.Fulfilled,
                      ended ? "1" : "0", l.Batch, l.SubCode, l.Xh, o.Supplier, l.Spbm});
        line.Step();
    }
}

// The EAN-13 barcode of twelve digits: the check digit appended.
QString Ean13(const QString& twelve)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (twelve.at(i).digitValue()) * (i % 2 ? 3 : 1);
    return twelve + QString::number((10 - sum % 10) % 10);
}

// A small deterministic generator, so every demo database is the same.
class TDemoRandom {
public:
    explicit TDemoRandom(quint32 seed) : FState(seed * 2654435761u + 1) {}
    double Next() // in [0, 1)
    {
        FState = FState * 1664525u + 1013904223u;
        return double(FState >> 8) / double(1u << 24);
    }

private:
    quint32 FState;
};

// The generated bulk for benchmarks, spread as a real month is and the same every time: goods of
// many brands, each brand bought from one of twenty suppliers; bills of a few dozen to a few
// hundred lines dated over the month's days (fewer at the weekend), each of one supplier's goods
// for one of twenty-four stores, in every state; quantities in packs and loose units, part of them fulfilled. Every
// generated goods can also be bought from supplier 01. Statements prepared once, reused per row.
void FillGeneratedMonth(TSqliteDb& db, const TDemoOptions& options, const QString& period, const QDate& monthStart)
{
    constexpr int kSuppliers = 20;
    constexpr int kStores = 20;
    const int goodsCount = options.ExtraGoods;
    const int brands = std::max(1, goodsCount / 500);
    TDemoRandom rnd(20260101u);
    auto draw = [&rnd](int n) { return std::min(n - 1, int(rnd.Next() * n)); };
    auto supplierCode = [](int s) { return QString::number(10 + s); };
    for (int s = 0; s < kSuppliers; ++s)
        InsertCols(db, "tbcsda", "f_csbm,f_csmc,f_zjf,f_cslx,f_qcbz,f_jb,f_mj",
                   {supplierCode(s), QStringLiteral("批量供应商%1").arg(s + 1), QStringLiteral("PL%1").arg(s + 1), "0", "0", 1, 1});
    QStringList stores = {"0201", "0202", "0301", "0401"};
    for (int k = 0; k < kStores; ++k) {
        const QString code = QStringLiteral("02%1").arg(10 + k);
        InsertCols(db, "tbbmda", "f_bmbm,f_bmmc,f_bmlx,f_jb,f_mj", {code, QStringLiteral("批量门店%1").arg(k + 1), "02", 2, 1});
        stores << code;
    }

    // Brands of uneven size (a few large, many small), each with its supplier.
    std::vector<int> brandSupplier(std::size_t(brands), 0);
    for (int b = 0; b < brands; ++b)
        brandSupplier[std::size_t(b)] = draw(kSuppliers);
    std::vector<std::vector<int>> supplierGoods(kSuppliers);
    InsertCols(db, "tbspda", "f_spbm,f_spmc,f_jb,f_mj", {"2001", QStringLiteral("批量"), 2, 0});
    TSqliteStmt goods(db, QStringLiteral(
        "insert into tbspda(f_spbm,f_spmc,f_sppp,f_sl,f_xsdj,f_zhjj,f_zgkc,f_jldw,f_jb,f_mj) "
        "values(?,?,?,13,10,7,120,'个',3,1)"));
    TSqliteStmt unit(db, QStringLiteral("insert into tbsptm(f_spbm,f_xh,f_sptm,f_jldw,f_dwbl) "
                                        "values(?1,0,'G'||?1,'个',1),(?1,1,'P'||?1,'箱',12)"));
    TSqliteStmt state(db, QStringLiteral("insert into tblsdkz values(1,'02',?,'0001')"));
    TSqliteStmt rel(db, QStringLiteral("insert into tbgysdz values('01',?,'0',7,7)"));
    TSqliteStmt own(db, QStringLiteral("insert into tbgysdz values(?2,?1,'0',7,7)"));
    TSqliteStmt stock(db, QStringLiteral("insert into %1(f_ckbm,f_spbm,f_qcsl) values('0201',?,50)")
                              .arg(StockTableName(period)));
    auto goodsCode = [](int i) { return QStringLiteral("2001%1").arg(i, 6, 10, QLatin1Char('0')); };
    for (int i = 0; i < goodsCount; ++i) {
        const QString code = goodsCode(i);
        const double u = rnd.Next();
        const int brand = std::min(brands - 1, int(u * u * brands));
        const int supplier = brandSupplier[std::size_t(brand)];
        supplierGoods[std::size_t(supplier)].push_back(i);
        goods.Reset();
        goods.BindAll({code, QStringLiteral("商品%1").arg(i), QStringLiteral("品牌%1").arg(brand + 1, 3, 10, QLatin1Char('0'))});
        goods.Step();
        for (TSqliteStmt* st : {&unit, &state, &rel, &stock}) {
            st->Reset();
            st->Bind(1, code);
            st->Step();
        }
        own.Reset();
        own.BindAll({code, supplierCode(supplier)});
        own.Step();
    }
    if (options.ExtraOrderLines <= 0)
        return;

    // Most bills are of a few dozen to a few hundred lines; two of 5,000 (the 11th and the 12th)
    // are there for the benchmarks of large bills.
    auto billLines = [&](int bill) {
        if (bill == 110 || bill == 111)
            return 5000;
        const double u = rnd.Next();
        return 20 + int(380 * u * u);
    };
    TSqliteStmt head(db, QStringLiteral(
        "insert into tbspddzb(f_ddlx,f_djh,f_dhbm,f_chbm,f_rhbm,f_dhrq,f_yxrq,f_zdrbm,f_zdrmc,f_qrrbm,f_qrrmc,"
        "f_ddzt,f_zzrbm,f_zzrmc) values('2',?,'01',?,?,?,?,'0001',?6,?7,?8,?9,?10,?11)"));
    TSqliteStmt line(db, QStringLiteral(
        "insert into tbspddcb(f_ddlx,f_djh,f_dhbm,f_dnxh,f_spbm,f_sptm,f_jldwlx,f_jldw,f_dhdwbl,f_dhsl,"
        "f_dhdj,f_dhhsdj,f_dhje,f_dhhsje,f_dhsj,f_sl,f_lsdj,f_lsje,f_lxsl) "
        "values('2',?1,'01',?2,?3,'P'||?3,1,'箱',12,?4,7,7.91,?4*7,?4*7.91,?4*0.91,13,10,?4*10,?5)"));
    const double packs[] = {12, 24, 36, 48, 6, 10, 18, 60};
    int bill = 100;
    for (int done = 0, n = 0; done < options.ExtraOrderLines; done += n, ++bill) {
        // A day of the month, a weekend day half as likely.
        QDate date;
        do
            date = monthStart.addDays(draw(monthStart.daysInMonth()));
        while (date.dayOfWeek() >= 6 && rnd.Next() < 0.5);
        int supplier = draw(kSuppliers);
        while (supplierGoods[std::size_t(supplier)].empty())
            supplier = (supplier + 1) % kSuppliers;
        const double s = rnd.Next();
        const QString orderState = s < 0.08 ? "0" : s < 0.88 ? "1" : s < 0.96 ? "2" : "3";
        const bool confirmed = orderState != QLatin1String("0");
        const bool ended = orderState == QLatin1String("2") || orderState == QLatin1String("3");
        const QString djh = period + QStringLiteral("%1").arg(bill, 6, 10, QLatin1Char('0'));
        head.Reset();
        head.BindAll({djh, supplierCode(supplier), stores.at(draw(int(stores.size()))), date.toString(QStringLiteral("yyyyMMdd")),
                      date.addDays(7).toString(QStringLiteral("yyyyMMdd")), kAdmin,
                      confirmed ? "0001" : "", confirmed ? kAdmin : QString(), orderState, ended ? "0001" : "",
                      ended ? kAdmin : QString()});
        head.Step();
        // The supplier's goods from a point on, one line each (again from the start when the
        // supplier has fewer goods than the bill has lines).
        const std::vector<int>& range = supplierGoods[std::size_t(supplier)];
        const int from = draw(int(range.size()));
        n = std::min(billLines(bill), options.ExtraOrderLines - done);
        for (int i = 0; i < n; ++i) {
            const double qty = packs[draw(int(std::size(packs)))];
            const double f = rnd.Next();
            const double fulfilled = !confirmed ? 0 : f < 0.6 ? qty : f < 0.85 ? std::floor(qty * rnd.Next()) : 0;
            line.Reset();
            line.BindAll({djh, i, goodsCode(range[std::size_t(from + i) % range.size()]), qty, fulfilled});
            line.Step();
        }
    }
}

const QString kOrderReports = QStringLiteral("直配订单");

// A template file as the host stores it.
struct TTemplateFile {
    QString File;   // the file's name: what a template is known by from version to version
    QString Name;   // f_reportname: the file's title attribute, else its base name
    QString Info;   // f_reportinfo: the bytes as hexadecimal digits, two per byte, closed by "#"
    QString Digest; // SHA-256 of the bytes, in hexadecimal
};

QString StoredForm(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper()) + QLatin1Char('#');
}

QString Sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QList<TTemplateFile> ReadTemplateFiles(const QString& dir)
{
    static const QRegularExpression title(QStringLiteral("<Report[^>]*\\stitle=\"([^\"]*)\""));
    QList<TTemplateFile> out;
    const QDir folder(dir);
    for (const QFileInfo& fi : folder.entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
        QFile f(fi.absoluteFilePath());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = f.readAll();
        const auto m = title.match(QString::fromUtf8(bytes));
        out.append({fi.fileName(), m.hasMatch() ? m.captured(1) : fi.completeBaseName(), StoredForm(bytes),
                    Sha256(bytes)});
    }
    return out;
}

int StoreTemplates(TSqliteDb& db, const QList<TTemplateFile>& files, const QString& group)
{
    for (const TTemplateFile& t : files)
        db.Run(QStringLiteral("insert into tbhost_report(f_bbmc,f_reportname,f_reportinfo) values(?,?,?)"),
               {group, t.Name, t.Info});
    return int(files.size());
}

void RecordSeeded(TSqliteDb& db, const TTemplateFile& t)
{
    db.Run(QStringLiteral("insert or replace into tbhost_reportseed(f_bbmc,f_file,f_reportname,f_digest) "
                          "values(?,?,?,?)"),
           {kOrderReports, t.File, t.Name, t.Digest});
}

// A template as the host seeded it: the file, the name and the digest of the bytes.
struct TSeeded {
    QString File, Name, Digest;
};

// The templates shipped before the host recorded what it seeded (the versions in the history of
// host/templates: `git show <commit>:host/templates/<file> | sha256sum`). Every seeding since is
// recorded, so this list does not grow.
const QList<TSeeded>& EarlierShippedTemplates()
{
    static const QList<TSeeded> list = {
        {QStringLiteral("zpdd.xml"), kOrderReports,
         QStringLiteral("6a57abd73a53a68bccd5edfa05579d008d8789cf7e77238a0d44387f82ccbed6")},
        {QStringLiteral("zpdd.xml"), kOrderReports,
         QStringLiteral("4a16d9176b4f0cfb5d0ba03f1af10da9238d4a690a2145a175112730a82cd035")},
        {QStringLiteral("zpdd.xml"), kOrderReports,
         QStringLiteral("e0659c3f5a0cfc5398f7d7391c9eb62daab07256ed06b9afd46067bd05429599")},
        {QStringLiteral("zpdd.xml"), kOrderReports,
         QStringLiteral("b3a44db9c0ead50ee46d344d0c4cf3dd2c5624005a5ef1e8314c930d7c02ebb2")},
        // The landscape layout was first titled like the portrait one.
        {QStringLiteral("zpdd_detail.xml"), kOrderReports,
         QStringLiteral("f4d556fe5494f8dce9d3790a5b035921e696ad40301ccb8e6eea56732bdf6f7c")},
        {QStringLiteral("zpdd_detail.xml"), QStringLiteral("直配订单(横向明细)"),
         QStringLiteral("6323d757980c8c4a0fcd0d6d48595e539d56430ac84c1a5fee0d4f7abc310be4")},
        {QStringLiteral("zpdd_detail.xml"), QStringLiteral("直配订单(横向明细)"),
         QStringLiteral("59d6aa98123c1d9f53390a06640d8707ab017e94d9121c9d58bee39a0d563aa9")},
    };
    return list;
}

QList<TSeeded> SeededTemplates(TSqliteDb& db)
{
    QList<TSeeded> out = EarlierShippedTemplates();
    TSqliteStmt st(db, QStringLiteral("select f_file,f_reportname,f_digest from tbhost_reportseed where f_bbmc=?"));
    st.Bind(1, kOrderReports);
    while (st.Step())
        out.append({st.Text(0), st.Text(1), st.Text(2)});
    return out;
}

// The digest of the bytes a stored template holds; empty when its text is not in the host's form.
QString StoredDigest(const QString& info)
{
    if (!info.endsWith(QLatin1Char('#')))
        return QString();
    const QByteArray bytes = QByteArray::fromHex(info.chopped(1).toLatin1());
    return StoredForm(bytes) == info ? Sha256(bytes) : QString();
}

struct TOutdated {
    qint64 Row; // rowid in tbhost_report
    TTemplateFile Shipped;
};

// The stored templates that are as the host seeded them and differ from the file shipped now.
QList<TOutdated> OutdatedTemplates(TSqliteDb& db, const QList<TTemplateFile>& shipped)
{
    const QList<TSeeded> seeded = SeededTemplates(db);
    QList<TOutdated> out;
    TSqliteStmt st(db, QStringLiteral("select rowid,f_reportname,f_reportinfo from tbhost_report where f_bbmc=? "
                                      "order by rowid"));
    st.Bind(1, kOrderReports);
    while (st.Step()) {
        const QString name = st.Text(1);
        const QString info = st.Text(2);
        const QString digest = StoredDigest(info);
        const auto as = std::find_if(seeded.begin(), seeded.end(), [&](const TSeeded& s) {
            return s.Name == name && s.Digest == digest;
        });
        if (digest.isEmpty() || as == seeded.end())
            continue;
        const auto now = std::find_if(shipped.begin(), shipped.end(),
                                      [&](const TTemplateFile& t) { return t.File == as->File; });
        if (now != shipped.end() && (now->Name != name || now->Info != info))
            out.append({st.Value(0).toLongLong(), *now});
    }
    return out;
}

} // namespace

int ImportReportTemplates(TSqliteDb& db, const QString& dir, const QString& group)
{
    return StoreTemplates(db, ReadTemplateFiles(dir), group);
}

int UpdateSeededTemplates(TSqliteDb& db, const QString& shippedDir)
{
    if (db.IsReadOnly() || shippedDir.isEmpty())
        return 0;
    const QList<TTemplateFile> shipped = ReadTemplateFiles(shippedDir);
    if (OutdatedTemplates(db, shipped).isEmpty())
        return 0;
    TWriteTransaction tx(db);
    // Found again under the write lock: another workstation may have brought them up meanwhile.
    const QList<TOutdated> outdated = OutdatedTemplates(db, shipped);
    for (const TOutdated& o : outdated) {
        db.Run(QStringLiteral("update tbhost_report set f_reportname=?,f_reportinfo=? where rowid=?"),
               {o.Shipped.Name, o.Shipped.Info, o.Row});
        RecordSeeded(db, o.Shipped);
    }
    tx.Commit();
    return int(outdated.size());
}

void FillDemoData(TSqliteDb& db, const TDemoOptions& options)
{
    CreateSchema(db);
    const QDate today = QDate::fromString(options.Today, QStringLiteral("yyyyMMdd"));
    const QString period = today.toString(QStringLiteral("yyyyMM"));
    const QDate monthStart(today.year(), today.month(), 1);
    const QDate prevMonthStart = monthStart.addMonths(-1);
    const QString prevPeriod = prevMonthStart.toString(QStringLiteral("yyyyMM"));
    auto day = [](const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); };

    TWriteTransaction tx(db);
    for (const auto& [k, v] : QList<QPair<const char*, QString>>{
             {"qyny", "202501"}, {"dwlx", "00"}, {"sljd", "2"}, {"dddyhs", "20"}, {"dqny", period},
             {"lxckkc", "1"}, {"dybm", "01"}, {"jjkz", "1"}})
        Insert(db, "tbSysMsg", {QLatin1String(k), v});

    // Departments: level-1 codes of two digits, level-2 of four.
    struct TDept { const char* Code; QString Name; const char* Type; int Level; QString Street, Phone, Fax; };
    const QList<TDept> depts = {
        {"01", QStringLiteral("总部"), "00", 1, QStringLiteral("人民路88号"), "0571-86510001", "0571-86510009"},
        {"0101", QStringLiteral("总部采购部"), "00", 2, QStringLiteral("人民路88号"), "0571-86510012", "0571-86510009"},
        {"02", QStringLiteral("直营门店"), "02", 1, QStringLiteral("人民路88号"), "0571-86510020", ""},
        {"0201", QStringLiteral("中山路店"), "02", 2, QStringLiteral("中山路126号"), "0571-87022318", ""},
        {"0202", QStringLiteral("解放路店"), "02", 2, QStringLiteral("解放路57号"), "0571-87135502", ""},
        {"03", QStringLiteral("配送中心"), "10", 1, QStringLiteral("物流园区9号"), "0571-86990100", "0571-86990109"},
        {"0301", QStringLiteral("东区配送中心"), "10", 2, QStringLiteral("物流园区9号"), "0571-86990120", ""},
        {"04", QStringLiteral("加盟门店"), "11", 1, QStringLiteral("人民路88号"), "0571-86510040", ""},
        {"0401", QStringLiteral("湖滨加盟店"), "11", 2, QStringLiteral("湖滨路12号"), "0571-87801166", ""}};
    for (const TDept& d : depts)
        InsertCols(db, "tbbmda", "f_bmbm,f_bmmc,f_bmlx,f_jb,f_mj,f_dz,f_lxdh,f_cz",
                   {d.Code, d.Name, d.Type, d.Level, d.Level == 2 ? 1 : 0, d.Street, d.Phone, d.Fax});
    Insert(db, "tbbmflda", {"A", QStringLiteral("门店类"), 1, 1});
    Insert(db, "tbdjbmflda", {"A", QStringLiteral("门店类"), 1, 1});
    Insert(db, "tbdjbmfldz", {"A", "02"});
    Insert(db, "tbdjbmfldz", {"A", "04"});
    for (const QVariantList& w : QList<QVariantList>{
             {"02", QStringLiteral("门店仓库"), 1, 0}, {"0201", QStringLiteral("中山路店仓"), 2, 1},
             {"0202", QStringLiteral("解放路店仓"), 2, 1}, {"03", QStringLiteral("配送中心仓库"), 1, 0},
             {"0301", QStringLiteral("东区配送仓"), 2, 1}})
        Insert(db, "tbckda", w);

    // Partners: suppliers with their contacts, one cleared out, and a customer.
    const QList<QVariantList> partners = {
        {"01", QStringLiteral("华联食品批发有限公司"), "HLSP", QStringLiteral("李建国"), "0571-88562301",
         "0571-88562302", QStringLiteral("杭州市江干区九堡路18号"), "913301047041234567", "0", "0"},
        {"02", QStringLiteral("悦动饮料（浙江）有限公司"), "YDYL", QStringLiteral("王海燕"), "0571-82769900",
         "0571-82769901", QStringLiteral("杭州市萧山区经济开发区建设路3号"), "913301095632198741", "0", "0"},
        {"03", QStringLiteral("宏达日化贸易公司"), "HDRH", QStringLiteral("赵宏"), "0571-85113320", "",
         QStringLiteral("杭州市拱墅区莫干山路701号"), "913301056987453210", "0", "1"},
        {"04", QStringLiteral("洁雅日用品有限公司"), "JYRY", QStringLiteral("陈静"), "0574-87456610",
         "0574-87456611", QStringLiteral("宁波市鄞州区学士路66号"), "913302124578963214", "0", "0"},
        {"05", QStringLiteral("禾苗乳业有限公司"), "HMRY", QStringLiteral("周建华"), "0573-83301288",
         "0573-83301289", QStringLiteral("嘉兴市南湖区乳业路2号"), "913304023698521473", "0", "0"},
        {"09", QStringLiteral("星光便利连锁"), "XGBL", QStringLiteral("孙磊"), "0571-86118822", "",
         QStringLiteral("杭州市上城区清泰街201号"), "913301023214569870", "1", "0"}};
    for (const QVariantList& p : partners)
        InsertCols(db, "tbcsda", "f_csbm,f_csmc,f_zjf,f_lxr,f_dh,f_cz,f_dz,f_sh,f_cslx,f_qcbz,f_jb,f_mj",
                   p + QVariantList{1, 1});

    // Business states: the catalogue's "not listed" state, a normal one, one refusing direct orders.
    InsertCols(db, "tbspjyztda",
               "f_jyztbm,f_jyztmc,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl",
               {"0000", QStringLiteral("不在目录"), 0, 0, 0, 0, 0, 0, 0, 0, 0});
    InsertCols(db, "tbspjyztda", "f_jyztbm,f_jyztmc", {"0001", QStringLiteral("正常")});
    InsertCols(db, "tbspjyztda", "f_jyztbm,f_jyztmc,f_yxzp", {"0002", QStringLiteral("禁止直配"), 0});

    for (const QVariantList& c : QList<QVariantList>{
             {"10", QStringLiteral("食品"), 1}, {"1001", QStringLiteral("饮料"), 2},
             {"1002", QStringLiteral("休闲食品"), 2}, {"1003", QStringLiteral("乳品"), 2},
             {"1004", QStringLiteral("粮油调味"), 2}, {"11", QStringLiteral("日用百货"), 1},
             {"1101", QStringLiteral("个人洗护"), 2}, {"1102", QStringLiteral("家居纸品"), 2},
             {"12", QStringLiteral("服饰"), 1}, {"1201", QStringLiteral("针织服饰"), 2}})
        InsertCols(db, "tbspda", "f_spbm,f_spmc,f_jb,f_mj", c + QVariantList{0});

    struct TPack { int Ratio; const char* Unit; };
    struct TGoods {
        const char* Code;
        QString Name, Brand, Spec, Unit, Origin;
        double Tax, Retail, Cost;
        QList<TPack> Packs;
        const char* Supplier;  // the usual supplier; none for goods no longer bought
        double DailySales;     // per store, base units
        int Phhs = 0, Zmqy = 0;
        const char* State = "0001";
    };
    const QList<TGoods> goods = {
        {"100100001", QStringLiteral("清泉饮用天然水"), QStringLiteral("清泉"), QStringLiteral("550ml"),
         QStringLiteral("瓶"), QStringLiteral("浙江"), 13, 2.00, 1.20, {{24, "箱"}}, "01", 36},
        {"100100002", QStringLiteral("清泉饮用天然水"), QStringLiteral("清泉"), QStringLiteral("1.5L"),
         QStringLiteral("瓶"), QStringLiteral("浙江"), 13, 4.50, 2.90, {{12, "箱"}}, "01", 14},
        {"100100003", QStringLiteral("悦动可乐"), QStringLiteral("悦动"), QStringLiteral("330ml"),
         QStringLiteral("罐"), QStringLiteral("浙江"), 13, 3.50, 2.30, {{6, "组"}, {24, "箱"}}, "02", 28},
        {"100100004", QStringLiteral("青山绿茶"), QStringLiteral("青山"), QStringLiteral("500ml"),
         QStringLiteral("瓶"), QStringLiteral("福建"), 13, 4.00, 2.60, {{15, "箱"}}, "02", 18},
        {"100200001", QStringLiteral("脆乐薯片 原味"), QStringLiteral("脆乐"), QStringLiteral("70g"),
         QStringLiteral("袋"), QStringLiteral("上海"), 13, 7.90, 5.20, {{20, "箱"}}, "01", 9},
        {"100200002", QStringLiteral("脆乐薯片 番茄味"), QStringLiteral("脆乐"), QStringLiteral("70g"),
         QStringLiteral("袋"), QStringLiteral("上海"), 13, 7.90, 5.20, {{20, "箱"}}, "01", 6},
        {"100200003", QStringLiteral("麦香苏打饼干"), QStringLiteral("麦香"), QStringLiteral("400g"),
         QStringLiteral("盒"), QStringLiteral("山东"), 13, 8.80, 6.00, {{12, "箱"}}, "01", 5},
        {"100200009", QStringLiteral("新春坚果礼盒"), QStringLiteral("麦香"), QStringLiteral("1.2kg"),
         QStringLiteral("盒"), QStringLiteral("山东"), 13, 128.00, 88.00, {}, "01", 0},
        {"100300001", QStringLiteral("牧野纯牛奶"), QStringLiteral("牧野"), QStringLiteral("250ml"),
         QStringLiteral("盒"), QStringLiteral("内蒙古"), 9, 3.20, 2.30, {{12, "提"}, {24, "箱"}}, "05", 30},
        {"100300002", QStringLiteral("禾苗婴儿配方奶粉 1段"), QStringLiteral("禾苗"), QStringLiteral("900g"),
         QStringLiteral("罐"), QStringLiteral("黑龙江"), 13, 268.00, 198.00, {{6, "箱"}}, "05", 1.5, 1},
        {"100400001", QStringLiteral("金穗东北大米"), QStringLiteral("金穗"), QStringLiteral("5kg"),
         QStringLiteral("袋"), QStringLiteral("黑龙江"), 9, 39.90, 31.00, {{4, "件"}}, "01", 4},
        {"100400002", QStringLiteral("丰源压榨花生油"), QStringLiteral("丰源"), QStringLiteral("5L"),
         QStringLiteral("桶"), QStringLiteral("山东"), 9, 89.00, 70.00, {{4, "箱"}}, "01", 2},
        {"100400003", QStringLiteral("老坛酿造酱油"), QStringLiteral("老坛"), QStringLiteral("500ml"),
         QStringLiteral("瓶"), QStringLiteral("广东"), 13, 9.90, 6.80, {{12, "箱"}}, "01", 4},
        {"100400004", QStringLiteral("农家土鸡蛋"), QStringLiteral("农家"), QStringLiteral("30枚"),
         QStringLiteral("盒"), QStringLiteral("浙江"), 9, 36.00, 27.00, {{10, "箱"}}, "01", 3, 0, 0, "0002"},
        {"110100001", QStringLiteral("云朵柔顺洗发露"), QStringLiteral("云朵"), QStringLiteral("400ml"),
         QStringLiteral("瓶"), QStringLiteral("广州"), 13, 32.90, 21.50, {{12, "箱"}}, "04", 2},
        {"110100002", QStringLiteral("白露清新牙膏"), QStringLiteral("白露"), QStringLiteral("120g"),
         QStringLiteral("支"), QStringLiteral("江苏"), 13, 12.50, 8.10, {{48, "箱"}}, "04", 4},
        {"110200001", QStringLiteral("柔然抽纸 三层"), QStringLiteral("柔然"), QStringLiteral("120抽"),
         QStringLiteral("包"), QStringLiteral("福建"), 13, 3.90, 2.50, {{6, "提"}, {36, "箱"}}, "04", 12},
        {"110200002", QStringLiteral("柔然卷纸（旧包装）"), QStringLiteral("柔然"), QStringLiteral("10卷"),
         QStringLiteral("提"), QStringLiteral("福建"), 13, 19.90, 13.00, {}, nullptr, 1, 0, 0, "0000"},
        {"120100001", QStringLiteral("棉语纯棉圆领T恤"), QStringLiteral("棉语"), QStringLiteral("均码"),
         QStringLiteral("件"), QStringLiteral("浙江"), 13, 59.00, 30.00, {}, "04", 1, 0, 1}};
    // Barcodes of the brand's own company prefix: base unit item 1xxxx, packs 2xxxx and up.
    QHash<QString, int> brandPrefix;
    int item = 0;
    for (const TGoods& g : goods) {
        if (!brandPrefix.contains(g.Brand))
            brandPrefix.insert(g.Brand, 12040 + 37 * int(brandPrefix.size()));
        const QString company = QStringLiteral("69%1").arg(brandPrefix.value(g.Brand), 5, 10, QLatin1Char('0'));
        auto barcode = [&](int kind) {
            return Ean13(company + QStringLiteral("%1").arg(kind * 10000 + item, 5, 10, QLatin1Char('0')));
        };
        ++item;
        const double daily = g.DailySales;
        InsertCols(db, "tbspda",
                   "f_spbm,f_spmc,f_sphh,f_spcd,f_sppp,f_phhs,f_zmqy,f_ggxh,f_sl,f_xxsl,f_jldw,"
                   "f_sccsbm,f_bzq,f_xsdj,f_hyj,f_zhjj,f_zgkc,f_zdkc,f_jdrq,f_spfl,f_jb,f_mj",
                   {g.Code, g.Name, QStringLiteral("%1-%2").arg(QString::fromLatin1(g.Code).left(4)).arg(item, 3, 10, QLatin1Char('0')),
                    g.Origin, g.Brand, g.Phhs, g.Zmqy, g.Spec, g.Tax, g.Tax, g.Unit,
                    g.Supplier ? g.Supplier : "", QString::fromLatin1(g.Code).startsWith("10") ? 365 : 0,
                    g.Retail, std::round(g.Retail * 95) / 100, g.Cost, std::ceil(daily * 28), std::ceil(daily * 6),
                    "20250301", QString::fromLatin1(g.Code).left(4), 3, 1});
        Insert(db, "tbsptm", {g.Code, 0, barcode(1), g.Unit, 1.0, "", ""});
        int xh = 0;
        for (const TPack& pack : g.Packs)
            Insert(db, "tbsptm", {g.Code, ++xh, barcode(2 + xh - 1), QString::fromUtf8(pack.Unit),
                                  double(pack.Ratio), "", ""});
        for (const char* dept : {"01", "02", "03", "04"})
            Insert(db, "tblsdkz", {1, dept, g.Code, g.State});
        if (g.Supplier)
            Insert(db, "tbgysdz", {g.Supplier, g.Code, "0", g.Cost, g.Cost});
    }
    // A class row that the departments' own rows override: for the eggs the department wins.
    Insert(db, "tblsdkz", {0, "A", "100400004", "0001"});
    // A second source for the cola (on consignment, slightly cheaper) and the cleared-out one.
    Insert(db, "tbgysdz", {"01", "100100003", "1", 2.25, 2.28});
    Insert(db, "tbgysdz", {"03", "110100001", "0", 20.80, 20.80});
    // The T-shirt's sizes, each with a barcode of its own.
    int size = 0;
    for (const char* zm : {"S", "M", "L", "XL"}) {
        ++size;
        Insert(db, "tbzmda", {"120100001", zm, QStringLiteral("尺码 %1").arg(QLatin1String(zm)),
                              QStringLiteral("%1码").arg(QLatin1String(zm))});
        Insert(db, "tbsptm", {"120100001", size, Ean13(QStringLiteral("6912%1").arg(8000 + size, 8, 10, QLatin1Char('0'))),
                              QStringLiteral("件"), 1.0, zm, QStringLiteral("%1码").arg(QLatin1String(zm))});
    }
    // Formula milk in batches.
    Insert(db, "tbSpph", {"100300002", "HM2509A", "20250912", "0001"});
    Insert(db, "tbSpph", {"100300002", "HM2511B", "20251118", "0001"});
    // The gift box is a bundle of biscuits and crisps, sold at its own fixed price.
    Insert(db, "tbkbsp", {"100200009", "100200003"});
    Insert(db, "tbkbsp", {"100200009", "100200001"});
    Insert(db, "tbyxjjsxda", {"100200009", "0", 0, ""});
    Insert(db, "tbYyda", {"0001", "ZLWT", QStringLiteral("质量问题")});
    Insert(db, "tbYyda", {"0002", "LJGQ", QStringLiteral("临近过期")});
    Insert(db, "tbYyda", {"0003", "BZPS", QStringLiteral("包装破损")});

    // Daily history from the first day of the previous month to yesterday, per warehouse: the
    // stores sell and reorder in whole packs, the distribution centre buys by the pallet and
    // sends goods out twice a week; now and then a breakage. Every day's stock is the day before
    // plus purchases and gains, less sales and transfers; the monthly stock tables hold the same
    // movements, so the stock a screen shows is the last day's.
    struct TMonth { QString Period; double Opening = 0, In = 0, Sold = 0, Out = 0, Gain = 0; };
    for (const QString& p : {prevPeriod, period})
        CreateStockTable(db, p);
    TSqliteStmt daily(db, QStringLiteral("insert into tbhost_dailyjxc values(?,?,?,?,?,?,?,?,?)"));
    int seed = 0;
    for (const TGoods& g : goods) {
        const double pack = g.Packs.isEmpty() ? 1 : g.Packs.last().Ratio;
        for (const char* ck : {"0201", "0202", "0301"}) {
            const bool centre = QByteArray(ck) == "0301";
            const double rate = g.DailySales * (centre ? 2 : QByteArray(ck) == "0201" ? 1.2 : 0.8);
            TDemoRandom rnd(quint32(++seed));
            double stock = std::ceil(rate * (centre ? 10 : 8) / pack) * pack;
            if (g.State == QLatin1String("0000"))
                stock = 14; // old stock selling out
            TMonth months[2] = {{prevPeriod}, {period}};
            months[0].Opening = stock;
            for (QDate d = prevMonthStart; d < today; d = d.addDays(1)) {
                TMonth& m = months[d < monthStart ? 0 : 1];
                if (d == monthStart)
                    months[1].Opening = stock;
                const double weekend = d.dayOfWeek() >= 6 ? 1.4 : 1.0;
                double sold = centre ? 0 : std::round(rate * weekend * (0.6 + 0.8 * rnd.Next()));
                double out = centre && (d.dayOfWeek() == 1 || d.dayOfWeek() == 4)
                    ? std::round(rate * 3 * (0.8 + 0.4 * rnd.Next())) : 0;
                sold = std::min(sold, stock);
                out = std::min(out, stock - sold);
                const double gain = rnd.Next() < 0.05 && stock - sold - out >= 1 ? -1 : 0;
                double left = stock - sold - out + gain;
                double in = 0;
                if (g.Supplier && g.State != QLatin1String("0000") && rate > 0 && left < rate * 4)
                    in = std::ceil((rate * (centre ? 14 : 10) - left) / pack) * pack;
                stock = left + in;
                m.In += in;
                m.Sold += sold;
                m.Out += out;
                m.Gain += gain;
                daily.Reset();
                daily.BindAll({ck, g.Code, day(d), in, sold, out, sold + out, gain, stock});
                daily.Step();
            }
            for (const TMonth& m : months)
                db.Run(QStringLiteral("insert into %1(f_ckbm,f_spbm,f_qcsl,f_jhsl,f_xssl,f_bcsl,f_sysl) "
                                      "values(?,?,?,?,?,?,?)").arg(StockTableName(m.Period)),
                       {ck, g.Code, m.Opening, m.In, m.Sold, m.Out, m.Gain});
        }
    }

    Insert(db, "tbhost_staff", {"0001", kAdmin});
    Insert(db, "tbhost_staff", {"0002", QStringLiteral("王丽")});
    Insert(db, "tbhost_right", {"0001", "9001"});
    // The beverage buyer: stores' beverages only.
    Insert(db, "tbhost_scope", {"0002", "02", "1001"});
    if (!options.TemplateDir.isEmpty()) {
        const QList<TTemplateFile> templates = ReadTemplateFiles(options.TemplateDir);
        StoreTemplates(db, templates, kOrderReports);
        if (options.ShippedTemplates)
            for (const TTemplateFile& t : templates)
                RecordSeeded(db, t);
    }

    // Orders of this month and the last, in every state. Quantities are in base units.
    const QString d0 = options.Today;
    auto ago = [&](int days) { return day(today.addDays(-days)); };
    auto prev = [&](int dayOfMonth) { return day(prevMonthStart.addDays(dayOfMonth - 1)); };
    const QList<TDemoOrder> orders = {
        {period + "000001", "1", ago(12), "01", "0201", "0002", "",
         {{"100100001", 1, 240, false, "", 240}, {"100100002", 1, 60, false, "", 60},
          {"100200001", 1, 60, false, "", 60}, {"100400003", 1, 24, false, "", 24},
          {"100100001", 0, -6, false, "0003", -6}}},
        {period + "000002", "1", ago(8), "05", "0202", "0001", "",
         {{"100300001", 2, 240, false, "", 120}, {"100300001", 1, 12, true, "", 12},
          {"100300002", 1, 12, false, "", 6, "HM2511B"}}},
        {period + "000003", "2", ago(7), "02", "0201", "0002", QStringLiteral("促销取消"),
         {{"100100003", 2, 144, false, "", 48}, {"100100004", 1, 90, false, "", 30}}},
        {period + "000004", "3", ago(5), "01", "0301", "0001", QStringLiteral("供应商缺货，暂停到货"),
         {{"100400001", 1, 80, false, "", 40}, {"100400002", 1, 24, false, "", 0},
          {"100200003", 1, 48, false, "", 24}, {"100200002", 1, 40, false, "", 0}}},
        {period + "000005", "1", ago(3), "04", "0301", "0001", "",
         {{"110100001", 1, 48, false, "", 24}, {"110100002", 1, 96, false, "", 96},
          {"110200001", 2, 144, false, "", 72}, {"110200001", 1, 6, true, "", 6}}},
        {period + "000006", "0", ago(1), "04", "0201", "0001", "",
         {{"110200001", 1, 36, false, "", 0}, {"120100001", 2, 10, false, "", 0, "", "M"},
          {"120100001", 3, 8, false, "", 0, "", "L"}, {"120100001", 4, 4, false, "", 0, "", "XL"}}},
        {period + "000007", "0", d0, "01", "0202", "0002", "",
         {{"100100001", 1, 192, false, "", 0}, {"100100002", 1, 48, false, "", 0},
          {"100200001", 1, 40, false, "", 0}, {"100200002", 1, 20, false, "", 0},
          {"100200003", 1, 24, false, "", 0}, {"100400003", 1, 12, false, "", 0}}},
        {period + "000008", "0", d0, "02", "0201", "0002", "",
         {{"100100003", 2, 96, false, "", 0}, {"100100004", 1, 60, false, "", 0},
          {"100100003", 1, 6, true, "", 0}}},
        {prevPeriod + "000001", "1", prev(6), "01", "0201", "0002", "",
         {{"100100001", 1, 288, false, "", 288}, {"100400001", 1, 40, false, "", 40},
          {"100400002", 1, 16, false, "", 16}}},
        {prevPeriod + "000002", "2", prev(14), "05", "0202", "0001", QStringLiteral("批次临期，改单"),
         {{"100300002", 1, 18, false, "", 6, "HM2509A"}, {"100300001", 2, 96, false, "", 96}}},
        {prevPeriod + "000003", "2", prev(20), "04", "0202", "0001", QStringLiteral("尺码不全"),
         {{"120100001", 1, 6, false, "", 6, "", "S"}, {"120100001", 2, 12, false, "", 12, "", "M"},
          {"120100001", 3, 6, false, "", 0, "", "L"}}},
        {prevPeriod + "000004", "3", prev(24), "01", "0301", "0001", QStringLiteral("仓库盘点，暂停收货"),
         {{"100400003", 1, 120, false, "", 60}, {"100200001", 1, 100, false, "", 0}}}};
    for (const TDemoOrder& o : orders)
        AddOrder(db, o);

    if (options.ExtraGoods > 0)
        FillGeneratedMonth(db, options, period, monthStart);
    tx.Commit();
}

} // namespace quarnhost
