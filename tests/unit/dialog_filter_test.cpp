#include "shell/dialog_filter.hpp"

#include <gtest/gtest.h>

#include <string>

namespace cjb::shell {
namespace {

using namespace std::string_literals;

TEST(ConvertFilter, Table) {
    struct Case {
        std::string filter;
        std::string expected;
    };
    const Case cases[] = {
        {"文本文件（*.txt）|*.txt", "文本文件（*.txt）\0*.txt\0\0"s},
        {"Text|*.txt||", "Text\0*.txt\0\0"s},
        {"Text|*.txt  \t\r\n", "Text\0*.txt\0\0"s},
        {"A|*.a|B|*.b", "A\0*.a\0B\0*.b\0\0"s},
        {"", ""},
        {"   ", ""},
        // 0x81 0x7C is one character whose second byte is '|': it stays.
        {"\x81|x|*.x", "\x81|x\0*.x\0\0"s},
        {"x\x81||*.x", "x\x81|\0*.x\0\0"s},
        // 0x80 is no lead byte in code page 936.
        {"\x80|*.x", "\x80\0*.x\0\0"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(convert_filter(c.filter), c.expected);
    }
}

}  // namespace
}  // namespace cjb::shell
