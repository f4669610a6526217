/*
 * Each ICoorDisp member builds a THostCall and hands it to Answer, together with a lookup key, the
 * member's default answer and a lambda that forwards the call to the host beneath. Answer records
 * the call with its incoming Data and Params, then looks for a queued THostAnswer under the
 * specific key and then under the member name. It then throws, delegates to the host beneath, or
 * writes the answer's Data and Params back. The THostAnswer factories only set fields; what those
 * fields mean is decided in Answer.
 */
#include "support/ScriptedHost.h"

namespace {

// The prefixes keep the four kinds of key apart in the one FAnswers hash: the statement "5"
// becomes "sql:5", and function number 5 becomes "query:5" or "update:5".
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

// Value is the only factory that clears KeepData. Packet, Recordset and Fail build on it, so they
// overwrite the caller's Data, while Ok, Raise, Beneath and Instead leave Data as it came in.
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

// The call returns false, and Data becomes the list of lines.
THostAnswer THostAnswer::Fail(const QStringList& lines)
{
    THostAnswer a = Value(QVariant(lines));
    a.Result = false;
    return a;
}

// Result stays true, but Answer throws before it writes back any Data or Params; a Running action
// still runs first.
THostAnswer THostAnswer::Raise(const QString& message)
{
    THostAnswer a;
    a.Throw = message;
    return a;
}

// With no host beneath, Answer replaces this with the member's fallback, even when
// RefuseUnscripted is set.
THostAnswer THostAnswer::Beneath()
{
    THostAnswer a;
    a.ToBeneath = true;
    return a;
}

// The replacement statement reaches only the beneath lambda. OpenQuery and OpenRecordset pass it
// on; the lambdas of the other members ignore the text.
THostAnswer THostAnswer::Instead(const QString& Sql)
{
    THostAnswer a = Beneath();
    a.InsteadSql = Sql;
    return a;
}

// This matters only for RunQueryFunction and RunUpdateFunction, the two members that pass a Params
// pointer.
THostAnswer& THostAnswer::WithParams(const QVariant& params)
{
    KeepParams = false;
    Params = params;
    return *this;
}

THostAnswer& THostAnswer::Once()
{
    UsedOnce = true;
    return *this;
}

THostAnswer& THostAnswer::Running(std::function<void()> Action)
{
    First = std::move(Action);
    return *this;
}

TScriptedHost::TScriptedHost() = default;

// FBeneath is an ICoorDispPtr, so the host beneath is held by a counted reference while this
// object holds it.
TScriptedHost::TScriptedHost(ICoorDisp* Beneath) : FBeneath(Beneath) {}

// Each registration appends to the queue under its key, so repeated calls queue answers to be used
// in turn rather than replacing them.
void TScriptedHost::On(const QString& member, const THostAnswer& answer) { FAnswers[MemberKey(member)].append(answer); }
void TScriptedHost::OnSql(const QString& sql, const THostAnswer& answer) { FAnswers[SqlKey(sql)].append(answer); }
void TScriptedHost::OnQuery(int funcNo, const THostAnswer& answer) { FAnswers[QueryKey(funcNo)].append(answer); }
void TScriptedHost::OnUpdate(int funcNo, const THostAnswer& answer) { FAnswers[UpdateKey(funcNo)].append(answer); }
// Only the scripted answers are dropped; the recorded calls stay until ClearCalls.
void TScriptedHost::ClearAnswers() { FAnswers.clear(); }

QList<THostCall> TScriptedHost::CallsOf(const QString& member) const
{
    QList<THostCall> out;
    for (const THostCall& c : FCalls)
        if (c.Member == member)
            out.append(c);
    return out;
}

QStringList TScriptedHost::SqlOf(const QString& member) const
{
    QStringList out;
    for (const THostCall& c : FCalls)
        if (c.Member == member)
            out.append(c.Sql);
    return out;
}

QList<int> TScriptedHost::FuncNosOf(const QString& member) const
{
    QList<int> out;
    for (const THostCall& c : FCalls)
        if (c.Member == member)
            out.append(c.FuncNo);
    return out;
}

unsigned long TScriptedHost::References()
{
    // Taking one more reference and releasing it returns the count that Release reports, which
    // equals the count held before the call.
    AddRef();
    return Release();
}

std::optional<THostAnswer> TScriptedHost::Find(const QString& key)
{
    auto it = FAnswers.find(key);
    if (it == FAnswers.end() || it->isEmpty())
        return std::nullopt;
    // Queued answers are used in turn; the last one stays unless it is for once.
    return it->size() > 1 || it->front().UsedOnce ? it->takeFirst() : it->front();
}

bool TScriptedHost::Answer(THostCall call, const QString& key, const THostAnswer& fallback,
                           QVariant* data, QVariant* params, const TBeneathCall& beneath)
{
    // The incoming values are copied into the record before any answer overwrites them, so DataIn
    // and ParamsIn show what the caller passed.
    if (data)
        call.DataIn = *data;
    if (params)
        call.ParamsIn = *params;
    const QString member = call.Member;
    const QString sql = call.Sql;
    FCalls.append(call);
    std::optional<THostAnswer> a;
    // Members without a specific key pass an empty one and are looked up by member name only; a
    // specific key with no answer also falls back to the member name.
    if (!key.isEmpty())
        a = Find(key);
    if (!a)
        a = Find(MemberKey(member));
    // The Running action comes before the throw and before delegation, so it also runs for Raise,
    // Beneath and Instead answers.
    if (a && a->First)
        a->First();
    if (a && !a->Throw.isEmpty())
        throw EOleException(a->Throw);
    // With a host beneath, unscripted calls and Beneath answers go down to it and RefuseUnscripted
    // is not consulted. A host alone refuses an unscripted call only when RefuseUnscripted is set,
    // and otherwise uses the fallback.
    if (!a || a->ToBeneath) {
        if (FBeneath)
            return beneath(a && !a->InsteadSql.isEmpty() ? a->InsteadSql : sql);
        if (!a && RefuseUnscripted)
            return false;
        a = fallback;
    }
    // Every fallback built here has KeepParams set, so Params changes only through WithParams.
    if (data && !a->KeepData)
        *data = a->Data;
    if (params && !a->KeepParams)
        *params = a->Params;
    return a->Result;
}

bool TScriptedHost::OpenQuery(const QVariant& Sql, QVariant& Data)
{
    const THostCall c = MakeCall(QStringLiteral("OpenQuery"), Sql.toString());
    // The key is the exact statement text, so a scripted answer must match it character for
    // character. The default is an empty packet with no fields.
    return Answer(c, SqlKey(Sql.toString()), THostAnswer::Packet({}, {}), &Data, nullptr,
                  [&](const QString& Text) { return FBeneath->OpenQuery(Text, Data); });
}

bool TScriptedHost::OpenRecordset(const QString& Sql, QVariant& Data)
{
    const THostCall c = MakeCall(QStringLiteral("OpenRecordset"), Sql);
    return Answer(c, SqlKey(Sql), THostAnswer::Recordset({}, {}), &Data, nullptr,
                  [&](const QString& Text) { return FBeneath->OpenRecordset(Text, Data); });
}

bool TScriptedHost::GetCurrentYearMonth(QVariant& Value)
{
    // The defaults are read from the public fields at each call, so a test can change YearMonth,
    // Date or DateTime after construction.
    return Answer(MakeCall(QStringLiteral("GetCurrentYearMonth")), {}, THostAnswer::Value(YearMonth), &Value,
                  nullptr, [&](const QString&) { return FBeneath->GetCurrentYearMonth(Value); });
}

bool TScriptedHost::GetCurrentDate(QVariant& Value)
{
    return Answer(MakeCall(QStringLiteral("GetCurrentDate")), {}, THostAnswer::Value(Date), &Value, nullptr,
                  [&](const QString&) { return FBeneath->GetCurrentDate(Value); });
}

bool TScriptedHost::GetCurrentDateTime(QVariant& Value)
{
    return Answer(MakeCall(QStringLiteral("GetCurrentDateTime")), {}, THostAnswer::Value(DateTime), &Value,
                  nullptr, [&](const QString&) { return FBeneath->GetCurrentDateTime(Value); });
}

bool TScriptedHost::CheckUserRight(const QString& StaffCode, const QString& RightCode)
{
    const THostCall c = MakeCall(QStringLiteral("CheckUserRight"), {}, -1, {StaffCode, RightCode});
    // No Data pointer is passed, so only an answer's Result counts; the default Ok returns true.
    return Answer(c, {}, THostAnswer::Ok(), nullptr, nullptr,
                  [&](const QString&) { return FBeneath->CheckUserRight(StaffCode, RightCode); });
}

bool TScriptedHost::GetStaffRecord(int Selector, QVariant& Data)
{
    const THostCall c = MakeCall(QStringLiteral("GetStaffRecord"), {}, -1, {QString::number(Selector)});
    // The default is a packet with the single string field f_zymc and no rows.
    return Answer(c, {}, THostAnswer::Packet({{QStringLiteral("f_zymc"), ftString, 20}}, {}), &Data, nullptr,
                  [&](const QString&) { return FBeneath->GetStaffRecord(Selector, Data); });
}

bool TScriptedHost::GetReportTemplates(const QString& ReportName, QVariant& Data)
{
    const THostCall c = MakeCall(QStringLiteral("GetReportTemplates"), {}, -1, {ReportName});
    return Answer(c, {},
                  THostAnswer::Packet({{QStringLiteral("f_reportname"), ftString, 50},
                                       {QStringLiteral("f_reportinfo"), ftString, 0}},
                                      {}),
                  &Data, nullptr, [&](const QString&) { return FBeneath->GetReportTemplates(ReportName, Data); });
}

QVariant TScriptedHost::GetDatabaseKind()
{
    // The kind is passed as the Data argument and the bool from Answer is ignored. A scripted
    // Value replaces it; when the host alone refuses, it stays DatabaseKind; a Fail answer makes
    // the returned kind its list of lines. The beneath lambda writes the real kind and reports
    // success.
    QVariant kind = DatabaseKind;
    Answer(MakeCall(QStringLiteral("GetDatabaseKind")), {}, THostAnswer::Value(DatabaseKind), &kind, nullptr,
           [&](const QString&) {
               kind = FBeneath->GetDatabaseKind();
               return true;
           });
    return kind;
}

bool TScriptedHost::GetSystemParameters(QVariant& Data)
{
    return Answer(MakeCall(QStringLiteral("GetSystemParameters")), {},
                  THostAnswer::Packet({{QStringLiteral("f_Csmc"), ftString, 40},
                                       {QStringLiteral("f_csz"), ftString, 255}},
                                      {}),
                  &Data, nullptr, [&](const QString&) { return FBeneath->GetSystemParameters(Data); });
}

bool TScriptedHost::GetDepartmentCodeStructure(QVariant& Value)
{
    // The default is the fixed string "2222", returned as the value.
    return Answer(MakeCall(QStringLiteral("GetDepartmentCodeStructure")), {},
                  THostAnswer::Value(QStringLiteral("2222")), &Value, nullptr,
                  [&](const QString&) { return FBeneath->GetDepartmentCodeStructure(Value); });
}

bool TScriptedHost::GetPartnerContact(int Selector, QVariant& Data)
{
    const THostCall c = MakeCall(QStringLiteral("GetPartnerContact"), {}, -1, {QString::number(Selector)});
    return Answer(c, {},
                  THostAnswer::Packet({{QStringLiteral("f_lxr"), ftString, 20},
                                       {QStringLiteral("f_dh"), ftString, 20},
                                       {QStringLiteral("f_cz"), ftString, 20}},
                                      {}),
                  &Data, nullptr, [&](const QString&) { return FBeneath->GetPartnerContact(Selector, Data); });
}

bool TScriptedHost::RunQueryFunction(int FuncNo, QVariant& Data, QVariant& Params)
{
    const THostCall c = MakeCall(QStringLiteral("RunQueryFunction"), {}, FuncNo);
    // The specific key is the function number. The default Ok leaves both Data and Params as the
    // caller passed them and returns true.
    return Answer(c, QueryKey(FuncNo), THostAnswer::Ok(), &Data, &Params,
                  [&](const QString&) { return FBeneath->RunQueryFunction(FuncNo, Data, Params); });
}

bool TScriptedHost::RunUpdateFunction(int FuncNo, QVariant& Data, QVariant& Params)
{
    const THostCall c = MakeCall(QStringLiteral("RunUpdateFunction"), {}, FuncNo);
    return Answer(c, UpdateKey(FuncNo), THostAnswer::Ok(), &Data, &Params,
                  [&](const QString&) { return FBeneath->RunUpdateFunction(FuncNo, Data, Params); });
}

bool TScriptedHost::IsGoodsInManagedScope(const QString& DeptCode, const QString& StaffCode,
                                          const QString& GoodsCode)
{
    const THostCall c = MakeCall(QStringLiteral("IsGoodsInManagedScope"), {}, -1, {DeptCode, StaffCode, GoodsCode});
    // Without a script the default Ok makes every goods code count as in scope.
    return Answer(c, {}, THostAnswer::Ok(), nullptr, nullptr, [&](const QString&) {
        return FBeneath->IsGoodsInManagedScope(DeptCode, StaffCode, GoodsCode);
    });
}
