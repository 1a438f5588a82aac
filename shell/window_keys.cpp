/*
 * Carries out the main window's dialog-like keys and focus. pre_translate screens key messages
 * before dispatch: Enter goes to on_enter, Tab to move, and Esc closes the window. on_activation,
 * enable and give save and restore the focus through before_deactivation_ and parked_from_. Every
 * handle is read afresh through the references given at construction, so a destroyed window reads
 * as null. Calls belong on the window's thread, where GetFocus reports this window's focus.
 */
#include "shell/window_keys.hpp"

namespace cjb::shell {
namespace {

// Tab and the focus restored on activation pass over a null handle, a greyed control or a hidden
// one.
bool can_take_focus(HWND control) {
    return control && IsWindowEnabled(control) && IsWindowVisible(control);
}

}  // namespace

bool WindowKeys::pre_translate(const MSG& message) {
    // With no control focused, keys arrive at the window as system keys; a
    // system key without Alt held (bit 29 clear) is an ordinary key.
    const bool plain_key = message.message == WM_KEYDOWN ||
                           (message.message == WM_SYSKEYDOWN && !(message.lParam & (1 << 29)));
    // Key-ups, Alt combinations and everything after the window is destroyed (window_ null) go on
    // to normal dispatch.
    if (!plain_key || !window_) return false;
    // Boxes the window owns are top-level windows, not children, so their keys pass on untouched.
    if (message.hwnd != window_ && !IsChild(window_, message.hwnd)) return false;
    if (message.wParam == VK_RETURN) return on_enter(message);
    if (message.wParam != VK_ESCAPE && message.wParam != VK_TAB) return false;
    // A control that asks for the key gets it.
    HWND focus = GetFocus();
    if (focus) {
        // The message rides in lParam, as dialogs pass it, so that a control can decide by the key
        // itself.
        const LRESULT wants =
            SendMessageW(focus, WM_GETDLGCODE, message.wParam, reinterpret_cast<LPARAM>(&message));
        const LRESULT key_flag = message.wParam == VK_TAB ? DLGC_WANTTAB : 0;
        // For Esc only the all-keys and per-message claims count, since DLGC_WANTTAB claims Tab
        // alone.
        if (wants & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE | key_flag)) return false;
    }
    if (message.wParam == VK_ESCAPE) {
        SendMessageW(window_, WM_CLOSE, 0, 0);
    } else {
        // A negative state means Shift was down when this message was queued.
        move(GetKeyState(VK_SHIFT) < 0);
    }
    return true;
}

bool WindowKeys::on_enter(const MSG& message) {
    // Pressed once however long the key is held, as Space presses it once.
    const bool repeated = (message.lParam & (1 << 30)) != 0;
    const HWND focus = GetFocus();
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        // The focus is matched by handle against the rows of kControls; edit boxes, the checkbox
        // and the list fall through to return false.
        if (controls_[i] != focus || kControls[i].kind != ControlKind::button) continue;
        if (!repeated && IsWindowEnabled(focus)) {
            const int id = static_cast<int>(kControls[i].id);
            SendMessageW(window_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                         reinterpret_cast<LPARAM>(focus));
        }
        // A greyed button or an auto-repeat still swallows Enter, so nothing else acts on it.
        return true;
    }
    return false;  // the boxes take Enter as they always did
}

void WindowKeys::on_activation(bool active) {
    if (!active) {
        HWND focus = GetFocus();
        // Only a child's focus is kept; losing activation while the window itself holds the focus
        // leaves the earlier choice.
        if (focus && IsChild(window_, focus)) before_deactivation_ = focus;
        return;
    }
    HWND target = before_deactivation_;
    // IsWindow comes first because the remembered handle may be a control destroyed since.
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

void WindowKeys::move(bool backward) {
    const int n = static_cast<int>(kTabOrder.size());
    HWND focus = GetFocus();
    int current = -1;
    for (int i = 0; i < n; ++i) {
        if (control(kTabOrder[static_cast<std::size_t>(i)]) == focus) current = i;
    }
    if (current < 0) current = backward ? 0 : n - 1;
    // Up to n steps, so the current control itself comes last; when none can take the focus, it
    // stays where it is.
    for (int step = 1; step <= n; ++step) {
        // Adding n keeps the index non-negative: with n = 7, current 0 and step 1 backward, ((-1 %
        // 7) + 7) % 7 = 6.
        const int i = ((current + (backward ? -step : step)) % n + n) % n;
        const ControlId id = kTabOrder[static_cast<std::size_t>(i)];
        HWND target = control(id);
        if (!can_take_focus(target)) continue;
        SetFocus(target);
        // As in dialogs, a box reached by Tab has its text selected.
        if (description_of(id).kind == ControlKind::edit_box)
            SendMessageW(target, EM_SETSEL, 0, -1);
        return;
    }
}

void WindowKeys::enable(HWND control, bool enabled) {
    if (!enabled && GetFocus() == control) {
        // The window holds the focus meanwhile, so that Esc and Tab still reach pre_translate.
        SetFocus(window_);
        parked_from_ = control;
    }
    EnableWindow(control, enabled ? TRUE : FALSE);
    if (enabled && parked_from_ == control) {
        // The focus returns only while it is still parked on the window; a focus moved meanwhile
        // stays.
        if (GetFocus() == window_) SetFocus(control);
        parked_from_ = nullptr;
    }
}

void WindowKeys::give(HWND control) {
    if (!can_take_focus(control)) return;
    SetFocus(control);
    SendMessageW(control, EM_SETSEL, 0, -1);
    // Recorded so that the activation after an owned box closes comes back here and not to the
    // control that had the focus before.
    before_deactivation_ = control;
}

}  // namespace cjb::shell
