// What a job that did its whole work tells its window at the end: the parts
// and lines it made, the first and last part's names, for method one whether
// it found a CR LF and whether the input holds an LF, and the parts an
// earlier run left beyond the last one.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/leftover_parts.hpp"
#include "engine/split_jobs.hpp"
#include "unit/fake_job_window.hpp"
#include "unit/split_fixture.hpp"

namespace cjb::testing {
namespace {

using namespace std::string_literals;

TEST_F(SplitJobTest, TheEndOfAJobTellsWhatItMade) {
    struct Made {
        std::int32_t parts;
        std::int64_t lines;
        bool crlf_found = true;  // method one only
        bool lf_found = false;   // method one only
    };
    struct Case {
        const char* name;
        std::string input;
        const char* per_part;
        Made streaming;
        Made whole_file;
    };
    const Case cases[] = {
        {"CR LF lines", "1\r\n2\r\n3\r\n4\r\n5\r\n", "2", {3, 5}, {3, 5, true, false}},
        {"exactly one part", "1\r\n2\r\n", "2", {1, 2}, {1, 2, true, false}},
        {"LF lines", "1\n2\n3\n", "2", {2, 3}, {1, 1, false, true}},
        {"LF lines, the last in CR LF", "a\nb\r\n", "2", {1, 2}, {1, 1, true, false}},
        {"one line ending in CR LF", "abc\r\n", "2", {1, 1}, {1, 1, true, false}},
        {"one line without a line end", "abc", "2", {1, 1}, {1, 1, false, false}},
        {"lone CRs", "a\rb\rc", "2", {1, 1}, {1, 1, false, false}},
        {"empty", "", "2", {1, 0}, {1, 0, false, false}},
        {"UTF-16LE, LF lines",
         "\xFF\xFE"
         "a\0\n\0b\0\n\0"s,
         "5",
         {1, 2},
         {1, 1, false, true}},
        // 上上 (0A 4E each): the byte 0A inside a character is no LF.
        {"UTF-16LE without a line end",
         "\xFF\xFE\x0A\x4E\x0A\x4E",
         "5",
         {1, 1},
         {1, 1, false, false}},
        {"UTF-16BE, CR LF lines",
         "\xFE\xFF\0a\0\r\0\n\0b\0\r\0\n"s,
         "1",
         {2, 2},
         {2, 2, true, false}},
    };
    for (const Case& c : cases) {
        for (SplitMethod method : kMethods) {
            SCOPED_TRACE(std::string(c.name) + ", " + method_name(method));
            const std::string input = input_file("in.txt", c.input);
            FakeJobWindow window(input, c.per_part);
            const JobResult result = run_job(window, method);
            ASSERT_TRUE(is_done(result));
            const Made& want = method == SplitMethod::streaming ? c.streaming : c.whole_file;
            const JobSummary& told = result.summary;
            EXPECT_EQ(told.method, method);
            EXPECT_EQ(told.parts, want.parts);
            EXPECT_EQ(told.lines, want.lines);
            EXPECT_EQ(read_parts(input).size(), static_cast<std::size_t>(want.parts));
            EXPECT_EQ(told.made.first, part_path(input, 1));
            EXPECT_EQ(told.made.last, part_path(input, want.parts));
            if (method == SplitMethod::whole_file) {
                EXPECT_EQ(told.crlf_found, want.crlf_found);
                EXPECT_EQ(told.lf_found, want.lf_found);
            }
            EXPECT_FALSE(told.leftovers.has_value());
        }
    }
}

// An earlier run made more parts than this one: the ones right after this
// run's last part are named, and left where they are.
TEST_F(SplitJobTest, TheEndOfAJobNamesThePartsAnEarlierRunLeftBeyondIt) {
    struct Case {
        const char* name;
        std::set<int> earlier;  // part files there before the job
        bool folder = false;    // part 4 is a folder instead
        std::optional<std::pair<int, int>> leftovers;
    };
    const Case cases[] = {
        {"as many parts before", {1, 2, 3}, false, std::nullopt},
        {"one more before", {1, 2, 3, 4}, false, std::pair{4, 4}},
        {"many more before", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, false, std::pair{4, 13}},
        {"part 4 missing", {5, 6}, false, std::nullopt},
        {"a folder where part 4 goes", {}, true, std::nullopt},
    };
    const std::string six_lines = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n";
    for (const Case& c : cases) {
        for (SplitMethod method : kMethods) {
            SCOPED_TRACE(std::string(c.name) + ", " + method_name(method));
            const std::string input = input_file("in.txt", six_lines);
            for (int k : c.earlier) write_bytes(part_path(input, k), "earlier\r\n");
            if (c.folder) std::filesystem::create_directory(on_disk(part_path(input, 4)));
            FakeJobWindow window(input, "2");
            const JobResult result = run_job(window, method);
            ASSERT_TRUE(is_done(result));
            EXPECT_EQ(result.summary.parts, 3);
            ASSERT_EQ(result.summary.leftovers.has_value(), c.leftovers.has_value());
            if (c.leftovers) {
                EXPECT_EQ(result.summary.leftovers->first, part_path(input, c.leftovers->first));
                EXPECT_EQ(result.summary.leftovers->last, part_path(input, c.leftovers->second));
            }
            // Nothing of the earlier run is touched beyond this run's parts.
            for (int k : c.earlier) {
                if (k > 3) {
                    EXPECT_EQ(read_bytes(part_path(input, k)), "earlier\r\n") << "part " << k;
                }
            }
        }
    }
}

// A table's parts keep the input's extension: the end of the job names
// them so, and finds an earlier table run's parts beyond them, not the
// parts of a plain run of the same input.
TEST_F(SplitJobTest, TheEndOfATableJobNamesItsPartsWithTheInputsExtension) {
    const std::string table = "id,note\r\n1,\"a\r\nb\"\r\n2,x\r\n3,y\r\n";
    for (SplitMethod method : kMethods) {
        SCOPED_TRACE(method_name(method));
        const std::string input = input_file("in.CSV", table);
        for (int k : {1, 2, 3, 4})
            write_bytes(part_path(input, k, false), "an earlier plain run\r\n");
        for (int k : {3, 4}) write_bytes(part_path(input, k, true), "an earlier table run\r\n");
        FakeJobWindow window(input, "2", true);
        const JobResult result = run_job(window, method);
        ASSERT_TRUE(is_done(result));
        EXPECT_EQ(result.summary.parts, 2);
        EXPECT_EQ(result.summary.made.first, folder_of(input) + kSeparator +
                                                 "in\xA1\xAA"
                                                 "1.CSV");
        EXPECT_EQ(result.summary.made.last, part_path(input, 2, true));
        ASSERT_TRUE(result.summary.leftovers.has_value());
        EXPECT_EQ(result.summary.leftovers->first, part_path(input, 3, true));
        EXPECT_EQ(result.summary.leftovers->last, part_path(input, 4, true));
        EXPECT_EQ(read_bytes(part_path(input, 1, false)), "an earlier plain run\r\n");
    }
}

// Whether part 1 is the input byte for byte, which the words at the end say
// only where it is so; and whether a part holds more rows than a sheet of
// Excel, which is told for tables and for files named *.csv.
TEST_F(SplitJobTest, TheEndOfAJobTellsWhetherPart1IsTheInputAndWhetherExcelOpensItsParts) {
    struct Identity {
        const char* name;
        std::string input;
        bool table;
        const char* per_part;
        bool streaming;   // part 1 is the input, by method two
        bool whole_file;  // by method one
    };
    const Identity identities[] = {
        {"CR LF lines", "1\r\n2\r\n", false, "5", true, true},
        {"LF lines get their CR", "1\n2\n", false, "5", false, false},
        {"no line end at the end", "1\r\n2", false, "5", false, false},
        {"empty", "", false, "5", true, true},
        {"a lone CR at the end", "1\r", false, "5", false, false},
        {"UTF-16LE, CR LF lines",
         "\xFF\xFE"
         "a\0\r\0\n\0"s,
         false, "5", true, true},
        {"UTF-16LE, an odd last byte",
         "\xFF\xFE"
         "a\0\r\0\n\0x"s,
         false, "5", false, false},
        {"two parts", "1\r\n2\r\n", false, "1", false, false},
        {"a table in CR LF", "h,i\r\n1,\"a\nb\"\r\n", true, "5", true, true},
        {"a table with LF rows", "h,i\n1,2\n", true, "5", false, false},
        {"a header alone without its line end", "h,i", true, "5", false, false},
    };
    for (const Identity& c : identities) {
        for (SplitMethod method : kMethods) {
            SCOPED_TRACE(std::string(c.name) + ", " + method_name(method));
            const std::string input = input_file("in.txt", c.input);
            FakeJobWindow window(input, c.per_part, c.table);
            const JobResult result = run_job(window, method);
            ASSERT_TRUE(is_done(result));
            EXPECT_EQ(result.summary.part_is_input,
                      method == SplitMethod::streaming ? c.streaming : c.whole_file);
        }
    }

    // A sheet of Excel holds 1048576 rows, a table's header among them.
    struct Rows {
        const char* name;
        bool table;
        std::int64_t lines;  // in the input, the header among them
        const char* per_part;
        bool too_many;
    };
    const Rows rows[] = {
        {"in.csv", false, 1048577, "3000000", true},  {"in.csv", false, 1048576, "3000000", false},
        {"in.CSV", false, 1048577, "3000000", true},  {"in.csv", false, 1048577, "1048576", false},
        {"in.txt", false, 1048577, "3000000", false}, {"in.txt", true, 1048577, "1048576", true},
        {"in.txt", true, 1048577, "1048575", false},  {"in.tsv", true, 1048576, "3000000", false},
    };
    std::string lines;
    for (const Rows& c : rows) {
        for (SplitMethod method : kMethods) {
            SCOPED_TRACE(std::string(c.name) + (c.table ? ", a table of " : ", ") +
                         std::to_string(c.lines) + " lines, " + c.per_part + " a part, " +
                         method_name(method));
            lines.clear();
            for (std::int64_t k = 0; k < c.lines; ++k) lines += "1\r\n";
            const std::string input = input_file(c.name, lines);
            FakeJobWindow window(input, c.per_part, c.table);
            const JobResult result = run_job(window, method);
            ASSERT_TRUE(is_done(result));
            EXPECT_EQ(result.summary.too_many_rows_for_excel, c.too_many);
        }
    }
}

// However long the run an earlier job left, finding its end takes a few
// dozen looks, and none past the last part number there is.
TEST(LeftoverParts, TheEndOfARunIsFoundInAFewDozenLooks) {
    struct Case {
        const char* name;
        std::int32_t last;
        std::int64_t first_missing;  // parts last+1 .. first_missing-1 exist
        std::optional<PartNumbers> found;
        int at_most;  // looks
    };
    const Case cases[] = {
        {"none", 3, 4, std::nullopt, 1},
        {"one", 3, 5, PartNumbers{4, 4}, 3},
        {"two", 3, 6, PartNumbers{4, 5}, 4},
        {"100,000", 3, 100004, PartNumbers{4, 100003}, 40},
        {"up to the last number", INT32_MAX - 5, std::int64_t{INT32_MAX} + 1,
         PartNumbers{INT32_MAX - 4, INT32_MAX}, 10},
        {"this run took the last number", INT32_MAX, std::int64_t{INT32_MAX} + 1, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int looks = 0;
        const std::optional<PartNumbers> found = leftover_parts(c.last, [&](std::int32_t number) {
            ++looks;
            return number > c.last && number < c.first_missing;
        });
        ASSERT_EQ(found.has_value(), c.found.has_value());
        if (found) {
            EXPECT_EQ(found->first, c.found->first);
            EXPECT_EQ(found->last, c.found->last);
        }
        EXPECT_LE(looks, c.at_most);
    }
}

}  // namespace
}  // namespace cjb::testing
