// Method one: the whole input held in memory (a view of the file where it
// can be mapped, else one block it is read into) and cut at every CR LF in
// place. Lines that end in CR LF are their own output, so the part files are
// written straight from the content, in large pieces, and the input is held
// once, never copied as a whole.
//
// The input's first bytes decide its encoding (text_encoding.hpp): CR LF is
// then a pair of units of that encoding (line_units.hpp), and every part
// starts with the input's mark.
#include <algorithm>
#include <cstring>

#include "engine/line_units.hpp"
#include "engine/part_writer.hpp"
#include "engine/split_methods.hpp"
#include "engine/text_encoding.hpp"
#include "services/file_content.hpp"

namespace cjb {
namespace {

// The first CR LF whose CR has its byte 0D in [from, to), or null. The LF
// may lie at or after `to`, as long as it is before `end`; units start at
// even offsets from `base`.
template <typename Units>
const char* find_crlf(const char* base, const char* from, const char* to, const char* end) {
    while (from < to) {
        const char* cr = Units::find(base, from, to, end, '\r');
        if (!cr) return nullptr;
        if (cr + 2 * Units::kUnit <= end && Units::is(cr + Units::kUnit, '\n')) return cr;
        from = cr + Units::kUnit;
    }
    return nullptr;
}

// Cuts `text`, the content after its mark, into the parts.
template <typename Units>
JobResult split_text(const SplitRequest& request, FileContent& content, PartWriter& writer,
                     std::string_view text) {
    // The content is a view of the file itself. Should another program cut
    // the file shorter meanwhile, what was cut reads as NUL bytes (or fails
    // to be written): that is the input's failure, reported as such.
    const auto failure = [&] {
        static_cast<void>(writer.wait_until_written());  // failed() tells
        if (writer.failed() && content.intact()) return JobResult::failed(writer.failure());
        return JobResult::failed(read_failure(request.path, cut_short_error(request.path)));
    };

    // The bytes from `run` on are not yet handed over. Consecutive lines are
    // joined by exactly one CR LF in the content, so a run of them is one
    // piece for the writer. A run is handed over once it is a block long,
    // while its bytes, just scanned, are still in the processor's cache; a
    // line longer than a block goes in pieces as it is scanned, so that
    // writing keeps pace with scanning whatever the lines. A piece may end
    // in the middle of a unit: the writer only copies bytes.
    const char* const base = text.data();
    const char* const end = text.data() + text.size();
    const auto block = static_cast<std::ptrdiff_t>(request.block_size);
    const char* run = text.data();
    const auto hand_over = [&](const char* to) {
        const std::string_view piece(run, static_cast<std::size_t>(to - run));
        run = to;
        if (!content.intact() || !(piece.empty() || writer.hand_over(piece))) return false;
        request.progress.placed(piece.size());
        return true;
    };

    for (const char* line = text.data(); line < end;) {
        if (writer.room() == 0) {
            if (request.stop.stop_requested()) return JobResult::stopped();
            if (!hand_over(line) || !writer.next_part()) return failure();
        }
        writer.count_lines(1);
        // The line's end, looked for a block at a time.
        const char* crlf = nullptr;
        for (const char* from = line;;) {
            const char* to = from + std::min(block, end - from);
            crlf = find_crlf<Units>(base, from, to, end);
            if (crlf || to == end) break;
            if (request.stop.stop_requested()) return JobResult::stopped();
            if (!hand_over(to)) return failure();
            from = to;
        }
        if (!crlf) {
            // The last line has no line end: it gets its CR LF all the same,
            // after a last odd byte of an input cut in the middle of a unit.
            if (!hand_over(end) || !writer.hand_over(Units::kLineEnd)) return failure();
            break;
        }
        line = crlf + 2 * Units::kUnit;
        if (line - run >= block) {
            if (request.stop.stop_requested()) return JobResult::stopped();
            if (!hand_over(line)) return failure();
        }
    }
    if (run < end && !hand_over(end)) return failure();
    if (!writer.wait_until_written() || !content.intact()) return failure();
    if (!writer.close_last_part()) return JobResult::failed(writer.failure());
    return JobResult::done(writer.summary());
}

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
    const char* end = text.data() + text.size();
    summary.lf_found = Units::find(text.data(), text.data(), end, end, '\n') != nullptr;
}

}  // namespace

JobResult whole_file_split(const SplitRequest& request) {
    FileError error;
    std::optional<FileContent> content = read_file_content(request.path, error);
    if (!content) return JobResult::failed(read_failure(request.path, error));
    if (request.stop.stop_requested()) return JobResult::stopped();

    auto parts = begin_parts(request.path, request.lines_per_part);
    if (!parts) return std::move(parts).job_result();
    PartWriter& writer = **parts;

    const std::string_view text = content->text();
    request.progress.begin(text.size());
    const TextEncoding encoding = encoding_of(text.substr(0, kLongestMark));
    const std::string_view mark = byte_order_mark(encoding);
    if (!writer.begin_text(mark)) return JobResult::failed(writer.failure());
    request.progress.placed(mark.size());
    return with_units(encoding, [&]<typename Units>(Units) {
        JobResult result = split_text<Units>(request, *content, writer, text.substr(mark.size()));
        if (result.outcome == JobOutcome::done) note_line_ends<Units>(result.summary, text.substr(mark.size()));
        return result;
    });
}

}  // namespace cjb
