#include "host/CoorDispHost.h"

#include "host/SqlDialect.h"
#include "platform/data/Recordset.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <string>
#include <vector>

namespace quarnhost {

namespace {

const QString kTab = QStringLiteral("\t");

QStringList Fields(const QVariant& params) { return params.toString().split(kTab); }

bool Refuse(QVariant& Data, const QString& message)
{
    Data = QStringList{message};
    return false;
}

bool Refuse(QVariant& Data, const QStringList& lines)
{
    Data = lines;
    return false;
}

const QString kReadFailed = QStringLiteral("读取数据失败。");

// What a failed numbered write did not do, in the user's words.
QString UpdateFailure(int FuncNo)
{
    switch (FuncNo) {
    case 0: case 2: return QStringLiteral("直配订单没有保存。");
    case 1: return QStringLiteral("直配订单没有删除。");
    case 8: return QStringLiteral("直配订单没有确认。");
    case 9: return QStringLiteral("直配订单没有终止。");
    case 10: return QStringLiteral("直配订单没有中止。");
    case 43: return QStringLiteral("商品没有载入。");
    default: return QStringLiteral("操作没有完成。");
    }
}

bool IsDigits(const QString& s, int length)
{
    if (s.size() != length)
        return false;
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    return true;
}

TFieldType TypeOfDecl(const QString& decl)
{
    const QString d = decl.toUpper();
    if (d.contains(QLatin1String("INT")))
        return ftInteger;
    if (d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("FLOA"))
        || d.contains(QLatin1String("DOUB")))
        return ftFloat;
    return ftString;
}

// One cell as SQLite gave it, before the column's type is known.
struct TRawCell {
    int Type = SQLITE_NULL_CELL;
    double Num = 0;
    qint64 Int = 0;
    std::string Text;
};

// Reads every row of a prepared statement into a record store, one type per column: the values
// decide it where there are any, the declared column type otherwise.
TRecordStore ReadStore(TSqliteStmt& st, const QStringList& writtenNames)
{
    const int n = st.ColumnCount();
    QList<TFieldDef> defs;
    QSet<QString> seen;
    for (int i = 0; i < n; ++i) {
        QString name = writtenNames.size() == n && !writtenNames.at(i).isEmpty()
            ? writtenNames.at(i)
            : st.ColumnName(i);
        // A second column of one name is renamed, so the first keeps the name.
        const QString base = name;
        for (int k = 1; seen.contains(name.toLower()); ++k)
            name = base + QStringLiteral("_%1").arg(k);
        seen.insert(name.toLower());
        defs.append(TFieldDef{name, TypeOfDecl(st.ColumnDeclType(i)), 0});
    }
    std::vector<TRawCell> cells;
    std::vector<int> kinds(n, 0); // bit 1 integer, 2 real, 4 text
    int rows = 0;
    while (st.Step()) {
        ++rows;
        for (int i = 0; i < n; ++i) {
            TRawCell c;
            c.Type = st.RawType(i);
            if (c.Type == SQLITE_INTEGER_CELL || c.Type == SQLITE_FLOAT_CELL) {
                c.Num = st.RawDouble(i);
                c.Int = st.RawInt64(i);
                kinds[i] |= c.Type == SQLITE_INTEGER_CELL ? 1 : 2;
            } else if (c.Type != SQLITE_NULL_CELL) {
                c.Text = st.RawText(i);
                kinds[i] |= 4;
            }
            cells.push_back(std::move(c));
        }
    }
    for (int i = 0; i < n; ++i)
        if (kinds[i])
            defs[i].DataType = kinds[i] & 4 ? ftString : kinds[i] & 2 ? ftFloat : ftInteger;
    TRecordStore store(defs);
    store.Reserve(rows);
    for (int r = 0; r < rows; ++r) {
        const int row = store.AppendRow();
        for (int i = 0; i < n; ++i) {
            TRawCell& c = cells[size_t(r) * n + i];
            if (c.Type == SQLITE_NULL_CELL)
                continue;
            if (defs[i].DataType != ftString) {
                store.SetNumber(row, i, c.Num);
            } else if (c.Type == SQLITE_INTEGER_CELL) {
                store.SetUtf8(row, i, std::to_string(c.Int));
            } else if (c.Type == SQLITE_FLOAT_CELL) {
                const QByteArray t = QByteArray::number(c.Num, 'g', 15);
                store.SetUtf8(row, i, std::string_view(t.constData(), t.size()));
            } else {
                store.SetUtf8(row, i, c.Text);
            }
        }
    }
    return store;
}

TPacketData StoreToRows(const TRecordStore& store)
{
    TPacketData out;
    out.Fields = store.FieldDefs();
    for (int r = 0; r < store.RowCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < store.FieldCount(); ++c)
            row.append(store.Value(r, c));
        out.Rows.append(std::move(row));
    }
    return out;
}

} // namespace

