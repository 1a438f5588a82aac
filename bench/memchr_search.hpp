// The search for LF that the engine's own (engine/line_search.hpp) replaced,
// kept for the benchmarks to compare it with: the C runtime's memchr, and
// for UTF-16 memchr for the LF's byte with a check of each place it stops
// at (the byte must start a unit, at an even offset from the text's start,
// and the unit's other byte must be 00). A unit that merely holds the byte
// 0A, as 上 (U+4E0A) does, stops the byte search and is then rejected.
#pragma once

#include <cstddef>
#include <cstring>

namespace cjb::bench {

// The first LF byte in [from, to), or null.
inline const char* memchr_lf(const char* from, const char* to) {
    return static_cast<const char*>(std::memchr(from, '\n', static_cast<std::size_t>(to - from)));
}

// The first UTF-16 LF unit in [from, to), whose units start at `from`, or
// null; the byte order is big-endian when kBigEndian.
template <bool kBigEndian>
const char* memchr_and_check_lf(const char* from, const char* to) {
    constexpr std::size_t kAscii = kBigEndian ? 1 : 0;  // where a unit keeps an ASCII byte
    const char* const base = from;
    while (from < to) {
        const char* hit = memchr_lf(from, to);
        if (!hit) return nullptr;
        const char* unit = hit - kAscii;
        if (static_cast<std::size_t>(hit - base) % 2 == kAscii && unit + 2 <= to &&
            unit[1 - kAscii] == '\0')
            return unit;
        from = hit + 1;
    }
    return nullptr;
}

}  // namespace cjb::bench
