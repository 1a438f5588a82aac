// Inside the engine: the line search's loops, written once and compiled for
// each instruction set, in a namespace of its own: the first unit of one or
// two needles in a range (find_first), and every unit of one, up to a
// number (find_every), with the needles they compare with (Needles).
//
// This file is included inside that namespace, once for each instruction
// set (no include guard): by line_search.hpp for SSE2 (line_search_detail::
// sse2), and by line_search_avx2.cpp for AVX2, in a region compiled for it.
// The namespace holds first what differs between them:
//   Register   the instruction set's register: __m128i, __m256i
//   mask(r)    the top bit of each byte of `r`, bit 0 for its first byte
// The rest is written once, with the compiler's operators on registers
// seen as bytes or as 16-bit lanes, which give the instruction set's own
// loads, compares and ORs. What it uses besides (UnitLayout, SearchUnit,
// kWidth, kUnitStarts, lane_of; <bit>, <cstddef>, <cstdint>, <cstring>)
// line_search.hpp has before.

inline constexpr std::ptrdiff_t kBytes = sizeof(Register);

// A register seen as bytes, or as 16-bit lanes.
using Bytes = char __attribute__((vector_size(kBytes)));
using Lanes = std::uint16_t __attribute__((vector_size(kBytes)));

// The same bits as another kind of register.
template <typename To, typename From>
To as(From bits) {
    return (To)bits;
}

// The register at `p`, which need not be aligned.
inline Register load(const char* p) {
    Register bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    return bytes;
}

// One or two needles spread over a register, each unit laid out as the text
// has it, and the comparison of a register of text with them.
template <UnitLayout kLayout, bool kTwo>
class Needles {
public:
    Needles(SearchUnit<kLayout> a, SearchUnit<kLayout> b) : a_(spread(a)), b_(spread(b)) {}

    // Every byte of a unit that is a needle set to FF, the others 00: a
    // UTF-16 unit is compared whole.
    Register hits(Register text) const {
        if constexpr (!kTwo) return equal(text, a_);
        return equal(text, a_) | equal(text, b_);
    }

    // One bit for each byte of the register at `p` (bit 0 for p[0]), set
    // where a unit is a needle: both bits of a UTF-16 unit.
    unsigned mask_at(const char* p) const { return mask(hits(load(p))); }

private:
    static Register spread(SearchUnit<kLayout> unit) {
        if constexpr (kLayout == UnitLayout::bytes) return as<Register>(Bytes{} + unit);
        return as<Register>(Lanes{} + lane_of<kLayout>(unit));
    }

    static Register equal(Register text, Register needle) {
        if constexpr (kLayout == UnitLayout::bytes)
            return as<Register>(as<Bytes>(text) == as<Bytes>(needle));
        return as<Register>(as<Lanes>(text) == as<Lanes>(needle));
    }

    Register a_;
    Register b_;
};

// Puts the places of the hits in `bits` (bit i for base[i]) into `hits`
// after the `count` already there, up to `room`; the new count.
[[nodiscard]] inline std::size_t put_hits(std::uint64_t bits, const char* base, const char** hits,
                                          std::size_t count, std::size_t room) {
    for (; bits != 0 && count < room; bits &= bits - 1)
        hits[count++] = base + std::countr_zero(bits);
    return count;
}

// The masks of the registers of 64 bytes (four of 16 bytes, or two of 32)
// as one mask, the first register's at bit 0.
template <typename... Masks>
std::uint64_t word_of(Masks... masks) {
    constexpr unsigned width = 64 / sizeof...(Masks);
    unsigned shift = 0;
    std::uint64_t word = 0;
    ((word |= std::uint64_t{masks} << shift, shift += width), ...);
    return word;
}

