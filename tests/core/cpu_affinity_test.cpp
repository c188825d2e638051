// Pinning a thread puts it on the core named; a thread that has ended, or a core that does
// not exist, is refused.
#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/core/cpu_affinity.h"

namespace lb::test {
namespace {

TEST(CpuAffinity, APinnedThreadRunsOnItsCoreAndOnlyLiveThreadsOnRealCoresArePinned) {
    const std::vector<int> cores = AllowedCores();
    ASSERT_FALSE(cores.empty());
    EXPECT_TRUE(std::is_sorted(cores.begin(), cores.end()));
    EXPECT_NE(std::find(cores.begin(), cores.end(), sched_getcpu()), cores.end());

    std::atomic<int> want{-1};
    std::atomic<int> seenOn{-1};
    std::atomic<bool> stop{false};
    std::thread t([&] {
        while (!stop) {
            if (want >= 0 && sched_getcpu() == want) seenOn = want.load();
            std::this_thread::yield();
        }
    });
    // The first and the last allowed core: an off-by-one in the mask shows on one of them.
    for (int core : {cores.front(), cores.back()}) {
        seenOn = -1;
        want = core;
        ASSERT_TRUE(PinThread(t, core)) << "core " << core;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (seenOn != core && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
        EXPECT_EQ(seenOn, core) << "the thread never ran on the core it was pinned to";
    }
    EXPECT_FALSE(PinThread(t, CPU_SETSIZE - 1)) << "a core the machine does not have";
    stop = true;
    t.join();
    EXPECT_FALSE(PinThread(t, cores.front())) << "a thread that has ended";
}

}  // namespace
}  // namespace lb::test
