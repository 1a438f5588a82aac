/*
 * Starts the program under test, finds its main window and drives it through the system input
 * queue and through messages sent across processes. Session::start builds a quoted command line,
 * starts the process, polls the top-level windows for the captioned one that no other captioned
 * window owns, and waits until it answers WM_NULL. Later calls act on that window and on the id of
 * its GUI thread. Font, icon and drop requests go through a FontProbe that font_of or drop
 * installs on first use: a library hooked into that thread with WH_GETMESSAGE, a named mapping the
 * size of one FontAnswer, and registered messages carrying a serial that is awaited in the
 * mapping.
 */
#include "tests/e2e/session.hpp"

#include "tests/support/process_start.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <iterator>
#include <utility>

namespace cjb::e2e {

namespace {

// Limits for the main window to appear, for one reply from the program or the probe, and for the
// foreground window or the focus to move.
constexpr DWORD window_timeout_ms = 15000;
constexpr DWORD reply_timeout_ms = 5000;
constexpr DWORD focus_timeout_ms = 3000;

// The scan code comes from MapVirtualKeyW so the event carries both forms of the key; flags 0
// makes a press and KEYEVENTF_KEYUP a release.
INPUT key_event(WORD vk, DWORD flags) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = flags;
    return in;
}

struct WindowSearch {
    DWORD pid;
    const std::wstring* caption;  // null: any visible window of the process
    std::vector<HWND> found;
};

// Returns TRUE every time so EnumWindows visits all top-level windows; a window is kept only if it
// belongs to pid, is visible and, when a caption is given, has exactly that text.
BOOL CALLBACK collect_window(HWND hwnd, LPARAM param) {
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != search->pid || !IsWindowVisible(hwnd)) return TRUE;
    if (search->caption) {
        wchar_t buf[256] = {};
        // At most 255 characters and a NUL are read, so only shorter captions can match.
        GetWindowTextW(hwnd, buf, 256);
        if (*search->caption != buf) return TRUE;
    }
    search->found.push_back(hwnd);
    return TRUE;
}

// An argument in double quotes, as CommandLineToArgvW reads it back: the
// backslashes before a quote, or before the closing one, doubled.
std::wstring quoted_argument(const std::wstring& argument) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Before a quote, n backslashes become 2n+1 so the quote stays literal; elsewhere they
        // stay n. Example: a\"b gives a\\\"b.
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

