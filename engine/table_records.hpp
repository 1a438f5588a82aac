// Inside the engine: the records of a table, for the split methods' table
// mode. The first line of the content is its header (found by the method's
// own line search, quotes not regarded); the rest is records. A record ends
// at the method's line end where that lies outside a quoted field. A field is
// quoted when a `"` is the first unit of its record or comes right after the
// delimiter; inside, `""` is a quote within the field, any other `"` closes
// it, and line ends are the field's own bytes. Any other `"` is an ordinary
// character (5" screen). The delimiter is whichever of TAB, comma, semicolon
// and vertical bar the header holds most often (ties to the earlier of these
// four); a header with none of them has none, and then only a `"` at a
// record's start opens a quoted field.
//
// How a method uses it:
//   1. It finds the header's line end as in plain mode and counts the
//      header's units, in as many pieces as it likes (DelimiterCount::count),
//      then makes a RecordFinder with the chosen delimiter.
//   2. It gives the finder the text after the header's line end, range after
//      range (take): the streaming split each block it reads, the whole-file
//      split the content in pieces of a block, or all of it at once. Ranges
//      are whole units, each continuing the text where the last one ended;
//      they need not lie one after the other in memory (a unit the reads cut
//      in two may come as a range of its own), and the finder keeps no
//      pointer into a range once the next one is taken.
//   3. It asks for record ends (next_end) until there are none in the range,
//      and cuts the parts between records as it cuts them between lines
//      now. next_end returns the LF that ends the record:
//        - TableLineEnd::lf (streaming): the record ends at that LF; a CR
//          right before it belongs to the line end, as a CR before any LF
//          does in plain mode (it may be the last unit of the last range, one
//          the method held back);
//        - TableLineEnd::crlf (whole-file): the unit before the LF is the CR
//          of the line end; it may be the last unit of the last range.
//   4. At the end of the text, in_quoted_field() says whether a quoted field
//      was left open; then the rest of the text was its record, and
//      open_quote_line() is the line the field began on, counted from 1 at
//      the first line of the file by the method's line ends.
//
// The search: outside quoted fields, the line search finds the next quote,
// and the LFs before it a few dozen at a time (find_units, line_search.hpp),
// so a table without quotes costs what its lines cost in plain mode and one
// look for a quote more. Where quotes are, the text is taken 64
// bytes at a time: its units are compared with quote, LF, delimiter and
// (for CR LF) CR at once, and which quotes open and close fields, and so
// which line ends lie outside them, is worked out for all 64 together, with
// a few instructions whatever the pattern of the quotes. A record end costs
// a few instructions more.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#ifndef NDEBUG
#include <cstdio>
#include <cstdlib>
#endif

#include "engine/line_search.hpp"

namespace cjb {

// Where the method ends lines: the streaming split at LF (one CR right
// before it belongs to the line end), the whole-file split at CR LF.
enum class TableLineEnd { lf, crlf };

// The delimiter of a table's fields; none when its header holds none of them.
enum class Delimiter : char { none = '\0', tab = '\t', comma = ',', semicolon = ';', bar = '|' };

// Counts the candidates for the delimiter over a header given in pieces of
// whole units, and chooses one.
template <UnitLayout kLayout>
class DelimiterCount {
public:
    // Counts each candidate by the line search, a few dozen at a time, so
    // that a header of any length is counted at the search's speed.
    void count(const char* from, const char* to) {
        constexpr char kCandidates[] = {'\t', ',', ';', '|'};
        constexpr std::size_t kBatch = 64;
        const char* hits[kBatch];
        for (std::size_t i = 0; i < 4; ++i) {
            for (const char* p = from; p < to;) {
                const std::size_t found = find_units<kLayout>(p, to, kCandidates[i], hits, kBatch);
                counts_[i] += found;
                if (found < kBatch) break;
                p = hits[kBatch - 1] + sizeof(SearchUnit<kLayout>);
            }
        }
    }

    // The most frequent of them, the earliest of a tie; none for none.
    Delimiter chosen() const {
        constexpr Delimiter kOrder[] = {Delimiter::tab, Delimiter::comma, Delimiter::semicolon, Delimiter::bar};
        Delimiter best = Delimiter::none;
        std::uint64_t most = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            if (counts_[i] > most) {
                most = counts_[i];
                best = kOrder[i];
            }
        }
        return best;
    }

private:
    std::uint64_t counts_[4] = {};
};

