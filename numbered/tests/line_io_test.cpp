// read_line, write_line and is_at_end: line ends, positions and the block
// boundaries. Every table runs at block sizes from 1 byte up, so that each
// line end, each CR LF pair and each two-byte character falls on every
// boundary of the read-ahead and write-behind blocks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "numbered/files/numbered_files.hpp"
#include "numbered/files/numbered_testing.hpp"
#include "numbered/tests/numbered_fixture.hpp"

namespace cjb::testing {
namespace {

using ::testing::ElementsAreArray;
using namespace std::string_literals;

constexpr std::size_t kBlockSizes[] = {1, 2, 3, 4, 5, 7, 4096};

struct Line {
    std::string text;
    std::int64_t end;  // the position after reading it
};

// How the lines of `content` read, worked out byte by byte: each ends after
// an LF or at the end of the file; one CR before that end is dropped.
std::vector<Line> reference_lines(std::string_view content) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = start;
        while (end < content.size() && content[end] != '\n') ++end;
        std::string text(content.substr(start, end - start));
        if (!text.empty() && text.back() == '\r') text.pop_back();
        start = end < content.size() ? end + 1 : end;
        lines.push_back({text, static_cast<std::int64_t>(start)});
    }
    return lines;
}

std::vector<std::string> texts_of(const std::vector<Line>& lines) {
    std::vector<std::string> texts;
    for (const Line& l : lines) texts.push_back(l.text);
    return texts;
}

// Reads `name` line by line at every block size, both into new texts and
// into one reused text, and compares the lines and the position after each
// with `expected`.
void expect_lines(const TempFolder& folder, std::string_view name,
                  const std::vector<Line>& expected) {
    for (std::size_t block : kBlockSizes) {
        for (bool reused : {false, true}) {
            SCOPED_TRACE("block size " + std::to_string(block) +
                         (reused ? ", one reused text" : ""));
            BlockSize size(block);
            const FileNumber n = open_file(folder.path(name), AccessMode::read);
            ASSERT_NE(n, 0);
            std::vector<Line> got;
            std::string text;
            while (!is_at_end(n)) {
                if (reused)
                    read_line(n, text);
                else
                    text = read_line(n);
                got.push_back({text, file_position(n)});
            }
            ASSERT_EQ(got.size(), expected.size());
            for (std::size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(printable(got[i].text), printable(expected[i].text)) << "line " << i;
                EXPECT_EQ(got[i].end, expected[i].end) << "line " << i;
            }
            // Past the end, nothing more comes and the position stays.
            EXPECT_EQ(read_line(n), "");
            EXPECT_EQ(file_position(n), static_cast<std::int64_t>(folder.read(name).size()));
            close_file(n);
        }
    }
}

using ReadLine = FileTest;

