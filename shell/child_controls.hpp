// The main window's controls as the system makes them: for each kind in the
// window's description, its window class and styles (a drop-down list with
// its choices), the tooltips of those that have one, the height an edit box
// needs to show a line of the window's font, and the height of a drop-down
// list closed.
#pragma once

#include <windows.h>

#include "shell/window_description.hpp"

namespace cjb::shell {

// Creates the control `d` as a hidden child of `parent` at `place` (in the
// parent's pixels). An edit box takes as much text as the platform allows,
// with the caret at its start; a drop-down list holds its choices, the first
// chosen, and `place`'s height is that of the list opened. Null when the
// platform refuses it.
HWND create_control(HWND parent, HINSTANCE instance, const ControlDescription& d,
                    const ControlRect& place);

// The widest a tooltip's line is, at 96 DPI: a long tip wraps.
inline constexpr int kTipWidth = 320;

// A tooltip owned by `parent`, which destroys it, with no tools yet, its
// lines wrapped at kTipWidth scaled to `dpi`. Null when the platform refuses
// it.
HWND create_tooltip_window(HWND parent, HINSTANCE instance, UINT dpi);

// A tooltip for `control`, a child of `parent`, that shows `text` (GBK)
// when the mouse rests on it, wrapped at kTipWidth scaled to `dpi`. The
// tooltip is owned by `parent`, which destroys it. Null when the platform
// refuses it.
HWND create_tooltip(HWND parent, HINSTANCE instance, HWND control, const char* text, UINT dpi);

// Wraps the tooltip's lines at kTipWidth scaled to `dpi`, after a change of DPI.
void set_tooltip_width(HWND tooltip, UINT dpi);

// Makes the drop-down list `list` `height` pixels tall when closed, its
// frame included: the field that shows the choice takes what the frame
// leaves. A list closed takes its height from its font, so this is called
// after each change of font.
void set_closed_height(HWND list, int height);

// The height an edit box needs to show a line of text in `font` at `dpi`:
// the height of a Chinese character plus the sunken edge above and below it.
int edit_height_for(HFONT font, UINT dpi);

}  // namespace cjb::shell
