#include "shell/window_for_jobs.hpp"

#include <string>

#include "engine/job_result.hpp"
#include "shell/controls.hpp"
#include "shell/job_end_words.hpp"
#include "shell/window_description.hpp"

namespace cjb::shell {
namespace {

ControlId box_of(InputBox box) {
    return box == InputBox::line_count ? ControlId::line_count_box : ControlId::path_box;
}

class WindowForJobs final : public JobWindow {
public:
    WindowForJobs(UiTasks& tasks, MainWindow& window, const ControlAccess& access,
                  JobProgressView& progress, Balloons& balloons)
        : tasks_(tasks),
          window_(window),
          access_(access),
          progress_(progress),
          balloons_(balloons) {}

    // One trip to the window's thread: the reads run at once there.
    JobInputs read_inputs() override {
        JobInputs inputs;
        tasks_.send([&] {
            inputs.path = access_.text_of(ControlId::path_box).value_or(std::string());
            inputs.count = access_.text_of(ControlId::line_count_box).value_or(std::string());
            inputs.table = access_.is_checked(ControlId::header_checkbox).value_or(false);
            inputs.unit = chosen_unit(access_).value_or(PartUnit::lines);
        });
        return inputs;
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
    // wait for the user. A refusal of what the user typed is no failure: the
    // taskbar stays as it is.
    void report_failure(const JobFailure& failure) override {
        if (failure.to_mend != InputBox::none) {
            tasks_.post([&window = window_, text = failure.message(),
                         box = box_of(failure.to_mend)] { window.show_refusal_box(text, box); });
            return;
        }
        // A disk without room for the parts: told before the job, as a caution.
        if (failure.warning) {
            tasks_.post(
                [&window = window_, text = failure.message()] { window.show_warning_box(text); });
            return;
        }
        tasks_.post([&view = progress_, text = failure.message()] { view.show_failure(text); });
    }
    // Asked in a box from the window's thread while the job waits; no once
    // the window or the channel is gone, so that the job can end.
    bool confirm_many_parts(std::int64_t parts) override {
        const std::string text = "将生成大约 " + std::to_string(parts) + " 个文件，确定要分隔吗？";
        bool go_on = false;
        tasks_.send([&] { go_on = window_.ask_yes_no(text); });
        return go_on;
    }
    void report_stopped(const JobSummary& summary) override {
        tasks_.post([&balloons = balloons_, button = button_of(summary.method),
                     words = words_for_stop(summary),
                     selected = summary.made.first] { balloons.show(button, words, selected); });
    }
    void report_done(const JobSummary& summary) override {
        if (summary.unclosed_quote_line) {
            tasks_.post([&window = window_, text = unclosed_quote_box_text(summary)] {
                window.show_warning_box(text);
            });
            return;
        }
        tasks_.post([&balloons = balloons_, button = button_of(summary.method),
                     words = words_for(summary),
                     selected = summary.made.first] { balloons.show(button, words, selected); });
    }

private:
    UiTasks& tasks_;
    MainWindow& window_;
    const ControlAccess& access_;
    JobProgressView& progress_;
    Balloons& balloons_;
};

}  // namespace

std::shared_ptr<JobWindow> make_window_for_jobs(UiTasks& tasks, MainWindow& window,
                                                const ControlAccess& access,
                                                JobProgressView& progress, Balloons& balloons) {
    return std::make_shared<WindowForJobs>(tasks, window, access, progress, balloons);
}

}  // namespace cjb::shell
