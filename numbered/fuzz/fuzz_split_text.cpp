// Cutting a text at a delimiter: split_text (the array) and TextSplitter
// (one piece at a time) give the same pieces, and both agree with a model
// that walks the text character by character.
//
// The first byte of an input chooses the delimiter, the second the limit;
// the rest is the text, tried as it is and once more spelt in a small
// alphabet of line ends, commas, NUL and GBK bytes, where delimiters and
// two-byte characters meet far more often than in raw bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.hpp"
#include "numbered/files/text_arrays.hpp"

namespace cjb::fuzz {
namespace {

constexpr std::string_view kDelimiters[] = {
    "\r\n",
    "\n",
    "\r",
    ",",
    "\xA1\xA2" /* 、 */,
    "\xA2" /* a trail byte on its own */,
    "\xA1" /* a lead byte on its own */,
    ",,",
    "",
    std::string_view("\0", 1),
};

constexpr std::string_view kAlphabet = std::string_view("a,\r\n\0\xA1\xA2\x81\xFE\x40", 10);

// Where the character at `pos` ends: a byte of 0x80 or above takes the next
// byte along, unless it is the last byte or the next one is CR, LF or NUL.
std::size_t character_end(std::string_view t, std::size_t pos) {
    const auto b = static_cast<unsigned char>(t[pos]);
    if (b < 0x80 || pos + 1 == t.size()) return pos + 1;
    const char next = t[pos + 1];
    return next == '\r' || next == '\n' || next == '\0' ? pos + 1 : pos + 2;
}

// The pieces: the delimiter is looked for at the start of every character,
// each piece starting a fresh walk; nothing after a last delimiter is a
// piece; the empty text has none and an empty delimiter gives the whole
// text; a limit keeps that many pieces at most.
std::vector<std::string> model_split(std::string_view text, std::string_view delimiter,
                                     std::optional<std::int32_t> limit) {
    std::vector<std::string> pieces;
    if (delimiter.empty()) {
        if (!text.empty()) pieces.emplace_back(text);
    } else {
        std::size_t start = 0;
        std::size_t pos = 0;
        while (pos < text.size()) {
            if (text.substr(pos).starts_with(delimiter)) {
                pieces.emplace_back(text.substr(start, pos - start));
                start = pos = pos + delimiter.size();
            } else {
                pos = character_end(text, pos);
            }
        }
        if (start < text.size()) pieces.emplace_back(text.substr(start));
    }
    if (limit) pieces.resize(std::min<std::size_t>(pieces.size(), *limit < 0 ? 0 : *limit));
    return pieces;
}

void check(std::string_view text, std::string_view delimiter, std::optional<std::int32_t> limit) {
    const std::string how = " (delimiter " + in_quotes(delimiter) + ", limit " +
                            (limit ? std::to_string(*limit) : std::string("none")) + ")";
    const std::vector<std::string> wanted = model_split(text, delimiter, limit);

    std::vector<std::string> one_by_one;
    TextSplitter splitter(text, delimiter, limit);
    std::size_t after_last = 0;
    for (std::string_view piece; splitter.next(piece);) {
        // A view into the text, after the piece before it.
        const bool inside = piece.data() >= text.data() + after_last &&
                            piece.data() + piece.size() <= text.data() + text.size();
        if (!inside && !(piece.empty() && text.empty())) {
            fail("TextSplitter hands out a view outside the text" + how, text, in_quotes(piece),
                 "a view");
        }
        after_last = static_cast<std::size_t>(piece.data() - text.data()) + piece.size();
        one_by_one.emplace_back(piece);
        if (one_by_one.size() > text.size() + 1)
            fail("TextSplitter never ends" + how, text, "", "");
    }
    std::string_view more;
    if (splitter.next(more)) {
        fail("TextSplitter goes on after its end" + how, text, in_quotes(more), "nothing");
    }
    if (one_by_one != wanted) fail("TextSplitter" + how, text, listed(one_by_one), listed(wanted));

    const TextArray array = split_text(text, delimiter, limit);
    if (array.elements != wanted) {
        fail("split_text" + how, text, listed(array.elements), listed(wanted));
    }
    if (element_count(array) != static_cast<std::int32_t>(wanted.size())) {
        fail("element_count" + how, text, std::to_string(element_count(array)),
             std::to_string(wanted.size()));
    }
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const std::string_view got = element_at(array, static_cast<std::int32_t>(i + 1));
        if (got != wanted[i]) {
            fail("element_at " + std::to_string(i + 1) + how, text, in_quotes(got),
                 in_quotes(wanted[i]));
        }
    }
}

}  // namespace
}  // namespace cjb::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace cjb::fuzz;
    if (size < 2) return 0;
    const std::string_view delimiter = kDelimiters[data[0] % std::size(kDelimiters)];
    // No limit, or one from -2 to 5.
    const std::optional<std::int32_t> limit =
        data[1] % 9 == 8 ? std::nullopt : std::optional<std::int32_t>(data[1] % 9 - 2);
    const std::string_view text = as_text(data + 2, size - 2);
    check(text, delimiter, limit);
    std::string spelt;
    for (char c : text) spelt += kAlphabet[static_cast<unsigned char>(c) % kAlphabet.size()];
    check(spelt, delimiter, limit);
    return 0;
}