TCoorDispHost::TCoorDispHost(const THostOptions& options)
    : FOptions(options), FDb(std::make_unique<TSqliteDb>(options.DatabasePath))
{
    CreateSchema(*FDb);
}

TCoorDispHost::~TCoorDispHost() = default;

TComPtr<TCoorDispHost> TCoorDispHost::Create(const THostOptions& options)
{
    return MakeCom<TCoorDispHost>(options);
}

void TCoorDispHost::CreateDemoDatabase(const QString& path, const TDemoOptions& options)
{
    if (path != QLatin1String(":memory:")) {
        // Only a database (or an empty file) is replaced: a mistyped path must not cost a file.
        QFile file(path);
        if (file.exists() && file.size() > 0) {
            static const QByteArray kHeader("SQLite format 3\0", 16);
            if (!file.open(QIODevice::ReadOnly) || file.read(16) != kHeader)
                throw EHostSqlError(
                    QStringLiteral("文件 %1 不是 SQLite 数据库，不能用演示数据库替换它").arg(path));
        }
        file.close();
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-journal"));
    }
    TSqliteDb db(path);
    FillDemoData(db, options);
}

QDateTime TCoorDispHost::Now() const
{
    return FOptions.Clock.isValid() ? FOptions.Clock : QDateTime::currentDateTime();
}

TPacketData TCoorDispHost::Select(const QString& sql) { return StoreToRows(SelectStore(sql)); }

TRecordStore TCoorDispHost::SelectStore(const QString& sql)
{
    const TAdaptedSql a = AdaptSql(sql);
    TSqliteStmt st(*FDb, a.Sql, TSqliteStmt::TKind::Query);
    // Exactly one statement: nothing but blanks or ";" may follow it.
    for (QChar c : st.Tail())
        if (!c.isSpace() && c != QLatin1Char(';'))
            throw EHostSqlError(QStringLiteral("只能执行一条查询语句"));
    if (!st.IsReadOnly())
        throw EHostSqlError(QStringLiteral("只能执行查询语句"));
    return ReadStore(st, a.ColumnNames);
}

TPacketData TCoorDispHost::SelectBound(const QString& sql, const QVariantList& args)
{
    return StoreToRows(SelectBoundStore(sql, args));
}

TRecordStore TCoorDispHost::SelectBoundStore(const QString& sql, const QVariantList& args)
{
    TSqliteStmt st(*FDb, sql);
    st.BindAll(args);
    return ReadStore(st, {});
}

bool TCoorDispHost::OpenQuery(const QVariant& Sql, QVariant& Data)
{
    try {
        Data = EncodeDataPacket(SelectStore(Sql.toString()));
        return true;
    } catch (const EHostSqlError& e) {
        return Refuse(Data, e.Lines(QStringLiteral("执行SQL语句出错。")));
    }
}

