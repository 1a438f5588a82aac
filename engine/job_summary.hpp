// What a job that did its whole work made: the facts the words at its end
// are made of (the shell turns them into the balloon's title and text).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/job_window.hpp"
#include "engine/part_rule.hpp"

namespace cjb {

// The first and the last of a run of part files, by their paths.
struct PartRange {
    std::string first;
    std::string last;
};

// The part a job was writing when it stopped or failed: incomplete, so it is
// removed, and the words say whether that worked.
struct UnfinishedPart {
    std::int32_t number = 0;  // one more than the complete parts
    std::string path;
    bool removed = false;  // else it stays, incomplete
};

struct JobSummary {
    SplitMethod method = SplitMethod::streaming;
    std::int32_t parts =
        0;  // part files made: 1 or more (a stopped job: its whole parts, 0 or more)
    std::int64_t lines = 0;  // lines placed: the input's lines, as the method finds them
    std::int64_t most_lines_in_a_part = 0;  // of those, the most that one part holds
    PartRule rule;                          // how the parts were measured
    std::int32_t oversize_parts = 0;  // by megabytes: parts over the size, each one line too long
    // The job made one part, and it is the input byte for byte: every line
    // already ended in CR LF, the last one too.
    bool part_is_input = false;
    // Table mode: `lines` counts the records, the header not among them; and
    // when the input ended inside a quoted field, the line that field began
    // on (from 1 at the file's first line, by the method's line ends): from
    // there to the end was taken as one record.
    bool table = false;
    std::optional<std::int64_t> unclosed_quote_line;
    PartRange made;  // part 1 and the last part, as the job named them
    // Method one only: whether any line ended in CR LF and, when none did,
    // whether the input holds an LF all the same (its lines end in LF alone,
    // where method one does not cut).
    bool crlf_found = true;
    bool lf_found = false;
    // Parts that an earlier run left right beyond the last one: from part
    // `parts` + 1, when that one is a file, to the last of the run.
    std::optional<PartRange> leftovers;
    // A job that stopped on the user's request: `parts` counts its complete
    // parts (`made` names them when there are any), and this is the one it
    // was writing.
    std::optional<UnfinishedPart> unfinished;
    // A part holds more rows than a sheet of Excel does (kExcelRows): the
    // header and its records in table mode; otherwise its lines, for an
    // input named *.csv, which Excel opens by a double-click.
    bool too_many_rows_for_excel = false;
};

// The rows of one sheet of Excel, the header among them.
inline constexpr std::int64_t kExcelRows = 1048576;

// Names the parts of `summary` (its part count and table mode set) for the
// input at `path`, looks on the disk for the parts an earlier run left
// beyond them, and notes whether a part holds more rows than Excel opens.
void name_parts(JobSummary& summary, std::string_view path);

// Names the whole parts of a job that stopped on request (its part count and
// table mode set) for the input at `path`: part 1 and the last whole one,
// none when there is none.
void name_whole_parts(JobSummary& summary, std::string_view path);

}  // namespace cjb
