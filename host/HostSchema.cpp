/*
 * Keeps a SQLite database's tables in step with one fixed schema script. CreateSchema first builds
 * that script, together with the stock table of a sample period, in an in-memory database. It then
 * compares each existing table's columns with its counterpart there and adds the missing non-key
 * ones by ALTER TABLE inside one write transaction. Only after that does it run the script itself,
 * whose statements all use "if not exists". Monthly stock tables are recognised by their name
 * pattern and compared with the sample period's table, and StockTableName checks every period
 * before it becomes part of a table name.
 */
#include "host/HostSchema.h"

#include "host/SqliteDb.h"
#include "platform/win/TextCodec.h"

#include <QRegularExpression>
#include <QSet>

namespace quarnhost {

namespace {

// The whole script runs as one Exec, both on the in-memory reference and on the real database.
// Every statement is "if not exists", so running it on a complete database changes nothing. A
// column added to a table here reaches older databases only through MissingColumns, because
// "create table if not exists" leaves an existing table as it is.
const char* const kSchema = R"SQL(
create table if not exists tbSysMsg(f_csmc text primary key collate nocase, f_csz text);
create table if not exists tbbmda(f_bmbm text primary key, f_bmmc text, f_bmlx text, f_jb integer,
  f_mj integer, f_pszq integer default 0, f_kzbz text default '0', f_hsdwh text default '',
  f_dz text default '', f_lxdh text default '', f_cz text default '', f_zjf text default '');
create table if not exists tbbmflda(f_bmflbm text primary key, f_bmflmc text, f_jb integer, f_mj integer);
create table if not exists tbdjbmflda(f_bmflbm text primary key, f_bmflmc text, f_jb integer, f_mj integer);
create table if not exists tbdjbmfldz(f_bmflbm text, f_dzbm text, primary key(f_bmflbm, f_dzbm));
create table if not exists tbcsda(f_csbm text primary key, f_csmc text, f_zjf text default '',
  f_jb integer, f_mj integer, f_kzbz text default '0', f_lxr text default '', f_dh text default '',
  f_dz text default '', f_sh text default '', f_cz text default '', f_cslx text default '0',
  f_qcbz text default '0');
create table if not exists tbspda(f_spbm text primary key, f_spmc text, f_sphh text default '',
  f_spcd text default '', f_sppp text default '', f_phhs integer default 0, f_zmqy integer default 0,
  f_ggxh text default '', f_sl real default 0, f_xxsl real default 0, f_jldw text default '',
  f_sccsbm text default '', f_bzq integer default 0, f_xsdj real default 0, f_hyj real default 0,
  f_zhjj real default 0, f_zdsj real default 0, f_zgsj real default 0, f_zgkc real default 0,
  f_zdkc real default 0, f_jdrq text default '', f_xskz integer default 0, f_spfl text default '',
  f_jb integer, f_mj integer, f_spbz text default '') without rowid;
create table if not exists tbsptm(f_spbm text, f_xh integer, f_sptm text default '',
  f_jldw text default '', f_dwbl real default 1, f_zmbm text default '', f_ggxh text default '',
  primary key(f_spbm, f_xh)) without rowid;
create index if not exists ix_sptm_sptm on tbsptm(f_sptm);
-- The order-line query reads packs, goods and lines from these alone: its largest pack of a
-- goods (first entry from the top), the goods' names, the lines' figures. Goods and packs are
-- stored in code order (without rowid), as a server clusters them on their keys, so the goods
-- and the pack of each line are one lookup each.
create index if not exists ix_sptm_largest on tbsptm(f_spbm, f_dwbl, f_xh);
create table if not exists tbzmda(f_spbm text, f_zmbm text, f_zmmc text, f_ggxh text default '',
  primary key(f_spbm, f_zmbm));
create table if not exists tbspjyztda(f_jyztbm text primary key, f_jyztmc text,
  f_yxxs integer default 1, f_yxxsth integer default 1, f_yxjh integer default 1,
  f_yxjhth integer default 1, f_yxps integer default 1, f_yxzp integer default 1,
  f_yxdp integer default 1, f_yxsfdp integer default 1, f_yxzl integer default 1,
  f_zykz integer default 0, f_thtj integer default 0);
create table if not exists tblsdkz(f_bmlx integer, f_bmbm text, f_spbm text, f_jyztbm text,
  primary key(f_bmlx, f_bmbm, f_spbm));
create index if not exists ix_lsdkz_spbm on tblsdkz(f_spbm);
create table if not exists tbSpph(f_spbm text, f_spph text, f_scrq text default '', f_jyztbm text,
  primary key(f_spbm, f_spph));
create table if not exists tbSpyscm(f_spbm text, f_ysbm text, f_cmbm text, f_jyztbm text,
  primary key(f_spbm, f_ysbm, f_cmbm));
create table if not exists tbgysdz(f_gysbm text, f_spbm text, f_jyfs text default '0',
  f_jj real default 0, f_zhjj real default 0);
create index if not exists ix_gysdz on tbgysdz(f_gysbm, f_spbm);
create table if not exists tbkbsp(f_spbm text, f_zspbm text default '');
create table if not exists tbyxjjsxda(f_spbm text, f_Lx text, f_Bmlx integer, f_Bmbm text default '');
create table if not exists tbYyda(f_yybm text primary key, f_zjf text, f_yymc text);
create table if not exists tbspddzb(f_ddlx text, f_djh text, f_dhbm text, f_chbm text, f_rhbm text,
  f_dhrq text, f_yxrq text, f_zdrbm text default '', f_zdrmc text default '',
  f_qrrbm text default '', f_qrrmc text default '', f_ddzt text default '0',
  f_zzrbm text default '', f_zzrmc text default '', f_zzbz text default '',
  f_ddrbm text default '', f_zbdhbz text default '', primary key(f_ddlx, f_dhbm, f_djh));
create unique index if not exists ux_spddzb_djh on tbspddzb(f_ddlx, f_djh);
create index if not exists ix_spddzb_state on tbspddzb(f_ddlx, f_ddzt, f_dhrq);
-- The order-line query's summaries by bill, supplier and order date read in parts, each part the
-- orders of one range of the grouping column; the ranges are cut from these.
create index if not exists ix_spddzb_djh on tbspddzb(f_djh);
create index if not exists ix_spddzb_chbm on tbspddzb(f_chbm);
create index if not exists ix_spddzb_dhrq on tbspddzb(f_dhrq);
create table if not exists tbspddcb(f_ddlx text, f_djh text, f_dhbm text, f_dnxh integer,
  f_spbm text, f_sptm text default '', f_jldwlx integer default 0, f_jldw text default '',
  f_dhdwbl real default 1, f_dhsl real default 0, f_dhdj real default 0, f_dhhsdj real default 0,
  f_dhje real default 0, f_dhhsje real default 0, f_dhsj real default 0, f_sl real default 0,
  f_lsdj real default 0, f_lsje real default 0, f_dhbz text default '', f_lxsl real default 0,
  f_zhlxrq text default '', f_zhysdh text default '', f_ysbz text default '0',
  f_thyybm text default '', f_dhzzbz text default '0', f_zpbz text default '0',
  f_spph text default '', f_scrq text default '', f_zmbm text default '',
  primary key(f_ddlx, f_dhbm, f_djh, f_dnxh));
create index if not exists ix_spddcb_spbm on tbspddcb(f_spbm);
create index if not exists ix_spddcb_figures on tbspddcb(f_ddlx, f_dhbm, f_djh, f_spbm, f_sptm,
  f_zmbm, f_thyybm, f_dhsl, f_lxsl, f_dhje, f_dhsj, f_lsje);
create index if not exists ix_spda_names on tbspda(f_spbm, f_spmc, f_sphh, f_ggxh, f_sppp, f_jldw);
-- The same for the summary by brand, by ranges of the brand.
create index if not exists ix_spda_sppp on tbspda(f_sppp);
-- LIKE ignores case, so only an index of the same collation serves the code-prefix lookups.
create index if not exists ix_spda_spbm_nocase on tbspda(f_spbm collate nocase);
create index if not exists ix_spda_sphh_nocase on tbspda(f_sphh collate nocase);
create index if not exists ix_sptm_sptm_nocase on tbsptm(f_sptm collate nocase);
create index if not exists ix_csda_csbm_nocase on tbcsda(f_csbm collate nocase);
create index if not exists ix_bmda_bmbm_nocase on tbbmda(f_bmbm collate nocase);
create table if not exists tbckda(f_ckbm text primary key, f_ckmc text, f_jb integer, f_mj integer);
create table if not exists tbspfzfl(f_id integer, f_flbm text, f_flmc text, f_jb integer, f_mj integer);
create table if not exists tbtdda(f_tdbm text primary key, f_tdmc text);
create table if not exists tbtdclxmda(f_clxmbm text primary key, f_clxmmc text, f_sfbz real default 0,
  f_xmsx text default '', f_xmzt text default '', f_jb integer, f_mj integer, f_hsdwh text default '',
  f_tdbm text default '', f_bmbm text default '', f_ztbz text default '0');
create table if not exists tbTdspzb(f_djh text, f_tdbm text, f_hsdwh text, f_jsrq text, f_zt text);
create table if not exists tbTdspcb(f_djh text, f_hsdwh text, f_xmbm text);
create table if not exists tbsqda(f_sqbm text primary key, f_sqmc text, f_jb integer, f_mj integer);
create table if not exists tbpdqy(f_qybm text primary key, f_qymc text, f_jb integer, f_mj integer);
create table if not exists tbfxkhflda(f_khflbm text primary key, f_khflmc text, f_jb integer, f_mj integer);
create table if not exists tbhost_staff(f_zybm text primary key, f_zymc text);
create table if not exists tbhost_right(f_zybm text, f_qxbm text, primary key(f_zybm, f_qxbm));
create table if not exists tbhost_scope(f_zybm text, f_bmbm text, f_spbm text,
  primary key(f_zybm, f_bmbm, f_spbm));
create table if not exists tbhost_report(f_bbmc text, f_reportname text, f_reportinfo text);
-- The shipped templates the host seeded, by file: the name and the digest of the file's bytes it
-- stored last, so that a later version can tell a template nobody changed since.
create table if not exists tbhost_reportseed(f_bbmc text, f_file text, f_reportname text,
  f_digest text, primary key(f_bbmc, f_file));
-- Bumped by every save of an order, from one sequence: a changed order can be told from the
-- one a workstation loaded, also after the order was deleted and its number used again.
create table if not exists tbhost_billstamp(f_ddlx text, f_djh text, f_stamp integer,
  primary key(f_ddlx, f_djh));
-- The next stamp is the largest plus one: read off this index, not the whole table.
create index if not exists ix_billstamp_stamp on tbhost_billstamp(f_stamp);
create table if not exists tbhost_dailyjxc(f_bmbm text, f_spbm text, f_rq text, f_jh real default 0,
  f_xs real default 0, f_db real default 0, f_xd real default 0, f_sy real default 0,
  f_kc real default 0, primary key(f_bmbm, f_spbm, f_rq));
)SQL";

// The sample period from which the reference stock table is built. Every table matching the
// stock-name pattern is compared with this one, since CreateStockTable gives every period the same
// columns.
const QString kStockTableForm = QStringLiteral("000000");

struct TColumnDef {
    QString Name;
    QString Type;
    QVariant Default; // the default's expression text; invalid: none
    bool Key = false;
};

QList<TColumnDef> ColumnsOf(TSqliteDb& db, const QString& table)
{
    QList<TColumnDef> out;
    TSqliteStmt st(db, QStringLiteral("select name,type,dflt_value,pk from pragma_table_info(?)"));
    st.Bind(1, table);
    // pk is the column's 1-based position in the primary key and 0 for other columns, so "> 0"
    // marks every key column, including those of a composite key.
    while (st.Step())
        out.append({st.Text(0), st.Text(1), st.Value(2), st.Value(3).toInt() > 0});
    return out;
}

// The statements that give the database's tables the columns of the schema they lack (a monthly
// stock table those of its form), each with its default.
QStringList MissingColumns(TSqliteDb& db, TSqliteDb& schema)
{
    // Static, so it is compiled once. Anchored and case-insensitive: "TB202401_CKSLYHJ" matches,
    // while "tb2024_ckslyhj" or a name with anything after "_ckslyhj" does not.
    static const QRegularExpression stockTable(QRegularExpression::anchoredPattern(QStringLiteral("tb[0-9]{6}_ckslyhj")),
                                               QRegularExpression::CaseInsensitiveOption);
    // All names are gathered, and their statement is ended by the inner scope, before the loop
    // runs further queries on db.
    QStringList tables;
    {
        // Names starting with "sqlite" belong to SQLite's own tables, such as sqlite_sequence, and
        // are skipped.
        TSqliteStmt st(db, QStringLiteral("select name from sqlite_master where type='table' and name not like 'sqlite%'"));
        while (st.Step())
            tables << st.Text(0);
    }
    QStringList alters;
    for (const QString& table : tables) {
        // For example, tb202401_ckslyhj is compared with tb000000_ckslyhj, and tbspda with tbspda.
        const QString form = stockTable.match(table).hasMatch() ? StockTableName(kStockTableForm) : table;
        // A table the schema doesn't know, after this mapping, is left as it stands.
        if (!schema.TableExists(form))
            continue;
        // Compared in lower case because SQLite treats column names without regard to case: a
        // column "F_SPBM" counts as present for "f_spbm".
        QSet<QString> has;
        for (const TColumnDef& c : ColumnsOf(db, table))
            has.insert(c.Name.toLower());
        for (const TColumnDef& c : ColumnsOf(schema, form)) {
            if (has.contains(c.Name.toLower()))
                continue;
            // ALTER TABLE ADD COLUMN cannot add a primary-key column, so a table lacking one
            // cannot be repaired here and the whole call throws. MissingColumns only collects
            // statements, so no ALTER of this pass has run yet.
            if (c.Key)
                throw EHostSqlError(QStringLiteral("数据库表 %1 缺少关键字段 %2，不能自动补上。").arg(table, c.Name));
            alters << QStringLiteral("alter table \"%1\" add column %2 %3%4")
                          .arg(table, c.Name, c.Type,
                               c.Default.isValid() ? QStringLiteral(" default ") + c.Default.toString() : QString());
        }
    }
    // Empty when the database already has every column of the schema.
    return alters;
}

// A database made before a column was added gets it, with its default, in one transaction; a
// complete one is not written to.
void AddMissingColumns(TSqliteDb& db)
{
    TSqliteDb schema(QStringLiteral(":memory:"));
    schema.Exec(QString::fromUtf8(kSchema));
    // Gives the reference the tb000000_ckslyhj table, which every monthly stock table is compared
    // with.
    CreateStockTable(schema, kStockTableForm);
    // The first count runs outside any transaction, so a complete database never takes the write
    // lock.
    if (MissingColumns(db, schema).isEmpty())
        return;
    // All ALTERs of this call belong to one transaction and are committed together.
    TWriteTransaction tx(db);
    // Counted again under the write lock: another workstation may have added them meanwhile.
    for (const QString& alter : MissingColumns(db, schema))
        db.Exec(alter);
    // Reached only when every ALTER has succeeded; an exception from Exec leaves the function
    // before Commit.
    tx.Commit();
}

} // namespace

