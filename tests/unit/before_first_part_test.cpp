// What a job looks at before its first part: the number of parts it would
// make, judged by the first stretch of its input, and the question past a
// thousand of them (no: nothing is made); the free space of the input's
// disk, played through the services' hook (too little: nothing is made and
// the user is told how much is needed and how much there is).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "engine/before_first_part.hpp"
#include "engine/split_jobs.hpp"
#include "services/file.hpp"
#include "services/files_testing.hpp"
#include "unit/fake_job_window.hpp"
#include "unit/split_fixture.hpp"
#include "unit/table_cases.hpp"

namespace cjb::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(BeforeFirstPart, TheEstimateIsTheSizeOverTheStretchsAverageLine) {
    const struct {
        const char* name;
        std::uint64_t text_bytes;
        FirstStretch stretch;
        std::int64_t per_part;
        std::int64_t parts;
    } cases[] = {
        {"lines of 5 bytes, 10,000 of them in parts of 10", 50000, {0, 100, 20}, 10, 1000},
        {"one line more", 50005, {0, 100, 20}, 10, 1001},
        {"a last part that is not full counts", 50050, {0, 100, 20}, 100, 101},
        {"a stretch without a line end is one line", 10 << 20, {0, 1 << 20, 0}, 1, 10},
        {"the whole text in the stretch", 4096, {0, 4096, 1024}, 1, 1024},
        {"a table: the header is left out of both", 9 + 18000, {9, 90, 10}, 2, 1000},
        {"a header longer than the stretch tells nothing", 1 << 30, {1 << 20, 0, 0}, 1, 0},
        {"an empty text", 0, {0, 0, 0}, 1, 0},
        {"sizes far beyond the stretch",
         std::uint64_t{1} << 40,
         {0, 1 << 20, 16384},
         3000000,
         5727},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(estimated_parts(c.text_bytes, c.stretch, c.per_part), c.parts);
    }
}

TEST(BeforeFirstPart, TheQuestionGivesTheNumberToTwoDigits) {
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {1001, 1000}, {1049, 1000}, {1050, 1100},    {15334, 15000},
        {2449, 2400}, {2450, 2500}, {99949, 100000}, {123456789, 120000000},
        {100, 100},   {99, 99},     {1099, 1100},    {1000000, 1000000},
    };
    for (const auto& [count, said] : cases) {
        SCOPED_TRACE(count);
        EXPECT_EQ(rounded_to_two_digits(count), said);
    }
}

