// The real window behind the JobWindow interface: what a split job reads of
// the window, its button, its progress, and how its end is told.
#pragma once

#include <memory>

#include "engine/job_window.hpp"
#include "shell/balloon_tips.hpp"
#include "shell/control_access.hpp"
#include "shell/job_progress.hpp"
#include "shell/main_window.hpp"
#include "shell/ui_tasks.hpp"

namespace cjb::shell {

// Every call may come from a worker thread and is carried to the window's
// thread: the inputs are read in one trip; progress goes posted, without
// waiting, to `progress`; the end of a job is told without waiting for the
// user: a failure in a box (a refusal of what the user typed in a box that
// then puts the focus in the box to mend), what a job made in a balloon from
// its button (`balloons`), a stop on request in a balloon too; a disk
// without room for the parts in a box with the warning icon. The question
// before more than a thousand parts is asked in a box (是/否, 否 the default)
// while the job waits. Once the window is gone (the end of the program)
// the boxes read as empty, the question answers no, the buttons stay as
// they are and nothing more shows. A job in table mode whose input ended inside a quoted field is told
// in a box with the warning icon instead of a balloon: where the quote
// began, then the balloon's words (job_end_words.hpp). Everything given must
// outlive the jobs.
std::shared_ptr<JobWindow> make_window_for_jobs(UiTasks& tasks, MainWindow& window,
                                                const ControlAccess& access,
                                                JobProgressView& progress, Balloons& balloons);

}  // namespace cjb::shell
