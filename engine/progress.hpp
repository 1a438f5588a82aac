// How far a job has come, measured in bytes of its input and handed to the
// window as a whole percentage: when it changes, and no more often than the
// eye can follow, so that a job of millions of lines costs the window a few
// dozen updates.
#pragma once

#include <chrono>
#include <cstdint>

#include "engine/job_window.hpp"

namespace cjb {

class ProgressMeter {
public:
    // The least time between two updates, but for the last one.
    static constexpr std::chrono::milliseconds kInterval{100};

    ProgressMeter(JobWindow& window, SplitMethod method) : window_(window), method_(method) {}
    ProgressMeter(const ProgressMeter&) = delete;
    ProgressMeter& operator=(const ProgressMeter&) = delete;

    // The input's size, once the method knows it: the window is shown 0%.
    void begin(std::uint64_t total);
    // `bytes` more of the input are placed into parts.
    void placed(std::uint64_t bytes);
    // The whole work is done: the window is shown 100%.
    void finish();

private:
    void show(int percent);

    JobWindow& window_;
    const SplitMethod method_;
    std::uint64_t total_ = 0;
    std::uint64_t done_ = 0;
    int shown_ = -1;
    std::chrono::steady_clock::time_point last_{};
};

}  // namespace cjb
