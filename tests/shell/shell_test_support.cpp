/*
 * Helpers for the shell tests. pump_until keeps the calling thread's messages flowing until a
 * condition holds or a deadline passes, and the worker helpers run work on another thread while it
 * spins. Window lookups find this process's visible main window and dialog boxes; describe and the
 * is_*_box checks turn a box into a SeenBox and judge it, and BoxWatcher uses them on a thread of
 * its own to record and answer each new box. TestRegistryKey and ProgramSettingsKept clear
 * registry values before a test and restore or delete them after it, and both hand their path to
 * RegistryKeysNoted so that parent keys made meanwhile are removed. WindowTest opens the UI-task
 * channel and shows a main window, and WindowForJobsTest adds settings, a view and the jobs on top
 * of it.
 */
#include "tests/shell/shell_test_support.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "services/codepage.hpp"
#include "shell/split_buttons.hpp"
#include "shell/window_for_jobs.hpp"

namespace cjb::shell::tests {

// Checks done before each wait, so a condition that is already true returns at once. It returns
// false only when the deadline has passed and done is still false.
bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // With no handles, this only blocks until input arrives or 10 ms pass, so the loop checks
        // done about every 10 ms without spinning.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return true;
}

void run_posted(UiTasks& tasks) {
    // Kept by the task too: it may run after a time-out has ended the test.
    const auto marker = std::make_shared<bool>(false);
    ASSERT_TRUE(tasks.post([marker] { *marker = true; }));
    // Posted tasks run in order: the marker runs after those before it.
    ASSERT_TRUE(pump_until([&] { return *marker; }, std::chrono::seconds(10)));
}

void on_worker(const std::function<void()>& work) {
    // Atomic because the worker sets it while this thread reads it inside pump_until.
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        work();
        finished = true;
    });
    const bool in_time = pump_until([&] { return finished.load(); });
    // The join comes before the assertion. The worker's lambda refers to work and finished on this
    // stack by reference, and they must outlive it.
    worker.join();
    ASSERT_TRUE(in_time) << "the worker did not finish";
}

// The first wait does not pump messages, so work that needs this thread's message loop gets no
// answer during timeout. It returns true only when the work finished within that time. Otherwise
// it pumps so the work can end, and it ends the process if the work never does.
bool on_worker_unanswered(const std::function<void()>& work, std::chrono::milliseconds timeout) {
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;
    std::thread worker([&] {
        work();
        std::lock_guard lock(mutex);
        finished = true;
        changed.notify_all();
    });
    bool in_time = false;
    {
        std::unique_lock lock(mutex);
        in_time = changed.wait_for(lock, timeout, [&] { return finished; });
    }
    if (!in_time && !pump_until([&] {
            std::lock_guard lock(mutex);
            return finished;
        })) {
        std::fputs("a worker never finished\n", stderr);
        std::_Exit(3);  // what it uses is on this thread's stack
    }
    worker.join();
    return in_time;
}

// Matches a top-level window that belongs to this process, is visible, and has exactly
// main_caption as its text. The first match is returned, and nullptr if there is none.
HWND main_window_of_this_process() {
    struct Search {
        std::wstring caption = widen(main_caption);
        HWND found = nullptr;
    } search;
    EnumWindows(
        [](HWND window, LPARAM lparam) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lparam);
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            wchar_t text[64] = {};
            GetWindowTextW(window, text, 64);
            if (process == GetCurrentProcessId() && s->caption == text && IsWindowVisible(window)) {
                s->found = window;
                // Returning FALSE stops EnumWindows at the first match.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The channel comes first because access_ is built from both the channel and the window. A failed
// ASSERT returns from SetUp early and leaves the later members unset.
void WindowTest::SetUp() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    tasks_ = UiTasks::open(instance);
    ASSERT_TRUE(tasks_) << "no UI-task channel";
    window_ = MainWindow::create(instance, nullptr);
    ASSERT_TRUE(window_) << "no window: is DISPLAY set?";
    window_->show();
    hwnd_ = window_->handle();
    access_.emplace(*tasks_, *window_);
}

void WindowTest::run_posted() { tests::run_posted(*tasks_); }

// The path ends in " tests " and the process id, so it is never the program's own key. The
// constructor deletes anything left at that path, so each instance starts with no values.
TestRegistryKey::TestRegistryKey()
    : path_(settings_key() + L" tests " + std::to_wstring(GetCurrentProcessId())), noted_(path_) {
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, path_.c_str());
}

