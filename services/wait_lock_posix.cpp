#include <condition_variable>
#include <mutex>

#include "services/wait_lock.hpp"

namespace cjb {

struct WaitLock::Impl {
    std::mutex mutex;
};

WaitLock::WaitLock() : impl_(std::make_unique<Impl>()) {}
WaitLock::~WaitLock() = default;
void WaitLock::lock() { impl_->mutex.lock(); }
void WaitLock::unlock() { impl_->mutex.unlock(); }

struct WaitCondition::Impl {
    std::condition_variable changed;
};

WaitCondition::WaitCondition() : impl_(std::make_unique<Impl>()) {}
WaitCondition::~WaitCondition() = default;

void WaitCondition::wait_once(std::unique_lock<WaitLock>& lock) {
    // The caller's lock holds the mutex: the wait borrows it and gives it back held.
    std::unique_lock<std::mutex> held(lock.mutex()->impl_->mutex, std::adopt_lock);
    impl_->changed.wait(held);
    held.release();
}

void WaitCondition::notify_all() { impl_->changed.notify_all(); }

}  // namespace cjb
