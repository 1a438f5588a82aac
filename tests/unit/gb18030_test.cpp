// GB18030's four-byte codes: known codes both ways, what has none, and every
// code of the Basic Multilingual Plane and beyond against the ranges table
// and the formula that define them.
#include "services/gb18030.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "services/gb18030_ranges.hpp"
#include "unit/printable.hpp"

namespace cjb::gb18030 {
namespace {

using testing::printable;

// At least four uppercase hex digits, so U+0080 and U+10FFFF both fit in the buffer.
std::string hex(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

// FourBytes holds no terminator, so the size is passed explicitly.
std::string as_string(const FourBytes& b) { return std::string(b.data(), b.size()); }

// The code with linear index `index`, computed here from the definition.
std::string code_of_index(std::uint32_t index) {
    // Mixed radix from the last byte up: 10 digits, 126 trail values from 0x81, 10 digits, then
    // the lead. Index 7457 gives b4=7, b3=745%126=115 (0xF4), b2=5, b1=0, so 81 35 F4 37, the code
    // listed for U+E7C7.
    const std::uint32_t b4 = index % 10, b3 = index / 10 % 126, b2 = index / 1260 % 10,
                        b1 = index / 12600;
    return {static_cast<char>(0x81 + b1), static_cast<char>(0x30 + b2),
            static_cast<char>(0x81 + b3), static_cast<char>(0x30 + b4)};
}

TEST(Gb18030FourByteCodes, KnownCodesBothWays) {
    struct Case {
        char32_t cp;
        const char* code;
        const char* what;
    };
    const Case cases[] = {
        {0x0080, "\x81\x30\x81\x30", "the first code"},
        {0x00A5, "\x81\x30\x84\x36", "the first of the second range, after the two-byte U+00A4"},
        {0x00F1, "\x81\x30\x8A\x39", "n with tilde, which GBK lacks"},
        {0x0450, "\x81\x30\xD2\x39", "a range of one"},
        {0x0452, "\x81\x30\xD3\x30", "the first of a long range"},
        {0x200F, "\x81\x36\xA5\x31", "its last"},
        {0x2011, "\x81\x36\xA5\x32", "the next range's first, after the two-byte U+2010"},
        {0xE7C7, "\x81\x35\xF4\x37", "index 7457, U+E7C7's since the 2005 edition"},
        {0x9FB4, "\x82\x35\x90\x37", "two bytes in the 2022 edition"},
        {0xFE10, "\x84\x31\x82\x36", "two bytes in the 2022 edition"},
        {0xD55C, "\x83\x36\x84\x33", "Hangul"},
        {0xFFFD, "\x84\x31\xA4\x37", "the replacement character"},
        {0xFFFF, "\x84\x31\xA4\x39", "the last code of the BMP"},
        {0x10000, "\x90\x30\x81\x30", "the first supplementary code"},
        {0x1F600, "\x94\x39\xFC\x36", "an emoji"},
        {0x2003E, "\x95\x32\x88\x38", "Extension B"},
        {0x20087, "\x95\x32\x90\x31", "Extension B, two bytes in some 2022 converters"},
        {0x2A6A5, "\x98\x35\xEE\x37", "Extension B"},
        {0x10FFFF, "\xE3\x32\x9A\x35", "the last code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(c.cp) + ": " + c.what);
        const std::optional<FourBytes> code = four_byte_code(c.cp);
        // ASSERT returns from the test, so a missing code stops the remaining cases.
        ASSERT_TRUE(code);
        EXPECT_EQ(printable(as_string(*code)), printable(c.code));
        // Each case is checked in the other direction too: the bytes must read back as the same
        // code point.
        EXPECT_EQ(code_point_of(c.code), c.cp);
    }
}

TEST(Gb18030FourByteCodes, NoneForWhatHasAShorterCodeOrIsNoCharacter) {
    // Each of these must have no four-byte code, either because a shorter code covers it or
    // because it is no character.
    const char32_t none[] = {
        0x00,     0x41,       0x7F,            // ASCII
        0x00A4,   0x4E2D,     0x20AC,          // two bytes: a symbol, a Chinese character, the euro
        0x1E3F,                                // two bytes (A8 BC) since the 2005 edition
        0x4DAE,   0x2E81,     0x01F9,          // two bytes that code page 936 spends on private use
        0xE000,   0xE5E5,                      // private use with two bytes
        0xD800,   0xDBFF,     0xDC00, 0xDFFF,  // surrogates
        0x110000, 0xFFFFFFFF,                  // beyond Unicode
    };
    for (char32_t cp : none) {
        SCOPED_TRACE(hex(cp));
        EXPECT_FALSE(four_byte_code(cp));
    }
}

TEST(Gb18030FourByteCodes, BytesThatAreNoCode) {
    struct Case {
        std::string bytes;
        bool form;  // starts with [81-FE][30-39][81-FE][30-39]
        const char* what;
    };
    // The last four have the byte form but fall outside every code: index 39420 is the first past
    // the BMP's codes, 188999 the last before the supplementary ones, which start at 189000.
    const Case cases[] = {
        {"", false, "empty"},
        {"\x81\x30\x81", false, "three bytes"},
        {"\x80\x30\x81\x30", false, "80 is no lead byte"},
        {"\xFF\x30\x81\x30", false, "FF is no lead byte"},
        {"\x81\x2F\x81\x30", false, "second byte below the digits"},
        {"\x81\x3A\x81\x30", false, "second byte above the digits"},
        {"\x81\x30\x80\x30", false, "third byte below the leads"},
        {"\x81\x30\x81\x40", false, "fourth byte no digit"},
        {"\xD6\xD0\xB9\xFA", false, "two GBK characters"},
        {"\x84\x31\xA5\x30", true, "index 39420, just past U+FFFF's"},
        {"\x8F\x39\xFE\x39", true, "index 188999, just before U+10000's"},
        {"\xE3\x32\x9A\x36", true, "just past U+10FFFF's"},
        {"\xFE\x39\xFE\x39", true, "the last form of all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(printable(c.bytes) + ": " + c.what);
        // The form test and decoding disagree on purpose for the last four cases: form true, no
        // code point.
        EXPECT_EQ(starts_with_four_byte_form(c.bytes), c.form);
        EXPECT_FALSE(code_point_of(c.bytes));
    }
    // Only the first four bytes are read.
    EXPECT_EQ(code_point_of("\x81\x30\x81\x30xyz"), U'\x80');
}

// The ranges define the BMP's codes: each run of code points from its first
// to where the next run's index starts, in order, except that the 2005
// edition gives index 7457 to U+E7C7 instead of U+1E3F.
TEST(Gb18030FourByteCodes, EveryBmpCodeFollowsTheRanges) {
    // Maps each code point to its index; every range runs up to the next range's index, and the
    // last one up to bmp_code_count.
    std::map<char32_t, std::uint32_t> defined;
    for (std::size_t i = 0; i < bmp_ranges.size(); ++i) {
        const std::uint32_t end =
            i + 1 < bmp_ranges.size() ? bmp_ranges[i + 1].index : bmp_code_count;
        for (std::uint32_t index = bmp_ranges[i].index; index < end; ++index)
            defined[bmp_ranges[i].first + (index - bmp_ranges[i].index)] = index;
    }
    // erase returning 1 and emplace succeeding prove that U+1E3F was in the ranges and U+E7C7 was
    // not.
    ASSERT_EQ(defined.erase(0x1E3F), 1u);
    ASSERT_TRUE(defined.emplace(0xE7C7, 7457).second);
    EXPECT_EQ(defined.size(), 39420u);
    EXPECT_EQ(defined.rbegin()->first, 0xFFFFu);
    EXPECT_EQ(defined.rbegin()->second, 39419u);

    std::vector<std::string> wrong;
    // Catches two code points encoded at one index.
    std::vector<bool> index_taken(bmp_code_count);
    for (char32_t cp = 0; cp <= 0xFFFF; ++cp) {
        const std::optional<FourBytes> code = four_byte_code(cp);
        const auto it = defined.find(cp);
        if (it == defined.end()) {
            if (code) wrong.push_back(hex(cp) + " has a code");
            continue;
        }
        // A code point fails if it has no code, has the wrong bytes, or its bytes do not read back
        // to it.
        if (!code || as_string(*code) != code_of_index(it->second) ||
            code_point_of(as_string(*code)) != cp)
            wrong.push_back(hex(cp) + " not at index " + std::to_string(it->second));
        if (index_taken[it->second])
            wrong.push_back("index " + std::to_string(it->second) + " twice");
        index_taken[it->second] = true;
    }
    // Every index below bmp_code_count must decode, including 7457, which now reads as U+E7C7.
    for (std::uint32_t index = 0; index < bmp_code_count; ++index) {
        if (!code_point_of(code_of_index(index)))
            wrong.push_back("index " + std::to_string(index) + " reads as nothing");
    }
    // The streamed message is only evaluated on failure, so front() is never called on an empty
    // vector.
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong, the first: " << wrong.front();
}

TEST(Gb18030FourByteCodes, EverySupplementaryCodeFollowsTheFormula) {
    std::vector<std::string> wrong;
    for (char32_t cp = 0x10000; cp <= 0x10FFFF; ++cp) {
        // U+10FFFF gives index 189000 + 1048575 = 1237575, which is E3 32 9A 35, the last code in
        // the known cases.
        const std::string expected = code_of_index(189000 + (cp - 0x10000));
        const std::optional<FourBytes> code = four_byte_code(cp);
        if (!code || as_string(*code) != expected || code_point_of(expected) != cp)
            wrong.push_back(hex(cp));
    }
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong, the first: " << wrong.front();
}

}  // namespace
}  // namespace cjb::gb18030
