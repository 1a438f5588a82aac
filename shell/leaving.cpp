#include "shell/leaving.hpp"

#include "services/codepage.hpp"
#include "shell/controls.hpp"

namespace cjb::shell {

bool may_leave(HWND window, const SplitJobRunner& runner) {
    if (!runner.busy()) return true;
    const int answer = MessageBoxW(window, widen(kLeaveDuringJob).c_str(), widen(main_caption).c_str(),
                                   MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
    return answer != IDNO;
}

}  // namespace cjb::shell