// Deletes this path's tree, then lets noted_ remove the keys above it that it saw absent at
// construction.
TestRegistryKey::~TestRegistryKey() {
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, path_.c_str());
    noted_.remove_made();
}

// RegSetKeyValueW creates the key on the first write, so the key exists only after a successful
// set.
bool TestRegistryKey::set(const wchar_t* name, DWORD type, const void* data, DWORD size) const {
    return RegSetKeyValueW(HKEY_CURRENT_USER, path_.c_str(), name, type, data, size) ==
           ERROR_SUCCESS;
}

// RRF_RT_REG_DWORD limits the read to DWORDs, so both a missing value and a value of another type
// give nullopt.
std::optional<DWORD> TestRegistryKey::dword(const wchar_t* name) const {
    DWORD value = 0, size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, path_.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value,
                     &size) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

// Saves each named value of the real settings key that is a DWORD, then deletes every named value,
// so a test starts from the defaults. A value of another type is deleted without being saved.
ProgramSettingsKept::ProgramSettingsKept() : noted_(settings_key()) {
    for (std::size_t i = 0; i < kept_.size(); ++i) {
        DWORD value = 0, size = sizeof value;
        if (RegGetValueW(HKEY_CURRENT_USER, settings_key().c_str(), kNames[i], RRF_RT_REG_DWORD,
                         nullptr, &value, &size) == ERROR_SUCCESS)
            kept_[i] = value;
        RegDeleteKeyValueW(HKEY_CURRENT_USER, settings_key().c_str(), kNames[i]);
    }
}

// Writes back each saved value and deletes the rest, including any a test wrote, then removes the
// keys noted as made.
ProgramSettingsKept::~ProgramSettingsKept() {
    for (std::size_t i = 0; i < kept_.size(); ++i) {
        if (kept_[i]) {
            RegSetKeyValueW(HKEY_CURRENT_USER, settings_key().c_str(), kNames[i], REG_DWORD,
                            &*kept_[i], sizeof(DWORD));
        } else {
            RegDeleteKeyValueW(HKEY_CURRENT_USER, settings_key().c_str(), kNames[i]);
        }
    }
    noted_.remove_made();
}

void WindowForJobsTest::SetUp() {
    WindowTest::SetUp();
    // After a failed WindowTest::SetUp, window_ or tasks_ may be null, so nothing below may run.
    if (HasFatalFailure()) return;
    // TearDown checks wrong_window, which counts taskbar calls made for a window other than this
    // one.
    taskbar_.window = hwnd_;
    // The settings read and write the per-process test key, never the program's key.
    settings_.emplace(settings_key_.path());
    view_.emplace(*window_, *tasks_, taskbar_);
    jobs_ = make_window_for_jobs(*tasks_, *window_, *access_, *view_, balloons_);
}

void WindowForJobsTest::wire_buttons(SplitJobRunner& runner) {
    wire_split_buttons(*window_, *access_, runner, jobs_, *settings_);
    wire_unit_list(*window_, *access_, *settings_);
    wire_header_checkbox(*window_, *access_, *settings_);
}

void WindowForJobsTest::TearDown() {
    if (tasks_) tasks_->close();
    EXPECT_EQ(taskbar_.wrong_window, 0) << "a taskbar call for another window";
}

