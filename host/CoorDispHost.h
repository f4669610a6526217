#pragma once
// The host stand-in's automation object: ICoorDisp over one SQLite database file.
//
//   THostOptions opt;
//   opt.DatabasePath = "/path/demo.db";      // created with its schema when missing
//   opt.OperatorCode = "0001";
//   opt.Clock = QDateTime(...);              // fixed clock; invalid = the system clock
//   opt.DatabaseKind = "SQLSERVER";          // or "DB2": the dialect the plug-in writes
//   ICoorDispPtr host = TCoorDispHost::Create(opt);
//
//   TCoorDispHost::CreateDemoDatabase(path, demoOptions);  // (re)creates the demo database
//
// SELECT texts pass through the dialect adapter (SqlDialect.h). Every write is one transaction;
// a refused or failed call answers false with its message lines (QStringList) in Data: every
// member runs its work through GuardMember, so no exception leaves the host object.

#include "host/HostSchema.h"
#include "host/SqliteDb.h"
#include "model/HostProtocol.h"
#include "model/VornaskMIS_TLB.h"

#include "platform/data/DataPacket.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <unordered_map>
#include <vector>

namespace quarnhost {

class TResultTyper;

// A refusal: the message as the one line of Data, and false.
inline bool Refuse(QVariant& Data, const QString& message)
{
    Data = QStringList{message};
    return false;
}

// The one error path of the host's members: runs Work and answers its result; any exception
// it throws becomes the answer false with its message (after Prefix) as the lines of Data, in
// the user's words. An error that SQLite reported comes in two lines: what failed (Prefix, else a
// failed read), then why; the words of SQLite, of the data layer and of the standard library go
// to the log instead.
template <class TWork>
bool GuardMember(QVariant& Data, TWork&& Work, const QString& Prefix = QString())
{
    QString message;
    try {
        return Work();
    } catch (const EHostSqlError& e) {
        if (e.IsFromSqlite()) {
            LogSqliteFailure(e);
            Data = e.Lines(Prefix.isEmpty() ? QStringLiteral("读取数据失败。") : Prefix);
            return false;
        }
        message = e.Message();
    } catch (const EOleException& e) {
        message = e.Message();
    } catch (const EDatabaseError& e) {
        LogHostFailure(e.Message());
        message = QStringLiteral("数据包有误，无法读取。");
    } catch (const std::bad_alloc&) {
        message = QStringLiteral("内存不足。");
    } catch (const std::exception& e) {
        LogHostFailure(QString::fromUtf8(e.what()));
    } catch (...) {
    }
    if (message.isEmpty())
        message = QStringLiteral("主机执行出错");
    return Refuse(Data, Prefix + message);
}

struct THostOptions {
    QString DatabasePath;
    QString OperatorCode;
    QDateTime Clock; // fixed date-time; invalid: the system clock
    QString DatabaseKind = QStringLiteral("SQLSERVER");
    // How many parts a read that can be split runs in side by side (TSplitRead), each on a
    // connection of its own: 0 as many as the machine has cores free at the time, never more
    // than it has; 1 none.
    int ReadParts = 0;
};

// A stretch of time in which the host read with Threads threads (seconds of a steady clock).
struct TOwnRun {
    double Start = 0;
    double End = 0;
    int Threads = 1;
};

// What the runs add to the machine's 1-minute load average at Now: the kernel averages the
// runnable threads with a decay of one minute, so a run of n threads adds
// n * (exp(-(Now-End)/60) - exp(-(Now-Start)/60)).
double OwnLoadAverage(const std::vector<TOwnRun>& Runs, double Now);

class TCoorDispHost : public TCoorDispRefCounted<ICoorDisp> {
public:
    explicit TCoorDispHost(const THostOptions& options);
    ~TCoorDispHost() override;

    static TComPtr<TCoorDispHost> Create(const THostOptions& options);
    // Replaces the file (a SQLite database or an empty file; anything else is refused with
    // EHostSqlError) by a new demo database.
    static void CreateDemoDatabase(const QString& path, const TDemoOptions& options);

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

    // Runs one read-only statement of the plug-in's dialect; throws EHostSqlError.
    TPacketData Select(const QString& sql);
    TRecordStore SelectStore(const QString& sql);
    // The same for a recordset: in parts side by side where the statement allows it.
    TRecordStore ReadRecordset(const QString& sql);
    // How many parts the next read that can be split runs in.
    int ReadParts() const;
    // How many parts the latest recordset was read in: 1 when it was read whole.
    int LastReadParts() const { return FLastReadParts; }
    TSqliteDb& Db() { return *FDb; }
    QDateTime Now() const;

private:
    // A member's work through GuardMember, refused while a recordset is being read (a timer
    // that calls the host during that wait).
    template <class TWork>
    bool Serve(QVariant& Data, TWork&& Work, const QString& Prefix = QString())
    {
        if (FBusy)
            return Refuse(Data, QStringLiteral("宿主正在执行查询，请稍候再试。"));
        return GuardMember(Data, std::forward<TWork>(Work), Prefix);
    }
    // The read of a split statement, none where it is not split.
    std::optional<TRecordStore> ReadInParts(const QString& sql);
    // Esc during a read: every connection reading stops.
    void CancelRead();
    // A connection taking part in the read that CancelRead stops (RAII).
    class TReading;

