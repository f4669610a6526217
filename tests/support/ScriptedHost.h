#pragma once
// A host that records every call and answers as the test says: the one host double of the tests.
//
//   auto host = MakeCom<TScriptedHost>();
//   host->OnSql("select ...", THostAnswer::Packet({{"f_zymc", ftString, 20}}, {{"张三"}}));
//   host->OnQuery(5, THostAnswer::Fail({"单据不存在"}));
//   host->On("GetDatabaseKind", THostAnswer::Value("DB2"));
//   ... run the code ...
//   host->Calls()  // every call, in order
//
// Over a real host (the SQLite host on a fixture), it records what the screens ask and lets the
// host beneath answer whatever the test does not script:
//
//   auto host = MakeCom<TScriptedHost>(SqlHost.get());
//   host->OnUpdate(ufSaveBill, THostAnswer::Fail({"数据库忙"}).Once());  // then the real save
//
// Lookup order for an answer: SQL text (OpenQuery, OpenRecordset), then FuncNo (RunQueryFunction
// / RunUpdateFunction), then member name. Several answers queued under one key are used in turn;
// the last one stays unless it is marked Once. Without an answer the host beneath answers, and a
// host alone gives the default of the member (or refuses, with RefuseUnscripted).

#include "platform/data/DataPacket.h"
#include "platform/data/Recordset.h"
#include "model/VornaskMIS_TLB.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

struct THostCall {
    QString Member;
    QString Sql;
    int FuncNo = -1;
    QVariant DataIn;
    QVariant ParamsIn;
    QStringList Args;  // other arguments as text (selector, codes, report name)
};

struct THostAnswer {
    bool Result = true;
    bool KeepData = true;  // leave the Data argument as it came in
    QVariant Data;
    bool KeepParams = true;
    QVariant Params;
    QString Throw;               // non-empty: the call raises EOleException with this text
    bool ToBeneath = false;      // the host beneath answers (a host alone: the default)
    QString InsteadSql;          // with ToBeneath: the statement it runs in place of the one asked
    bool UsedOnce = false;       // taken from its queue even as the last one
    std::function<void()> First; // runs when the answer is given, before anything else

    static THostAnswer Ok() { return {}; }
    static THostAnswer Value(const QVariant& v);  // Data out (or the return of GetDatabaseKind)
    static THostAnswer Packet(const QList<TFieldDef>& fields, const QList<QVariantList>& rows);
    static THostAnswer Recordset(const QList<TFieldDef>& fields, const QList<QVariantList>& rows);
    static THostAnswer Fail(const QStringList& lines);
    static THostAnswer Raise(const QString& message);
    static THostAnswer Beneath();
    static THostAnswer Instead(const QString& Sql);
    THostAnswer& WithParams(const QVariant& params);
    THostAnswer& Once();
    THostAnswer& Running(std::function<void()> Action);
};

class TScriptedHost : public TCoorDispRefCounted<ICoorDisp> {
public:
    TScriptedHost();
    explicit TScriptedHost(ICoorDisp* Beneath);

    // --- scripting
    void On(const QString& member, const THostAnswer& answer);
    void OnSql(const QString& sql, const THostAnswer& answer);
    void OnQuery(int funcNo, const THostAnswer& answer);   // RunQueryFunction
    void OnUpdate(int funcNo, const THostAnswer& answer);  // RunUpdateFunction
    void ClearAnswers();

    // The defaults of a host alone.
    QString DatabaseKind = QStringLiteral("SQLSERVER");
    QString YearMonth = QStringLiteral("202403");
    QString Date = QStringLiteral("20240310");
    QString DateTime = QStringLiteral("2024-03-10 09:30:00");
    // A host alone refuses every call it has no answer for (false, the arguments untouched);
    // the database kind is still DatabaseKind.
    bool RefuseUnscripted = false;

    // --- what happened
    const QList<THostCall>& Calls() const { return FCalls; }
    QList<THostCall> CallsOf(const QString& member) const;
    QStringList SqlOf(const QString& member) const;  // the statement texts of its calls
    QList<int> FuncNosOf(const QString& member) const;
    const THostCall& LastCall() const { return FCalls.back(); }
    void ClearCalls() { FCalls.clear(); }
    // The number of counted references now held.
    unsigned long References();

    // --- ICoorDisp
    bool OpenQuery(const QVariant& Sql, QVariant& Data) override;
    bool OpenRecordset(const QString& Sql, QVariant& Data) override;
    bool GetCurrentYearMonth(QVariant& Value) override;
    bool GetCurrentDate(QVariant& Value) override;
    bool GetCurrentDateTime(QVariant& Value) override;
    bool CheckUserRight(const QString& StaffCode, const QString& RightCode) override;
    bool GetStaffRecord(int Selector, QVariant& Data) override;
    bool GetReportTemplates(const QString& ReportName, QVariant& Data) override;
    QVariant GetDatabaseKind() override;
    bool GetSystemParameters(QVariant& Data) override;
    bool GetDepartmentCodeStructure(QVariant& Value) override;
    bool GetPartnerContact(int Selector, QVariant& Data) override;
    bool RunQueryFunction(int FuncNo, QVariant& Data, QVariant& Params) override;
    bool RunUpdateFunction(int FuncNo, QVariant& Data, QVariant& Params) override;
    bool IsGoodsInManagedScope(const QString& DeptCode, const QString& StaffCode,
                               const QString& GoodsCode) override;

private:
    // The host beneath answering a call: given the statement to run (the one asked, or the
    // answer's own), it sets the call's out arguments and returns its result.
    using TBeneathCall = std::function<bool(const QString& Sql)>;
    // Records the call, finds the answer and applies it to Data/Params, or lets the host beneath
    // answer, or applies the fallback.
    bool Answer(THostCall call, const QString& key, const THostAnswer& fallback, QVariant* data,
                QVariant* params, const TBeneathCall& beneath);
    std::optional<THostAnswer> Find(const QString& key);

    ICoorDispPtr FBeneath;
    QList<THostCall> FCalls;
    QHash<QString, QList<THostAnswer>> FAnswers;
};
