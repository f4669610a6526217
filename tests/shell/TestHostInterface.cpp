#include "support/IdleHost.h"

#include <gtest/gtest.h>

namespace {

struct TCountingHost : TIdleHost {
    static inline int Alive = 0;
    TCountingHost() { ++Alive; }
    ~TCountingHost() override { --Alive; }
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