    // The host's own reads: bound parameters, column names as SQLite reports them.
    TPacketData SelectBound(const QString& sql, const QVariantList& args);
    TRecordStore SelectBoundStore(const QString& sql, const QVariantList& args);
    QString CurrentPeriod();

    // The numbered operations (HostProtocol.h), one handler each.
    bool HandleNewBillNo(const QStringList& p, QVariant& Data);
    bool HandleNavigate(int FuncNo, const QStringList& p, QVariant& Data);
    bool HandleLoadBill(const QStringList& p, QVariant& Data);
    bool HandleJxcList(const QStringList& p, QVariant& Data, QVariant& Params);
    bool HandleStockRates(const QStringList& p, QVariant& Data);
    bool HandleFindBill(const QStringList& p, QVariant& Data);
    bool HandleCheckSupplierGoods(const QStringList& p, QVariant& Data);
    bool HandleLastPurchasePrice(const QStringList& p, QVariant& Data);
    bool HandleSaveBill(bool isNew, QVariant& Data);
    // The save's steps: the packet checked against the master data, the head written, the lines
    // written; each false with Data saying why.
    struct TBillSave;
    bool CheckBillSave(TBillSave& save, QVariant& Data);
    bool WriteBillHead(TBillSave& save, QVariant& Data);
    bool WriteBillLines(const TBillSave& save, QVariant& Data);
    bool HandleDeleteBill(const QStringList& p, QVariant& Data);
    bool HandleChangeState(int FuncNo, const QStringList& p, QVariant& Data);
    bool HandleLoadGoods(const QStringList& p, QVariant& Data);

public:
    struct TStockRates {
        double Kcsl = 0, Mlv = 0, Zzl = 0, Jcl = 0;
    };

private:
    TStockRates StockRates(const QString& period, const QString& dept, const QString& goods);
    // The largest save stamp of the database as the current read transaction sees it.
    qint64 LatestStamp();
    // The orders of a recordset this workstation now has before it, each as of Stamp.
    void NoteSeen(const TRecordStore& rows, qint64 stamp);
    // True when this workstation showed the order and it was saved elsewhere since.
    bool SavedSinceSeen(const QString& bill);
    QString NextBillNo(const QString& period);
    QString HeadOfficeDept();

    THostOptions FOptions;
    std::unique_ptr<TSqliteDb> FDb;
    // Connections for the parts of a read, opened as they are first needed and kept.
    std::vector<std::unique_ptr<TSqliteDb>> FReaders;
    // A recordset is being read on another thread (the database is its meanwhile).
    bool FBusy = false;
    int FLastReadParts = 0;
    // The host's own recent reads: the load they leave behind is not taken for other programs'.
    std::vector<TOwnRun> FOwnRuns;
    // The stamp (LatestStamp) the latest recordset was read as of.
    qint64 FLastReadStamp = 0;
    std::atomic<bool> FCancelled{false};
    std::mutex FReadingMutex;
    std::vector<sqlite3*> FReading;
    std::unique_ptr<TResultTyper> FTyper;
    // The plug-in's statements by their text, adapted and prepared; and by their parameterized
    // text (ParameterizeSql), null where that form asks for other parameters than its literals.
    struct TPrepared;
    std::unique_ptr<TPrepared> Prepare(const QString& sql);
    // The kept statement for the text, and the values to bind to it.
    TPrepared& Kept(const QString& sql, QVariantList& values);
    TRecordStore ReadKept(TPrepared& p, const QVariantList& values);
    void ReadKept(TPrepared& p, const QVariantList& values, TRecordStore& store);
    std::unordered_map<QString, std::unique_ptr<TPrepared>> FPrepared;
    std::unordered_map<QString, std::unique_ptr<TPrepared>> FShared;
    // The shapes (TLiteralShape) of the latest texts that found a shared statement, latest
    // first, each with that statement: the next text of one of them needs no parameterizing.
    struct TShaped;
    std::vector<TShaped> FShapes;
    // Per bill number, the save stamp (tbhost_billstamp) the order had, at most, when this
    // workstation last showed it: loaded (qfLoadBill) or listed in a recordset. Stamps only grow,
    // so a larger one now is a save made elsewhere since, which neither a change nor a state
    // change may go over unseen.
    QHash<QString, qint64> FSeenStamps;
};

} // namespace quarnhost
