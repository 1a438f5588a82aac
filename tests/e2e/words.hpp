// End-to-end checks of what the user is told, as the user meets it in the
// real window: a click on a path that names no file refused in a box that
// leaves the focus in the path box, a quoted path split, the balloon at the
// end of a job with the parts' names (and its warnings: method one on LF
// lines, parts an earlier run left), the question before a job of more than
// a thousand parts, the question before closing during a job and a stop that
// keeps the window, and the line count remembered from one start to the
// next.
#pragma once

#include "tests/e2e/checks.hpp"
#include "tests/e2e/files.hpp"

namespace cjb::e2e {

// Three program starts: one for the refusals, the balloons (with a shot
// folder, the screenshot "balloon" of the first) and the question before
// many parts, answered with 否; one for Esc during a long job on the large
// input answered with 停止，不退出 (the screenshot "question" while it is
// asked); and two, one after the other, for the line count kept between
// them. The files are made for the run under C:\e2e-words-<pid> and removed
// with it; the large input's parts are removed before its job.
void check_words(Report& report, const Options& options, const LargeInput& large);

}  // namespace cjb::e2e
