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
const QString kStatementError = QStringLiteral("执行SQL语句出错：");

QStringList Fields(const QVariant& params) { return params.toString().split(kTab); }

// What a failed numbered write did not do, in the user's words.
QString UpdateFailure(int FuncNo)
{
    switch (FuncNo) {
    case ufSaveNewBill: case ufSaveBill: return QStringLiteral("直配订单没有保存。");
    case ufDeleteBill: return QStringLiteral("直配订单没有删除。");
    case ufConfirmBill: return QStringLiteral("直配订单没有确认。");
    case ufTerminateBill: return QStringLiteral("直配订单没有终止。");
    case ufSuspendBill: return QStringLiteral("直配订单没有中止。");
    case ufLoadGoods: return QStringLiteral("商品没有载入。");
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
    return GuardMember(Data, [&] {
        Data = EncodeDataPacket(SelectStore(Sql.toString()));
        return true;
    }, kStatementError);
}

bool TCoorDispHost::OpenRecordset(const QString& Sql, QVariant& Data)
{
    return GuardMember(Data, [&] {
        auto rs = std::make_shared<TMemoryRecordset>();
        rs->Store() = SelectStore(Sql);
        Data = RecordsetToVariant(rs);
        return true;
    }, kStatementError);
}

QString TCoorDispHost::CurrentPeriod()
{
    return FDb->Scalar(QStringLiteral("select f_csz from tbSysMsg where f_csmc='dqny'")).toString();
}

bool TCoorDispHost::GetCurrentYearMonth(QVariant& Value)
{
    return GuardMember(Value, [&] {
        const QString p = CurrentPeriod();
        if (!IsDigits(p, 6))
            return Refuse(Value, QStringLiteral("没有可利用的系统当前年月！"));
        Value = p;
        return true;
    });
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
    QVariant lines; // the member answers no lines: a failed check is no right
    return GuardMember(lines, [&] {
        return FDb->Scalar(QStringLiteral("select count(*) from tbhost_right where f_zybm=? and f_qxbm=?"),
                           {StaffCode, RightCode})
                   .toInt()
            > 0;
    });
}

bool TCoorDispHost::GetStaffRecord(int Selector, QVariant& Data)
{
    return GuardMember(Data, [&] {
        if (Selector != 1)
            return Refuse(Data, QStringLiteral("不支持的职员查询方式"));
        const TPacketData p = SelectBound(
            QStringLiteral("select f_zybm,f_zymc from tbhost_staff where f_zybm=?"), {Data.toString()});
        if (p.Rows.isEmpty())
            return Refuse(Data, QStringLiteral("没有该职员: ") + EchoText(Data.toString()));
        Data = EncodeDataPacket(p.Fields, p.Rows);
        return true;
    });
}

bool TCoorDispHost::GetReportTemplates(const QString& ReportName, QVariant& Data)
{
    return GuardMember(Data, [&] {
        const TPacketData p = SelectBound(
            QStringLiteral("select f_reportname,f_reportinfo from tbhost_report where f_bbmc=? "
                           "order by rowid"),
            {ReportName});
        Data = EncodeDataPacket(p.Fields, p.Rows);
        return true;
    });
}

QVariant TCoorDispHost::GetDatabaseKind() { return FOptions.DatabaseKind; }

bool TCoorDispHost::GetSystemParameters(QVariant& Data)
{
    return GuardMember(Data, [&] {
        const TPacketData p = SelectBound(QStringLiteral("select f_csmc f_Csmc,f_csz from tbSysMsg"), {});
        Data = EncodeDataPacket(p.Fields, p.Rows);
        return true;
    });
}

bool TCoorDispHost::GetDepartmentCodeStructure(QVariant& Value)
{
    // One digit per level: the code length of that level, read from the department tree.
    return GuardMember(Value, [&] {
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
    });
}

bool TCoorDispHost::GetPartnerContact(int Selector, QVariant& Data)
{
    return GuardMember(Data, [&] {
        if (Selector != 1)
            return Refuse(Data, QStringLiteral("不支持的往来单位查询方式"));
        const TPacketData p = SelectBound(
            QStringLiteral("select f_lxr,f_dh,f_cz from tbcsda where f_csbm=?"), {Data.toString()});
        if (p.Rows.isEmpty())
            return Refuse(Data, QStringLiteral("没有该往来单位: ") + EchoText(Data.toString()));
        Data = EncodeDataPacket(p.Fields, p.Rows);
        return true;
    });
}

bool TCoorDispHost::IsGoodsInManagedScope(const QString& DeptCode, const QString& StaffCode,
                                          const QString& GoodsCode)
{
    // A staff member without scope rows manages everything; otherwise the goods code must start
    // with a managed goods prefix for a department that the given one starts with.
    QVariant lines; // the member answers no lines: a failed check is outside the scope
    return GuardMember(lines, [&] {
        TSqliteStmt st(*FDb, QStringLiteral("select f_bmbm,f_spbm from tbhost_scope where f_zybm=?"));
        st.Bind(1, StaffCode);
        bool any = false;
        while (st.Step()) {
            any = true;
            if (DeptCode.startsWith(st.Text(0)) && GoodsCode.startsWith(st.Text(1)))
                return true;
        }
        return !any;
    });
}

bool TCoorDispHost::RunQueryFunction(int FuncNo, QVariant& Data, QVariant& Params)
{
    return GuardMember(Data, [&] {
        const QStringList p = Fields(Params);
        switch (FuncNo) {
        case qfNewBillNo: return HandleNewBillNo(p, Data);
        case qfFirstBill:
        case qfPriorBill:
        case qfNextBill:
        case qfLastBill: return HandleNavigate(FuncNo, p, Data);
        case qfLoadBill: return HandleLoadBill(p, Data);
        case qfJxcList: return HandleJxcList(p, Data, Params);
        case qfStockRates: return HandleStockRates(p, Data);
        case qfQueryScreenOpen: return true;
        case qfFindBill: return HandleFindBill(p, Data);
        case qfCheckSupplierGoods: return HandleCheckSupplierGoods(p, Data);
        case qfLastPurchasePrice: return HandleLastPurchasePrice(p, Data);
        default: return Refuse(Data, QStringLiteral("不支持的查询功能号 %1").arg(FuncNo));
        }
    });
}

bool TCoorDispHost::RunUpdateFunction(int FuncNo, QVariant& Data, QVariant& Params)
{
    return GuardMember(Data, [&] {
        const QStringList p = Fields(Params);
        switch (FuncNo) {
        case ufSaveNewBill: return HandleSaveBill(true, Data);
        case ufDeleteBill: return HandleDeleteBill(p, Data);
        case ufSaveBill: return HandleSaveBill(false, Data);
        case ufConfirmBill:
        case ufTerminateBill:
        case ufSuspendBill: return HandleChangeState(FuncNo, p, Data);
        case ufLoadGoods: return HandleLoadGoods(p, Data);
        default: return Refuse(Data, QStringLiteral("不支持的更新功能号 %1").arg(FuncNo));
        }
    }, UpdateFailure(FuncNo));
}

} // namespace quarnhost
