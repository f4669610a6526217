#pragma once
// The generated database the host benchmarks run on:
//   QUARN_BENCH_SCALE=full   200,000 goods, 1,000,000 order lines (the default)
//   QUARN_BENCH_SCALE=small   20,000 goods,   100,000 order lines
//   QUARN_BENCH_DB=path       the file (made there when missing); bench_table makes one for its
//                             run and hands it to each program. Without it a program makes one
//                             of its own in a folder of its own, gone when it ends.
// It also holds one bill of 10,000 lines (kBill10000) beside the generated 5,000-line bills.
// Benchmarks named ..._FirstCall time the first call in their process and refuse to run
// after another benchmark of the process; bench_table runs each in a fresh process.
#include "model/UnitOrderQuerySql.h"
#include "host/CoorDispHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace benchdb {

inline const QString kBill5000 = QStringLiteral("202601000110"); // a generated bill at either scale
inline const QString kBill10000 = QStringLiteral("202601900001");

struct TScale {
    int Goods;
    int Lines;
};

inline TScale Scale()
{
    return qgetenv("QUARN_BENCH_SCALE") == "small" ? TScale{20000, 100000} : TScale{200000, 1000000};
}

// The copy a program works on in place of the run's database (WorkOnOwnCopy); empty: none.
inline QString& OwnCopyPath()
{
    static QString path;
    return path;
}

inline QString Path()
{
    if (!OwnCopyPath().isEmpty())
        return OwnCopyPath();
    const QByteArray env = qgetenv("QUARN_BENCH_DB");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    static QTemporaryDir own(QDir::temp().filePath(QStringLiteral("quarn_bench_XXXXXX")));
    return own.filePath(QStringLiteral("bench.db"));
}

// A first bill of 10,000 lines, made from the generated lines of two bills.
inline void AddBill10000(quarnhost::TSqliteDb& db)
{
    if (db.Scalar(QStringLiteral("select count(*) from tbspddcb where f_djh=?"), {kBill10000}).toInt() == 10000)
        return;
    quarnhost::TWriteTransaction tx(db);
    db.Run(QStringLiteral("delete from tbspddzb where f_djh=?"), {kBill10000});
    db.Run(QStringLiteral("delete from tbspddcb where f_djh=?"), {kBill10000});
    db.Run(QStringLiteral("insert into tbspddzb(f_ddlx,f_djh,f_dhbm,f_chbm,f_rhbm,f_dhrq,f_yxrq,f_ddzt) "
                          "select f_ddlx,?,f_dhbm,f_chbm,f_rhbm,f_dhrq,f_yxrq,'0' from tbspddzb where f_djh=?"),
           {kBill10000, kBill5000});
    db.Run(QStringLiteral(
               "insert into tbspddcb(f_ddlx,f_djh,f_dhbm,f_dnxh,f_spbm,f_jldwlx,f_jldw,f_dhdwbl,f_dhsl,f_dhdj,"
               "f_dhhsdj,f_dhje,f_dhhsje,f_dhsj,f_sl,f_lsdj,f_lsje) "
               "select f_ddlx,?,f_dhbm,f_dnxh+(f_djh>?)*5000,f_spbm,f_jldwlx,f_jldw,f_dhdwbl,f_dhsl,f_dhdj,"
               "f_dhhsdj,f_dhje,f_dhhsje,f_dhsj,f_sl,f_lsdj,f_lsje from tbspddcb where f_djh in (?,?)"),
           {kBill10000, kBill5000, kBill5000, QStringLiteral("202601000111")});
    tx.Commit();
}

// True when every table of the schema that is in the file is as the schema makes it now: a file
// made before the layout changed (a table stored without rowid since) is made again. A table the
// file lacks (the host's bookkeeping of saves, say) is added empty by CreateSchema.
inline bool SameLayout(quarnhost::TSqliteDb& db)
{
    quarnhost::TSqliteDb fresh(QStringLiteral(":memory:"));
    quarnhost::CreateSchema(fresh);
    quarnhost::TSqliteStmt tables(fresh, QStringLiteral("select name,sql from sqlite_master where type='table'"));
    while (tables.Step()) {
        const QVariant sql = db.Scalar(QStringLiteral("select sql from sqlite_master where type='table' and name=?"),
                                       {tables.Text(0)});
        if (sql.isValid() && sql != tables.Value(1))
            return false;
    }
    return true;
}

