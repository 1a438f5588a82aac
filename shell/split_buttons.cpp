#include "shell/split_buttons.hpp"

#include <optional>
#include <string>

#include "engine/input_path.hpp"
#include "engine/job_result.hpp"
#include "engine/line_count.hpp"
#include "services/text.hpp"
#include "shell/window_description.hpp"

namespace cjb::shell {
namespace {

// The click on a split button of `method`: the path box shows the path as
// the click and the job use it; a path that names no file to split is
// refused, with the box to mend, and no job starts.
void on_split_click(const ControlAccess& access, SplitJobRunner& runner,
                    const std::shared_ptr<JobWindow>& jobs_window, Settings& settings,
                    SplitMethod method) {
    const std::optional<std::string> typed = access.text_of(ControlId::path_box);
    if (!typed) return;  // the window is gone
    const std::string used = path_as_used(*typed);
    if (used != *typed) access.set_text(ControlId::path_box, used);
    if (const std::optional<JobFailure> refusal = refuse_input(used)) {
        jobs_window->report_failure(*refusal);
        return;
    }
    if (!runner.start(jobs_window, method)) return;
    const std::optional<PartUnit> unit = chosen_unit(access);
    const std::optional<std::string> text = access.text_of(ControlId::line_count_box);
    if (!unit || !text) return;
    if (const std::optional<std::int64_t> count = parse_part_count(*unit, *text)) {
        settings.remember_count(*unit, *count);
        settings.remember_part_unit(*unit);
    }
}

// Shows `unit` in the list and its kept count in the count box.
void show_unit(const ControlAccess& access, const Settings& settings, PartUnit unit) {
    access.choose(ControlId::unit_list, unit_choice(unit));
    access.set_text(ControlId::line_count_box,
                    to_text(static_cast<std::int32_t>(settings.count_of(unit))));
}

}  // namespace

void wire_unit_list(MainWindow& window, const ControlAccess& access, Settings& settings) {
    // The count box starts with the default line count, as described.
    if (settings.part_unit() != PartUnit::lines ||
        settings.lines_per_part() != Settings::kDefaultLinesPerPart)
        show_unit(access, settings, settings.part_unit());
    window.set_choice_handler(ControlId::unit_list, [&access, &settings] {
        const std::optional<PartUnit> unit = chosen_unit(access);
        // The unit shown chosen again leaves the count as the user typed it.
        if (!unit || *unit == settings.part_unit()) return;
        settings.remember_part_unit(*unit);
        show_unit(access, settings, *unit);
    });
}

void wire_header_checkbox(MainWindow& window, const ControlAccess& access, Settings& settings) {
    access.set_checked(ControlId::header_checkbox, settings.first_line_is_header());
    window.set_click_handler(ControlId::header_checkbox, [&access, &settings] {
        if (const std::optional<bool> checked = access.is_checked(ControlId::header_checkbox))
            settings.remember_first_line_is_header(*checked);
    });
}

void wire_split_buttons(MainWindow& window, const ControlAccess& access, SplitJobRunner& runner,
                        std::shared_ptr<JobWindow> jobs_window, Settings& settings) {
    for (const SplitMethod method : {SplitMethod::whole_file, SplitMethod::streaming}) {
        window.set_click_handler(button_of(method),
                                 [&access, &runner, jobs_window, &settings, method] {
                                     on_split_click(access, runner, jobs_window, settings, method);
                                 });
    }
}

}  // namespace cjb::shell
