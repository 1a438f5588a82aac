// What the window tests share: a message pump with a time-out, work on a
// worker thread while this thread answers the window, the main window built
// as the program builds it (alone, or as the split jobs see it), and a
// watcher that notes and closes the message boxes this process shows.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/job_window.hpp"
#include "engine/split_runner.hpp"
#include "shell/balloon_tips.hpp"
#include "shell/control_access.hpp"
#include "shell/job_progress.hpp"
#include "shell/main_window.hpp"
#include "shell/settings.hpp"
#include "shell/ui_tasks.hpp"
#include "tests/shell/fake_balloons.hpp"
#include "tests/shell/fake_taskbar.hpp"
#include "tests/support/registry_keys.hpp"

namespace cjb::shell::tests {

// Runs this thread's messages until `done` holds; false after `timeout`.
bool pump_until(const std::function<bool()>& done,
                std::chrono::milliseconds timeout = std::chrono::seconds(30));

// Runs the tasks posted to the channel before the call, then returns; fails
// the test when they have not run within 10 s.
void run_posted(UiTasks& tasks);

// Runs `work` on a worker thread while this thread answers the window's
// messages, as the program's main thread does while a split job runs.
void on_worker(const std::function<void()>& work);

// Runs `work` on a worker thread while this thread answers nothing: true
// when it finished within `timeout`. Otherwise this thread then answers the
// window until the worker has finished (30 s at most, or the test program
// ends), and returns false.
bool on_worker_unanswered(const std::function<void()>& work, std::chrono::milliseconds timeout);

// The visible main window of this process, found by its caption; null when
// there is none.
HWND main_window_of_this_process();

// The main window with the parts that reach it from other threads, built on
// the test's thread as the program builds them: the UI-task channel and
// typed access.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Runs the tasks posted to the channel so far (tests::run_posted).
    void run_posted();

    std::unique_ptr<UiTasks> tasks_;
    std::unique_ptr<MainWindow> window_;
    std::optional<ControlAccess> access_;
    HWND hwnd_ = nullptr;
};

// A registry key under HKEY_CURRENT_USER that the test owns: made afresh,
// and removed with everything in it when this goes, with the keys above it
// that were not there before (the program's vendor key), once empty.
class TestRegistryKey {
public:
    TestRegistryKey();
    ~TestRegistryKey();
    TestRegistryKey(const TestRegistryKey&) = delete;
    TestRegistryKey& operator=(const TestRegistryKey&) = delete;

    // The key's path under HKEY_CURRENT_USER.
    const std::wstring& path() const { return path_; }
    // Sets a value of the key, of any type.
    bool set(const wchar_t* name, DWORD type, const void* data, DWORD size) const;
    // A REG_DWORD value of the key, or nullopt.
    std::optional<DWORD> dword(const wchar_t* name) const;

private:
    std::wstring path_;
    cjb::tests::RegistryKeysNoted noted_;
};

// The program's own settings (settings_key()) as they were, put back when
// this goes: for tests that run the whole program, which keeps the count and
// unit of a job it starts and the header checkbox's state. Removes the
// values meanwhile, so that the program starts as on a first start; the keys
// that were not there before go too.
class ProgramSettingsKept {
public:
    ProgramSettingsKept();
    ~ProgramSettingsKept();
    ProgramSettingsKept(const ProgramSettingsKept&) = delete;
    ProgramSettingsKept& operator=(const ProgramSettingsKept&) = delete;

private:
    cjb::tests::RegistryKeysNoted noted_;
    static constexpr const wchar_t* kNames[] = {L"LinesPerPart", L"FirstLineIsHeader", L"PartUnit",
                                                L"MegabytesPerPart", L"NumberOfParts"};
    std::array<std::optional<DWORD>, std::size(kNames)> kept_;
};

// The window as the split jobs see it (make_window_for_jobs), their progress
// shown through a fake taskbar and the end of a job through fake balloons,
// and settings kept under a key of the test's own. TearDown closes the
// channel, so that nothing still queued runs once the view it refers to is
// gone, and checks that no taskbar call was for another window.
class WindowForJobsTest : public WindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Wires the split buttons to `runner`, and the unit list and the header
    // checkbox to the settings, as the program does.
    void wire_buttons(SplitJobRunner& runner);

    FakeTaskbar taskbar_;
    FakeBalloons balloons_;
    TestRegistryKey settings_key_;
    std::optional<Settings> settings_;
    std::optional<JobProgressView> view_;
    std::shared_ptr<JobWindow> jobs_;
};

// A message box as the user met it.
struct SeenBox {
    std::wstring title;
    std::wstring text;
    HWND owner = nullptr;
    int buttons = 0;
    bool has_ok = false;
    bool has_yes_and_no = false;
    int default_button = 0;  // the id of the button that Enter presses
    bool stop_icon = false;
    bool warning_icon = false;
    // Every text a task dialog shows (its static texts, in their order), and
    // its buttons' captions with their ids, in their order.
    std::vector<std::wstring> texts;
    std::vector<std::pair<int, std::wstring>> captions;
};

// What `box`, a message box of this process, shows now (its title and text
// up to 511 characters each); from any thread.
SeenBox describe(HWND box);

// Whether `box` is a failure box as the program shows one: owned by `owner`,
// titled `title`, with the stop icon and OK as its one button. Its text is
// left to the caller. The failure names every part that differs.
::testing::AssertionResult is_failure_box(const SeenBox& box, HWND owner,
                                          const std::wstring& title);

// The same for a refusal of what the user typed: the warning icon and OK.
::testing::AssertionResult is_refusal_box(const SeenBox& box, HWND owner,
                                          const std::wstring& title);

// Watches on a thread of its own for the message boxes (and task dialogs)
// of this process, notes each and closes it with the button `answer` (OK,
// or 是 or 否 in a question, or a task dialog's button), or does to it what
// `act` does (on the watcher's thread), until it is destroyed.
class BoxWatcher {
public:
    explicit BoxWatcher(int answer = IDOK);
    explicit BoxWatcher(std::function<void(HWND box)> act);
    ~BoxWatcher();
    BoxWatcher(const BoxWatcher&) = delete;
    BoxWatcher& operator=(const BoxWatcher&) = delete;

    std::vector<SeenBox> seen() const;

private:
    void watch();

    const std::function<void(HWND)> act_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<SeenBox> seen_;  // under mutex_
    std::thread thread_;
};

}  // namespace cjb::shell::tests
