// The main window's keys and its focus, kept as a dialog keeps them: Esc
// closes the window, Tab and Shift+Tab move the focus through the tab order
// over the controls that can take it, and Enter on a button presses it (as
// Space does); the focus comes back to the control that had it when the
// window is activated again (after another window, a dialog or a minimise);
// and a control greyed while it has the focus lends it to the window, so
// that Esc and Tab keep working, and takes it back when it is usable again.
// On the window's thread only.
#pragma once

#include <windows.h>

#include "shell/window_description.hpp"

namespace cjb::shell {

class WindowKeys {
public:
    // `window` and `controls` are where the main window keeps its handle and
    // its controls' (null once destroyed); they are read at each call and
    // must outlive this object.
    WindowKeys(const HWND& window, const ControlHandles& controls)
        : window_(window), controls_(controls) {}

    WindowKeys(const WindowKeys&) = delete;
    WindowKeys& operator=(const WindowKeys&) = delete;

    // A key message before it is dispatched: Esc, Tab, Shift+Tab, and Enter
    // on a button, for the window or one of its controls, unless the focused
    // control asks for the key itself. Returns true when it took the message.
    bool pre_translate(const MSG& message);

    // The window has been activated, or deactivated. On deactivation the
    // control that has the focus is remembered; on activation the focus goes
    // back to it, or, when it cannot take the focus now, to the first control
    // in the tab order that can.
    void on_activation(bool active);

    // Greys `control` or makes it usable again. A greyed control that has
    // the focus lends it to the window until it is made usable again.
    void enable(HWND control, bool enabled);

    // Puts the focus in `control`, a box, with its text selected, and keeps
    // it there when the window is activated next: after a box of the window
    // has closed, the activation may come after this call.
    void give(HWND control);

private:
    HWND control(ControlId id) const { return controls_[index_of(id)]; }

    // Tab (forward) or Shift+Tab (backward): the next control in the tab
    // order that is usable and shown, round the end. A box reached so has
    // its text selected.
    void move(bool backward);

    // Enter on the focused control: a button is pressed. True when taken.
    bool on_enter(const MSG& message);

    const HWND& window_;
    const ControlHandles& controls_;
    HWND before_deactivation_ = nullptr;
    HWND parked_from_ = nullptr;  // a greyed control that had the focus
};

}  // namespace cjb::shell
