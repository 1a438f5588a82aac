#include "services/gb18030.hpp"

#include <algorithm>

#include "services/gb18030_ranges.hpp"

namespace cjb::gb18030 {
namespace {

constexpr std::uint32_t supplementary_base = 189000;  // U+10000's index
constexpr char32_t last_code_point = 0x10FFFF;

// GB18030-2005 swapped these two against the published ranges: U+1E3F took
// the two-byte code A8 BC from the private-use U+E7C7, which took U+1E3F's
// four-byte code.
constexpr char32_t swapped_out = 0x1E3F;
constexpr char32_t swapped_in = 0xE7C7;
constexpr std::uint32_t swapped_index = 7457;

// The range that holds `key` (a code point or an index, as `below` compares):
// the last one that starts at or before it. nullopt below the first one.
template <typename Key, typename Below>
std::optional<std::size_t> range_at(Key key, Below below) {
    const auto after = std::upper_bound(bmp_ranges.begin(), bmp_ranges.end(), key, below);
    if (after == bmp_ranges.begin()) return std::nullopt;
    return static_cast<std::size_t>(after - bmp_ranges.begin()) - 1;
}

// The number of code points in range `i`: it ends where the next one starts.
std::uint32_t range_length(std::size_t i) {
    const std::uint32_t end = i + 1 == bmp_ranges.size() ? bmp_code_count : bmp_ranges[i + 1].index;
    return end - bmp_ranges[i].index;
}

std::optional<std::uint32_t> bmp_index(char32_t cp) {
    if (cp == swapped_out) return std::nullopt;
    if (cp == swapped_in) return swapped_index;
    const auto i = range_at(cp, [](char32_t c, const FourByteRange& r) { return c < r.first; });
    if (!i) return std::nullopt;  // below U+0080
    const std::uint32_t offset = cp - bmp_ranges[*i].first;
    if (offset >= range_length(*i)) return std::nullopt;  // a one- or two-byte character
    return bmp_ranges[*i].index + offset;
}

// `index` is below bmp_code_count; the first range starts at index 0.
char32_t bmp_code_point(std::uint32_t index) {
    if (index == swapped_index) return swapped_in;
    const auto i =
        range_at(index, [](std::uint32_t n, const FourByteRange& r) { return n < r.index; });
    return bmp_ranges[*i].first + (index - bmp_ranges[*i].index);
}

FourBytes bytes_of(std::uint32_t index) {
    return {static_cast<char>(0x81 + index / 12600), static_cast<char>('0' + index / 1260 % 10),
            static_cast<char>(0x81 + index / 10 % 126), static_cast<char>('0' + index % 10)};
}

std::uint32_t index_of(std::string_view b) {
    const auto byte = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(b[i]));
    };
    return ((byte(0) - 0x81) * 10 + (byte(1) - '0')) * 1260 + (byte(2) - 0x81) * 10 +
           (byte(3) - '0');
}

}  // namespace

std::optional<FourBytes> four_byte_code(char32_t cp) {
    if (cp > last_code_point || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    if (cp >= 0x10000) return bytes_of(supplementary_base + (cp - 0x10000));
    const std::optional<std::uint32_t> index = bmp_index(cp);
    if (!index) return std::nullopt;
    return bytes_of(*index);
}

std::optional<char32_t> code_point_of(std::string_view bytes) {
    if (!starts_with_four_byte_form(bytes)) return std::nullopt;
    const std::uint32_t index = index_of(bytes);
    if (index < bmp_code_count) return bmp_code_point(index);
    if (index < supplementary_base || index > supplementary_base + (last_code_point - 0x10000))
        return std::nullopt;
    return 0x10000 + (index - supplementary_base);
}

}  // namespace cjb::gb18030
