// The calls on the main window's live controls that only the numbered
// properties make (properties.hpp), beside the program's own typed access
// (shell/control_access.hpp), which they use for the rest: whether the
// window still lives, whether a control is usable, showing or hiding one,
// and moving one. From any thread: each call is carried out on the window's
// thread through the UI-task channel and waits for it. Once the window has
// been destroyed, or the channel closed, the calls do nothing and say so by
// their result.
#pragma once

#include <optional>

#include "shell/control_access.hpp"
#include "shell/main_window.hpp"
#include "shell/ui_tasks.hpp"

namespace cjb::shell {

class PropertyAccess {
public:
    // Both must outlive every call.
    PropertyAccess(UiTasks& tasks, MainWindow& window)
        : tasks_(tasks), window_(window), typed_(tasks, window) {}

    PropertyAccess(const PropertyAccess&) = delete;
    PropertyAccess& operator=(const PropertyAccess&) = delete;

    // The program's typed access to the same window: texts, greying.
    const ControlAccess& typed() const { return typed_; }

    // True until the window has been destroyed; answers at once.
    bool window_alive() const { return window_.alive(); }

    // Whether the control is usable (not greyed). Nullopt when the window is
    // gone.
    std::optional<bool> is_enabled(ControlId id) const;

    // Shows or hides the control. False when the window is gone.
    bool set_visible(ControlId id, bool visible) const;

    // Moves the control to `rect` of the client area, in the description's
    // pixels (96 DPI), which the window scales to its own DPI. False when the
    // window is gone.
    bool place(ControlId id, const ControlRect& rect) const;

private:
    UiTasks& tasks_;
    MainWindow& window_;
    ControlAccess typed_;
};

}  // namespace cjb::shell
