// GB18030's four-byte codes: the codes by which GB18030, the superset of GBK,
// writes every Unicode scalar value that has no one- or two-byte code.
//
// A four-byte code is [81-FE][30-39][81-FE][30-39]. Its linear index counts
// the codes in order: 81 30 81 30 is 0, the last byte steps fastest
// (index = ((b1-0x81)*10 + b2-0x30)*1260 + (b3-0x81)*10 + b4-0x30). Indices
// 0 to 39419 write the characters of the Basic Multilingual Plane that have
// no shorter code, in code point order, by the ranges of gb18030_ranges.hpp
// (except that index 7457 is U+E7C7's, and U+1E3F has the two bytes A8 BC);
// index 189000 + (cp - 0x10000) writes the supplementary character cp
// (U+10000 is 90 30 81 30, U+10FFFF is E3 32 9A 35). Every other index
// encodes nothing.
//
// The edition is GB18030-2005. Its four-byte codes are the ones that the
// converters in wide use write for these characters. GB18030-2022 gives
// eighteen of them (U+FE10..U+FE19, U+9FB4..U+9FBB) the two-byte codes that
// 2005 gives to private-use characters; code page 936 spends those two-byte
// codes on the private-use characters too, so under 2022 those eighteen could
// not be held at all. Some C libraries follow 2022 (and move six characters
// of Extension B, U+20087 among them, to two-byte codes as well): their
// GB18030 is not this one for those characters.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace cjb::gb18030 {

// The four bytes of a four-byte code.
using FourBytes = std::array<char, 4>;

// The number of four-byte codes of the Basic Multilingual Plane: indices 0
// to 39419, the last one U+FFFF's (84 31 A4 39).
inline constexpr std::uint32_t bmp_code_count = 39420;

// True when `bytes` starts with the form of a four-byte code,
// [81-FE][30-39][81-FE][30-39], whether or not it encodes a character.
inline bool starts_with_four_byte_form(std::string_view bytes) {
    if (bytes.size() < 4) return false;
    const auto lead = [](char c) { return static_cast<unsigned char>(c) >= 0x81 && c != '\xFF'; };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return lead(bytes[0]) && digit(bytes[1]) && lead(bytes[2]) && digit(bytes[3]);
}

// The four-byte code of `code_point`; nullopt when it has none: a code point
// that GB18030 writes in one or two bytes, a surrogate, or one above
// U+10FFFF.
std::optional<FourBytes> four_byte_code(char32_t code_point);

// The code point of the four-byte code at the start of `bytes`; nullopt when
// `bytes` does not start with the form of one, or when the code encodes
// nothing (an index between the ranges' end and U+10000's, or beyond
// U+10FFFF's).
std::optional<char32_t> code_point_of(std::string_view bytes);

}  // namespace cjb::gb18030
