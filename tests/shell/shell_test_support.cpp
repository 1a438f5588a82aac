#include "tests/shell/shell_test_support.hpp"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace cjb::shell::tests {

bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return true;
}

void on_worker(const std::function<void()>& work) {
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        work();
        finished = true;
    });
    const bool in_time = pump_until([&] { return finished.load(); });
    worker.join();
    ASSERT_TRUE(in_time) << "the worker did not finish";
}

bool on_worker_unanswered(const std::function<void()>& work, std::chrono::milliseconds timeout) {
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;
    std::thread worker([&] {
        work();
        std::lock_guard lock(mutex);
        finished = true;
        changed.notify_all();
    });
    bool in_time = false;
    {
        std::unique_lock lock(mutex);
        in_time = changed.wait_for(lock, timeout, [&] { return finished; });
    }
    if (!in_time && !pump_until([&] {
            std::lock_guard lock(mutex);
            return finished;
        })) {
        std::fputs("a worker never finished\n", stderr);
        std::_Exit(3);  // what it uses is on this thread's stack
    }
    worker.join();
    return in_time;
}

}  // namespace cjb::shell::tests
