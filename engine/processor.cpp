// The kernels this processor runs (processor.hpp): one check, before main.
#include "engine/processor.hpp"

namespace cjb {

namespace processor_detail {

namespace {

bool run_avx2() {
#ifdef CJB_SSE2
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
           __builtin_cpu_supports("pclmul");
#else
    return false;
#endif
}

}  // namespace

extern const bool avx2_usable = run_avx2();

}  // namespace processor_detail

std::span<const Kernel> usable_kernels() {
    static constexpr Kernel kAll[] = {Kernel::plain, Kernel::sse2, Kernel::avx2};
#ifdef CJB_SSE2
    return {kAll, processor_detail::avx2_usable ? 3u : 2u};
#else
    return {kAll, 1};
#endif
}

}  // namespace cjb
