// The line search 32 bytes at a time, with AVX2, for the processors that
// have it; line_search.hpp chooses it when it runs. It follows the SSE2
// searches step for step, with registers twice as wide.
//
// Every function that touches a 32-byte register is compiled for AVX2 and
// inlined into the one search loop, so no such register is ever passed in
// memory or kept on the stack: Windows aligns the stack to 16 bytes only.
#include "engine/line_search.hpp"

#ifdef CJB_LINE_SEARCH_SSE2

#include <immintrin.h>

#define CJB_AVX2 __attribute__((target("avx2"), always_inline))

namespace cjb::line_search_detail {

namespace {

bool run_avx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}

template <UnitLayout kLayout, bool kTwo>
class WideNeedles {
public:
    CJB_AVX2 WideNeedles(SearchUnit<kLayout> a, SearchUnit<kLayout> b) : a_(spread(a)), b_(spread(b)) {}

    CJB_AVX2 __m256i hits(__m256i text) const {
        if constexpr (!kTwo) return equal(text, a_);
        return _mm256_or_si256(equal(text, a_), equal(text, b_));
    }

    // One bit for each byte of the 32 at `p`, set where a unit is a needle.
    CJB_AVX2 unsigned mask_at(const char* p) const { return mask(hits(load(p))); }

    CJB_AVX2 static __m256i load(const char* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    CJB_AVX2 static unsigned mask(__m256i hits) { return static_cast<unsigned>(_mm256_movemask_epi8(hits)); }

private:
    CJB_AVX2 static __m256i spread(SearchUnit<kLayout> unit) {
        if constexpr (kLayout == UnitLayout::bytes) return _mm256_set1_epi8(unit);
        const auto value = static_cast<std::uint16_t>(unit);
        const auto lane = kLayout == UnitLayout::utf16le
                              ? value
                              : static_cast<std::uint16_t>(value >> 8 | value << 8);
        return _mm256_set1_epi16(static_cast<short>(lane));
    }

    CJB_AVX2 static __m256i equal(__m256i text, __m256i needle) {
        if constexpr (kLayout == UnitLayout::bytes) return _mm256_cmpeq_epi8(text, needle);
        return _mm256_cmpeq_epi16(text, needle);
    }

    __m256i a_;
    __m256i b_;
};

template <UnitLayout kLayout, bool kTwo>
__attribute__((target("avx2"))) const char* search(const char* from, const char* to,
                                                    SearchUnit<kLayout> a, SearchUnit<kLayout> b) {
    using N = WideNeedles<kLayout, kTwo>;
    const N needles(a, b);
    if (const unsigned mask = needles.mask_at(from)) return from + std::countr_zero(mask);

    const auto misalignment = static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(from) % 32);
    const char* p = from + 32;
    if (kLayout == UnitLayout::bytes || misalignment % 2 == 0) p -= misalignment;

    for (const char* near = p + 96; p < near && to - p >= 32; p += 32)
        if (const unsigned mask = needles.mask_at(p)) return p + std::countr_zero(mask);

