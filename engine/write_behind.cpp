/*
 * Writes each queued step either at once on the caller's thread or on a worker that starts after
 * kWorthAThread bytes; push fills a two-slot ring under mutex_, write_steps empties it in order,
 * and the waits watch the ring or steps_done_. Once a step fails, failed_ stays set and later
 * steps are counted but dropped.
 */
#include "engine/write_behind.hpp"

#include <mutex>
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

bool WriteBehind::queue(std::string_view bytes) {
    // Bytes are counted only until a thread exists; if starting one throws, every later step is
    // written at once.
    if (!thread_.joinable() && !no_thread_ && (handed_over_ += bytes.size()) >= kWorthAThread) {
        try {
            thread_ = std::thread([this] { write_steps(); });
        } catch (const std::system_error&) {
            no_thread_ = true;
        }
    }
    return push({bytes, false});
}

bool WriteBehind::queue_next_part() { return push({{}, true}); }

bool WriteBehind::push(Step step) {
    ++steps_queued_;
    if (!thread_.joinable()) {
        // Written at once, on the caller's thread.
        if (!failed_ && !write_step(step)) failed_ = true;
        ++steps_done_;
        return !failed_;
    }
    std::unique_lock lock(mutex_);
    // Blocks while both slots are full, so the job runs at most two steps ahead.
    changed_.wait(lock, [&] { return queued_ < kQueued || failed_; });
    if (failed_) {
        ++steps_done_;  // dropped
        return false;
    }
    steps_[(first_ + queued_) % kQueued] = step;
    ++queued_;
    changed_.notify_all();
    return true;
}

bool WriteBehind::wait_until_written() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return queued_ == 0; });
    return !failed_;
}

bool WriteBehind::wait_until_written(QueueMark mark) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return steps_done_ >= mark.steps; });
    return !failed_;
}

bool WriteBehind::write_step(const Step& step) {
    return step.next_part ? files_.next_part() : files_.write(step.bytes);
}

// The queue's thread: writes the steps in order; after a failure it drops
// the rest.
void WriteBehind::write_steps() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return queued_ > 0 || quit_; });
        // Reached only with quit_ set and the ring empty, so the destructor's join follows every
        // queued write.
        if (queued_ == 0) return;
        const Step step = steps_[first_];
        const bool skip = failed_;
        lock.unlock();
        const bool done = !skip && write_step(step);
        lock.lock();
        if (!done) failed_ = true;
        first_ = (first_ + 1) % kQueued;
        --queued_;
        ++steps_done_;
        changed_.notify_all();
    }
}

}  // namespace cjb
