/*
 * Checks the retry loop of start_process_until_it_runs with a fake start that plays back a list of
 * errors. A start ending in ERROR_INTERNAL_ERROR is tried again, up to kProcessStartAttempts
 * times. Any other failure stops the loop at once and leaves its error as the last error.
 */
#include "support/process_start.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace cjb {
namespace {

// Each start fails with the next error of the list (0: it succeeds).
TEST(ProcessStart, StartsAgainOnlyAChildThatEndedInItsStartUp) {
    struct Case {
        const char* name;
        std::vector<DWORD> errors;
        BOOL started;
        int calls;
        DWORD last_error;
    };
    const Case cases[] = {
        {"at once", {0}, TRUE, 1, 0},
        {"after two ends in the start-up",
         {ERROR_INTERNAL_ERROR, ERROR_INTERNAL_ERROR, 0},
         TRUE,
         3,
         0},
        {"no such program", {ERROR_FILE_NOT_FOUND, 0}, FALSE, 1, ERROR_FILE_NOT_FOUND},
        {"another failure after an end in the start-up",
         {ERROR_INTERNAL_ERROR, ERROR_ACCESS_DENIED, 0},
         FALSE,
         2,
         ERROR_ACCESS_DENIED},
        {"every attempt ends in the start-up", std::vector<DWORD>(8, ERROR_INTERNAL_ERROR), FALSE,
         testing::kProcessStartAttempts, ERROR_INTERNAL_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        SetLastError(0);
        const BOOL started = testing::start_process_until_it_runs([&] {
            // Each call takes the next error in order; at throws if the loop calls more often than
            // its list holds.
            const DWORD error = c.errors.at(static_cast<std::size_t>(calls++));
            if (error == 0) return TRUE;
            SetLastError(error);
            return FALSE;
        });
        EXPECT_EQ(started, c.started);
        EXPECT_EQ(calls, c.calls);
        // Checked only after a failure, where the loop must leave the refusing call's error in
        // place.
        if (!c.started) {
            EXPECT_EQ(GetLastError(), c.last_error);
        }
    }
}

}  // namespace
}  // namespace cjb
