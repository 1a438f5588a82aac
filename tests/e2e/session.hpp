// One run of the program under test: started by the driver, found by its
// main window, driven with real key presses and mouse clicks, and never left
// running.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/font_probe.hpp"

namespace cjb::e2e {

// Polls cond every few milliseconds until it holds or timeout_ms has passed.
// Returns whether it held.
bool wait_until(const std::function<bool()>& cond, DWORD timeout_ms);

// A kernel handle that is closed exactly once.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE h) : h_(h) {}
    Handle(Handle&& other) noexcept : h_(other.h_) { other.h_ = nullptr; }
    Handle& operator=(Handle&& other) noexcept;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle();
    HANDLE get() const { return h_; }

private:
    HANDLE h_ = nullptr;
};

class FontProbe;

class Session {
public:
    // Starts the program with these arguments and waits until its visible
    // top-level window with this caption appears. On failure returns nullopt
    // with the reason in error; nothing is left running then.
    static std::optional<Session> start(const std::wstring& program, const std::wstring& caption,
                                        std::wstring& error,
                                        const std::vector<std::wstring>& arguments = {});

    Session(Session&&) noexcept;
    Session& operator=(Session&&) = delete;
    // Ends the program if it still runs.
    ~Session();

    HWND window() const { return window_; }
    HWND control(int id) const { return GetDlgItem(window_, id); }
    bool running() const;

    // The exit code once the process has ended, or nullopt after timeout_ms.
    std::optional<DWORD> wait_exit(DWORD timeout_ms);

    // The process, for reading and writing its memory.
    HANDLE process() const { return process_.get(); }

    // The window that has the keyboard focus in the program's GUI thread.
    HWND focus() const;
    // Makes the top-level window (by default the main window) the foreground
    // window, so that key presses reach it.
    bool bring_to_front(HWND top_level = nullptr);
    // Gives the focus to one of the program's controls, as a click would,
    // without a click (a click on a button would press it).
    bool set_focus(HWND control);
    // Presses the keys together through the system's input queue, the way a
    // keyboard does: down in the order given, up in reverse. The top-level
    // window (by default the main window) is made the foreground window first.
    bool press(const std::vector<WORD>& keys, HWND top_level = nullptr);
    // Clicks the left mouse button at a point of the screen through the
    // system's input queue, the way a mouse does: whatever window is there
    // gets the click, or refuses it.
    static bool click(POINT screen);
    // Moves the mouse to a point of the screen the same way, without a click.
    static bool point_at(POINT screen);

    // A window's text, asked of the window itself (works across processes,
    // edit boxes included). Empty on time-out.
    static std::wstring text_of(HWND hwnd);
    // The program's visible top-level windows, the main window included.
    std::vector<HWND> visible_windows() const;

    // The font that the control answers to WM_GETFONT, asked inside the
    // program (see font_probe.hpp). nullopt with the reason in error when the
    // probe cannot be installed or does not answer.
    std::optional<FontAnswer> font_of(HWND control, std::wstring& error);
    // Whether the static control shows the system's stop icon, or its
    // warning icon, asked inside the program in the same way.
    std::optional<bool> shows_stop_icon(HWND control, std::wstring& error);
    std::optional<bool> shows_warning_icon(HWND control, std::wstring& error);
    // Drops the file or folder on the main window, as the system does when
    // the user lets go of it dragged from Explorer: a WM_DROPFILES made
    // inside the program (see font_probe.hpp). False with the reason in
    // error when the drop cannot be made.
    bool drop(const std::wstring& path, std::wstring& error);

private:
    Session(Handle process, DWORD pid);

    Handle process_;
    DWORD pid_ = 0;
    HWND window_ = nullptr;
    DWORD thread_ = 0;
    std::unique_ptr<FontProbe> font_probe_;  // installed on first use
};

}  // namespace cjb::e2e
