// Text values: the byte strings the whole program passes around.
//
// A text is a byte string in code page 936 (GBK), where a character that
// GBK lacks has its GB18030 four-byte code (utf16_text.hpp). std::string owns
// one, std::string_view borrows one; the empty string is also the "null" text.
// Every length, count and cut here is in bytes. A byte of 0x80 or above (a
// lead byte) and the byte after it form one two-byte character, except that a
// lead byte at the end of the text, or directly before CR, LF or NUL, stands
// alone: those bytes are never the second byte of a GBK character, and taking
// them as one would join the lines of UTF-8 and single-byte files. A path is
// walked as code page 936 reads it (next_in_path).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace cjb {

// White space as the program reads numbers and trims texts: space, and TAB
// to CR (0x09 to 0x0D).
inline bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// True when the byte at `pos` is a lead byte that takes the next byte of `t`
// as its second byte.
inline bool starts_two_byte_character(std::string_view t, std::size_t pos) {
    if (static_cast<unsigned char>(t[pos]) < 0x80 || pos + 1 >= t.size()) return false;
    const char next = t[pos + 1];
    return next != '\r' && next != '\n' && next != '\0';
}

// Where the character of a path that starts at `pos` ends, as code page 936
// reads a name: a lead byte (81 to FE) takes the byte after it, every other
// byte stands alone, 80 (the euro in 936) among them, which may come right
// before a '\'. A four-byte code, [81-FE][30-39][81-FE][30-39], is two such
// steps, and its second and fourth bytes are digits, never '\', '/' or '.'.
inline std::size_t next_in_path(std::string_view path, std::size_t pos) {
    const auto b = static_cast<unsigned char>(path[pos]);
    return pos + (b >= 0x81 && b <= 0xFE && pos + 1 < path.size() ? 2 : 1);
}

// Number of bytes of `t`, as the program's 32-bit counts see it.
std::int32_t text_length(std::string_view t);

// The first `count` bytes of `t` (all of it when shorter; empty for a count of
// 0 or less). The cut is by bytes and may leave a lone lead byte at the end.
std::string left_part(std::string_view t, std::int32_t count);

// The parts joined in order.
std::string concatenate(std::initializer_list<std::string_view> parts);

// A copy of `t` with full-width ASCII (the 0xA3 row), the ideographic space,
// the full-width tilde and the two stars replaced by their half-width forms.
std::string fold_to_half_width(std::string_view t);

// Reads a decimal integer the forgiving way: full-width ASCII and the
// ideographic space are folded to half-width first, then white space
// (0x09 to 0x0D, 0x20), one optional sign and the digits up to the first
// non-digit are read. The value wraps modulo 2^32; a text without digits
// gives 0. Never fails.
std::int32_t text_to_integer(std::string_view t);

// The decimal form of `value` ("-5", "0", "3000000").
std::string to_text(std::int32_t value);

// `value` truncated toward zero, whatever the rounding mode; NaN gives 0 and
// values out of range saturate.
std::int64_t truncate_to_integer(double value);

}  // namespace cjb
