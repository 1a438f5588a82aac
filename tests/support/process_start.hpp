// How the Windows tests start a process: a death test's child, and the
// program that the end-to-end driver runs.
//
// Under wine a new process can end during its start-up, before any of its
// own code has run; CreateProcess then fails with ERROR_INTERNAL_ERROR (on
// this project's test machine about once in 7,000 starts). GoogleTest takes
// any failure to start a death test's child as fatal to the whole test
// program, and its words go to the standard error it has just redirected to a
// file of its own, so the run ends inside a death test without a message. A
// process that ended there never ran: it is started again, a few times at
// most. Every other failure, and the last, is returned as it came and named
// on standard output, which the death tests do not capture.
#pragma once

#include <windows.h>

#include <cstdio>

namespace cjb::testing {

inline constexpr int kProcessStartAttempts = 5;

// Calls `start` (which returns what CreateProcess returns) until it
// succeeds, fails with an error other than ERROR_INTERNAL_ERROR, or has been
// called kProcessStartAttempts times. Returns the last result, with
// GetLastError() as that call left it.
template <class Start>
BOOL start_process_until_it_runs(Start start) {
    for (int attempt = 1;; ++attempt) {
        if (start()) return TRUE;
        const DWORD error = GetLastError();
        const bool again = error == ERROR_INTERNAL_ERROR && attempt < kProcessStartAttempts;
        std::printf("[ START    ] the new process %s (error %lu)%s\n",
                    again ? "ended during its start-up" : "could not be started",
                    static_cast<unsigned long>(error), again ? ": starting it again" : "");
        std::fflush(stdout);
        SetLastError(error);
        if (!again) return FALSE;
    }
}

}  // namespace cjb::testing

// CreateProcessA with the attempts above: what GoogleTest's death tests call
// (see death_test_start.hpp).
inline BOOL WINAPI cjb_create_process_until_it_runs(
    LPCSTR application, LPSTR command_line, LPSECURITY_ATTRIBUTES process_attributes,
    LPSECURITY_ATTRIBUTES thread_attributes, BOOL inherit_handles, DWORD flags, LPVOID environment,
    LPCSTR directory, LPSTARTUPINFOA startup, LPPROCESS_INFORMATION information) {
    return cjb::testing::start_process_until_it_runs([&] {
        return ::CreateProcessA(application, command_line, process_attributes, thread_attributes,
                                inherit_handles, flags, environment, directory, startup,
                                information);
    });
}
