/*
 * Turns the count box's text into a count for a unit: parse_line_count checks the folded text's
 * form and range, parse_part_count narrows it to the unit's largest count, and count_refused_words
 * gives the unit's message for a refused count.
 */
#include "engine/line_count.hpp"

#include <string>

#include "services/text.hpp"

namespace cjb {
namespace {
bool is_digit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::optional<std::int32_t> parse_line_count(std::string_view text) {
    const std::string folded = fold_to_half_width(text);
    std::size_t i = 0;
    const std::size_t n = folded.size();
    while (i < n && is_blank(folded[i])) ++i;
    bool negative = false;
    if (i < n && (folded[i] == '+' || folded[i] == '-')) negative = folded[i++] == '-';
    const std::size_t digits_start = i;
    std::int64_t value = 0;
    for (; i < n && is_digit(folded[i]); ++i) {
        value = value * 10 + (folded[i] - '0');
        // Checked after each digit, so the int64 never exceeds 10 × 2147483647 + 9; "2147483648"
        // is refused at its last digit.
        if (value > INT32_MAX) return std::nullopt;
    }
    if (i == digits_start) return std::nullopt;
    while (i < n && is_blank(folded[i])) ++i;
    // Text such as "3,000" stops at the comma, leaving i short of n; a minus sign or a value of 0
    // is refused here.
    if (i != n || negative || value < 1) return std::nullopt;
    // The value is the one the program's integer reading gives the same text.
    return text_to_integer(text);
}

std::int64_t largest_count(PartUnit unit) {
    switch (unit) {
        case PartUnit::megabytes:
            return 1048576;
        case PartUnit::files:
            return 100000;
        case PartUnit::lines:
            break;
    }
    return INT32_MAX;
}

std::optional<std::int64_t> parse_part_count(PartUnit unit, std::string_view text) {
    const std::optional<std::int32_t> count = parse_line_count(text);
    // "2000000" passes as lines but is refused as megabytes, whose largest is 1048576.
    if (!count || *count > largest_count(unit)) return std::nullopt;
    return *count;
}

const char* count_refused_words(PartUnit unit) {
    switch (unit) {
        case PartUnit::megabytes:
            return kMegabytesRefused;
        case PartUnit::files:
            return kFilesRefused;
        case PartUnit::lines:
            break;
    }
    return kLineCountRefused;
}

}  // namespace cjb
