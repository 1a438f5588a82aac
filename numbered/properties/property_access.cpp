#include "numbered/properties/property_access.hpp"

namespace cjb::shell {

template <typename F>
bool PropertyAccess::on_control(ControlId id, F&& f) const {
    bool done = false;
    auto task = [&] {
        if (HWND control = window_.control(id)) {
            f(control);
            done = true;
        }
    };
    return tasks_.send(task) && done;
}

std::optional<bool> PropertyAccess::is_enabled(ControlId id) const {
    std::optional<bool> enabled;
    on_control(id, [&](HWND control) { enabled = IsWindowEnabled(control) != FALSE; });
    return enabled;
}

bool PropertyAccess::set_visible(ControlId id, bool visible) const {
    return on_control(id,
                      [&](HWND control) { ShowWindow(control, visible ? SW_SHOWNA : SW_HIDE); });
}

bool PropertyAccess::place(ControlId id, const ControlRect& rect) const {
    bool done = false;
    tasks_.send([&] { done = window_.place_control(id, rect); });
    return done;
}

}  // namespace cjb::shell
