// Method one: the whole input held in memory (a view of the file where it
// can be mapped, else one block it is read into) and cut at every CR LF in
// place. Lines that end in CR LF are their own output, so the part files are
// written straight from the content, in large pieces, and the input is held
// once, never copied as a whole.
//
// The input's first bytes decide its encoding (text_encoding.hpp): CR LF is
// then a pair of units of that encoding (line_units.hpp), and every part
// starts with the input's mark.
//
// In table mode the header is the content's first record, up to its first
// CR LF outside a quoted field (table_header.hpp), and the record finder
// (table_records.hpp) gives the CR LFs that end records. The
// content is still handed over as it lies, in large pieces; each later part
// starts with the header and its CR LF, handed over from the content too.
//
// Before the parts begin, the content's first MiB tells how many there will
// be (before_first_part.hpp). A stop is taken between blocks, and between
// parts, where the part just filled is whole.
#include <algorithm>
#include <cstring>

#include "engine/before_first_part.hpp"
#include "engine/line_units.hpp"
#include "engine/part_writer.hpp"
#include "engine/split_methods.hpp"
#include "engine/table_header.hpp"
#include "engine/table_records.hpp"
#include "engine/text_encoding.hpp"
#include "engine/content_pieces.hpp"
#include "engine/whole_file_cuts.hpp"
#include "services/file_content.hpp"

