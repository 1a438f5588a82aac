// The main window's button on the taskbar: the progress bar it can show and
// the flash that calls the user back. The program reaches the system's
// taskbar only through the Taskbar interface, so that window tests can put
// a fake in its place and see every call in order.
#pragma once

#include <windows.h>
// after windows.h, which it needs
#include <shobjidl.h>

#include <cstdint>

#include "shell/handles.hpp"

namespace cjb::shell {

// What the bar on the taskbar button shows.
enum class TaskbarState {
    none,    // no bar
    normal,  // the bar, in the usual colour: work going on
    error,   // the bar in red: something failed
};

class Taskbar {
public:
    virtual ~Taskbar() = default;

    // Sets up the bar for `window`, whose taskbar button the shell has just
    // made (again: after Explorer restarts, the old one is gone). False when
    // the system has no such bar, or refuses it: set_state and set_value then
    // do nothing until the next connect.
    virtual bool connect(HWND window) = 0;
    virtual void set_state(HWND window, TaskbarState state) = 0;
    // The bar's length: `done` of `total` (total > 0), bytes as they are.
    virtual void set_value(HWND window, std::uint64_t done, std::uint64_t total) = 0;

    // True when the user is at the window: it, or a box that it owns, is the
    // foreground window.
    virtual bool user_is_at(HWND window) = 0;
    // Flashes the window's taskbar button until the window comes to the
    // foreground. Needs no connect.
    virtual void flash(HWND window) = 0;
};

// The system's taskbar: ITaskbarList3 for the bar, FlashWindowEx for the
// flash. Used on the window's thread only, which has initialised COM.
class SystemTaskbar final : public Taskbar {
public:
    SystemTaskbar() = default;
    SystemTaskbar(const SystemTaskbar&) = delete;
    SystemTaskbar& operator=(const SystemTaskbar&) = delete;

    bool connect(HWND window) override;
    void set_state(HWND window, TaskbarState state) override;
    void set_value(HWND window, std::uint64_t done, std::uint64_t total) override;
    bool user_is_at(HWND window) override;
    void flash(HWND window) override;

    // Lets go of the system's object: before COM is shut down at the end of
    // the program. The bar then does nothing until the next connect.
    void release();

private:
    UniqueCom<ITaskbarList3> list_;
};

// The registered message "TaskbarButtonCreated", by which the shell tells a
// window that its taskbar button has been made; until it has come, the bar
// must not be touched.
UINT taskbar_button_created_message();

}  // namespace cjb::shell
