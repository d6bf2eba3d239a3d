// The per-host context: parts made on first use, kept apart per context, destroyed newest
// first while their context is still current, and the current context following the hosts.
#include "platform/core/HostContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/HeadlessHost.h"

namespace emberloft {
namespace {

std::vector<std::string> gGone;

struct Counter {
    int n = 0;
};
// Records, as it goes, whether its own context was current then.
struct First {
    HostContext* owner = &HostContext::Current();
    ~First() { gGone.push_back(std::string("first") + (owner == &HostContext::Current() ? "" : " (elsewhere)")); }
};
struct Second {
    ~Second() {
        // A part going may still read a part made before it.
        gGone.push_back("second sees " + std::to_string(HostContext::Current().Part<Counter>().n));
    }
};

TEST(HostContext, PartsAreMadeOnFirstUseAndKeptApartPerContext) {
    HostContext a, b;
    EXPECT_FALSE(a.HasPart<Counter>());
    a.Part<Counter>().n = 3;
    EXPECT_TRUE(a.HasPart<Counter>());
    EXPECT_EQ(a.Part<Counter>().n, 3);
    EXPECT_EQ(&a.Part<Counter>(), &a.Part<Counter>());
    EXPECT_FALSE(b.HasPart<Counter>());
    EXPECT_EQ(b.Part<Counter>().n, 0);
}

TEST(HostContext, PartsGoNewestFirstWithTheirContextCurrent) {
    gGone.clear();
    {
        HostContext c;
        c.Enter();
        c.Part<Counter>().n = 7;
        c.Part<First>();
        c.Part<Second>();
        c.Leave();
    }
    EXPECT_EQ(gGone, (std::vector<std::string>{"second sees 7", "first"}));
}

TEST(HostContext, EnteringNestsAndLeavingRestoresTheOuterContext) {
    HostContext& standIn = HostContext::Current();
    HostContext outer, inner;
    outer.Enter();
    EXPECT_EQ(&HostContext::Current(), &outer);
    inner.Enter();
    EXPECT_EQ(&HostContext::Current(), &inner);
    inner.Leave();
    EXPECT_EQ(&HostContext::Current(), &outer);
    outer.Leave();
    EXPECT_EQ(&HostContext::Current(), &standIn);
}

TEST(HostContext, AHostIsCurrentForItsLifetime) {
    HostContext& standIn = HostContext::Current();
    {
        HeadlessHost first;
        EXPECT_EQ(&HostContext::Current(), &first.context());
        EXPECT_NE(&first.context(), &standIn);
        {
            HeadlessHost second;
            EXPECT_EQ(&HostContext::Current(), &second.context());
        }
        EXPECT_EQ(&HostContext::Current(), &first.context());
    }
    EXPECT_EQ(&HostContext::Current(), &standIn);
}

}  // namespace
}  // namespace emberloft
