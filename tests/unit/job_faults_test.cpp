// Faults that strike in the middle of a split job: the disk fills up inside
// part 2, the input is deleted or cut short or its drive goes away while the
// streaming split reads it, the parts' folder goes away between two parts.
// Each job must end with its failure told to the window (or, where nothing
// was lost, with success), its button usable again, its whole parts kept and
// the part it was writing removed, so that no part passes for whole when it
// is not, and nothing in the way of the next job.
//
// The faults are timed by the file services' test hook, which runs at the
// start of each read and write of a File: the streaming split reads its
// input in blocks of 1 MiB, and both methods write their parts, through it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/split_jobs.hpp"
#include "engine/split_runner.hpp"
#include "services/file.hpp"
#include "services/files_testing.hpp"
#include "unit/fake_job_window.hpp"
#include "unit/slow_disk.hpp"
#include "unit/split_fixture.hpp"

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

namespace cjb::testing {
namespace {

// The streaming split's read size: the hook's second read starts here.
constexpr std::int64_t kStreamBlock = std::int64_t{1} << 20;

// `count` lines of `length` bytes each, CR LF included, each one different
// from the others, numbered from `first`.
std::string numbered_lines(int first, int count, std::size_t length) {
    std::string bytes;
    for (int k = first; k < first + count; ++k) {
        std::string line = "line " + std::to_string(k) + " ";
        line.resize(length - 2, static_cast<char>('a' + k % 26));
        bytes += line + "\r\n";
    }
    return bytes;
}

#ifdef _WIN32
constexpr std::int64_t kDriveGone = 55;  // ERROR_DEV_NOT_EXIST
#else
constexpr std::int64_t kDriveGone = EIO;
#endif

// A streaming job whose input changes under it, before its second block is
// read; afterwards, with the input whole again, the same job runs to the end.
class StreamingInputChange : public SplitJobTest {
protected:
    // 3 MiB of lines, about 700 KiB per part: part 2 is being filled when the
    // second block is read.
    const std::string bytes_ = numbered_lines(0, 30000, 105);
    static constexpr std::int64_t kPerPart = 7000;
    const std::vector<std::string> full_ =
        expected_parts(expected_lines(bytes_, SplitMethod::streaming), kPerPart);

    // Runs the job on a fresh input. Just before the second block is read,
    // `change` is called with the input's path; it returns 0, or an error
    // code for that read to fail with.
    JobResult split_while(const std::function<std::int64_t(const std::string& input)>& change) {
        input_ = input_file("in.txt", bytes_);
        std::atomic<int> reads{0};
        std::int64_t position_at_change = -1;
        JobResult result;
        FakeJobWindow window(input_, std::to_string(kPerPart));
        {
            ScopedFileCallHook hook([&](FileCall call, const File& file) -> std::int64_t {
                if (call != FileCall::read || ++reads != 2) return 0;
                position_at_change = file.position();
                return change(input_);
            });
            result = run_job(window, SplitMethod::streaming);
        }
        EXPECT_EQ(position_at_change, kStreamBlock) << "the second block was never read";
        return result;
    }

    // The whole parts stay, the one the job was writing is removed.
    void expect_read_failure(const JobResult& result) {
        EXPECT_EQ(result.outcome, JobOutcome::failed);
        EXPECT_EQ(result.failure.heading, "无法读取文件：");
        EXPECT_EQ(result.failure.path, input_);
        EXPECT_NE(result.failure.reason, "");
        EXPECT_TRUE(whole_parts_only(input_, full_));
        const auto whole = static_cast<std::int32_t>(read_parts(input_).size());
        EXPECT_TRUE(removed_unfinished(result.failure.unfinished, input_, whole));
    }

    // The input whole again: the same job runs to the end, over the parts
    // left behind.
    void expect_the_job_again_to_work() {
        write_bytes(input_, bytes_);
        FakeJobWindow again(input_, std::to_string(kPerPart));
        EXPECT_TRUE(is_done(run_job(again, SplitMethod::streaming)));
        EXPECT_TRUE(parts_are(input_, full_));
    }

