// Inside the engine: the next unit of one character, or of either of two, in
// a run of text: the split methods' line ends (CR, LF), and LF and the quote
// together for tables. It compares whole units of the text, 16 bytes at a
// time with SSE2, which every x86-64 processor has, and 32 at a time with
// AVX2 where the processor has it (line_search.cpp; chosen once, at start),
// so it is as fast on every Windows as it is here, whatever the C runtime's
// memchr does.
//
// A text is a run of units: bytes (GBK, UTF-8, ASCII), or UTF-16 units of two
// bytes in either byte order. A UTF-16 unit is compared whole, so a unit that
// merely holds the byte 0A or 0D (上, U+4E0A, is 0A 4E in little-endian order;
// a CR LF of bytes can straddle two characters) is never a hit and costs no
// more than any other unit.
//
//   find_unit<UnitLayout::utf16le>(from, to, u'\n')            // the next LF
//   find_either<UnitLayout::bytes>(from, to, '\n', '"')        // LF or quote
//   find_units<UnitLayout::bytes>(from, to, '\n', lfs, 64)     // the next 64 LFs
//
// The first two return a pointer to the first unit in [from, to) that is a
// needle, or null when there is none. The third is for texts of many short
// lines, where a search for each line would start afresh: it puts the places
// of the next units that are a needle, up to a number, into an array, from
// one pass over the bytes. `from` must be the start of a unit (for UTF-16, an
// even number of bytes after the text's start); it need not be aligned in
// memory. The range is taken as whole units from `from`: a last byte that is
// not a whole unit (an odd size in UTF-16) is not looked at. Nothing outside
// [from, to) is ever read.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
#define CJB_LINE_SEARCH_SSE2 1
#endif

namespace cjb {

// How a text's units lie in memory.
enum class UnitLayout {
    bytes,    // one byte a unit
    utf16le,  // two bytes a unit, low byte first
    utf16be,  // two bytes a unit, high byte first
};

// What one unit of a layout is: the byte itself, or the UTF-16 unit's value
// (u'\n' is LF in either byte order).
template <UnitLayout kLayout>
using SearchUnit = std::conditional_t<kLayout == UnitLayout::bytes, char, char16_t>;

template <UnitLayout kLayout>
const char* find_unit(const char* from, const char* to, SearchUnit<kLayout> a);

template <UnitLayout kLayout>
const char* find_either(const char* from, const char* to, SearchUnit<kLayout> a,
                        SearchUnit<kLayout> b);

// The units `a` in [from, to), in order, at most `room` of them (room > 0):
// their places go into hits[0], hits[1], ..., and their number comes back.
// Fewer than `room` means that the range holds no more.
template <UnitLayout kLayout>
std::size_t find_units(const char* from, const char* to, SearchUnit<kLayout> a, const char** hits,
                       std::size_t room);

namespace line_search_detail {

template <UnitLayout kLayout>
inline constexpr std::size_t kWidth = sizeof(SearchUnit<kLayout>);

// The unit that starts at `p`.
template <UnitLayout kLayout>
SearchUnit<kLayout> unit_at(const char* p) {
    if constexpr (kLayout == UnitLayout::bytes) {
        return *p;
    } else {
        const auto first = static_cast<unsigned char>(p[0]);
        const auto second = static_cast<unsigned char>(p[1]);
        return kLayout == UnitLayout::utf16le ? static_cast<char16_t>(first | second << 8)
                                              : static_cast<char16_t>(first << 8 | second);
    }
}

// The plain loop: short ranges, and processors without SSE2.
template <UnitLayout kLayout>
const char* find_plain(const char* from, const char* to, SearchUnit<kLayout> a,
                       SearchUnit<kLayout> b) {
    for (; from < to; from += kWidth<kLayout>) {
        const SearchUnit<kLayout> unit = unit_at<kLayout>(from);
        if (unit == a || unit == b) return from;
    }
    return nullptr;
}

// Puts the places of the hits in `mask` (bit i for base[i]) into `hits`
// after the `count` already there, up to `room`; the new count.
inline std::size_t put_hits(std::uint64_t mask, const char* base, const char** hits, std::size_t count,
                            std::size_t room) {
    for (; mask != 0 && count < room; mask &= mask - 1) hits[count++] = base + std::countr_zero(mask);
    return count;
}

template <UnitLayout kLayout>
std::size_t find_all_plain(const char* from, const char* to, SearchUnit<kLayout> a, const char** hits,
                           std::size_t room) {
    std::size_t count = 0;
    for (; from < to && count < room; from += kWidth<kLayout>)
        if (unit_at<kLayout>(from) == a) hits[count++] = from;
    return count;
}

// The bits of a 64-bit mask of bytes that stand for the first byte of a
// unit, the unit starting at bit 0.
template <UnitLayout kLayout>
inline constexpr std::uint64_t kUnitStarts = kWidth<kLayout> == 1 ? ~std::uint64_t{0} : 0x5555555555555555u;

#ifdef CJB_LINE_SEARCH_SSE2

// One or two needles spread over a 16-byte register, each unit laid out as
// the text has it, and the comparison of 16 bytes of text with them.
template <UnitLayout kLayout, bool kTwo>
class Needles {
public:
    Needles(SearchUnit<kLayout> a, SearchUnit<kLayout> b) : a_(spread(a)), b_(spread(b)) {}

