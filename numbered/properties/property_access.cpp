/*
 * Carries out the numbered properties' own control calls on the window's thread, through the typed
 * access or the task channel.
 */
#include "numbered/properties/property_access.hpp"

namespace cjb::shell {

std::optional<bool> PropertyAccess::is_enabled(ControlId id) const {
    std::optional<bool> enabled;
    typed_.on_control(id, [&](HWND control) { enabled = IsWindowEnabled(control) != FALSE; });
    return enabled;
}

bool PropertyAccess::set_visible(ControlId id, bool visible) const {
    return typed_.on_control(
        id, [&](HWND control) { ShowWindow(control, visible ? SW_SHOWNA : SW_HIDE); });
}

bool PropertyAccess::place(ControlId id, const ControlRect& rect) const {
    bool done = false;
    // done stays false if the task never runs, which is how a gone window is reported.
    tasks_.send([&] { done = window_.place_control(id, rect); });
    return done;
}

}  // namespace cjb::shell
