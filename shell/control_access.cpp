/*
 * Gives typed reads and writes of the main window's controls. Each one runs as a lambda through
 * on_control, which reports whether a control was found on the window's thread.
 */
#include "shell/control_access.hpp"

#include "services/codepage.hpp"
#include "shell/window_text.hpp"

namespace cjb::shell {
namespace {

// The text of a control, on the window's thread: length and text are fetched
// together there, where the user's typing happens too, so the copy is whole.
std::string program_text_of(HWND control) { return narrow_lossy(window_text(control)); }

}  // namespace

std::optional<std::string> ControlAccess::text_of(ControlId id) const {
    std::optional<std::string> text;
    // The lambda runs only when the control exists, so `text` stays nullopt otherwise.
    on_control(id, [&](HWND control) { text = program_text_of(control); });
    return text;
}

bool ControlAccess::set_text(ControlId id, std::string_view text) const {
    return on_control(id, [&](HWND control) { SetWindowTextW(control, widen(text).c_str()); });
}

bool ControlAccess::set_enabled(ControlId id, bool enabled) const {
    bool done = false;
    // This goes around on_control because enable_control finds the control by its id. `done` stays
    // false when the task never runs.
    tasks_.send([&] { done = window_.enable_control(id, enabled); });
    return done;
}

std::optional<bool> ControlAccess::is_checked(ControlId id) const {
    std::optional<bool> checked;
    on_control(id, [&](HWND control) {
        checked = SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
    });
    return checked;
}

bool ControlAccess::set_checked(ControlId id, bool checked) const {
    return on_control(id, [&](HWND control) {
        SendMessageW(control, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    });
}

std::optional<int> ControlAccess::chosen(ControlId id) const {
    std::optional<int> index;
    on_control(id, [&](HWND control) {
        // A list with nothing chosen answers CB_ERR, which is -1, and that value is passed on as
        // it is.
        index = static_cast<int>(SendMessageW(control, CB_GETCURSEL, 0, 0));
    });
    return index;
}

bool ControlAccess::choose(ControlId id, int index) const {
    return on_control(id, [&](HWND control) {
        SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    });
}

}  // namespace cjb::shell
