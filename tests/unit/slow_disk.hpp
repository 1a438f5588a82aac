// What the tests of long jobs share: inputs of many megabytes, a disk that
// takes its time over every write (or fails one), so that a job lasts long
// enough to be watched, and a write that does not return until let go.
#pragma once

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "services/files_testing.hpp"

namespace cjb::testing {

// "Disk full", as the platform says it.
#ifdef _WIN32
inline constexpr std::int64_t kDiskFull = 112;  // ERROR_DISK_FULL
#else
inline constexpr std::int64_t kDiskFull = ENOSPC;
#endif

// Lines of 64 bytes, CR LF included, `mib` MiB of them.
inline std::string lines_of_mib(int mib) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(mib) << 20);
    for (int k = 0; bytes.size() < (static_cast<std::size_t>(mib) << 20); ++k) {
        std::string line = "line " + std::to_string(k) + " ";
        line.resize(62, 'x');
        bytes += line + "\r\n";
    }
    return bytes;
}

// A disk that takes `delay` for every write from now on, and fails the
// `fail_at`-th of them (0: none) as full.
class SlowDisk {
public:
    explicit SlowDisk(std::chrono::milliseconds delay, int fail_at = 0) {
        set_file_call_hook([this, delay, fail_at](FileCall call, const File&) -> std::int64_t {
            if (call != FileCall::write) return 0;
            if (++writes_ == fail_at) return kDiskFull;
            std::this_thread::sleep_for(delay);
            return 0;
        });
    }
    ~SlowDisk() { set_file_call_hook({}); }
    SlowDisk(const SlowDisk&) = delete;
    SlowDisk& operator=(const SlowDisk&) = delete;

private:
    std::atomic<int> writes_{0};
};

// A write that does not return, as on a network share that has stopped
// answering: from the chosen write on, every write waits until release(),
// and the job that makes it neither ends nor sees a request to stop. The
// destructor releases them and removes the hook. What a held write waits
// on is shared with the hook, so that it may still be waking when this goes.
class BlockedWrite {
public:
    // Holds the `nth` write from now on (from 1, in any file) and every later
    // one.
    static BlockedWrite from_write(int nth) { return BlockedWrite(nth); }
    // Holds every write into another file than the first one written from
    // now on: with parts, the first write of part 2, part 1 being whole.
    static BlockedWrite after_first_file() { return BlockedWrite(0); }

    ~BlockedWrite() {
        release();
        set_file_call_hook({});
    }
    BlockedWrite(const BlockedWrite&) = delete;
    BlockedWrite& operator=(const BlockedWrite&) = delete;

    // True once a write is held, within `timeout`.
    bool wait_until_blocked(std::chrono::milliseconds timeout) const {
        std::unique_lock lock(state_->mutex);
        return state_->changed.wait_for(lock, timeout, [&] { return state_->holding > 0; });
    }

    // Whether a write is held now.
    bool blocked() const {
        std::lock_guard lock(state_->mutex);
        return state_->holding > 0;
    }

    // Lets the held writes go on; none is held from now on.
    void release() {
        std::lock_guard lock(state_->mutex);
        state_->released = true;
        state_->changed.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int writes = 0;          // under mutex
        std::string first_file;  // under mutex
        int holding = 0;         // writes held now, under mutex
        bool released = false;   // under mutex
    };

    // `nth` > 0: from that write on; 0: from the first write into a second file.
    explicit BlockedWrite(int nth) {
        set_file_call_hook([state = state_, nth](FileCall call, const File& file) -> std::int64_t {
            if (call != FileCall::write) return 0;
            std::unique_lock lock(state->mutex);
            if (state->released) return 0;
            if (nth > 0) {
                if (++state->writes < nth) return 0;
            } else {
                if (state->first_file.empty()) state->first_file = file.path();
                if (file.path() == state->first_file) return 0;
            }
            ++state->holding;
            state->changed.notify_all();
            state->changed.wait(lock, [&] { return state->released; });
            --state->holding;
            return 0;
        });
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace cjb::testing
