// Inside the engine: where lines end in each encoding, for both split
// methods. A text is a run of units: bytes, or for UTF-16 two bytes each in
// the file's order, at even offsets from the start of the text (just after
// its mark). Every line is written followed by CR LF in those units.
//
// The searches run at the speed of memchr in every encoding. In UTF-16 they
// look for the byte that CR or LF has in its unit (0D or 0A) and check only
// the places where it is found: the unit must start at an even offset and
// its other byte must be 00. Those bytes occur inside ordinary characters
// too (上, U+4E0A, is 0A 4E in little-endian order), and a CR LF of bytes can
// straddle two characters, so the checks are not optional. In GBK, CR and
// LF never occur inside a character, and the byte search alone is exact.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "engine/text_encoding.hpp"

namespace cjb {

// Lines of bytes: GBK, UTF-8 with or without its mark, ASCII.
struct ByteUnits {
    static constexpr std::size_t kUnit = 1;
    static constexpr std::string_view kLineEnd{"\r\n", 2};

    // Whether the unit at `unit` is the character `ascii`.
    static bool is(const char* unit, char ascii) { return *unit == ascii; }

    // The first unit `ascii` in [from, to), or null. (The text's start and
    // end matter only where units are wider than a byte.)
    static const char* find(const char* /*base*/, const char* from, const char* to,
                            const char* /*end*/, char ascii) {
        return static_cast<const char*>(std::memchr(from, ascii, static_cast<std::size_t>(to - from)));
    }
};

// Lines of UTF-16 in either byte order.
template <bool kBigEndian>
struct Utf16Units {
    static constexpr std::size_t kUnit = 2;
    // Where a unit keeps the byte of an ASCII character; the other byte is 00.
    static constexpr std::size_t kAscii = kBigEndian ? 1 : 0;
    static constexpr std::string_view kLineEnd =
        kBigEndian ? std::string_view("\0\r\0\n", 4) : std::string_view("\r\0\n\0", 4);

    static bool is(const char* unit, char ascii) {
        return unit[kAscii] == ascii && unit[1 - kAscii] == '\0';
    }

    // The first unit `ascii` whose byte `ascii` lies in [from, to) and whose
    // other byte lies before `end`, or null. Units start at even offsets
    // from `base`; `from` and `to` need not be units' starts.
    static const char* find(const char* base, const char* from, const char* to, const char* end,
                            char ascii) {
        while (from < to) {
            const char* hit = static_cast<const char*>(
                std::memchr(from, ascii, static_cast<std::size_t>(to - from)));
            if (!hit) return nullptr;
            const char* unit = hit - kAscii;
            if (static_cast<std::size_t>(hit - base) % 2 == kAscii && unit + 2 <= end &&
                unit[1 - kAscii] == '\0')
                return unit;
            from = hit + 1;
        }
        return nullptr;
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
        case TextEncoding::utf16le: return f(Utf16LeUnits{});
        case TextEncoding::utf16be: return f(Utf16BeUnits{});
        case TextEncoding::bytes:
        case TextEncoding::utf8_bom: break;
    }
    return f(ByteUnits{});
}

}  // namespace cjb