TEST_F(ReadLine, LineEndsAtEveryBlockSize) {
    struct Case {
        const char* what;
        std::string content;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"CR LF", "abc\r\n", {"abc"}},
        {"LF alone", "abc\n", {"abc"}},
        {"only the last CR is dropped", "abc\r\r\n", {"abc\r"}},
        {"a CR inside the line stays", "ab\rcd\n", {"ab\rcd"}},
        {"no line end at the end", "abc", {"abc"}},
        {"CR at the very end", "abc\r", {"abc"}},
        {"no empty line after the last end", "a\r\nb\r\n", {"a", "b"}},
        {"empty lines", "\r\n\n\r\nx", {"", "", "", "x"}},
        {"CR alone ends no line", "a\rb\rc\r", {"a\rb\rc"}},
        {"a lone CR", "\r", {""}},
        {"empty file", "", {}},
        {"NUL is an ordinary byte", "ab\0cd\n\0"s, {"ab\0cd"s, "\0"s}},
        {"Ctrl-Z is an ordinary byte",
         "ab\x1A"
         "cd\n\x1A\r\n",
         {"ab\x1A"
          "cd",
          "\x1A"}},
        {"a lead byte before LF stands alone", "\xE9\nxy\n", {"\xE9", "xy"}},
        {"a lead byte before CR LF", "\xE9\r\nxy\r\n", {"\xE9", "xy"}},
        {"two-byte characters", "中文\r\n测试行", {"中文", "测试行"}},
        {"second bytes that look like ASCII", "\x81\x5C\x81\x7C\n", {"\x81\x5C\x81\x7C"}},
        {"a line of 2000 bytes", std::string(2000, 'x') + "\r\ny", {std::string(2000, 'x'), "y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder_.write("in.txt", c.content);
        const std::vector<Line> expected = reference_lines(c.content);
        ASSERT_THAT(texts_of(expected), ElementsAreArray(c.lines));  // the table agrees
        expect_lines(folder_, "in.txt", expected);
    }
}

// Many lines of awkward bytes, at every block size: the reader must agree
// with the reference wherever the boundaries fall.
TEST_F(ReadLine, MixedLinesAgreeWithTheReference) {
    std::mt19937 random(20240601);
    const std::string pieces[] = {"a", "xyz", "中", "\r", "\0"s, "\x1A", "\xE9", " ", "\r\r"};
    std::string content;
    for (int i = 0; i < 400; ++i) {
        const int length = random() % 9 == 0 ? 300 : static_cast<int>(random() % 12);
        for (int k = 0; k < length; ++k) content += pieces[random() % std::size(pieces)];
        content += random() % 2 ? "\r\n" : "\n";
    }
    content += "last";
    folder_.write("mixed.txt", content);
    expect_lines(folder_, "mixed.txt", reference_lines(content));
}

TEST_F(ReadLine, ReadErrorEndsTheFile) {
#ifdef _WIN32
    GTEST_SKIP() << "needs a file that fails to read";
#else
    // Reading a process's memory at address 0 fails with EIO.
    const FileNumber n = open_file("/proc/self/mem", AccessMode::read);
    ASSERT_NE(n, 0);
    EXPECT_EQ(read_line(n), "");
    EXPECT_TRUE(is_at_end(n));
    const auto error = file_error(n);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->operation, FileOperation::read);
    EXPECT_EQ(error->path, "/proc/self/mem");
    EXPECT_FALSE(error->reason.empty());
    close_file(n);
#endif
}

using IsAtEnd = FileTest;

TEST_F(IsAtEnd, ComparesPositionAndLengthOrChecksTheTextEnd) {
    struct Case {
        std::string content;
        int lines_read;
        bool at_end;          // without the text-end check
        bool at_end_checked;  // with it
    };
    const Case cases[] = {
        {"", 0, true, true},        {"a\n", 0, false, false},      {"a\n", 1, true, true},
        {"a\nb", 1, false, false},  {"\0rest"s, 0, false, true},   {"\x1Arest", 0, false, true},
        {"a\n\0"s, 1, false, true}, {"a\n\x1A\n", 1, false, true},
    };
    for (std::size_t block : {std::size_t{1}, std::size_t{4096}}) {
        BlockSize size(block);
        for (const Case& c : cases) {
            SCOPED_TRACE(printable(c.content) + " after " + std::to_string(c.lines_read) +
                         " line(s), block size " + std::to_string(block));
            folder_.write("in.txt", c.content);
            const FileNumber n = open("in.txt", AccessMode::read);
            ASSERT_NE(n, 0);
            for (int i = 0; i < c.lines_read; ++i) read_line(n);
            const std::int64_t position = file_position(n);
            EXPECT_EQ(is_at_end(n, true), c.at_end_checked);
            EXPECT_EQ(is_at_end(n), c.at_end);
            EXPECT_EQ(file_position(n), position);  // the check reads without moving
            close_file(n);
        }
    }
}

using WriteLine = FileTest;

TEST_F(WriteLine, WritesEveryByteThenCrLf) {
    struct Case {
        std::vector<std::string> texts;
        std::string written;
    };
    const Case cases[] = {
        {{"abc"}, "abc\r\n"},
        {{""}, "\r\n"},
        {{"a", "", "b"}, "a\r\n\r\nb\r\n"},
        {{}, ""},
        {{"a\0b"s}, "a\0b\r\n"s},
        {{"中文", "x\r"}, "中文\r\nx\r\r\n"},
        {{std::string(3000, 'y')}, std::string(3000, 'y') + "\r\n"},
    };
    for (std::size_t block : kBlockSizes) {
        BlockSize size(block);
        for (const Case& c : cases) {
            SCOPED_TRACE(printable(c.written) + ", block size " + std::to_string(block));
            const FileNumber n = open("out.txt", AccessMode::create_write);
            ASSERT_NE(n, 0);
            bool ok = true;
            switch (c.texts.size()) {  // one call with all the texts
                case 0:
                    ok = write_line(n, {});
                    break;
                case 1:
                    ok = write_line(n, c.texts[0]);
                    break;
                case 2:
                    ok = write_line(n, {c.texts[0], c.texts[1]});
                    break;
                default:
                    ok = write_line(n, {c.texts[0], c.texts[1], c.texts[2]});
                    break;
            }
            EXPECT_TRUE(ok);
            EXPECT_EQ(file_position(n), static_cast<std::int64_t>(c.written.size()));
            EXPECT_FALSE(close_file(n).has_value());
            EXPECT_EQ(printable(folder_.read("out.txt")), printable(c.written));
        }
    }
}

