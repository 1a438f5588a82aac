// Jobs that end before their last part: asked to stop at any moment (by the
// token a job is given, as the runner's stop_jobs gives it), or failing at
// any step of a part. Whatever the moment, the parts before stay byte for
// byte, the part the job was writing is removed, the user is told which
// parts are whole and what became of the other, and a file that was never
// the job's is left alone.
//
// The moments are timed by the file services' hooks, which run at every
// open, read, write and close: the inputs are small, so every step of a job
// runs on its own thread, in order, and a stop asked for at the Nth call is
// seen at the job's next look (between blocks, or between parts).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "engine/split_jobs.hpp"
#include "engine/split_runner.hpp"
#include "services/file.hpp"
#include "services/files_testing.hpp"
#include "unit/fake_job_window.hpp"
#include "unit/slow_disk.hpp"
#include "unit/split_fixture.hpp"
#include "unit/table_cases.hpp"

namespace cjb::testing {
namespace {

// Lines that end in CR LF, in LF alone, a blank one, one that spans blocks.
constexpr std::string_view kLines = "1\r\n22\r\n333\n\r\n4444 4444 4444\r\n55555\n6\r\n7";
// A table whose records hold line ends inside quotes, and a blank one.
constexpr std::string_view kTable =
    "id,note\r\n1,\"a\nb\"\r\n2,x\r\n\"3\r\n\",y\r\n\r\n5,\"\"\"z\"\r\n6,w";

// What a job that was asked to stop may end with: declined when it had made
// no part yet (nothing made, nothing told), done when its last look came
// before the stop, else stopped with its whole parts and without the one it
// was writing, which it tells of and names.
class StopAnywhere : public SplitJobTest {
protected:
    struct Seen {
        int declined = 0;
        int between_parts = 0;  // stopped with no part unfinished
        int inside_a_part = 0;  // stopped with one removed
        int done = 0;
    };

    // Runs the job once to count its file calls, then once for each call,
    // asking it to stop at that call.
    Seen stop_at_every_call(const std::string& bytes, SplitMethod method, bool table,
                            std::size_t block) {
        const std::vector<std::string> full =
            table ? model::table_parts(bytes, line_ends_of(method), model_rule()).parts
                  : model::parts(bytes, line_ends_of(method), model_rule());
        int calls = 0;
        {
            const std::string input = input_file(table ? "in.csv" : "in.txt", bytes);
            ScopedFileCallHook count([&](FileCall, const File&) -> std::int64_t {
                ++calls;
                return 0;
            });
            FakeJobWindow window(input, std::to_string(count_), table);
            window.set_unit(unit_);
            EXPECT_TRUE(is_done(run_job(window, method, SplitTuning{block, kMegabyte})));
        }
        Seen seen;
        for (int at = 1; at <= calls; ++at) {
            SCOPED_TRACE("a stop at file call " + std::to_string(at) + " of " +
                         std::to_string(calls));
            const std::string input = input_file(table ? "in.csv" : "in.txt", bytes);
            std::stop_source stop;
            JobResult result;
            {
                int call = 0;
                ScopedFileCallHook hook([&](FileCall, const File&) -> std::int64_t {
                    if (++call == at) stop.request_stop();
                    return 0;
                });
                FakeJobWindow window(input, std::to_string(count_), table);
                window.set_unit(unit_);
                result = run_job(window, method, SplitTuning{block, kMegabyte}, stop.get_token());
            }
            switch (result.outcome) {
                case JobOutcome::declined:
                    ++seen.declined;
                    EXPECT_EQ(entry_count(folder_of(input)), 1u)
                        << "a job stopped before its parts made one";
                    break;
                case JobOutcome::done:
                    ++seen.done;
                    EXPECT_TRUE(parts_are(input, full, table));
                    break;
                case JobOutcome::stopped: {
                    const JobSummary& left = result.summary;
                    EXPECT_EQ(left.method, method);
                    EXPECT_TRUE(whole_parts_only(input, full, table, true));
                    EXPECT_EQ(left.parts,
                              static_cast<std::int32_t>(read_parts(input, table).size()));
                    if (left.parts > 0) {
                        EXPECT_EQ(left.made.first, part_path(input, 1, table));
                        EXPECT_EQ(left.made.last, part_path(input, left.parts, table));
                    } else {
                        EXPECT_EQ(left.made.first, "");
                    }
                    if (left.unfinished) {
                        ++seen.inside_a_part;
                        EXPECT_TRUE(removed_unfinished(left.unfinished, input, left.parts, table));
                    } else {
                        ++seen.between_parts;
                        EXPECT_GE(left.parts, 1);
                    }
                    EXPECT_EQ(entry_count(folder_of(input)),
                              1u + static_cast<std::size_t>(left.parts));
                    break;
                }
                case JobOutcome::refused:
                case JobOutcome::failed:
                    ADD_FAILURE() << "the job failed: " << gbk_to_utf8(result.failure.message());
                    break;
            }
            if (at == 1) {
                EXPECT_EQ(result.outcome, JobOutcome::declined) << "a stop at the input's open";
            }
        }
        return seen;
    }

