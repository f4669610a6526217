#pragma once
// The host's automation interface as the library calls it. Each member keeps the number the host
// dispatches it under. A member answers the host's success flag; on false the var Data argument
// holds the host's message lines (QStringList). "Unassigned" is an invalid QVariant.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <stdexcept>
#include <utility>

#define QUARN_VISIBLE __attribute__((visibility("default")))

// The host could not run a call at all (the late-bound invocation itself failed).
class QUARN_VISIBLE EOleException : public std::runtime_error {
public:
    explicit EOleException(const QString& message)
        : std::runtime_error(message.toStdString()), FMessage(message) {}
    QString Message() const { return FMessage; }

private:
    QString FMessage;
};

class QUARN_VISIBLE ICoorDisp {
public:
    // Counted references, as the host object lives across the library boundary.
    virtual unsigned long AddRef() = 0;
    virtual unsigned long Release() = 0;

    // $60020000: Sql is the text of one SELECT; Data out: data packet (QByteArray).
    virtual bool OpenQuery(const QVariant& Sql, QVariant& Data) = 0;
    // 3: Data out: the recordset object (RecordsetPtr of the data layer).
    virtual bool OpenRecordset(const QString& Sql, QVariant& Data) = 0;
    // 4: Value out: yyyymm.
    virtual bool GetCurrentYearMonth(QVariant& Value) = 0;
    // 5: Value out: a text whose first 8 characters are yyyymmdd.
    virtual bool GetCurrentDate(QVariant& Value) = 0;
    // 6: Value out: date-time text.
    virtual bool GetCurrentDateTime(QVariant& Value) = 0;
    // 8: true when the staff member holds the right (e.g. "9001").
    virtual bool CheckUserRight(const QString& StaffCode, const QString& RightCode) = 0;
    // 10: Data in: the staff code; out: packet with f_zymc.
    virtual bool GetStaffRecord(int Selector, QVariant& Data) = 0;
    // 17: Data out: packet f_reportname, f_reportinfo.
    virtual bool GetReportTemplates(const QString& ReportName, QVariant& Data) = 0;
    // 20: "SQLSERVER", "DB2" or "ORACLE".
    virtual QVariant GetDatabaseKind() = 0;
    // 100: Data out: packet f_Csmc, f_csz.
    virtual bool GetSystemParameters(QVariant& Data) = 0;
    // 105: Value out: first character = digit count of a level-1 department code.
    virtual bool GetDepartmentCodeStructure(QVariant& Value) = 0;
    // 128: Data in: the supplier code; out: packet f_lxr, f_dh, f_cz.
    virtual bool GetPartnerContact(int Selector, QVariant& Data) = 0;
    // 341: numbered read operation.
    virtual bool RunQueryFunction(int FuncNo, QVariant& Data, QVariant& Params) = 0;
    // 342: numbered write operation (and the goods load-in).
    virtual bool RunUpdateFunction(int FuncNo, QVariant& Data, QVariant& Params) = 0;
    // 343: true when the goods lies in the operator's managed range.
    virtual bool IsGoodsInManagedScope(const QString& DeptCode, const QString& StaffCode,
                                       const QString& GoodsCode) = 0;

protected:
    virtual ~ICoorDisp() = default;
};

// The usual reference counting for implementations.
template <class TBase = ICoorDisp>
class TCoorDispRefCounted : public TBase {
public:
    unsigned long AddRef() override { return ++FRefCount; }
    unsigned long Release() override
    {
        const unsigned long n = --FRefCount;
        if (n == 0)
            delete this;
        return n;
    }

private:
    std::atomic<unsigned long> FRefCount{0};
};

// A counted reference to an interface with AddRef/Release.
template <class T>
class TComPtr {
public:
    TComPtr() = default;
    TComPtr(T* p) : FPtr(p) { if (FPtr) FPtr->AddRef(); }
    TComPtr(const TComPtr& o) : TComPtr(o.FPtr) {}
    TComPtr(TComPtr&& o) noexcept : FPtr(std::exchange(o.FPtr, nullptr)) {}
    ~TComPtr() { if (FPtr) FPtr->Release(); }
    TComPtr& operator=(TComPtr o) noexcept { std::swap(FPtr, o.FPtr); return *this; }

    T* get() const { return FPtr; }
    T* operator->() const { return FPtr; }
    T& operator*() const { return *FPtr; }
    explicit operator bool() const { return FPtr != nullptr; }
    void reset() { TComPtr().swap(*this); }
    void swap(TComPtr& o) noexcept { std::swap(FPtr, o.FPtr); }

private:
    T* FPtr = nullptr;
};

using ICoorDispPtr = TComPtr<ICoorDisp>;

// Creates an implementation and hands out the first counted reference.
template <class T, class... Args>
TComPtr<T> MakeCom(Args&&... args)
{
    return TComPtr<T>(new T(std::forward<Args>(args)...));
}
