// The line search in each layout of units, by each way of searching that
// the processor runs (the plain loop, SSE2, and AVX2 where it has it): the
// first hit at every place of ranges at every alignment and of every length
// up to a few steps of the search, UTF-16 units that hold a needle's byte
// out of step, and random texts against a plain loop, for the first hit and
// for every hit in turn. Under ASan every byte
// outside the range is poisoned, so a read past its end fails at once (one
// before its start, to the 8 bytes ASan tells apart).
#include "engine/line_search.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "unit/search_kernels.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace cjb {
namespace {

template <UnitLayout kLayout>
constexpr std::size_t kWidth = sizeof(SearchUnit<kLayout>);

using testing::kernel_name;
using testing::kernels;

// find_unit and find_either by one way of searching.
template <UnitLayout kLayout>
const char* find_one(Kernel kernel, const char* from, const char* to, SearchUnit<kLayout> a) {
    return line_search_detail::find<kLayout, false>(kernel, from, to, a, a);
}
template <UnitLayout kLayout>
const char* find_two(Kernel kernel, const char* from, const char* to, SearchUnit<kLayout> a,
                     SearchUnit<kLayout> b) {
    return line_search_detail::find<kLayout, true>(kernel, from, to, a, b);
}

// What each layout is searched for, and units that are not hits but fill
// the text around them: bytes near the needles' values (and with the top
// bit set, for a sign that goes astray), and UTF-16 units that hold the
// byte 0A or 0D themselves (上 is U+4E0A), in an order that puts a CR's or
// an LF's two bytes of the layout's byte order across two units.
template <UnitLayout kLayout>
struct Sample;
template <>
struct Sample<UnitLayout::bytes> {
    static constexpr char a = '\n', b = '"';
    static constexpr char decoys[] = {'a', '\x0B', '\x09', '\xB2', '\x8A', '\0', '\r', '\xA2'};
};
template <>
struct Sample<UnitLayout::utf16le> {
    static constexpr char16_t a = u'\n', b = u'\r';
    static constexpr char16_t decoys[] = {0x4E0A, 0x0A00, 0x4100, 0x0A41, 0x4100,
                                          0x0D0A, 0x0A0D, 0x0D00, 0x4100};
};
template <>
struct Sample<UnitLayout::utf16be> : Sample<UnitLayout::utf16le> {};

// Writes `unit` at `p` in the layout's byte order.
template <UnitLayout kLayout>
void put(char* p, SearchUnit<kLayout> unit) {
    if constexpr (kLayout == UnitLayout::bytes) {
        *p = unit;
    } else {
        const auto high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        p[0] = kLayout == UnitLayout::utf16le ? low : high;
        p[1] = kLayout == UnitLayout::utf16le ? high : low;
    }
}

// The plain loop the search must agree with: the first whole unit in
// [from, to) that is one of `needles`.
template <UnitLayout kLayout>
const char* reference(const char* from, const char* to, std::vector<SearchUnit<kLayout>> needles) {
    for (const char* p = from; to - p >= static_cast<std::ptrdiff_t>(kWidth<kLayout>);
         p += kWidth<kLayout>) {
        SearchUnit<kLayout> unit;
        if constexpr (kLayout == UnitLayout::bytes)
            unit = *p;
        else if constexpr (kLayout == UnitLayout::utf16le)
            unit = static_cast<char16_t>(static_cast<unsigned char>(p[0]) |
                                         static_cast<unsigned char>(p[1]) << 8);
        else
            unit = static_cast<char16_t>(static_cast<unsigned char>(p[0]) << 8 |
                                         static_cast<unsigned char>(p[1]));
        for (const auto needle : needles)
            if (unit == needle) return p;
    }
    return nullptr;
}

// A 64-byte aligned buffer that holds a range of text at a chosen offset,
// 64 bytes after its start, with room after it.
class Buffer {
public:
    static constexpr std::size_t kLongest =
        288;  // past the searches' first steps of 64 and 128 bytes
    static constexpr std::size_t kSize = 64 + 32 + kLongest + 64;

