// What a job looks at before it makes its first part: whether the disk of
// its input has room for the parts, and, when it would make a great many of
// them, the user's word. A job that cannot fit is refused, one the user
// declines makes nothing, and a stop asked by then ends it as quietly, since
// nothing was made.
//
// The number of parts is judged from the input's first stretch, which a
// method has read anyway (the streaming split its first block, the
// whole-file split the first MiB of its content): the input's size over the
// average length of the stretch's lines, as the method ends them, or in
// table mode of its records after the header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/job_result.hpp"
#include "engine/split_methods.hpp"
#include "engine/table_header.hpp"
#include "engine/table_records.hpp"

namespace cjb {

// A job that would make more parts than this asks the user first.
inline constexpr std::int64_t kPartsWithoutAsking = 1000;

// What the whole-file split judges the parts by: its content's first MiB.
inline constexpr std::size_t kWholeFileStretch = std::size_t{1} << 20;

// What a method saw of its input's first stretch: `head` bytes that hold no
// line of the count (a table's header), then `bytes` more and the line ends
// (in table mode the record ends) among them.
struct FirstStretch {
    std::uint64_t head = 0;
    std::uint64_t bytes = 0;
    std::int64_t line_ends = 0;
};

// The parts that a text of `text_bytes` bytes (after the input's mark)
// would make at `lines_per_part`, judged by its first stretch (of less than
// 4 GiB): the text past the head over the average length of the stretch's
// lines, a stretch without a line end being one line. 0 when the stretch
// holds nothing past its head.
std::int64_t estimated_parts(std::uint64_t text_bytes, const FirstStretch& stretch,
                             std::int64_t lines_per_part);

// `count` to two significant digits, a half up (15334 gives 15000, 1049
// 1000, 1050 1100): the number the question gives. Below 100, as it is.
std::int64_t rounded_to_two_digits(std::int64_t count);

// `bytes` as Explorer shows a size: in MB (1,048,576 bytes) below 1000 MB,
// else in GB, with three significant digits, cut rather than rounded:
// "512 MB", "3.25 MB", "1.49 GB", "15.2 GB", "152 GB"; no bytes at all
// are "0 MB".
std::string size_words(std::uint64_t bytes);

// The refusal of a job whose input of `input_size` bytes at `path` lies on
// a volume with less free than that, for the parts take at least the
// input's bytes: "磁盘空间不足：分卷至少需要 X，所在的磁盘只剩 Y。" (X and Y by
// size_words), no path, with the warning icon. None when there is room, or
// when the system cannot say how much there is.
std::optional<JobFailure> lack_of_room(std::string_view path, std::uint64_t input_size);

// The line ends in [from, to), whole units: LFs, or CR LFs whole in the
// range, as `kEnd` says.
template <typename Units, TableLineEnd kEnd>
std::int64_t line_ends_in(const char* from, const char* to) {
    constexpr std::size_t kUnit = Units::kUnit;
    constexpr std::size_t kBatch = 64;
    const char* hits[kBatch];
    std::int64_t ends = 0;
    for (std::size_t found = kBatch; found == kBatch;) {
        found = Units::find_all(from, to, kEnd == TableLineEnd::lf ? '\n' : '\r', hits, kBatch);
        if constexpr (kEnd == TableLineEnd::lf) {
            ends += static_cast<std::int64_t>(found);
        } else {
            for (std::size_t i = 0; i < found; ++i)
                ends += to - hits[i] >= static_cast<std::ptrdiff_t>(2 * kUnit) &&
                        Units::is(hits[i] + kUnit, '\n');
        }
        if (found > 0) from = hits[found - 1] + kUnit;
    }
    return ends;
}

// What `stretch`, the start of a text after its mark, holds: its line ends
// by the method's line end (`kEnd`: LF, or CR LF whole in the stretch). In
// table mode the header is its head, and after it are counted the record
// ends when `records`, else the line ends, of which the record ends are
// some (a cheaper look that tells as much when it finds few); none when the
// header goes on past the stretch. A last byte that is no whole unit is not
// looked at.
template <typename Units, TableLineEnd kEnd>
FirstStretch first_stretch(std::string_view stretch, bool table, bool records) {
    constexpr std::size_t kUnit = Units::kUnit;
    const char* from = stretch.data();
    const char* const to = from + (stretch.size() - stretch.size() % kUnit);
    FirstStretch seen;
    if (table) {
        HeaderFinder<Units, kEnd> header;
        const char* const header_lf = header.take(from, to);
        if (!header_lf) return {stretch.size(), 0, 0};
        from = header_lf + kUnit;
        seen.head = static_cast<std::uint64_t>(from - stretch.data());
        if (records) {
            RecordFinder<Units::kLayout, kEnd> finder(header.delimiter(), header.lines() + 1);
            finder.take(from, to);
            const char* last = nullptr;
            seen.line_ends = static_cast<std::int64_t>(finder.take_ends(UINT64_MAX, last));
        }
    }
    if (!table || !records) seen.line_ends = line_ends_in<Units, kEnd>(from, to);
    seen.bytes = stretch.size() - seen.head;
    return seen;
}

// Whether a job may begin its parts, once its input is open and measured
// (`input_size` bytes, `text_bytes` of them after its mark): none to go on;
// else the result it ends with, having made nothing. In this order: a stop
// already asked for ends it as declined (nothing to tell); a disk without
// room refuses it (lack_of_room); a job that would make more than
// kPartsWithoutAsking parts asks the window (JobWindow::confirm_many_parts,
// with the estimate to two digits: by lines from the first stretch, by
// megabytes from the input's size; into a number of parts that number), and
// a no ends it as declined; and a stop
// asked meanwhile ends it so too. `count_stretch(records)` gives the first
// stretch (first_stretch); it is called only when the text could make that
// many parts at all (every line takes a byte at least), and in table mode
// for its records only when its lines could make that many.
template <typename CountStretch>
std::optional<JobResult> before_first_part(const SplitRequest& request, std::uint64_t input_size,
                                           std::uint64_t text_bytes, CountStretch&& count_stretch) {
    if (request.stop.stop_requested()) return JobResult::declined();
    if (std::optional<JobFailure> refusal = lack_of_room(request.path, input_size))
        return JobResult::refused(std::move(*refusal));
    std::int64_t parts = 0;  // about as many as the job would make, when it may make that many
    const std::int64_t count = request.rule.value;
    switch (request.rule.unit) {
        case PartUnit::lines:
            if (text_bytes > static_cast<std::uint64_t>(kPartsWithoutAsking * count)) {
                parts = estimated_parts(text_bytes, count_stretch(false), count);
                if (parts > kPartsWithoutAsking && request.table)
                    parts = estimated_parts(text_bytes, count_stretch(true), count);
            }
            break;
        case PartUnit::megabytes: {
            const std::uint64_t budget = request.rule.budget();
            parts = static_cast<std::int64_t>((input_size + budget - 1) / budget);
            break;
        }
        case PartUnit::files:
            parts = count;
            break;  // exactly as many, or fewer
    }
    if (parts > kPartsWithoutAsking) {
        const std::int64_t shown =
            request.rule.unit == PartUnit::files ? parts : rounded_to_two_digits(parts);
        if (!request.window.confirm_many_parts(shown)) return JobResult::declined();
    }
    if (request.stop.stop_requested()) return JobResult::declined();
    return std::nullopt;
}

}  // namespace cjb