    std::string input_;
};

// Nothing the job was asked to split is lost when its input is deleted: the
// system keeps an open file's bytes until it is closed, or refuses to delete
// it. The job succeeds with every line.
TEST_F(StreamingInputChange, InputDeletedDuringTheJobLosesNothing) {
    std::error_code refused;
    const JobResult result = split_while([&](const std::string& input) {
        std::filesystem::remove(on_disk(input), refused);
        return std::int64_t{0};
    });
    SCOPED_TRACE(refused ? "the system refused to delete the input: " + refused.message()
                         : std::string("the input was deleted"));
    EXPECT_TRUE(is_done(result));
    EXPECT_TRUE(parts_are(input_, full_));
    expect_the_job_again_to_work();
}

// The lines past the cut are lost to the job, and a line cut in two would
// pass for a whole one in the last part: as with the whole-file split, a
// file cut short while it is split is a failure to read it, and the part the
// job reached must not pass for whole.
TEST_F(StreamingInputChange, InputCutShortDuringTheJobIsAReadFailure) {
    const struct {
        const char* name;
        std::int64_t size;
    } cases[] = {
        {"cut inside the block about to be read", kStreamBlock * 3 / 2},
        {"cut to nothing", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code refused;
        const JobResult result = split_while([&](const std::string& input) {
            std::filesystem::resize_file(on_disk(input), static_cast<std::uintmax_t>(c.size),
                                         refused);
            return std::int64_t{0};
        });
        ASSERT_FALSE(refused) << "the input could not be cut short: " << refused.message();
        expect_read_failure(result);
        expect_the_job_again_to_work();
    }
}

// The input's drive goes away: the read fails with the system's reason.
TEST_F(StreamingInputChange, InputThatCannotBeReadAnyMoreIsAReadFailure) {
    const JobResult result = split_while([](const std::string&) { return kDriveGone; });
    expect_read_failure(result);
#ifndef _WIN32
    EXPECT_EQ(result.failure.reason, std::strerror(EIO));
#endif
    expect_the_job_again_to_work();
}

// The whole-file split holds a view of its input. Another program may cut
// the file short while the job runs (where the system lets it): the job then
// says it could not read the input, rather than passing NUL bytes off as
// lines. Where the view keeps the file whole, the job simply succeeds. The
// file is cut once the input is held, as the first piece of part 1 is about
// to be written.
TEST_F(SplitJobTest, InputCutShortDuringAWholeFileJobIsAReadFailure) {
    std::string bytes;
    while (bytes.size() < (std::size_t{3} << 20)) bytes += "a line of the input\r\n";
    const std::string input = input_file("cut.txt", bytes);
    FakeJobWindow window(input, "100000");
    std::atomic<int> writes{0};
    std::error_code refused;
    JobResult result;
    {
        ScopedFileCallHook hook([&](FileCall call, const File&) -> std::int64_t {
            if (call == FileCall::write && ++writes == 1)
                std::filesystem::resize_file(on_disk(input), 4096, refused);
            return 0;
        });
        result = run_job(window, SplitMethod::whole_file);
    }
    ASSERT_GE(writes.load(), 1) << "part 1 was never written";
    if (refused) {
        EXPECT_TRUE(is_done(result));
        EXPECT_TRUE(parts_are(
            input, expected_parts(expected_lines(bytes, SplitMethod::whole_file), 100000)));
    } else {
        EXPECT_EQ(result.outcome, JobOutcome::failed);
        EXPECT_EQ(result.failure.heading, "无法读取文件：");
        EXPECT_EQ(result.failure.path, input);
        EXPECT_FALSE(result.failure.reason.empty());
    }
}

// The parts' folder goes away once part 1 is being written: part 2 cannot be
// created, and the job says so. The tests may run as the superuser, whom a
// folder's permissions do not stop, so the folder is moved away, or moved
// away and replaced by a file of its name.
TEST_F(SplitJobTest, FolderGoneBetweenTwoParts) {
    const struct {
        const char* name;
        bool replaced_by_file;
        int error;  // why part 2 cannot be created, natively
    } cases[] = {
        {"moved away", false, ENOENT},
        {"replaced by a file", true, ENOTDIR},
    };
    const std::string bytes = "1\r\n2\r\n3\r\n4\r\n5\r\n";
    for (const auto& c : cases) {
        for (SplitMethod method : kMethods) {
            SCOPED_TRACE(std::string(c.name) + ", " + method_name(method));
            const std::string input = input_file("in.txt", bytes);
            const std::string folder = folder_of(input);
            const std::string moved = folder + "-moved";
            std::atomic<int> writes{0};
            std::error_code move_error;
            JobResult result;
            FakeJobWindow window(input, "2");
            {
                ScopedFileCallHook hook([&](FileCall call, const File&) -> std::int64_t {
                    if (call != FileCall::write || ++writes != 1) return 0;
                    std::filesystem::rename(on_disk(folder), on_disk(moved), move_error);
                    if (!move_error && c.replaced_by_file) write_bytes(folder, "not a folder");
                    return 0;
                });
                result = run_job(window, method);
            }
            ASSERT_GE(writes.load(), 1) << "part 1 was never written";
#ifdef _WIN32
            if (move_error)
                GTEST_SKIP() << "the system keeps a folder that holds open files in place ("
                             << move_error.message() << ")";
#endif
            ASSERT_FALSE(move_error) << move_error.message();

            EXPECT_EQ(result.outcome, JobOutcome::failed);
            EXPECT_EQ(result.failure.heading, "无法写入文件：");
            EXPECT_EQ(result.failure.path, part_path(input, 2));
            EXPECT_NE(result.failure.reason, "");
#ifndef _WIN32
            EXPECT_EQ(result.failure.reason, std::strerror(c.error));
#endif
            const std::string moved_input = moved + kSeparator + "in.txt";
            EXPECT_EQ(read_bytes(part_path(moved_input, 1)), "1\r\n2\r\n");
            EXPECT_FALSE(exists(part_path(moved_input, 2)));
            if (c.replaced_by_file) {
                EXPECT_EQ(read_bytes(folder), "not a folder");
            }

            // The folder back in place: the same job runs to the end.
            std::filesystem::remove(on_disk(folder));
            std::filesystem::rename(on_disk(moved), on_disk(folder));
            FakeJobWindow again(input, "2");
            EXPECT_TRUE(is_done(run_job(again, method)));
            EXPECT_TRUE(parts_are(input, {"1\r\n2\r\n", "3\r\n4\r\n", "5\r\n"}));
        }
    }
}

// A write that never returns (a network share that stopped answering) must
// not keep the program alive: the runner, asked to stop as the window
// closes, lets go of a job blocked inside the system within a bound, and the
// whole parts written up to then stay; the job, let go, removes the part it
// was writing. The blocked write is let go only once
// the runner is gone, so that the job's thread can end before the test does.
TEST_F(SplitJobTest, RunnerLetsGoOfAJobBlockedInAWrite) {
    const std::string bytes = numbered_lines(0, 40000, 105);  // about 4 MiB
    for (SplitMethod method : kMethods) {
        SCOPED_TRACE(method_name(method));
        const std::string input = input_file("in.txt", bytes);
        auto window = std::make_shared<FakeJobWindow>(input, "10000");
        auto stuck = BlockedWrite::from_write(3);
        std::chrono::steady_clock::time_point asked;
        {
            SplitJobRunner runner;
            runner.start(window, method);
            ASSERT_TRUE(stuck.wait_until_blocked(kPatience)) << "the third write never came";
            asked = std::chrono::steady_clock::now();
            runner.request_stop();
            EXPECT_FALSE(runner.wait_until_idle(std::chrono::milliseconds(100)));
            EXPECT_TRUE(runner.busy());
            // The runner goes while its job is still blocked.
        }
        EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(2))
            << "the runner waited too long for a blocked job";
        EXPECT_TRUE(stuck.blocked()) << "the write was let go before the runner went";
        stuck.release();
        ASSERT_TRUE(wait_until_only_owner(window)) << "the job's thread never ended";
        EXPECT_EQ(read_bytes(part_path(input, 1)).size(), 10000u * 105) << "part 1 is not whole";
        EXPECT_TRUE(whole_parts_only(input, expected_parts(expected_lines(bytes, method), 10000)));
    }
}

// The streaming split reads into a few blocks in turn and writes runs of
// lines straight from them, or from its output blocks: while a write is held
// (a slow disk), the job may read only a few blocks ahead of it before it
// waits, so that memory stays flat, and it must not fill a block again whose
// bytes the held write has yet to take, or the part gets the wrong bytes.
// The write is held on the writer's own thread, so that the job is free to
// run ahead, and all lines go into one part, so that no move to the next
// part fills the writer's queue first; the write is let go once the job has
// stopped reading.
TEST_F(SplitJobTest, StreamingSplitReadsOnlyAFewBlocksAheadOfAHeldWrite) {
    // Lines that end in CR LF go straight from the input's blocks, LF lines
    // through the output blocks, and runs of each, longer than a piece is
    // worth, both ways in turn within a block.
    const auto lines_ending = [](const char* (*end_of)(int)) {
        std::string bytes;
        for (int k = 0; bytes.size() < (std::size_t{12} << 20); ++k) {
            std::string line = "line " + std::to_string(k) + " ";
            line.resize(100, static_cast<char>('a' + k % 26));
            bytes += line + end_of(k);
        }
        return bytes;
    };
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"CR LF", lines_ending([](int) { return "\r\n"; })},
        {"LF", lines_ending([](int) { return "\n"; })},
        {"runs of each", lines_ending([](int k) { return k / 1000 % 2 == 0 ? "\r\n" : "\n"; })},
    };
    // The blocks the job reads into in turn; it may read into each of them
    // once while the write is held.
    constexpr int kBlocksAhead = 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = input_file("in.txt", c.bytes);
        struct {
            std::mutex mutex;
            std::condition_variable changed;
            std::thread::id job;
            int reads = 0;
            int reads_at_hold = -1;  // set once a write is held
            bool released = false;
        } state;
        JobResult result;
        {
            // Holds the first write made on another thread than the job's.
            ScopedFileCallHook hook([&](FileCall call, const File&) -> std::int64_t {
                std::unique_lock lock(state.mutex);
                if (call == FileCall::read) {
                    ++state.reads;
                    state.changed.notify_all();
                }
                if (call != FileCall::write || std::this_thread::get_id() == state.job ||
                    state.reads_at_hold >= 0)
                    return 0;
                state.reads_at_hold = state.reads;
                state.changed.notify_all();
                state.changed.wait(lock, [&] { return state.released; });
                return 0;
            });
            std::jthread job([&] {
                {
                    std::lock_guard lock(state.mutex);
                    state.job = std::this_thread::get_id();
                }
                FakeJobWindow window(input, "1000000");
                result = run_split_job(window, SplitMethod::streaming);
            });
            std::unique_lock lock(state.mutex);
            const bool held =
                state.changed.wait_for(lock, kPatience, [&] { return state.reads_at_hold >= 0; });
            EXPECT_TRUE(held) << "no write came on the writer's thread";
            // The job has stopped reading once no read came for a while.
            const auto deadline = std::chrono::steady_clock::now() + kPatience;
            for (int reads = -1; held && reads != state.reads;) {
                if (std::chrono::steady_clock::now() > deadline) break;
                reads = state.reads;
                state.changed.wait_for(lock, std::chrono::milliseconds(200));
            }
            EXPECT_LE(state.reads - state.reads_at_hold, kBlocksAhead)
                << "reads while a write was held";
            state.released = true;
            state.changed.notify_all();
            lock.unlock();
            job.join();
        }
        EXPECT_TRUE(is_done(result));
        const std::vector<std::string> lines = expected_lines(c.bytes, SplitMethod::streaming);
        EXPECT_TRUE(parts_are(input, expected_parts(lines, 1000000)));
    }
}