std::vector<HWND> top_level_windows(DWORD pid, const std::wstring* caption) {
    WindowSearch search{pid, caption, {}};
    EnumWindows(collect_window, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

// The font probe hooked into the program's GUI thread, and the file mapping
// in which it answers.
class FontProbe {
public:
    static std::unique_ptr<FontProbe> install(DWORD thread, std::wstring& error);
    FontProbe(const FontProbe&) = delete;
    FontProbe& operator=(const FontProbe&) = delete;
    ~FontProbe();
    std::optional<FontAnswer> ask(HWND control, std::wstring& error);
    bool drop(HWND window, const std::wstring& path, std::wstring& error);

private:
    FontProbe() = default;

    HMODULE library_ = nullptr;
    HHOOK hook_ = nullptr;
    Handle mapping_;
    // View of the shared mapping: the reply, with its serial, and the buffer for a dropped path.
    FontAnswer* answer_ = nullptr;
    UINT message_ = 0;
    UINT drop_message_ = 0;
    // Raised before each request, so each post carries a new serial to wait for.
    LONG serial_ = 0;
};

std::unique_ptr<FontProbe> FontProbe::install(DWORD thread, std::wstring& error) {
    std::unique_ptr<FontProbe> probe(new FontProbe);
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring library(path, n);
    // Keeps everything up to and including the last separator, that is, this executable's folder.
    library.erase(library.find_last_of(L"\\/") + 1);
    library += font_probe_library;
    probe->library_ = LoadLibraryW(library.c_str());
    if (!probe->library_) {
        error = L"cannot load " + library;
        return nullptr;
    }
    // Through void*: FARPROC and HOOKPROC are different function types.
    const auto hook_proc = reinterpret_cast<HOOKPROC>(
        reinterpret_cast<void*>(GetProcAddress(probe->library_, font_probe_hook_name)));
    probe->mapping_ = Handle(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                sizeof(FontAnswer),
                                                font_probe_mapping(GetCurrentProcessId()).c_str()));
    // A failed mapping leaves answer_ null, so the hook below is never set and install fails.
    if (probe->mapping_.get())
        probe->answer_ = static_cast<FontAnswer*>(
            MapViewOfFile(probe->mapping_.get(), FILE_MAP_ALL_ACCESS, 0, 0, sizeof(FontAnswer)));
    if (hook_proc && probe->answer_)
        probe->hook_ = SetWindowsHookExW(WH_GETMESSAGE, hook_proc, probe->library_, thread);
    // Each failure returns nullptr with error set; the probe's destructor then releases whatever
    // was acquired.
    if (!probe->hook_) {
        error = L"cannot hook the font probe into the program (error " +
                std::to_wstring(GetLastError()) + L")";
        return nullptr;
    }
    // The same names give the same message ids in every process, so the hook in the program can
    // recognise them.
    probe->message_ = RegisterWindowMessageW(font_probe_message);
    probe->drop_message_ = RegisterWindowMessageW(drop_probe_message);
    return probe;
}

// Unhooks before the library is freed; mapping_ is closed afterwards by its own destructor.
FontProbe::~FontProbe() {
    if (hook_) UnhookWindowsHookEx(hook_);
    if (answer_) UnmapViewOfFile(answer_);
    if (library_) FreeLibrary(library_);
}

std::optional<FontAnswer> FontProbe::ask(HWND control, std::wstring& error) {
    const LONG serial = ++serial_;
    // The serial travels in wParam and this process id in lParam.
    if (!PostMessageW(control, message_, static_cast<WPARAM>(serial), GetCurrentProcessId())) {
        error = L"cannot post to the control";
        return std::nullopt;
    }
    // Each poll reads the field afresh as the other process writes it.
    std::atomic_ref<LONG> answered(answer_->serial);
    if (!wait_until([&] { return answered.load() == serial; }, reply_timeout_ms)) {
        error = L"the font probe did not answer";
        return std::nullopt;
    }
    // Returns a copy of the whole answer, taken once the serial matches.
    return *answer_;
}

bool FontProbe::drop(HWND window, const std::wstring& path, std::wstring& error) {
    // The path, its NUL and the list's NUL.
    if (path.empty() || path.size() + 2 > std::size(answer_->dropped)) {
        error = L"no path, or one too long for a drop";
        return false;
    }
    // Zeroing the whole buffer first leaves both the path's NUL and the list's closing NUL after
    // the copy.
    std::fill(std::begin(answer_->dropped), std::end(answer_->dropped), L'\0');
    std::copy(path.begin(), path.end(), answer_->dropped);
    const LONG serial = ++serial_;
    if (!PostMessageW(window, drop_message_, static_cast<WPARAM>(serial), GetCurrentProcessId())) {
        error = L"cannot post to the window";
        return false;
    }
    std::atomic_ref<LONG> answered(answer_->serial);
    if (!wait_until([&] { return answered.load() == serial; }, reply_timeout_ms)) {
        error = L"the probe did not drop the file";
        return false;
    }
    return true;
}

// cond is tested before the deadline, so a condition that already holds succeeds even with timeout
// 0; between tests it sleeps 5 ms.
bool wait_until(const std::function<bool()>& cond, DWORD timeout_ms) {
    const ULONGLONG deadline = GetTickCount64() + timeout_ms;
    for (;;) {
        if (cond()) return true;
        if (GetTickCount64() >= deadline) return false;
        Sleep(5);
    }
}

Handle& Handle::operator=(Handle&& other) noexcept {
    // Self-assignment is skipped, because otherwise the handle would be closed and then kept.
    if (this != &other) {
        if (h_) CloseHandle(h_);
        h_ = std::exchange(other.h_, nullptr);
    }
    return *this;
}

Handle::~Handle() {
    if (h_) CloseHandle(h_);
}

std::optional<Session> Session::start(const std::wstring& program, const std::wstring& caption,
                                      std::wstring& error,
                                      const std::vector<std::wstring>& arguments) {
    // The program itself comes first, as argument zero, and every argument is quoted.
    std::wstring command_line = quoted_argument(program);
    for (const std::wstring& argument : arguments) command_line += L" " + quoted_argument(argument);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // A start that wine ends before the program runs is made again.
    if (!cjb::testing::start_process_until_it_runs([&] {
            return CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0,
                                  nullptr, nullptr, &si, &pi);
        })) {
        error = L"cannot start " + program + L" (error " + std::to_wstring(GetLastError()) + L")";
        return std::nullopt;
    }
    // Only the process handle is kept.
    CloseHandle(pi.hThread);
    // From here, every early return destroys session, and its destructor terminates the process.
    Session session(Handle(pi.hProcess), pi.dwProcessId);

    // The main window: a box the program shows as it starts (a refused
    // path) has the same caption, but the main window owns it, and it may
    // be there by the time the two are looked for. (The main window itself
    // has an owner too: the program's hidden window without a caption.)
    std::vector<HWND> found;
    const bool appeared = wait_until(
        [&] {
            const std::vector<HWND> captioned = top_level_windows(session.pid_, &caption);
            found.clear();
            for (const HWND window : captioned) {
                const HWND owner = GetWindow(window, GW_OWNER);
                // A window whose owner also has the caption is a box of the main window and is
                // dropped. Example: main window M and a box B owned by M leave only M.
                if (std::find(captioned.begin(), captioned.end(), owner) == captioned.end())
                    found.push_back(window);
            }
            // Also stops once the process has ended, so an early exit is reported without waiting
            // out the timeout.
            return !found.empty() || !session.running();
        },
        window_timeout_ms);
    if (!session.running()) {
        DWORD code = 0;
        GetExitCodeProcess(session.process_.get(), &code);
        error = L"the program ended with exit code " + std::to_wstring(code) +
                L" before its window appeared";
        return std::nullopt;
    }
    if (!appeared) {
        error = L"no visible window with the caption appeared within " +
                std::to_wstring(window_timeout_ms) + L" ms";
        return std::nullopt;
    }
    if (found.size() != 1) {
        error = std::to_wstring(found.size()) + L" windows with the caption appeared";
        return std::nullopt;
    }
    session.window_ = found.front();
    // The thread id is used for focus queries, for attaching input and as the thread the probe
    // hooks.
    session.thread_ = GetWindowThreadProcessId(session.window_, nullptr);
    // Once the window answers, its thread has finished creating it and is in
    // its message loop.
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutW(session.window_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, reply_timeout_ms,
                             &ignored)) {
        error = L"the window does not answer messages";
        return std::nullopt;
    }
    return session;
}

