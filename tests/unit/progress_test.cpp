// How far a job has come, as its window is shown it: a job long enough to
// be watched shows rising percentages, no more often than the eye can follow,
// and 100% at its end; a job that fails stops showing progress where it
// failed, short of 100%. The window protocol that every job test checks
// (split_fixture.hpp) holds the rules of each update; these tests make jobs
// long enough to show many.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "engine/progress.hpp"
#include "engine/split_jobs.hpp"
#include "unit/fake_job_window.hpp"
#include "unit/slow_disk.hpp"
#include "unit/split_fixture.hpp"

namespace cjb::testing {
namespace {

using Call = FakeJobWindow::Call;

std::vector<JobProgress> progress_of(const FakeJobWindow& window) {
    std::vector<JobProgress> shown;
    for (const auto& e : window.calls())
        if (e.call == Call::show_progress) shown.push_back(e.progress);
    return shown;
}

TEST_F(SplitJobTest, ALongJobShowsRisingProgressAtMostTenTimesASecond) {
    const std::string bytes = lines_of_mib(8);
    for (SplitMethod method : kMethods) {
        SCOPED_TRACE(method_name(method));
        const std::string input = input_file("in.txt", bytes);
        FakeJobWindow window(input, "50000");
        JobResult result;
        {
            // 32 pieces of 256 KiB, each written in 20 ms: the job takes
            // well over half a second.
            SlowDisk disk(std::chrono::milliseconds(20));
            result = run_job(window, method, {std::size_t{256} << 10});
        }
        EXPECT_TRUE(is_done(result));
        const std::vector<JobProgress> shown = progress_of(window);
        ASSERT_GE(shown.size(), 4u) << "too few updates to watch";
        EXPECT_EQ(shown.front().percent, 0);
        EXPECT_EQ(shown.back().percent, 100);
        EXPECT_EQ(shown.back().done, bytes.size());
        EXPECT_EQ(shown.back().total, bytes.size());
        // Updates come when the percentage changes, not per piece or line.
        EXPECT_LT(shown.size(), 32u);
        EXPECT_TRUE(parts_are(input, expected_parts(expected_lines(bytes, method), 50000)));
    }
}

TEST_F(SplitJobTest, AFailedJobShowsNoProgressPastItsFailure) {
    const std::string bytes = lines_of_mib(8);
    for (SplitMethod method : kMethods) {
        SCOPED_TRACE(method_name(method));
        const std::string input = input_file("in.txt", bytes);
        FakeJobWindow window(input, "50000");
        JobResult result;
        {
            SlowDisk disk(std::chrono::milliseconds(20), /*fail_at=*/16);
            result = run_job(window, method, {std::size_t{256} << 10});
        }
        ASSERT_EQ(result.outcome, JobOutcome::failed);
        EXPECT_EQ(result.failure.heading, "无法写入文件：");
        const std::vector<JobProgress> shown = progress_of(window);
        ASSERT_GE(shown.size(), 2u);
        // About half of the input was placed when the 16th of 32 writes failed.
        EXPECT_LT(shown.back().percent, 75);
        EXPECT_LT(shown.back().done, bytes.size());
    }
}

}  // namespace
}  // namespace cjb::testing
