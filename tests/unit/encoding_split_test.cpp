// Split jobs on inputs that start with a byte order mark: UTF-16 in both
// byte orders, cut at whole units only, and UTF-8 with its mark; every part
// starts with the input's mark. Through a fake window, at block sizes that
// put every unit and every line end on a block boundary, checked against the
// files the job leaves on disk and against the tests' model of a split.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/split_jobs.hpp"
#include "unit/fake_job_window.hpp"
#include "unit/split_fixture.hpp"

namespace cjb::testing {
namespace {

using ::testing::ElementsAreArray;
using namespace std::string_literals;

using Lines = std::vector<std::string>;

// 1 and 3 cut units in two and put every line end on a block boundary; 2
// puts every unit boundary on one; the last is the default.
constexpr std::size_t kBlockSizes[] = {1, 2, 3, std::size_t{1} << 20};
// Parts of one line, of two and of three: with the rows below, rollover
// after every line, parts of exactly N lines and a shorter last part.
constexpr std::int64_t kLineCounts[] = {1, 2, 3};

// UTF-16 text as bytes in one byte order.
std::string utf16(std::u16string_view text, bool big_endian) {
    std::string bytes;
    for (char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += big_endian ? high : low;
        bytes += big_endian ? low : high;
    }
    return bytes;
}

class EncodingSplitTest : public SplitJobTest {
protected:
    // Runs `bytes` through `method` at every line count and block size, and
    // checks its parts: `lines` dealt out, each part starting with `mark`,
    // every line followed by `line_end`.
    void split_everywhere(const std::string& bytes, SplitMethod method, const Lines& lines,
                          std::string_view mark, std::string_view line_end,
                          const std::string& name) {
        for (std::int64_t per_part : kLineCounts) {
            for (std::size_t block : kBlockSizes) {
                SCOPED_TRACE(name + ", " + method_name(method) + ", " + std::to_string(per_part) +
                             " lines per part, block " + std::to_string(block));
                const std::string input = input_file("in.txt", bytes);
                FakeJobWindow window(input, std::to_string(per_part));
                ASSERT_TRUE(is_done(run_job(window, method, SplitTuning{block})));
                EXPECT_TRUE(parts_are(input, model::parts(lines, static_cast<std::size_t>(per_part),
                                                          mark, line_end)));
            }
        }
    }
};

TEST_F(EncodingSplitTest, Utf16IsCutAtWholeUnitsInBothByteOrders) {
    struct Case {
        const char* name;
        std::u16string text;                    // after the mark
        std::string cut;                        // a last odd byte: the input was cut inside a unit
        std::vector<std::u16string> streaming;  // the odd byte ends the last one
        std::vector<std::u16string> whole_file;
    };
    const Case cases[] = {
        {"CR LF",
         u"one\r\ntwo\r\nthree\r\n",
         "",
         {u"one", u"two", u"three"},
         {u"one", u"two", u"three"}},
        {"LF", u"one\ntwo\nthree\n", "", {u"one", u"two", u"three"}, {u"one\ntwo\nthree\n"}},
        {"mixed",
         u"one\r\ntwo\nthree\r\nfour\n",
         "",
         {u"one", u"two", u"three", u"four"},
         {u"one", u"two\nthree", u"four\n"}},
        {"lone CR",
         u"a\rb\r\nc\r\r\n\rd\r",
         "",
         {u"a\rb", u"c\r", u"\rd"},
         {u"a\rb", u"c\r", u"\rd\r"}},
        {"no final line end",
         u"one\r\ntwo\r\nthree",
         "",
         {u"one", u"two", u"three"},
         {u"one", u"two", u"three"}},
        {"the mark alone", u"", "", {}, {}},
        {"line ends only", u"\n\r\n\n", "", {u"", u"", u""}, {u"\n", u"\n"}},
        {"NUL units", u"\0\r\n\0\n"s, "", {u"\0"s, u"\0"s}, {u"\0"s, u"\0\n"s}},
        // 上 U+4E0A and ഊ U+0D0A hold the byte 0A, U+0A0D the bytes 0D 0A.
        {"units holding the bytes 0A and 0D",
         u"上\r\nഊ\n上ഊ\r\n\u0A0D\u0D0A\r\n",
         "",
         {u"上", u"ഊ", u"上ഊ", u"\u0A0D\u0D0A"},
         {u"上", u"ഊ\n上ഊ", u"\u0A0D\u0D0A"}},
        // Bytes that read as CR LF and as LF one byte out of step with the
        // units: 0D 00 0A 00 in little-endian order, 00 0D 00 0A in big.
        {"a CR LF of bytes across units",
         u"\u0D41\u0A00\u4E00\r\n\u4E00\u0D00\u0A41\n",
         "",
         {u"\u0D41\u0A00\u4E00", u"\u4E00\u0D00\u0A41"},
         {u"\u0D41\u0A00\u4E00", u"\u4E00\u0D00\u0A41\n"}},
        // U+1F600 and U+20000: two units each.
        {"surrogate pairs", u"😀\r\n𠀀\n😀𠀀", "", {u"😀", u"𠀀", u"😀𠀀"}, {u"😀", u"𠀀\n😀𠀀"}},
        {"odd byte 0D inside the last line",
         u"one\r\ntwo",
         "\r",
         {u"one", u"two"},
         {u"one", u"two"}},
        {"odd byte after a line end", u"one\r\n", "x", {u"one", u""}, {u"one", u""}},
        {"odd byte after a CR", u"one\r", "x", {u"one\r"}, {u"one\r"}},
        {"odd byte 0A alone", u"", "\n", {u""}, {u""}},
    };
    for (const bool big_endian : {false, true}) {
        const model::Encoding encoding =
            big_endian ? model::Encoding::utf16be : model::Encoding::utf16le;
        const std::string mark(model::mark_of(encoding));
        for (const Case& c : cases) {
            const std::string bytes = mark + utf16(c.text, big_endian) + c.cut;
            for (SplitMethod method : kMethods) {
                const std::string name =
                    std::string(c.name) + (big_endian ? ", UTF-16BE" : ", UTF-16LE");
                Lines lines;
                for (const std::u16string& line :
                     method == SplitMethod::streaming ? c.streaming : c.whole_file)
                    lines.push_back(utf16(line, big_endian));
                if (!c.cut.empty()) lines.back() += c.cut;
                // The model that the fuzz target and the end-to-end test rely
                // on agrees with the table.
                EXPECT_THAT(expected_lines(bytes, method), ElementsAreArray(lines))
                    << name << ", " << method_name(method);
                split_everywhere(bytes, method, lines, mark, model::line_end(encoding), name);
            }
        }
    }
}

// UTF-8 with its mark is split as bytes, and the mark starts every part. A
// mark anywhere but at the very start, or cut short, is bytes like any
// other, and so is UTF-16 without its mark.
TEST_F(EncodingSplitTest, Utf8MarkStartsEveryPartAndOtherInputsAreBytes) {
    struct Case {
        const char* name;
        std::string input;
        std::string mark;  // of the parts
        Lines streaming;
        Lines whole_file;
    };
    const std::string utf8_mark = "\xEF\xBB\xBF";
    const std::string shang = "\xE4\xB8\x8A", xia = "\xE4\xB8\x8B";  // 上 下 in UTF-8
    const Case cases[] = {
        {"UTF-8 mark, CR LF",
         utf8_mark + shang + "\r\n" + xia + "\r\nend",
         utf8_mark,
         {shang, xia, "end"},
         {shang, xia, "end"}},
        {"UTF-8 mark, LF",
         utf8_mark + "a\nb\n" + shang + "\n",
         utf8_mark,
         {"a", "b", shang},
         {"a\nb\n" + shang + "\n"}},
        {"UTF-8 mark alone", utf8_mark, utf8_mark, {}, {}},
        {"UTF-8 mark, then a line end", utf8_mark + "\r\n", utf8_mark, {""}, {""}},
        {"UTF-8 mark cut short", "\xEF\xBB\r\nb\r\n", "", {"\xEF\xBB", "b"}, {"\xEF\xBB", "b"}},
        {"UTF-16 mark cut short", "\xFF\r\nb", "", {"\xFF", "b"}, {"\xFF", "b"}},
        {"marks after the start",
         "a\r\n\xFF\xFE"
         "b\r\n" +
             utf8_mark + "c\r\n",
         "",
         {"a",
          "\xFF\xFE"
          "b",
          utf8_mark + "c"},
         {"a",
          "\xFF\xFE"
          "b",
          utf8_mark + "c"}},
        {"UTF-16 without a mark",
         "o\0n\0\r\0\n\0e\0"s,
         "",
         {"o\0n\0\r\0"s, "\0e\0"s},
         {"o\0n\0\r\0\n\0e\0"s}},
    };
    for (const Case& c : cases) {
        for (SplitMethod method : kMethods) {
            const Lines& lines = method == SplitMethod::streaming ? c.streaming : c.whole_file;
            EXPECT_THAT(expected_lines(c.input, method), ElementsAreArray(lines))
                << c.name << ", " << method_name(method);
            split_everywhere(c.input, method, lines, c.mark, "\r\n", c.name);
        }
    }
}

// Megabytes of UTF-16: the parts are made and filled on the part writer's
// own thread while the job reads on, and each starts with the mark.
TEST_F(EncodingSplitTest, ManyBlocksOfUtf16ArriveInOrderEachPartMarked) {
    std::mt19937 random(11);
    const std::u16string words[] = {u"log ", u"上海 ", u"数据", u"ഊ", u"😀", u"\t", u"2026-12-12 "};
    std::u16string text;
    while (text.size() < (std::size_t{3} << 20)) {
        for (std::size_t n = random() % 12; n > 0; --n) text += words[random() % std::size(words)];
        text += random() % 4 == 0 ? u"\n" : u"\r\n";
    }
    for (const bool big_endian : {false, true}) {
        const std::string bytes = (big_endian ? "\xFE\xFF" : "\xFF\xFE") + utf16(text, big_endian);
        for (SplitMethod method : kMethods) {
            SCOPED_TRACE(std::string(method_name(method)) +
                         (big_endian ? ", UTF-16BE" : ", UTF-16LE"));
            const std::string input = input_file("many.txt", bytes);
            FakeJobWindow window(input, "7919");
            EXPECT_TRUE(is_done(run_job(window, method)));
            const std::vector<std::string> want = model::parts(bytes, line_ends_of(method), 7919);
            EXPECT_GT(want.size(), 10u);
            EXPECT_TRUE(parts_are(input, want));
        }
    }
}

}  // namespace
}  // namespace cjb::testing
