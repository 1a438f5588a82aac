#include "shell/application.hpp"

#include <ole2.h>

#include <atomic>
#include <memory>
#include <string>

#include "engine/split_runner.hpp"
#include "services/fatal.hpp"
#include "services/files.hpp"
#include "shell/file_chooser.hpp"
#include "shell/split_buttons.hpp"

namespace cjb::shell {
namespace {

constexpr wchar_t kOwnerClass[] = L"CjbHiddenOwner";

// What the program holds between start-up and its end.
struct ProgramState {
    std::atomic<DWORD> main_thread{0};
    std::atomic<HWND> hidden_owner{nullptr};
    std::unique_ptr<MainWindow> main_window;
    // Kept to the end of the process: a job blocked inside the system must
    // not hold up its end.
    SplitJobRunner* runner = nullptr;
    bool ole_ready = false;
    std::atomic<bool> cleaned_up{false};
};

ProgramState g_program;

// The end-of-program clean-up, on the main thread, once: the window's icons,
// the hidden owner window (which takes the main window with it), every file
// still open (what is buffered is written out), then OLE. Split jobs still
// running are asked to stop after the block they are writing and waited for
// a few seconds at most; the main window's object is kept for them until the
// process ends, since they may still be using it.
void clean_up() {
    if (g_program.cleaned_up.exchange(true)) return;
    if (g_program.main_window) g_program.main_window->release_icons();
    if (HWND owner = g_program.hidden_owner.exchange(nullptr)) DestroyWindow(owner);
    if (g_program.runner) {
        g_program.runner->request_stop();
        g_program.runner->wait_until_idle(std::chrono::seconds(1));
    }
    close_all_files();
    if (g_program.ole_ready) OleUninitialize();
}

// A fatal failure ends the process on the main thread, after the clean-up.
// A worker hands the end over to the main thread and waits; it ends the
// process itself only when the main thread can no longer take the request.
[[noreturn]] void end_after_failure(int exit_code) {
    if (GetCurrentThreadId() == g_program.main_thread.load()) {
        clean_up();
        ExitProcess(static_cast<UINT>(exit_code));
    }
    if (HWND owner = g_program.hidden_owner.load(); owner && IsWindow(owner)) {
        SendMessageW(owner, end_request_message, static_cast<WPARAM>(exit_code), 0);
    }
    ExitProcess(static_cast<UINT>(exit_code));
}

LRESULT CALLBACK owner_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == end_request_message) {
        clean_up();
        ExitProcess(static_cast<UINT>(wparam));
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

HWND create_hidden_owner(HINSTANCE instance) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = owner_proc;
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

int run_program(HINSTANCE instance) {
    g_program.ole_ready = SUCCEEDED(OleInitialize(nullptr));
    enter_program_folder();
    g_program.hidden_owner = create_hidden_owner(instance);
    g_program.main_thread = GetCurrentThreadId();
    set_program_end_handler(end_after_failure);

    g_program.main_window = MainWindow::create(instance, g_program.hidden_owner.load());
    if (g_program.main_window) {
        MainWindow& window = *g_program.main_window;
        window.set_click_handler(ControlId::browse_button, [&window] { on_browse(window); });
        g_program.runner = new SplitJobRunner;
        wire_split_buttons(window, *g_program.runner);
        window.show();
        run_message_loop(window);
    }
    clean_up();
    return 0;
}

}  // namespace cjb::shell
