// The main window's boxes: a message box owned by the window, titled with
// its caption, with an icon and OK, or a question with 是 and 否, that waits
// for the user.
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

// Asks `text` in a box owned by `owner`, titled with the main window's
// caption, with the warning icon, 是 and 否, 否 the default. True for 是;
// false for 否, without an owner (nothing is shown), or when the owner goes
// while the box is open.
bool ask_yes_no(HWND owner, std::wstring_view text);

}  // namespace cjb::shell
