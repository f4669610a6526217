#pragma once
// A host that records every call and answers as the test says.
//
//   auto host = MakeCom<TScriptedHost>();
//   host->OnSql("select ...", THostAnswer::Packet({{"f_zymc", ftString, 20}}, {{"张三"}}));
//   host->OnQuery(5, THostAnswer::Fail({"单据不存在"}));
//   host->On("GetDatabaseKind", THostAnswer::Value("DB2"));
//   ... run the code ...
//   host->Calls()  // every call, in order
//
// Lookup order for an answer: SQL text (OpenQuery, OpenRecordset), then FuncNo (RunQueryFunction
// / RunUpdateFunction), then member name, then the default. Several answers queued under one key
// are used in turn; the last one stays.

#include "platform/data/DataPacket.h"
#include "platform/data/Recordset.h"
#include "model/VornaskMIS_TLB.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>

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
    QString Throw;  // non-empty: the call raises EOleException with this text

    static THostAnswer Ok() { return {}; }
    static THostAnswer Value(const QVariant& v);  // Data out (or the return of GetDatabaseKind)
    static THostAnswer Packet(const QList<TFieldDef>& fields, const QList<QVariantList>& rows);
    static THostAnswer Recordset(const QList<TFieldDef>& fields, const QList<QVariantList>& rows);
    static THostAnswer Fail(const QStringList& lines);
    static THostAnswer Raise(const QString& message);
    THostAnswer& WithParams(const QVariant& params);
};

class TScriptedHost : public TCoorDispRefCounted<ICoorDisp> {
public:
    TScriptedHost();

    // --- scripting
    void On(const QString& member, const THostAnswer& answer);
    void OnSql(const QString& sql, const THostAnswer& answer);
    void OnQuery(int funcNo, const THostAnswer& answer);   // RunQueryFunction
    void OnUpdate(int funcNo, const THostAnswer& answer);  // RunUpdateFunction
    void ClearAnswers();

    QString DatabaseKind = QStringLiteral("SQLSERVER");
    QString YearMonth = QStringLiteral("202403");
    QString Date = QStringLiteral("20240310");
    QString DateTime = QStringLiteral("2024-03-10 09:30:00");

    // --- what happened
    const QList<THostCall>& Calls() const { return FCalls; }
    QList<THostCall> CallsOf(const QString& member) const;
    const THostCall& LastCall() const { return FCalls.back(); }
    void ClearCalls() { FCalls.clear(); }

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
    // Records the call, finds the answer (or the fallback) and applies it to Data/Params.
    bool Answer(THostCall call, const QString& key, const THostAnswer& fallback, QVariant* data,
                QVariant* params, QVariant* returned = nullptr);
    std::optional<THostAnswer> Find(const QString& key);

    QList<THostCall> FCalls;
    QHash<QString, QList<THostAnswer>> FAnswers;
};
