/*
 * Drives the taskbar button through ITaskbarList3 for the progress bar and FlashWindowEx for
 * flashing. connect stores a list only after creation and HrInit both succeed, so until then
 * set_state and set_value do nothing, while user_is_at and flash never use the list.
 */
#include "shell/taskbar.hpp"

#include <utility>

namespace cjb::shell {

bool SystemTaskbar::connect(HWND /*window*/) {
    // The old object goes first, so a failed connect leaves no stale one behind.
    release();
    UniqueCom<ITaskbarList3> list;
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                list.put())) ||
        !list || FAILED(list->HrInit())) {
        return false;
    }
    list_ = std::move(list);
    return true;
}

void SystemTaskbar::set_state(HWND window, TaskbarState state) {
    if (!list_) return;
    TBPFLAG flag = TBPF_NOPROGRESS;
    switch (state) {
        case TaskbarState::none:
            flag = TBPF_NOPROGRESS;
            break;
        case TaskbarState::normal:
            flag = TBPF_NORMAL;
            break;
        case TaskbarState::error:
            flag = TBPF_ERROR;
            break;
    }
    list_->SetProgressState(window, flag);
}

void SystemTaskbar::set_value(HWND window, std::uint64_t done, std::uint64_t total) {
    if (list_) list_->SetProgressValue(window, done, total);
}

bool SystemTaskbar::user_is_at(HWND window) {
    const HWND front = GetForegroundWindow();
    // A window that this one owns, such as its message box, also counts as the user being here.
    return front && (front == window || GetWindow(front, GW_OWNER) == window);
}

void SystemTaskbar::flash(HWND window) {
    FLASHWINFO info{};
    info.cbSize = sizeof info;
    info.hwnd = window;
    info.dwFlags = FLASHW_TRAY | FLASHW_TIMERNOFG;
    FlashWindowEx(&info);
}

void SystemTaskbar::release() { list_.reset(); }

UINT taskbar_button_created_message() {
    // The static registers the name once and hands the same id to every caller.
    static const UINT message = RegisterWindowMessageW(L"TaskbarButtonCreated");
    return message;
}

}  // namespace cjb::shell