    Buffer() : storage_(std::make_unique<Storage>()) {}
    ~Buffer() { ASAN_UNPOISON_MEMORY_REGION(storage_->bytes, kSize); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    // The place `offset` bytes past a 64-byte boundary, with 64 bytes before it.
    char* at(std::size_t offset) { return storage_->bytes + 64 + offset; }

    // Every byte may be written.
    void open() { ASAN_UNPOISON_MEMORY_REGION(storage_->bytes, kSize); }

    // Every byte outside [from, to) is poisoned.
    void guard(const char* from, const char* to) {
        ASAN_POISON_MEMORY_REGION(storage_->bytes, kSize);
        ASAN_UNPOISON_MEMORY_REGION(from, static_cast<std::size_t>(to - from));
    }

    // Fills [from, to) with the layout's decoys.
    template <UnitLayout kLayout>
    void fill(char* from, const char* to) {
        const auto& decoys = Sample<kLayout>::decoys;
        for (std::size_t i = 0; to - from >= static_cast<std::ptrdiff_t>(kWidth<kLayout>);
             ++i, from += kWidth<kLayout>)
            put<kLayout>(from, decoys[i % std::size(decoys)]);
    }

private:
    struct alignas(64) Storage {
        char bytes[kSize];
    };
    std::unique_ptr<Storage> storage_;
};

template <UnitLayout kLayout>
using Layout = std::integral_constant<UnitLayout, kLayout>;

template <typename>
class LineSearchTest : public ::testing::Test {};

struct LayoutName {
    template <typename T>
    static std::string GetName(int) {
        switch (T::value) {
            case UnitLayout::bytes:
                return "Bytes";
            case UnitLayout::utf16le:
                return "Utf16Le";
            case UnitLayout::utf16be:
                return "Utf16Be";
        }
        return "";
    }
};

using Layouts = ::testing::Types<Layout<UnitLayout::bytes>, Layout<UnitLayout::utf16le>,
                                 Layout<UnitLayout::utf16be>>;
TYPED_TEST_SUITE(LineSearchTest, Layouts, LayoutName);

// Where `p` is in a range: its offset in bytes from the start, or -1 for none.
std::ptrdiff_t place(const char* from, const char* p) { return p ? p - from : -1; }

// In every range: `b` at one unit (or nowhere) and `a` in the last unit
// after it, among decoys, with `a` just outside the range at both ends. In
// UTF-16 a range of odd size ends in the first byte of a unit; that unit is
// `a`, and it is not the range's. Every length up to 96 bytes, a few steps
// of either width; beyond that one length in 7, which still ends the range
// at every place of the last step.
template <UnitLayout kLayout>
void find_at_every_place(Kernel kernel, Buffer& buffer) {
    constexpr std::size_t w = kWidth<kLayout>;
    constexpr auto a = Sample<kLayout>::a, b = Sample<kLayout>::b;
    for (std::size_t offset = 0; offset < 32; ++offset) {
        for (std::size_t length = 0; length <= Buffer::kLongest; length += length < 96 ? 1 : 7) {
            const std::size_t units = length / w;
            // hit == units: no `b` in the range.
            for (std::size_t hit = 0; hit <= units; ++hit) {
                char* const from = buffer.at(offset);
                char* const to = from + length;
                buffer.open();
                buffer.fill<kLayout>(from - 2 * w, from + units * w + 2 * w);
                put<kLayout>(from - w, a);
                put<kLayout>(from + units * w, a);
                const char* at_b = hit < units ? from + hit * w : nullptr;
                const char* at_a = units > 0 && hit != units - 1 ? from + (units - 1) * w : nullptr;
                if (at_b) put<kLayout>(from + hit * w, b);
                if (at_a) put<kLayout>(from + (units - 1) * w, a);
                const char* first = at_b ? at_b : at_a;

                buffer.guard(from, to);
                const auto where = [&] {
                    return "offset " + std::to_string(offset) + ", length " +
                           std::to_string(length) + ", b at " + std::to_string(place(from, at_b)) +
                           ", a at " + std::to_string(place(from, at_a));
                };
                ASSERT_EQ(place(from, find_one<kLayout>(kernel, from, to, a)), place(from, at_a))
                    << where();
                ASSERT_EQ(place(from, find_one<kLayout>(kernel, from, to, b)), place(from, at_b))
                    << where();
                ASSERT_EQ(place(from, find_two<kLayout>(kernel, from, to, a, b)),
                          place(from, first))
                    << where();
                ASSERT_EQ(place(from, find_two<kLayout>(kernel, from, to, b, a)),
                          place(from, first))
                    << where();
            }
        }
    }
}

TYPED_TEST(LineSearchTest, FindsTheFirstHitAtEveryAlignmentLengthAndPlace) {
    Buffer buffer;
    for (const Kernel kernel : kernels()) {
        // The plain loop, which the others take below their width, is
        // checked on its own by the random texts.
        if (kernel == Kernel::plain && kernels().size() > 1) continue;
        SCOPED_TRACE(kernel_name(kernel));
        find_at_every_place<TypeParam::value>(kernel, buffer);
        if (this->HasFatalFailure()) return;
    }
}

// Texts of whole units, built from the layout's decoys and needles in random
// order (half of them needles, or one in twenty), at every alignment and
// length up to a few of the searches' widest steps.
template <UnitLayout kLayout>
void agree_on_random_texts(Kernel kernel, Buffer& buffer) {
    constexpr std::size_t w = kWidth<kLayout>;
    constexpr auto a = Sample<kLayout>::a, b = Sample<kLayout>::b;
    const auto& decoys = Sample<kLayout>::decoys;
    std::mt19937 random(18);
    for (std::size_t offset = 0; offset < 32; ++offset) {
        for (std::size_t length = 0; length <= Buffer::kLongest; ++length) {
            for (const unsigned one_in : {4u, 40u}) {
                char* const from = buffer.at(offset);
                char* const to = from + length;
                buffer.open();
                for (char* p = from; to - p >= static_cast<std::ptrdiff_t>(w); p += w) {
                    const unsigned pick = random() % one_in;
                    put<kLayout>(p, pick == 0   ? a
                                    : pick == 1 ? b
                                                : decoys[random() % std::size(decoys)]);
                }
                buffer.guard(from, to);
                const auto where = [&] {
                    return "offset " + std::to_string(offset) + ", length " +
                           std::to_string(length) + ", a needle in " + std::to_string(one_in / 2);
                };
                ASSERT_EQ(place(from, find_one<kLayout>(kernel, from, to, a)),
                          place(from, reference<kLayout>(from, to, {a})))
                    << where();
                ASSERT_EQ(place(from, find_one<kLayout>(kernel, from, to, b)),
                          place(from, reference<kLayout>(from, to, {b})))
                    << where();
                ASSERT_EQ(place(from, find_two<kLayout>(kernel, from, to, a, b)),
                          place(from, reference<kLayout>(from, to, {a, b})))
                    << where();
            }
        }
    }
}

TYPED_TEST(LineSearchTest, AgreesWithAPlainLoopOnRandomTexts) {
    Buffer buffer;
    for (const Kernel kernel : kernels()) {
        SCOPED_TRACE(kernel_name(kernel));
        agree_on_random_texts<TypeParam::value>(kernel, buffer);
        if (this->HasFatalFailure()) return;
    }
}

// Every `a` in [from, to) by find_units in batches of `room`, each batch
// starting after the last hit of the one before.
template <UnitLayout kLayout>
std::vector<std::ptrdiff_t> all_by_batches(Kernel kernel, const char* from, const char* to,
                                           SearchUnit<kLayout> a, std::size_t room) {
    std::vector<std::ptrdiff_t> places;
    std::vector<const char*> hits(room);
    for (const char* p = from;;) {
        const std::size_t n =
            line_search_detail::find_all<kLayout>(kernel, p, to, a, hits.data(), room);
        for (std::size_t i = 0; i < n; ++i) places.push_back(hits[i] - from);
        if (n < room) return places;
        p = hits[n - 1] + kWidth<kLayout>;
    }
}

// The same, one unit at a time.
template <UnitLayout kLayout>
std::vector<std::ptrdiff_t> all_by_reference(const char* from, const char* to,
                                             SearchUnit<kLayout> a) {
    std::vector<std::ptrdiff_t> places;
    for (const char* p = from; (p = reference<kLayout>(p, to, {a})) != nullptr;
         p += kWidth<kLayout>)
        places.push_back(p - from);
    return places;
}

// Every hit, in batches of one, of a few, and of more than a range holds:
// texts as above, at every alignment and length up to a few of the widest
// steps, so that hits fall on every place of a step, of its last,
// overlapping one, and of a batch's end.
TYPED_TEST(LineSearchTest, FindUnitsGivesEveryHitInTurn) {
    constexpr UnitLayout kLayout = TypeParam::value;
    constexpr std::size_t w = kWidth<kLayout>;
    constexpr auto a = Sample<kLayout>::a, b = Sample<kLayout>::b;
    const auto& decoys = Sample<kLayout>::decoys;
    std::mt19937 random(64);
    Buffer buffer;
    for (const Kernel kernel : kernels()) {
        for (std::size_t offset = 0; offset < 32; ++offset) {
            for (std::size_t length = 0; length <= Buffer::kLongest; ++length) {
                for (const unsigned one_in : {3u, 40u}) {
                    char* const from = buffer.at(offset);
                    char* const to = from + length;
                    buffer.open();
                    // `a` just outside the range at both ends.
                    put<kLayout>(from - w, a);
                    put<kLayout>(to, a);
                    for (char* p = from; to - p >= static_cast<std::ptrdiff_t>(w); p += w) {
                        const unsigned pick = random() % one_in;
                        put<kLayout>(p, pick == 0   ? a
                                        : pick == 1 ? b
                                                    : decoys[random() % std::size(decoys)]);
                    }
                    buffer.guard(from, to);
                    const std::vector<std::ptrdiff_t> expected =
                        all_by_reference<kLayout>(from, to, a);
                    for (const std::size_t room : {1u, 3u, 64u}) {
                        SCOPED_TRACE(std::string(kernel_name(kernel)) + ", offset " +
                                     std::to_string(offset) + ", length " + std::to_string(length) +
                                     ", a needle in " + std::to_string(one_in) + ", batches of " +
                                     std::to_string(room));
                        ASSERT_EQ(all_by_batches<kLayout>(kernel, from, to, a, room), expected);
                    }
                }
            }
        }
    }
}

// What the engine calls: the fastest way, whatever the processor.
TYPED_TEST(LineSearchTest, FindUnitAndFindEitherSearchTheFastestWay) {
    constexpr UnitLayout kLayout = TypeParam::value;
    constexpr std::size_t w = kWidth<kLayout>;
    constexpr auto a = Sample<kLayout>::a, b = Sample<kLayout>::b;
    Buffer buffer;
    for (const std::size_t units : {0, 1, 7, 8, 15, 16, 17, 100}) {
        SCOPED_TRACE(std::to_string(units) + " units");
        char* const from = buffer.at(1);
        char* const to = from + units * w;
        buffer.open();
        buffer.fill<kLayout>(from, to);
        if (units > 0) put<kLayout>(to - w, a);
        buffer.guard(from, to);
        EXPECT_EQ(find_unit<kLayout>(from, to, a), units > 0 ? to - w : nullptr);
        EXPECT_EQ(find_unit<kLayout>(from, to, b), nullptr);
        EXPECT_EQ(find_either<kLayout>(from, to, b, a), units > 0 ? to - w : nullptr);
        const char* hits[2] = {};
        EXPECT_EQ(find_units<kLayout>(from, to, a, hits, 2), units > 0 ? 1u : 0u);
        EXPECT_EQ(hits[0], units > 0 ? to - w : nullptr);
    }
}

// UTF-16 units whose bytes hold 0A or 0D, alone and next to each other, so
// that a CR's or an LF's bytes appear across two units or in the wrong place
// of one; a needle of two bytes that are both not 00. Each row is run after
// 0 to 40 units of padding and at 32 alignments, so that it meets every
// place of the searches' steps of 16 and 32 bytes and their last,
// overlapping one.
TEST(LineSearch, Utf16UnitsThatOnlyHoldANeedlesByteAreNotHits) {
    struct Case {
        const char* name;
        UnitLayout layout;
        std::string text;  // bytes, whole units
        char16_t a, b;
        int hit;  // a byte offset into `text`, or -1
    };
    using std::string_literals::operator""s;
    constexpr auto le = UnitLayout::utf16le, be = UnitLayout::utf16be;
    const Case cases[] = {
        {"U+4E0A in LE", le, "\x0A\x4E\x0A\x4E\x0A\x4E"s, u'\n', u'\n', -1},
        {"U+4E0A in BE", be, "\x4E\x0A\x4E\x0A\x4E\x0A"s, u'\n', u'\n', -1},
        {"U+0A0D in LE", le, "\x0D\x0A\x0D\x0A"s, u'\r', u'\n', -1},
        {"U+0A0D in BE", be, "\x0A\x0D\x0A\x0D"s, u'\r', u'\n', -1},
        {"LE: CR LF bytes across two units, then LF", le, "\x41\x0D\x0A\x41\x0A\x00"s, u'\r', u'\n',
         4},
        {"BE: CR LF bytes across two units, then CR", be, "\x41\x00\x0D\x00\x0A\x41\x00\x0D"s,
         u'\r', u'\n', 6},
        {"LE: 0A 00 out of step", le, "\x00\x0A\x00\x41"s, u'\n', u'\n', -1},
        {"BE: 00 0A out of step", be, "\x41\x00\x0A\x41"s, u'\n', u'\n', -1},
        {"LE: 0D 00 out of step, then CR", le, "\x00\x0D\x00\x41\x0D\x00"s, u'\r', u'\r', 4},
        {"BE: 00 0D out of step, then CR", be, "\x41\x00\x0D\x41\x00\x0D"s, u'\r', u'\r', 4},
        {"LE: LF", le, "\x41\x00\x0A\x00"s, u'\n', u'\n', 2},
        {"BE: LF", be, "\x00\x41\x00\x0A"s, u'\n', u'\n', 2},
        {"LE: LF is not U+4E0A", le, "\x0A\x00\x0A\x4E"s, u'\u4E0A', u'\u4E0A', 2},
        {"BE: LF is not U+4E0A", be, "\x00\x0A\x4E\x0A"s, u'\u4E0A', u'\u4E0A', 2},
        {"LE: U+0A4E is not U+4E0A", le, "\x4E\x0A\x0A\x4E"s, u'\u4E0A', u'"', 2},
        {"BE: the quote before LF", be, "\x4E\x0A\x00\x22\x00\x0A"s, u'\n', u'"', 2},
    };
    Buffer buffer;
    for (const Kernel kernel : kernels()) {
        for (const Case& c : cases) {
            for (std::size_t padding = 0; padding <= 40; ++padding) {
                for (std::size_t offset = 0; offset < 32; ++offset) {
                    SCOPED_TRACE(std::string(kernel_name(kernel)) + ", " + c.name + ", after " +
                                 std::to_string(padding) + " units, offset " +
                                 std::to_string(offset));
                    char* const from = buffer.at(offset);
                    buffer.open();
                    // Spaces: 20 00 in LE, 00 20 in BE; neither byte is a needle's.
                    for (std::size_t i = 0; i < 2 * padding; ++i)
                        from[i] = (i % 2 == 0) == (c.layout == le) ? '\x20' : '\0';
                    c.text.copy(from + 2 * padding, c.text.size());
                    const char* const to = from + 2 * padding + c.text.size();
                    buffer.guard(from, to);
                    const char* found = c.layout == le ? find_two<le>(kernel, from, to, c.a, c.b)
                                                       : find_two<be>(kernel, from, to, c.a, c.b);
                    const std::ptrdiff_t expected =
                        c.hit < 0 ? -1 : static_cast<std::ptrdiff_t>(2 * padding) + c.hit;
                    EXPECT_EQ(place(from, found), expected);
                }
            }
        }
    }
}

}  // namespace
}  // namespace cjb