// The delimiter of a header held whole.
template <UnitLayout kLayout>
Delimiter delimiter_of(const char* from, const char* to) {
    DelimiterCount<kLayout> count;
    count.count(from, to);
    return count.chosen();
}

namespace table_detail {

// A window's units, one bit each at the bit of the unit's first byte: bit k
// for the unit at byte k of the window.
struct Masks {
    std::uint64_t quote = 0;
    std::uint64_t lf = 0;
    std::uint64_t delimiter = 0;
    std::uint64_t cr = 0;
};

// Bit k set where an odd number of the bits 0 to k of `x` are: inside a
// quoted field, if every quote opens or closes one.
inline std::uint64_t prefix_xor(std::uint64_t x) {
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}

// The bits set in `x`, without the processor's popcnt, which not every
// x86-64 has.
inline std::uint64_t count_bits(std::uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555u;
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return (x * 0x0101010101010101u) >> 56;
}

}  // namespace table_detail

template <UnitLayout kLayout, TableLineEnd kEnd>
class RecordFinder {
public:
    // `first_line`: the line of the file that the first range starts on
    // (the header is line 1). `kernel`: the tests choose each way of
    // searching the processor runs.
    explicit RecordFinder(Delimiter delimiter, std::uint64_t first_line = 2,
                          line_search_detail::Kernel kernel = line_search_detail::fastest_kernel())
        : delimiter_(delimiter),
          kernel_(kernel),
          line_(first_line)
#ifdef CJB_LINE_SEARCH_SSE2
          ,
          quote_needle_('"', '"'),
          lf_needle_('\n', '\n'),
          delimiter_needle_(static_cast<char>(delimiter), static_cast<char>(delimiter)),
          cr_needle_('\r', '\r')
#endif
    {
    }

    // The next range of the text, [from, to): whole units. The last range's
    // record ends must all have been asked for (next_end returned null).
    void take(const char* from, const char* to) {
#ifndef NDEBUG
        if (ends_ != 0 || at_ != to_) {
            std::fputs("RecordFinder::take: the last range still holds record ends nobody asked for\n", stderr);
            std::abort();
        }
#endif
        at_ = from;
        to_ = to - (to - from) % static_cast<std::ptrdiff_t>(kWidth);
        quote_ = nullptr;
        lfs_found_ = lfs_taken_ = 0;
        lfs_all_found_ = false;
    }

    // The LF that ends the next record in the range, or null when the range
    // holds no more record ends.
    [[nodiscard, gnu::always_inline]] const char* next_end() {
        if (ends_ != 0) return take_window_end();
        // The next of a batch of LFs outside quoted fields, most often a
        // record's end.
        if (lfs_taken_ < lfs_found_) {
            if (const char* end = take_lf()) return end;
        }
        return find_next_end();
    }

    // Whether the ranges taken so far end inside a quoted field.
    bool in_quoted_field() const { return inside_ != 0; }
    // The line that field began on.
    std::uint64_t open_quote_line() const { return open_base_ + table_detail::count_bits(open_ends_); }

private:
    static constexpr std::size_t kWidth = sizeof(SearchUnit<kLayout>);
    static constexpr std::size_t kWindow = 64;
    // The bit of each unit: its first byte's.
    static constexpr std::uint64_t kUnitBits = kWidth == 1 ? ~std::uint64_t{0} : 0x5555555555555555u;

    // next_end, once the record ends of the last window are all taken.
    const char* find_next_end() {
        for (;;) {
            if (ends_ != 0) return take_window_end();
            if (at_ == to_) return nullptr;
            if (in_windows_) {
#ifdef CJB_LINE_SEARCH_SSE2
                if (kernel_ == line_search_detail::Kernel::avx2) {
                    next_window_avx2();
                    continue;
                }
#endif
                next_window();
                continue;
            }
            // Outside quoted fields: the LFs up to the next quote, a batch
            // at a time.
            if (lfs_taken_ == lfs_found_) {
                if (!quote_ || quote_ < at_) {
                    const char* q = line_search_detail::find<kLayout, false>(kernel_, at_, to_, '"', '"');
                    quote_ = q ? q : to_;
                }
                if (!lfs_all_found_) {
                    lfs_found_ = line_search_detail::find_all<kLayout>(kernel_, at_, quote_, '\n', lfs_, kLfBatch);
                    lfs_taken_ = 0;
                    lfs_all_found_ = lfs_found_ < kLfBatch;
                    if (lfs_found_ != 0) continue;
                }
                // No LF left before the quote, or the range's end.
                lfs_found_ = lfs_taken_ = 0;
                lfs_all_found_ = false;
                pass_to(quote_);
                if (quote_ == to_) return nullptr;
                // Quotes: the windows work out what they open and close.
                in_windows_ = true;
                continue;
            }
            if (const char* end = take_lf()) return end;
        }
    }

