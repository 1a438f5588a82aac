// What the window tests and the end-to-end driver share to judge a window
// made for a display's scale: the description's rectangles at a DPI, the
// DPI a window is on, the stock GUI font's size at a DPI, and whether a
// control's text shows whole in the font the control is drawn in.
// Windows only.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "shell/window_description.hpp"

namespace cjb::scale {

// A function of user32 newer than the systems the headers are set to, looked
// up at run time; nullptr where the system has none. The tests look the
// per-DPI functions up themselves rather than trust the program's own lookup.
template <typename Function>
Function user32_function(const char* name) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

// The DPI of the monitor the window is on, as GetDpiForWindow tells it;
// nullopt where the system lacks that function.
inline std::optional<UINT> dpi_of_window(HWND window) {
    const auto dpi_for_window = user32_function<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
    if (!dpi_for_window) return std::nullopt;
    return dpi_for_window(window);
}

// The DPI the stock objects are made for: the system's.
inline UINT screen_dpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return static_cast<UINT>(dpi);
}

// A rectangle of the 96-DPI description (left, top, width, height) as the
// RECT of its edges.
inline RECT design_rect(const shell::ControlRect& r) {
    return {r.left, r.top, r.left + r.width, r.top + r.height};
}

// Where a control of the description lies at 96 DPI as the user sees it:
// its rectangle, but a drop-down list closed, as tall as the count box it
// reads on from.
inline RECT shown_rect(const shell::ControlDescription& d) {
    RECT r = design_rect(d.rect);
    if (d.kind == shell::ControlKind::drop_down_list)
        r.bottom = r.top + shell::description_of(shell::ControlId::line_count_box).rect.height;
    return r;
}

// Choice `index` of a drop-down list (also of another process's).
inline std::wstring list_text(HWND list, int index) {
    const LRESULT length = SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT got = SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                     reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return text;
}

// A length of the 96-DPI description at `dpi`, not rounded.
inline double at_dpi(int design, UINT dpi) { return design * static_cast<double>(dpi) / 96.0; }

// True when each edge of `got` is within a pixel of the same edge of the
// 96-DPI rectangle `design` scaled to `dpi`.
inline bool within_a_pixel(const RECT& got, const RECT& design, UINT dpi) {
    const auto near_edge = [dpi](LONG edge, LONG design_edge) {
        return std::abs(edge - at_dpi(design_edge, dpi)) <= 1.0;
    };
    return near_edge(got.left, design.left) && near_edge(got.top, design.top) &&
           near_edge(got.right, design.right) && near_edge(got.bottom, design.bottom);
}

// The stock GUI font (DEFAULT_GUI_FONT), made for the screen's DPI.
inline LOGFONTW stock_gui_font() {
    LOGFONTW stock{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof stock, &stock);
    return stock;
}

// The height of the stock GUI font's size in points at `dpi`: its height
// scaled from the screen's DPI to `dpi`, not rounded.
inline double stock_height_at(UINT dpi) {
    return stock_gui_font().lfHeight * static_cast<double>(dpi) / screen_dpi();
}

// True when a font's height (lfHeight) is the stock GUI font's size in points
// at `dpi`: within the half pixel that rounding to whole pixels takes.
inline bool is_stock_height_at(LONG height, UINT dpi) {
    return std::abs(height - stock_height_at(dpi)) <= 0.5;
}

// The room `text` takes on one line in `font`: its ink's width (every
// character's advance but the blank that the last one leaves after its ink,
// such as the right half of a full-width colon) and the line's height.
struct TextRoom {
    int width = 0;
    int height = 0;
};

inline TextRoom room_of(const LOGFONTW& font, std::wstring_view text) {
    TextRoom room;
    const HFONT made = CreateFontIndirectW(&font);
    HDC dc = CreateCompatibleDC(nullptr);
    if (!made || !dc) {
        if (made) DeleteObject(made);
        if (dc) DeleteDC(dc);
        return {1 << 20, 1 << 20};  // fits nowhere
    }
    const HGDIOBJ old = SelectObject(dc, made);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    ABC last{};
    if (!text.empty() && GetCharABCWidthsW(dc, text.back(), text.back(), &last))
        size.cx -= std::max(0, last.abcC);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    room = {static_cast<int>(size.cx), static_cast<int>(metrics.tmHeight)};
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(made);
    return room;
}

// What a push button's frame and focus rectangle take of its width and
// height on each side at `dpi`: 4 pixels at 96 DPI, scaled. Its caption
// must fit inside on one line.
inline int button_margin(UINT dpi) { return static_cast<int>(std::lround(at_dpi(4, dpi))); }

// True when `text` in `font` fits a control of `client` size on one line:
// a label's whole client area, a button's less its margins.
inline bool fits(const LOGFONTW& font, std::wstring_view text, SIZE client, bool button, UINT dpi,
                 std::wstring& detail) {
    const TextRoom room = room_of(font, text);
    const int margin = button ? button_margin(dpi) : 0;
    const int width = client.cx - 2 * margin;
    const int height = client.cy - 2 * margin;
    if (room.width <= width && room.height <= height) return true;
    detail = L"the text needs " + std::to_wstring(room.width) + L"x" +
             std::to_wstring(room.height) + L", the control has " + std::to_wstring(width) + L"x" +
             std::to_wstring(height);
    return false;
}

// The same for the field of a drop-down list that shows its choice (`field`,
// COMBOBOXINFO::rcItem): the text on one line, with 2 pixels at 96 DPI
// scaled on each side.
inline bool fits_list_field(const LOGFONTW& font, std::wstring_view text, const RECT& field,
                            UINT dpi, std::wstring& detail) {
    const int margin = static_cast<int>(std::lround(at_dpi(2, dpi)));
    return fits(font, text, {field.right - field.left - 2 * margin, field.bottom - field.top},
                false, dpi, detail);
}

// The same for a checkbox: its box, a gap of 4 pixels at 96 DPI scaled, and
// the text on one line.
inline bool fits_checkbox(const LOGFONTW& font, std::wstring_view text, SIZE client, UINT dpi,
                          std::wstring& detail) {
    const auto metric_for_dpi = user32_function<int(WINAPI*)(int, UINT)>("GetSystemMetricsForDpi");
    const int box =
        metric_for_dpi ? metric_for_dpi(SM_CXMENUCHECK, dpi) : GetSystemMetrics(SM_CXMENUCHECK);
    const int gap = static_cast<int>(std::lround(at_dpi(4, dpi)));
    return fits(font, text, {client.cx - box - gap, client.cy}, false, dpi, detail);
}

}  // namespace cjb::scale
