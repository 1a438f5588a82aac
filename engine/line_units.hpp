// Inside the engine: where lines end in each encoding, for both split
// methods. A text is a run of units: bytes, or for UTF-16 two bytes each in
// the file's order, at even offsets from the start of the text (just after
// its mark). Every line is written followed by CR LF in those units.
//
// The searches are the engine's own (line_search.hpp): whole units are
// compared, so a UTF-16 unit that merely holds the byte 0A or 0D (上, U+4E0A,
// is 0A 4E in little-endian order; a CR LF of bytes can straddle two
// characters) is never taken for a line end, and costs no more than any
// other unit. In GBK, CR and LF never occur inside a character, and a byte
// search is exact.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/line_search.hpp"
#include "engine/text_encoding.hpp"

namespace cjb {

// Lines of bytes: GBK, UTF-8 with or without its mark, ASCII.
struct ByteUnits {
    static constexpr UnitLayout kLayout = UnitLayout::bytes;
    static constexpr std::size_t kUnit = 1;
    static constexpr std::string_view kLineEnd{"\r\n", 2};

    // Whether the unit at `unit` is the character `ascii`.
    static bool is(const char* unit, char ascii) { return *unit == ascii; }

    // The units `ascii` in [from, to), in order, at most `room` of them, put
    // into `hits`: how many (fewer than `room` when there are no more).
    // `from` starts a unit.
    static std::size_t find_all(const char* from, const char* to, char ascii, const char** hits,
                                std::size_t room) {
        return find_units<kLayout>(from, to, ascii, hits, room);
    }
};

// Lines of UTF-16 in either byte order.
template <bool kBigEndian>
struct Utf16Units {
    static constexpr UnitLayout kLayout = kBigEndian ? UnitLayout::utf16be : UnitLayout::utf16le;
    static constexpr std::size_t kUnit = 2;
    // Where a unit keeps the byte of an ASCII character; the other byte is 00.
    static constexpr std::size_t kAscii = kBigEndian ? 1 : 0;
    static constexpr std::string_view kLineEnd =
        kBigEndian ? std::string_view("\0\r\0\n", 4) : std::string_view("\r\0\n\0", 4);

    static bool is(const char* unit, char ascii) {
        return unit[kAscii] == ascii && unit[1 - kAscii] == '\0';
    }

    // As for bytes; a last byte of [from, to) that is not a whole unit is
    // not looked at.
    static std::size_t find_all(const char* from, const char* to, char ascii, const char** hits,
                                std::size_t room) {
        return find_units<kLayout>(from, to, static_cast<char16_t>(ascii), hits, room);
    }
};

using Utf16LeUnits = Utf16Units<false>;
using Utf16BeUnits = Utf16Units<true>;

// Calls `f` with the units of `encoding` (an object of one of the types
// above), so that a method is compiled once for each kind of unit and
// decides between them once per job, not per line.
template <typename F>
decltype(auto) with_units(TextEncoding encoding, F&& f) {
    switch (encoding) {
        case TextEncoding::utf16le:
            return f(Utf16LeUnits{});
        case TextEncoding::utf16be:
            return f(Utf16BeUnits{});
        case TextEncoding::bytes:
        case TextEncoding::utf8_bom:
            break;
    }
    return f(ByteUnits{});
}

}  // namespace cjb
