#include "engine/part_names.hpp"

#include <gtest/gtest.h>

#include <climits>

#include "engine/line_count.hpp"
#include "support/split_model.hpp"
#include "unit/platform_936.hpp"
#include "unit/printable.hpp"

namespace cjb {
namespace {

// The extension of the file name is cut, never the folder, never inside a
// character; three-letter extensions give the names they always gave. Each
// case is also checked against the one model of the names.
TEST(PartNames, CutTheExtensionOfTheFileNameOnly) {
    struct Case {
        std::string path;
        bool table;
        std::string part_1;
    };
    const Case cases[] = {
        {"D:\\data\\big.txt", false, "D:\\data\\big—1.txt"},
        {"C:\\logs\\app.log", false, "C:\\logs\\app—1.txt"},
        {"orders.csv", false, "orders—1.txt"},
        {"D:\\data\\notes.md", false, "D:\\data\\notes—1.txt"},
        // No extension: nothing is cut, and the parts stay in the folder.
        {"D:\\订单\\log", false, "D:\\订单\\log—1.txt"},
        {"abc", false, "abc—1.txt"},
        {"out", false, "out—1.txt"},
        {"messages", false, "messages—1.txt"},
        {"a.b", false, "a—1.txt"},
        {"data.json", false, "data—1.txt"},
        {"export.jsonl", false, "export—1.txt"},
        {"app.log.1", false, "app.log—1.txt"},
        {"archive.tar.gz", false, "archive.tar—1.txt"},
        // A dot first is a name, not an extension; a dot last is no extension.
        {".profile", false, ".profile—1.txt"},
        {"D:\\home\\.gitignore", false, "D:\\home\\.gitignore—1.txt"},
        {"name.", false, "name—1.txt"},
        {"说明.md", false, "说明—1.txt"},
        {"订单\\ab", false, "订单\\ab—1.txt"},
        // A folder with a dot, relative paths, slashes, a drive's own folder.
        {"D:\\my.data\\log", false, "D:\\my.data\\log—1.txt"},
        {"..\\v1.2\\readme", false, "..\\v1.2\\readme—1.txt"},
        {".\\x.txt", false, ".\\x—1.txt"},
        {"data/v1.2/list", false, "data/v1.2/list—1.txt"},
        {"C:.profile", false, "C:.profile—1.txt"},
        {"C:a.txt", false, "C:a—1.txt"},
        // A GBK character whose second byte is '\\' (AA 5C) is no folder.
        {"D:\\\xAA\x5C", false, "D:\\\xAA\x5C—1.txt"},
        {"D:\\\xAA\x5C.csv", false, "D:\\\xAA\x5C—1.txt"},
        {"D:\\\xAA\x5C"
         "ab.log",
         false,
         "D:\\\xAA\x5C"
         "ab—1.txt"},
        // The euro (80) stands alone: the '.' after it is one.
        {"x\x80.md", false, "x\x80—1.txt"},
        // A four-byte code (𠀾), whose second and fourth bytes are digits.
        {"C:\\\x95\x32\x82\x36", false, "C:\\\x95\x32\x82\x36—1.txt"},
        {"C:\\\x95\x32\x82\x36.tsv", false, "C:\\\x95\x32\x82\x36—1.txt"},
        // Table mode keeps the input's extension as written.
        {"订单.csv", true, "订单—1.csv"},
        {"sales.TSV", true, "sales—1.TSV"},
        {"导出.txt", true, "导出—1.txt"},
        {"D:\\订单\\log", true, "D:\\订单\\log—1.txt"},
        {"app.log.1", true, "app.log—1.1"},
        {".profile", true, ".profile—1.txt"},
        {"name.", true, "name—1.txt"},
        {"C:\\\x95\x32\x82\x36.tsv", true, "C:\\\x95\x32\x82\x36—1.tsv"},
        {"", false, "—1.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::printable(c.path) + (c.table ? ", table" : ""));
        EXPECT_EQ(part_file_name(part_names(c.path, c.table), 1), c.part_1);
        EXPECT_EQ(model::part_name(c.path, 1, c.table), c.part_1);
    }
}

// A name with characters that GBK lacks, as the program holds it (their
// four-byte codes) and back: the parts follow it.
TEST(PartNames, FollowNamesWithCharactersThatGbkLacks) {
    struct Case {
        std::u16string_view input;
        std::u16string_view part_1;
    };
    const Case cases[] = {
        {u"C:\\数据\\한국어 데이터.txt", u"C:\\数据\\한국어 데이터—1.txt"},
        {u"C:\\报表😀.txt", u"C:\\报表😀—1.txt"},
        {u"C:\\𪚥\\Señor.txt", u"C:\\𪚥\\Señor—1.txt"},
        {u"C:\\数据𠀾", u"C:\\数据𠀾—1.txt"},
        {u"C:\\한😀", u"C:\\한😀—1.txt"},
        {u"C:\\𪚥.데이터", u"C:\\𪚥—1.txt"},
    };
    for (const Case& c : cases) {
        const std::wstring input = testing::utf16(c.input);
        SCOPED_TRACE(testing::printable(testing::to_text(input).value_or("(refused)")));
        const std::optional<std::string> text = testing::to_text(input);
        ASSERT_TRUE(text);
        const std::string part = part_file_name(part_names(*text, false), 1);
        EXPECT_EQ(testing::to_utf16(part), testing::utf16(c.part_1));
        EXPECT_EQ(testing::to_text(testing::utf16(c.part_1)), part);
    }
}

TEST(PartNames, NumbersHaveNoPadding) {
    const PartNames names{"D:\\big—", ".txt"};
    EXPECT_EQ(part_file_name(names, 1), "D:\\big—1.txt");
    EXPECT_EQ(part_file_name(names, 10), "D:\\big—10.txt");
    EXPECT_EQ(part_file_name({"—", ".csv"}, 2147483647), "—2147483647.csv");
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
        {"\xA3\xB3\xA3\xB0", 30},                 // full-width digits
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

// A count in each unit is read as a line count is, within the unit's range,
// and a refused one is told in the unit's words.
TEST(LineCount, EachUnitHasItsRangeAndItsWords) {
    struct Case {
        PartUnit unit;
        std::string text;
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        {PartUnit::megabytes, "1", 1},
        {PartUnit::megabytes, "1048576", 1048576},
        {PartUnit::megabytes, "1048577", std::nullopt},
        {PartUnit::megabytes, "\xA3\xB2\xA3\xB5", 25},  // full-width digits
        {PartUnit::megabytes, "0", std::nullopt},
        {PartUnit::files, " 4 ", 4},
        {PartUnit::files, "100000", 100000},
        {PartUnit::files, "100001", std::nullopt},
        {PartUnit::files, "4.5", std::nullopt},
        {PartUnit::lines, "2147483647", 2147483647},
        {PartUnit::lines, "2147483648", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.unit)) + " " + c.text);
        EXPECT_EQ(parse_part_count(c.unit, c.text), c.expected);
    }
    EXPECT_EQ(largest_count(PartUnit::lines), 2147483647);
    EXPECT_EQ(largest_count(PartUnit::megabytes), 1048576);
    EXPECT_EQ(largest_count(PartUnit::files), 100000);
    EXPECT_STREQ(count_refused_words(PartUnit::lines), kLineCountRefused);
    EXPECT_STREQ(count_refused_words(PartUnit::megabytes), kMegabytesRefused);
    EXPECT_STREQ(count_refused_words(PartUnit::files), kFilesRefused);
}

}  // namespace
}  // namespace cjb
