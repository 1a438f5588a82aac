// The main window: built from its description, it lays out its controls,
// keeps track of the focus, and routes each message to a named handler.
// Everything here runs on the window's own thread; other threads reach the
// window through the UI-task channel (ui_tasks.hpp, control_access.hpp).
#pragma once

#include <windows.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/controls.hpp"
#include "shell/handles.hpp"
#include "shell/window_description.hpp"

namespace cjb::shell {

class MainWindow {
public:
    // Creates the window (hidden) and its controls, owned by `owner`. Returns
    // null when the platform refuses to create it.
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
    // True from creation until the window has been destroyed; any thread.
    bool alive() const { return alive_.load(); }
    // Where the controls were put: the description's places, with the edit
    // boxes made as tall as a line of the window's font needs.
    const ControlLayout& layout() const { return layout_; }

    // What a click on a button does; a button without a handler does nothing.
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

    // Shows `text` (GBK) in a box owned by the window, titled with its
    // caption, with the stop icon and OK, and waits for the user. Nothing is
    // shown once the window is gone.
    void show_failure_box(std::string_view text);

    // Key handling before a key message is dispatched: Esc closes the window,
    // Tab and Shift+Tab move the focus. Returns true when it took the message.
    bool pre_translate(const MSG& message);

private:
    MainWindow() = default;
    static bool register_class(HINSTANCE instance);
    static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam);
    bool on_create();
    void on_command(int id, int code);
    void on_activate(bool active);
    void on_destroy();
    void move_focus(bool backward);

    HWND window_ = nullptr;         // live handle, null once destroyed
    HWND handle_value_ = nullptr;   // the handle it had, kept for lookups
    std::atomic<bool> alive_{false};
    std::array<HWND, kControls.size()> controls_{};
    ControlLayout layout_{};
    std::array<std::function<void()>, kControls.size()> click_handlers_{};
    std::vector<std::pair<UINT, std::function<void()>>> message_handlers_;
    HWND focus_before_deactivation_ = nullptr;
    HWND focus_parked_from_ = nullptr;  // a greyed control that had the focus
    UniqueIcon large_icon_;
    UniqueIcon small_icon_;
};

}  // namespace cjb::shell
