// Inside the engine: how the record finder of table mode (table_records.hpp)
// works out which quotes of a window of 64 bytes open and close fields, and
// so which of its line ends lie outside them, for all of its units at once,
// and what it carries from one window to the next.
#pragma once

#include <bit>
#include <cstdint>

#include "engine/line_search.hpp"
#include "engine/table_delimiter.hpp"
#include "engine/table_windows.hpp"

namespace cjb {
namespace table_detail {

// What the finder knows before a window's first unit: the flags are each 0
// or 1 (the bit of a first unit).
struct WindowState {
    std::uint64_t inside = 0;  // inside a quoted field
    std::uint64_t may_open =
        1;  // a quote may open a field: at a record's start, after the delimiter
    std::uint64_t last_quote = 0;  // after a quote that opened or closed a field (`""` goes on)
    std::uint64_t last_cr = 0;     // after a CR
    std::uint64_t line = 0;        // the line of the window's first unit
};

// The window the last quoted field began in: the line of its start, its
// line ends and the quotes in it that open a field, the field's the last.
struct OpenField {
    std::uint64_t window_line = 0;
    std::uint64_t line_ends = 0;
    std::uint64_t fields = 0;

    // The line that field began on: its window's, and the line ends in the
    // window before it.
    std::uint64_t line() const {
        const int field = 63 - std::countl_zero(fields);
        return window_line + count_bits(line_ends & ((std::uint64_t{1} << field) - 1));
    }
};

template <UnitLayout kLayout, TableLineEnd kEnd>
struct QuotedWindows {
    static constexpr unsigned kWidth = sizeof(SearchUnit<kLayout>);

    // The state after a window without a quote, outside quoted fields, that
    // ends before `p`.
    [[gnu::always_inline]] static void settle_after_plain(const char* p, WindowState& s,
                                                          Delimiter delimiter) {
        const char* const last = p - kWidth;
        s.may_open = (is(last, '\n') && (kEnd == TableLineEnd::lf || is(last - kWidth, '\r'))) ||
                     is(last, static_cast<char>(delimiter));
        s.last_quote = 0;
    }

    // The record ends of the window of `size` bytes at `p`, whose quotes,
    // LFs and CRs are `m`, and the state after it; `open` the window the last
    // quoted field began in; `ended`: the records ended before it that
    // s.line does not count yet.
    template <typename Compare>
    [[gnu::always_inline]] static std::uint64_t window_ends(const char* p, unsigned size,
                                                            const Masks& m, WindowState& s,
                                                            OpenField& open, Delimiter delimiter,
                                                            std::uint64_t ended) {
        constexpr unsigned w = kWidth;
        const unsigned last = size - w;  // the last unit's bit
        const std::uint64_t line_ends =
            kEnd == TableLineEnd::lf ? m.lf : m.lf & (m.cr << w | s.last_cr);
        s.last_cr = (m.cr >> last) & 1;
        if ((m.quote | s.inside) == 0) {
            // No quote, and outside a field: every line end ends a record.
            s.may_open = ((line_ends >> last) & 1) | is(p + last, static_cast<char>(delimiter));
            s.last_quote = 0;
            return line_ends;
        }
        const std::uint64_t delimiters =
            delimiter == Delimiter::none ? 0
                                         : Compare::delimiter_at(p, static_cast<char>(delimiter));
        const std::uint64_t inside_before = 0 - s.inside;
        std::uint64_t quotes = m.quote;
        std::uint64_t inside;
        std::uint64_t opens;
        // Taking every quote to open or close a field (`""` closes and opens
        // again), `inside` is the state after each unit. Where a quote would
        // open a field but neither follows the delimiter nor begins a
        // record, it is an ordinary character: the first such is dropped and
        // the rest worked out again.
        for (;;) {
            inside = Compare::prefix_xor(quotes) ^ inside_before;
            opens = quotes & ~(inside << w | s.inside);
            // (A line end inside a field is never right before an open.)
            const std::uint64_t may_open = (delimiters | quotes | line_ends) << w | s.may_open;
            const std::uint64_t ordinary = opens & ~may_open;
            if (ordinary == 0) break;
            quotes &= ~(ordinary & (~ordinary + 1));
        }
        // A field left open at the end of the text is the last one opened:
        // at a quote that opens one, not at one after a closing quote (`""`
        // goes on with the field). Its line is counted when it is asked for.
        if (const std::uint64_t fields = opens & ~(quotes << w | s.last_quote); fields != 0) {
            open.window_line = s.line + ended;
            open.line_ends = line_ends;
            open.fields = fields;
        }
        // Line ends inside quoted fields; the record ends are counted as
        // they are taken.
        if (const std::uint64_t inner = line_ends & inside; inner != 0)
            s.line += Compare::count(inner);
        s.inside = (inside >> last) & 1;
        s.last_quote = (quotes >> last) & 1;
        s.may_open = ((delimiters | quotes | line_ends) >> last) & 1;
        return line_ends & ~inside;
    }

    // Whether the unit at `unit` is `ascii`; never for the delimiter none.
    static bool is(const char* unit, char ascii) {
        return ascii != '\0' && line_search_detail::unit_at<kLayout>(unit) ==
                                    static_cast<SearchUnit<kLayout>>(ascii);
    }
};

}  // namespace table_detail
}  // namespace cjb
