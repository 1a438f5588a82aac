// The main window: made hidden and centred, it routes each message to a named
// handler, its own (a click, a choice in a list, a drop, the close guard, a
// registered message)
// or one of its parts': the children laid out at the display's scale
// (window_layout.hpp), the keys and the focus (window_keys.hpp); and it shows
// its boxes (window_boxes.hpp).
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
#include "shell/window_description.hpp"
#include "shell/window_keys.hpp"
#include "shell/window_layout.hpp"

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
    HWND control(ControlId id) const { return layout_.control(id); }
    // The tooltip of a control that has one (ControlDescription::tip); null
    // for the others, and once the window has been destroyed.
    HWND tooltip(ControlId id) const { return layout_.tooltip(id); }
    // The tooltip that shows kStopTip over a running job's greyed button;
    // null when there is none, and once the window has been destroyed.
    HWND stop_tip() const { return layout_.stop_tip(); }
    // Shows kStopTip over `button`, greyed for a running job, or no longer.
    void show_stop_tip(ControlId button, bool shown) { layout_.show_stop_tip(button, shown); }
    // True from creation until the window has been destroyed; any thread.
    bool alive() const { return alive_.load(); }
    // Where the controls are, in the description's pixels (96 DPI): the
    // description's places, with the edit boxes made as tall as a line of the
    // window's font needs, as place_control has moved them since.
    const ControlLayout& layout() const { return layout_.places(); }
    // The DPI the window is laid out for: the monitor's it is on.
    UINT dpi() const { return layout_.dpi(); }

    // What a click on a button or a checkbox does (a checkbox has changed
    // its state by then); one without a handler does nothing.
    void set_click_handler(ControlId id, std::function<void()> handler);

    // What a new choice in a drop-down list does, made with the mouse or
    // the keys (the list shows it by then); without a handler, nothing.
    void set_choice_handler(ControlId id, std::function<void()> handler);

    // What the window does on a message that it does not handle itself: a
    // registered message, whose number is known only at run time. A later
    // handler for the same message takes the place of the earlier one.
    void set_message_handler(UINT message, std::function<void()> handler);

    // Greys a control, or makes it usable again. A greyed control cannot keep
    // the focus: the window holds it meanwhile, so that Esc and Tab keep
    // working, and gives it back when the control is usable again. False
    // once the window is gone.
    bool enable_control(ControlId id, bool enabled);

    // The window's boxes (window_boxes.hpp): owned by the window, titled
    // with its caption, with OK; each waits for the user, and nothing is
    // shown once the window is gone. A failure, with the stop icon: `text` is
    // the program's text, or UTF-16 for one that no text of the program holds.
    void show_failure_box(std::string_view text);
    void show_failure_box(std::wstring_view text);
    // A refusal of what the user typed (the program's text), with the warning
    // icon; then the focus goes to `box`, the box to mend, with its text
    // selected.
    void show_refusal_box(std::string_view text, ControlId box);
    // Something the user should know (the program's text), with the warning
    // icon.
    void show_warning_box(std::string_view text);
    // A question (the program's text) with the warning icon, 是 and 否, 否
    // the default: true for 是. False, with nothing shown, once the window is
    // gone, and when it goes while the box is open.
    bool ask_yes_no(std::string_view text);

    // What closing the window asks first, however it is closed (the close
    // box, Alt+F4, the system menu, Esc): the window closes only when
    // `may_close` returns true. Without one it always closes. A close that
    // comes while `may_close` is still asking is ignored.
    void set_close_guard(std::function<bool()> may_close);

    // Moves a control to `design`, a place in the description's pixels, which
    // the window scales to its DPI now and whenever that changes, by the
    // routine that puts every control in its place (WindowLayout::place).
    // False once the window is gone.
    bool place_control(ControlId id, const ControlRect& design) {
        return layout_.place(id, design);
    }

    // What a drop of files on the window does: the handler gets the full path
    // of the first file or folder dropped. A drop while the window is greyed
    // (a dialog or a box of it is open) is not taken.
    void set_drop_handler(std::function<void(std::wstring_view path)> handler);

    // Key handling before a key message is dispatched: Esc closes the window,
    // Tab and Shift+Tab move the focus, Enter on a button presses it (as
    // Space does). Returns true when it took the message.
    bool pre_translate(const MSG& message) { return keys_.pre_translate(message); }

private:
    MainWindow() = default;
    static bool register_class(HINSTANCE instance);
    static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam);
    bool on_create();
    // WM_COMMAND from a control: a click (BN_CLICKED) or a choice
    // (CBN_SELCHANGE) goes to the control's handler.
    void on_command(int id, int code);
    // True when the window may go on to be destroyed.
    bool on_close();
    void on_destroy();
    void on_drop_files(HDROP drop);

    HWND window_ = nullptr;        // live handle, null once destroyed
    HWND handle_value_ = nullptr;  // the handle it had, kept for lookups
    std::atomic<bool> alive_{false};
    WindowLayout layout_{window_};  // the controls, before the keys that read them
    WindowKeys keys_{window_, layout_.controls()};
    // A button's or a checkbox's click, a list's choice; in the order of kControls.
    std::array<std::function<void()>, kControls.size()> control_handlers_{};
    std::function<void(std::wstring_view)> drop_handler_;
    std::vector<std::pair<UINT, std::function<void()>>> message_handlers_;
    std::function<bool()> close_guard_;
    bool asking_to_close_ = false;
};

}  // namespace cjb::shell
