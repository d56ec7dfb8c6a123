#include "framework/HugePages.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include <sys/prctl.h>

namespace {

// The process's switch as the system holds it: 1 for small pages only, 0 for huge pages allowed
// (-1 when the system has no switch, which fails the test: every Linux since 3.15 has it).
int SmallPagesSwitch()
{
    return ::prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0);
}

// The process takes small pages but while a scope lives, however the scopes nest or overlap and
// whichever threads make them.
TEST(HugePages, OnlyWhileAScopeLives)
{
    EXPECT_EQ(SmallPagesSwitch(), 1) << "before any scope";
    {
        const CHugePagesScope outer;
        EXPECT_EQ(SmallPagesSwitch(), 0) << "in a scope";
        {
            const CHugePagesScope inner;
            EXPECT_EQ(SmallPagesSwitch(), 0) << "in a nested scope";
        }
        EXPECT_EQ(SmallPagesSwitch(), 0) << "after the nested scope, in the outer one";
    }
    EXPECT_EQ(SmallPagesSwitch(), 1) << "after the last scope";

    // Scopes of several threads, each begun and ended many times over, overlapping.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 500; ++i) {
                const CHugePagesScope scope;
                EXPECT_EQ(SmallPagesSwitch(), 0);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(SmallPagesSwitch(), 1) << "after the threads' scopes";
}

}  // namespace