    // Every byte of a unit that is a needle set to FF, the others 00.
    __m128i hits(__m128i text) const {
        if constexpr (!kTwo) return equal(text, a_);
        return _mm_or_si128(equal(text, a_), equal(text, b_));
    }

    // One bit for each byte of the 16 at `p` (bit 0 for p[0]), set where a
    // unit is a needle: both bits of a UTF-16 unit.
    unsigned mask_at(const char* p) const {
        return static_cast<unsigned>(_mm_movemask_epi8(hits(load(p))));
    }

    static __m128i load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

private:
    static __m128i spread(SearchUnit<kLayout> unit) {
        if constexpr (kLayout == UnitLayout::bytes) return _mm_set1_epi8(unit);
        // A 16-bit lane reads its two bytes low byte first.
        const auto value = static_cast<std::uint16_t>(unit);
        const auto lane = kLayout == UnitLayout::utf16le
                              ? value
                              : static_cast<std::uint16_t>(value >> 8 | value << 8);
        return _mm_set1_epi16(static_cast<short>(lane));
    }

    static __m128i equal(__m128i text, __m128i needle) {
        if constexpr (kLayout == UnitLayout::bytes) return _mm_cmpeq_epi8(text, needle);
        return _mm_cmpeq_epi16(text, needle);
    }

    __m128i a_;
    __m128i b_;
};

// [from, to) holds at least 16 bytes of whole units. Every load lies inside
// the range: the first at `from`, the rest 16-byte aligned where the units
// allow it (for UTF-16, when `from` is at an even address), and the last one
// ends exactly at `to`, overlapping bytes already seen to have no hit.
template <UnitLayout kLayout, bool kTwo>
const char* find_sse2(const char* from, const char* to, const Needles<kLayout, kTwo>& needles) {
    // Most lines are short: their end is within the first 16 bytes or so.
    if (const unsigned mask = needles.mask_at(from)) return from + std::countr_zero(mask);

    const auto misalignment = static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(from) % 16);
    const char* p = from + 16;
    if (kLayout == UnitLayout::bytes || misalignment % 2 == 0) p -= misalignment;

    // The next 48 bytes one step at a time, where most other lines end.
    for (const char* near = p + 48; p < near && to - p >= 16; p += 16)
        if (const unsigned mask = needles.mask_at(p)) return p + std::countr_zero(mask);

    // Long runs without a hit: 64 bytes a step, one test for all four.
    using N = Needles<kLayout, kTwo>;
    while (to - p >= 64) {
        const __m128i h0 = needles.hits(N::load(p));
        const __m128i h1 = needles.hits(N::load(p + 16));
        const __m128i h2 = needles.hits(N::load(p + 32));
        const __m128i h3 = needles.hits(N::load(p + 48));
        const __m128i any = _mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3));
        if (_mm_movemask_epi8(any) != 0) {
            const auto m0 = static_cast<unsigned>(_mm_movemask_epi8(h0));
            const auto m1 = static_cast<unsigned>(_mm_movemask_epi8(h1));
            const auto m2 = static_cast<unsigned>(_mm_movemask_epi8(h2));
            const auto m3 = static_cast<unsigned>(_mm_movemask_epi8(h3));
            const std::uint64_t all = std::uint64_t{m0} | std::uint64_t{m1} << 16 |
                                      std::uint64_t{m2} << 32 | std::uint64_t{m3} << 48;
            return p + std::countr_zero(all);
        }
        p += 64;
    }
    for (; to - p >= 16; p += 16)
        if (const unsigned mask = needles.mask_at(p)) return p + std::countr_zero(mask);
    if (p == to) return nullptr;
    // (to - 16) starts a unit: the range is whole units from `from`.
    const unsigned mask = needles.mask_at(to - 16);
    return mask ? to - 16 + std::countr_zero(mask) : nullptr;
}

