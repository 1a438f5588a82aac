// Leaving the program while a job runs: the user is asked first, in a task
// dialog owned by the window, whether to stop the jobs and leave, stop them
// and stay, or let them go on. A stopped job keeps its whole parts and
// removes the one it was writing. When no job runs, the window closes at
// once; when the jobs end while the question is open, it goes by itself.
#pragma once

#include <windows.h>

#include "engine/split_runner.hpp"

namespace cjb::shell {

// The question's words (GBK): its main instruction and the line under it.
inline constexpr const char* kStopQuestion = "正在分隔，要停止吗？";
inline constexpr const char* kStopQuestionDetail =
    "已经写完的文件会留下；正在写的那个文件还不完整，会被删除。";

// Its buttons, in the order shown, with their ids in the dialog. 继续分隔 is
// the default, and it is what Esc and the dialog's close box mean: its id is
// the one they send (IDCANCEL), so that they press it on every system.
struct StopButton {
    int id;
    const char* caption;  // GBK
};
inline constexpr StopButton kStopAndLeave{1001, "停止并退出"};
inline constexpr StopButton kStopAndStay{1002, "停止，不退出"};
inline constexpr StopButton kCarryOn{IDCANCEL, "继续分隔"};

// What came of the question.
enum class StopAnswer {
    stop_and_leave,  // 停止并退出
    stop_and_stay,   // 停止，不退出
    carry_on,        // 继续分隔, Esc or the dialog's close box
    jobs_ended,      // every job ended while it was open: it closed by itself
    not_shown,       // the platform refused the dialog
};

// Asks in a task dialog owned by `window`, titled with its caption, with the
// warning icon, and waits for the answer. While it is open it looks a few
// times a second whether a job still runs, and closes itself once none does.
StopAnswer ask_to_stop(HWND window, const SplitJobRunner& runner);

// Whether the window may close now: yes when no job runs, or when the jobs
// end within a moment (one whose button is usable again is on its way out);
// else the user is asked (ask_to_stop). 停止并退出 lets it close (the end
// of the program stops the jobs); 停止，不退出 asks the jobs to stop and
// keeps the window; anything else keeps the window and the jobs. A dialog
// that cannot be shown lets it close, as the program always closed.
bool may_leave(HWND window, SplitJobRunner& runner);

}  // namespace cjb::shell