bool TCoorDispHost::OpenRecordset(const QString& Sql, QVariant& Data)
{
    try {
        auto rs = std::make_shared<TMemoryRecordset>();
        rs->Store() = SelectStore(Sql);
        Data = RecordsetToVariant(rs);
        return true;
    } catch (const EHostSqlError& e) {
        return Refuse(Data, e.Lines(QStringLiteral("执行SQL语句出错。")));
    } catch (const EDatabaseError& e) {
        return Refuse(Data, e.Message());
    }
}

QString TCoorDispHost::CurrentPeriod()
{
    return FDb->Scalar(QStringLiteral("select f_csz from tbSysMsg where f_csmc='dqny'")).toString();
}

bool TCoorDispHost::GetCurrentYearMonth(QVariant& Value)
{
    try {
        const QString p = CurrentPeriod();
        if (!IsDigits(p, 6))
            return Refuse(Value, QStringLiteral("没有可利用的系统当前年月！"));
        Value = p;
        return true;
    } catch (const EHostSqlError& e) {
        return Refuse(Value, e.Lines(kReadFailed));
    }
}

bool TCoorDispHost::GetCurrentDate(QVariant& Value)
{
    Value = Now().toString(QStringLiteral("yyyyMMdd"));
    return true;
}

bool TCoorDispHost::GetCurrentDateTime(QVariant& Value)
{
    Value = Now().toString(QStringLiteral("yyyyMMddhh:mm:ss"));
    return true;
}

bool TCoorDispHost::CheckUserRight(const QString& StaffCode, const QString& RightCode)
{
    try {
        return FDb->Scalar(QStringLiteral("select count(*) from tbhost_right where f_zybm=? and f_qxbm=?"),
                           {StaffCode, RightCode})
                   .toInt()
            > 0;
    } catch (const EHostSqlError&) {
        return false;
    }
}

bool TCoorDispHost::GetStaffRecord(int Selector, QVariant& Data)
{
    if (Selector != 1)
        return Refuse(Data, QStringLiteral("不支持的职员查询方式"));
    try {
        const TPacketData p = SelectBound(
            QStringLiteral("select f_zybm,f_zymc from tbhost_staff where f_zybm=?"), {Data.toString()});
        if (p.Rows.isEmpty())
            return Refuse(Data, QStringLiteral("没有该职员: ") + EchoText(Data.toString()));
        Data = EncodeDataPacket(p.Fields, p.Rows);
        return true;
    } catch (const EHostSqlError& e) {
        return Refuse(Data, e.Lines(kReadFailed));
    }
}

bool TCoorDispHost::GetReportTemplates(const QString& ReportName, QVariant& Data)
{
    try {
        const TPacketData p = SelectBound(
            QStringLiteral("select f_reportname,f_reportinfo from tbhost_report where f_bbmc=? "
                           "order by rowid"),
            {ReportName});
        Data = EncodeDataPacket(p.Fields, p.Rows);
        return true;
    } catch (const EHostSqlError& e) {
        return Refuse(Data, e.Lines(kReadFailed));
    }
}

QVariant TCoorDispHost::GetDatabaseKind() { return FOptions.DatabaseKind; }

bool TCoorDispHost::GetSystemParameters(QVariant& Data)
{
    try {
        const TPacketData p = SelectBound(QStringLiteral("select f_csmc f_Csmc,f_csz from tbSysMsg"), {});
        Data = EncodeDataPacket(p.Fields, p.Rows);
        return true;
    } catch (const EHostSqlError& e) {
        return Refuse(Data, e.Lines(kReadFailed));
    }
}

