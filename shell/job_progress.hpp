// How far the running split jobs have come, shown where the user already
// looks: on each running job's greyed button, under the method's name
// ("分隔(方法二)", then "37%" on the next line), and on the main window's
// taskbar button (the bytes of all running jobs together; red from a failure
// until its box is dismissed). A job that ends while the user is elsewhere
// flashes the taskbar button until the user comes back. While a job runs,
// its greyed button's tooltip says how to stop it (kStopTip).
//
// The window's thread keeps, per button, whether its job runs and which job
// it is. Updates come posted from the jobs' threads, the end of a job comes
// sent, and sent messages overtake posted ones: an update that arrives for a
// job that has ended is dropped, so the caption that came back at the end
// stays. Every call but job_of() is on the window's thread; the split jobs
// reach the view through the window for jobs (window_for_jobs.hpp).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/job_window.hpp"
#include "shell/controls.hpp"
#include "shell/main_window.hpp"
#include "shell/taskbar.hpp"
#include "shell/ui_tasks.hpp"

namespace cjb::shell {

class JobProgressView {
public:
    // Listens on `window` for the taskbar's "button made" message. Everything
    // given must outlive the view.
    JobProgressView(MainWindow& window, UiTasks& tasks, Taskbar& taskbar);

    JobProgressView(const JobProgressView&) = delete;
    JobProgressView& operator=(const JobProgressView&) = delete;

    // A job of `method` starts: its button's caption is kept to come back at
    // the end, and the button has the tooltip that tells how to stop it. A second call while the job runs changes nothing (the runner
    // greys the button at the click, the job again on its own thread).
    void job_started(SplitMethod method);

    // The job of `method` has ended, done or failed: its button shows its own
    // caption again at once, without the stop's tooltip, before it is usable again and before any
    // failure box. The taskbar follows, and a flash if the user is elsewhere,
    // from a task posted here.
    void job_ended(SplitMethod method);

    // Which job of `method` runs now (or ran last); any thread. An update
    // carries the number its job had, read on the job's thread.
    std::uint64_t job_of(SplitMethod method) const;

    // Shows how far job `job` of `method` has come, unless it has ended: on
    // its button and the taskbar.
    void show(SplitMethod method, std::uint64_t job, const JobProgress& progress);

    // Shows the failure box (MainWindow::show_failure_box) and waits for the
    // user; the taskbar's bar is red meanwhile.
    void show_failure(std::string_view text);

private:
    struct Button {
        bool running = false;
        std::wstring caption;  // its own, kept while the job runs
        std::uint64_t done = 0;
        std::uint64_t total = 0;
    };

    static std::size_t slot(SplitMethod method) {
        return method == SplitMethod::whole_file ? 0 : 1;
    }
    void on_taskbar_button_created();
    void after_job_end();
    void refresh_taskbar();

    MainWindow& window_;
    UiTasks& tasks_;
    Taskbar& taskbar_;
    std::array<Button, 2> buttons_{};
    std::array<std::atomic<std::uint64_t>, 2> jobs_{};
    int failures_showing_ = 0;  // failure boxes open now (one may open inside another)
    bool taskbar_connected_ = false;
    // What the taskbar shows now, so that only changes are sent.
    TaskbarState bar_state_ = TaskbarState::none;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> bar_value_;
};

}  // namespace cjb::shell
