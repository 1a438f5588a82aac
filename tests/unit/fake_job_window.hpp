// A JobWindow for the engine's tests. The path box and the line-count box
// hold the texts it was made with, and the header checkbox the state; every call is logged in order, with the
// thread that made it and when; and one chosen call can be held inside the window
// until the test lets it go, so that a test can see two jobs at once or a
// job that has started but not finished.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/job_result.hpp"
#include "engine/job_summary.hpp"
#include "engine/job_window.hpp"
#include "engine/part_writer.hpp"

namespace cjb::testing {

// How long a test waits for a job before it gives up on it.
inline constexpr std::chrono::seconds kPatience{30};

class FakeJobWindow final : public JobWindow {
public:
    enum class Call {
        read_inputs,
        disable,
        enable,
        show_progress,
        report_failure,
        report_done,
        confirm_many_parts,
        report_stopped,
    };

    struct Entry {
        Call call;
        std::thread::id thread;
        SplitMethod method;  // the button's method, for disable, enable and show_progress
        JobProgress progress = {};
        std::chrono::steady_clock::time_point at = {};
    };

    FakeJobWindow(std::string path, std::string line_count, bool first_line_is_header = false)
        : path_(std::move(path)),
          line_count_(std::move(line_count)),
          table_(first_line_is_header) {}

    JobInputs read_inputs() override {
        enter(Call::read_inputs);
        return {path_, line_count_, table_, unit_};
    }

    // The unit beside the count box, lines until set.
    void set_unit(PartUnit unit) { unit_ = unit; }

    void set_button_enabled(SplitMethod method, bool enabled) override {
        enter(enabled ? Call::enable : Call::disable, method);
    }

    void show_progress(SplitMethod method, const JobProgress& progress) override {
        enter(Call::show_progress, method, progress);
    }

    void report_failure(const JobFailure& failure) override {
        {
            std::lock_guard lock(mutex_);
            failures_.push_back(failure);
        }
        enter(Call::report_failure);
    }

    // Answers as answer_many_parts() said (yes at first), and keeps the number asked about.
    bool confirm_many_parts(std::int64_t parts) override {
        {
            std::lock_guard lock(mutex_);
            asked_.push_back(parts);
        }
        enter(Call::confirm_many_parts);
        std::lock_guard lock(mutex_);
        return go_on_;
    }

    void report_stopped(const JobSummary& summary) override {
        {
            std::lock_guard lock(mutex_);
            summaries_.push_back(summary);
        }
        enter(Call::report_stopped);
    }

    // What the question before many parts is answered.
    void answer_many_parts(bool go_on) {
        std::lock_guard lock(mutex_);
        go_on_ = go_on;
    }
    // The numbers of parts the job asked about.
    std::vector<std::int64_t> asked() const {
        std::lock_guard lock(mutex_);
        return asked_;
    }

    void report_done(const JobSummary& summary) override {
        {
            std::lock_guard lock(mutex_);
            summaries_.push_back(summary);
        }
        enter(Call::report_done);
    }

    // The `nth` call of `call` from now on (counted from 1) is logged, then
    // waits inside the window until release().
    void hold(Call call, int nth = 1) {
        std::lock_guard lock(mutex_);
        hold_ = call;
        hold_after_ = count_locked(call) + nth;
        holding_ = true;
        held_ = false;
    }

    // True once the held call is waiting; false when it did not come in time.
    bool wait_until_held() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kPatience, [this] { return held_; });
    }

    // Lets the held call, and every later one, go on.
    void release() {
        std::lock_guard lock(mutex_);
        holding_ = false;
        changed_.notify_all();
    }

    // True once `count` calls of `call` are logged; false when they did not
    // come in time.
    bool wait_for(Call call, int count = 1) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kPatience, [&] { return count_locked(call) >= count; });
    }

    std::vector<Entry> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

    std::vector<JobFailure> failures() const {
        std::lock_guard lock(mutex_);
        return failures_;
    }

    std::vector<JobSummary> summaries() const {
        std::lock_guard lock(mutex_);
        return summaries_;
    }

    int count(Call call) const {
        std::lock_guard lock(mutex_);
        return count_locked(call);
    }

private:
    void enter(Call call, SplitMethod method = SplitMethod::streaming, JobProgress progress = {}) {
        const auto at = std::chrono::steady_clock::now();
        std::unique_lock lock(mutex_);
        calls_.push_back({call, std::this_thread::get_id(), method, progress, at});
        if (holding_ && call == hold_ && count_locked(call) == hold_after_) {
            held_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return !holding_; });
        }
        changed_.notify_all();
    }

    int count_locked(Call call) const {
        return static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                              [&](const Entry& e) { return e.call == call; }));
    }

    const std::string path_;
    const std::string line_count_;
    const bool table_;
    PartUnit unit_ = PartUnit::lines;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Entry> calls_;
    std::vector<JobFailure> failures_;
    std::vector<JobSummary> summaries_;  // of jobs done or stopped
    std::vector<std::int64_t> asked_;
    bool go_on_ = true;
    Call hold_ = Call::read_inputs;
    int hold_after_ = 0;
    bool holding_ = false;
    bool held_ = false;
};

}  // namespace cjb::testing