    // Takes the next record end of the last window worked out.
    [[gnu::always_inline]] const char* take_window_end() {
        const int bit = std::countr_zero(ends_);
        ends_ &= ends_ - 1;
        ++line_;
        return window_ + bit;
    }

    // Takes the next LF of the batch: the record's end when it is a line end
    // of the method, else null.
    [[gnu::always_inline]] const char* take_lf() {
        const char* const hit = lfs_[lfs_taken_++];
        const bool line_end = kEnd == TableLineEnd::lf || (hit != at_ ? is(hit - kWidth, '\r') : last_cr_ != 0);
        at_ = hit + kWidth;
        may_open_ = line_end ? 1 : 0;
        last_quote_ = last_cr_ = 0;
        if (!line_end) return nullptr;
        ++line_;
        return hit;
    }

    // Moves over units up to `stop` that hold neither LF nor quote.
    void pass_to(const char* stop) {
        if (stop == at_) return;
        may_open_ = is(stop - kWidth, static_cast<char>(delimiter_)) ? 1 : 0;
        last_quote_ = 0;
        last_cr_ = is(stop - kWidth, '\r') ? 1 : 0;
        at_ = stop;
    }

    // Works out the next window of the range: its record ends, and the
    // state after it. The same by AVX2, 32 bytes at a time, for the
    // processors that have it (table_records.cpp).
    void next_window() {
        unsigned size;
        const char* window = window_bytes(size);
        work_out(masks_at(window), size);
    }
#ifdef CJB_LINE_SEARCH_SSE2
    void next_window_avx2();
#endif

    // The bytes of the next window, and how many of them are the range's: at
    // the end of the range, a copy of its last units followed by bytes that
    // are none of the characters looked for.
    const char* window_bytes(unsigned& size) {
        size = static_cast<unsigned>(std::min<std::ptrdiff_t>(to_ - at_, kWindow));
        if (size == kWindow) return at_;
        std::memset(tail_, 0, kWindow);
        std::memcpy(tail_, at_, size);
        return tail_;
    }

    // Works out the window of `size` bytes at at_ whose units are `m`.
    [[gnu::always_inline]] void work_out(const table_detail::Masks& m, unsigned size) {
        constexpr unsigned w = kWidth;
        const unsigned last = size - w;  // the last unit's bit
        const std::uint64_t line_ends = kEnd == TableLineEnd::lf ? m.lf : m.lf & (m.cr << w | last_cr_);
        const std::uint64_t inside_before = 0 - inside_;
        std::uint64_t quotes = m.quote;
        std::uint64_t inside;
        std::uint64_t opens;
        // Taking every quote to open or close a field (`""` closes and opens
        // again), `inside` is the state after each unit. Where a quote would
        // open a field but neither follows the delimiter nor begins a
        // record, it is an ordinary character: the first such is dropped and
        // the rest worked out again.
        for (;;) {
            inside = table_detail::prefix_xor(quotes) ^ inside_before;
            opens = quotes & ~(inside << w | inside_);
            // (A line end inside a field is never right before an open.)
            const std::uint64_t may_open = (m.delimiter | quotes | line_ends) << w | may_open_;
            const std::uint64_t ordinary = opens & ~may_open;
            if (ordinary == 0) break;
            quotes &= ~(ordinary & (~ordinary + 1));
        }
        const std::uint64_t ends = line_ends & ~inside;
        // A field left open at the end of the text is the last one opened:
        // at a quote that opens one, not at one after a closing quote (`""`
        // goes on with the field). Its line is counted when it is asked for.
        if (const std::uint64_t fields = opens & ~(quotes << w | last_quote_); fields != 0) {
            open_base_ = line_;
            open_ends_ = line_ends & ((std::uint64_t{1} << (63 - std::countl_zero(fields))) - 1);
        }
        // Line ends inside quoted fields; the record ends are counted as
        // they are asked for.
        if (const std::uint64_t inner = line_ends & inside; inner != 0) line_ += table_detail::count_bits(inner);

        inside_ = (inside >> last) & 1;
        last_quote_ = (quotes >> last) & 1;
        may_open_ = ((m.delimiter | quotes | line_ends) >> last) & 1;
        last_cr_ = (m.cr >> last) & 1;
        // No quote, and outside a field: the line search takes over again.
        in_windows_ = (m.quote | inside_) != 0;
        ends_ = ends;
        window_ = at_;
        at_ += size;
    }

