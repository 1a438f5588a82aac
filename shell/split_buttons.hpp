// The two split buttons, the unit list and the header checkbox: what their
// clicks and choices do.
#pragma once

#include <memory>

#include "engine/job_window.hpp"
#include "engine/split_runner.hpp"
#include "shell/control_access.hpp"
#include "shell/main_window.hpp"
#include "shell/settings.hpp"

namespace cjb::shell {

// Each click on a split button shows the path as used in the path box,
// refuses a path that names no file to split (through the window for jobs,
// input_path.hpp), or starts a job of its method through `runner`; a job
// that starts with a valid count has `settings` keep the count in the unit
// chosen, and the unit. Everything given must outlive the window's clicks.
void wire_split_buttons(MainWindow& window, const ControlAccess& access, SplitJobRunner& runner,
                        std::shared_ptr<JobWindow> jobs_window, Settings& settings);

// The unit list shows the unit `settings` kept, and the count box that
// unit's kept count; choosing another unit has `settings` keep it and shows
// its kept count in the box. Everything given must outlive the window's
// choices.
void wire_unit_list(MainWindow& window, const ControlAccess& access, Settings& settings);

// The header checkbox shows the choice `settings` kept, and each click on it
// has `settings` keep the new one. Everything given must outlive the
// window's clicks.
void wire_header_checkbox(MainWindow& window, const ControlAccess& access, Settings& settings);

}  // namespace cjb::shell
