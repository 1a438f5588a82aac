// What the driver shares with its font probe: a hook library that the driver
// loads into the program's GUI thread to ask a control for its font there,
// a static control whether it shows the system's stop or warning icon, and a
// drop-down list for its parts. Under wine, WM_GETFONT sent from another
// process never reaches the window, an icon handle means nothing outside the
// process that loaded it, and GetComboBoxInfo answers only in the list's own
// process. The probe also
// drops files on a window, as the system does when the user lets go of files
// dragged from Explorer: a drop's HDROP is memory of the process that takes
// it, which no other process can give.
//
// The driver posts font_probe_message to a control (wParam: a serial number,
// lParam: the driver's process id); the hook answers in the driver's file
// mapping and turns the message into WM_NULL before the program sees it.
// For a drop, the driver writes the paths into the mapping and posts
// drop_probe_message to the window in the same way; the hook posts the window
// a WM_DROPFILES made of them, then answers with the serial.
#pragma once

#include <windows.h>

#include <string>

namespace cjb::e2e {

inline constexpr wchar_t font_probe_message[] = L"cjb-e2e-font-probe";
inline constexpr wchar_t drop_probe_message[] = L"cjb-e2e-drop-probe";
inline constexpr char font_probe_hook_name[] = "font_probe_hook";
inline constexpr wchar_t font_probe_library[] = L"e2e_font_probe.dll";

struct FontAnswer {
    LONG serial;        // written last: the rest answers the request with this serial
    LONG has_font;      // WM_GETFONT gave a font
    LONG is_stock;      // that font is the stock DEFAULT_GUI_FONT handle
    LOGFONTW font;      // GetObject of that font
    LONG stop_icon;     // STM_GETICON gives the system's stop icon (IDI_HAND)
    LONG warning_icon;  // STM_GETICON gives the system's warning icon (IDI_WARNING)
    LONG is_list;       // a drop-down list: GetComboBoxInfo answers
    RECT list_field;    // its field that shows the choice, in its client area
    HWND opened_list;   // the list it opens
    // The paths of a drop, each ending in NUL, and one more NUL.
    wchar_t dropped[4096];
};

inline std::wstring font_probe_mapping(DWORD driver_pid) {
    return L"Local\\cjb-e2e-font-probe-" + std::to_wstring(driver_pid);
}

}  // namespace cjb::e2e
