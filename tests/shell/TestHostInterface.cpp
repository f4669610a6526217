// The host object's counted references, and the host context that the entry points keep.
#include "shell/QuarnEntry.h"
#include "shell/UnitBaseForm.h"
#include "support/ScriptedHost.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct TCountingHost : TScriptedHost {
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
        // Assigned to itself, moved, moved back: still the one object, freed once.
        second = second;
        ICoorDispPtr third = std::move(second);
        EXPECT_FALSE(second);
        second = std::move(third);
        EXPECT_EQ(TCountingHost::Alive, 1);
    }
    EXPECT_EQ(TCountingHost::Alive, 0);
}

// Every entry call overwrites the one host context: the host object it was handed is kept past
// the call, and the one of the call before is released.
TEST(HostInterface, EachEntryCallKeepsItsHostAndReleasesTheOneBefore)
{
    auto panel = std::make_unique<QWidget>();
    const auto open = [&panel](ICoorDisp* Host) {
        OpenQuarnScreen(0, nullptr, QStringLiteral("0001"), panel.get(), Host, [](QWidget* Owner) {
            return CreateStandInScreen(Owner, QStringLiteral("直配订单查询"), false);
        });
    };
    open(MakeCom<TCountingHost>().get());
    EXPECT_EQ(TCountingHost::Alive, 1);
    open(MakeCom<TCountingHost>().get());
    EXPECT_EQ(TCountingHost::Alive, 1);
    EXPECT_EQ(OperatorCode, "0001");
    HostIntf.reset();
    EXPECT_EQ(TCountingHost::Alive, 0);
    panel.reset();
}
