// What the tests of long jobs share: inputs of many megabytes, and a disk
// that takes its time over every write (or fails one), so that a job lasts
// long enough to be watched.
#pragma once

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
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

}  // namespace cjb::testing
