#include "support/ScriptedHost.h"

namespace {

QString SqlKey(const QString& sql) { return QStringLiteral("sql:") + sql; }
QString QueryKey(int n) { return QStringLiteral("query:%1").arg(n); }
QString UpdateKey(int n) { return QStringLiteral("update:%1").arg(n); }
QString MemberKey(const QString& m) { return QStringLiteral("member:") + m; }

THostCall MakeCall(const QString& member, const QString& sql = {}, int funcNo = -1,
                   const QStringList& args = {})
{
    THostCall c;
    c.Member = member;
    c.Sql = sql;
    c.FuncNo = funcNo;
    c.Args = args;
    return c;
}

}  // namespace

THostAnswer THostAnswer::Value(const QVariant& v)
{
    THostAnswer a;
    a.KeepData = false;
    a.Data = v;
    return a;
}

THostAnswer THostAnswer::Packet(const QList<TFieldDef>& fields, const QList<QVariantList>& rows)
{
    return Value(QVariant(EncodeDataPacket(fields, rows)));
}

THostAnswer THostAnswer::Recordset(const QList<TFieldDef>& fields, const QList<QVariantList>& rows)
{
    return Value(RecordsetToVariant(TMemoryRecordset::Create(fields, rows)));
}

THostAnswer THostAnswer::Fail(const QStringList& lines)
{
    THostAnswer a = Value(QVariant(lines));
    a.Result = false;
    return a;
}

THostAnswer THostAnswer::Raise(const QString& message)
{
    THostAnswer a;
    a.Throw = message;
    return a;
}

THostAnswer& THostAnswer::WithParams(const QVariant& params)
{
    KeepParams = false;
    Params = params;
    return *this;
}

TScriptedHost::TScriptedHost() = default;

void TScriptedHost::On(const QString& member, const THostAnswer& answer) { FAnswers[MemberKey(member)].append(answer); }
void TScriptedHost::OnSql(const QString& sql, const THostAnswer& answer) { FAnswers[SqlKey(sql)].append(answer); }
void TScriptedHost::OnQuery(int funcNo, const THostAnswer& answer) { FAnswers[QueryKey(funcNo)].append(answer); }
void TScriptedHost::OnUpdate(int funcNo, const THostAnswer& answer) { FAnswers[UpdateKey(funcNo)].append(answer); }
void TScriptedHost::ClearAnswers() { FAnswers.clear(); }

QList<THostCall> TScriptedHost::CallsOf(const QString& member) const
{
    QList<THostCall> out;
    for (const THostCall& c : FCalls)
        if (c.Member == member)
            out.append(c);
    return out;
}

std::optional<THostAnswer> TScriptedHost::Find(const QString& key)
{
    auto it = FAnswers.find(key);
    if (it == FAnswers.end() || it->isEmpty())
        return std::nullopt;
    // Queued answers are used in turn; the last one stays.
    return it->size() > 1 ? it->takeFirst() : it->front();
}

bool TScriptedHost::Answer(THostCall call, const QString& key, const THostAnswer& fallback,
                           QVariant* data, QVariant* params, QVariant* returned)
{
    if (data)
        call.DataIn = *data;
    if (params)
        call.ParamsIn = *params;
    const QString member = call.Member;
    FCalls.append(call);
    std::optional<THostAnswer> a;
    if (!key.isEmpty())
        a = Find(key);
    if (!a)
        a = Find(MemberKey(member));
    const THostAnswer answer = a.value_or(fallback);
    if (!answer.Throw.isEmpty())
        throw EOleException(answer.Throw);
    if (returned)
        *returned = answer.Data;
    if (data && !answer.KeepData)
        *data = answer.Data;
    if (params && !answer.KeepParams)
        *params = answer.Params;
    return answer.Result;
}

bool TScriptedHost::OpenQuery(const QVariant& Sql, QVariant& Data)
{
    const THostCall c = MakeCall(QStringLiteral("OpenQuery"), Sql.toString(), -1, QStringList{});
    return Answer(c, SqlKey(Sql.toString()), THostAnswer::Packet({}, {}), &Data, nullptr);
}

bool TScriptedHost::OpenRecordset(const QString& Sql, QVariant& Data)
{
    const THostCall c = MakeCall(QStringLiteral("OpenRecordset"), Sql, -1, QStringList{});
    return Answer(c, SqlKey(Sql), THostAnswer::Recordset({}, {}), &Data, nullptr);
}

