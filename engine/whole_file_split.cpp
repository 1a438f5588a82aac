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
// In table mode (whole_file_table.hpp) the header is the content's first
// record, up to its first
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
#include "engine/text_encoding.hpp"
#include "engine/content_pieces.hpp"
#include "engine/whole_file_cuts.hpp"
#include "engine/whole_file_table.hpp"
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
    summary.crlf_found =
        summary.lines > 1 || (text.size() >= crlf && text.size() % Units::kUnit == 0 &&
                              text.substr(text.size() - crlf) == Units::kLineEnd);
    if (summary.crlf_found || text.empty()) return;  // an empty text may have no bytes at all
    const char* hit = nullptr;
    summary.lf_found = Units::find_all(text.data(), text.data() + text.size(), '\n', &hit, 1) == 1;
}

// The end of a job in plain mode, its lines all handed over: once they are
// written, the last part is closed, and the summary says what was made.
template <typename Units, typename Failure>
JobResult end_text(FileContent& content, PartWriter& writer, std::string_view text,
                   const Failure& failure) {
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
[[gnu::noinline]] JobResult split_text_cut(const SplitRequest& request, FileContent& content,
                                           PartWriter& writer, std::string_view text) {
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
    if (request.rule.unit == PartUnit::files)
        return split_text_cut<Units, PartUnit::files>(request, content, writer, text);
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
            return first_stretch<Units, TableLineEnd::crlf>(body.substr(0, kWholeFileStretch),
                                                            request.table, records);
        };
        if (std::optional<JobResult> not_begun =
                before_first_part(request, text.size(), body.size(), count_stretch))
            return std::move(*not_begun);

        auto parts = begin_parts(request.path, request.table, request.rule);
        if (!parts) return std::move(parts).job_result();
        PartWriter& writer = **parts;
        request.progress.begin(text.size());
        if (!writer.begin_text(mark)) return writer.end_with(JobResult::failed(writer.failure()));
        request.progress.placed(mark.size());
        return writer.end_with(request.table
                                   ? split_whole_file_table<Units>(request, *content, writer, body)
                                   : split_text<Units>(request, *content, writer, body));
    });
}

}  // namespace cjb
