// The path box's text as a split uses it.
#include <gtest/gtest.h>

#include <string>

#include "engine/input_path.hpp"
#include "unit/printable.hpp"

namespace cjb::testing {
namespace {

TEST(PathAsUsed, TakesOffBlanksAndOnePairOfQuotes) {
    struct Case {
        std::string typed;
        std::string used;
    };
    const Case cases[] = {
        {"D:\\data\\big.txt", "D:\\data\\big.txt"},
        {"\"D:\\data\\big.txt\"", "D:\\data\\big.txt"},  // Explorer's "Copy as path"
        {"  \"D:\\data\\big.txt\"\r\n", "D:\\data\\big.txt"},
        {"\" D:\\data\\big.txt\t\"", "D:\\data\\big.txt"},
        {"\t D:\\a b.txt  ", "D:\\a b.txt"},     // blanks inside stay
        {"\"\"D:\\a.txt\"\"", "\"D:\\a.txt\""},  // one pair only
        {"\"D:\\a.txt", "\"D:\\a.txt"},          // a lone quote stays
        {"D:\\a.txt\"", "D:\\a.txt\""},
        {"D:\\\"a\".txt", "D:\\\"a\".txt"},  // quotes inside stay
        {"\"", "\""},
        {"\"\"", ""},
        {"  ", ""},
        {"", ""},
        // 数据\淺 in GBK: 淺 ends in the byte of '\'; a GBK character never
        // ends in a blank or a quote, so the ends are cut byte by byte.
        {" \"\xCA\xFD\xBE\xDD\\\x9C\x5C\" ", "\xCA\xFD\xBE\xDD\\\x9C\x5C"},
        {"\xA1\xA1"
         "D:\\a.txt",
         "\xA1\xA1"
         "D:\\a.txt"},  // an ideographic space is no blank in a path
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(printable(c.typed));
        EXPECT_EQ(path_as_used(c.typed), c.used);
    }
}

}  // namespace
}  // namespace cjb::testing
