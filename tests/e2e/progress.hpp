// End-to-end checks of how far a long job has come, as the user sees it in
// the real window: the running job's greyed button shows rising percentages
// under the method's name, and its own caption comes back when the job ends.
#pragma once

#include "tests/e2e/checks.hpp"
#include "tests/e2e/files.hpp"

namespace cjb::e2e {

// One program start, a job of each method on the large input (files.hpp) in
// turn: at least two rising percentages on the greyed button and nothing
// else on it, its caption exactly as before at the end, the other button
// untouched, no box. The second job runs after the program has been sent
// "TaskbarButtonCreated" as the shell sends it (wine never does), so that it
// also goes through the real taskbar calls. With a shot folder, the screen is
// held for the screenshot "job-progress" during the first job. Each job
// first removes the parts it finds beside the input.
void check_progress(Report& report, const Options& options, const LargeInput& large);

}  // namespace cjb::e2e
