/*
 * Keeps keyboard focus among the window's controls, walked in kTabOrder and skipping any that is
 * disabled or hidden. It remembers the control focused when the window lost activation and
 * restores it on reactivation; if that control cannot take focus, it uses the first one in tab
 * order that can. enable parks focus on the window while the focused control is disabled, then
 * hands it back when that control is enabled again.
 */
#include "shell/focus.hpp"

namespace cjb::shell {
namespace {

bool can_take_focus(HWND control) {
    return control && IsWindowEnabled(control) && IsWindowVisible(control);
}

}  // namespace

void WindowFocus::on_activation(bool active) {
    if (!active) {
        HWND focus = GetFocus();
        // Only a child of this window is remembered; otherwise the earlier choice stays.
        if (focus && IsChild(window_, focus)) before_deactivation_ = focus;
        return;
    }
    HWND target = before_deactivation_;
    if (!IsWindow(target) || !can_take_focus(target)) {
        target = nullptr;
        for (ControlId id : kTabOrder) {
            if (can_take_focus(control(id))) {
                target = control(id);
                break;
            }
        }
    }
    if (target) SetFocus(target);
}

void WindowFocus::move(bool backward) {
    const int n = static_cast<int>(kTabOrder.size());
    HWND focus = GetFocus();
    int current = -1;
    for (int i = 0; i < n; ++i) {
        if (control(kTabOrder[static_cast<std::size_t>(i)]) == focus) current = i;
    }
    // With nothing focused, the walk starts as if at the last control (forward) or the first
    // (backward), so its first step lands on the first or last.
    if (current < 0) current = backward ? 0 : n - 1;
    for (int step = 1; step <= n; ++step) {
        // Adding n before the second modulo keeps the index non-negative: at 0 going back one with
        // n = 5, (-1 % 5 + 5) % 5 = 4.
        const int i = ((current + (backward ? -step : step)) % n + n) % n;
        const ControlId id = kTabOrder[static_cast<std::size_t>(i)];
        HWND target = control(id);
        if (!can_take_focus(target)) continue;
        SetFocus(target);
        // As in dialogs, a box reached by Tab has its text selected.
        if (description_of(id).kind == ControlKind::edit_box) SendMessageW(target, EM_SETSEL, 0, -1);
        return;
    }
}

void WindowFocus::enable(HWND control, bool enabled) {
    if (!enabled && GetFocus() == control) {
        SetFocus(window_);
        parked_from_ = control;
    }
    EnableWindow(control, enabled ? TRUE : FALSE);
    if (enabled && parked_from_ == control) {
        // Focus returns only if the window still holds it, so focus the user moved elsewhere is
        // left there.
        if (GetFocus() == window_) SetFocus(control);
        parked_from_ = nullptr;
    }
}

void WindowFocus::give(HWND control) {
    if (!can_take_focus(control)) return;
    SetFocus(control);
    SendMessageW(control, EM_SETSEL, 0, -1);
    before_deactivation_ = control;
}

}  // namespace cjb::shell
