// The record finder's windows by AVX2, 32 bytes a compare, with POPCNT and
// PCLMULQDQ (a carry-less multiply by all ones is the prefix XOR of a mask
// in one instruction), for the processors that run that kernel
// (processor.hpp): table_records.hpp chooses them when it runs. The units
// are compared as the SSE2 windows compare them, and what they mean is
// worked out by the same code (windows, window_ends), compiled here for
// these instructions.
//
// The 32-byte registers live only inside the compares, all inlined into the
// one loop (flatten), and are turned into bit masks at once: none is ever
// passed in memory or kept on the stack, which Windows aligns to 16 bytes
// only.
#include "engine/table_records.hpp"

#ifdef CJB_SSE2

#include <immintrin.h>

#define CJB_WIDE_TARGET "avx2,popcnt,pclmul"
#define CJB_WIDE __attribute__((target(CJB_WIDE_TARGET)))

namespace cjb {
namespace table_detail {
namespace {

template <UnitLayout kLayout, TableLineEnd kEnd>
struct Avx2Compare : ScalarSteps<kLayout> {
    static constexpr std::uint64_t kUnitBits = line_search_detail::kUnitStarts<kLayout>;

    // `unit` spread over a 32-byte register as the layout lays it out.
    CJB_WIDE static __m256i spread(char ascii) {
        if constexpr (kLayout == UnitLayout::bytes) return _mm256_set1_epi8(ascii);
        const auto unit = static_cast<char16_t>(static_cast<unsigned char>(ascii));
        return _mm256_set1_epi16(static_cast<short>(line_search_detail::lane_of<kLayout>(unit)));
    }

    // One bit for each first byte of a unit of the 64 in `low` and `high`,
    // set where the unit is `ascii`.
    CJB_WIDE static std::uint64_t matches(__m256i low, __m256i high, char ascii) {
        const __m256i needle = spread(ascii);
        __m256i a, b;
        if constexpr (kLayout == UnitLayout::bytes) {
            a = _mm256_cmpeq_epi8(low, needle);
            b = _mm256_cmpeq_epi8(high, needle);
        } else {
            a = _mm256_cmpeq_epi16(low, needle);
            b = _mm256_cmpeq_epi16(high, needle);
        }
        const std::uint64_t m = static_cast<std::uint32_t>(_mm256_movemask_epi8(a)) |
                                std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(b))}
                                    << 32;
        return m & kUnitBits;
    }

    CJB_WIDE static __m256i load(const char* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }

    CJB_WIDE static Masks lines_at(const char* p) {
        const __m256i low = load(p);
        const __m256i high = load(p + 32);
        Masks m;
        m.quote = matches(low, high, '"');
        m.lf = matches(low, high, '\n');
        if (kEnd == TableLineEnd::crlf) m.cr = matches(low, high, '\r');
        return m;
    }

    CJB_WIDE static std::uint64_t delimiter_at(const char* p, char delimiter) {
        return matches(load(p), load(p + 32), delimiter);
    }

    CJB_WIDE static std::uint64_t prefix_xor(std::uint64_t x) {
        const __m128i product = _mm_clmulepi64_si128(_mm_cvtsi64_si128(static_cast<long long>(x)),
                                                     _mm_set1_epi8(-1), 0);
        return static_cast<std::uint64_t>(_mm_cvtsi128_si64(product));
    }

    CJB_WIDE static std::uint64_t count(std::uint64_t x) {
        return static_cast<std::uint64_t>(__builtin_popcountll(x));
    }
};

}  // namespace
}  // namespace table_detail

template <UnitLayout kLayout, TableLineEnd kEnd>
__attribute__((target(CJB_WIDE_TARGET), flatten)) void RecordFinder<kLayout, kEnd>::work_out_avx2(
    table_detail::Take& take) {
    windows_by<table_detail::Avx2Compare<kLayout, kEnd>>(take);
}

template void RecordFinder<UnitLayout::bytes, TableLineEnd::lf>::work_out_avx2(table_detail::Take&);
template void RecordFinder<UnitLayout::bytes, TableLineEnd::crlf>::work_out_avx2(
    table_detail::Take&);
template void RecordFinder<UnitLayout::utf16le, TableLineEnd::lf>::work_out_avx2(
    table_detail::Take&);
template void RecordFinder<UnitLayout::utf16le, TableLineEnd::crlf>::work_out_avx2(
    table_detail::Take&);
template void RecordFinder<UnitLayout::utf16be, TableLineEnd::lf>::work_out_avx2(
    table_detail::Take&);
template void RecordFinder<UnitLayout::utf16be, TableLineEnd::crlf>::work_out_avx2(
    table_detail::Take&);

}  // namespace cjb

#endif  // CJB_SSE2
