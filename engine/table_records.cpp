// The record finder's windows by AVX2, 32 bytes at a time, for the
// processors that have it: table_records.hpp chooses them when it runs. The
// units are compared as the SSE2 windows compare them, and what they mean is
// worked out by the same code (work_out), compiled here for AVX2.
//
// The 32-byte registers live only inside masks(), inlined into the window's
// one function, and are turned into bit masks at once: none is ever passed
// in memory or kept on the stack, which Windows aligns to 16 bytes only.
#include "engine/table_records.hpp"

#ifdef CJB_LINE_SEARCH_SSE2

#include <immintrin.h>

#define CJB_AVX2 __attribute__((target("avx2"), always_inline))

namespace cjb {
namespace {

// `unit` spread over a 32-byte register as the layout lays it out.
template <UnitLayout kLayout>
CJB_AVX2 inline __m256i spread(SearchUnit<kLayout> unit) {
    if constexpr (kLayout == UnitLayout::bytes) return _mm256_set1_epi8(unit);
    const auto value = static_cast<std::uint16_t>(unit);
    const auto lane = kLayout == UnitLayout::utf16le ? value : static_cast<std::uint16_t>(value >> 8 | value << 8);
    return _mm256_set1_epi16(static_cast<short>(lane));
}

// One bit for each byte of the 64 in `low` and `high`, set where a whole
// unit is `unit`.
template <UnitLayout kLayout>
CJB_AVX2 inline std::uint64_t masks(__m256i low, __m256i high, SearchUnit<kLayout> unit) {
    const __m256i needle = spread<kLayout>(unit);
    __m256i a, b;
    if constexpr (kLayout == UnitLayout::bytes) {
        a = _mm256_cmpeq_epi8(low, needle);
        b = _mm256_cmpeq_epi8(high, needle);
    } else {
        a = _mm256_cmpeq_epi16(low, needle);
        b = _mm256_cmpeq_epi16(high, needle);
    }
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(a)) |
           std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(b))} << 32;
}

}  // namespace

template <UnitLayout kLayout, TableLineEnd kEnd>
__attribute__((target("avx2"))) void RecordFinder<kLayout, kEnd>::next_window_avx2() {
    unsigned size;
    const char* window = window_bytes(size);
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window + 32));
    table_detail::Masks m;
    m.quote = masks<kLayout>(low, high, '"') & kUnitBits;
    m.lf = masks<kLayout>(low, high, '\n') & kUnitBits;
    if (delimiter_ != Delimiter::none)
        m.delimiter = masks<kLayout>(low, high, static_cast<char>(delimiter_)) & kUnitBits;
    if constexpr (kEnd == TableLineEnd::crlf) m.cr = masks<kLayout>(low, high, '\r') & kUnitBits;
    work_out(m, size);
}

template void RecordFinder<UnitLayout::bytes, TableLineEnd::lf>::next_window_avx2();
template void RecordFinder<UnitLayout::bytes, TableLineEnd::crlf>::next_window_avx2();
template void RecordFinder<UnitLayout::utf16le, TableLineEnd::lf>::next_window_avx2();
template void RecordFinder<UnitLayout::utf16le, TableLineEnd::crlf>::next_window_avx2();
template void RecordFinder<UnitLayout::utf16be, TableLineEnd::lf>::next_window_avx2();
template void RecordFinder<UnitLayout::utf16be, TableLineEnd::crlf>::next_window_avx2();

}  // namespace cjb

#endif  // CJB_LINE_SEARCH_SSE2
