#include "engine/part_names.hpp"

#include <gtest/gtest.h>

#include <climits>

#include "engine/line_count.hpp"
#include "unit/platform_936.hpp"
#include "unit/printable.hpp"

namespace cjb {
namespace {

TEST(PartNames, BaseNameDropsTheLastFourBytes) {
    struct Case {
        std::string first;
        std::string second;
        std::string expected;
    };
    const Case cases[] = {
        {"D:\\data\\big.txt", "D:\\data\\big.txt", "D:\\data\\big—"},
        {"D:\\data\\notes.md", "D:\\data\\notes.md", "D:\\data\\note—"},
        {"D:\\data\\README", "D:\\data\\README", "D:\\data\\RE—"},
        {"a.tx", "a.tx", "—"},
        {"a", "a", "—"},
        {"", "", "—"},
        // The cut counts bytes: here it leaves the lead byte of 件 behind.
        {"x\xCE\xC4\xBC\xFE.tx", "x\xCE\xC4\xBC\xFE.tx", "x\xCE\xC4\xBC\xA1\xAA"},
        {"D:\\数据\\大.txt", "D:\\数据\\大.txt", "D:\\数据\\大—"},
        // The box edited between the two reads: the first read sets the cut.
        {"C:\\a.txt", "C:\\longer\\b.txt", "C:\\l—"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first + " / " + c.second);
        EXPECT_EQ(base_name(c.first, c.second), c.expected);
    }
}

// A name with characters that GBK lacks, as the program holds it (their
// four-byte codes) and back: the parts follow it. The four bytes cut are
// ".txt", or, for a name that ends in such a character, exactly its code.
TEST(PartNames, FollowNamesWithCharactersThatGbkLacks) {
    struct Case {
        std::u16string_view input;
        std::u16string_view part_1;
    };
    const Case cases[] = {
        {u"C:\\数据\\한국어 데이터.txt", u"C:\\数据\\한국어 데이터—1.txt"},
        {u"C:\\报表😀.txt", u"C:\\报表😀—1.txt"},
        {u"C:\\𪚥\\Señor.txt", u"C:\\𪚥\\Señor—1.txt"},
        {u"C:\\数据𠀾", u"C:\\数据—1.txt"},
        {u"C:\\한😀", u"C:\\한—1.txt"},
    };
    for (const Case& c : cases) {
        const std::wstring input = testing::utf16(c.input);
        SCOPED_TRACE(testing::printable(testing::to_text(input).value_or("(refused)")));
        const std::optional<std::string> text = testing::to_text(input);
        ASSERT_TRUE(text);
        const std::string part = part_file_name(base_name(*text, *text), 1);
        EXPECT_EQ(testing::to_utf16(part), testing::utf16(c.part_1));
        EXPECT_EQ(testing::to_text(testing::utf16(c.part_1)), part);
    }
}

TEST(PartNames, NumbersHaveNoPadding) {
    EXPECT_EQ(part_file_name("D:\\big—", 1), "D:\\big—1.txt");
    EXPECT_EQ(part_file_name("D:\\big—", 10), "D:\\big—10.txt");
    EXPECT_EQ(part_file_name("—", 2147483647), "—2147483647.txt");
}

TEST(LineCount, AcceptsOnlyWholePositiveNumbers) {
    struct Case {
        std::string text;
        std::optional<std::int32_t> expected;
    };
    const Case cases[] = {
        {"3000000", 3000000},
        {"1", 1},
        {"  42  ", 42},
        {"+7", 7},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"\xA3\xB3\xA3\xB0", 30},             // full-width digits
        {"\xA1\xA1\xA3\xAB\xA3\xB5\xA1\xA1", 5},  // ideographic spaces, full-width plus
        {"\t12\r\n", 12},
        {"0", std::nullopt},
        {"-5", std::nullopt},
        {"-0", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"abc", std::nullopt},
        {"3,000,000", std::nullopt},
        {"3 000", std::nullopt},
        {"1\xCD\xF2", std::nullopt},  // 1万
        {"1e6", std::nullopt},
        {"3.5", std::nullopt},
        {"0x10", std::nullopt},
        {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"4294967297", std::nullopt},  // would wrap to 1
        {"+-3", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_line_count(c.text), c.expected);
    }
}

}  // namespace
}  // namespace cjb
