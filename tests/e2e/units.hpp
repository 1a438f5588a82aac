// End-to-end checks of the unit list beside the count box as the user meets
// it: opened with a click, its choices whole at the display's scale; each
// unit chosen with the mouse or the keys, and shown with its own count; a
// file split in each unit by both buttons, the parts byte for byte the
// model's; a size and a number of files refused in the unit's words; and the
// unit and the counts kept for the next start.
#pragma once

#include "tests/e2e/checks.hpp"

namespace cjb::e2e {

// Opens the unit list with a click, as the user does, and checks that the
// list opened shows its three choices whole in its font at `dpi`; with a shot
// folder, holds the screen for the screenshot "unit-list" of the window with
// the list open. Then a click on the choice shown closes the list, and the
// choice and the count stay as they were: 行, 3000000.
void check_unit_list_opened(Report& report, const Options& options, Session& session, UINT dpi);

// One program start for jobs in every unit (with the screenshot
// "unit-list"), then one to see what it kept. The files are made under
// C:\e2e-units-<pid> and removed with it; the settings are forgotten at the
// end, so that later starts begin as the first.
void check_units(Report& report, const Options& options);

}  // namespace cjb::e2e