// The first unit in [from, to) that is a needle, or null. [from, to) holds
// at least one register of whole units. Every load lies inside the range:
// the first at `from`, the rest aligned to the register where the units
// allow it (for UTF-16, when `from` is at an even address), and the last one
// ends exactly at `to`, overlapping bytes already seen to have no hit.
template <UnitLayout kLayout, bool kTwo>
[[nodiscard]] const char* find_first(const char* from, const char* to,
                                     const Needles<kLayout, kTwo>& needles) {
    constexpr std::ptrdiff_t w = kBytes;
    // Most lines are short: their end is within the first register or so.
    if (const unsigned bits = needles.mask_at(from)) return from + std::countr_zero(bits);

    const auto misalignment = static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(from) % w);
    const char* p = from + w;
    if (misalignment % kWidth<kLayout> == 0) p -= misalignment;

    // The next three registers one at a time, where most other lines end.
    for (const char* near = p + 3 * w; p < near && to - p >= w; p += w)
        if (const unsigned bits = needles.mask_at(p)) return p + std::countr_zero(bits);

    // Long runs without a hit: four registers a step, one test for all four.
    while (to - p >= 4 * w) {
        const Register h0 = needles.hits(load(p));
        const Register h1 = needles.hits(load(p + w));
        const Register h2 = needles.hits(load(p + 2 * w));
        const Register h3 = needles.hits(load(p + 3 * w));
        if (mask((h0 | h1) | (h2 | h3)) != 0) {
            if constexpr (w == 16) {
                return p + std::countr_zero(word_of(mask(h0), mask(h1), mask(h2), mask(h3)));
            } else {
                const std::uint64_t low = word_of(mask(h0), mask(h1));
                if (low != 0) return p + std::countr_zero(low);
                return p + 64 + std::countr_zero(word_of(mask(h2), mask(h3)));
            }
        }
        p += 4 * w;
    }
    for (; to - p >= w; p += w)
        if (const unsigned bits = needles.mask_at(p)) return p + std::countr_zero(bits);
    if (p == to) return nullptr;
    // (to - w) starts a unit: the range is whole units from `from`.
    const unsigned bits = needles.mask_at(to - w);
    return bits ? to - w + std::countr_zero(bits) : nullptr;
}

// The units that are the needle in the 64 bytes at `p`, one bit each at
// their first byte.
template <UnitLayout kLayout>
std::uint64_t starts_at(const char* p, const Needles<kLayout, false>& needles) {
    if constexpr (kBytes == 16) {
        return word_of(needles.mask_at(p), needles.mask_at(p + 16), needles.mask_at(p + 32),
                       needles.mask_at(p + 48)) &
               kUnitStarts<kLayout>;
    } else {
        return word_of(needles.mask_at(p), needles.mask_at(p + 32)) & kUnitStarts<kLayout>;
    }
}

// Every unit in [from, to) that is the needle, up to `room` (room > 0):
// their places into hits[0], hits[1], ..., and their number. [from, to)
// holds at least 64 bytes of whole units. Four registers a step, one test
// for all four, and the hits of a step from a mask of 64 bytes at a time;
// the last step is the range's last 64 bytes, less the bits of those
// already seen.
template <UnitLayout kLayout>
[[nodiscard]] std::size_t find_every(const char* from, const char* to,
                                     const Needles<kLayout, false>& needles, const char** hits,
                                     std::size_t room) {
    constexpr std::ptrdiff_t w = kBytes;
    constexpr std::uint64_t starts = kUnitStarts<kLayout>;
    std::size_t count = 0;
    const char* p = from;
    for (; to - p >= 4 * w; p += 4 * w) {
        const Register h0 = needles.hits(load(p));
        const Register h1 = needles.hits(load(p + w));
        const Register h2 = needles.hits(load(p + 2 * w));
        const Register h3 = needles.hits(load(p + 3 * w));
        if (mask((h0 | h1) | (h2 | h3)) == 0) continue;
        if constexpr (w == 16) {
            const std::uint64_t word = word_of(mask(h0), mask(h1), mask(h2), mask(h3));
            count = put_hits(word & starts, p, hits, count, room);
        } else {
            count = put_hits(word_of(mask(h0), mask(h1)) & starts, p, hits, count, room);
            count = put_hits(word_of(mask(h2), mask(h3)) & starts, p + 64, hits, count, room);
        }
        if (count == room) return count;
    }
    // With registers of 32 bytes, 64 bytes may be left for a step of two.
    if (4 * w > 64 && to - p >= 64) {
        count = put_hits(starts_at(p, needles), p, hits, count, room);
        if (count == room) return count;
        p += 64;
    }
    if (p == to) return count;
    const char* last = to - 64;
    return put_hits(starts_at(last, needles) >> (p - last), p, hits, count, room);
}
