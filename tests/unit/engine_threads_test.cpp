// Split jobs on threads: the runner's click handler that starts one (the
// paths it refuses are among the bad input's tests), two jobs at once, the refusal of a job whose parts another job is writing, and the
// part files' rule of one thread at a time.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "engine/part_files.hpp"
#include "engine/split_jobs.hpp"
#include "engine/split_runner.hpp"
#include "services/checks.hpp"
#include "unit/fake_job_window.hpp"
#include "unit/slow_disk.hpp"
#include "unit/split_fixture.hpp"

namespace cjb::testing {
namespace {

using Call = FakeJobWindow::Call;

TEST_F(SplitJobTest, StartSplitJobGreysTheButtonAndSplitsOnAnotherThread) {
    SplitJobRunner runner;
    for (SplitMethod method : kMethods) {
        SCOPED_TRACE(method_name(method));
        const std::string input = input_file("in.txt", "1\r\n2\r\n3\r\n");
        auto window = std::make_shared<FakeJobWindow>(input, "2");
        // The job waits at its look at the boxes until the test has seen the
        // button greyed.
        window->hold(Call::read_inputs);
        EXPECT_TRUE(runner.start(window, method));
        const auto at_return = window->calls();
        EXPECT_TRUE(!at_return.empty() && at_return[0].call == Call::disable &&
                    at_return[0].thread == std::this_thread::get_id())
            << "the button was not greyed on the clicking thread before start() returned";

        EXPECT_TRUE(window->wait_until_held());
        window->release();
        ASSERT_TRUE(window->wait_for(Call::enable));
        ASSERT_TRUE(runner.wait_until_idle(kPatience));
        ASSERT_TRUE(wait_until_only_owner(window));
        expect_window_protocol(*window, method, JobResult{});
        const auto calls = window->calls();
        for (std::size_t i = 1; i < calls.size(); ++i)
            EXPECT_NE(calls[i].thread, std::this_thread::get_id()) << "call " << i;
        EXPECT_TRUE(parts_are(input, {"1\r\n2\r\n", "3\r\n"}));
    }
}

TEST_F(SplitJobTest, JobsOnDifferentFilesRunAtOnce) {
    const std::pair<SplitMethod, SplitMethod> pairs[] = {
        {SplitMethod::streaming, SplitMethod::streaming},
        {SplitMethod::whole_file, SplitMethod::whole_file},
        {SplitMethod::streaming, SplitMethod::whole_file},
    };
    for (const auto& [method_a, method_b] : pairs) {
        SCOPED_TRACE(std::string(method_name(method_a)) + " and " + method_name(method_b));
        const std::string folder = fresh_folder();
        const std::string a = folder + kSeparator + "a.txt", b = folder + kSeparator + "b.txt";
        write_bytes(a, "a1\r\na2\r\na3\r\n");
        write_bytes(b, "b1\r\nb2\r\nb3\r\nb4\r\nb5\r\n");
        FakeJobWindow window_a(a, "2"), window_b(b, "2");
        // Each job waits, its button greyed and its line count read, until
        // both have got there.
        window_a.hold(Call::read_inputs);
        window_b.hold(Call::read_inputs);
        JobResult result_a, result_b;
        std::thread job_a([&] { result_a = run_split_job(window_a, method_a); });
        std::thread job_b([&] { result_b = run_split_job(window_b, method_b); });
        EXPECT_TRUE(window_a.wait_until_held());
        EXPECT_TRUE(window_b.wait_until_held());
        window_a.release();
        window_b.release();
        job_a.join();
        job_b.join();

        EXPECT_TRUE(is_done(result_a));
        EXPECT_TRUE(is_done(result_b));
        expect_window_protocol(window_a, method_a, result_a);
        expect_window_protocol(window_b, method_b, result_b);
        EXPECT_TRUE(parts_are(a, {"a1\r\na2\r\n", "a3\r\n"}));
        EXPECT_TRUE(parts_are(b, {"b1\r\nb2\r\n", "b3\r\nb4\r\n", "b5\r\n"}));
    }
}

// The test holds the claim on the parts' name as a running job would: a job
// that would write the same parts, from the same input or another one of the
// same name less its extension, is refused and touches nothing; once
// the claim is let go, it runs.
TEST_F(SplitJobTest, JobIsRefusedWhileItsPartsAreBeingWritten) {
    for (const char* name : {"x.txt", "x.csv"}) {
        for (SplitMethod method : kMethods) {
            SCOPED_TRACE(std::string(name) + ", " + method_name(method));
            const std::string folder = fresh_folder();
            const std::string input = folder + kSeparator + name;
            const std::string part1 = folder + kSeparator +
                                      "x\xA1\xAA"
                                      "1.txt";
            write_bytes(folder + kSeparator + "x.txt", "1\r\n2\r\n");
            write_bytes(input, "1\r\n2\r\n");
            write_bytes(part1, "the running job's part");
            {
                const auto running =
                    PartNamesClaim::claim(part_names(folder + kSeparator + "x.txt", false));
                ASSERT_NE(running, nullptr);
                FakeJobWindow window(input, "1");
                const JobResult result = run_job(window, method);
                EXPECT_EQ(result.outcome, JobOutcome::refused);
                EXPECT_EQ(result.failure.heading, "该文件正在分隔中，请等待当前任务完成。");
                EXPECT_EQ(read_bytes(part1), "the running job's part");
                EXPECT_FALSE(exists(part_path(input, 2)));
            }
            FakeJobWindow window(input, "1");
            EXPECT_TRUE(is_done(run_job(window, method)));
            EXPECT_TRUE(parts_are(input, {"1\r\n", "2\r\n"}));
        }
    }
}

// Only one thread at a time may touch a job's part files. A build with the
// checks ends the program at a breach, naming the rule: here the job's
// thread asks for the failure while the write-behind thread's write is held
// inside the file (a second write would be held as well, and hang the test
// should the check be gone).
TEST(PartFilesDeathTest, TwoThreadsAtOnceEndACheckedBuild) {
#if !CJB_CHECKS
    GTEST_SKIP() << "the check is in builds with CJB_CHECKS only";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder folder;
    const PartNames names = part_names(folder.path("in.txt"), false);
    EXPECT_DEATH(
        {
            PartFiles files(names);
            if (files.create_first_part()) {
                BlockedWrite held = BlockedWrite::from_write(1);
                std::thread writer([&] { static_cast<void>(files.write("bytes")); });
                if (held.wait_until_blocked(std::chrono::seconds(10)))
                    static_cast<void>(files.failure());
                held.release();
                writer.join();
            }
        },
        "Two threads at once: only one thread may touch the part files of a job");
#endif
}

}  // namespace
}  // namespace cjb::testing
