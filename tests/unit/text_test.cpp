#include "services/text.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "unit/printable.hpp"

namespace cjb {
namespace {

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
        {"xyz", 0, ""},    {"xyz", -1, ""},          {"xyz", INT_MIN, ""},
        {"xyz", 2, "xy"},  {"xyz", 3, "xyz"},        {"xyz", 5, "xyz"},
        {"", 3, ""},       {"\xD6\xD0x", 1, "\xD6"},  // may end on a lone lead byte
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
        {"4294967297", 1},  // wraps modulo 2^32
        {"-2147483648", INT_MIN},
        {"\xA3\xB3\xA3\xB0", 30},          // full-width digits
        {"\xA1\xA1\xA3\xB1\xA3\xB2", 12},  // ideographic space, full-width 1 2
        {"\xA3\xAD\xA3\xB5", -5},          // full-width minus, 5
        {"\xA3\xAB\xA3\xB5", 5},           // full-width plus
        {"\xD2\xBB", 0},                   // a Chinese character is no digit
        {"1\xCD\xF2", 1},                  // "1万": the unit is ignored
        {"\xA1\xAB"
         "5",
         0},                  // full-width tilde folds to '~', not blank
        {"5\xA3", 5},         // a lone lead byte at the end is dropped
        {"\xA3\r5", 0},       // a lead byte before CR stands alone
        {"\x81\xA3\xB1", 0},  // pairs are taken from the first lead byte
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

TEST(TruncateToInteger, TowardZero) {
    EXPECT_EQ(truncate_to_integer(3.9), 3);
    EXPECT_EQ(truncate_to_integer(-3.9), -3);
    EXPECT_EQ(truncate_to_integer(-0.5), 0);
    EXPECT_EQ(truncate_to_integer(7.0 - 4.0), 3);
    EXPECT_EQ(truncate_to_integer(1e300), INT64_MAX);
    EXPECT_EQ(truncate_to_integer(-1e300), INT64_MIN);
    EXPECT_EQ(truncate_to_integer(std::nan("")), 0);
}

}  // namespace
}  // namespace cjb
