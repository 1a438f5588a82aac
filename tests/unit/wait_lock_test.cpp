// The lock and condition that the write-behind queue hands work over with:
// two threads that take turns many times, each waking the other, and one
// wake that reaches every thread waiting.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "services/wait_lock.hpp"

namespace cjb::testing {
namespace {

TEST(WaitLock, TwoThreadsTakeTurns) {
    constexpr int kTurns = 2000;
    WaitLock lock;
    WaitCondition changed;
    int whose = 0;  // 0: this thread's turn, 1: the other's
    int turns = 0;  // counted by both, under the lock
    std::thread other([&] {
        for (int i = 0; i < kTurns; ++i) {
            std::unique_lock held(lock);
            changed.wait(held, [&] { return whose == 1; });
            ++turns;
            whose = 0;
            changed.notify_all();
        }
    });
    for (int i = 0; i < kTurns; ++i) {
        std::unique_lock held(lock);
        EXPECT_EQ(whose, 0);
        ++turns;
        whose = 1;
        changed.notify_all();
        changed.wait(held, [&] { return whose == 0; });
    }
    other.join();
    EXPECT_EQ(turns, 2 * kTurns);
}

TEST(WaitLock, OneWakeReachesEveryWaiter) {
    WaitLock lock;
    WaitCondition changed;
    bool open = false;
    int waiting = 0;
    int through = 0;
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i) {
        waiters.emplace_back([&] {
            std::unique_lock held(lock);
            ++waiting;
            changed.notify_all();
            changed.wait(held, [&] { return open; });
            ++through;
        });
    }
    {
        std::unique_lock held(lock);
        changed.wait(held, [&] { return waiting == 4; });
        open = true;
        changed.notify_all();
    }
    for (std::thread& waiter : waiters) waiter.join();
    EXPECT_EQ(through, 4);
}

}  // namespace
}  // namespace cjb::testing
