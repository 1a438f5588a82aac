// The line search's AVX2 kernel, 32 bytes a compare, for the processors that
// run it (processor.hpp); line_search.hpp chooses it when it runs. The loops
// are line_search_kernels.hpp's, the same as SSE2's, compiled here for AVX2
// over its registers, in a namespace of their own.
//
// Each loop is inlined whole into its one function (flatten), so no 32-byte
// register is ever passed in memory or kept on the stack: Windows aligns the
// stack to 16 bytes only.
#include "engine/line_search.hpp"

#ifdef CJB_SSE2

#include <immintrin.h>

// Everything from here to the end of the region is compiled for AVX2, with
// POPCNT and PCLMULQDQ, as processor.hpp checks for them together.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,popcnt,pclmul"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,popcnt,pclmul")
#endif

namespace cjb::line_search_detail::avx2 {

// AVX2's registers of 32 bytes.
using Register = __m256i;
inline unsigned mask(__m256i bytes) { return static_cast<unsigned>(_mm256_movemask_epi8(bytes)); }

#include "engine/line_search_kernels.hpp"

namespace {

template <UnitLayout kLayout, bool kTwo>
[[gnu::flatten]] const char* first(const char* from, const char* to, SearchUnit<kLayout> a,
                                   SearchUnit<kLayout> b) {
    return find_first(from, to, Needles<kLayout, kTwo>(a, b));
}

template <UnitLayout kLayout>
[[gnu::flatten]] std::size_t every(const char* from, const char* to, SearchUnit<kLayout> a,
                                   const char** hits, std::size_t room) {
    return find_every(from, to, Needles<kLayout, false>(a, a), hits, room);
}

}  // namespace
}  // namespace cjb::line_search_detail::avx2

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace cjb::line_search_detail {

// Compiled for any x86-64, as line_search.hpp declares them: a call to the
// AVX2 function, which passes no register.
template <UnitLayout kLayout, bool kTwo>
const char* find_avx2(const char* from, const char* to, SearchUnit<kLayout> a,
                      SearchUnit<kLayout> b) {
    return avx2::first<kLayout, kTwo>(from, to, a, b);
}

template <UnitLayout kLayout>
std::size_t find_all_avx2(const char* from, const char* to, SearchUnit<kLayout> a,
                          const char** hits, std::size_t room) {
    return avx2::every<kLayout>(from, to, a, hits, room);
}

template std::size_t find_all_avx2<UnitLayout::bytes>(const char*, const char*, char, const char**,
                                                      std::size_t);
template std::size_t find_all_avx2<UnitLayout::utf16le>(const char*, const char*, char16_t,
                                                        const char**, std::size_t);
template std::size_t find_all_avx2<UnitLayout::utf16be>(const char*, const char*, char16_t,
                                                        const char**, std::size_t);

template const char* find_avx2<UnitLayout::bytes, false>(const char*, const char*, char, char);
template const char* find_avx2<UnitLayout::bytes, true>(const char*, const char*, char, char);
template const char* find_avx2<UnitLayout::utf16le, false>(const char*, const char*, char16_t,
                                                           char16_t);
template const char* find_avx2<UnitLayout::utf16le, true>(const char*, const char*, char16_t,
                                                          char16_t);
template const char* find_avx2<UnitLayout::utf16be, false>(const char*, const char*, char16_t,
                                                           char16_t);
template const char* find_avx2<UnitLayout::utf16be, true>(const char*, const char*, char16_t,
                                                          char16_t);

}  // namespace cjb::line_search_detail

#endif  // CJB_SSE2
