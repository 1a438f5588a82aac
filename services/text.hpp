// Text values: the byte strings the whole program passes around.
//
// A text is a byte string in code page 936 (GBK). std::string owns one,
// std::string_view borrows one; the empty string is also the "null" text.
// Every length, count and cut here is in bytes. A byte of 0x80 or above (a
// lead byte) and the byte after it form one two-byte character, except that a
// lead byte at the end of the text, or directly before CR, LF or NUL, stands
// alone: those bytes are never the second byte of a GBK character, and taking
// them as one would join the lines of UTF-8 and single-byte files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// Number of bytes of `t`, as the program's 32-bit counts see it.
std::int32_t text_length(std::string_view t);

// The first `count` bytes of `t` (all of it when shorter; empty for a count of
// 0 or less). The cut is by bytes and may leave a lone lead byte at the end.
std::string left_part(std::string_view t, std::int32_t count);

// The parts joined in order.
std::string concatenate(std::initializer_list<std::string_view> parts);

// An owned copy of `t`.
std::string copy_text(std::string_view t);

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

// The bytes of a byte array up to, not including, its first zero byte.
std::string to_text(std::span<const char> bytes);

// `value` truncated toward zero, whatever the rounding mode; NaN gives 0 and
// values out of range saturate.
std::int64_t truncate_to_integer(double value);

// Cuts a text at every occurrence of a delimiter and hands out the pieces one
// at a time, as views into the text, without copying or allocating. The
// delimiter is searched from the left; a delimiter is never found starting on
// the second byte of a two-byte character. A trailing delimiter gives no empty
// last piece; an empty delimiter gives the whole text as one piece; the empty
// text gives no pieces. With a limit, at most that many pieces are handed
// out and the rest of the text is dropped (a negative limit counts as 0).
class TextSplitter {
public:
    explicit TextSplitter(std::string_view text, std::string_view delimiter = ",",
                          std::optional<std::int32_t> limit = std::nullopt);

    // Stores the next piece in `piece` and returns true, or returns false when
    // there are no more.
    bool next(std::string_view& piece);

private:
    std::size_t find_delimiter() const;

    std::string_view text_;
    std::string_view delimiter_;
    std::optional<std::int64_t> remaining_;
    std::size_t piece_start_ = 0;
    std::size_t cursor_ = 0;
    bool done_ = false;
};

// A text array: owns its elements, addressed from 1.
struct TextArray {
    std::vector<std::string> elements;
};

// All the pieces of TextSplitter, as an owned array.
TextArray split_text(std::string_view text, std::string_view delimiter = ",",
                     std::optional<std::int32_t> limit = std::nullopt);

std::int32_t element_count(const TextArray& array);

// The element at `index`, counted from 1, still owned by the array. An index
// below 1 is run-time error 4, one past the end run-time error 1; both are
// fatal failures.
std::string_view element_at(const TextArray& array, std::int32_t index);

}  // namespace cjb
