// Inside the engine: the next unit of one character, or of either of two, in
// a run of text, and the next few dozen of one. The split methods find their
// line ends (CR, LF) by the last, find_units (through line_units.hpp), and
// table mode counts the header's delimiters by it; its records end where the
// record finder says (table_records.hpp), whose SSE2 windows compare with
// this search's needles. find_unit and find_either are there for the tests
// and the benchmarks, which time the first hit against the C runtime's
// memchr.
//
// Each search compares whole units of the text by the fastest kernel this
// processor runs (processor.hpp, chosen once, at start): 16 bytes at a time
// with SSE2, which every x86-64 processor has, and 32 at a time with AVX2
// (line_search_avx2.cpp), so it is as fast on every Windows as it is here,
// whatever the C runtime's memchr does. The loops are written once
// (line_search_kernels.hpp) and compiled for each.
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
#include <cstring>
#include <type_traits>

#include "engine/processor.hpp"

#ifdef CJB_SSE2
#include <emmintrin.h>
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
[[nodiscard]] const char* find_unit(const char* from, const char* to, SearchUnit<kLayout> a);

template <UnitLayout kLayout>
[[nodiscard]] const char* find_either(const char* from, const char* to, SearchUnit<kLayout> a,
                                      SearchUnit<kLayout> b);

// The units `a` in [from, to), in order, at most `room` of them (room > 0):
// their places go into hits[0], hits[1], ..., and their number comes back.
// Fewer than `room` means that the range holds no more.
template <UnitLayout kLayout>
[[nodiscard]] std::size_t find_units(const char* from, const char* to, SearchUnit<kLayout> a,
                                     const char** hits, std::size_t room);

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
[[nodiscard]] const char* find_plain(const char* from, const char* to, SearchUnit<kLayout> a,
                                     SearchUnit<kLayout> b) {
    for (; from < to; from += kWidth<kLayout>) {
        const SearchUnit<kLayout> unit = unit_at<kLayout>(from);
        if (unit == a || unit == b) return from;
    }
    return nullptr;
}

template <UnitLayout kLayout>
[[nodiscard]] std::size_t find_all_plain(const char* from, const char* to, SearchUnit<kLayout> a,
                                         const char** hits, std::size_t room) {
    std::size_t count = 0;
    for (; from < to && count < room; from += kWidth<kLayout>)
        if (unit_at<kLayout>(from) == a) hits[count++] = from;
    return count;
}

// The bits of a 64-bit mask of bytes that stand for the first byte of a
// unit, the unit starting at bit 0.
template <UnitLayout kLayout>
inline constexpr std::uint64_t kUnitStarts =
    kWidth<kLayout> == 1 ? ~std::uint64_t{0} : 0x5555555555555555u;

// A UTF-16 unit as a 16-bit lane of a register reads it: its two bytes low
// byte first.
template <UnitLayout kLayout>
std::uint16_t lane_of(char16_t unit) {
    const auto value = static_cast<std::uint16_t>(unit);
    return kLayout == UnitLayout::utf16le ? value
                                          : static_cast<std::uint16_t>(value >> 8 | value << 8);
}

}  // namespace line_search_detail

#ifdef CJB_SSE2
namespace line_search_detail::sse2 {

// SSE2's registers of 16 bytes, which every x86-64 processor has.
using Register = __m128i;
inline unsigned mask(__m128i bytes) { return static_cast<unsigned>(_mm_movemask_epi8(bytes)); }

#include "engine/line_search_kernels.hpp"

}  // namespace line_search_detail::sse2
#endif

namespace line_search_detail {

#ifdef CJB_SSE2
// The loops by AVX2 (line_search_avx2.cpp), for at least 32 bytes of whole
// units (the first hit) and at least 64 (every hit). Only for a processor
// that runs the AVX2 kernel.
template <UnitLayout kLayout, bool kTwo>
[[nodiscard]] const char* find_avx2(const char* from, const char* to, SearchUnit<kLayout> a,
                                    SearchUnit<kLayout> b);

template <UnitLayout kLayout>
[[nodiscard]] std::size_t find_all_avx2(const char* from, const char* to, SearchUnit<kLayout> a,
                                        const char** hits, std::size_t room);
#endif

// The first unit `a` or `b` in [from, to), by `kernel` for the ranges it
// takes and by a shorter step below that.
template <UnitLayout kLayout, bool kTwo>
[[nodiscard]] const char* find(Kernel kernel, const char* from, const char* to,
                               SearchUnit<kLayout> a, SearchUnit<kLayout> b) {
    if constexpr (kWidth < kLayout >> 1) to -= (to - from) % kWidth<kLayout>;
#ifdef CJB_SSE2
    if (kernel == Kernel::avx2 && to - from >= 32) return find_avx2<kLayout, kTwo>(from, to, a, b);
    if (kernel != Kernel::plain && to - from >= 16)
        return sse2::find_first(from, to, sse2::Needles<kLayout, kTwo>(a, b));
#else
    (void)kernel;
#endif
    return find_plain<kLayout>(from, to, a, b);
}

// Every unit `a` in [from, to) up to `room`, by `kernel` for ranges of 64
// bytes and more, and by the plain loop below that.
template <UnitLayout kLayout>
[[nodiscard]] std::size_t find_all(Kernel kernel, const char* from, const char* to,
                                   SearchUnit<kLayout> a, const char** hits, std::size_t room) {
    if constexpr (kWidth < kLayout >> 1) to -= (to - from) % kWidth<kLayout>;
#ifdef CJB_SSE2
    if (kernel == Kernel::avx2 && to - from >= 64)
        return find_all_avx2<kLayout>(from, to, a, hits, room);
    if (kernel != Kernel::plain && to - from >= 64)
        return sse2::find_every(from, to, sse2::Needles<kLayout, false>(a, a), hits, room);
#else
    (void)kernel;
#endif
    return find_all_plain<kLayout>(from, to, a, hits, room);
}

}  // namespace line_search_detail

template <UnitLayout kLayout>
inline std::size_t find_units(const char* from, const char* to, SearchUnit<kLayout> a,
                              const char** hits, std::size_t room) {
    return line_search_detail::find_all<kLayout>(fastest_kernel(), from, to, a, hits, room);
}

template <UnitLayout kLayout>
inline const char* find_unit(const char* from, const char* to, SearchUnit<kLayout> a) {
    return line_search_detail::find<kLayout, false>(fastest_kernel(), from, to, a, a);
}

template <UnitLayout kLayout>
inline const char* find_either(const char* from, const char* to, SearchUnit<kLayout> a,
                               SearchUnit<kLayout> b) {
    return line_search_detail::find<kLayout, true>(fastest_kernel(), from, to, a, b);
}

}  // namespace cjb
