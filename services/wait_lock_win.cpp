#include <windows.h>

#include "services/wait_lock.hpp"

namespace cjb {

struct WaitLock::Impl {
    SRWLOCK lock = SRWLOCK_INIT;
};

WaitLock::WaitLock() : impl_(std::make_unique<Impl>()) {}
WaitLock::~WaitLock() = default;
void WaitLock::lock() { AcquireSRWLockExclusive(&impl_->lock); }
void WaitLock::unlock() { ReleaseSRWLockExclusive(&impl_->lock); }

struct WaitCondition::Impl {
    CONDITION_VARIABLE changed = CONDITION_VARIABLE_INIT;
};

WaitCondition::WaitCondition() : impl_(std::make_unique<Impl>()) {}
WaitCondition::~WaitCondition() = default;

// With no time limit the wait ends only when woken (or spuriously); the
// lock is held again either way.
void WaitCondition::wait_once(std::unique_lock<WaitLock>& lock) {
    SleepConditionVariableSRW(&impl_->changed, &lock.mutex()->impl_->lock, INFINITE, 0);
}

void WaitCondition::notify_all() { WakeAllConditionVariable(&impl_->changed); }

}  // namespace cjb
