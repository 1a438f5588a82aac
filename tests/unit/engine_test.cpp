// Split jobs that run to the end: which lines each method finds, how they
// are dealt out to the part files, and how the parts are named, checked
// through a fake window against the files the job leaves on disk.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/split_jobs.hpp"
#include "unit/fake_job_window.hpp"
#include "unit/split_fixture.hpp"

namespace cjb::testing {
namespace {

using ::testing::ElementsAreArray;
using namespace std::string_literals;

using Lines = std::vector<std::string>;

// The blocks the methods read and hand to the writer: 1 and 3 put every line
// end and every CR LF pair on a block boundary; the last is the default.
constexpr std::size_t kBlockSizes[] = {1, 3, std::size_t{1} << 20};

TEST_F(SplitJobTest, EachMethodFindsItsLinesAndDealsThemOut) {
    struct Case {
        const char* name;
        std::string input;
        Lines streaming;
        Lines whole_file;
    };
    // 中 文 行 尾 完 in UTF-8: each ends in a byte of 0x80 or above.
    const std::string zhong = "\xE4\xB8\xAD", wen = "\xE6\x96\x87", hang = "\xE8\xA1\x8C",
                      wei = "\xE5\xB0\xBE", wan = "\xE5\xAE\x8C";
    const std::string shuju = "\xCA\xFD\xBE\xDD";  // 数据 in GBK
    const Case cases[] = {
        {"LF", "one\ntwo\nthree\n", {"one", "two", "three"}, {"one\ntwo\nthree\n"}},
        {"CR LF", "one\r\ntwo\r\nthree\r\n", {"one", "two", "three"}, {"one", "two", "three"}},
        {"mixed",
         "one\r\ntwo\nthree\r\nfour\n",
         {"one", "two", "three", "four"},
         {"one", "two\nthree", "four\n"}},
        {"lone CR", "a\rb\r\nc\r\r\n\rd\r", {"a\rb", "c\r", "\rd"}, {"a\rb", "c\r", "\rd\r"}},
        {"no final line end",
         "one\r\ntwo\r\nthree",
         {"one", "two", "three"},
         {"one", "two", "three"}},
        {"empty", "", {}, {}},
        {"line ends only", "\n\r\n\n", {"", "", ""}, {"\n", "\n"}},
        {"empty lines",
         "\r\n\r\nx\r\n\r\n\r\ny",
         {"", "", "x", "", "", "y"},
         {"", "", "x", "", "", "y"}},
        {"NUL and Ctrl-Z",
         "a\0b\r\n\x1A\r\n\0\nc\x1A"s,
         {"a\0b"s, "\x1A", "\0"s, "c\x1A"},
         {"a\0b"s, "\x1A", "\0\nc\x1A"s}},
        {"UTF-8 ending in CJK",
         zhong + wen + "\n" + hang + "\r\n" + wei + "\r\n" + wan,
         {zhong + wen, hang, wei, wan},
         {zhong + wen + "\n" + hang, wei, wan}},
        {"GBK and lead bytes before line ends",
         shuju + "\r\n\x81\r\n\xB0\n\xFE\r\n\xB0\r\xB0",
         {shuju, "\x81", "\xB0", "\xFE", "\xB0\r\xB0"},
         {shuju, "\x81", "\xB0\n\xFE", "\xB0\r\xB0"}},
        {"seven lines",
         "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n",
         {"1", "2", "3", "4", "5", "6", "7"},
         {"1", "2", "3", "4", "5", "6", "7"}},
        {"eight lines",
         "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8",
         {"1", "2", "3", "4", "5", "6", "7", "8"},
         {"1", "2", "3", "4", "5", "6", "7", "8"}},
    };
    // 3 and 7 make parts of exactly N lines and N + 1 lines with the rows above.
    const std::int64_t line_counts[] = {1, 2, 3, 7, 2147483647};

    for (const Case& c : cases) {
        for (SplitMethod method : kMethods) {
            const Lines& lines = method == SplitMethod::streaming ? c.streaming : c.whole_file;
            // The model that the random inputs below rely on agrees with the table.
            EXPECT_THAT(expected_lines(c.input, method), ElementsAreArray(lines))
                << c.name << ", " << method_name(method);
            for (std::int64_t per_part : line_counts) {
                for (std::size_t block : kBlockSizes) {
                    SCOPED_TRACE(std::string(c.name) + ", " + method_name(method) + ", " +
                                 std::to_string(per_part) + " lines per part, block " +
                                 std::to_string(block));
                    const std::string input = input_file("in.txt", c.input);
                    FakeJobWindow window(input, std::to_string(per_part));
                    EXPECT_TRUE(is_done(run_job(window, method, {block})));
                    const std::vector<std::string> parts = expected_parts(lines, per_part);
                    EXPECT_TRUE(parts_are(input, parts));
                    EXPECT_EQ(entry_count(folder_of(input)), parts.size() + 1);
                }
            }
        }
    }
}

// `size` bytes of varied content, lone CRs, NULs and GBK pairs among them,
// ending in 中 in UTF-8.
std::string long_line(std::size_t size, unsigned seed) {
    static const std::string pattern = "0123456789abcdef\xCA\xFD\r\0\x1A"s;
    std::string line(size - 3, '\0');
    for (std::size_t i = 0; i < line.size(); ++i)
        line[i] = pattern[(i * 7 + seed) % pattern.size()];
    return line + "\xE4\xB8\xAD";
}

TEST_F(SplitJobTest, LinesLongerThanEveryBufferStayWhole) {
    for (const char* end : {"\r\n", "\n"}) {
        const std::string bytes = "first" + std::string(end) + long_line(300 * 1024, 1) + end +
                                  long_line(1536 * 1024, 2) + end + "last";
        for (SplitMethod method : kMethods) {
            for (std::int64_t per_part : {1, 3}) {
                SCOPED_TRACE(std::string(method_name(method)) +
                             (end[0] == '\r' ? ", CR LF, " : ", LF, ") + std::to_string(per_part) +
                             " lines per part");
                const std::string input = input_file("big.txt", bytes);
                FakeJobWindow window(input, std::to_string(per_part));
                EXPECT_TRUE(is_done(run_job(window, method)));
                const Lines lines = expected_lines(bytes, method);
                EXPECT_TRUE(parts_are(input, expected_parts(lines, per_part)));
            }
        }
    }
}

// Line ends on the boundaries where a reader's blocks of 256 KiB or 1 MiB
// end: a CR LF split between two blocks, a CR that ends a block and then
// turns out to be a lone CR, or to end the input.
TEST_F(SplitJobTest, LineEndsOnBlockBoundariesAreFound) {
    const struct {
        int offset;  // where the tail starts, from the boundary
        const char* tail;
    } tails[] = {
        {-1, "\r\nnext\r\n"}, {-2, "\r\nnext"}, {-1, "\nnext"}, {0, "\nnext"},
        {-1, "\rx\n"},        {-1, "\r"},       {-1, "\r\r\n"}, {-2, "\r\r\n"},
    };
    for (std::size_t boundary : {std::size_t{256} * 1024, std::size_t{1024} * 1024}) {
        for (const auto& t : tails) {
            const std::string bytes = std::string(boundary + t.offset, 'a') + t.tail;
            for (SplitMethod method : kMethods) {
                SCOPED_TRACE(::testing::Message()
                             << '"' << printable(t.tail) << "\" at byte " << boundary + t.offset
                             << ", " << method_name(method));
                const std::string input = input_file("in.txt", bytes);
                FakeJobWindow window(input, "1");
                EXPECT_TRUE(is_done(run_job(window, method)));
                EXPECT_TRUE(parts_are(input, expected_parts(expected_lines(bytes, method), 1)));
            }
        }
    }
}

// For random short inputs, made of the bytes that matter to line ends, the
// parts put together give back every line with CR LF after it, and every
// part but the last holds exactly the lines per part.
TEST_F(SplitJobTest, RandomInputsComeBackWholeInFullParts) {
    std::mt19937 random(20240611);
    auto below = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    const std::string alphabet = "ab\r\n\0\x1A\xB0\xE4"s;
    const std::size_t block_sizes[] = {1, 2, 5, 64, std::size_t{1} << 20};
    for (int round = 0; round < 300; ++round) {
        std::string bytes(below(41), '\0');
        for (char& b : bytes) b = alphabet[below(alphabet.size())];
        const auto per_part = static_cast<std::int64_t>(1 + below(4));
        const SplitTuning tuning{block_sizes[below(std::size(block_sizes))]};
        for (SplitMethod method : kMethods) {
            SCOPED_TRACE("round " + std::to_string(round) + ", " + method_name(method) + ", " +
                         std::to_string(per_part) + " lines per part, \"" + printable(bytes) +
                         "\"");
            const std::string input = input_file("in.txt", bytes);
            FakeJobWindow window(input, std::to_string(per_part));
            ASSERT_TRUE(is_done(run_job(window, method, tuning)));

            const std::vector<std::string> parts = read_parts(input);
            ASSERT_FALSE(parts.empty());
            std::string joined, expected;
            for (const std::string& part : parts) joined += part;
            for (const std::string& line : expected_lines(bytes, method)) expected += line + "\r\n";
            EXPECT_EQ(printable(joined), printable(expected));
            for (std::size_t k = 0; k < parts.size(); ++k) {
                const auto line_ends = static_cast<std::int64_t>(model::count_line_ends(parts[k]));
                if (k + 1 < parts.size()) {
                    EXPECT_EQ(line_ends, per_part) << "part " << k + 1;
                } else {
                    EXPECT_LE(line_ends, per_part) << "the last part";
                    EXPECT_TRUE(line_ends > 0 || parts.size() == 1) << "an empty last part";
                }
            }
        }
    }
}

// Megabytes of lines: many blocks and pieces pass through the part writer's
// queue on their way to the files, with parts ending anywhere in them; all
// come out in order.
TEST_F(SplitJobTest, ManyBlocksOfLinesArriveInOrder) {
    std::mt19937 random(7);
    for (const char* end : {"\r\n", "\n"}) {
        std::string bytes;
        for (int line = 0; bytes.size() < std::size_t{5} << 20; ++line)
            bytes += std::to_string(line) + std::string(random() % 90, 'a' + line % 26) + end;
        const Lines lines = expected_lines(bytes, SplitMethod::streaming);
        for (SplitMethod method : kMethods) {
            for (std::int64_t per_part : {std::int64_t{7919}, std::int64_t{1} << 30}) {
                SCOPED_TRACE(std::string(method_name(method)) +
                             (end[0] == '\r' ? ", CR LF, " : ", LF, ") + std::to_string(per_part) +
                             " lines per part");
                const std::string input = input_file("many.txt", bytes);
                FakeJobWindow window(input, std::to_string(per_part));
                EXPECT_TRUE(is_done(run_job(window, method)));
                EXPECT_TRUE(
                    parts_are(input, expected_parts(expected_lines(bytes, method), per_part)));
            }
        }
        EXPECT_GT(lines.size(), 100000u);
    }
}

TEST_F(SplitJobTest, LineCountBoxIsReadAsANumber) {
    struct Case {
        std::string text;
        std::int64_t per_part;
    };
    const Case cases[] = {
        {" 2 ", 2},
        {"+3", 3},
        {"\xA3\xB2", 2},                          // full-width 2
        {"\xA1\xA1\xA3\xAB\xA3\xB3\xA1\xA1", 3},  // ideographic spaces around a full-width +3
    };
    const std::string bytes = "1\r\n2\r\n3\r\n4\r\n5\r\n";
    for (const Case& c : cases) {
        for (SplitMethod method : kMethods) {
            SCOPED_TRACE(printable(c.text) + ", " + method_name(method));
            const std::string input = input_file("in.txt", bytes);
            FakeJobWindow window(input, c.text);
            EXPECT_TRUE(is_done(run_job(window, method)));
            const Lines lines = expected_lines(bytes, method);
            EXPECT_TRUE(parts_are(input, expected_parts(lines, c.per_part)));
        }
    }
}

TEST_F(SplitJobTest, PartsAreNamedAfterTheInputPath) {
    struct Case {
        std::string input;        // the file's name as typed
        std::string base;         // the parts' name less the number and ".txt"
        std::string folder = {};  // made inside the run's folder, when not empty
    };
    const Case cases[] = {
        {"big.txt", "big\xA1\xAA"},
        {"notes.md", "notes\xA1\xAA"},
        {"data.text", "data\xA1\xAA"},
        {"README", "README\xA1\xAA"},
        {"app.log.1", "app.log\xA1\xAA"},
        {".profile", ".profile\xA1\xAA"},
        // 订单 \ log: beside the input, not in the parent folder as 订单—1.txt.
        {"log", "log\xA1\xAA", "\xB6\xA9\xB5\xA5"},
        {"\xCA\xFD\xBE\xDD.txt", "\xCA\xFD\xBE\xDD\xA1\xAA"},  // 数据.txt
        {"\xB4\xF3\xCE\xC4\xBC\xFE.txt", "\xB4\xF3\xCE\xC4\xBC\xFE\xA1\xAA",
         "\xCA\xFD\xBE\xDD"},  // 数据 \ 大文件.txt
        // 报表.数据: the cut takes the Chinese extension whole.
        {"\xB1\xA8\xB1\xED.\xCA\xFD\xBE\xDD", "\xB1\xA8\xB1\xED\xA1\xAA"},
        // Characters that GBK lacks, by their four-byte codes (the system
        // gets their UTF-16 names): 한국어 데이터.txt, 报表😀.txt, 𪚥 \ 数据.txt.
        {"\x83\x36\x84\x33\x82\x37\xF4\x30\x83\x32\xEB\x35 "
         "\x82\x39\x91\x39\x83\x33\x9A\x33\x83\x35\x97\x35.txt",
         "\x83\x36\x84\x33\x82\x37\xF4\x30\x83\x32\xEB\x35 "
         "\x82\x39\x91\x39\x83\x33\x9A\x33\x83\x35\x97\x35\xA1\xAA"},
        {"\xB1\xA8\xB1\xED\x94\x39\xFC\x36.txt", "\xB1\xA8\xB1\xED\x94\x39\xFC\x36\xA1\xAA"},
        {"\xCA\xFD\xBE\xDD.txt", "\xCA\xFD\xBE\xDD\xA1\xAA", "\x98\x35\xEE\x37"},
        // 数据𠀾: no extension, nothing cut.
        {"\xCA\xFD\xBE\xDD\x95\x32\x88\x38", "\xCA\xFD\xBE\xDD\x95\x32\x88\x38\xA1\xAA"},
        // x文件.tx, 说明.md: no cut inside a character.
        {"x\xCE\xC4\xBC\xFE.tx", "x\xCE\xC4\xBC\xFE\xA1\xAA"},
        {"\xCB\xB5\xC3\xF7.md", "\xCB\xB5\xC3\xF7\xA1\xAA"},
    };
    for (const Case& c : cases) {
        for (SplitMethod method : kMethods) {
            SCOPED_TRACE(printable(c.folder + kSeparator + c.input) + ", " + method_name(method));
            std::string folder = fresh_folder();
            if (!c.folder.empty()) {
                folder += kSeparator + c.folder;
                std::filesystem::create_directory(on_disk(folder));
            }
            const std::string input = folder + kSeparator + c.input;
            write_bytes(input, "1\r\n2\r\n3\r\n");
            FakeJobWindow window(input, "2");
            EXPECT_TRUE(is_done(run_job(window, method)));
            const std::string base = folder + kSeparator + c.base;
            EXPECT_EQ(read_bytes(base + "1.txt"), "1\r\n2\r\n");
            EXPECT_EQ(read_bytes(base + "2.txt"), "3\r\n");
            EXPECT_EQ(entry_count(folder), 3u);
            if (!c.folder.empty()) {
                EXPECT_EQ(entry_count(folder_of(folder)), 1u) << "a part in the parent folder";
            }
        }
    }
}

// Makes `folder` the current folder for the scope, so that the engine can be
// given paths relative to it.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(on_disk(folder));
    }
    ~CurrentFolder() { std::filesystem::current_path(previous_); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::filesystem::path previous_;
};

// A short name typed relative to the current folder: its parts lie beside
// it, named after it less its extension.
TEST_F(SplitJobTest, ShortRelativeNamesGivePartsBesideThemselves) {
    for (const char* name : {"a.tx", "abc", "a", "a.b"}) {
        for (SplitMethod method : kMethods) {
            SCOPED_TRACE(std::string(name) + ", " + method_name(method));
            const std::string folder = fresh_folder();
            write_bytes(folder + kSeparator + name, "1\r\n2\r\n");
            {
                CurrentFolder here(folder);
                FakeJobWindow window(name, "1");
                EXPECT_TRUE(is_done(run_job(window, method)));
            }
            const std::string stem = std::string(name).substr(0, std::string(name).find('.'));
            EXPECT_EQ(read_bytes(folder + kSeparator + stem +
                                 "\xA1\xAA"
                                 "1.txt"),
                      "1\r\n");
            EXPECT_EQ(read_bytes(folder + kSeparator + stem +
                                 "\xA1\xAA"
                                 "2.txt"),
                      "2\r\n");
            EXPECT_EQ(entry_count(folder), 3u);
        }
    }
}

TEST_F(SplitJobTest, ExistingPartsAreOverwrittenAndLaterOnesKept) {
    for (SplitMethod method : kMethods) {
        SCOPED_TRACE(method_name(method));
        const std::string input = input_file("in.txt", "1\r\n2\r\n3\r\n");
        const std::string old_part = "a longer part from an earlier run\r\n";
        for (int k : {1, 2, 3, 5}) write_bytes(part_path(input, k), old_part + std::to_string(k));
        FakeJobWindow window(input, "2");
        EXPECT_TRUE(is_done(run_job(window, method)));
        EXPECT_EQ(read_bytes(part_path(input, 1)), "1\r\n2\r\n");
        EXPECT_EQ(read_bytes(part_path(input, 2)), "3\r\n");
        EXPECT_EQ(read_bytes(part_path(input, 3)), old_part + "3");
        EXPECT_EQ(read_bytes(part_path(input, 5)), old_part + "5");
    }
}

}  // namespace
}  // namespace cjb::testing
