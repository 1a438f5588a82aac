// Text arrays: cutting a text at a delimiter (split_text and TextSplitter),
// elements addressed from 1 and the run-time errors of an index out of
// range, and the text helpers that go with them.
#include "numbered/files/text_arrays.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "unit/exit_codes.hpp"
#include "unit/printable.hpp"

namespace cjb {
namespace {

using ::testing::ElementsAreArray;
using ::testing::ExitedWithCode;
using ::testing::HasSubstr;
using namespace std::string_literals;

using testing::printable;

// Only the contents are compared: a text with high bytes at its end must come back byte for byte,
// with none dropped or changed.
TEST(CopyText, IsAnOwnedCopy) { EXPECT_EQ(copy_text("x\xD6\xD0"), "x\xD6\xD0"); }

// to_text reads the span as a C string: the text ends before the first zero byte, so a leading
// zero or an empty span gives an empty text, while CR, LF and high bytes pass through untouched.
TEST(ToText, FromBytesStopsAtFirstZero) {
    struct Case {
        std::vector<char> bytes;
        std::string expected;
    };
    const Case cases[] = {
        {{}, ""},
        {{'x', '\0', 'y'}, "x"},
        {{'\0', 'x'}, ""},
        {{'x', '\r', '\n'}, "x\r\n"},
        {{'\xEF', '\xBB', '\xBF', 'a'},
         "\xEF\xBB\xBF"
         "a"},  // no byte-order-mark handling
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(printable(std::string(c.bytes.begin(), c.bytes.end())));
        EXPECT_EQ(to_text(std::span<const char>(c.bytes)), c.expected);
    }
}

// An unset limit keeps every element; a set one keeps at most that many, and zero or a negative
// limit keeps none.
struct SplitCase {
    std::string text;
    std::string delimiter;
    std::optional<std::int32_t> limit;
    std::vector<std::string> expected;
};

// A piece after the last delimiter is kept only when non-empty, so "x\r\ny\r\n" gives two
// elements, yet every delimiter still ends a piece, so "\r\n\r\n" gives two empty ones.
const SplitCase kSplitCases[] = {
    {"", "\r\n", {}, {}},
    {"x", "\r\n", {}, {"x"}},
    {"x\r\ny", "\r\n", {}, {"x", "y"}},
    {"x\r\ny\r\n", "\r\n", {}, {"x", "y"}},
    {"x\r\n\r\ny", "\r\n", {}, {"x", "", "y"}},
    {"\r\nx", "\r\n", {}, {"", "x"}},
    {"\r\n", "\r\n", {}, {""}},
    {"\r\n\r\n", "\r\n", {}, {"", ""}},
    {"x\ry\nz", "\r\n", {}, {"x\ry\nz"}},
    {"\r\r\n", "\r\n", {}, {"\r"}},
    {"\xD6\xD0\r\ny", "\r\n", {}, {"\xD6\xD0", "y"}},
    // CR is never the second byte of a character: UTF-8 and lone high bytes
    // keep their line ends.
    {"\xD6\r\ny", "\r\n", {}, {"\xD6", "y"}},
    {"\xE4\xB8\xAD\r\ny", "\r\n", {}, {"\xE4\xB8\xAD", "y"}},
    {"\xE4\xB8\xAD\xE4\xB8\xAD\r\ny", "\r\n", {}, {"\xE4\xB8\xAD\xE4\xB8\xAD", "y"}},
    {"x\0y\r\nz"s, "\r\n", {}, {"x\0y"s, "z"}},  // NUL is an ordinary byte
    {"\xD6\0\r\nz"s, "\r\n", {}, {"\xD6\0"s, "z"}},
    {"x\xD6", "\r\n", {}, {"x\xD6"}},
    // The default delimiter, other delimiters and limits.
    {"x,y,z", ",", {}, {"x", "y", "z"}},
    {"x,y,z", "", {}, {"x,y,z"}},
    {"x,y,z", ",", 1, {"x"}},
    {"x,y,z", ",", 2, {"x", "y"}},
    {"x,y,z", ",", 3, {"x", "y", "z"}},
    {"x,y,z", ",", 0, {}},
    {"x,y,z", ",", -1, {}},
    {"x,", ",", 1, {"x"}},
    // A delimiter is never found on the second byte of a character.
    {"\x81,x", ",", {}, {"\x81,x"}},
    {"\x81\x81,x", ",", {}, {"\x81\x81", "x"}},
    {"\xA1\xAA", "\xAA", {}, {"\xA1\xAA"}},
    {"ab\xA1\xAA"
     "cd",
     "\xA1\xAA",
     {},
     {"ab", "cd"}},
    {"aXYbXY", "XY", {}, {"a", "b"}},
    {"aXXXb", "XX", {}, {"a", "Xb"}},
};

TEST(SplitText, Table) {
    for (SplitCase c : kSplitCases) {
        SCOPED_TRACE(printable(c.text) + " by " + printable(c.delimiter) +
                     (c.limit ? " limit " + std::to_string(*c.limit) : std::string()));
        const TextArray array = split_text(c.text, c.delimiter, c.limit);
        EXPECT_THAT(array.elements, ElementsAreArray(c.expected));
    }
}

// The cutting rule, written as plainly as possible: a cursor that compares
// the delimiter at every position it stands on and steps over two-byte
// characters. The splitter must agree with it on every input.
std::vector<std::string> model_split(std::string_view t, std::string_view d) {
    std::vector<std::string> out;
    // An empty text has no elements; an empty delimiter never cuts, so a non-empty text is one
    // element.
    if (t.empty()) return out;
    if (d.empty()) return {std::string(t)};
    std::size_t start = 0, cur = 0;
    // A cut can happen only while a whole delimiter still fits after the cursor; the bytes past
    // that point belong to the last piece.
    while (t.size() - cur >= d.size()) {
        // The delimiter is compared before any step over a character, so one that starts with a
        // high byte is found wherever a character could start.
        if (t.substr(cur, d.size()) == d) {
            out.emplace_back(t.substr(start, cur - start));
            // Start and cursor both jump past the match, so matches never overlap: "aXXXb" cut by
            // "XX" leaves the third X with b.
            cur = start = cur + d.size();
        } else if (static_cast<unsigned char>(t[cur]) >= 0x80 && cur + 1 < t.size() &&
                   t[cur + 1] != '\r' && t[cur + 1] != '\n' && t[cur + 1] != '\0') {
            // A high byte followed by anything but CR, LF or NUL is a two-byte character, so its
            // second byte is never tried as a delimiter: in "\x81,x" the comma is stepped over and
            // the text stays whole.
            cur += 2;
        } else {
            // A single byte: ASCII, or a high byte before CR, LF, NUL or the end, which keeps the
            // line end that follows a lone high byte.
            cur += 1;
        }
    }
    // The piece after the last cut is kept only if it is non-empty.
    if (start < t.size()) out.emplace_back(t.substr(start));
    return out;
}

// Every text of up to seven bytes over a five-byte alphabet, 97656 in all, is split by five
// delimiters and compared with the model; the first mismatch is reported and ends the test.
TEST(SplitText, AgreesWithModelOnAllShortTexts) {
    const char alphabet[] = {'x', '\r', '\n', '\xD6', ','};
    const std::string delimiters[] = {"\r\n", "\n", ",", "\xD6,", "\r"};
    constexpr int kMaxLength = 7;
    std::string text;
    std::vector<int> digits;
    for (int length = 0; length <= kMaxLength; ++length) {
        // digits is an odometer, lowest digit first, each digit an index into the alphabet.
        digits.assign(static_cast<std::size_t>(length), 0);
        for (;;) {
            text.clear();
            for (int d : digits) text += alphabet[d];
            for (const std::string& delimiter : delimiters) {
                const std::vector<std::string> expected = model_split(text, delimiter);
                const TextArray array = split_text(text, delimiter);
                if (array.elements != expected) {
                    ADD_FAILURE() << printable(text) << " by " << printable(delimiter);
                    return;
                }
            }
            // Add one with carry: a digit that reaches five wraps to zero; a carry past the last
            // digit means every text of this length was tried, which for length zero happens after
            // the one empty text.
            std::size_t i = 0;
            while (i < digits.size() && ++digits[i] == static_cast<int>(sizeof alphabet))
                digits[i++] = 0;
            if (i == digits.size()) break;
        }
    }
}

// The pieces are views into the caller's text, so the text must outlive them; the empty piece
// between the two CRLF pairs is handed out too.
TEST(TextSplitter, HandsOutViewsIntoTheText) {
    const std::string text = "one\r\ntwo\r\n\r\nthree";
    TextSplitter splitter(text, "\r\n");
    std::vector<std::string_view> pieces;
    for (std::string_view piece; splitter.next(piece);) pieces.push_back(piece);
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[0].data(), text.data());  // not a copy
    EXPECT_EQ(pieces[1], "two");
    EXPECT_EQ(pieces[2], "");
    // Offset 12: "one\r\n" and "two\r\n" take five bytes each, and the empty piece's "\r\n" two
    // more.
    EXPECT_EQ(pieces[3].data(), text.data() + 12);
    std::string_view after;
    EXPECT_FALSE(splitter.next(after));
}

// Indexes run from 1 to element_count, and the empty middle element counts.
TEST(ElementAt, CountsFromOne) {
    const TextArray array = split_text("x\r\n\r\nz", "\r\n");
    ASSERT_EQ(element_count(array), 3);
    EXPECT_EQ(element_at(array, 1), "x");
    EXPECT_EQ(element_at(array, 2), "");
    EXPECT_EQ(element_at(array, 3), "z");
    EXPECT_EQ(element_count(TextArray{}), 0);
}

// An index below 1 ends the program with code 4, one above the count with code 1; INT_MIN and
// INT_MAX are included so a bounds check that wrapped would show here.
TEST(ElementAtDeathTest, OutOfRangeIsFatal) {
    const TextArray array = split_text("x,y", ",");
    struct Case {
        std::int32_t index;
        const char* code_line;
    };
    const Case cases[] = {{0, "错误代码：4"},
                          {-1, "错误代码：4"},
                          {INT_MIN, "错误代码：4"},
                          {3, "错误代码：1"},
                          {INT_MAX, "错误代码：1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EXIT(element_at(array, c.index), ExitedWithCode(testing::kFatalExitStatus),
                    HasSubstr(c.code_line));
    }
}

// The code line, a blank line and the code's message come out together, and the same ending holds
// when the error is raised on a second thread.
TEST(RunTimeErrorDeathTest, ShowsItsCodeAndMessageAndEndsWithMinusOne) {
    EXPECT_EXIT(run_time_error(4), ExitedWithCode(testing::kFatalExitStatus),
                HasSubstr("错误代码：4\r\n\r\n错误信息：数组成员引用下标必须大于等于1"));
    EXPECT_EXIT(
        {
            std::thread worker([] { run_time_error(1); });
            worker.join();
        },
        ExitedWithCode(testing::kFatalExitStatus), HasSubstr("错误代码：1"));
}

}  // namespace
}  // namespace cjb
