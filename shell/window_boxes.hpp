// The main window's boxes: a message box owned by the window, titled with
// its caption, with an icon and OK, that waits for the user.
#pragma once

#include <windows.h>

#include <string_view>

namespace cjb::shell {

// The icon of a box, which says what it is.
enum class BoxIcon : UINT {
    stop = MB_ICONHAND,        // a failure
    warning = MB_ICONWARNING,  // a refusal of what the user typed, or a caution
};

// Shows `text` in a box owned by `owner`, titled with the main window's
// caption, with `icon` and OK, and waits for the user. Nothing is shown
// without an owner: the window is gone.
void show_box(HWND owner, BoxIcon icon, std::wstring_view text);

}  // namespace cjb::shell
