// Labels: one line of text that the program paints itself, left-aligned and
// centred vertically, black on the button-face colour, ampersands shown as
// they are. Labels never take the focus.
#pragma once

#include <windows.h>

namespace cjb::shell {

inline constexpr wchar_t kLabelClass[] = L"CjbLabel";

bool register_label_class(HINSTANCE instance);

}  // namespace cjb::shell