Session::Session(Handle process, DWORD pid) : process_(std::move(process)), pid_(pid) {}

Session::Session(Session&&) noexcept = default;

// The probe is unhooked first. A moved-from session has no process handle and ends nothing;
// otherwise a running process is terminated with code 1 and given reply_timeout_ms to end.
Session::~Session() {
    font_probe_.reset();
    if (!process_.get() || !running()) return;
    TerminateProcess(process_.get(), 1);
    WaitForSingleObject(process_.get(), reply_timeout_ms);
}

// With a zero wait, WAIT_TIMEOUT means the process object is not yet signalled.
bool Session::running() const { return WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }

std::optional<DWORD> Session::wait_exit(DWORD timeout_ms) {
    if (WaitForSingleObject(process_.get(), timeout_ms) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process_.get(), &code);
    return code;
}

HWND Session::focus() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // Null focus when the thread's GUI state cannot be read.
    if (!GetGUIThreadInfo(thread_, &info)) return nullptr;
    return info.hwndFocus;
}

bool Session::bring_to_front(HWND top_level) {
    const HWND front = top_level ? top_level : window_;
    if (GetForegroundWindow() == front) return true;
    // Its result is ignored; success is judged by polling GetForegroundWindow.
    SetForegroundWindow(front);
    return wait_until([&] { return GetForegroundWindow() == front; }, focus_timeout_ms);
}

