#include "shell/application.hpp"

#include <ole2.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "engine/split_runner.hpp"
#include "services/fatal.hpp"
#include "shell/balloon_tips.hpp"
#include "shell/control_access.hpp"
#include "shell/file_chooser.hpp"
#include "shell/handles.hpp"
#include "shell/incoming_paths.hpp"
#include "shell/job_progress.hpp"
#include "shell/leaving.hpp"
#include "shell/settings.hpp"
#include "shell/split_buttons.hpp"
#include "shell/window_for_jobs.hpp"
#include "shell/taskbar.hpp"
#include "shell/ui_tasks.hpp"

namespace cjb::shell {
namespace {

constexpr wchar_t kOwnerClass[] = L"CjbHiddenOwner";

// The end of the program is bounded: closing the window ends the process
// within two seconds whatever the split jobs are doing. Jobs get a second to
// stop after their current block; a job blocked inside the system beyond
// that (a write to a share that stopped answering) ends with the process.
constexpr auto kJobsWait = std::chrono::milliseconds(1000);

// What the program holds between start-up and its end. It is never
// destroyed: the process ends first. A job stuck in the system keeps using
// the window's parts and its runner to the last, and the runner's destructor,
// which would wait for it, never runs.
struct Program {
    DWORD main_thread = GetCurrentThreadId();
    bool ole_ready = false;
    std::unique_ptr<UiTasks> tasks;
    UniqueWindow hidden_owner;  // owns the main window
    std::unique_ptr<MainWindow> window;
    std::optional<ControlAccess> access;
    std::optional<FileChooser> chooser;
    SystemTaskbar taskbar;
    std::optional<JobProgressView> progress;
    std::optional<BalloonTips> balloons;
    std::optional<Settings> settings;
    SplitJobRunner runner;
    std::atomic<int> exit_code{0};
    bool ending = false;  // main thread only
};

// For the fatal-failure handler, which is a plain function.
std::atomic<Program*> g_program{nullptr};

// Waits for the runner's jobs to end, `timeout` at most. What the jobs send
// to this thread meanwhile (a read of a box, a button greyed) is answered:
// a job waiting for an answer would otherwise never reach its next stop.
void wait_for_jobs(SplitJobRunner& runner, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        answer_sent_messages();
        if (runner.wait_until_idle(std::chrono::milliseconds(10))) return;
        if (std::chrono::steady_clock::now() >= deadline) return;
    }
}

// The end-of-program clean-up, on the main thread, once: the window's icons;
// the running jobs asked to stop after the block they are on, and waited for;
// the UI-task channel closed (what jobs still send or post is dropped from
// now on); the hidden owner window, which takes the main window with it if
// it is still there; the taskbar's object; then OLE.
void clean_up(Program& p) {
    if (p.ending) return;
    p.ending = true;
    if (p.window) p.window->release_icons();
    p.runner.request_stop();
    wait_for_jobs(p.runner, kJobsWait);
    if (p.tasks) p.tasks->close();
    p.hidden_owner.reset();
    p.taskbar.release();
    if (p.ole_ready) OleUninitialize();
}

// Cleans up and ends the process with the program's exit code, on the main
// thread. Destructors do not run: see Program.
[[noreturn]] void finish(Program& p) {
    clean_up(p);
    ExitProcess(static_cast<UINT>(p.exit_code.load()));
}

// A fatal failure ends the process on the main thread, after the clean-up.
// A worker hands the end over to the main thread and waits; the main thread
// takes it at once, or, when it is ending already, ends with this exit code
// once its clean-up is done. A worker ends the process itself only when no
// main thread can take the end.
[[noreturn]] void end_after_failure(int exit_code) {
    Program* p = g_program.load();
    if (!p) ExitProcess(static_cast<UINT>(exit_code));
    p->exit_code.store(exit_code);
    if (GetCurrentThreadId() == p->main_thread) finish(*p);
    Program& program = *p;
    const auto end = [&program] {
        if (!program.ending) finish(program);
    };
    if (program.tasks && (program.tasks->send(end) || program.tasks->closed())) {
        for (;;) Sleep(INFINITE);
    }
    ExitProcess(static_cast<UINT>(exit_code));
}

// The invisible owner of the main window; it handles no message of its own.
HWND create_hidden_owner(HINSTANCE instance) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.lpszClassName = kOwnerClass;
    RegisterClassExW(&wc);
    return CreateWindowExW(WS_EX_TOOLWINDOW, kOwnerClass, L"", 0, 0, 0, 0, 0, nullptr, nullptr,
                           instance, nullptr);
}

// A relative path typed by the user is looked up beside the program.
void enter_program_folder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return;
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return;
    path.resize(slash == 2 && path[1] == L':' ? slash + 1 : slash);  // keep "C:\"
    SetCurrentDirectoryW(path.c_str());
}

}  // namespace

void run_message_loop(MainWindow& window) {
    MSG message;
    while (window.alive() && GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (window.pre_translate(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void run_program(HINSTANCE instance, const std::optional<std::wstring>& start_path) {
    Program program;  // never destroyed: the process ends in finish()
    program.ole_ready = SUCCEEDED(OleInitialize(nullptr));
    enter_program_folder();
    program.tasks = UiTasks::open(instance);
    program.hidden_owner.reset(create_hidden_owner(instance));
    g_program = &program;
    set_program_end_handler(end_after_failure);

    if (program.tasks) program.window = MainWindow::create(instance, program.hidden_owner.get());
    if (program.window) {
        MainWindow& window = *program.window;
        const ControlAccess& access = program.access.emplace(*program.tasks, window);
        Settings& settings = program.settings.emplace();
        FileChooser& chooser = program.chooser.emplace(window, access);
        window.set_click_handler(ControlId::browse_button, [&chooser] { chooser.browse(); });
        JobProgressView& progress =
            program.progress.emplace(window, *program.tasks, program.taskbar);
        Balloons& balloons = program.balloons.emplace(window);
        wire_split_buttons(window, access, program.runner,
                           make_window_for_jobs(*program.tasks, window, access, progress, balloons),
                           settings);
        wire_unit_list(window, access, settings);
        wire_header_checkbox(window, access, settings);
        window.set_close_guard(
            [&window, &runner = program.runner] { return may_leave(window.handle(), runner); });
        accept_dropped_files(window, access);
        window.show();
        if (start_path) take_path(window, access, *start_path);
        run_message_loop(window);
    }
    finish(program);
}

}  // namespace cjb::shell
