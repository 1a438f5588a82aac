// Inside the engine: the search kernels this processor runs, found out once,
// before main. A kernel is a way of comparing many units of text at once,
// which the line search (line_search.hpp) and the record finder of table
// mode (table_records.hpp) are each compiled for: the plain loop, for any
// processor; SSE2, 16 bytes a compare, which every x86-64 has; AVX2, 32 bytes
// a compare, with POPCNT and PCLMULQDQ (carry-less multiply) besides, which
// every processor with AVX2 has too. The check for AVX2 is one check for all
// three (processor.cpp), so each searcher takes AVX2 on the same processors.
#pragma once

#include <span>

#if defined(__x86_64__) || defined(_M_X64)
#define CJB_SSE2 1
#endif

namespace cjb {

// The kernels, slowest first.
enum class Kernel { plain, sse2, avx2 };

namespace processor_detail {

// Whether this processor and its system run AVX2, POPCNT and PCLMULQDQ, set
// before main. Should a search run before that, it reads false and takes
// SSE2: as right, if slower.
extern const bool avx2_usable;

}  // namespace processor_detail

// The fastest kernel this processor runs: what the engine searches with.
[[nodiscard]] inline Kernel fastest_kernel() {
#ifdef CJB_SSE2
    return processor_detail::avx2_usable ? Kernel::avx2 : Kernel::sse2;
#else
    return Kernel::plain;
#endif
}

// Every kernel this processor runs, slowest first: what the tests check each
// of.
[[nodiscard]] std::span<const Kernel> usable_kernels();

}  // namespace cjb
