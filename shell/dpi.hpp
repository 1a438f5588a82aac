// The display scale. The window is described in the pixels of a display of
// 96 dots per inch (window_description.hpp); on the monitor it is on, every
// place and size is that times DPI/96, its font is the stock GUI font's face
// at the same size in points, and its icons are of the sizes the system asks
// for at that DPI. The per-DPI functions of the system (Windows 10 1607 and
// later) are looked up at run time, so that older systems still start: there
// the system's DPI serves for every window.
#pragma once

#include <windows.h>

#include "shell/window_description.hpp"

namespace cjb::shell {

// The DPI the description is in.
inline constexpr UINT kDesignDpi = USER_DEFAULT_SCREEN_DPI;

// A length of the description at `dpi`, rounded to the nearest pixel.
int scaled(int design, UINT dpi);

// A length at `dpi` in the description's pixels, rounded up.
int unscaled_up(int pixels, UINT dpi);

// A rectangle of the description at `dpi`. Its edges are scaled, not its
// size, so that controls that touch in the description still touch.
ControlRect scaled(const ControlRect& design, UINT dpi);

// The DPI of the monitor `window` is on.
UINT dpi_of_window(HWND window);

// The system's DPI: the one that the stock objects and the plain system
// metrics are made for.
UINT system_dpi();

// GetSystemMetrics at `dpi`.
int system_metric(int index, UINT dpi);

// The outer size of a window of these styles whose client area is `client`
// at `dpi`.
SIZE outer_size(SIZE client, DWORD style, DWORD ex_style, UINT dpi);

// The client size of a window of these styles whose outer size is `outer`
// at `dpi`.
SIZE client_size(SIZE outer, DWORD style, DWORD ex_style, UINT dpi);

// A new font for the window at `dpi`: the stock GUI font at the same size in
// points. At the system's DPI it is the stock font's twin. Null when the
// system refuses it.
HFONT create_gui_font(UINT dpi);

}  // namespace cjb::shell
