// The main window: built from its description (child_controls.hpp), it lays
// out its controls for the display's scale (dpi.hpp) and again when that
// changes, keeps the focus as a dialog does (focus.hpp), takes files dropped
// on it, and routes each message to a named handler.
// Everything here runs on the window's own thread; other threads reach the
// window through the UI-task channel (ui_tasks.hpp, control_access.hpp).
#pragma once

#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/controls.hpp"
#include "shell/focus.hpp"
#include "shell/handles.hpp"
#include "shell/window_description.hpp"

namespace cjb::shell {

class MainWindow {
public:
    // Creates the window (hidden) and its controls, owned by `owner`, sized
    // and laid out for the DPI of the monitor it is on and centred on the
    // screen. Returns null when the platform refuses to create it.
    static std::unique_ptr<MainWindow> create(HINSTANCE instance, HWND owner);
    ~MainWindow();

    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Sets the font and the icons, shows the controls and then the window,
    // and puts the focus in the first box.
    void show();

    // Destroys the window's icons: the end-of-program clean-up. The object
    // itself stays, so that split jobs still running at the end find it.
    void release_icons();

    // The window's handle, also after it has been destroyed (for lookups).
    HWND handle() const { return handle_value_; }
    // A control's handle; null once the window has been destroyed.
    HWND control(ControlId id) const { return controls_[index_of(id)]; }
    // The tooltip of a control that has one (ControlDescription::tip); null
    // for the others, and once the window has been destroyed.
    HWND tooltip(ControlId id) const { return tooltips_[index_of(id)]; }
    // True from creation until the window has been destroyed; any thread.
    bool alive() const { return alive_.load(); }
    // Where the controls are, in the description's pixels (96 DPI): the
    // description's places, with the edit boxes made as tall as a line of the
    // window's font needs, as place_control has moved them since.
    const ControlLayout& layout() const { return layout_; }
    // The DPI the window is laid out for: the monitor's it is on.
    UINT dpi() const { return dpi_; }

    // What a click on a button or a checkbox does (a checkbox has changed
    // its state by then); one without a handler does nothing.
    void set_click_handler(ControlId id, std::function<void()> handler);

    // What the window does on a message that it does not handle itself: a
    // registered message, whose number is known only at run time. A later
    // handler for the same message takes the place of the earlier one.
    void set_message_handler(UINT message, std::function<void()> handler);

    // Greys a control, or makes it usable again. A greyed control cannot keep
    // the focus: the window holds it meanwhile, so that Esc and Tab keep
    // working, and gives it back when the control is usable again. False
    // once the window is gone.
    bool enable_control(ControlId id, bool enabled);

    // Shows `text` (the program's text) in a box owned by the window, titled
    // with its caption, with the stop icon and OK, and waits for the user.
    // Nothing is shown once the window is gone.
    void show_failure_box(std::string_view text);
    // The same for a text in UTF-16: one that no text of the program holds.
    void show_failure_box(std::wstring_view text);

    // Shows `text` (the program's text), a refusal of what the user typed, in
    // a box owned by the window, titled with its caption, with the warning
    // icon and OK, and waits for the user; then puts the focus in `box`, the
    // box to mend, with its text selected. Nothing is shown once the window
    // is gone.
    void show_refusal_box(std::string_view text, ControlId box);
    // Shows `text` (GBK), something the user should know, in a box owned by
    // the window, titled with its caption, with the warning icon and OK, and
    // waits for the user. Nothing is shown once the window is gone.
    void show_warning_box(std::string_view text);

    // What closing the window asks first, however it is closed (the close
    // box, Alt+F4, the system menu, Esc): the window closes only when
    // `may_close` returns true. Without one it always closes. A close that
    // comes while `may_close` is still asking is ignored.
    void set_close_guard(std::function<bool()> may_close);

    // Moves a control to `design`, a place in the description's pixels, which
    // the window scales to its DPI now and whenever that changes. False once
    // the window is gone.
    bool place_control(ControlId id, const ControlRect& design);

    // What a drop of files on the window does: the handler gets the full path
    // of the first file or folder dropped. A drop while the window is greyed
    // (a dialog or a box of it is open) is not taken.
    void set_drop_handler(std::function<void(std::wstring_view path)> handler);

    // Key handling before a key message is dispatched: Esc closes the window,
    // Tab and Shift+Tab move the focus, Enter on a button presses it (as
    // Space does). Returns true when it took the message.
    bool pre_translate(const MSG& message);

private:
    MainWindow() = default;
    static bool register_class(HINSTANCE instance);
    static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam);
    bool on_create();
    void on_command(int id, int code);
    // True when the window may go on to be destroyed.
    bool on_close();
    void on_destroy();
    // Enter on the focused control: a button is pressed. True when taken.
    bool on_enter(const MSG& message);
    void on_dpi_changed(UINT dpi, const RECT& suggested);
    bool on_get_dpi_scaled_size(UINT dpi, SIZE& size) const;
    void on_drop_files(HDROP drop);
    // The outer size of the window at `dpi`: its client area at 96 DPI scaled.
    SIZE outer_size_at(UINT dpi) const;
    // Where control `i` goes at the window's DPI.
    ControlRect placed(std::size_t i) const;
    // Gives the window and its controls the font and the icons of its DPI.
    void apply_font_and_icons();

    HWND window_ = nullptr;         // live handle, null once destroyed
    HWND handle_value_ = nullptr;   // the handle it had, kept for lookups
    std::atomic<bool> alive_{false};
    ControlHandles controls_{};
    std::array<HWND, kControls.size()> tooltips_{};  // owned by the window
    ControlLayout layout_{};           // in the description's pixels
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    SIZE design_client_{};             // the client area's size at 96 DPI
    UniqueFont font_;
    std::array<std::function<void()>, kControls.size()> click_handlers_{};
    std::function<void(std::wstring_view)> drop_handler_;
    std::function<bool()> close_guard_;
    bool asking_to_close_ = false;
    std::vector<std::pair<UINT, std::function<void()>>> message_handlers_;
    WindowFocus focus_{window_, controls_};
    UniqueIcon large_icon_;
    UniqueIcon small_icon_;
};

}  // namespace cjb::shell
