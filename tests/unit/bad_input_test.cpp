// What a user may type into the two boxes beyond the plain cases: counts
// written with full-width or UTF-8 characters, GBK characters whose second
// byte looks like a digit, numbers that only look like counts; paths cut
// inside a character, wildcards, a folder. (Chinese names and trailing spaces
// are among the naming cases of the engine's tests.)
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/input_path.hpp"
#include "engine/line_count.hpp"
#include "engine/split_jobs.hpp"
#include "engine/split_runner.hpp"
#include "unit/fake_job_window.hpp"
#include "unit/split_fixture.hpp"

namespace cjb::testing {
namespace {

using Call = FakeJobWindow::Call;

// Each text through a whole job, by both methods: a count splits 25 lines
// into parts of that many; a refusal creates nothing.
TEST_F(SplitJobTest, LineCountTextsFromOtherCharacterSets) {
    struct Case {
        std::string text;
        std::optional<std::int64_t> per_part;  // nullopt: refused
    };
    const Case cases[] = {
        {"\xEF\xBC\x93", std::nullopt},              // full-width 3 in UTF-8, not GBK
        {"\xEF\xBC\x91\xEF\xBC\x92", std::nullopt},  // full-width 12 in UTF-8
        {"1\xA3\xB2", 12},                           // 1 and a full-width 2
        {" +12 ", 12},
        {"\xA1\xA1+12\t", 12},         // ideographic space, tab
        {"000000000000000000007", 7},  // long, but small
        {"\xA3\xB2\xA3\xB1\xA3\xB4\xA3\xB7\xA3\xB4\xA3\xB8\xA3\xB3\xA3\xB6\xA3\xB4\xA3\xB7",
         2147483647},  // full-width 2147483647
        {"\xA3\xB2\xA3\xB1\xA3\xB4\xA3\xB7\xA3\xB4\xA3\xB8\xA3\xB3\xA3\xB6\xA3\xB4\xA3\xB8",
         std::nullopt},  // full-width 2147483648
        {"+0", std::nullopt},
        {"\xA3\xAD\xA3\xB0", std::nullopt},  // full-width -0
        {"3\xA3\xAC"
         "000",
         std::nullopt},                              // 3，000
        {"\xA3\xB1\xA3\xE5\xA3\xB6", std::nullopt},  // full-width 1e6
        {"1\xA1\xA1"
         "2",
         std::nullopt},                      // an ideographic space inside
        {"\xA1\xA1\xA1\xA1", std::nullopt},  // blanks only
        {"\x81\x32", std::nullopt},          // a GBK character whose second byte is '2'
        {"2\x81\x35", std::nullopt},         // 2 and one whose second byte is '5'
    };
    std::string bytes;
    for (int k = 1; k <= 25; ++k) bytes += std::to_string(k) + "\r\n";
    for (const Case& c : cases) {
        for (SplitMethod method : kMethods) {
            SCOPED_TRACE(::testing::Message()
                         << '"' << printable(c.text) << "\", " << method_name(method));
            const std::string input = input_file("in.txt", bytes);
            FakeJobWindow window(input, c.text);
            const JobResult result = run_job(window, method);
            if (!c.per_part) {
                EXPECT_EQ(result.outcome, JobOutcome::refused);
                EXPECT_EQ(result.failure.heading, kLineCountRefused);
                EXPECT_EQ(entry_count(folder_of(input)), 1u);
                continue;
            }
            EXPECT_TRUE(is_done(result));
            EXPECT_TRUE(
                parts_are(input, expected_parts(expected_lines(bytes, method), *c.per_part)));
        }
    }
}

// A name whose extension is cut right after a Chinese character: the cut
// never falls inside it, so the system takes the parts' names (a cut inside
// 件 once gave bytes that are no GBK text, and no part at all).
TEST_F(SplitJobTest, ANameIsNeverCutInsideACharacter) {
    const std::string bytes = "1\r\n2\r\n";
    for (SplitMethod method : kMethods) {
        SCOPED_TRACE(method_name(method));
        const std::string input = input_file("x\xCE\xC4\xBC\xFE.tx", bytes);  // x文件.tx
        FakeJobWindow window(input, "1");
        ASSERT_TRUE(is_done(run_job(window, method)));
        EXPECT_EQ(part_path(input, 1), folder_of(input) + kSeparator +
                                           "x\xCE\xC4\xBC\xFE\xA1\xAA"
                                           "1.txt");
        EXPECT_TRUE(parts_are(input, {"1\r\n", "2\r\n"}));
        EXPECT_EQ(entry_count(folder_of(input)), 3u);
    }
}

// A click on a path that names no file to split: nothing typed, a path that
// names nothing (a wildcard among them, matching or not: no file can be
// opened by a pattern), a folder. The click (the window's, and the headless
// driver's) refuses it before any job: the user is told why, with the path
// box to mend, and nothing is made.
TEST_F(SplitJobTest, ClickOnAPathThatNamesNoFileIsRefused) {
    struct Case {
        std::string typed;  // "@" stands for the run's folder
        const char* heading;
        std::string path;  // in the words; "@" as above
    };
    const Case cases[] = {
        {"", "请先选择要分隔的文件。", ""},
        {" \t ", "请先选择要分隔的文件。", ""},
        {"\"\"", "请先选择要分隔的文件。", ""},
        {"@/missing.txt", "找不到要分隔的文件：", "@/missing.txt"},
        {"@/missing/in.txt", "找不到要分隔的文件：", "@/missing/in.txt"},
        {" \"@/missing.txt\" ", "找不到要分隔的文件：", "@/missing.txt"},
        {"\"@/in.txt", "找不到要分隔的文件：", "\"@/in.txt"},  // a lone quote stays
        {"@/*.txt", "找不到要分隔的文件：", "@/*.txt"},
        {"@/i?.txt", "找不到要分隔的文件：", "@/i?.txt"},
        {"@/*.md", "找不到要分隔的文件：", "@/*.md"},
        {"@", "这是一个文件夹，请选择要分隔的文件：", "@"},
        {"\"@\"", "这是一个文件夹，请选择要分隔的文件：", "@"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << '"' << printable(c.typed) << '"');
        const std::string folder = fresh_folder();
        write_bytes(folder + kSeparator + "in.txt", "1\r\n2\r\n");
        const auto expand = [&](std::string text) {
            for (std::size_t at; (at = text.find('@')) != std::string::npos;)
                text.replace(at, 1, folder);
            for (char& ch : text)
                if (ch == '/') ch = kSeparator;
            return text;
        };
        const std::optional<JobFailure> refusal = refuse_input(path_as_used(expand(c.typed)));
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->heading, c.heading);
        EXPECT_EQ(refusal->path, expand(c.path));
        EXPECT_EQ(refusal->reason, "");
        EXPECT_EQ(refusal->to_mend, InputBox::path);
        EXPECT_EQ(entry_count(folder), 1u);
    }
}

// A path as Explorer's "Copy as path" gives it, in quotes, or typed with
// blanks around it: the click starts a job and the job splits the file the
// path names, its parts named after the path as used.
TEST_F(SplitJobTest, ClickOnAQuotedPathSplitsTheFileItNames) {
    const std::string quoted_forms[] = {"\"@\"", "  @\t", " \" @ \" "};
    SplitJobRunner runner;
    for (const std::string& form : quoted_forms) {
        for (SplitMethod method : kMethods) {
            SCOPED_TRACE(::testing::Message()
                         << '"' << printable(form) << "\", " << method_name(method));
            const std::string input = input_file("in.txt", "1\r\n2\r\n3\r\n");
            std::string typed = form;
            typed.replace(typed.find('@'), 1, input);
            auto window = std::make_shared<FakeJobWindow>(typed, "2");
            ASSERT_TRUE(runner.start(window, method));
            ASSERT_TRUE(window->wait_for(Call::report_done));
            ASSERT_TRUE(runner.wait_until_idle(kPatience));
            ASSERT_TRUE(wait_until_only_owner(window));
            expect_window_protocol(*window, method, JobResult{});
            EXPECT_TRUE(parts_are(input, {"1\r\n2\r\n", "3\r\n"}));
            EXPECT_EQ(window->summaries().at(0).made.first, part_path(input, 1));
            EXPECT_EQ(entry_count(folder_of(input)), 3u);
        }
    }
}

}  // namespace
}  // namespace cjb::testing