// Generates the database when it is missing, smaller than the scale or of an older layout;
// answers its path.
inline QString Prepare()
{
    const QString path = Path();
    const TScale s = Scale();
    bool ready = false;
    if (QFile::exists(path)) {
        quarnhost::TSqliteDb db(path);
        // A file of the month as generated before its orders were spread over days and
        // suppliers is made again.
        ready = db.TableExists(QStringLiteral("tbspddcb"))
            && db.Scalar(QStringLiteral("select count(*) from tbspddcb")).toInt() >= s.Lines && SameLayout(db)
            && db.Scalar(QStringLiteral("select count(distinct f_dhrq) from tbspddzb")).toInt() > 1;
    }
    if (!ready) {
        quarnhost::TDemoOptions o;
        o.ExtraGoods = s.Goods;
        o.ExtraOrderLines = s.Lines;
        quarnhost::TCoorDispHost::CreateDemoDatabase(path, o);
    }
    {
        quarnhost::TSqliteDb db(path);
        quarnhost::CreateSchema(db); // indexes added since the file was made
        AddBill10000(db);
        // The benchmarks type prices, which price control keeps from the buyer.
        db.Run(QStringLiteral("update tbSysMsg set f_csz='0' where f_csmc='jjkz'"));
        if (db.Scalar(QStringLiteral("select count(*) from sqlite_master where name='sqlite_stat1'")).toInt() == 0
            || db.Scalar(QStringLiteral("select count(*) from sqlite_stat1 where idx='ix_spddcb_figures'")).toInt() == 0)
            db.Exec(QStringLiteral("ANALYZE"));
    }
    return path;
}

// For a program that changes the database as it goes (saves, confirms): it works on a copy of
// its own from here on, so that the programs after it find the database as generated.
inline void WorkOnOwnCopy()
{
    if (!OwnCopyPath().isEmpty())
        return;
    const QString path = Prepare();
    {
        quarnhost::TSqliteDb db(path);
        db.Exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    static QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("quarn_bench_copy_XXXXXX")));
    const QString copy = dir.filePath(QStringLiteral("bench.db"));
    QFile::copy(path, copy);
    OwnCopyPath() = copy;
}

inline quarnhost::THostOptions Options()
{
    quarnhost::THostOptions opt;
    opt.DatabasePath = Prepare();
    opt.Clock = QDateTime(QDate(2026, 1, 15), QTime(10, 0));
    // QUARN_BENCH_PARTS=n reads in n parts whatever the load; unset, as the host decides.
    opt.ReadParts = qEnvironmentVariableIntValue("QUARN_BENCH_PARTS");
    return opt;
}

// One host per process, opened outside any timing.
inline quarnhost::TCoorDispHost& Host()
{
    static TComPtr<quarnhost::TCoorDispHost> host = quarnhost::TCoorDispHost::Create(Options());
    return *host;
}

// True once per process: the caller is the first timed work of it.
inline bool FirstInProcess()
{
    static bool first = true;
    const bool was = first;
    first = false;
    return was;
}

// For a ..._FirstCall benchmark: skips unless it is the first in its process.
inline bool RefuseUnlessFirst(benchmark::State& state)
{
    if (FirstInProcess())
        return false;
    state.SkipWithError("a first call runs alone in its process (see bench_table)");
    return true;
}

