// Included before GoogleTest's own source when it is built for Windows
// (tests/CMakeLists.txt): its death tests start their child processes through
// cjb_create_process_until_it_runs (process_start.hpp) instead of
// CreateProcessA, which is its only call of it.
#pragma once

#include "process_start.hpp"

#define CreateProcessA cjb_create_process_until_it_runs