    bool is(const char* unit, char ascii) const {
        return ascii != '\0' && line_search_detail::unit_at<kLayout>(unit) == static_cast<SearchUnit<kLayout>>(ascii);
    }

    // The units of the 64 bytes at `p`.
    table_detail::Masks masks_at(const char* p) const {
        table_detail::Masks m;
#ifdef CJB_LINE_SEARCH_SSE2
        if (kernel_ != line_search_detail::Kernel::plain) {
            using Needles = line_search_detail::Needles<kLayout, false>;
#pragma GCC unroll 4
            for (unsigned i = 0; i < kWindow; i += 16) {
                const __m128i text = Needles::load(p + i);
                m.quote |= bits(quote_needle_.hits(text)) << i;
                m.lf |= bits(lf_needle_.hits(text)) << i;
                m.delimiter |= bits(delimiter_needle_.hits(text)) << i;
                if (kEnd == TableLineEnd::crlf) m.cr |= bits(cr_needle_.hits(text)) << i;
            }
            // With none, the needle is NUL, which is no delimiter.
            if (delimiter_ == Delimiter::none) m.delimiter = 0;
            m.quote &= kUnitBits;
            m.lf &= kUnitBits;
            m.delimiter &= kUnitBits;
            m.cr &= kUnitBits;
            return m;
        }
#endif
        for (unsigned i = 0; i < kWindow; i += kWidth) {
            const std::uint64_t bit = std::uint64_t{1} << i;
            if (is(p + i, '"')) m.quote |= bit;
            if (is(p + i, '\n')) m.lf |= bit;
            if (is(p + i, static_cast<char>(delimiter_))) m.delimiter |= bit;
            if (kEnd == TableLineEnd::crlf && is(p + i, '\r')) m.cr |= bit;
        }
        return m;
    }

#ifdef CJB_LINE_SEARCH_SSE2
    static std::uint64_t bits(__m128i hits) { return static_cast<std::uint32_t>(_mm_movemask_epi8(hits)); }
#endif

    char tail_[kWindow];  // the last window of a range (loads need no alignment)
    const Delimiter delimiter_;
    const line_search_detail::Kernel kernel_;
    std::uint64_t line_;  // the line of the unit at at_
    // The line the last quoted field began on: the line of the start of its
    // window and the line ends in that window before the field.
    std::uint64_t open_base_ = 0;
    std::uint64_t open_ends_ = 0;

    // The range: what is left of it, [at_, to_).
    const char* at_ = nullptr;
    const char* to_ = nullptr;
    // The last window worked out begins at window_; the record ends in it
    // not yet asked for, one bit each.
    const char* window_ = nullptr;
    std::uint64_t ends_ = 0;
    // Whether quotes are near: the windows look for the record ends.
    bool in_windows_ = false;
    // Outside quoted fields: the next quote of the range at or after at_
    // (to_ for none; null until looked for), and a batch of the LFs before
    // it, lfs_[lfs_taken_] on not yet taken.
    static constexpr std::size_t kLfBatch = 64;
    const char* quote_ = nullptr;
    const char* lfs_[kLfBatch];
    std::size_t lfs_found_ = 0;
    std::size_t lfs_taken_ = 0;
    bool lfs_all_found_ = false;  // lfs_ holds the last of the LFs before quote_

    // The state before at_, each 0 or 1 (the bit of a first unit).
    std::uint64_t inside_ = 0;          // inside a quoted field
    std::uint64_t may_open_ = 1;        // a quote may open a field: at a record's start, after the delimiter
    std::uint64_t last_quote_ = 0;      // after a quote that opened or closed a field (`""` goes on)
    std::uint64_t last_cr_ = 0;         // after a CR

#ifdef CJB_LINE_SEARCH_SSE2
    line_search_detail::Needles<kLayout, false> quote_needle_;
    line_search_detail::Needles<kLayout, false> lf_needle_;
    line_search_detail::Needles<kLayout, false> delimiter_needle_;
    line_search_detail::Needles<kLayout, false> cr_needle_;
#endif
};

}  // namespace cjb
