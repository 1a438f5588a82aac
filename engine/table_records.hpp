// Inside the engine: the records of a table, for the split methods' table
// mode. The first record of the content is its header (table_header.hpp);
// the rest is records. A record ends at the method's line end where that
// lies outside a quoted field. A field is quoted when a `"` is the first
// unit of its record or comes right after the delimiter; inside, `""` is a
// quote within the field, any other `"` closes it, and line ends are the
// field's own bytes. Any other `"` is an ordinary character (5" screen). The
// delimiter is whichever of TAB, comma, semicolon and vertical bar the header
// holds most often outside its quoted fields (ties to the earlier of these
// four); a header with none of them has none, and then only a `"` at a
// record's start opens a quoted field.
//
// How a method uses it:
//   1. It finds the header's end (HeaderFinder), then makes a RecordFinder
//      with the delimiter the header chose and the line after the header's.
//   2. It gives the finder the text after the header's line end, range after
//      range (take): the streaming split each block it reads, the whole-file
//      split the content in pieces of a block, or all of it at once. Ranges
//      are whole units, each continuing the text where the last one ended;
//      they need not lie one after the other in memory (a unit the reads cut
//      in two may come as a range of its own), and the finder keeps no
//      pointer into a range once the next one is taken.
//   3. It asks for record ends (next_end) until there are none in the range,
//      and cuts the parts between records as it cuts them between lines
//      now; or it takes as many as the part still holds at once
//      (take_ends), which gives their number and the last of them. Either
//      returns the LF that ends a record:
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
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/line_search.hpp"
#include "engine/processor.hpp"
#include "engine/table_delimiter.hpp"
#include "engine/table_quotes.hpp"
#include "engine/table_windows.hpp"
#include "services/checks.hpp"

namespace cjb {

namespace table_detail {

// What the windows' record ends are taken for: into `hits`, up to `room`;
// counted, up to `room` (hits null), the last in `last`; or, with no room,
// none: the windows stop at the first that holds record ends.
struct Take {
    const char** hits = nullptr;
    std::uint64_t room = 0;
    std::uint64_t taken = 0;
    const char* last = nullptr;
    // Counted: the window of the last ends counted, and those ends; `last`
    // is worked out from them once the windows stop.
    const char* last_window = nullptr;
    std::uint64_t last_ends = 0;

    enum class Mode { one_window, into_hits, counted };
    Mode mode() const {
        return hits ? Mode::into_hits : room != 0 ? Mode::counted : Mode::one_window;
    }
};
}  // namespace table_detail

template <UnitLayout kLayout, TableLineEnd kEnd>
class RecordFinder {
public:
    // `first_line`: the line of the file that the first range starts on
    // (the header is line 1). `kernel`: one this processor runs
    // (processor.hpp); the tests choose each.
    explicit RecordFinder(Delimiter delimiter, std::uint64_t first_line = 2,
                          Kernel kernel = fastest_kernel())
        : delimiter_(delimiter), kernel_(kernel) {
        state_.line = first_line;
    }

    // The next range of the text, [from, to): whole units. The last range's
    // record ends must all have been taken (next_end returned null, or
    // take_ends fewer than asked for).
    void take(const char* from, const char* to) {
#if CJB_CHECKS
        if (ends_ != 0 || at_ != to_) {
            std::fputs(
                "RecordFinder::take: the last range still holds record ends nobody asked for\n",
                stderr);
            std::abort();
        }
#endif
        at_ = from;
        to_ = to - (to - from) % static_cast<std::ptrdiff_t>(kWidth);
    }

    // The LF that ends the next record in the range, or null when the range
    // holds no more record ends.
    [[nodiscard, gnu::always_inline]] const char* next_end() {
        if (ends_ != 0) return take_window_end();
        return find_next_end();
    }

    // The LFs that end the next records in the range, up to `room` of them
    // (room > 0), into hits[0], hits[1], ...: their number. Fewer than `room`
    // means the range holds no more.
    [[nodiscard]] std::size_t next_ends(const char** hits, std::size_t room) {
        table_detail::Take take;
        take.hits = hits;
        take.room = room;
        while (ends_ != 0 && take.taken < room) hits[take.taken++] = take_window_end();
        if (take.taken < room && at_ != to_) work_out(take);
        return static_cast<std::size_t>(take.taken);
    }

    // Takes the next record ends of the range, up to `most` of them (most >
    // 0), at once: how many were taken, and `last`, the LF of the last one
    // (left as it was for none). Fewer than `most` means the range holds no
    // more.
    [[nodiscard]] std::uint64_t take_ends(std::uint64_t most, const char*& last) {
        table_detail::Take take;
        take.room = most;
        take.last = last;
        for (;;) {
            // What a window left, one end at a time.
            while (ends_ != 0 && take.taken < most) {
                take.last = take_window_end();
                ++take.taken;
            }
            if (take.taken == most || at_ == to_) break;
            work_out(take);
        }
        last = take.last;
        return take.taken;
    }

    // Whether the ranges taken so far end inside a quoted field.
    bool in_quoted_field() const { return state_.inside != 0; }
    // The line that field began on.
    std::uint64_t open_quote_line() const { return open_.line(); }

private:
    static constexpr std::size_t kWidth = sizeof(SearchUnit<kLayout>);
    static constexpr std::size_t kWindow = 64;
    static constexpr unsigned kLastBit = kWindow - kWidth;  // the last unit's bit in a full window
    using Quotes = table_detail::QuotedWindows<kLayout, kEnd>;