    while (to - p >= 128) {
        const __m256i h0 = needles.hits(N::load(p));
        const __m256i h1 = needles.hits(N::load(p + 32));
        const __m256i h2 = needles.hits(N::load(p + 64));
        const __m256i h3 = needles.hits(N::load(p + 96));
        const __m256i any = _mm256_or_si256(_mm256_or_si256(h0, h1), _mm256_or_si256(h2, h3));
        if (N::mask(any) != 0) {
            const std::uint64_t low = std::uint64_t{N::mask(h0)} | std::uint64_t{N::mask(h1)} << 32;
            if (low != 0) return p + std::countr_zero(low);
            const std::uint64_t high = std::uint64_t{N::mask(h2)} | std::uint64_t{N::mask(h3)} << 32;
            return p + 64 + std::countr_zero(high);
        }
        p += 128;
    }
    for (; to - p >= 32; p += 32)
        if (const unsigned mask = needles.mask_at(p)) return p + std::countr_zero(mask);
    if (p == to) return nullptr;
    const unsigned mask = needles.mask_at(to - 32);
    return mask ? to - 32 + std::countr_zero(mask) : nullptr;
}

// One bit for each unit start of 64 bytes, set where the unit is a hit: from
// the compares of their first and their last 32 bytes.
template <UnitLayout kLayout>
CJB_AVX2 inline std::uint64_t starts_of(__m256i first, __m256i last) {
    using N = WideNeedles<kLayout, false>;
    return (std::uint64_t{N::mask(first)} | std::uint64_t{N::mask(last)} << 32) & kUnitStarts<kLayout>;
}

template <UnitLayout kLayout>
__attribute__((target("avx2"))) std::size_t search_all(const char* from, const char* to,
                                                        SearchUnit<kLayout> a, const char** hits,
                                                        std::size_t room) {
    using N = WideNeedles<kLayout, false>;
    const N needles(a, a);
    std::size_t count = 0;
    const char* p = from;
    // 128 bytes a step, one test for all four compares; a step with hits
    // gives them 64 bytes at a time.
    for (; to - p >= 128; p += 128) {
        const __m256i h0 = needles.hits(N::load(p));
        const __m256i h1 = needles.hits(N::load(p + 32));
        const __m256i h2 = needles.hits(N::load(p + 64));
        const __m256i h3 = needles.hits(N::load(p + 96));
        if (N::mask(_mm256_or_si256(_mm256_or_si256(h0, h1), _mm256_or_si256(h2, h3))) == 0) continue;
        count = put_hits(starts_of<kLayout>(h0, h1), p, hits, count, room);
        count = put_hits(starts_of<kLayout>(h2, h3), p + 64, hits, count, room);
        if (count == room) return count;
    }
    if (to - p >= 64) {
        count = put_hits(starts_of<kLayout>(needles.hits(N::load(p)), needles.hits(N::load(p + 32))), p, hits,
                         count, room);
        if (count == room) return count;
        p += 64;
    }
    if (p == to) return count;
    const char* last = to - 64;
    const std::uint64_t mask = starts_of<kLayout>(needles.hits(N::load(last)), needles.hits(N::load(last + 32)));
    return put_hits(mask >> (p - last), p, hits, count, room);
}

}  // namespace

extern const bool avx2_usable = run_avx2();

template <UnitLayout kLayout, bool kTwo>
const char* find_avx2(const char* from, const char* to, SearchUnit<kLayout> a, SearchUnit<kLayout> b) {
    return search<kLayout, kTwo>(from, to, a, b);
}

template <UnitLayout kLayout>
std::size_t find_all_avx2(const char* from, const char* to, SearchUnit<kLayout> a, const char** hits,
                          std::size_t room) {
    return search_all<kLayout>(from, to, a, hits, room);
}

template std::size_t find_all_avx2<UnitLayout::bytes>(const char*, const char*, char, const char**,
                                                      std::size_t);
template std::size_t find_all_avx2<UnitLayout::utf16le>(const char*, const char*, char16_t, const char**,
                                                        std::size_t);
template std::size_t find_all_avx2<UnitLayout::utf16be>(const char*, const char*, char16_t, const char**,
                                                        std::size_t);

template const char* find_avx2<UnitLayout::bytes, false>(const char*, const char*, char, char);
template const char* find_avx2<UnitLayout::bytes, true>(const char*, const char*, char, char);
template const char* find_avx2<UnitLayout::utf16le, false>(const char*, const char*, char16_t, char16_t);
template const char* find_avx2<UnitLayout::utf16le, true>(const char*, const char*, char16_t, char16_t);
template const char* find_avx2<UnitLayout::utf16be, false>(const char*, const char*, char16_t, char16_t);
template const char* find_avx2<UnitLayout::utf16be, true>(const char*, const char*, char16_t, char16_t);

}  // namespace cjb::line_search_detail

#endif  // CJB_LINE_SEARCH_SSE2
