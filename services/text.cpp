/*
 * Counts, cuts and joins byte texts, folds GBK full-width characters to half-width, reads integers
 * leniently and truncates doubles with saturation. text_to_integer folds first, so full-width
 * digits and signs read like ASCII ones. fold_to_half_width steps by whole characters as
 * starts_two_byte_character defines them.
 */
#include "services/text.hpp"

#include <cmath>
#include <limits>

namespace cjb {

std::int32_t text_length(std::string_view t) { return static_cast<std::int32_t>(t.size()); }

std::string left_part(std::string_view t, std::int32_t count) {
    if (count <= 0) return {};
    return std::string(t.substr(0, static_cast<std::size_t>(count)));
}

std::string concatenate(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (std::string_view p : parts) size += p.size();
    std::string out;
    out.reserve(size);
    for (std::string_view p : parts) out.append(p);
    return out;
}

namespace {

// Half-width folding of one two-byte character; returns 0 when the pair has no
// half-width form.
char fold_pair(unsigned char lead, unsigned char trail) {
    if (lead == 0xA1) {
        switch (trail) {
            case 0xA1:
                return ' ';  // ideographic space
            case 0xAB:
                return '~';  // full-width tilde
            case 0xEE:       // white star
            case 0xEF:
                return '*';  // black star
            default:
                return 0;
        }
    }
    // Row A3 holds full-width ASCII at trail minus 0x80: A3 B1 (full-width '1') becomes 0x31, '1'.
    if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) return static_cast<char>(trail - 0x80);
    return 0;
}

}  // namespace

std::string fold_to_half_width(std::string_view t) {
    std::string out;
    out.reserve(t.size());
    for (std::size_t i = 0; i < t.size();) {
        const auto b = static_cast<unsigned char>(t[i]);
        if (b < 0x80) {
            out.push_back(t[i++]);
            continue;
        }
        if (i + 1 >= t.size()) break;  // a lead byte at the very end is dropped
        // A lead byte before CR, LF or NUL is copied alone, and the byte after it is read as its
        // own character.
        if (!starts_two_byte_character(t, i)) {
            out.push_back(t[i++]);
            continue;
        }
        if (char folded = fold_pair(b, static_cast<unsigned char>(t[i + 1]))) {
            out.push_back(folded);
        } else {
            // A pair without a half-width form is copied whole, keeping both bytes.
            out.append(t.substr(i, 2));
        }
        i += 2;
    }
    return out;
}

std::int32_t text_to_integer(std::string_view t) {
    const std::string folded = fold_to_half_width(t);
    std::size_t i = 0;
    while (i < folded.size() && is_blank(folded[i])) ++i;
    bool negative = false;
    if (i < folded.size() && (folded[i] == '-' || folded[i] == '+')) negative = folded[i++] == '-';
    std::uint32_t value = 0;
    for (; i < folded.size() && folded[i] >= '0' && folded[i] <= '9'; ++i) {
        // Unsigned arithmetic wraps instead of overflowing: "4294967297" gives 1.
        value = value * 10u + static_cast<std::uint32_t>(folded[i] - '0');
    }
    // Negation happens modulo 2^32 before the conversion: "-2147483648" accumulates 2147483648 and
    // comes out as INT32_MIN.
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

std::string to_text(std::int32_t value) { return std::to_string(value); }

std::int64_t truncate_to_integer(double value) {
    if (std::isnan(value)) return 0;
    constexpr double limit = 9223372036854775808.0;  // 2^63
    // 2^63 is exactly representable as a double; a value at or above it would overflow the cast,
    // so it saturates instead.
    if (value >= limit) return std::numeric_limits<std::int64_t>::max();
    if (value <= -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);  // conversion truncates toward zero
}

}  // namespace cjb