    const char* find_next_end() {
        while (ends_ == 0) {
            if (at_ == to_) return nullptr;
            table_detail::Take one;  // stops at the first window with record ends
            work_out(one);
        }
        return take_window_end();
    }

    // Takes the next record end of the last window worked out.
    [[gnu::always_inline]] const char* take_window_end() {
        const int bit = std::countr_zero(ends_);
        ends_ &= ends_ - 1;
        ++state_.line;
        return window_ + bit;
    }

    // Works out the windows from at_ on, by the processor's way, taking
    // their record ends as `take` says, until it is done or the range is;
    // the ends of the last window that it did not take are left in ends_.
    void work_out(table_detail::Take& take) {
#ifdef CJB_SSE2
        if (kernel_ == Kernel::avx2) return work_out_avx2(take);
        if (kernel_ == Kernel::sse2)
            return windows_by<table_detail::Sse2Compare<kLayout, kEnd>>(take);
#endif
        windows_by<table_detail::PlainCompare<kLayout, kEnd>>(take);
    }

    // The windows, compiled for each way of taking.
    template <typename Compare>
    [[gnu::always_inline]] void windows_by(table_detail::Take& take) {
        using Mode = table_detail::Take::Mode;
        switch (take.mode()) {
            case Mode::one_window:
                return windows<Compare, Mode::one_window>(take);
            case Mode::into_hits:
                return windows<Compare, Mode::into_hits>(take);
            case Mode::counted:
                return windows<Compare, Mode::counted>(take);
        }
    }
#ifdef CJB_SSE2
    void work_out_avx2(table_detail::Take& take);
#endif

    // work_out, comparing by `Compare`. The state lives in registers
    // through the loop and goes back to the finder at its end.
    template <typename Compare, table_detail::Take::Mode kMode>
    [[gnu::always_inline]] void windows(table_detail::Take& shared) {
        table_detail::Take take = shared;  // in registers: the hits may be anywhere
        // The lines of the record ends taken are counted once, at the end.
        const std::uint64_t taken_before = take.taken;
        table_detail::WindowState s = state_;
        const char* const to = to_;
        const char* p = at_;
        const char* window = window_;
        std::uint64_t ends = 0;
        bool go_on = true;
        // Whether the last window had no quote and lay outside quoted
        // fields: whether a quote may open a field after it is worked out
        // only when it matters, from its last units.
        bool after_plain = false;
        while (go_on && to - p >= static_cast<std::ptrdiff_t>(kWindow)) {
            const table_detail::Masks m = Compare::lines_at(p);
            if ((m.quote | s.inside) == 0) {
                // Every line end ends a record, and nothing else changes.
                ends = kEnd == TableLineEnd::lf ? m.lf : m.lf & (m.cr << kWidth | s.last_cr);
                s.last_cr = (m.cr >> kLastBit) & 1;
                after_plain = true;
            } else {
                if (after_plain) Quotes::settle_after_plain(p, s, delimiter_);
                after_plain = false;
                ends = Quotes::template window_ends<Compare>(p, kWindow, m, s, open_, delimiter_,
                                                             take.taken - taken_before);
            }
            window = p;
            p += kWindow;
            if (ends != 0) go_on = put<Compare, kMode>(take, window, ends);
        }
        if (after_plain) Quotes::settle_after_plain(p, s, delimiter_);
        if (go_on && p != to) {
            // The range's last units, copied and followed by bytes that are
            // none of the characters looked for.
            using Plain = table_detail::PlainCompare<kLayout, kEnd>;
            const auto size = static_cast<unsigned>(to - p);
            std::memset(tail_, 0, kWindow);
            std::memcpy(tail_, p, size);
            window = p;
            ends =
                Quotes::template window_ends<Plain>(tail_, size, Plain::lines_at(tail_), s, open_,
                                                    delimiter_, take.taken - taken_before);
            p += size;
            if (ends != 0) put<Compare, kMode>(take, window, ends);
        }
        window_ = window;
        ends_ = ends;
        at_ = p;
        s.line += take.taken - taken_before;
        state_ = s;
        if (take.last_ends != 0)
            take.last = take.last_window + (63 - std::countl_zero(take.last_ends));
        take.last_ends = 0;
        shared = take;
    }

    // Takes the record ends `ends` of the window at `window` as `take` says;
    // those not taken stay in `ends`. Whether to go on with the next window.
    template <typename Compare, table_detail::Take::Mode kMode>
    [[gnu::always_inline]] static bool put(table_detail::Take& take, const char* window,
                                           std::uint64_t& ends) {
        using Mode = table_detail::Take::Mode;
        if constexpr (kMode == Mode::into_hits) {
            for (; ends != 0 && take.taken < take.room; ends &= ends - 1)
                take.hits[take.taken++] = window + std::countr_zero(ends);
            return take.taken < take.room;
        }
        if constexpr (kMode == Mode::one_window) return false;
        const std::uint64_t n = Compare::count(ends);
        if (n > take.room - take.taken) return false;
        take.taken += n;
        take.last_window = window;
        take.last_ends = ends;
        ends = 0;
        return take.taken < take.room;
    }

    char tail_[kWindow];  // the last window of a range (loads need no alignment)
    const Delimiter delimiter_;
    const Kernel kernel_;
    table_detail::WindowState state_;  // before at_
    table_detail::OpenField open_;     // kept in memory: the loop needs its registers for the rest
    // The range: what is left of it, [at_, to_).
    const char* at_ = nullptr;
    const char* to_ = nullptr;
    // The last window worked out begins at window_; the record ends in it
    // not yet taken, one bit each.
    const char* window_ = nullptr;
    std::uint64_t ends_ = 0;
};

}  // namespace cjb
