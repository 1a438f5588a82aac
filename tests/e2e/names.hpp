// End-to-end checks of file names with characters that GBK lacks: Korean, an
// emoji, a Chinese character that only GB18030 encodes. Each comes into the
// path box the three ways a file comes in from outside (the file dialog, a
// drop, the program's start) and is split by both buttons; its parts are
// found beside it under names that follow it (한국어 데이터.txt gives
// 한국어 데이터—1.txt), with the lines that the model of the split gives.
#pragma once

#include "tests/e2e/checks.hpp"

namespace cjb::e2e {

// One program start for the dialog and the drop, one per name for the start.
// The files are made under C:\e2e-names-<pid> and removed with it.
void check_names(Report& report, const Options& options);

}  // namespace cjb::e2e
