// Inside the engine: how the record finder of table mode
// (table_records.hpp) looks at a window of 64 bytes of text: each of the
// characters that matter (quote, LF, CR, the delimiter) compared with every
// unit at once and turned into a mask of one bit a unit, and the counts and
// prefix sums of such masks. One unit at a time (PlainCompare), for
// processors without SSE2 and for a range's last, short window; 16 bytes a
// compare with SSE2 (Sse2Compare, with the line search's registers), which
// every x86-64 has; 32 with AVX2 (table_windows_avx2.cpp), where the
// processor runs that kernel (processor.hpp).
//
// The search: the text is taken 64 bytes at a time. Its units are compared
// with quote, LF and (for CR LF) CR at once; a window with no quote, outside
// a quoted field, has its line ends for record ends. Where quotes are, the
// delimiter is compared too, and which quotes open and close fields, and so
// which line ends lie outside them, is worked out for all 64 together, with
// a few instructions whatever the pattern of the quotes. A record end costs a
// few instructions more, or, taken in bulk (take_ends), a count of bits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/line_search.hpp"

namespace cjb {

// Where the method ends lines: the streaming split at LF (one CR right
// before it belongs to the line end), the whole-file split at CR LF.
enum class TableLineEnd { lf, crlf };

namespace table_detail {

// A window's units, one bit each at the bit of the unit's first byte: bit k
// for the unit at byte k of the window. The delimiter's are worked out only
// for a window that holds a quote or lies in a quoted field.
struct Masks {
    std::uint64_t quote = 0;
    std::uint64_t lf = 0;
    std::uint64_t cr = 0;  // CR LF line ends only
};

// Bit k set where an odd number of the bits 0 to k of `x` are: inside a
// quoted field, if every quote opens or closes one.
inline std::uint64_t prefix_xor(std::uint64_t x) {
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}

// The bits set in `x`, without the processor's popcnt, which not every
// x86-64 has.
inline std::uint64_t count_bits(std::uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555u;
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return (x * 0x0101010101010101u) >> 56;
}

// What every way of comparing shares: a unit against a character, and the
// counts of masks, without the processor's POPCNT and PCLMULQDQ.
template <UnitLayout kLayout>
struct ScalarSteps {
    static bool is(const char* unit, char ascii) {
        return line_search_detail::unit_at<kLayout>(unit) ==
               static_cast<SearchUnit<kLayout>>(ascii);
    }
    static std::uint64_t prefix_xor(std::uint64_t x) { return table_detail::prefix_xor(x); }
    static std::uint64_t count(std::uint64_t x) { return count_bits(x); }
};

// A window's masks, from a way of comparing's `matches` (the mask of one
// character over the 64 bytes at `p`).
template <typename Compare, TableLineEnd kEnd>
struct MasksBy {
    static Masks lines_at(const char* p) {
        Masks m;
        m.quote = Compare::matches(p, '"');
        m.lf = Compare::matches(p, '\n');
        if (kEnd == TableLineEnd::crlf) m.cr = Compare::matches(p, '\r');
        return m;
    }
    static std::uint64_t delimiter_at(const char* p, char delimiter) {
        return Compare::matches(p, delimiter);
    }
};

// How a window's units are compared, one unit at a time: for processors
// without SSE2, and for a range's last window, copied.
template <UnitLayout kLayout, TableLineEnd kEnd>
struct PlainCompare : ScalarSteps<kLayout>, MasksBy<PlainCompare<kLayout, kEnd>, kEnd> {
    static std::uint64_t matches(const char* p, char ascii) {
        std::uint64_t m = 0;
        for (unsigned i = 0; i < 64; i += sizeof(SearchUnit<kLayout>))
            if (ScalarSteps<kLayout>::is(p + i, ascii)) m |= std::uint64_t{1} << i;
        return m;
    }
};

#ifdef CJB_SSE2
// The same, 16 bytes a compare, with SSE2.
template <UnitLayout kLayout, TableLineEnd kEnd>
struct Sse2Compare : ScalarSteps<kLayout>, MasksBy<Sse2Compare<kLayout, kEnd>, kEnd> {
    static std::uint64_t matches(const char* p, char ascii) {
        const line_search_detail::sse2::Needles<kLayout, false> needles(ascii, ascii);
        std::uint64_t m = 0;
#pragma GCC unroll 4
        for (unsigned i = 0; i < 64; i += 16) m |= std::uint64_t{needles.mask_at(p + i)} << i;
        return m & line_search_detail::kUnitStarts<kLayout>;
    }
};
#endif

}  // namespace table_detail

}  // namespace cjb
