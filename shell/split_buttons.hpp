// The two split buttons and the window as the split jobs see it.
#pragma once

#include <memory>

#include "engine/job_window.hpp"
#include "engine/split_runner.hpp"
#include "shell/control_access.hpp"
#include "shell/job_progress.hpp"
#include "shell/main_window.hpp"
#include "shell/ui_tasks.hpp"

namespace cjb::shell {

// The real window behind the JobWindow interface. Every call may come from a
// worker thread and is carried to the window's thread; progress goes posted,
// without waiting, to `progress`. Once the window is gone (the end of the
// program) the boxes read as empty, the buttons stay as they are and no
// failure box shows. Everything given must outlive the jobs.
std::shared_ptr<JobWindow> make_window_for_jobs(UiTasks& tasks, const ControlAccess& access,
                                                JobProgressView& progress);

// Each click on a split button starts a job of its method through `runner`,
// which must outlive the window's clicks.
void wire_split_buttons(MainWindow& window, SplitJobRunner& runner,
                        std::shared_ptr<JobWindow> jobs_window);

}  // namespace cjb::shell
