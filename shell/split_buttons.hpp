// The two split buttons and the window as the split jobs see it.
#pragma once

#include <memory>

#include "engine/job_window.hpp"
#include "engine/split_runner.hpp"
#include "shell/balloon_tips.hpp"
#include "shell/control_access.hpp"
#include "shell/job_progress.hpp"
#include "shell/main_window.hpp"
#include "shell/settings.hpp"
#include "shell/ui_tasks.hpp"

namespace cjb::shell {

// The real window behind the JobWindow interface. Every call may come from a
// worker thread and is carried to the window's thread; progress goes posted,
// without waiting, to `progress`; the end of a job is told without waiting
// for the user: a failure in a box (a refusal of what the user typed in a
// box that then puts the focus in the box to mend), what a job made in a
// balloon from its button (`balloons`). Once the window is gone (the end of
// the program) the boxes read as empty, the buttons stay as they are and
// nothing more shows. A job in table mode whose input ended inside a quoted
// field is told in a box with the warning icon instead of a balloon: where
// the quote began, then the balloon's words (job_end_words.hpp). Everything
// given must outlive the jobs.
std::shared_ptr<JobWindow> make_window_for_jobs(UiTasks& tasks, MainWindow& window,
                                                const ControlAccess& access,
                                                JobProgressView& progress, Balloons& balloons);

// Each click on a split button shows the path as used in the path box and
// starts a job of its method through `runner` (which refuses a path that
// names no file, through the window for jobs); a job that starts with a
// valid line count has `settings` keep it. Everything given must outlive the
// window's clicks.
void wire_split_buttons(MainWindow& window, const ControlAccess& access, SplitJobRunner& runner,
                        std::shared_ptr<JobWindow> jobs_window, Settings& settings);

// The header checkbox shows the choice `settings` kept, and each click on it
// has `settings` keep the new one. Everything given must outlive the
// window's clicks.
void wire_header_checkbox(MainWindow& window, const ControlAccess& access, Settings& settings);

}  // namespace cjb::shell
