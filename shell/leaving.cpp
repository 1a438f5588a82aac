#include "shell/leaving.hpp"

#include <chrono>

#include "services/codepage.hpp"
#include "shell/controls.hpp"

namespace cjb::shell {

namespace {

// A job whose button is usable again still has its last steps to take on
// its own thread (the balloon's words posted, the thread's end): a close in
// that moment waits for them rather than ask about a job that has ended.
constexpr std::chrono::milliseconds kJobOnItsWayOut{200};

}  // namespace

bool may_leave(HWND window, const SplitJobRunner& runner) {
    if (!runner.busy() || runner.wait_until_idle(kJobOnItsWayOut)) return true;
    const int answer = MessageBoxW(window, widen(kLeaveDuringJob).c_str(), widen(main_caption).c_str(),
                                   MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
    return answer != IDNO;
}

}  // namespace cjb::shell
