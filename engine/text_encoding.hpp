// The encodings of text that a split tells apart, by the byte order mark its
// input starts with, and nothing else: Excel's "Unicode Text", Notepad's
// "Unicode" and Windows PowerShell 5 write UTF-16 with a mark, and Notepad's
// "UTF-8" starts with one too. Any other input is bytes, split as it is (GBK,
// UTF-8 without a mark, ASCII): a UTF-16 text without a mark, or a mark
// anywhere but at the very start, is bytes as well.
#pragma once

#include <cstddef>
#include <string_view>

namespace cjb {

enum class TextEncoding {
    bytes,     // no mark: lines of bytes
    utf8_bom,  // EF BB BF, then lines of bytes
    utf16le,   // FF FE, then two-byte units, low byte first
    utf16be,   // FE FF, then two-byte units, high byte first
};

// The longest mark: the first bytes that decide an input's encoding.
inline constexpr std::size_t kLongestMark = 3;

// The encoding of an input whose first bytes are `head`: at least its first
// kLongestMark bytes, or the whole input when it is shorter.
TextEncoding encoding_of(std::string_view head);

// The mark that starts a text in `encoding` (and, in a split, every part):
// empty for bytes.
std::string_view byte_order_mark(TextEncoding encoding);

}  // namespace cjb
