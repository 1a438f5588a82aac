// The ways of searching and comparing that this processor runs (the line
// search's and the record finder's kernels, processor.hpp), and their names,
// for tests that check each.
#pragma once

#include <span>

#include "engine/processor.hpp"

namespace cjb::testing {

inline std::span<const Kernel> kernels() { return usable_kernels(); }

inline const char* kernel_name(Kernel kernel) {
    switch (kernel) {
        case Kernel::plain:
            return "plain";
        case Kernel::sse2:
            return "SSE2";
        case Kernel::avx2:
            return "AVX2";
    }
    return "?";
}

}  // namespace cjb::testing