// A benchmark's first call in a fresh process and its warm runs, from one function Run(state,
// warm): Name_FirstCall (refused after another benchmark of the process) and Name_Warm.
#define BENCH_FIRST_CALL_AND_WARM(Name, Run, WarmIterations)                                       \
    void Name##_FirstCall(benchmark::State& state)                                                \
    {                                                                                              \
        if (benchdb::RefuseUnlessFirst(state))                                                     \
            return;                                                                                \
        Run(state, false);                                                                         \
    }                                                                                              \
    BENCHMARK(Name##_FirstCall)->Unit(benchmark::kMillisecond)->Iterations(1);                     \
    void Name##_Warm(benchmark::State& state)                                                     \
    {                                                                                              \
        benchdb::FirstInProcess();                                                                 \
        Run(state, true);                                                                          \
    }                                                                                              \
    BENCHMARK(Name##_Warm)->Unit(benchmark::kMillisecond)->Iterations(WarmIterations);

// Calls V(Name, View) for each of the order-line query's six views.
#define FOR_EACH_ORDER_LINE_VIEW(V)                                                                \
    V(Detail, TOrderLineView::Detail)                                                              \
    V(PerOrder, TOrderLineView::PerOrder)                                                          \
    V(PerGoods, TOrderLineView::PerGoods)                                                          \
    V(PerBrand, TOrderLineView::PerBrand)                                                          \
    V(PerSupplier, TOrderLineView::PerSupplier)                                                    \
    V(PerDate, TOrderLineView::PerOrderDate)

// A view of the order-line query as the plug-in composes it for SQL Server: every state,
// January 2026, no condition, neither by batch nor by sub-code.
inline QString OrderLinesSql(TOrderLineView View)
{
    TOrderStates all;
    all.Pending = all.Confirmed = all.Terminated = all.Suspended = true;
    return ComposeOrderLineQuery(TDbKind::SqlServer, View, all, QStringLiteral("20260101"), QStringLiteral("20260131"),
                                 QString(), false, false);
}

inline QString OrderLinesPerGoodsSql() { return OrderLinesSql(TOrderLineView::PerGoods); }

// The least any plan must do for that view: the month's lines joined to their orders, one sum
// per goods.
inline QString OrderLinesFloorSql()
{
    return QStringLiteral(
        "select cb.f_spbm,sum(cb.f_dhsl) from tbspddzb zb join tbspddcb cb on cb.f_ddlx=zb.f_ddlx and "
        "cb.f_dhbm=zb.f_dhbm and cb.f_djh=zb.f_djh where zb.f_ddlx='2' and zb.f_ddzt in ('0','1','2','3') "
        "and zb.f_dhrq>='20260101' and zb.f_dhrq<='20260131' group by cb.f_spbm");
}

// One order of Lines lines in State on the demo database: packs of 12 with loose units, every
// 7th line a gift, every 11th a return.
inline QString BigOrderSql(const QString& Bill, int Lines, const QString& State)
{
    return QStringLiteral(
               "begin;"
               "insert into tbspddzb(f_ddlx,f_djh,f_dhbm,f_chbm,f_rhbm,f_dhrq,f_yxrq,f_zdrbm,f_zdrmc,"
               "f_ddzt,f_zbdhbz) values('2','%1','01','01','0201','20260115','20260131','0001',"
               "'管理员','%3','大单');"
               "with recursive n(i) as (select 0 union all select i+1 from n where i<%2) "
               "insert into tbspddcb(f_ddlx,f_djh,f_dhbm,f_dnxh,f_spbm,f_jldwlx,f_jldw,f_dhdwbl,f_dhsl,"
               "f_dhdj,f_dhhsdj,f_dhje,f_dhhsje,f_dhsj,f_sl,f_lsdj,f_lsje,f_zpbz,f_thyybm,f_dhbz) "
               "select '2','%1','01',i,'2001'||substr('000000'||(i%2000),-6),1,'箱',12,"
               "case when i%11=0 then -5 else 30 end,7,7.91,210,237.3,27.3,13,10,300,"
               "case when i%7=0 then '1' else '0' end,case when i%11=0 then '0001' else '' end,"
               "'备注'||i from n;"
               "commit;")
        .arg(Bill)
        .arg(Lines - 1)
        .arg(State);
}

} // namespace benchdb