// Every hit up to `room` in [from, to), at least 64 bytes of whole units, 64
// bytes a step: one test for the four 16-byte compares, and the hits of a
// step from one mask. The last step is the range's last 64 bytes, less the
// bits of those already seen.
template <UnitLayout kLayout>
std::size_t find_all_sse2(const char* from, const char* to, SearchUnit<kLayout> a, const char** hits,
                          std::size_t room) {
    using N = Needles<kLayout, false>;
    const N needles(a, a);
    const auto mask_of = [](__m128i h0, __m128i h1, __m128i h2, __m128i h3) {
        const auto m0 = static_cast<unsigned>(_mm_movemask_epi8(h0));
        const auto m1 = static_cast<unsigned>(_mm_movemask_epi8(h1));
        const auto m2 = static_cast<unsigned>(_mm_movemask_epi8(h2));
        const auto m3 = static_cast<unsigned>(_mm_movemask_epi8(h3));
        const std::uint64_t all =
            std::uint64_t{m0} | std::uint64_t{m1} << 16 | std::uint64_t{m2} << 32 | std::uint64_t{m3} << 48;
        return all & kUnitStarts<kLayout>;
    };
    std::size_t count = 0;
    const char* p = from;
    for (; to - p >= 64; p += 64) {
        const __m128i h0 = needles.hits(N::load(p));
        const __m128i h1 = needles.hits(N::load(p + 16));
        const __m128i h2 = needles.hits(N::load(p + 32));
        const __m128i h3 = needles.hits(N::load(p + 48));
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3))) == 0) continue;
        count = put_hits(mask_of(h0, h1, h2, h3), p, hits, count, room);
        if (count == room) return count;
    }
    if (p == to) return count;
    const char* last = to - 64;
    const std::uint64_t mask = mask_of(needles.hits(N::load(last)), needles.hits(N::load(last + 16)),
                                       needles.hits(N::load(last + 32)), needles.hits(N::load(last + 48)));
    return put_hits(mask >> (p - last), p, hits, count, room);
}

// The same, 32 bytes at a time, for [from, to) of at least 32 bytes of whole
// units (line_search.cpp). Only for a processor that has AVX2.
template <UnitLayout kLayout, bool kTwo>
const char* find_avx2(const char* from, const char* to, SearchUnit<kLayout> a, SearchUnit<kLayout> b);

// Every hit up to `room`, as find_all_sse2 finds them, with two 32-byte
// compares a step (line_search.cpp). Only for a processor that has AVX2.
template <UnitLayout kLayout>
std::size_t find_all_avx2(const char* from, const char* to, SearchUnit<kLayout> a, const char** hits,
                          std::size_t room);

// Whether this processor and its system run AVX2, set before main. Should a
// search run before that, it reads false and takes SSE2: as right, if slower.
extern const bool avx2_usable;

#endif  // CJB_LINE_SEARCH_SSE2

// The ways of searching, each for the processors that have what it needs.
enum class Kernel { plain, sse2, avx2 };

inline Kernel fastest_kernel() {
#ifdef CJB_LINE_SEARCH_SSE2
    return avx2_usable ? Kernel::avx2 : Kernel::sse2;
#else
    return Kernel::plain;
#endif
}

// The first unit `a` or `b` in [from, to), by `kernel` for the ranges it
// takes and by a shorter step below that.
template <UnitLayout kLayout, bool kTwo>
const char* find(Kernel kernel, const char* from, const char* to, SearchUnit<kLayout> a,
                 SearchUnit<kLayout> b) {
    if constexpr (kWidth<kLayout> > 1) to -= (to - from) % kWidth<kLayout>;
#ifdef CJB_LINE_SEARCH_SSE2
    if (kernel == Kernel::avx2 && to - from >= 32) return find_avx2<kLayout, kTwo>(from, to, a, b);
    if (kernel != Kernel::plain && to - from >= 16) return find_sse2(from, to, Needles<kLayout, kTwo>(a, b));
#else
    (void)kernel;
#endif
    return find_plain<kLayout>(from, to, a, b);
}

// Every unit `a` in [from, to) up to `room`, by `kernel` for ranges of 64
// bytes and more, and by the plain loop below that.
template <UnitLayout kLayout>
std::size_t find_all(Kernel kernel, const char* from, const char* to, SearchUnit<kLayout> a,
                     const char** hits, std::size_t room) {
    if constexpr (kWidth<kLayout> > 1) to -= (to - from) % kWidth<kLayout>;
#ifdef CJB_LINE_SEARCH_SSE2
    if (kernel == Kernel::avx2 && to - from >= 64) return find_all_avx2<kLayout>(from, to, a, hits, room);
    if (kernel != Kernel::plain && to - from >= 64) return find_all_sse2<kLayout>(from, to, a, hits, room);
#else
    (void)kernel;
#endif
    return find_all_plain<kLayout>(from, to, a, hits, room);
}

}  // namespace line_search_detail

template <UnitLayout kLayout>
inline std::size_t find_units(const char* from, const char* to, SearchUnit<kLayout> a, const char** hits,
                              std::size_t room) {
    using namespace line_search_detail;
    return find_all<kLayout>(fastest_kernel(), from, to, a, hits, room);
}

template <UnitLayout kLayout>
inline const char* find_unit(const char* from, const char* to, SearchUnit<kLayout> a) {
    return line_search_detail::find<kLayout, false>(line_search_detail::fastest_kernel(), from, to, a, a);
}

template <UnitLayout kLayout>
inline const char* find_either(const char* from, const char* to, SearchUnit<kLayout> a,
                               SearchUnit<kLayout> b) {
    return line_search_detail::find<kLayout, true>(line_search_detail::fastest_kernel(), from, to, a, b);
}

}  // namespace cjb
