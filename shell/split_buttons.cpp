#include "shell/split_buttons.hpp"

#include <memory>

#include "engine/job_result.hpp"
#include "engine/split_runner.hpp"
#include "shell/properties.hpp"

namespace cjb::shell {
namespace {

// The window as the split jobs see it. Every call may come from a worker
// thread; the property access carries it to the window's thread.
class WindowForJobs final : public JobWindow {
public:
    explicit WindowForJobs(MainWindow& window) : window_(window), handle_(window.handle()) {}

    std::string read_path() override {
        return read_text_property(handle_, ControlId::path_box, property::content);
    }
    std::string read_line_count() override {
        return read_text_property(handle_, ControlId::line_count_box, property::content);
    }
    void set_button_enabled(SplitMethod method, bool enabled) override {
        const ControlId button = method == SplitMethod::whole_file ? ControlId::split_button1
                                                                   : ControlId::split_button2;
        write_property(handle_, button, property::disabled, enabled ? 0 : 1);
    }
    void report_failure(const JobFailure& failure) override {
        window_.post_failure_box(failure.message());
    }

private:
    MainWindow& window_;
    HWND handle_;
};

}  // namespace

void wire_split_buttons(MainWindow& window, SplitJobRunner& runner) {
    auto jobs = std::make_shared<WindowForJobs>(window);
    window.set_click_handler(ControlId::split_button1,
                             [jobs, &runner] { runner.start(jobs, SplitMethod::whole_file); });
    window.set_click_handler(ControlId::split_button2,
                             [jobs, &runner] { runner.start(jobs, SplitMethod::streaming); });
}

}  // namespace cjb::shell
