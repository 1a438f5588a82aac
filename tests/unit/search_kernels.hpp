// The ways of searching and comparing that this processor runs (the line
// search's and the record finder's kernels), for tests that check each.
#pragma once

#include <vector>

#include "engine/line_search.hpp"

namespace cjb::testing {

inline std::vector<line_search_detail::Kernel> kernels() {
    using line_search_detail::Kernel;
    std::vector<Kernel> all{Kernel::plain};
#ifdef CJB_LINE_SEARCH_SSE2
    all.push_back(Kernel::sse2);
    if (line_search_detail::avx2_usable) all.push_back(Kernel::avx2);
#endif
    return all;
}

inline const char* kernel_name(line_search_detail::Kernel kernel) {
    using line_search_detail::Kernel;
    switch (kernel) {
        case Kernel::plain: return "plain";
        case Kernel::sse2: return "SSE2";
        case Kernel::avx2: return "AVX2";
    }
    return "?";
}

}  // namespace cjb::testing