// Can be called again and again: once the first call has completed, a later one finds no missing
// column, and the script's "if not exists" statements create nothing.
void CreateSchema(TSqliteDb& db)
{
    // A database opened for reading is read as it stands: a table it lacks cannot be made.
    if (db.IsReadOnly())
        return;
    // The columns first: the schema's indexes may name them.
    AddMissingColumns(db);
    // The script holds no monthly stock table; each period's table comes from CreateStockTable.
    db.Exec(QString::fromUtf8(kSchema));
}

// For example, "202401" gives "tb202401_ckslyhj", while "2024-1" or "20240" throws.
QString StockTableName(const QString& period)
{
    // Anchored to the whole text: a plain "$" also matches before a final line break.
    static const QRegularExpression sixDigits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{6}")));
    // The check also ensures that only six digits reach the table name, which CreateStockTable
    // splices into its SQL without quoting.
    if (!sixDigits.match(period).hasMatch())
        throw EHostSqlError(QStringLiteral("会计期间\"%1\"不是六位数字").arg(EchoText(period)));
    return QStringLiteral("tb%1_ckslyhj").arg(period);
}

// Creates the period's table only when it is absent. An existing table keeps its columns; missing
// ones are added by CreateSchema's pass, which matches the table by its name.
void CreateStockTable(TSqliteDb& db, const QString& period)
{
    const QString name = StockTableName(period);
    // One row per goods and warehouse, keyed by (f_spbm, f_ckbm); every quantity starts at 0
    // unless a value is given.
    db.Exec(QStringLiteral("create table if not exists %1(f_ckbm text, f_spbm text, "
                           "f_qcsl real default 0, f_jhsl real default 0, f_yrsl real default 0, "
                           "f_brsl real default 0, f_sysl real default 0, f_pssl real default 0, "
                           "f_xssl real default 0, f_ycsl real default 0, f_bcsl real default 0, "
                           "f_shsl real default 0, f_phsl real default 0, "
                           "primary key(f_spbm, f_ckbm))")
                .arg(name));
}

} // namespace quarnhost
