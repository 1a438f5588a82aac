// What the split-job tests share: files named in GBK bytes, written and read
// back by the standard library; the lines and parts a split must give,
// worked out here the plain way, apart from the engine; and a run of one job
// through a FakeJobWindow, checked against what every job owes its window.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/progress.hpp"
#include "engine/split_jobs.hpp"
#include "unit/fake_job_window.hpp"
#include "unit/file_fixture.hpp"

#include "services/codepage.hpp"
#include "support/split_model.hpp"

namespace cjb::testing {

inline constexpr SplitMethod kMethods[] = {SplitMethod::streaming, SplitMethod::whole_file};

inline const char* method_name(SplitMethod method) {
    return method == SplitMethod::streaming ? "streaming" : "whole_file";
}

// A path in GBK bytes, as the program holds it, for the standard library.
inline std::filesystem::path on_disk(std::string_view gbk) {
#ifdef _WIN32
    return std::filesystem::path(widen(gbk));
#else
    return std::filesystem::path(std::string(gbk));
#endif
}

inline void write_bytes(std::string_view path, std::string_view bytes) {
    std::ofstream out(on_disk(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << printable(path);
}

inline std::string read_bytes(std::string_view path) {
    std::ifstream in(on_disk(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline bool exists(std::string_view path) {
    std::error_code ignored;
    return std::filesystem::exists(on_disk(path), ignored);
}

inline std::size_t entry_count(std::string_view folder) {
    const std::filesystem::directory_iterator entries(on_disk(folder));
    return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
}

// The folder that holds `path`.
inline std::string folder_of(std::string_view path) {
    return std::string(path.substr(0, path.rfind(kSeparator)));
}

// Part `number` of `input` (support/split_model.hpp): the path less its
// extension, "—" in GBK, the number, ".txt" (in table mode the input's
// extension).
inline std::string part_path(std::string_view input, int number, bool table = false) {
    return model::part_name(input, static_cast<std::size_t>(number), table);
}

// Where the method ends a line, for the model of what a split gives.
inline model::LineEnds line_ends_of(SplitMethod method) {
    return method == SplitMethod::streaming ? model::LineEnds::lf : model::LineEnds::crlf;
}

// The lines of `input` as the method finds them (support/split_model.hpp).
inline std::vector<std::string> expected_lines(std::string_view input, SplitMethod method) {
    const std::vector<std::string_view> lines = model::lines(input, line_ends_of(method));
    return {lines.begin(), lines.end()};
}

// The contents of the parts: `per_part` lines each, CR LF after every line;
// part 1 exists even when there is no line.
inline std::vector<std::string> expected_parts(const std::vector<std::string>& lines,
                                               std::int64_t per_part) {
    return model::parts(lines, static_cast<std::size_t>(per_part));
}

// The parts of `input` on disk, from part 1 up to the first one missing.
inline std::vector<std::string> read_parts(std::string_view input, bool table = false) {
    std::vector<std::string> parts;
    for (int k = 1; exists(part_path(input, k, table)); ++k)
        parts.push_back(read_bytes(part_path(input, k, table)));
    return parts;
}

// Succeeds when the parts of `input` on disk are exactly `expected`, no more;
// otherwise says where the first difference is, without printing megabytes.
inline ::testing::AssertionResult parts_are(std::string_view input,
                                            const std::vector<std::string>& expected,
                                            bool table = false) {
    const std::vector<std::string> got = read_parts(input, table);
    if (got.size() != expected.size())
        return ::testing::AssertionFailure()
               << got.size() << " parts, expected " << expected.size();
    for (std::size_t k = 0; k < got.size(); ++k) {
        const std::string& part = got[k];
        const std::string& wanted = expected[k];
        if (part == wanted) continue;
        const auto diff = std::mismatch(part.begin(), part.end(), wanted.begin(), wanted.end());
        const auto at = static_cast<std::size_t>(diff.first - part.begin());
        const std::size_t from = at < 16 ? 0 : at - 16;
        return ::testing::AssertionFailure()
               << "part " << k + 1 << " (" << part.size() << " bytes, expected " << wanted.size()
               << ") differs at byte " << at << ": \"" << printable(part.substr(from, 40))
               << "\" instead of \"" << printable(wanted.substr(from, 40)) << "\"";
    }
    return ::testing::AssertionSuccess();
}

// Succeeds when the parts of `input` on disk are what a job that ended
// part-way leaves of `full`, the parts of the whole input: the first of them,
// each whole, fewer than all, and nothing after them. (None at all when
// `none_is_right`.)
inline ::testing::AssertionResult whole_parts_only(std::string_view input,
                                                   const std::vector<std::string>& full,
                                                   bool table = false, bool none_is_right = false) {
    const std::vector<std::string> got = read_parts(input, table);
    if (got.empty() && !none_is_right) return ::testing::AssertionFailure() << "no part at all";
    if (got.size() >= full.size())
        return ::testing::AssertionFailure() << got.size() << " parts, as many as the "
                                             << full.size() << " of the whole input or more";
    for (std::size_t k = 0; k < got.size(); ++k) {
        if (got[k] != full[k])
            return ::testing::AssertionFailure()
                   << "part " << k + 1 << " is not whole: " << got[k].size() << " bytes of "
                   << full[k].size();
    }
    for (std::size_t k = got.size() + 2; k <= full.size(); ++k) {
        if (exists(part_path(input, static_cast<int>(k), table)))
            return ::testing::AssertionFailure() << "part " << k << " exists after a gap";
    }
    return ::testing::AssertionSuccess();
}

// Succeeds when a job that ended part-way with `whole` parts whole says so
// of the part it was writing: it was part `whole` + 1 of `input`, and it
// is gone.
inline ::testing::AssertionResult removed_unfinished(const std::optional<UnfinishedPart>& told,
                                                     std::string_view input, std::int32_t whole,
                                                     bool table = false) {
    if (!told) return ::testing::AssertionFailure() << "no unfinished part told";
    const std::string path = part_path(input, whole + 1, table);
    if (told->number != whole + 1 || told->path != path)
        return ::testing::AssertionFailure()
               << "told part " << told->number << " (" << printable(told->path) << "), not part "
               << whole + 1;
    if (!told->removed) return ::testing::AssertionFailure() << "told it could not be removed";
    if (exists(path))
        return ::testing::AssertionFailure() << "part " << whole + 1 << " is still there";
    return ::testing::AssertionSuccess();
}

// Succeeds for a job that did its whole work; otherwise says why it did not.
inline ::testing::AssertionResult is_done(const JobResult& result) {
    switch (result.outcome) {
        case JobOutcome::done:
            return ::testing::AssertionSuccess();
        case JobOutcome::stopped:
            return ::testing::AssertionFailure() << "stopped";
        case JobOutcome::declined:
            return ::testing::AssertionFailure() << "declined";
        case JobOutcome::refused:
        case JobOutcome::failed:
            break;
    }
    return ::testing::AssertionFailure()
           << (result.outcome == JobOutcome::refused ? "refused: " : "failed: ")
           << gbk_to_utf8(result.failure.message());
}

// True once the job's thread has let go of its window; false when it did not
// in time.
inline bool wait_until_only_owner(const std::shared_ptr<FakeJobWindow>& window) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (window.use_count() > 1) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The progress a job shows, calls[from, to): whole percentages that rise,
// bytes that never run past the total, updates at least the meter's
// interval apart but for the last, and 100 once, at the end, for a job that
// did its whole work only.
inline void expect_progress(const std::vector<FakeJobWindow::Entry>& calls, std::size_t from,
                            std::size_t to, const JobResult& result) {
    for (std::size_t k = from; k < to; ++k) {
        const JobProgress& p = calls[k].progress;
        SCOPED_TRACE("progress update " + std::to_string(k - from + 1) + ": " +
                     std::to_string(p.percent) + "%");
        EXPECT_GE(p.percent, 0);
        EXPECT_LE(p.done, p.total);
        if (p.percent == 100) {
            EXPECT_EQ(k + 1, to) << "100% before the end";
        }
        if (k == from) continue;
        EXPECT_GT(p.percent, calls[k - 1].progress.percent) << "not rising";
        EXPECT_GE(p.done, calls[k - 1].progress.done);
        if (p.percent != 100) {
            // Stamped by the window a moment after the meter's own clock.
            EXPECT_GE(calls[k].at - calls[k - 1].at,
                      ProgressMeter::kInterval - std::chrono::milliseconds(1))
                << "updates too close together";
        }
    }
    const bool done = result.outcome == JobOutcome::done;
    if (done) {
        ASSERT_LT(from, to) << "a whole job showed no progress";
        EXPECT_EQ(calls[to - 1].progress.percent, 100) << "a whole job did not end at 100%";
    } else if (from < to) {
        EXPECT_LT(calls[to - 1].progress.percent, 100) << "a job that stopped short showed 100%";
    }
}

// What every job owes its window, whatever its outcome: its button greyed
// before the job reads the boxes, at most one question before many parts
// right after the reads, its progress shown after them (expect_progress),
// the button made usable again once, after that, and then report_done once
// with what it made when it was done, report_stopped once with what it left
// when it was stopped, nothing when it was declined, else report_failure
// once with the failure. The job reads its inputs once, in one trip to the
// window.
inline void expect_window_protocol(const FakeJobWindow& window, SplitMethod method,
                                   const JobResult& result) {
    using Call = FakeJobWindow::Call;
    const std::vector<FakeJobWindow::Entry> calls = window.calls();
    std::size_t i = 0;
    auto next_is = [&](Call call) { return i < calls.size() && calls[i].call == call; };
    ASSERT_TRUE(next_is(Call::disable)) << "the button was not greyed first";
    while (next_is(Call::disable)) ++i;
    int count_reads = 0;
    for (; next_is(Call::read_inputs); ++i) ++count_reads;
    EXPECT_EQ(count_reads, 1) << "the inputs were not read once";
    if (next_is(Call::confirm_many_parts)) ++i;
    const std::size_t first_progress = i;
    while (next_is(Call::show_progress)) ++i;
    expect_progress(calls, first_progress, i, result);
    ASSERT_TRUE(next_is(Call::enable)) << "the button was not made usable after the last read";
    ++i;
    const bool reports =
        result.outcome == JobOutcome::refused || result.outcome == JobOutcome::failed;
    const bool stopped = result.outcome == JobOutcome::stopped;
    if (result.outcome != JobOutcome::declined) {
        const Call report = reports   ? Call::report_failure
                            : stopped ? Call::report_stopped
                                      : Call::report_done;
        ASSERT_TRUE(next_is(report)) << "no report after the button was made usable";
        ++i;
    }
    EXPECT_EQ(i, calls.size()) << "calls after the job ended";
    for (const auto& e : calls) {
        if (e.call == Call::disable || e.call == Call::enable || e.call == Call::show_progress) {
            EXPECT_EQ(e.method, method);
        }
    }
    const std::vector<JobFailure> failures = window.failures();
    ASSERT_EQ(failures.size(), reports ? 1u : 0u);
    if (result.outcome == JobOutcome::declined) {
        EXPECT_TRUE(window.summaries().empty()) << "a declined job told something";
        return;
    }
    ASSERT_EQ(window.summaries().size(), reports ? 0u : 1u);
    if (stopped) {
        const JobSummary told = window.summaries()[0];
        EXPECT_EQ(told.method, method);
        EXPECT_EQ(told.parts, result.summary.parts);
        EXPECT_EQ(told.made.first, result.summary.made.first);
        EXPECT_EQ(told.made.last, result.summary.made.last);
        EXPECT_EQ(told.unfinished.has_value(), result.summary.unfinished.has_value());
        return;
    }
    if (!reports) {
        const JobSummary told = window.summaries()[0];
        EXPECT_EQ(told.method, method);
        EXPECT_GE(told.parts, 1);
        // A job whose result the caller has not seen (started by a click) is
        // told as it is.
        if (result.summary.parts == 0) return;
        EXPECT_EQ(told.parts, result.summary.parts);
        EXPECT_EQ(told.lines, result.summary.lines);
        EXPECT_EQ(told.made.first, result.summary.made.first);
        EXPECT_EQ(told.made.last, result.summary.made.last);
        return;
    }
    EXPECT_EQ(failures[0].heading, result.failure.heading);
    EXPECT_EQ(failures[0].path, result.failure.path);
    EXPECT_EQ(failures[0].reason, result.failure.reason);
    EXPECT_EQ(failures[0].message(), result.failure.message());
}

// One job on the calling thread, checked against the window protocol;
// `stop` asks it to stop.
inline JobResult run_job(FakeJobWindow& window, SplitMethod method, const SplitTuning& tuning = {},
                         std::stop_token stop = {}) {
    const JobResult result = run_split_job(window, method, std::move(stop), tuning);
    expect_window_protocol(window, method, result);
    return result;
}

class SplitJobTest : public ::testing::Test {
protected:
    // A new, empty folder inside the test's folder: one per run, so that no
    // run sees the parts of another.
    std::string fresh_folder() {
        const std::string path = folder_.path("run" + std::to_string(++runs_));
        std::filesystem::create_directories(on_disk(path));
        return path;
    }

    // Writes `bytes` into `name` (GBK bytes) in a fresh folder; its path.
    std::string input_file(std::string_view name, std::string_view bytes) {
        const std::string path = fresh_folder() + kSeparator + std::string(name);
        write_bytes(path, bytes);
        return path;
    }

    TempFolder folder_;

private:
    int runs_ = 0;
};

}  // namespace cjb::testing
