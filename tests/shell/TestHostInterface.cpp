#include "shell/VornaskMIS_TLB.h"

#include <gtest/gtest.h>

namespace {

struct TCountingHost : TCoorDispRefCounted<> {
    static inline int Alive = 0;
    TCountingHost() { ++Alive; }
    ~TCountingHost() override { --Alive; }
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

} // namespace

TEST(HostInterface, CountedReferencesFreeTheObjectWithTheLastOne)
{
    {
        ICoorDispPtr first = MakeCom<TCountingHost>().get();
        EXPECT_EQ(TCountingHost::Alive, 1);
        ICoorDispPtr second = first;
        first.reset();
        EXPECT_EQ(TCountingHost::Alive, 1);
        EXPECT_EQ(second->GetDatabaseKind().toString(), "SQLSERVER");
    }
    EXPECT_EQ(TCountingHost::Alive, 0);
}

TEST(HostInterface, UnassignedDiffersFromEmptyText)
{
    QVariant unassigned;
    QVariant empty = QString();
    EXPECT_FALSE(unassigned.isValid());
    EXPECT_TRUE(empty.isValid());
}