bool TScriptedHost::GetCurrentYearMonth(QVariant& Value)
{
    return Answer(MakeCall(QStringLiteral("GetCurrentYearMonth")), {}, THostAnswer::Value(YearMonth), &Value, nullptr);
}

bool TScriptedHost::GetCurrentDate(QVariant& Value)
{
    return Answer(MakeCall(QStringLiteral("GetCurrentDate")), {}, THostAnswer::Value(Date), &Value, nullptr);
}

bool TScriptedHost::GetCurrentDateTime(QVariant& Value)
{
    return Answer(MakeCall(QStringLiteral("GetCurrentDateTime")), {}, THostAnswer::Value(DateTime), &Value, nullptr);
}

bool TScriptedHost::CheckUserRight(const QString& StaffCode, const QString& RightCode)
{
    const THostCall c = MakeCall(QStringLiteral("CheckUserRight"), QString(), -1, QStringList{StaffCode, RightCode});
    return Answer(c, {}, THostAnswer::Ok(), nullptr, nullptr);
}

bool TScriptedHost::GetStaffRecord(int Selector, QVariant& Data)
{
    const THostCall c = MakeCall(QStringLiteral("GetStaffRecord"), QString(), -1, QStringList{QString::number(Selector)});
    return Answer(c, {}, THostAnswer::Packet({{QStringLiteral("f_zymc"), ftString, 20}}, {}), &Data, nullptr);
}

bool TScriptedHost::GetReportTemplates(const QString& ReportName, QVariant& Data)
{
    const THostCall c = MakeCall(QStringLiteral("GetReportTemplates"), QString(), -1, QStringList{ReportName});
    return Answer(c, {},
                  THostAnswer::Packet({{QStringLiteral("f_reportname"), ftString, 50},
                                       {QStringLiteral("f_reportinfo"), ftString, 0}},
                                      {}),
                  &Data, nullptr);
}

QVariant TScriptedHost::GetDatabaseKind()
{
    QVariant kind;
    Answer(MakeCall(QStringLiteral("GetDatabaseKind")), {}, THostAnswer::Value(DatabaseKind), nullptr, nullptr, &kind);
    return kind;
}

bool TScriptedHost::GetSystemParameters(QVariant& Data)
{
    return Answer(MakeCall(QStringLiteral("GetSystemParameters")), {},
                  THostAnswer::Packet({{QStringLiteral("f_Csmc"), ftString, 40},
                                       {QStringLiteral("f_csz"), ftString, 255}},
                                      {}),
                  &Data, nullptr);
}

bool TScriptedHost::GetDepartmentCodeStructure(QVariant& Value)
{
    return Answer(MakeCall(QStringLiteral("GetDepartmentCodeStructure")), {},
                  THostAnswer::Value(QStringLiteral("2222")), &Value, nullptr);
}

bool TScriptedHost::GetPartnerContact(int Selector, QVariant& Data)
{
    const THostCall c = MakeCall(QStringLiteral("GetPartnerContact"), QString(), -1, QStringList{QString::number(Selector)});
    return Answer(c, {},
                  THostAnswer::Packet({{QStringLiteral("f_lxr"), ftString, 20},
                                       {QStringLiteral("f_dh"), ftString, 20},
                                       {QStringLiteral("f_cz"), ftString, 20}},
                                      {}),
                  &Data, nullptr);
}

bool TScriptedHost::RunQueryFunction(int FuncNo, QVariant& Data, QVariant& Params)
{
    const THostCall c = MakeCall(QStringLiteral("RunQueryFunction"), QString(), FuncNo, QStringList{});
    return Answer(c, QueryKey(FuncNo), THostAnswer::Ok(), &Data, &Params);
}

bool TScriptedHost::RunUpdateFunction(int FuncNo, QVariant& Data, QVariant& Params)
{
    const THostCall c = MakeCall(QStringLiteral("RunUpdateFunction"), QString(), FuncNo, QStringList{});
    return Answer(c, UpdateKey(FuncNo), THostAnswer::Ok(), &Data, &Params);
}

bool TScriptedHost::IsGoodsInManagedScope(const QString& DeptCode, const QString& StaffCode,
                                          const QString& GoodsCode)
{
    const THostCall c = MakeCall(QStringLiteral("IsGoodsInManagedScope"), QString(), -1, QStringList{DeptCode, StaffCode, GoodsCode});
    return Answer(c, {}, THostAnswer::Ok(), nullptr, nullptr);
}