namespace cjb {
namespace {

// Whether `text`, split into `summary.lines` lines, had a line end in CR LF,
// and when it had none, whether it holds an LF: a file of LF lines, which
// this method leaves whole. Lines are cut only at CR LF, so two lines or
// more had one; a single line had one only at its very end. Only a text
// without CR LF is searched, up to its first LF.
template <typename Units>
void note_line_ends(JobSummary& summary, std::string_view text) {
    constexpr std::size_t crlf = 2 * Units::kUnit;
    summary.crlf_found = summary.lines > 1 ||
                         (text.size() >= crlf && text.size() % Units::kUnit == 0 &&
                          text.substr(text.size() - crlf) == Units::kLineEnd);
    if (summary.crlf_found || text.empty()) return;  // an empty text may have no bytes at all
    const char* hit = nullptr;
    summary.lf_found = Units::find_all(text.data(), text.data() + text.size(), '\n', &hit, 1) == 1;
}

// The end of a job in plain mode, its lines all handed over: once they are
// written, the last part is closed, and the summary says what was made.
template <typename Units, typename Failure>
JobResult end_text(FileContent& content, PartWriter& writer, std::string_view text, const Failure& failure) {
    if (!writer.wait_until_written() || !content.intact()) return failure();
    if (!writer.close_last_part()) return JobResult::failed(writer.failure());
    JobSummary made = writer.summary();
    made.part_is_input = writer.wrote_the_input(content.text().size());
    note_line_ends<Units>(made, text);
    return JobResult::done(std::move(made));
}

// Cuts `text` into the parts by megabytes or into a number of parts; apart,
// so that the loop by lines keeps its registers to itself.
template <typename Units, PartUnit kPart>
[[gnu::noinline]] JobResult split_text_cut(const SplitRequest& request, FileContent& content, PartWriter& writer,
                                           std::string_view text) {
    const auto failure = [&] { return failure_of(request, content, writer); };
    ContentPieces pieces(request, content, writer, text.data());
    const char* const end = text.data() + text.size();
    WholeFileCuts<Units, ContentPieces, kPart> cuts(request, pieces, writer, text.data(), end, {},
                                                    writer.bytes_in_part());
    const CutEnd cut = cuts.place_lines(end);
    if (cut == CutEnd::stopped) return writer.stopped(false);
    if (cut == CutEnd::failed) return failure();
    return end_text<Units>(content, writer, text, failure);
}

// Cuts `text`, the content after its mark, into the parts.
template <typename Units>
JobResult split_text(const SplitRequest& request, FileContent& content, PartWriter& writer,
                     std::string_view text) {
    if (request.rule.unit == PartUnit::megabytes)
        return split_text_cut<Units, PartUnit::megabytes>(request, content, writer, text);
    if (request.rule.unit == PartUnit::files) return split_text_cut<Units, PartUnit::files>(request, content, writer, text);
    const auto failure = [&] { return failure_of(request, content, writer); };

    // Consecutive lines are joined by exactly one CR LF in the content, so a
    // run of them is one piece for the writer, cut only where a part ends.
    // The line ends are looked for a block at a time, and a run is handed
    // over once it is a block long, while its bytes, just scanned, are still
    // in the processor's cache; a line longer than a block goes in pieces as
    // it is scanned, so that writing keeps pace with scanning whatever the
    // lines. The search itself always starts at a unit, so the block is whole
    // units.
    constexpr std::size_t kUnit = Units::kUnit;
    const std::size_t block = std::max(request.block_size / kUnit * kUnit, kUnit);
    const char* const end = text.data() + text.size();
    ContentPieces pieces(request, content, writer, text.data());

    constexpr std::size_t kBatch = 64;  // CRs looked for at once
    const char* crs[kBatch];
    for (const char* p = text.data(); p < end;) {
        // The CR LFs whose CR lies in the next block, as many as the current
        // part still takes; the LF may lie past the block.
        const char* const to = p + std::min(block, static_cast<std::size_t>(end - p));
        const std::int64_t room = writer.room();
        std::int64_t found = 0;
        for (std::size_t seen = kBatch; seen == kBatch && found < room && p < to;) {
            seen = Units::find_all(p, to, '\r', crs, kBatch);
            for (std::size_t i = 0; i < seen && found < room; ++i) {
                p = crs[i] + kUnit;
                if (static_cast<std::size_t>(end - p) < kUnit || !Units::is(p, '\n')) continue;
                p += kUnit;
                ++found;
            }
        }
        if (found < room) p = std::max(p, to);  // every CR before `to` is seen
        writer.count_lines(found);
        if (found == room && p < end) {
            // The part is full, and a line follows.
            if (!pieces.hand_over_to(p)) return failure();
            if (request.stop.stop_requested()) return writer.stopped(true);
            if (!writer.next_part()) return failure();
        } else if (p - pieces.run() >= static_cast<std::ptrdiff_t>(block)) {
            if (!pieces.hand_over_to(p)) return failure();
            // The part still takes lines: it is not whole.
            if (p < end && request.stop.stop_requested()) return writer.stopped(false);
        }
    }
    if (!pieces.hand_over_to(end)) return failure();
    // The last line has no line end: it gets its CR LF all the same, after a
    // last odd byte of an input cut in the middle of a unit.
    const bool ends_in_crlf = text.size() % kUnit == 0 && text.ends_with(Units::kLineEnd);
    if (!text.empty() && !ends_in_crlf) {
        writer.count_lines(1);
        if (!writer.hand_over(Units::kLineEnd)) return failure();
    }
    return end_text<Units>(content, writer, text, failure);
}

// The end of a job in table mode, its records all handed over: once they
// are written, the last part is closed, and the summary says what was made;
// without a CR LF the content is looked at for an LF, as in plain mode.
template <typename Units, typename Failure>
JobResult end_table(FileContent& content, PartWriter& writer, std::string_view text, bool crlf_found,
                    std::optional<std::int64_t> unclosed, const Failure& failure) {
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
            Units::find_all(text.data(), text.data() + text.size() - text.size() % Units::kUnit, '\n', &hit, 1) == 1;
    }
    return JobResult::done(std::move(made));
}

// Cuts `text`, the content after its mark, into the parts in table mode: the
// header, its first record, then the others, each begun, and counted, as
// soon as a unit of it is seen, so that a record longer than a block goes in
// pieces as it is scanned, as a long line does.
template <typename Units>
JobResult split_table(const SplitRequest& request, FileContent& content, PartWriter& writer,
                      std::string_view text) {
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
        if (!pieces.hand_over_to(end) || !(text.empty() || writer.hand_over(Units::kLineEnd))) return failure();
        if (header_search.in_quoted_field())
            unclosed = static_cast<std::int64_t>(header_search.open_quote_line());
    } else {
        const std::string_view header(text.data(), static_cast<std::size_t>(header_end - text.data()) + 2 * kUnit);
        HeaderFinder<Units, TableLineEnd::crlf> header_count;
        static_cast<void>(header_count.take(text.data(), header_lf + kUnit));
        RecordFinder<Units::kLayout, TableLineEnd::crlf> finder(header_count.delimiter(), header_search.lines() + 1);
        const char* record = header_end + 2 * kUnit;  // where the record that the next end ends began
        if (request.rule.unit != PartUnit::lines) {
            const CutEnd cut = with_unit(request.rule.unit, [&]<PartUnit kPart>() {
                if constexpr (kPart == PartUnit::lines) {
                    return CutEnd::failed;  // not reached: lines are cut below
                } else {
                    WholeFileCuts<Units, ContentPieces, kPart> cuts(request, pieces, writer, record, end, header,
                                                                    writer.bytes_in_part());
                    return cuts.place_records(finder, record, units_end, end);
                }
            });
            if (cut == CutEnd::stopped) return writer.stopped(false);
            if (cut == CutEnd::failed) return failure();
            if (finder.in_quoted_field()) unclosed = static_cast<std::int64_t>(finder.open_quote_line());
            return end_table<Units>(content, writer, text, header_lf != nullptr || header_search.lines() > 1,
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
                if (stop_between_parts || !(writer.next_part() && writer.hand_over(header))) return false;
            }
            writer.count_lines(1);
            in_record = true;
            return true;
        };
        // What the job ends with when begin_record returned false.
        const auto stopped_or_failed = [&] { return stop_between_parts ? writer.stopped(true) : failure(); };
        for (const char* from = record; from < units_end;) {
            if (request.stop.stop_requested()) {
                // Between ranges, a part whose last record has ended and that
                // takes no more is whole once what is before `from` is handed
                // over: the next record, not begun, starts there.
                const bool whole = !in_record && writer.room() == 0;
                if (whole && !pieces.hand_over_to(from)) return failure();
                return writer.stopped(whole);
            }
            const char* const to = from + std::min(block, static_cast<std::size_t>(units_end - from));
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
                const std::uint64_t ended = finder.take_ends(1 + static_cast<std::uint64_t>(writer.room()), last);
                if (ended == 0) break;
                writer.count_lines(static_cast<std::int64_t>(ended - 1));
                in_record = false;
                record = last + kUnit;
            }
            if (to - pieces.run() >= static_cast<std::ptrdiff_t>(block) && !pieces.hand_over_to(to)) return failure();
            from = to;
        }
        // A last odd byte after a record's end is a record of its own.
        if (!in_record && record < end && !begin_record(record)) return stopped_or_failed();
        // The last record has no line end: it gets its CR LF all the same.
        if (!pieces.hand_over_to(end) || !(!in_record || writer.hand_over(Units::kLineEnd))) return failure();
        if (finder.in_quoted_field()) unclosed = static_cast<std::int64_t>(finder.open_quote_line());
    }
    // Lines were cut at the header's CR LF, or inside its quoted fields, if
    // anywhere.
    return end_table<Units>(content, writer, text, header_lf != nullptr || header_search.lines() > 1, unclosed,
                            failure);
}

}  // namespace

