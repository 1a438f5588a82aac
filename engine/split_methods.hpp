// Inside the engine: the two split methods, as a job runs them. Each reads
// its input, begins the parts and fills them through the part writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <string>

#include "engine/job_result.hpp"
#include "engine/progress.hpp"

namespace cjb {

// What a method is given: everything the job read from the window, once.
struct SplitRequest {
    std::string path;             // the input, as the path box named it
    std::int64_t lines_per_part;  // 1 or more
    std::size_t block_size;       // how much is read, and handed to the writer, at a time
    std::stop_token stop;         // asked between blocks and between parts
    ProgressMeter& progress;      // told the input's size, then each piece placed
};

// Method two: the input read block by block and cut at every LF.
[[nodiscard]] JobResult streaming_split(const SplitRequest& request);

// Method one: the whole input held at once and cut at every CR LF.
[[nodiscard]] JobResult whole_file_split(const SplitRequest& request);

}  // namespace cjb