    // Parts of two lines, or by the unit and count set here; a "megabyte" of
    // 8 bytes, so that parts by size hold a few lines.
    static constexpr std::uint64_t kMegabyte = 8;
    PartUnit unit_ = PartUnit::lines;
    std::int64_t count_ = 2;

    model::PartRule model_rule() const {
        const model::Unit unit = unit_ == PartUnit::megabytes ? model::Unit::megabytes
                                 : unit_ == PartUnit::files   ? model::Unit::files
                                                              : model::Unit::lines;
        return {unit, static_cast<std::size_t>(count_), kMegabyte};
    }
};

// Every call of a job is a moment a stop may come, so a stop comes before
// every look of each method: between the blocks it reads (the streaming
// split) or hands over (the whole-file split), and between its parts. Block
// sizes that cut units and lines in two put those looks everywhere.
TEST_F(StopAnywhere, AStopLeavesTheWholePartsAndRemovesTheOneBeingWritten) {
    for (const bool table : {false, true}) {
        for (const SplitMethod method : kMethods) {
            Seen all;
            for (const Encoding encoding : kEncodings) {
                for (const std::size_t block : {std::size_t{3}, std::size_t{8}}) {
                    SCOPED_TRACE(std::string(table ? "table, " : "plain, ") + method_name(method) +
                                 ", " + name_of(encoding) + ", block " + std::to_string(block));
                    const Seen seen = stop_at_every_call(encode(table ? kTable : kLines, encoding),
                                                         method, table, block);
                    all.declined += seen.declined;
                    all.between_parts += seen.between_parts;
                    all.inside_a_part += seen.inside_a_part;
                    all.done += seen.done;
                }
            }
            SCOPED_TRACE(std::string(table ? "table, " : "plain, ") + method_name(method));
            // Each way to end was met.
            EXPECT_GT(all.declined, 0);
            EXPECT_GT(all.between_parts, 0);
            EXPECT_GT(all.inside_a_part, 0);
            EXPECT_GT(all.done, 0);
        }
    }
}

// The same for parts by size and into a number of files, which cut their
// parts by their own rules: whatever the moment, only whole parts stay.
TEST_F(StopAnywhere, AStopByTheOtherUnitsLeavesTheWholePartsToo) {
    struct Rule {
        PartUnit unit;
        std::int64_t count;
    };
    for (const Rule rule : {Rule{PartUnit::megabytes, 2}, Rule{PartUnit::files, 3}}) {
        unit_ = rule.unit;
        count_ = rule.count;
        int inside_a_part = 0;
        for (const bool table : {false, true}) {
            for (const SplitMethod method : kMethods) {
                for (const Encoding encoding : {Encoding::bytes, Encoding::utf16le}) {
                    SCOPED_TRACE(std::string(rule.unit == PartUnit::megabytes ? "by size, "
                                                                              : "into files, ") +
                                 (table ? "table, " : "plain, ") + method_name(method) + ", " +
                                 name_of(encoding));
                    inside_a_part += stop_at_every_call(encode(table ? kTable : kLines, encoding),
                                                        method, table, 3)
                                         .inside_a_part;
                }
            }
        }
        EXPECT_GT(inside_a_part, 0);
    }
}

// Seven lines, two to a part: parts 1 to 4.
const std::string kSevenLines = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n";
const std::vector<std::string> kFourParts = {"1\r\n2\r\n", "3\r\n4\r\n", "5\r\n6\r\n", "7\r\n"};

// A part is made in steps: emptied (or created), opened, written, closed
// (where a write the system held back may fail). A failure at any of them
// after the emptying leaves the part incomplete, and it is removed; one at
// the emptying leaves a file that was never this job's (another program's,
// or a part of an earlier run), and it stays as it was.
TEST_F(SplitJobTest, AFailureAtAnyStepOfAPartRemovesItWhenItIsTheJobs) {
    enum class Step { empty, open, write, close };
    const struct {
        const char* name;
        Step step;
        int call;  // of the step's calls on the part: an open's or a close's
    } steps[] = {
        {"emptying", Step::empty, 1},
        {"opening", Step::open, 2},
        {"writing", Step::write, 1},
        // The first close is the emptied file's.
        {"closing", Step::close, 2},
    };
    for (const auto& s : steps) {
        for (const int part : {1, 2, 4}) {
            for (const SplitMethod method : kMethods) {
                SCOPED_TRACE(std::string(s.name) + " part " + std::to_string(part) + ", " +
                             method_name(method));
                const std::string input = input_file("in.txt", kSevenLines);
                const std::string path = part_path(input, part);
                // An earlier run's part where this one goes.
                write_bytes(path, "kept");
                JobResult result;
                {
                    int calls = 0;
                    ScopedFileCallHook hook([&](FileCall call, const File& file) -> std::int64_t {
                        if (file.path() != path) return 0;
                        const bool counted = s.step == Step::write   ? call == FileCall::write
                                             : s.step == Step::close ? call == FileCall::close
                                                                     : call == FileCall::open;
                        return counted && ++calls == s.call ? kDiskFull : 0;
                    });
                    FakeJobWindow window(input, "2");
                    result = run_job(window, method);
                }
                ASSERT_EQ(result.outcome, JobOutcome::failed);
                EXPECT_EQ(result.failure.heading, "无法写入文件：");
                EXPECT_EQ(result.failure.path, path);
                for (int k = 1; k < part; ++k)
                    EXPECT_EQ(read_bytes(part_path(input, k)), kFourParts[k - 1]);
                EXPECT_FALSE(exists(part_path(input, part + 1)));
                if (s.step == Step::empty) {
                    EXPECT_FALSE(result.failure.unfinished.has_value());
                    EXPECT_EQ(read_bytes(path), "kept");
                    EXPECT_EQ(result.failure.message().find("没写完"), std::string::npos)
                        << gbk_to_utf8(result.failure.message());
                } else {
                    EXPECT_TRUE(removed_unfinished(result.failure.unfinished, input, part - 1));
                    EXPECT_TRUE(result.failure.message().ends_with(
                        "\r\n没写完的第 " + std::to_string(part) + " 个文件已删除。"))
                        << gbk_to_utf8(result.failure.message());
                }
            }
        }
    }
}

// A part that cannot be removed (the system refuses) stays where it is, and
// the words say so and where it is: at a stop, and after a failure.
TEST_F(SplitJobTest, AnUnfinishedPartThatCannotBeRemovedIsTold) {
    for (const bool fails : {false, true}) {
        for (const SplitMethod method : kMethods) {
            SCOPED_TRACE(std::string(fails ? "a failure, " : "a stop, ") + method_name(method));
            const std::string input = input_file("in.txt", kSevenLines);
            const std::string part2 = part_path(input, 2);
            std::stop_source stop;
            std::vector<std::string> removals;
            JobResult result;
            {
                // The first write into part 2 fails, or asks the job to stop;
                // a block of a byte makes that write a piece of the part.
                bool struck = false;
                ScopedFileCallHook hook([&](FileCall call, const File& file) -> std::int64_t {
                    if (call != FileCall::write || file.path() != part2 || struck) return 0;
                    struck = true;
                    if (fails) return kDiskFull;
                    stop.request_stop();
                    return 0;
                });
                ScopedRemoveFileHook refuse([&](std::string_view path) -> std::int64_t {
                    removals.emplace_back(path);
                    return kDiskFull;
                });
                FakeJobWindow window(input, "2");
                result = run_job(window, method, SplitTuning{1}, stop.get_token());
            }
            EXPECT_EQ(removals, std::vector<std::string>{part2});
            ASSERT_EQ(result.outcome, fails ? JobOutcome::failed : JobOutcome::stopped);
            const std::optional<UnfinishedPart>& told =
                fails ? result.failure.unfinished : result.summary.unfinished;
            ASSERT_TRUE(told.has_value());
            EXPECT_EQ(told->number, 2);
            EXPECT_EQ(told->path, part2);
            EXPECT_FALSE(told->removed);
            EXPECT_TRUE(exists(part2));
            EXPECT_EQ(read_bytes(part_path(input, 1)), kFourParts[0]);
            if (fails) {
                EXPECT_TRUE(result.failure.message().ends_with(
                    "\r\n没写完的第 2 个文件无法删除，它的内容不完整：" + part2))
                    << gbk_to_utf8(result.failure.message());
            } else {
                EXPECT_EQ(result.summary.parts, 1);
            }
        }
    }
}

// The runner's stop_jobs, as the window's stop asks it: the job stops at its
// next look, keeps its whole parts, removes the part it was writing, makes
// its button usable again and tells the window; the next job runs whole.
TEST_F(SplitJobTest, StopJobsEndsARunningJobAndTellsTheWindow) {
    // Parts of 2.5 MB, each looked into at every MiB at least.
    const std::string bytes = lines_of_mib(6);
    const std::vector<std::string> full =
        expected_parts(expected_lines(bytes, SplitMethod::streaming), 40000);
    for (const SplitMethod method : kMethods) {
        SCOPED_TRACE(method_name(method));
        const std::string input = input_file("in.txt", bytes);
        const std::string part2 = part_path(input, 2);
        SplitJobRunner runner;
        {
            // Once part 2 is being written, the window asks the jobs to stop.
            ScopedFileCallHook hook([&](FileCall call, const File& file) -> std::int64_t {
                if (call == FileCall::write && file.path() == part2) runner.stop_jobs();
                return 0;
            });
            auto window = std::make_shared<FakeJobWindow>(input, "40000");
            ASSERT_TRUE(runner.start(window, method));
            ASSERT_TRUE(window->wait_for(FakeJobWindow::Call::report_stopped));
            ASSERT_TRUE(runner.wait_until_idle(kPatience));
            ASSERT_TRUE(wait_until_only_owner(window));
            const std::vector<JobSummary> told = window->summaries();
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].method, method);
            // The job's thread may run a few MiB ahead of the writes: it
            // stops in part 2, or right after it.
            EXPECT_GE(told[0].parts, 1);
            EXPECT_LE(told[0].parts, 2);
            EXPECT_EQ(told[0].made.first, part_path(input, 1));
            EXPECT_EQ(told[0].made.last, part_path(input, told[0].parts));
            EXPECT_TRUE(whole_parts_only(input, full));
            EXPECT_EQ(told[0].parts, static_cast<std::int32_t>(read_parts(input).size()));
            if (told[0].unfinished) {
                EXPECT_TRUE(removed_unfinished(told[0].unfinished, input, told[0].parts));
            }
            const std::vector<FakeJobWindow::Entry> calls = window->calls();
            ASSERT_GE(calls.size(), 2u);
            EXPECT_EQ(calls[calls.size() - 2].call, FakeJobWindow::Call::enable);
        }
        auto again = std::make_shared<FakeJobWindow>(input, "40000");
        ASSERT_TRUE(runner.start(again, method));
        ASSERT_TRUE(again->wait_for(FakeJobWindow::Call::report_done));
        ASSERT_TRUE(runner.wait_until_idle(kPatience));
        EXPECT_TRUE(parts_are(input, full));
    }
}

}  // namespace
}  // namespace cjb::testing