bool TCoorDispHost::GetDepartmentCodeStructure(QVariant& Value)
{
    // One digit per level: the code length of that level, read from the department tree.
    try {
        const TPacketData p = SelectBound(
            QStringLiteral("select f_jb,min(length(f_bmbm)) from tbbmda group by f_jb order by f_jb"), {});
        QString s;
        int prev = 0;
        for (const QVariantList& r : p.Rows) {
            const int len = r.at(1).toInt();
            s += QString::number(std::clamp(len - prev, 0, 9));
            prev = len;
        }
        if (s.isEmpty())
            return Refuse(Value, QStringLiteral("没有部门档案"));
        // The first digit is the whole level-1 length.
        s[0] = QChar('0' + std::clamp(p.Rows.first().at(1).toInt(), 0, 9));
        Value = s;
        return true;
    } catch (const EHostSqlError& e) {
        return Refuse(Value, e.Lines(kReadFailed));
    }
}

bool TCoorDispHost::GetPartnerContact(int Selector, QVariant& Data)
{
    if (Selector != 1)
        return Refuse(Data, QStringLiteral("不支持的往来单位查询方式"));
    try {
        const TPacketData p = SelectBound(
            QStringLiteral("select f_lxr,f_dh,f_cz from tbcsda where f_csbm=?"), {Data.toString()});
        if (p.Rows.isEmpty())
            return Refuse(Data, QStringLiteral("没有该往来单位: ") + EchoText(Data.toString()));
        Data = EncodeDataPacket(p.Fields, p.Rows);
        return true;
    } catch (const EHostSqlError& e) {
        return Refuse(Data, e.Lines(kReadFailed));
    }
}

bool TCoorDispHost::IsGoodsInManagedScope(const QString& DeptCode, const QString& StaffCode,
                                          const QString& GoodsCode)
{
    // A staff member without scope rows manages everything; otherwise the goods code must start
    // with a managed goods prefix for a department that the given one starts with.
    try {
        TSqliteStmt st(*FDb, QStringLiteral("select f_bmbm,f_spbm from tbhost_scope where f_zybm=?"));
        st.Bind(1, StaffCode);
        bool any = false;
        while (st.Step()) {
            any = true;
            if (DeptCode.startsWith(st.Text(0)) && GoodsCode.startsWith(st.Text(1)))
                return true;
        }
        return !any;
    } catch (const EHostSqlError&) {
        return false;
    }
}

bool TCoorDispHost::RunQueryFunction(int FuncNo, QVariant& Data, QVariant& Params)
{
    const QStringList p = Fields(Params);
    try {
        switch (FuncNo) {
        case 0: return qfNewBillNo(p, Data);
        case 1: case 2: case 3: case 4: return qfNavigate(FuncNo, p, Data);
        case 5: return qfLoadBill(p, Data);
        case 13: return qfJxcList(p, Data, Params);
        case 14: return qfStockRates(p, Data);
        case 28: return true;
        case 31: return qfFindBill(p, Data);
        case 59: return qfCheckSupplierGoods(p, Data);
        case 60: return qfLastPurchasePrice(p, Data);
        default: return Refuse(Data, QStringLiteral("不支持的查询功能号 %1").arg(FuncNo));
        }
    } catch (const EHostSqlError& e) {
        return Refuse(Data, e.Lines(kReadFailed));
    } catch (const EDatabaseError& e) {
        return Refuse(Data, e.Message());
    }
}

bool TCoorDispHost::RunUpdateFunction(int FuncNo, QVariant& Data, QVariant& Params)
{
    const QStringList p = Fields(Params);
    try {
        switch (FuncNo) {
        case 0: return ufSaveBill(true, Data);
        case 1: return ufDeleteBill(p, Data);
        case 2: return ufSaveBill(false, Data);
        case 8: case 9: case 10: return ufChangeState(FuncNo, p, Data);
        case 43: return ufLoadGoods(p, Data);
        default: return Refuse(Data, QStringLiteral("不支持的更新功能号 %1").arg(FuncNo));
        }
    } catch (const EHostSqlError& e) {
        return Refuse(Data, e.Lines(UpdateFailure(FuncNo)));
    } catch (const EDatabaseError& e) {
        return Refuse(Data, e.Message());
    }
}

} // namespace quarnhost
