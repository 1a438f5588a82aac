// The engine's copy of short runs: every size around each way it takes
// (none, 1, the overlapping moves of 2, 4 and 8, the 16-byte steps, memcpy
// from 256 on), from and to every alignment in 16 bytes, copies exactly the
// run and touches no byte beside it.
#include "engine/byte_copy.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace cjb {
namespace {

TEST(CopyBytes, CopiesTheRunAndNothingBesideIt) {
    constexpr std::size_t kSizes[] = {0,  1,  2,  3,  4,  5,  7,  8,   9,   15,  16,  17,  31,
                                      32, 33, 47, 48, 63, 64, 65, 100, 255, 256, 257, 1000};
    constexpr std::size_t kRoom = 1100;  // the largest size, the alignments, and a margin
    std::string source(kRoom, '\0');
    for (std::size_t i = 0; i < kRoom; ++i) source[i] = static_cast<char>(i * 7 + 1);
    for (const std::size_t size : kSizes) {
        for (std::size_t from = 0; from < 16; ++from) {
            for (std::size_t to = 0; to < 16; ++to) {
                SCOPED_TRACE("size " + std::to_string(size) + ", from +" + std::to_string(from) +
                             " to +" + std::to_string(to));
                std::string target(kRoom, '#');
                copy_bytes(target.data() + 16 + to, source.data() + from, size);
                std::string wanted(kRoom, '#');
                wanted.replace(16 + to, size, source, from, size);
                ASSERT_EQ(target, wanted);
            }
        }
    }
}

}  // namespace
}  // namespace cjb
