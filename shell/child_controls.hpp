// The main window's controls as the system makes them: for each kind in the
// window's description, its window class and styles, the tooltips of those
// that have one, and the height an edit
// box needs to show a line of the window's font.
#pragma once

#include <windows.h>

#include "shell/window_description.hpp"

namespace cjb::shell {

// Creates the control `d` as a hidden child of `parent` at `place` (in the
// parent's pixels). An edit box takes as much text as the platform allows,
// with the caret at its start. Null when the platform refuses it.
HWND create_control(HWND parent, HINSTANCE instance, const ControlDescription& d,
                    const ControlRect& place);

// The widest a tooltip's line is, at 96 DPI: a long tip wraps.
inline constexpr int kTipWidth = 320;

// A tooltip for `control`, a child of `parent`, that shows `text` (GBK)
// when the mouse rests on it, wrapped at kTipWidth scaled to `dpi`. The
// tooltip is owned by `parent`, which destroys it. Null when the platform
// refuses it.
HWND create_tooltip(HWND parent, HINSTANCE instance, HWND control, const char* text, UINT dpi);

// Wraps the tooltip's lines at kTipWidth scaled to `dpi`, after a change of DPI.
void set_tooltip_width(HWND tooltip, UINT dpi);

// The height an edit box needs to show a line of text in `font` at `dpi`:
// the height of a Chinese character plus the sunken edge above and below it.
int edit_height_for(HFONT font, UINT dpi);

}  // namespace cjb::shell
