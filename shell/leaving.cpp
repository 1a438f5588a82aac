#include "shell/leaving.hpp"

#include <commctrl.h>

#include <array>
#include <chrono>
#include <string>

#include "services/codepage.hpp"
#include "shell/controls.hpp"

namespace cjb::shell {
namespace {

// A job whose button is usable again still has its last steps to take on
// its own thread (the balloon's words posted, the thread's end): a close in
// that moment waits for them rather than ask about a job that has ended.
constexpr std::chrono::milliseconds kJobOnItsWayOut{200};

// What the dialog's callback needs: the runner to watch, and whether it was
// the callback that closed the dialog.
struct Watch {
    const SplitJobRunner& runner;
    bool closed_by_itself = false;
};

// Closes the dialog as 继续分隔 would, once no job runs.
void close_when_idle(HWND dialog, Watch& watch) {
    if (watch.closed_by_itself || watch.runner.busy()) return;
    watch.closed_by_itself = true;
    SendMessageW(dialog, TDM_CLICK_BUTTON, kCarryOn.id, 0);
}

// TDN_CREATED and TDN_TIMER (about five times a second): a job may have
// ended before the dialog showed, or since.
HRESULT CALLBACK on_dialog_event(HWND dialog, UINT event, WPARAM, LPARAM, LONG_PTR data) {
    if (event == TDN_CREATED || event == TDN_TIMER)
        close_when_idle(dialog, *reinterpret_cast<Watch*>(data));
    return S_OK;
}

}  // namespace

StopAnswer ask_to_stop(HWND window, const SplitJobRunner& runner) {
    const std::wstring title = widen(main_caption);
    const std::wstring instruction = widen(kStopQuestion);
    const std::wstring detail = widen(kStopQuestionDetail);
    const std::array<std::wstring, 3> captions{
        widen(kStopAndLeave.caption), widen(kStopAndStay.caption), widen(kCarryOn.caption)};
    const std::array<TASKDIALOG_BUTTON, 3> buttons{{
        {kStopAndLeave.id, captions[0].c_str()},
        {kStopAndStay.id, captions[1].c_str()},
        {kCarryOn.id, captions[2].c_str()},
    }};
    Watch watch{runner};
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = window;
    config.dwFlags =
        TDF_ALLOW_DIALOG_CANCELLATION | TDF_CALLBACK_TIMER | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.pszWindowTitle = title.c_str();
    config.pszMainIcon = TD_WARNING_ICON;
    config.pszMainInstruction = instruction.c_str();
    config.pszContent = detail.c_str();
    config.cButtons = static_cast<UINT>(buttons.size());
    config.pButtons = buttons.data();
    config.nDefaultButton = kCarryOn.id;
    config.pfCallback = on_dialog_event;
    config.lpCallbackData = reinterpret_cast<LONG_PTR>(&watch);
    int pressed = 0;
    if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr)))
        return StopAnswer::not_shown;
    if (watch.closed_by_itself) return StopAnswer::jobs_ended;
    if (pressed == kStopAndLeave.id) return StopAnswer::stop_and_leave;
    if (pressed == kStopAndStay.id) return StopAnswer::stop_and_stay;
    return StopAnswer::carry_on;  // 继续分隔: the button, Esc or the close box
}

bool may_leave(HWND window, SplitJobRunner& runner) {
    if (!runner.busy() || runner.wait_until_idle(kJobOnItsWayOut)) return true;
    switch (ask_to_stop(window, runner)) {
        case StopAnswer::stop_and_leave:
        case StopAnswer::not_shown:
            return true;
        case StopAnswer::stop_and_stay:
            runner.stop_jobs();
            return false;
        case StopAnswer::carry_on:
        case StopAnswer::jobs_ended:
            return false;
    }
    return false;
}

}  // namespace cjb::shell