#ifndef _WIN32
using SplitJobFaultDeathTest = SplitJobTest;

// In a child process, as the disk would fill up, every file the process
// writes is limited to `limit` bytes: the job must fail inside part 2,
// leaving part 1 whole and removing part 2, which it could not finish
// (which it can: its file is smaller than the limit). Then, with the
// limit lifted, the same job must run to the end. Exits with 0 when all was
// right, and with 1 and the checks that failed on standard error otherwise.
[[noreturn]] void fill_the_disk_in_the_second_part(const std::string& input, SplitMethod method,
                                                   std::int64_t per_part,
                                                   const std::vector<std::string>& full,
                                                   rlim_t limit) {
    std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
    rlimit unlimited{};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    rlimit limited = unlimited;
    limited.rlim_cur = limit;
    if (setrlimit(RLIMIT_FSIZE, &limited) != 0) std::_Exit(2);
    // The checks' failures go to standard error, where the parent shows them.
    ::testing::TestPartResultArray failures;
    const ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);

    FakeJobWindow window(input, std::to_string(per_part));
    const JobResult result = run_job(window, method);
    if (setrlimit(RLIMIT_FSIZE, &unlimited) != 0) std::_Exit(2);

    EXPECT_EQ(result.outcome, JobOutcome::failed);
    EXPECT_EQ(result.failure.heading, "无法写入文件：");
    EXPECT_EQ(result.failure.path, part_path(input, 2));
    EXPECT_EQ(result.failure.reason, std::strerror(EFBIG));
    EXPECT_EQ(read_bytes(part_path(input, 1)), full[0]);
    EXPECT_TRUE(removed_unfinished(result.failure.unfinished, input, 1));
    EXPECT_FALSE(exists(part_path(input, 3)));

    FakeJobWindow again(input, std::to_string(per_part));
    EXPECT_TRUE(is_done(run_job(again, method)));
    EXPECT_TRUE(parts_are(input, full));
    for (int i = 0; i < failures.size(); ++i)
        std::fprintf(stderr, "%s\n", failures.GetTestPartResult(i).message());
    std::_Exit(failures.size() == 0 ? 0 : 1);
}

