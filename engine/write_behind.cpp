#include "engine/write_behind.hpp"

#include <system_error>

namespace cjb {

WriteBehind::WriteBehind(PartFiles& files) : files_(files) {}

WriteBehind::~WriteBehind() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        changed_.notify_all();
    }
    thread_.join();
}

bool WriteBehind::write(std::string_view bytes) {
    if (!thread_.joinable() && !no_thread_ && (handed_over_ += bytes.size()) >= kWorthAThread) {
        try {
            thread_ = std::thread([this] { perform_steps(); });
        } catch (const std::system_error&) {
            no_thread_ = true;
        }
    }
    return queue({bytes, false});
}

bool WriteBehind::next_part() { return queue({{}, true}); }

bool WriteBehind::queue(Step step) {
    if (!thread_.joinable()) {
        // Done at once, on the caller's thread.
        if (!failed_ && !perform(step)) failed_ = true;
        return !failed_;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return queued_ < kQueued || failed_; });
    if (failed_) return false;
    steps_[(first_ + queued_) % kQueued] = step;
    ++queued_;
    changed_.notify_all();
    return true;
}

bool WriteBehind::settle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return queued_ == 0; });
    return !failed_;
}

bool WriteBehind::perform(const Step& step) {
    return step.next_part ? files_.next() : files_.write(step.bytes);
}

// The queue's thread: does the steps in order; after a failure it drops the
// rest.
void WriteBehind::perform_steps() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return queued_ > 0 || quit_; });
        if (queued_ == 0) return;
        const Step step = steps_[first_];
        const bool skip = failed_;
        lock.unlock();
        const bool done = !skip && perform(step);
        lock.lock();
        if (!done) failed_ = true;
        first_ = (first_ + 1) % kQueued;
        --queued_;
        changed_.notify_all();
    }
}

}  // namespace cjb