bool Session::set_focus(HWND control) {
    if (!bring_to_front()) return false;
    // SetFocus only works on windows of threads that share our input state.
    const DWORD self = GetCurrentThreadId();
    // Input is attached only around SetFocus and detached right after.
    if (!AttachThreadInput(self, thread_, TRUE)) return false;
    SetFocus(control);
    AttachThreadInput(self, thread_, FALSE);
    return wait_until([&] { return focus() == control; }, focus_timeout_ms);
}

bool Session::press(const std::vector<WORD>& keys, HWND top_level) {
    if (!bring_to_front(top_level)) return false;
    std::vector<INPUT> events;
    // Example: {VK_MENU, VK_F4} gives Alt down, F4 down, F4 up, Alt up, in one SendInput, so no
    // other input comes between them.
    for (WORD vk : keys) events.push_back(key_event(vk, 0));
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        events.push_back(key_event(*it, KEYEVENTF_KEYUP));
    const UINT sent = SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT));
    // True only if every event was inserted.
    return sent == events.size();
}

bool Session::click(POINT screen) {
    // Absolute positions run from 0 to 65535 across the primary screen.
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    if (width <= 0 || height <= 0) return false;
    // A move to the point, then the button down and up there.
    std::array<INPUT, 3> events{};
    const DWORD buttons[] = {0, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
    for (std::size_t i = 0; i < events.size(); ++i) {
        events[i].type = INPUT_MOUSE;
        // Rounds to the nearest unit. Example: width 1920 and x 960 give (62914560 + 960) / 1920 =
        // 32768.
        events[i].mi.dx = (screen.x * 65536 + width / 2) / width;
        events[i].mi.dy = (screen.y * 65536 + height / 2) / height;
        events[i].mi.dwFlags = buttons[i] | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    }
    return SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT)) ==
           events.size();
}

bool Session::point_at(POINT screen) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    if (width <= 0 || height <= 0) return false;
    INPUT move{};
    move.type = INPUT_MOUSE;
    // The same scaling as click, with a single move event.
    move.mi.dx = (screen.x * 65536 + width / 2) / width;
    move.mi.dy = (screen.y * 65536 + height / 2) / height;
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return SendInput(1, &move, sizeof move) == 1;
}

std::wstring Session::text_of(HWND hwnd) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, reply_timeout_ms,
                             &length))
        return {};
    // Room for the reported length and a NUL. WM_GETTEXT returns the count without the NUL, and
    // the resize keeps that many characters.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, reply_timeout_ms, &copied))
        return {};
    text.resize(copied);
    return text;
}

std::vector<HWND> Session::visible_windows() const { return top_level_windows(pid_, nullptr); }

std::optional<FontAnswer> Session::font_of(HWND control, std::wstring& error) {
    // A failed install leaves font_probe_ null, so the next call tries again.
    if (!font_probe_) font_probe_ = FontProbe::install(thread_, error);
    if (!font_probe_) return std::nullopt;
    return font_probe_->ask(control, error);
}

bool Session::drop(const std::wstring& path, std::wstring& error) {
    if (!font_probe_) font_probe_ = FontProbe::install(thread_, error);
    return font_probe_ && font_probe_->drop(window_, path, error);
}

std::optional<bool> Session::shows_stop_icon(HWND control, std::wstring& error) {
    const auto answer = font_of(control, error);
    if (!answer) return std::nullopt;
    // Read from the same answer that font_of returns; any nonzero value counts as shown.
    return answer->stop_icon != 0;
}

std::optional<bool> Session::shows_warning_icon(HWND control, std::wstring& error) {
    const auto answer = font_of(control, error);
    if (!answer) return std::nullopt;
    return answer->warning_icon != 0;
}

}  // namespace cjb::e2e
