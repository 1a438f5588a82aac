// A lock, and a condition that threads wait on under it: for threads that
// hand work to each other many times a second (the write-behind queue of a
// split hands over every megabyte). Used as std::mutex and
// std::condition_variable are, with std::lock_guard and std::unique_lock.
//
// On Windows they are the system's slim lock and condition variable. The C++
// library's own, over the mingw-w64 thread library, wait and wake through
// semaphores and events; under wine every such call is a request to its
// server, and one hand-off between two threads and back took 190 to 250
// microseconds against 17 to 57 with the system's pair. Elsewhere they are
// std::mutex and std::condition_variable.
#pragma once

#include <memory>
#include <mutex>

namespace cjb {

class WaitLock {
public:
    WaitLock();
    ~WaitLock();
    WaitLock(const WaitLock&) = delete;
    WaitLock& operator=(const WaitLock&) = delete;

    void lock();
    void unlock();

private:
    friend class WaitCondition;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class WaitCondition {
public:
    WaitCondition();
    ~WaitCondition();
    WaitCondition(const WaitCondition&) = delete;
    WaitCondition& operator=(const WaitCondition&) = delete;

    // Waits, with `lock` held, until `done()` is true; the lock is let go
    // while waiting and held again when this returns.
    template <typename Done>
    void wait(std::unique_lock<WaitLock>& lock, Done done) {
        while (!done()) wait_once(lock);
    }
    // Wakes every thread waiting on this condition.
    void notify_all();

private:
    // One wait for a wake (or none: a wait may end without one).
    void wait_once(std::unique_lock<WaitLock>& lock);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace cjb
