// The main window's children laid out at the display's scale: the controls
// of the description (child_controls.hpp) and their tooltips, each control in
// its place scaled to the DPI of the monitor the window is on (dpi.hpp), the
// font and the icons of that DPI, and all of it made again when the DPI
// changes. Every control goes to its place through one routine, which also
// moves a control to a place given later. A running job's greyed button has
// a tooltip of its own (kStopTip), which the window shows for it: a greyed
// control gets no mouse messages.
// On the window's thread only.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>

#include "shell/handles.hpp"
#include "shell/window_description.hpp"

namespace cjb::shell {

// The tooltip of a running job's greyed button (GBK).
inline constexpr const char* kStopTip = "按 Esc 可以停止分隔。";

class WindowLayout {
public:
    // `window` is where the main window keeps its handle (null once
    // destroyed); it is read at each call and must outlive this object.
    explicit WindowLayout(const HWND& window) : window_(window) {}

    WindowLayout(const WindowLayout&) = delete;
    WindowLayout& operator=(const WindowLayout&) = delete;

    // Makes the controls as hidden children of the window, with the tooltips
    // of those that have one, at the DPI of the monitor the window is on, and
    // gives the window its size there, centred on the screen. The edit boxes
    // are made as tall as a line of the window's font needs. False when the
    // platform refuses the font or a control.
    bool create();

    // A control's handle; null before create and once the window is gone.
    HWND control(ControlId id) const { return controls_[index_of(id)]; }
    const ControlHandles& controls() const { return controls_; }
    // The tooltip of a control that has one; null for the others.
    HWND tooltip(ControlId id) const { return tooltips_[index_of(id)]; }
    // Where the controls are, in the description's pixels (96 DPI).
    const ControlLayout& places() const { return places_; }
    // The DPI the children are laid out for.
    UINT dpi() const { return dpi_; }

    // Moves a control to `design`, a place in the description's pixels, which
    // is scaled to the window's DPI now and whenever that changes. False once
    // the control is gone.
    bool place(ControlId id, const ControlRect& design);

    // Shows kStopTip over `button` while it is greyed for a running job
    // (`shown`), or no longer. The tip is the window's own tool over the
    // button's place, kept there as the place follows the DPI.
    void show_stop_tip(ControlId button, bool shown);
    // The tooltip that holds those tools; null when the platform refused it.
    HWND stop_tip() const { return stop_tip_; }

    // Gives the window and its controls the font and the icons of its DPI,
    // and a drop-down list its height closed: the count box's.
    void apply_font_and_icons();

    // WM_DPICHANGED: the window has moved to a monitor of another scale, or
    // the scale has changed; `suggested` is the place the system gives it.
    void on_dpi_changed(UINT dpi, const RECT& suggested);
    // WM_GETDPISCALEDSIZE: the window's outer size at `dpi`. True: the size
    // is given.
    bool on_get_dpi_scaled_size(UINT dpi, SIZE& size) const;

    // Destroys the window's icons: the end-of-program clean-up.
    void release_icons();

    // The window has been destroyed, and its children with it.
    void forget_children();

private:
    // The outer size of the window at `dpi`: its client area at 96 DPI scaled.
    SIZE outer_size_at(UINT dpi) const;
    // Moves control `i` to its place at the window's DPI; it is redrawn there
    // at once when `redraw`. False when the control is gone.
    bool move_to_place(std::size_t i, bool redraw) const;

    // Puts the stop tip's tool of control `i`, when it has one, over its place.
    void move_stop_tool(std::size_t i) const;

    const HWND& window_;
    ControlHandles controls_{};
    std::array<HWND, kControls.size()> tooltips_{};    // owned by the window
    HWND stop_tip_ = nullptr;                          // owned by the window
    std::array<bool, kControls.size()> stop_tools_{};  // the controls with a stop tip now
    ControlLayout places_{};                           // in the description's pixels
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    SIZE design_client_{};  // the client area's size at 96 DPI
    UniqueFont font_;
    UniqueIcon large_icon_;
    UniqueIcon small_icon_;
};

}  // namespace cjb::shell
