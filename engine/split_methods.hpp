// Inside the engine: the two split methods, as a job runs them. Each reads
// its input, looks before its first part (before_first_part.hpp), begins the
// parts and fills them through the part writer. Asked to stop, or at a
// failure, each leaves its whole parts and removes the one it was writing
// (PartWriter::stopped, end_with); between parts it stops with the part it
// had just filled whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <string>

#include "engine/job_result.hpp"
#include "engine/part_rule.hpp"
#include "engine/job_window.hpp"
#include "engine/progress.hpp"

namespace cjb {

// What a method is given: everything the job read from the window, once.
struct SplitRequest {
    std::string path;         // the input, as the path box named it
    PartRule rule;            // lines (records) a part, megabytes a part, or parts
    bool table;               // table mode: the first record is every part's header
    std::size_t block_size;   // how much is read, and handed to the writer, at a time
    std::stop_token stop;     // asked between blocks and between parts
    ProgressMeter& progress;  // told the input's size, then each piece placed
    JobWindow& window;        // asked before a great many parts (before_first_part.hpp)
};

// In table mode the first record of the content (table_header.hpp) is a
// header, written whole after the mark at the start of every part and
// followed by CR LF; the rest is records (table_records.hpp), parted by the
// rule as lines are, never cut inside a quoted field, and the parts
// keep the input's extension. A part is begun only for a record. The
// result's summary says whether a quoted field was left open at the end, and
// on which line.

// Method two: the input read block by block and cut at every LF.
[[nodiscard]] JobResult streaming_split(const SplitRequest& request);

// Method one: the whole input held at once and cut at every CR LF.
[[nodiscard]] JobResult whole_file_split(const SplitRequest& request);

}  // namespace cjb