// The engine's loop, line by line from one file into another: the output is
// the input with CR LF after every line.
TEST_F(WriteLine, CopyingLineByLineGivesCrLfLines) {
    std::mt19937 random(7);
    std::string input, expected;
    for (int i = 0; i < 300; ++i) {
        std::string line(random() % 40, 'a' + static_cast<char>(i % 26));
        if (i % 5 == 0) line += "中\0\x1A"s;
        input += line + (i % 2 ? "\n" : "\r\n");
        expected += line + "\r\n";
    }
    folder_.write("in.txt", input);
    for (std::size_t block : kBlockSizes) {
        SCOPED_TRACE("block size " + std::to_string(block));
        BlockSize size(block);
        const FileNumber in = open("in.txt", AccessMode::read);
        const FileNumber out = open("out.txt", AccessMode::create_write);
        while (!is_at_end(in)) ASSERT_TRUE(write_line(out, read_line(in)));
        close_file(in);
        close_file(out);
        EXPECT_EQ(folder_.read("out.txt"), expected);
    }
}

// Reads and writes on one number share one position: a write lands where the
// last read stopped, and the next read starts after it.
TEST_F(WriteLine, ReadsAndWritesShareThePosition) {
    for (std::size_t block : kBlockSizes) {
        SCOPED_TRACE("block size " + std::to_string(block));
        BlockSize size(block);
        folder_.write("f.txt", "aaa\nbbb\nccc\n");
        const FileNumber n = open("f.txt");
        EXPECT_EQ(read_line(n), "aaa");
        EXPECT_TRUE(write_line(n, "X"));  // over "bbb"
        EXPECT_EQ(file_position(n), 7);
        EXPECT_EQ(read_line(n), "");  // the LF left of "bbb\n"
        EXPECT_EQ(read_line(n), "ccc");
        EXPECT_TRUE(is_at_end(n));
        EXPECT_TRUE(write_line(n, "end"));
        close_file(n);
        EXPECT_EQ(folder_.read("f.txt"), "aaa\nX\r\n\nccc\nend\r\n");
    }
}

// Two numbers on one file keep their own positions, and each sees what the
// other wrote, whatever either holds in its block.
TEST_F(WriteLine, TwoNumbersOnOneFileSeeEachOther) {
    for (std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
        SCOPED_TRACE("block size " + std::to_string(block));
        BlockSize size(block);
        folder_.write("f.txt", "");
        const FileNumber writer = open("f.txt", AccessMode::write);
        EXPECT_TRUE(write_line(writer, "one"));  // held back while the file has one number
        const FileNumber reader = open("f.txt", AccessMode::read);
        ASSERT_NE(reader, 0);
        EXPECT_EQ(read_line(reader), "one");
        EXPECT_TRUE(write_line(writer, "two"));
        EXPECT_TRUE(write_line(writer, "three"));
        EXPECT_EQ(read_line(reader), "two");
        EXPECT_EQ(file_position(reader), 10);
        EXPECT_EQ(file_position(writer), 17);

        // The reader has read ahead; the writer goes back and overwrites.
        const FileNumber rewriter = open("f.txt", AccessMode::write);
        EXPECT_TRUE(write_line(rewriter, "0123456789abcdef"));
        EXPECT_EQ(read_line(reader), "abcdef");
        EXPECT_TRUE(is_at_end(reader));
        close_file(rewriter);
        close_file(reader);
        close_file(writer);
        EXPECT_EQ(folder_.read("f.txt"), "0123456789abcdef\r\n");
    }
}

}  // namespace
}  // namespace cjb::testing
