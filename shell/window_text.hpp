// The text of a window or control, whole: its length and its characters
// fetched one after the other on the caller's thread, which must be the
// window's own, so that nothing changes the text between the two.
#pragma once

#include <windows.h>

#include <string>

namespace cjb::shell {

inline std::wstring window_text(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return text;
}

}  // namespace cjb::shell
