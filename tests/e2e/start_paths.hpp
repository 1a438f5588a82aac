// End-to-end checks of a path given to the program at its start: what a
// file dropped on the program's icon, "Send To" or a shortcut does.
#pragma once

#include "tests/e2e/checks.hpp"

namespace cjb::e2e {

// One program start per case of a table: a path given as the program's
// argument is in the path box once the window shows, made full against the
// folder the program was started in; a name with a character that no text
// of the program holds (a lone surrogate, 䶮 and its kind) is refused with a
// box that shows it, and the path box stays empty. Names of every other
// character are split end to end in names.hpp.
void check_start_paths(Report& report, const Options& options);

}  // namespace cjb::e2e
