#include "framework/HugePages.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include <sys/prctl.h>

namespace {

// The process's switch as the system holds it: true for small pages only, none when the system
// has no switch.
std::optional<bool> SmallPagesSwitch()
{
    const int state = ::prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0);
    if (state < 0)
        return std::nullopt;
    return state != 0;
}

// What the process must take now: small pages unless a scope lives; a system without the switch
// is left as it is, and says huge pages may come.
void ExpectPages(bool hugeAllowed, const char* where)
{
    const std::optional<bool> small = SmallPagesSwitch();
    if (!small) {
        EXPECT_TRUE(HugePagesAllowed()) << where;
        return;
    }
    EXPECT_EQ(HugePagesAllowed(), hugeAllowed) << where;
    EXPECT_EQ(*small, !hugeAllowed) << where;
}

// The process takes small pages but while a scope lives, however the scopes nest or overlap and
// whichever threads make them.
TEST(HugePages, OnlyWhileAScopeLives)
{
    ExpectPages(false, "before any scope");
    {
        const CHugePagesScope outer;
        ExpectPages(true, "in a scope");
        {
            const CHugePagesScope inner;
            ExpectPages(true, "in a nested scope");
        }
        ExpectPages(true, "after the nested scope, in the outer one");
    }
    ExpectPages(false, "after the last scope");

    // Scopes of several threads, each begun and ended many times over, overlapping.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 500; ++i) {
                const CHugePagesScope scope;
                EXPECT_TRUE(HugePagesAllowed());
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    ExpectPages(false, "after the threads' scopes");
}

}  // namespace
