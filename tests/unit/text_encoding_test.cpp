// Which encoding an input's first bytes name: the mark at the very start
// decides, and nothing else does. The model of the tests (split_model.hpp)
// must read every row the same way.
#include "engine/text_encoding.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/split_model.hpp"
#include "unit/printable.hpp"

namespace cjb {
namespace {

using namespace std::string_literals;
using cjb::testing::printable;

TEST(TextEncoding, TheMarkAtTheStartDecides) {
    struct Case {
        std::string head;
        TextEncoding encoding;
        model::Encoding in_model;
    };
    const Case cases[] = {
        {"", TextEncoding::bytes, model::Encoding::bytes},
        {"\xFF\xFE", TextEncoding::utf16le, model::Encoding::utf16le},
        {"\xFF\xFE"
         "a",
         TextEncoding::utf16le, model::Encoding::utf16le},
        {"\xFF\xFE\0\0"s, TextEncoding::utf16le, model::Encoding::utf16le},  // no UTF-32
        {"\xFE\xFF", TextEncoding::utf16be, model::Encoding::utf16be},
        {"\xFE\xFF\0a"s, TextEncoding::utf16be, model::Encoding::utf16be},
        {"\xEF\xBB\xBF", TextEncoding::utf8_bom, model::Encoding::utf8_bom},
        {"\xEF\xBB\xBF\xE4\xB8\x8A", TextEncoding::utf8_bom, model::Encoding::utf8_bom},
        // Half a mark, or a mark that is not at the start, is bytes.
        {"\xFF", TextEncoding::bytes, model::Encoding::bytes},
        {"\xFE", TextEncoding::bytes, model::Encoding::bytes},
        {"\xEF\xBB", TextEncoding::bytes, model::Encoding::bytes},
        {"\xEF\xBB"
         "a",
         TextEncoding::bytes, model::Encoding::bytes},
        {"\xBB\xBF", TextEncoding::bytes, model::Encoding::bytes},
        {"\xFF\xFF", TextEncoding::bytes, model::Encoding::bytes},
        {"\xFE\xFE", TextEncoding::bytes, model::Encoding::bytes},
        {"a\xFF\xFE", TextEncoding::bytes, model::Encoding::bytes},
        {"\n\xEF\xBB\xBF", TextEncoding::bytes, model::Encoding::bytes},
        // UTF-16 without a mark is not guessed at.
        {"o\0n\0"s, TextEncoding::bytes, model::Encoding::bytes},
        {"\0o\0n"s, TextEncoding::bytes, model::Encoding::bytes},
        // GBK: 数据, and a lead byte FE with its second byte.
        {"\xCA\xFD\xBE\xDD", TextEncoding::bytes, model::Encoding::bytes},
        {"\xFE\xA1", TextEncoding::bytes, model::Encoding::bytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(printable(c.head));
        EXPECT_EQ(encoding_of(c.head), c.encoding);
        const model::Text text = model::text_of(c.head);
        EXPECT_EQ(text.encoding, c.in_model);
        // The mark is the start of the head, and the model's mark is the same.
        const std::string_view mark = byte_order_mark(c.encoding);
        EXPECT_TRUE(std::string_view(c.head).starts_with(mark));
        EXPECT_EQ(text.mark, mark);
    }
}

}  // namespace
}  // namespace cjb