JobResult whole_file_split(const SplitRequest& request) {
    FileError error;
    std::optional<FileContent> content = read_file_content(request.path, error);
    if (!content) return JobResult::failed(read_failure(request.path, error));

    const std::string_view text = content->text();
    const TextEncoding encoding = encoding_of(text.substr(0, kLongestMark));
    const std::string_view mark = byte_order_mark(encoding);
    const std::string_view body = text.substr(mark.size());
    return with_units(encoding, [&]<typename Units>(Units) {
        const auto count_stretch = [&](bool records) {
            return first_stretch<Units, TableLineEnd::crlf>(body.substr(0, kWholeFileStretch), request.table, records);
        };
        if (std::optional<JobResult> not_begun = before_first_part(request, text.size(), body.size(), count_stretch))
            return std::move(*not_begun);

        auto parts = begin_parts(request.path, request.table, request.rule);
        if (!parts) return std::move(parts).job_result();
        PartWriter& writer = **parts;
        request.progress.begin(text.size());
        if (!writer.begin_text(mark)) return writer.end_with(JobResult::failed(writer.failure()));
        request.progress.placed(mark.size());
        return writer.end_with(request.table ? split_table<Units>(request, *content, writer, body)
                                             : split_text<Units>(request, *content, writer, body));
    });
}

}  // namespace cjb
