// Inside the engine: the copy of a short run of bytes, such as a line that
// the streaming split copies to add its CR, without a call to the C
// runtime's memcpy. A hundred bytes or so at a time, a call costs more than
// the copy, and what it costs depends on the runtime: the one the Windows
// build calls under wine moves a copy's first and last bytes with string
// instructions, and took more of the processor than the search for the line
// ends on LF lines. Runs longer than a few hundred bytes go to memcpy,
// whose own loop is as fast as any.
#pragma once

#include <cstddef>
#include <cstring>

namespace cjb {

namespace byte_copy_detail {

// A move of N bytes. A memcpy of a fixed size is a load and a store that
// the compiler writes in place (16 bytes: one SSE2 register), never a call.
template <std::size_t N>
inline void move(char* to, const char* from) {
    std::memcpy(to, from, N);
}

// From this size on, the runtime's memcpy, in a call of its own: inlined
// into a caller that copies a few bytes of its own, it has the compiler warn
// of the sizes that the caller never gives it.
inline constexpr std::size_t kLong = 256;

[[gnu::noinline]] inline void copy_long(char* to, const char* from, std::size_t size) {
    std::memcpy(to, from, size);
}

}  // namespace byte_copy_detail

// Copies `size` bytes from `from` to `to`; the two runs do not overlap.
// Runs of 16 bytes and more go 16 bytes a step, the last step ending at the
// run's end (over bytes already copied); shorter runs in two moves of the
// widest size that fits, which overlap in the middle.
inline void copy_bytes(char* to, const char* from, std::size_t size) {
    using byte_copy_detail::move;
    if (size >= byte_copy_detail::kLong) {
        byte_copy_detail::copy_long(to, from, size);
    } else if (size >= 16) {
        for (std::size_t i = 0; i + 16 < size; i += 16) move<16>(to + i, from + i);
        move<16>(to + size - 16, from + size - 16);
    } else if (size >= 8) {
        move<8>(to, from);
        move<8>(to + size - 8, from + size - 8);
    } else if (size >= 4) {
        move<4>(to, from);
        move<4>(to + size - 4, from + size - 4);
    } else if (size >= 2) {
        move<2>(to, from);
        move<2>(to + size - 2, from + size - 2);
    } else if (size == 1) {
        *to = *from;
    }
}

}  // namespace cjb
