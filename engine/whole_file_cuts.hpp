// Inside method one: its lines (in table mode its records) placed into parts
// by megabytes or into a number of parts (part_rule.hpp). Each line is
// placed once its end is known, and only what is placed is handed over, so
// that a line that does not fit never has its first bytes in the part
// before; runs of placed lines still go to the writer whole, a block at a
// time. Every line but perhaps the last ends in CR LF here, so a line is as
// long written as it is in the content.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/part_rule.hpp"
#include "engine/part_writer.hpp"
#include "engine/split_methods.hpp"

namespace cjb {

// How placing the lines ended.
enum class CutEnd { placed, stopped, failed };

// Places lines into parts for one job: `pieces` hands the content over in
// order (ContentPieces of whole_file_split.cpp), `start` is where the lines'
// content begins, `header` what every part after the first starts with
// after its mark (empty but in table mode).
template <typename Units, typename Pieces, PartUnit kPart>
class WholeFileCuts {
public:
    WholeFileCuts(const SplitRequest& request, Pieces& pieces, PartWriter& writer,
                  const char* start, const char* end, std::string_view header,
                  std::uint64_t mark_size)
        : request_(request),
          pieces_(pieces),
          writer_(writer),
          start_(start),
          header_(header),
          block_(std::max(request.block_size / Units::kUnit * Units::kUnit, Units::kUnit)),
          cutter_(request.rule, mark_size + header.size(),
                  static_cast<std::uint64_t>(end - start)) {}

    // The plain lines of [start, end): each ends at CR LF, the last where the
    // content ends, and gets its CR LF all the same.
    CutEnd place_lines(const char* end) {
        constexpr std::size_t kUnit = Units::kUnit;
        constexpr std::size_t kBatch = 64;  // CRs looked for at once
        const char* crs[kBatch];
        const char* line = start_;
        for (const char* p = start_; p < end;) {
            const char* const to = p + std::min(block_, static_cast<std::size_t>(end - p));
            std::int64_t found = 0;  // lines placed and not yet counted
            for (std::size_t seen = kBatch; seen == kBatch && p < to;) {
                seen = Units::find_all(p, to, '\r', crs, kBatch);
                for (std::size_t i = 0; i < seen; ++i) {
                    p = crs[i] + kUnit;
                    if (static_cast<std::size_t>(end - p) < kUnit || !Units::is(p, '\n')) continue;
                    p += kUnit;
                    if (cutter_.begins_part(offset(line), offset(p)) && !cut_before(line, found))
                        return CutEnd::failed;
                    ++found;
                    line = p;
                }
            }
            writer_.count_lines(found);
            p = std::max(p, to);
            if (const CutEnd cut = hand_over_placed(line); cut != CutEnd::placed) return cut;
        }
        return place_last(line, end);
    }

    // The records of [record, units_end), whose ends `finder` gives range
    // after range; a last odd byte after them is a record of its own. The
    // records that end where the part surely has room for them are counted
    // at once (take_ends); the others, near a part's end, one at a time.
    template <typename Finder>
    CutEnd place_records(Finder& finder, const char* record, const char* units_end,
                         const char* end) {
        constexpr std::size_t kBatch = 64;
        const char* ends[kBatch];
        for (const char* from = record; from < units_end;) {
            if (request_.stop.stop_requested()) return CutEnd::stopped;
            const char* const to =
                from + std::min(block_, static_cast<std::size_t>(units_end - from));
            std::int64_t found = 0;
            for (const char* p = from; p < to;) {
                const char* const settled = settled_end(p, to);
                if (settled > p) {
                    finder.take(p, settled);
                    const char* last = nullptr;
                    if (const std::uint64_t ended = finder.take_ends(UINT64_MAX, last);
                        ended != 0) {
                        found += static_cast<std::int64_t>(ended);
                        record = last + Units::kUnit;
                    }
                    p = settled;
                    continue;
                }
                const char* const near = p + std::min(kNear, static_cast<std::size_t>(to - p));
                finder.take(p, near);
                for (std::size_t taken = kBatch; taken == kBatch;) {
                    taken = finder.next_ends(ends, kBatch);
                    for (std::size_t i = 0; i < taken; ++i) {
                        const char* const next = ends[i] + Units::kUnit;
                        if (cutter_.begins_part(offset(record), offset(next)) &&
                            !cut_before(record, found))
                            return CutEnd::failed;
                        ++found;
                        record = next;
                    }
                }
                p = near;
            }
            writer_.count_lines(found);
            if (const CutEnd cut = hand_over_placed(record); cut != CutEnd::placed) return cut;
            from = to;
        }
        return place_last(record, end);
    }

private:
    // The bytes after a part's settled end whose records are placed one at a
    // time (whole units).
    static constexpr std::size_t kNear = 1024;

    std::uint64_t offset(const char* at) const { return static_cast<std::uint64_t>(at - start_); }

    // Where in [p, to] the records that the current part surely has room for
    // end: p when none does.
    const char* settled_end(const char* p, const char* to) const {
        std::uint64_t settled = cutter_.settled_to();
        settled -= settled % Units::kUnit;
        if (settled <= offset(p)) return p;
        return settled >= offset(to) ? to : start_ + settled;
    }

    // A new part begins with the line at `at`: the `found` lines before it
    // are counted into the part that ends there. False when writing failed.
    bool cut_before(const char* at, std::int64_t& found) {
        writer_.count_lines(std::exchange(found, 0));
        return pieces_.hand_over_to(at) && writer_.next_part() &&
               (header_.empty() || writer_.hand_over(header_));
    }

    // Hands over the placed lines, those before `placed`, once they are a
    // block long; asks for a stop then.
    CutEnd hand_over_placed(const char* placed) {
        if (placed - pieces_.run() < static_cast<std::ptrdiff_t>(block_)) return CutEnd::placed;
        if (request_.stop.stop_requested()) return CutEnd::stopped;
        return pieces_.hand_over_to(placed) ? CutEnd::placed : CutEnd::failed;
    }

    // The last line, from `line` to `end`, without its line end: placed with
    // it, if it holds anything, and everything handed over.
    CutEnd place_last(const char* line, const char* end) {
        const bool last = line < end;
        std::int64_t found = 0;
        if (last && cutter_.begins_part(offset(line), offset(end) + Units::kLineEnd.size()) &&
            !cut_before(line, found))
            return CutEnd::failed;
        writer_.count_lines(last ? 1 : 0);
        if (!pieces_.hand_over_to(end) || !(!last || writer_.hand_over(Units::kLineEnd)))
            return CutEnd::failed;
        return CutEnd::placed;
    }

    const SplitRequest& request_;
    Pieces& pieces_;
    PartWriter& writer_;
    const char* const start_;
    const std::string_view header_;
    const std::size_t block_;
    PartCutter<kPart> cutter_;
};

}  // namespace cjb
