#include "shell/window_layout.hpp"

#include <string>
#include <utility>

#include <commctrl.h>

#include "services/codepage.hpp"
#include "shell/child_controls.hpp"
#include "shell/controls.hpp"
#include "shell/dpi.hpp"

namespace cjb::shell {
namespace {

HINSTANCE instance_of(HWND window) {
    return reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE));
}

DWORD style_of(HWND window) { return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)); }
DWORD ex_style_of(HWND window) { return static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)); }

// The stop tip's tool over control `i`: the window's own, over a rectangle
// of its client area (the tooltip sees the window's mouse messages), known by
// the control's index.
TOOLINFOW stop_tool(HWND window, std::size_t i) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = window;
    tool.uId = i;
    return tool;
}

RECT rect_of(const ControlRect& r) {
    return RECT{r.left, r.top, r.left + r.width, r.top + r.height};
}

}  // namespace

bool WindowLayout::create() {
    const HINSTANCE instance = instance_of(window_);
    design_client_ =
        client_size({main_width, main_height}, style_of(window_), ex_style_of(window_), kDesignDpi);
    dpi_ = dpi_of_window(window_);
    font_.reset(create_gui_font(dpi_));
    if (!font_) return false;
    const int edit_height = unscaled_up(edit_height_for(font_.get(), dpi_), dpi_);
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        const ControlDescription& d = kControls[i];
        places_[i] = d.rect;
        if (d.kind == ControlKind::edit_box && places_[i].height < edit_height) {
            places_[i].height = edit_height;
        }
        // Made hidden and empty, then put in its place as every later move
        // puts it.
        controls_[i] = create_control(window_, instance, d, ControlRect{});
        if (!controls_[i]) return false;
        move_to_place(i, false);
        // A tooltip that the platform refuses leaves the control as it is.
        if (d.tip) tooltips_[i] = create_tooltip(window_, instance, controls_[i], d.tip, dpi_);
    }
    // Its tools come and go with the jobs. A tooltip that the platform
    // refuses leaves the buttons without it.
    stop_tip_ = create_tooltip_window(window_, instance, dpi_);
    // Centred on the whole screen, not the work area.
    const SIZE outer = outer_size_at(dpi_);
    SetWindowPos(window_, nullptr, (GetSystemMetrics(SM_CXSCREEN) - outer.cx) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - outer.cy) / 2, outer.cx, outer.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

bool WindowLayout::place(ControlId id, const ControlRect& design) {
    const std::size_t i = index_of(id);
    places_[i] = design;
    return move_to_place(i, true);
}

bool WindowLayout::move_to_place(std::size_t i, bool redraw) const {
    if (!controls_[i]) return false;
    const ControlRect r = scaled(places_[i], dpi_);
    MoveWindow(controls_[i], r.left, r.top, r.width, r.height, redraw ? TRUE : FALSE);
    move_stop_tool(i);
    return true;
}

void WindowLayout::show_stop_tip(ControlId button, bool shown) {
    const std::size_t i = index_of(button);
    if (!stop_tip_ || !controls_[i] || stop_tools_[i] == shown) return;
    TOOLINFOW tool = stop_tool(window_, i);
    if (!shown) {
        SendMessageW(stop_tip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        stop_tools_[i] = false;
        return;
    }
    std::wstring text = widen(kStopTip);
    tool.lpszText = text.data();
    tool.rect = rect_of(scaled(places_[i], dpi_));
    stop_tools_[i] =
        SendMessageW(stop_tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)) != FALSE;
}

void WindowLayout::move_stop_tool(std::size_t i) const {
    if (!stop_tip_ || !stop_tools_[i]) return;
    TOOLINFOW tool = stop_tool(window_, i);
    tool.rect = rect_of(scaled(places_[i], dpi_));
    SendMessageW(stop_tip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
}

SIZE WindowLayout::outer_size_at(UINT dpi) const {
    return outer_size({scaled(design_client_.cx, dpi), scaled(design_client_.cy, dpi)},
                      style_of(window_), ex_style_of(window_), dpi);
}

void WindowLayout::apply_font_and_icons() {
    SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    for (HWND control : controls_) {
        // Not redrawn here: the controls are not shown yet, or the window is
        // redrawn whole after a change of DPI.
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    }
    // A list closed takes a height from its font; it is made as tall as the
    // count box it reads on from, the two boxes of one row.
    const int row_height = scaled(places_[index_of(ControlId::line_count_box)], dpi_).height;
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        if (kControls[i].kind == ControlKind::drop_down_list)
            set_closed_height(controls_[i], row_height);
    }
    const auto scale_tip = [&](HWND tip) {
        if (!tip) return;
        SendMessageW(tip, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
        set_tooltip_width(tip, dpi_);
    };
    for (HWND tip : tooltips_) scale_tip(tip);
    scale_tip(stop_tip_);
    const HINSTANCE instance = instance_of(window_);
    const auto load_icon = [&](int width_metric, int height_metric) {
        return static_cast<HICON>(LoadImageW(instance, L"DEFAULT_ICON", IMAGE_ICON,
                                             system_metric(width_metric, dpi_),
                                             system_metric(height_metric, dpi_), 0));
    };
    // The window lets go of the old icons before they are destroyed.
    UniqueIcon large(load_icon(SM_CXICON, SM_CYICON));
    UniqueIcon small(load_icon(SM_CXSMICON, SM_CYSMICON));
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large.get()));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
    large_icon_ = std::move(large);
    small_icon_ = std::move(small);
}

// Everything is made again for the new DPI, and the window takes the place
// the system suggests (its size there is the one this window gave in
// WM_GETDPISCALEDSIZE, where the system asks).
void WindowLayout::on_dpi_changed(UINT dpi, const RECT& suggested) {
    UniqueFont font(create_gui_font(dpi));
    if (font) {
        dpi_ = dpi;
        for (std::size_t i = 0; i < kControls.size(); ++i) move_to_place(i, false);
        // The controls let go of the old font before it is deleted.
        std::swap(font_, font);
        apply_font_and_icons();
    }
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    RedrawWindow(window_, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// The outer size at the new DPI is the client area scaled plus the frame at
// that DPI, which the system's own guess (the whole window scaled) misses by
// a few pixels.
bool WindowLayout::on_get_dpi_scaled_size(UINT dpi, SIZE& size) const {
    size = outer_size_at(dpi);
    return true;
}

void WindowLayout::release_icons() {
    large_icon_.reset();
    small_icon_.reset();
}

void WindowLayout::forget_children() {
    controls_.fill(nullptr);
    tooltips_.fill(nullptr);
    stop_tip_ = nullptr;
    stop_tools_.fill(false);
}

}  // namespace cjb::shell
