#include "shell/split_buttons.hpp"

#include <string>

#include "engine/job_result.hpp"

namespace cjb::shell {
namespace {

class WindowForJobs final : public JobWindow {
public:
    WindowForJobs(UiTasks& tasks, const ControlAccess& access, JobProgressView& progress)
        : tasks_(tasks), access_(access), progress_(progress) {}

    std::string read_path() override {
        return access_.text_of(ControlId::path_box).value_or(std::string());
    }
    std::string read_line_count() override {
        return access_.text_of(ControlId::line_count_box).value_or(std::string());
    }
    // At the end of a job the button's own caption is back before the button
    // is usable again.
    void set_button_enabled(SplitMethod method, bool enabled) override {
        const ControlId button = button_of(method);
        // One trip to the window's thread: set_enabled runs at once there.
        tasks_.send([&] {
            if (enabled) {
                progress_.job_ended(method);
            } else {
                progress_.job_started(method);
            }
            access_.set_enabled(button, enabled);
        });
    }
    // Posted: the job does not wait for the window. The update carries its
    // job's number, so that one that arrives after the job's end is dropped.
    void show_progress(SplitMethod method, const JobProgress& progress) override {
        tasks_.post([&view = progress_, method, job = progress_.job_of(method), progress] {
            view.show(method, job, progress);
        });
    }
    // Shown from the window's thread once this returns: the job does not
    // wait for the user.
    void report_failure(const JobFailure& failure) override {
        tasks_.post([&view = progress_, text = failure.message()] { view.show_failure(text); });
    }

private:
    UiTasks& tasks_;
    const ControlAccess& access_;
    JobProgressView& progress_;
};

}  // namespace

std::shared_ptr<JobWindow> make_window_for_jobs(UiTasks& tasks, const ControlAccess& access,
                                                JobProgressView& progress) {
    return std::make_shared<WindowForJobs>(tasks, access, progress);
}

void wire_split_buttons(MainWindow& window, SplitJobRunner& runner,
                        std::shared_ptr<JobWindow> jobs_window) {
    window.set_click_handler(ControlId::whole_file_button, [&runner, jobs_window] {
        runner.start(jobs_window, SplitMethod::whole_file);
    });
    window.set_click_handler(ControlId::streaming_button, [&runner, jobs_window] {
        runner.start(jobs_window, SplitMethod::streaming);
    });
}

}  // namespace cjb::shell
