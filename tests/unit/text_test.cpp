#include "services/text.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "services/fatal.hpp"
#include "unit/exit_codes.hpp"
#include "unit/printable.hpp"

namespace cjb {
namespace {

using ::testing::ElementsAreArray;
using ::testing::ExitedWithCode;
using ::testing::HasSubstr;
using namespace std::string_literals;

using testing::printable;

TEST(TextLiterals, AreGbkBytes) {
    // The build converts every narrow literal to code page 936.
    EXPECT_EQ(std::string("—"), "\xA1\xAA");
    EXPECT_EQ(std::string("吴"), "\xCE\xE2");
}

TEST(TextLength, CountsBytes) {
    EXPECT_EQ(text_length(""), 0);
    EXPECT_EQ(text_length("\xD6\xD0"), 2);
    EXPECT_EQ(text_length("xyz"), 3);
}

TEST(LeftPart, CutsByBytes) {
    struct Case {
        std::string text;
        std::int32_t count;
        std::string expected;
    };
    const Case cases[] = {
        {"xyz", 0, ""},      {"xyz", -1, ""},        {"xyz", INT_MIN, ""},
        {"xyz", 2, "xy"},    {"xyz", 3, "xyz"},      {"xyz", 5, "xyz"},
        {"", 3, ""},         {"\xD6\xD0x", 1, "\xD6"},  // may end on a lone lead byte
        {"a.txt", 1, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(printable(c.text) + " count " + std::to_string(c.count));
        EXPECT_EQ(left_part(c.text, c.count), c.expected);
    }
}

TEST(Concatenate, JoinsInOrder) {
    EXPECT_EQ(concatenate({"", "—"}), "—");
    EXPECT_EQ(concatenate({"", "", ""}), "");
    EXPECT_EQ(concatenate({"C:\\d\\big", "—", "12", ".txt"}), "C:\\d\\big—12.txt");
    EXPECT_EQ(copy_text("x\xD6\xD0"), "x\xD6\xD0");
}

TEST(TextToInteger, ReadsLeadingDecimal) {
    struct Case {
        std::string text;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"3000000", 3000000},
        {"  42", 42},
        {"\t\n\v\f\r 9", 9},
        {"+7", 7},
        {"-7", -7},
        {"- 7", 0},
        {"+-7", 0},
        {"12xyz", 12},
        {"3.9", 3},
        {"1 000", 1},
        {"3,000,000", 3},
        {"0x10", 0},
        {"1e6", 1},
        {"", 0},
        {"xyz", 0},
        {"-", 0},
        {"2147483647", 2147483647},
        {"2147483648", INT_MIN},
        {"4294967297", 1},         // wraps modulo 2^32
        {"-2147483648", INT_MIN},
        {"\xA3\xB3\xA3\xB0", 30},  // full-width digits
        {"\xA1\xA1\xA3\xB1\xA3\xB2", 12},  // ideographic space, full-width 1 2
        {"\xA3\xAD\xA3\xB5", -5},  // full-width minus, 5
        {"\xA3\xAB\xA3\xB5", 5},   // full-width plus
        {"\xD2\xBB", 0},           // a Chinese character is no digit
        {"1\xCD\xF2", 1},          // "1万": the unit is ignored
        {"\xA1\xAB" "5", 0},       // full-width tilde folds to '~', not blank
        {"5\xA3", 5},              // a lone lead byte at the end is dropped
        {"\xA3\r5", 0},            // a lead byte before CR stands alone
        {"\x81\xA3\xB1", 0},       // pairs are taken from the first lead byte
        {"\xA3\xB1\xA3\xB2\xA3\xB3", 123},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(printable(c.text));
        EXPECT_EQ(text_to_integer(c.text), c.expected);
    }
}

TEST(ToText, FromInteger) {
    EXPECT_EQ(to_text(1), "1");
    EXPECT_EQ(to_text(0), "0");
    EXPECT_EQ(to_text(-5), "-5");
    EXPECT_EQ(to_text(INT_MIN), "-2147483648");
    EXPECT_EQ(to_text(INT_MAX), "2147483647");
}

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
        {{'\xEF', '\xBB', '\xBF', 'a'}, "\xEF\xBB\xBF" "a"},  // no byte-order-mark handling
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(printable(std::string(c.bytes.begin(), c.bytes.end())));
        EXPECT_EQ(to_text(std::span<const char>(c.bytes)), c.expected);
    }
}

