#include "shell/job_progress.hpp"

#include "shell/window_text.hpp"

namespace cjb::shell {

JobProgressView::JobProgressView(MainWindow& window, UiTasks& tasks, Taskbar& taskbar)
    : window_(window), tasks_(tasks), taskbar_(taskbar) {
    const UINT message = taskbar_button_created_message();
    // Explorer runs with less than a program started as administrator, whose
    // window would otherwise never hear from it.
    ChangeWindowMessageFilterEx(window.handle(), message, MSGFLT_ALLOW, nullptr);
    window.set_message_handler(message, [this] { on_taskbar_button_created(); });
}

void JobProgressView::job_started(SplitMethod method) {
    Button& b = buttons_[slot(method)];
    if (b.running) return;
    const HWND button = window_.control(button_of(method));
    if (!button) return;  // the window is gone: nothing to show
    b = Button{true, window_text(button)};
    jobs_[slot(method)].fetch_add(1);
    window_.show_stop_tip(button_of(method), true);
    tasks_.post([this] { refresh_taskbar(); });
}

void JobProgressView::job_ended(SplitMethod method) {
    Button& b = buttons_[slot(method)];
    if (!b.running) return;
    b.running = false;
    if (const HWND button = window_.control(button_of(method))) {
        SetWindowTextW(button, b.caption.c_str());
    }
    window_.show_stop_tip(button_of(method), false);
    // Taskbar calls wait for no one: not from inside the job's sent message.
    tasks_.post([this] { after_job_end(); });
}

std::uint64_t JobProgressView::job_of(SplitMethod method) const {
    return jobs_[slot(method)].load();
}

void JobProgressView::show(SplitMethod method, std::uint64_t job, const JobProgress& progress) {
    Button& b = buttons_[slot(method)];
    if (!b.running || job != jobs_[slot(method)].load()) return;  // an update that came late
    b.done = progress.done;
    b.total = progress.total;
    // The job sends an update only when the whole percentage has changed.
    if (const HWND button = window_.control(button_of(method))) {
        const std::wstring text = b.caption + L"\r\n" + std::to_wstring(progress.percent) + L"%";
        SetWindowTextW(button, text.c_str());
    }
    refresh_taskbar();
}

void JobProgressView::show_failure(std::string_view text) {
    ++failures_showing_;
    refresh_taskbar();
    window_.show_failure_box(text);
    --failures_showing_;
    refresh_taskbar();
}

void JobProgressView::on_taskbar_button_created() {
    taskbar_connected_ = taskbar_.connect(window_.handle());
    // A button just made shows no bar: what runs now is shown afresh.
    bar_state_ = TaskbarState::none;
    bar_value_.reset();
    refresh_taskbar();
}

void JobProgressView::after_job_end() {
    refresh_taskbar();
    if (window_.alive() && !taskbar_.user_is_at(window_.handle())) taskbar_.flash(window_.handle());
}

void JobProgressView::refresh_taskbar() {
    if (!taskbar_connected_ || !window_.alive()) return;
    const HWND window = window_.handle();
    bool running = false;
    std::uint64_t done = 0, total = 0;
    for (const Button& b : buttons_) {
        if (!b.running) continue;
        running = true;
        done += b.done;
        total += b.total;
    }
    const TaskbarState state = failures_showing_ > 0 ? TaskbarState::error
                               : running             ? TaskbarState::normal
                                                     : TaskbarState::none;
    if (state != bar_state_) {
        taskbar_.set_state(window, state);
        bar_state_ = state;
        bar_value_.reset();
    }
    if (state == TaskbarState::none) return;
    // Nothing measured yet: an empty bar; a failure with no job running: a
    // full red one.
    const std::pair<std::uint64_t, std::uint64_t> value =
        total > 0
            ? std::pair{done, total}
            : std::pair<std::uint64_t, std::uint64_t>{state == TaskbarState::error ? 1 : 0, 1};
    if (value == bar_value_) return;
    taskbar_.set_value(window, value.first, value.second);
    bar_value_ = value;
}

}  // namespace cjb::shell
