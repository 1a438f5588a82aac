// The exit status of a process that ended with exit code -1, as a parent
// process sees it: the whole code on Windows, its low byte elsewhere.
#pragma once

namespace cjb::testing {
#ifdef _WIN32
inline constexpr int kFatalExitStatus = -1;
#else
inline constexpr int kFatalExitStatus = 255;
#endif
}  // namespace cjb::testing