TEST(TruncateToInteger, TowardZero) {
    EXPECT_EQ(truncate_to_integer(3.9), 3);
    EXPECT_EQ(truncate_to_integer(-3.9), -3);
    EXPECT_EQ(truncate_to_integer(-0.5), 0);
    EXPECT_EQ(truncate_to_integer(7.0 - 4.0), 3);
    EXPECT_EQ(truncate_to_integer(1e300), INT64_MAX);
    EXPECT_EQ(truncate_to_integer(-1e300), INT64_MIN);
    EXPECT_EQ(truncate_to_integer(std::nan("")), 0);
}

struct SplitCase {
    std::string text;
    std::string delimiter;
    std::optional<std::int32_t> limit;
    std::vector<std::string> expected;
};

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
    {"ab\xA1\xAA" "cd", "\xA1\xAA", {}, {"ab", "cd"}},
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
    if (t.empty()) return out;
    if (d.empty()) return {std::string(t)};
    std::size_t start = 0, cur = 0;
    while (t.size() - cur >= d.size()) {
        if (t.substr(cur, d.size()) == d) {
            out.emplace_back(t.substr(start, cur - start));
            cur = start = cur + d.size();
        } else if (static_cast<unsigned char>(t[cur]) >= 0x80 && cur + 1 < t.size() &&
                   t[cur + 1] != '\r' && t[cur + 1] != '\n' && t[cur + 1] != '\0') {
            cur += 2;
        } else {
            cur += 1;
        }
    }
    if (start < t.size()) out.emplace_back(t.substr(start));
    return out;
}

TEST(SplitText, AgreesWithModelOnAllShortTexts) {
    const char alphabet[] = {'x', '\r', '\n', '\xD6', ','};
    const std::string delimiters[] = {"\r\n", "\n", ",", "\xD6,", "\r"};
    constexpr int kMaxLength = 7;
    std::string text;
    std::vector<int> digits;
    for (int length = 0; length <= kMaxLength; ++length) {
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
            std::size_t i = 0;
            while (i < digits.size() && ++digits[i] == static_cast<int>(sizeof alphabet)) digits[i++] = 0;
            if (i == digits.size()) break;
        }
    }
}

TEST(TextSplitter, HandsOutViewsIntoTheText) {
    const std::string text = "one\r\ntwo\r\n\r\nthree";
    TextSplitter splitter(text, "\r\n");
    std::vector<std::string_view> pieces;
    for (std::string_view piece; splitter.next(piece);) pieces.push_back(piece);
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[0].data(), text.data());  // not a copy
    EXPECT_EQ(pieces[1], "two");
    EXPECT_EQ(pieces[2], "");
    EXPECT_EQ(pieces[3].data(), text.data() + 12);
    std::string_view after;
    EXPECT_FALSE(splitter.next(after));
}

TEST(ElementAt, CountsFromOne) {
    const TextArray array = split_text("x\r\n\r\nz", "\r\n");
    ASSERT_EQ(element_count(array), 3);
    EXPECT_EQ(element_at(array, 1), "x");
    EXPECT_EQ(element_at(array, 2), "");
    EXPECT_EQ(element_at(array, 3), "z");
    EXPECT_EQ(element_count(TextArray{}), 0);
}

TEST(ElementAtDeathTest, OutOfRangeIsFatal) {
    const TextArray array = split_text("x,y", ",");
    struct Case {
        std::int32_t index;
        const char* code_line;
    };
    const Case cases[] = {{0, "错误代码：4"}, {-1, "错误代码：4"}, {INT_MIN, "错误代码：4"},
                          {3, "错误代码：1"}, {INT_MAX, "错误代码：1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EXIT(element_at(array, c.index), ExitedWithCode(testing::kFatalExitStatus), HasSubstr(c.code_line));
    }
}

}  // namespace
}  // namespace cjb
