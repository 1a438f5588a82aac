// Inside the engine: the header of a table, for the split methods' table
// mode. The header is the table's first record: it ends at the method's
// first line end outside a quoted field, so that a header cell written on
// two lines (编号,"金额⏎(元)",备注) stays whole and starts every part whole.
// A `"` opens a quoted field at the start of the content or right after any
// of TAB, comma, semicolon and vertical bar (the delimiter is not known
// yet); inside, `""` is a quote and any other `"` closes the field. The
// delimiter of the records is then whichever of those four the header holds
// most often outside its quoted fields (table_delimiter.hpp). A header whose
// quote never closes runs to the end of the content.
//
// A method gives the finder the content after the mark range after range
// (take), each continuing where the last ended, until it returns the LF that
// ends the header; a range may end anywhere between units. The line ends
// are the method's: an LF for the streaming split (a CR right before it
// belongs to the line end), CR LF for the whole-file split.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/line_search.hpp"
#include "engine/table_delimiter.hpp"
#include "engine/table_windows.hpp"

namespace cjb {

template <typename Units, TableLineEnd kEnd>
class HeaderFinder {
public:
    // `counting`: whether the delimiters are counted on the way. A method
    // that holds the whole content finds the end first and counts over the
    // header alone afterwards, so that a content that is all header (a file
    // without the method's line end) is not counted for nothing.
    explicit HeaderFinder(bool counting = true) : counting_(counting) {}

    // Takes the next range of the content, [from, to), whole units: the LF
    // that ends the header, or null when the header goes on past the range.
    // Not called again once it has returned an LF.
    const char* take(const char* from, const char* to) {
        const char* p = from;
        while (p < to) {
            if (quote_pending_) {
                // The quote before `p` closed the field, unless this one
                // makes a `""` of it.
                quote_pending_ = false;
                if (Units::is(p, '"')) {
                    p += kUnit;
                    continue;
                }
                inside_ = false;
                may_open_ = false;
            }
            if (inside_) {
                const char* const quote = find_unit<kLayout>(p, to, '"');
                const char* const stop = quote ? quote : to;
                count_line_ends(p, stop);
                if (stop > p) last_cr_ = Units::is(stop - kUnit, '\r');
                if (!quote) return nullptr;
                quote_pending_ = true;
                last_cr_ = false;
                p = quote + kUnit;
                continue;
            }
            // A CR LF that the end of the last range cut in two.
            if (kEnd == TableLineEnd::crlf && last_cr_ && Units::is(p, '\n')) return p;
            // Outside quotes only a quote or the line end's first unit
            // matters: method one's bare LFs, which may be many in a file it
            // does not cut, are passed over by the search.
            const char* const hit = find_either<kLayout>(p, to, kLineEndUnit, '"');
            const char* const stop = hit ? hit : to;
            count_delimiters(p, stop);
            if (stop > p) {
                may_open_ = is_delimiter(stop - kUnit);
                last_cr_ = Units::is(stop - kUnit, '\r');
            }
            if (!hit) return nullptr;
            p = hit + kUnit;
            if (Units::is(hit, '"')) {
                if (may_open_) {
                    inside_ = true;
                    open_line_ = lines_;
                }
                may_open_ = false;
                last_cr_ = false;
                continue;
            }
            if (kEnd == TableLineEnd::lf) return hit;
            // A CR: the line end when an LF follows it.
            if (p < to && Units::is(p, '\n')) return p;
            may_open_ = false;
            last_cr_ = true;
        }
        return nullptr;
    }

    // The delimiter of the records: the most frequent of the four outside
    // the header's quoted fields.
    Delimiter delimiter() const { return delimiters_.chosen(); }
    // The lines the header spans by the method's line ends: 1, and one more
    // for each line end inside its quoted fields.
    std::uint64_t lines() const { return lines_; }
    // Whether the content so far ends inside a quoted field of the header,
    // and the line that field began on.
    bool in_quoted_field() const { return inside_ && !quote_pending_; }
    std::uint64_t open_quote_line() const { return open_line_; }

private:
    static constexpr UnitLayout kLayout = Units::kLayout;
    static constexpr std::size_t kUnit = Units::kUnit;
    // The unit a line end starts with: LF, or the CR of CR LF.
    static constexpr char kLineEndUnit = kEnd == TableLineEnd::lf ? '\n' : '\r';

    static bool is_delimiter(const char* unit) {
        return Units::is(unit, '\t') || Units::is(unit, ',') || Units::is(unit, ';') ||
               Units::is(unit, '|');
    }

    // Counts the delimiters in [from, to), outside quoted fields: a short
    // stretch unit by unit, a long one by the line search.
    void count_delimiters(const char* from, const char* to) {
        if (!counting_) return;
        if (to - from >= 64) return delimiters_.count(from, to);
        for (const char* p = from; p < to; p += kUnit) delimiters_.count_unit(p);
    }

    // Counts the method's line ends in [from, to), inside a quoted field.
    void count_line_ends(const char* from, const char* to) {
        constexpr std::size_t kBatch = 64;
        const char* lfs[kBatch];
        for (const char* p = from; p < to;) {
            const std::size_t found = Units::find_all(p, to, '\n', lfs, kBatch);
            for (std::size_t i = 0; i < found; ++i) {
                const bool after_cr = lfs[i] > from ? Units::is(lfs[i] - kUnit, '\r') : last_cr_;
                lines_ += kEnd == TableLineEnd::lf || after_cr;
            }
            if (found < kBatch) break;
            p = lfs[kBatch - 1] + kUnit;
        }
    }

    const bool counting_;
    DelimiterCount<kLayout> delimiters_;
    bool inside_ = false;  // in a quoted field
    bool quote_pending_ =
        false;              // inside, right after a quote: it closes the field or makes a `""`
    bool may_open_ = true;  // a quote here opens a field: at the start, after a delimiter
    bool last_cr_ = false;  // right after a CR
    std::uint64_t lines_ = 1;
    std::uint64_t open_line_ = 0;
};

}  // namespace cjb
