// Leaving the program while a job runs: closing the window then would end
// the jobs at their next block and leave their last parts half written, so
// the user is asked first. When no job runs, the window closes at once.
#pragma once

#include <windows.h>

#include "engine/split_runner.hpp"

namespace cjb::shell {

// The question, with 是 and 否.
inline constexpr const char* kLeaveDuringJob = "正在分隔，现在退出会留下不完整的文件。确定要退出吗？";

// Whether the window may close now: yes when no job runs, or when the jobs
// end within a moment (one whose button is usable again is on its way out);
// else the user is asked in a box owned by `window` (the warning icon, 否 the default) and
// only 是 lets it close. A box that cannot be shown lets it close, as the
// program always closed.
bool may_leave(HWND window, const SplitJobRunner& runner);

}  // namespace cjb::shell
