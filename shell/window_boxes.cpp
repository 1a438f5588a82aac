/*
 * Shows message boxes owned by the given window under the program's caption; with no owner nothing
 * is shown and ask_yes_no answers no.
 */
#include "shell/window_boxes.hpp"

#include <string>

#include "services/codepage.hpp"
#include "shell/controls.hpp"

namespace cjb::shell {

void show_box(HWND owner, BoxIcon icon, std::wstring_view text) {
    if (!owner) return;
    MessageBoxW(owner, std::wstring(text).c_str(), widen(main_caption).c_str(),
                static_cast<UINT>(icon) | MB_OK);
}

bool ask_yes_no(HWND owner, std::wstring_view text) {
    if (!owner) return false;
    // MB_DEFBUTTON2 makes No the default, so Enter declines.
    return MessageBoxW(owner, std::wstring(text).c_str(), widen(main_caption).c_str(),
                       MB_ICONWARNING | MB_YESNO | MB_DEFBUTTON2) == IDYES;
}

}  // namespace cjb::shell