// Where the limit strikes: in a later block of a part written in several,
// after writes to it that went through; or when the last part, small enough
// to wait in the file's block, is closed. The first part is small in both,
// so that it fits under the limit.
TEST_F(SplitJobFaultDeathTest, FullDiskInsideTheSecondPart) {
    const struct {
        const char* name;
        std::string bytes;
        std::int64_t per_part;
        rlim_t limit;  // inside a line of part 2
    } cases[] = {
        {"part 2 of 3 MB written in blocks",
         numbered_lines(0, 1000, 10) + numbered_lines(1000, 1000, 3000), 1000, 1500007},
        {"the last part written when it is closed",
         numbered_lines(0, 3, 10) + numbered_lines(3, 2, 40), 3, 50},
    };
    for (const auto& c : cases) {
        for (SplitMethod method : kMethods) {
            SCOPED_TRACE(std::string(c.name) + ", " + method_name(method));
            const std::string input = input_file("in.txt", c.bytes);
            const std::vector<std::string> full =
                expected_parts(expected_lines(c.bytes, method), c.per_part);
            ASSERT_EQ(full.size(), 2u);
            ASSERT_LT(full[0].size(), c.limit);
            ASSERT_GT(full[1].size(), c.limit);
            EXPECT_EXIT(fill_the_disk_in_the_second_part(input, method, c.per_part, full, c.limit),
                        ::testing::ExitedWithCode(0), "");
        }
    }
}
#endif

}  // namespace
}  // namespace cjb::testing
