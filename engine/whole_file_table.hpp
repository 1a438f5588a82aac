// Method one in table mode: the content's first record is the header, its
// later records are cut into the parts, each part beginning with the header.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/content_pieces.hpp"
#include "engine/job_result.hpp"
#include "engine/part_writer.hpp"
#include "engine/split_methods.hpp"
#include "engine/table_header.hpp"
#include "engine/table_records.hpp"
#include "engine/whole_file_cuts.hpp"
#include "services/file_content.hpp"

namespace cjb {

// The end of a job in table mode, its records all handed over: once they
// are written, the last part is closed, and the summary says what was made;
// without a CR LF the content is looked at for an LF, as in plain mode.
template <typename Units, typename Failure>
JobResult end_whole_file_table(FileContent& content, PartWriter& writer, std::string_view text,
                               bool crlf_found, std::optional<std::int64_t> unclosed,
                               const Failure& failure) {
    if (!writer.wait_until_written() || !content.intact()) return failure();
    if (!writer.close_last_part()) return JobResult::failed(writer.failure());
    JobSummary made = writer.summary();
    made.table = true;
    made.unclosed_quote_line = unclosed;
    made.part_is_input = writer.wrote_the_input(content.text().size());
    made.crlf_found = crlf_found;
    if (!made.crlf_found && !text.empty()) {
        const char* hit = nullptr;
        made.lf_found =
            Units::find_all(text.data(), text.data() + text.size() - text.size() % Units::kUnit,
                            '\n', &hit, 1) == 1;
    }
    return JobResult::done(std::move(made));
}

// Cuts `text`, the content after its mark, into the parts in table mode: the
// header, its first record, then the others, each begun, and counted, as
// soon as a unit of it is seen, so that a record longer than a block goes in
// pieces as it is scanned, as a long line does.
template <typename Units>
JobResult split_whole_file_table(const SplitRequest& request, FileContent& content,
                                 PartWriter& writer, std::string_view text) {
    const auto failure = [&] { return failure_of(request, content, writer); };
    constexpr std::size_t kUnit = Units::kUnit;
    const std::size_t block = std::max(request.block_size / kUnit * kUnit, kUnit);
    const char* const end = text.data() + text.size();
    const char* const units_end = end - text.size() % kUnit;
    ContentPieces pieces(request, content, writer, text.data());

    // The header: up to its CR LF, the first outside a quoted field; its
    // delimiter is counted once its end is known.
    HeaderFinder<Units, TableLineEnd::crlf> header_search(false);
    const char* const header_lf = header_search.take(text.data(), units_end);
    const char* const header_end = header_lf ? header_lf - kUnit : units_end;
    std::optional<std::int64_t> unclosed;  // the line a quote left open began on
    if (!header_lf) {
        // All header, if anything; a quote it left open runs to the end.
        if (!pieces.hand_over_to(end) || !(text.empty() || writer.hand_over(Units::kLineEnd)))
            return failure();
        if (header_search.in_quoted_field())
            unclosed = static_cast<std::int64_t>(header_search.open_quote_line());
    } else {
        const std::string_view header(
            text.data(), static_cast<std::size_t>(header_end - text.data()) + 2 * kUnit);
        HeaderFinder<Units, TableLineEnd::crlf> header_count;
        static_cast<void>(header_count.take(text.data(), header_lf + kUnit));
        RecordFinder<Units::kLayout, TableLineEnd::crlf> finder(header_count.delimiter(),
                                                                header_search.lines() + 1);
        const char* record =
            header_end + 2 * kUnit;  // where the record that the next end ends began
        if (request.rule.unit != PartUnit::lines) {
            const CutEnd cut = with_unit(request.rule.unit, [&]<PartUnit kPart>() {
                if constexpr (kPart == PartUnit::lines) {
                    return CutEnd::failed;  // not reached: lines are cut below
                } else {
                    WholeFileCuts<Units, ContentPieces, kPart> cuts(
                        request, pieces, writer, record, end, header, writer.bytes_in_part());
                    return cuts.place_records(finder, record, units_end, end);
                }
            });
            if (cut == CutEnd::stopped) return writer.stopped(false);
            if (cut == CutEnd::failed) return failure();
            if (finder.in_quoted_field())
                unclosed = static_cast<std::int64_t>(finder.open_quote_line());
            return end_whole_file_table<Units>(content, writer, text,
                                               header_lf != nullptr || header_search.lines() > 1,
                                               unclosed, failure);
        }
        bool in_record = false;
        bool stop_between_parts = false;
        // A record begins at `at`: in a new part, after the header, when the
        // current one is full, which is whole once the bytes before `at` are
        // handed over; a stop asked for is taken there.
        const auto begin_record = [&](const char* at) {
            if (writer.room() == 0) {
                if (!pieces.hand_over_to(at)) return false;
                stop_between_parts = request.stop.stop_requested();
                if (stop_between_parts || !(writer.next_part() && writer.hand_over(header)))
                    return false;
            }
            writer.count_lines(1);
            in_record = true;
            return true;
        };
        // What the job ends with when begin_record returned false.
        const auto stopped_or_failed = [&] {
            return stop_between_parts ? writer.stopped(true) : failure();
        };
        for (const char* from = record; from < units_end;) {
            if (request.stop.stop_requested()) {
                // Between ranges, a part whose last record has ended and that
                // takes no more is whole once what is before `from` is handed
                // over: the next record, not begun, starts there.
                const bool whole = !in_record && writer.room() == 0;
                if (whole && !pieces.hand_over_to(from)) return failure();
                return writer.stopped(whole);
            }
            const char* const to =
                from + std::min(block, static_cast<std::size_t>(units_end - from));
            finder.take(from, to);
            // Each record seen in the range is begun; then its end and the
            // ends of the records the part still takes after it are taken at
            // once, each of those records begun and ended in the range.
            for (;;) {
                if (!in_record) {
                    if (record >= to) break;
                    if (!begin_record(record)) return stopped_or_failed();
                }
                const char* last = nullptr;
                const std::uint64_t ended =
                    finder.take_ends(1 + static_cast<std::uint64_t>(writer.room()), last);
                if (ended == 0) break;
                writer.count_lines(static_cast<std::int64_t>(ended - 1));
                in_record = false;
                record = last + kUnit;
            }
            if (to - pieces.run() >= static_cast<std::ptrdiff_t>(block) && !pieces.hand_over_to(to))
                return failure();
            from = to;
        }
        // A last odd byte after a record's end is a record of its own.
        if (!in_record && record < end && !begin_record(record)) return stopped_or_failed();
        // The last record has no line end: it gets its CR LF all the same.
        if (!pieces.hand_over_to(end) || !(!in_record || writer.hand_over(Units::kLineEnd)))
            return failure();
        if (finder.in_quoted_field())
            unclosed = static_cast<std::int64_t>(finder.open_quote_line());
    }
    // Lines were cut at the header's CR LF, or inside its quoted fields, if
    // anywhere.
    return end_whole_file_table<Units>(content, writer, text,
                                       header_lf != nullptr || header_search.lines() > 1, unclosed,
                                       failure);
}

}  // namespace cjb
