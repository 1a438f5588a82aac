// End-to-end checks of the window on a display at another scale than 96 DPI
// (run on a 144-DPI display: see run-e2e.sh).
#pragma once

#include "tests/e2e/checks.hpp"

namespace cjb::e2e {

// One program start on a display of options.dpi: the window is made for the
// display's DPI: the client area and every control the 96-DPI description
// scaled (within a pixel), every control's font the stock GUI font's face
// at the same size in points, every label's and button's text whole on one
// line in it, each choice of the unit list whole in its field and in the
// list opened. With a shot folder the screenshots "main-window" and
// "unit-list" (the list open) are taken.
void check_display_scale(Report& report, const Options& options);

}  // namespace cjb::e2e
