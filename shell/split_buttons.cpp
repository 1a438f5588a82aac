#include "shell/split_buttons.hpp"

#include <string>

#include "engine/job_result.hpp"

namespace cjb::shell {
namespace {

class WindowForJobs final : public JobWindow {
public:
    WindowForJobs(UiTasks& tasks, MainWindow& window, const ControlAccess& access,
                  ControlRecords& records)
        : tasks_(tasks), window_(window), access_(access), records_(records) {}

    std::string read_path() override {
        return access_.text_of(ControlId::path_box).value_or(std::string());
    }
    std::string read_line_count() override {
        return access_.text_of(ControlId::line_count_box).value_or(std::string());
    }
    // The button's record follows, so that its disabled property tells the
    // truth.
    void set_button_enabled(SplitMethod method, bool enabled) override {
        const ControlId button = method == SplitMethod::whole_file ? ControlId::split_button1
                                                                   : ControlId::split_button2;
        records_.with_record(button, [enabled](ControlRecord& r) { r.disabled = !enabled; });
        access_.set_enabled(button, enabled);
    }
    // Shown from the window's thread once this returns: the job does not
    // wait for the user.
    void report_failure(const JobFailure& failure) override {
        tasks_.post([&window = window_, text = failure.message()] {
            window.show_failure_box(text);
        });
    }

private:
    UiTasks& tasks_;
    MainWindow& window_;
    const ControlAccess& access_;
    ControlRecords& records_;
};

}  // namespace

std::shared_ptr<JobWindow> make_window_for_jobs(UiTasks& tasks, MainWindow& window,
                                                const ControlAccess& access,
                                                ControlRecords& records) {
    return std::make_shared<WindowForJobs>(tasks, window, access, records);
}

void wire_split_buttons(MainWindow& window, SplitJobRunner& runner,
                        std::shared_ptr<JobWindow> jobs_window) {
    window.set_click_handler(ControlId::split_button1, [&runner, jobs_window] {
        runner.start(jobs_window, SplitMethod::whole_file);
    });
    window.set_click_handler(ControlId::split_button2, [&runner, jobs_window] {
        runner.start(jobs_window, SplitMethod::streaming);
    });
}

}  // namespace cjb::shell
