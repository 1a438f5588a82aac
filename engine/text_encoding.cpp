/*
 * Reads an input's encoding from the byte order mark at its very start, and gives back the mark
 * that each part in that encoding starts with.
 */
#include "engine/text_encoding.hpp"

namespace cjb {
namespace {

constexpr std::string_view kUtf8Mark("\xEF\xBB\xBF", 3);
constexpr std::string_view kUtf16LeMark("\xFF\xFE", 2);
constexpr std::string_view kUtf16BeMark("\xFE\xFF", 2);

}  // namespace

TextEncoding encoding_of(std::string_view head) {
    if (head.starts_with(kUtf16LeMark)) return TextEncoding::utf16le;
    if (head.starts_with(kUtf16BeMark)) return TextEncoding::utf16be;
    if (head.starts_with(kUtf8Mark)) return TextEncoding::utf8_bom;
    return TextEncoding::bytes;
}

std::string_view byte_order_mark(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::utf8_bom:
            return kUtf8Mark;
        case TextEncoding::utf16le:
            return kUtf16LeMark;
        case TextEncoding::utf16be:
            return kUtf16BeMark;
        case TextEncoding::bytes:
            break;
    }
    // Bytes has no mark, so the view is empty and nothing is written before the content.
    return {};
}

}  // namespace cjb
