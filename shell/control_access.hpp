// Typed access to the main window's controls from any thread. Each call is
// carried out on the window's thread through the UI-task channel and waits
// for it; a text read is a whole, fresh copy of what the control holds at
// that moment. Once the window has been destroyed, or the channel closed,
// the calls do nothing and say so by their result: the end of the program
// may find a split job still touching the window.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/main_window.hpp"
#include "shell/ui_tasks.hpp"
#include "shell/window_description.hpp"

namespace cjb::shell {

class ControlAccess {
public:
    // Both must outlive every call.
    ControlAccess(UiTasks& tasks, MainWindow& window) : tasks_(tasks), window_(window) {}

    ControlAccess(const ControlAccess&) = delete;
    ControlAccess& operator=(const ControlAccess&) = delete;

    // The control's text as the program's text (codepage.hpp); a character
    // that no text can hold becomes '?'. Nullopt when the window is gone.
    std::optional<std::string> text_of(ControlId id) const;

    // Replaces the control's text (the program's text). False when the
    // window is gone.
    bool set_text(ControlId id, std::string_view text) const;

    // Greys the control or makes it usable again, keeping the focus where
    // the user can go on (MainWindow::enable_control). False when the window
    // is gone.
    bool set_enabled(ControlId id, bool enabled) const;

    // Whether a checkbox is ticked. Nullopt when the window is gone.
    std::optional<bool> is_checked(ControlId id) const;
    // Ticks a checkbox or clears it. False when the window is gone.
    bool set_checked(ControlId id, bool checked) const;

    // The choice of a drop-down list, counted from 0 (-1: none). Nullopt
    // when the window is gone.
    std::optional<int> chosen(ControlId id) const;
    // Chooses `index` in a drop-down list, as the program does: no handler
    // of a choice hears of it. False when the window is gone.
    bool choose(ControlId id, int index) const;

    // Runs f(control) on the window's thread and waits for it: the one way
    // these calls, and the numbered properties', reach a control. False when
    // the window is gone.
    template <typename F>
    bool on_control(ControlId id, F&& f) const {
        bool done = false;
        auto task = [&] {
            if (HWND control = window_.control(id)) {
                f(control);
                done = true;
            }
        };
        return tasks_.send(task) && done;
    }

private:
    UiTasks& tasks_;
    MainWindow& window_;
};

// The unit chosen in the unit list. Nullopt when none is, or the window is
// gone.
inline std::optional<PartUnit> chosen_unit(const ControlAccess& access) {
    return unit_at(access.chosen(ControlId::unit_list).value_or(-1));
}

}  // namespace cjb::shell
