// End-to-end checks of splitting: the two split buttons in the real window,
// the part files that their jobs leave beside the input, the boxes that tell
// of a failure, and closing the window while a job runs.
#pragma once

#include "tests/e2e/checks.hpp"
#include "tests/e2e/files.hpp"

namespace cjb::e2e {

// One program start for a table of jobs with each method: inputs of every
// kind of line end compared byte for byte with the parts that a model of the
// method expects, UTF-16 files as Excel writes them, read back as text too,
// a Chinese folder and file name, a read-only input, and failures (a part
// that cannot be written, an input that cannot be read, line counts
// refused), each followed by a job that works. Then one start for each way of
// closing the window (Esc, the close box, Alt+F4) during a long job on the
// large input, the methods taking turns, the question answered with 是. Every other file is made for the run under C:\e2e-split-<pid> and
// removed with it afterwards.
void check_splitting(Report& report, const Options& options, const LargeInput& large);

}  // namespace cjb::e2e
