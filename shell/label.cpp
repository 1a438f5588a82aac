/*
 * Gives labels a window class of their own: label_proc keeps the font set by WM_SETFONT in the
 * window's extra bytes, and on_paint fills the client area with the button-face brush and draws
 * the window text in that font. Hit tests pass through to the window beneath, and
 * register_label_class registers the class once per instance.
 */
#include "shell/label.hpp"

#include <string>

#include "shell/handles.hpp"
#include "shell/window_text.hpp"

namespace cjb::shell {
namespace {

// The label's font lives in its window's extra bytes.
constexpr int kFontSlot = 0;

void on_paint(HWND label) {
    const ScopedPaint paint(label);
    const HDC dc = paint.dc();
    RECT box;
    GetClientRect(label, &box);
    FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
    const std::wstring text = window_text(label);
    const auto font = reinterpret_cast<HFONT>(GetWindowLongPtrW(label, kFontSlot));
    const ScopedSelection selected(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
              DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

LRESULT CALLBACK label_proc(HWND label, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_PAINT:
            on_paint(label);
            return 0;
        case WM_ERASEBKGND:
            return 1;  // painted whole in WM_PAINT
        case WM_SETFONT:
            SetWindowLongPtrW(label, kFontSlot, static_cast<LONG_PTR>(wparam));
            // The low word of lparam is WM_SETFONT's redraw flag; without it the new font shows
            // only at the next paint.
            if (LOWORD(lparam)) InvalidateRect(label, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return GetWindowLongPtrW(label, kFontSlot);
        case WM_SETTEXT: {
            // The default procedure stores the text, but nothing repaints a self-painted label, so
            // it is invalidated here.
            const LRESULT result = DefWindowProcW(label, message, wparam, lparam);
            InvalidateRect(label, nullptr, TRUE);
            return result;
        }
        case WM_NCHITTEST:
            return HTTRANSPARENT;  // clicks go to the window beneath
    }
    return DefWindowProcW(label, message, wparam, lparam);
}

}  // namespace

bool register_label_class(HINSTANCE instance) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // Already registered for this instance: true, so calling again changes nothing.
    if (GetClassInfoExW(instance, kLabelClass, &wc)) return true;
    wc.lpfnWndProc = label_proc;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kLabelClass;
    return RegisterClassExW(&wc) != 0;
}

}  // namespace cjb::shell
