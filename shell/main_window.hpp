// The main window: built from its description, it routes each message to a
// named handler, keeps a record of every control's settings, and serves the
// property reads and writes that arrive from any thread.
#pragma once

#include <windows.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "shell/controls.hpp"
#include "shell/handles.hpp"
#include "shell/window_description.hpp"

namespace cjb::shell {

// A control's settings as the program keeps them beside the live control.
struct ControlRecord {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::string tag;
    bool visible = true;
    bool disabled = false;
    std::int32_t mouse_pointer = 0;
    std::int32_t dialog_type = 0;  // dialog holder only
    std::string file_name;         // dialog holder only
};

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

    HWND handle() const { return handle_value_; }
    HWND control(ControlId id) const;
    bool alive() const { return alive_.load(); }

    // What a click on a button does; a button without a handler does nothing.
    void set_click_handler(ControlId id, std::function<void()> handler);

    // Shows `text` in a box owned by the window, titled with its caption, with
    // the stop icon and OK, from the window's own thread; returns at once.
    // Nothing is shown once the window is gone.
    void post_failure_box(std::string text);

    // Key handling before a key message is dispatched: Esc closes the window,
    // Tab and Shift+Tab move the focus. Returns true when it took the message.
    bool pre_translate(const MSG& message);

    // The window registered under `handle`, or null. Registration lasts as
    // long as the object, also after its window has been destroyed.
    static MainWindow* find(HWND handle);

    // Reads and writes of the live controls, carried out on the window's
    // thread. Each returns false when the window no longer exists.
    bool read_content(ControlId id, std::string& out);
    bool write_content(ControlId id, std::string_view text);
    bool apply_common(ControlId id, std::int32_t number);

    // The record of a control's settings, under the window's lock.
    template <typename F>
    auto with_record(ControlId id, F&& f) {
        std::lock_guard lock(records_mutex_);
        return f(records_[index_of(id)]);
    }

    static std::size_t index_of(ControlId id);

private:
    struct Request;

    MainWindow() = default;
    static bool register_class(HINSTANCE instance);
    static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam);
    bool on_create();
    void on_command(int id, int code);
    void on_activate(bool active);
    void on_destroy();
    void on_request(Request& request);
    void on_failure_box(std::unique_ptr<std::string> text);
    bool send_request(Request& request);
    void move_focus(bool backward);

    HWND window_ = nullptr;         // live handle, null once destroyed
    HWND handle_value_ = nullptr;   // the handle it had, kept for lookups
    std::atomic<bool> alive_{false};
    std::array<HWND, kControls.size()> controls_{};
    std::array<std::function<void()>, kControls.size()> click_handlers_{};
    HWND focus_before_deactivation_ = nullptr;
    HWND focus_parked_from_ = nullptr;  // a greyed control that had the focus
    UniqueIcon large_icon_;
    UniqueIcon small_icon_;

    std::mutex records_mutex_;
    std::array<ControlRecord, kControls.size()> records_{};
};

}  // namespace cjb::shell