namespace {

// The message boxes (dialog class) of this process that are showing.
std::vector<HWND> boxes_of_this_process() {
    std::vector<HWND> boxes;
    EnumWindows(
        [](HWND window, LPARAM lparam) -> BOOL {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            wchar_t cls[32] = {};
            GetClassNameW(window, cls, 32);
            if (process == GetCurrentProcessId() && std::wstring(cls) == L"#32770" &&
                IsWindowVisible(window)) {
                reinterpret_cast<std::vector<HWND>*>(lparam)->push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&boxes));
    return boxes;
}

}  // namespace

SeenBox describe(HWND box) {
    SeenBox seen;
    wchar_t text[512] = {};
    GetWindowTextW(box, text, 512);
    seen.title = text;
    // Clearing the buffer means a failed read leaves the text empty instead of repeating the
    // title.
    text[0] = L'\0';
    GetDlgItemTextW(box, 0xFFFF, text, 512);
    seen.text = text;
    seen.owner = GetWindow(box, GW_OWNER);
    seen.has_ok = GetDlgItem(box, IDOK) != nullptr;
    seen.has_yes_and_no = GetDlgItem(box, IDYES) && GetDlgItem(box, IDNO);
    // These are the shared system icons, and each Static child's icon handle is compared with
    // them.
    const LRESULT stop = reinterpret_cast<LRESULT>(LoadIconW(nullptr, IDI_HAND));
    const LRESULT warning = reinterpret_cast<LRESULT>(LoadIconW(nullptr, IDI_WARNING));
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        wchar_t cls[32] = {};
        GetClassNameW(c, cls, 32);
        wchar_t caption[512] = {};
        GetWindowTextW(c, caption, 512);
        if (std::wstring(cls) == L"Button") {
            ++seen.buttons;
            seen.captions.emplace_back(GetDlgCtrlID(c), caption);
            // The default button is the Button whose style type is BS_DEFPUSHBUTTON. If there is
            // none, default_button keeps its initial value.
            if ((GetWindowLongW(c, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                seen.default_button = GetDlgCtrlID(c);
        }
        if (std::wstring(cls) == L"Static") {
            if (caption[0] != L'\0') seen.texts.emplace_back(caption);
            const LRESULT icon = SendMessageW(c, STM_GETICON, 0, 0);
            seen.stop_icon = seen.stop_icon || icon == stop;
            seen.warning_icon = seen.warning_icon || icon == warning;
        }
    }
    return seen;
}

namespace {

// A box owned by `owner`, titled `title`, with the icon that `icon` marks
// (named `icon_name`) and one button, OK; `kind` names such a box.
::testing::AssertionResult is_box_of_one_ok(const SeenBox& box, HWND owner,
                                            const std::wstring& title, bool SeenBox::*icon,
                                            const char* icon_name, const char* kind) {
    ::testing::Message wrong;
    bool ok = true;
    // The first fault is preceded by a space and each later one by "; ". For example, a box
    // lacking OK and showing two buttons reads "not a failure box: no OK; 2 buttons".
    const auto fault = [&]() -> ::testing::Message& {
        wrong << (ok ? " " : "; ");
        ok = false;
        return wrong;
    };
    if (box.owner != owner) fault() << "owned by " << box.owner << ", not " << owner;
    if (box.title != title) fault() << "titled \"" << box.title << "\", not \"" << title << "\"";
    if (!(box.*icon)) fault() << "no " << icon_name;
    if (!box.has_ok) fault() << "no OK";
    if (box.buttons != 1) fault() << box.buttons << " buttons";
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not a " << kind << ":" << wrong;
}

}  // namespace

::testing::AssertionResult is_failure_box(const SeenBox& box, HWND owner,
                                          const std::wstring& title) {
    return is_box_of_one_ok(box, owner, title, &SeenBox::stop_icon, "stop icon", "failure box");
}

::testing::AssertionResult is_refusal_box(const SeenBox& box, HWND owner,
                                          const std::wstring& title) {
    return is_box_of_one_ok(box, owner, title, &SeenBox::warning_icon, "warning icon",
                            "refusal box");
}

// Clicks the button whose ID is answer, or OK if the box has no such button. Posting the click
// means the watcher thread does not wait for the box's thread to handle it.
BoxWatcher::BoxWatcher(int answer)
    : BoxWatcher([answer](HWND box) {
          const HWND button = GetDlgItem(box, answer);
          PostMessageW(button ? button : GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
      }) {}

BoxWatcher::BoxWatcher(std::function<void(HWND box)> act)
    : act_(std::move(act)), thread_([this] { watch(); }) {}

// watch checks stop_ once per round, every 5 ms or so, so the join waits for at most about one
// round.
BoxWatcher::~BoxWatcher() {
    stop_ = true;
    thread_.join();
}

std::vector<SeenBox> BoxWatcher::seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

// The closing list holds every box already handled. A box that stays visible while its click is
// processed is therefore recorded and acted on once only.
void BoxWatcher::watch() {
    std::vector<HWND> closing;
    while (!stop_) {
        for (HWND box : boxes_of_this_process()) {
            if (std::find(closing.begin(), closing.end(), box) != closing.end()) continue;
            SeenBox seen = describe(box);
            {
                std::lock_guard lock(mutex_);
                seen_.push_back(std::move(seen));
            }
            closing.push_back(box);
            act_(box);
        }
        Sleep(5);
    }
}

}  // namespace cjb::shell::tests
