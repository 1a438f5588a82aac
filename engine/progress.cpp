#include "engine/progress.hpp"

#include <algorithm>

namespace cjb {

void ProgressMeter::begin(std::uint64_t total) {
    total_ = total;
    done_ = 0;
    show(0);
}

void ProgressMeter::placed(std::uint64_t bytes) {
    done_ += bytes;
    // A log that grows while it is read can outrun its size at the start:
    // 100% waits for the end all the same.
    const std::uint64_t percent =
        total_ == 0 ? 99 : std::min<std::uint64_t>(99, done_ * 100 / total_);
    if (static_cast<int>(percent) == shown_) return;
    if (std::chrono::steady_clock::now() - last_ < kInterval) return;
    show(static_cast<int>(percent));
}

void ProgressMeter::finish() {
    if (shown_ != 100) show(100);
}

void ProgressMeter::show(int percent) {
    shown_ = percent;
    last_ = std::chrono::steady_clock::now();
    window_.show_progress(method_, {done_, std::max(total_, done_), percent});
}

}  // namespace cjb
