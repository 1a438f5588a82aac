// Reading numbers from texts: text_to_integer, the forgiving reading every
// integer box gets, and parse_line_count, the strict one of the line-count
// box, against a plain model of what their headers promise. Each input is
// tried as it is, and once more spelt out in tokens that matter to number
// reading (digits, blanks, signs, their full-width forms, lone lead bytes),
// which raw bytes hit only rarely.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/line_count.hpp"
#include "fuzz/fuzz_support.hpp"
#include "services/text.hpp"

namespace cjb::fuzz {
namespace {

bool is_lead(unsigned char b) { return b >= 0x80; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The half-width form of a two-byte GBK character, or 0 when it has none:
// the 0xA3 row is full-width ASCII (0xA3 0xB1 is '1'), and four symbols of
// the 0xA1 row have plain forms.
char half_width_of(unsigned char lead, unsigned char trail) {
    if (lead == 0xA3) return trail >= 0xA1 && trail <= 0xFE ? static_cast<char>(trail - 0x80) : 0;
    if (lead != 0xA1) return 0;
    switch (trail) {
        case 0xA1:
            return ' ';  // ideographic space
        case 0xAB:
            return '~';  // full-width tilde
        case 0xEE:
            return '*';  // white star
        case 0xEF:
            return '*';  // black star
        default:
            return 0;
    }
}

// Half-width folding, character by character. A lead byte pairs with the
// byte after it unless that byte is CR, LF or NUL; a lead byte that ends the
// text is dropped, as the services' own tests pin down.
std::string model_fold(std::string_view t) {
    std::string out;
    std::size_t i = 0;
    while (i < t.size()) {
        const auto b = static_cast<unsigned char>(t[i]);
        if (!is_lead(b)) {
            out += t[i++];
            continue;
        }
        if (i + 1 == t.size()) break;
        const char next = t[i + 1];
        if (next == '\r' || next == '\n' || next == '\0') {
            out += t[i++];
            continue;
        }
        if (const char plain = half_width_of(b, static_cast<unsigned char>(next))) {
            out += plain;
        } else {
            out += t.substr(i, 2);
        }
        i += 2;
    }
    return out;
}

// Where a folded text's number starts and what it is made of.
struct Number {
    std::size_t sign_at = 0;  // first byte after the leading blanks
    bool negative = false;
    std::string digits;   // the run of digits after the optional sign
    std::size_t end = 0;  // first byte after the digits
};

Number scan_number(std::string_view folded) {
    Number n;
    std::size_t i = 0;
    while (i < folded.size() && is_blank(folded[i])) ++i;
    n.sign_at = i;
    if (i < folded.size() && (folded[i] == '+' || folded[i] == '-'))
        n.negative = folded[i++] == '-';
    while (i < folded.size() && is_digit(folded[i])) n.digits += folded[i++];
    n.end = i;
    return n;
}

// The leading decimal number, wrapped modulo 2^32 into a signed value.
std::int32_t model_text_to_integer(std::string_view t) {
    constexpr std::int64_t kWrap = std::int64_t{1} << 32;
    const Number n = scan_number(model_fold(t));
    std::int64_t value = 0;
    for (char d : n.digits) value = (value * 10 + (d - '0')) % kWrap;
    if (n.negative) value = (kWrap - value) % kWrap;
    if (value > 2147483647) value -= kWrap;
    return static_cast<std::int32_t>(value);
}

// The count of the line-count box: nothing but blanks around one optional
// sign and the digits, the value from 1 to 2147483647.
std::optional<std::int32_t> model_line_count(std::string_view t) {
    const std::string folded = model_fold(t);
    const Number n = scan_number(folded);
    if (n.digits.empty() || n.negative) return std::nullopt;
    for (std::size_t i = n.end; i < folded.size(); ++i) {
        if (!is_blank(folded[i])) return std::nullopt;
    }
    const std::size_t first = n.digits.find_first_not_of('0');
    if (first == std::string::npos) return std::nullopt;  // zero
    const std::string significant = n.digits.substr(first);
    if (significant.size() > 10) return std::nullopt;
    const std::uint64_t value = std::stoull(significant);
    if (value > 2147483647u) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::string shown(std::optional<std::int32_t> count) {
    return count ? std::to_string(*count) : std::string("refused");
}

void check(std::string_view text) {
    const std::string folded = fold_to_half_width(text);
    const std::string wanted_fold = model_fold(text);
    if (folded != wanted_fold)
        fail("fold_to_half_width", text, in_quotes(folded), in_quotes(wanted_fold));

    const std::int32_t value = text_to_integer(text);
    const std::int32_t wanted = model_text_to_integer(text);
    if (value != wanted)
        fail("text_to_integer", text, std::to_string(value), std::to_string(wanted));

    const std::optional<std::int32_t> count = parse_line_count(text);
    const std::optional<std::int32_t> wanted_count = model_line_count(text);
    if (count != wanted_count) fail("parse_line_count", text, shown(count), shown(wanted_count));
    // An accepted count is the value the program's integer reading sees.
    if (count && *count != value)
        fail("parse_line_count against text_to_integer", text, std::to_string(*count),
             std::to_string(value));
}

// The pieces that matter to reading a number, in GBK bytes.
constexpr std::string_view kTokens[] = {
    "0",
    "1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "9",
    " ",
    "\t",
    "\r",
    "\n",
    "\v",
    "\f",
    "+",
    "-",
    "x",
    ",",
    ".",
    "\xA3\xB0",
    "\xA3\xB1",
    "\xA3\xB7",
    "\xA3\xB9",  // full-width 0 1 7 9
    "\xA3\xAB",
    "\xA3\xAD",  // full-width + -
    "\xA1\xA1",  // ideographic space
    "\xA1\xAB",
    "\xA1\xEE",
    "\xA1\xEF",  // full-width tilde, the stars
    "\xA3\xA0",
    "\xA3\xFF",
    "\xA2\xB1",  // near the full-width row, not in it
    "\xA3",
    "\x81",
    "\xFE",  // lone lead bytes
    std::string_view("\0", 1),
    "\xD6\xD0",  // a Chinese character
    "2147483647",
    "2147483648",
    "4294967296",
    "0000000000",
};

}  // namespace
}  // namespace cjb::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace cjb::fuzz;
    check(as_text(data, size));
    std::string spelt;
    for (std::size_t i = 0; i < size; ++i) spelt += kTokens[data[i] % std::size(kTokens)];
    check(spelt);
    return 0;
}
