#pragma once
// A host that refuses every call and reports "SQLSERVER": for tests that need a host object to
// hand over but never what it answers. Derive from it to count references or lifetime.

#include "model/VornaskMIS_TLB.h"

struct TIdleHost : TCoorDispRefCounted<> {
    bool OpenQuery(const QVariant&, QVariant&) override { return false; }
    bool OpenRecordset(const QString&, QVariant&) override { return false; }
    bool GetCurrentYearMonth(QVariant&) override { return false; }
    bool GetCurrentDate(QVariant&) override { return false; }
    bool GetCurrentDateTime(QVariant&) override { return false; }
    bool CheckUserRight(const QString&, const QString&) override { return false; }
    bool GetStaffRecord(int, QVariant&) override { return false; }
    bool GetReportTemplates(const QString&, QVariant&) override { return false; }
    QVariant GetDatabaseKind() override { return QStringLiteral("SQLSERVER"); }
    bool GetSystemParameters(QVariant&) override { return false; }
    bool GetDepartmentCodeStructure(QVariant&) override { return false; }
    bool GetPartnerContact(int, QVariant&) override { return false; }
    bool RunQueryFunction(int, QVariant&, QVariant&) override { return false; }
    bool RunUpdateFunction(int, QVariant&, QVariant&) override { return false; }
    bool IsGoodsInManagedScope(const QString&, const QString&, const QString&) override { return false; }
};
