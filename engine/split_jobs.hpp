// Split jobs: one run of a split method, from the click to the report.
//
// A job greys its button, reads the line count, the path and the header
// checkbox from the window once, together (JobWindow::read_inputs), splits,
// makes its button usable again and tells the user what it made, what it
// left when it was stopped, or why it did not do its work; a job the user
// declined at the question before many parts tells nothing. The shell starts jobs through SplitJobRunner (split_runner.hpp);
// tests and the headless driver run them directly.
#pragma once

#include <cstddef>
#include <stop_token>

#include "engine/job_result.hpp"
#include "engine/job_window.hpp"
#include "engine/part_rule.hpp"

namespace cjb {

// How a job works, for tests that need to put line ends on every boundary
// and for benchmarks: the block read from the input and handed to the part
// writer at a time.
struct SplitTuning {
    std::size_t block_size = std::size_t{1} << 20;
    // The bytes of a megabyte for parts by size: small in the tests, so that
    // parts of a few "megabytes" fit a text of a few dozen bytes.
    std::uint64_t megabyte = kMegabyte;
};

// One whole job on the calling thread. `stop` asks it to stop between blocks
// or parts: it then ends with JobOutcome::stopped, its whole parts kept and
// the one it was writing removed, its button usable again and the user told
// (JobWindow::report_stopped). Asked before the job made its first part, it
// ends it with nothing made and nothing told (JobOutcome::declined), and
// asked before the job began, it leaves the window alone.
JobResult run_split_job(JobWindow& window, SplitMethod method, std::stop_token stop = {},
                        const SplitTuning& tuning = {});

}  // namespace cjb