TEST(BeforeFirstPart, SizesAreWordedAsExplorerShowsThem) {
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
    const struct {
        std::uint64_t bytes;
        const char* words;
    } cases[] = {
        {0, "0 MB"},
        {1, "0.00 MB"},
        {kMiB - 1, "0.99 MB"},
        {kMiB, "1.00 MB"},
        {kMiB * 13 / 4, "3.25 MB"},
        {kMiB * 13 / 4 + kMiB / 200, "3.25 MB"},  // 3.255: cut, not rounded
        {kMiB * 10, "10.0 MB"},
        {kMiB * 152 + kMiB * 99 / 100, "152 MB"},
        {kMiB * 512, "512 MB"},
        {kMiB * 1000 - 1, "999 MB"},
        {kMiB * 1000, "0.97 GB"},
        {kGiB, "1.00 GB"},
        {kGiB * 149 / 100 + kGiB / 200, "1.49 GB"},
        {kGiB * 152 / 10 + kGiB / 20, "15.2 GB"},
        {kGiB * 152 + kGiB * 9 / 10, "152 GB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(size_words(c.bytes), c.words);
    }
}

// Lines of one kind, `count` of them.
std::string lines(std::string_view line, int count) {
    std::string bytes;
    for (int k = 0; k < count; ++k) bytes += line;
    return bytes;
}

// Each method judges by its own first stretch and its own line ends: the
// streaming split by its first block (of 100 bytes here) and LF, the
// whole-file split by the first MiB and CR LF; in table mode, records after
// the header. A job that would make more than 1,000 parts asks, with the
// number to two digits; at 1,000 it does not. A no makes nothing; a yes
// goes on. (A job that goes on is stopped at its first write, so that the
// test makes no thousand files.)
TEST_F(SplitJobTest, AJobOfMoreThanAThousandPartsAsksFirst) {
    const std::string table =
        "id,note\r\n" + lines("1,\"a\nb\"\r\n", 2002);  // records of 9 bytes, 2 lines each
    const struct {
        const char* name;
        SplitMethod method;
        std::string bytes;
        std::int64_t per_part;
        std::size_t block;
        bool table;
        std::int64_t asked;  // 0: no question
    } cases[] = {
        {"1,000 parts", SplitMethod::streaming, lines("abc\r\n", 10000), 10, 100, false, 0},
        {"1,000 parts", SplitMethod::whole_file, lines("abc\r\n", 10000), 10, 100, false, 0},
        {"1,001 parts", SplitMethod::streaming, lines("abc\r\n", 10010), 10, 100, false, 1000},
        {"1,001 parts", SplitMethod::whole_file, lines("abc\r\n", 10010), 10, 100, false, 1000},
        {"LF lines", SplitMethod::streaming, lines("abcd\n", 10010), 10, 100, false, 1000},
        // Without CR LF, method one sees one line.
        {"LF lines", SplitMethod::whole_file, lines("abcd\n", 10010), 10, 100, false, 0},
        // The first block holds one line of 100 bytes: about 1,000 lines in
        // all, where the whole text (in the first MiB) holds 19,981.
        {"a long first line", SplitMethod::streaming,
         std::string(98, 'x') + "\r\n" + lines("abc\r\n", 19980), 1, 100, false, 0},
        {"a long first line", SplitMethod::whole_file,
         std::string(98, 'x') + "\r\n" + lines("abc\r\n", 19980), 1, 100, false, 20000},
        // The first block holds 20 short lines: about 20,000 in all.
        {"short first lines", SplitMethod::streaming,
         lines("abc\r\n", 20) + std::string(99898, 'x') + "\r\n", 19, 100, false, 1100},
        {"short first lines", SplitMethod::whole_file,
         lines("abc\r\n", 20) + std::string(99898, 'x') + "\r\n", 19, 100, false, 0},
        // 2,002 records of two lines each, two to a part; the first block
        // holds the header and 10 records.
        {"table records", SplitMethod::streaming, table, 2, 99, true, 1000},
        {"table records", SplitMethod::whole_file, table, 2, 99, true, 1000},
        {"table records", SplitMethod::streaming, table, 3, 99, true, 0},
        // The same as lines: the streaming split counts the LFs inside quotes.
        {"the table's lines", SplitMethod::streaming, table, 3, 99, false, 1300},
        // UTF-16 is judged by units: the first block, past the mark, holds
        // 20 lines.
        {"UTF-16 lines", SplitMethod::streaming, encode(lines("abc\r\n", 10010), Encoding::utf16le),
         10, 202, false, 1000},
        {"UTF-16 lines", SplitMethod::whole_file,
         encode(lines("abc\r\n", 10010), Encoding::utf16be), 10, 202, false, 1000},
    };
    for (const auto& c : cases) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + ", " + method_name(c.method) +
                         (yes ? ", yes" : ", no"));
            const std::string input = input_file(c.table ? "in.csv" : "in.txt", c.bytes);
            std::stop_source stop;
            JobResult result;
            FakeJobWindow window(input, std::to_string(c.per_part), c.table);
            window.answer_many_parts(yes);
            {
                ScopedFileCallHook stop_at_first_write(
                    [&](FileCall call, const File&) -> std::int64_t {
                        if (call == FileCall::write) stop.request_stop();
                        return 0;
                    });
                result = run_job(window, c.method, SplitTuning{c.block}, stop.get_token());
            }
            if (c.asked == 0) {
                EXPECT_THAT(window.asked(), IsEmpty());
            } else {
                EXPECT_THAT(window.asked(), ElementsAre(c.asked));
            }
            if (c.asked != 0 && !yes) {
                EXPECT_EQ(result.outcome, JobOutcome::declined);
                EXPECT_EQ(entry_count(folder_of(input)), 1u) << "a declined job made something";
            } else {
                EXPECT_EQ(result.outcome, JobOutcome::stopped) << "the job did not go on";
            }
        }
    }
}

// The free space of the input's disk, as the system would answer. Less than
// the input's size refuses the job before anything else (no question, no
// file); as much goes on, and so does a system that cannot say.
TEST_F(SplitJobTest, AJobThatCannotFitIsRefused) {
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    const std::string bytes = lines("abcdef\r\n", 425984);  // 3.25 MiB
    const struct {
        const char* name;
        std::optional<std::uint64_t> free;
        bool refused;
    } cases[] = {
        {"1 MiB free", kMiB, true},
        {"a byte less than the input", bytes.size() - 1, true},
        {"as much as the input", bytes.size(), false},
        {"a system that cannot say", std::nullopt, false},
    };
    for (const auto& c : cases) {
        for (const SplitMethod method : kMethods) {
            SCOPED_TRACE(std::string(c.name) + ", " + method_name(method));
            const std::string input = input_file("in.txt", bytes);
            std::vector<std::string> asked_about;
            JobResult result;
            // A line to a part: the job would ask before its 425,984 parts.
            FakeJobWindow window(input, "1");
            window.answer_many_parts(false);
            {
                ScopedFreeSpaceHook disk(
                    [&](std::string_view path) -> std::optional<std::uint64_t> {
                        asked_about.emplace_back(path);
                        return c.free;
                    });
                result = run_job(window, method);
            }
            EXPECT_THAT(asked_about, ElementsAre(input));
            if (!c.refused) {
                EXPECT_EQ(result.outcome, JobOutcome::declined);
                EXPECT_THAT(window.asked(), ElementsAre(430000));
                continue;
            }
            ASSERT_EQ(result.outcome, JobOutcome::refused);
            const std::string have = c.free == kMiB ? "1.00 MB" : "3.24 MB";
            EXPECT_EQ(
                gbk_to_utf8(result.failure.message()),
                gbk_to_utf8("磁盘空间不足：分卷至少需要 3.25 MB，所在的磁盘只剩 " + have + "。"));
            EXPECT_EQ(result.failure.path, "");
            EXPECT_TRUE(result.failure.warning);
            EXPECT_FALSE(result.failure.unfinished.has_value());
            EXPECT_THAT(window.asked(), IsEmpty());
            EXPECT_EQ(entry_count(folder_of(input)), 1u);
        }
    }
}

}  // namespace
}  // namespace cjb::testing
