// How far split jobs have come, shown in the real window: the running job's
// greyed button shows its percentage under its name and has its own caption
// back at the end, before any failure box, and an update that arrives after
// its job's end changes nothing. The taskbar button, through a fake, shows
// the bytes of the running jobs together, red while a failure box is open,
// and nothing at all before the shell has made the button; a job that ends
// while the user is elsewhere flashes it. While a job runs, its greyed
// button's tooltip tells how to stop it.
#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/job_result.hpp"
#include "engine/job_window.hpp"
#include "engine/split_runner.hpp"
#include "services/codepage.hpp"
#include "services/files_testing.hpp"
#include "shell/job_progress.hpp"
#include "shell/split_buttons.hpp"
#include "shell/taskbar.hpp"
#include "shell/window_text.hpp"
#include "tests/shell/fake_taskbar.hpp"
#include "tests/shell/shell_test_support.hpp"
#include "tests/support/button_caption.hpp"
#include "unit/file_fixture.hpp"
#include "unit/slow_disk.hpp"

namespace cjb::shell {
namespace {

using namespace std::chrono_literals;
using cjb::testing::lines_of_mib;
using cjb::testing::SlowDisk;
using ::testing::ElementsAre;
using tests::BoxWatcher;
using tests::on_worker;
using tests::on_worker_unanswered;
using tests::pump_until;

constexpr SplitMethod kMethods[] = {SplitMethod::whole_file, SplitMethod::streaming};

std::string utf8_of(const std::wstring& wide) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
}

// The caption of a method's button as the window is built: "分隔(方法一)".
std::wstring name_of(SplitMethod method) { return widen(description_of(button_of(method)).text); }

// The caption of a running job's button at `percent`.
std::wstring running_caption(SplitMethod method, int percent) {
    return name_of(method) + L"\r\n" + std::to_wstring(percent) + L"%";
}

// The percentage on a running job's button, or nullopt when the caption is
// not one of a running job.
std::optional<int> percent_on(SplitMethod method, const std::wstring& caption) {
    return captions::percent_on(caption, name_of(method));
}

// Calls `seen` on this thread when a dialog of this thread (a message box)
// is being made, before it shows: what the window shows at that moment is
// what the user sees behind the box as it appears.
class DialogSpy {
public:
    explicit DialogSpy(std::function<void()> seen) : seen_(std::move(seen)) {
        current_ = this;
        hook_ = SetWindowsHookExW(WH_CBT, on_event, nullptr, GetCurrentThreadId());
    }
    ~DialogSpy() {
        if (hook_) UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }
    DialogSpy(const DialogSpy&) = delete;
    DialogSpy& operator=(const DialogSpy&) = delete;

    bool hooked() const { return hook_ != nullptr; }

private:
    static LRESULT CALLBACK on_event(int code, WPARAM wparam, LPARAM lparam) {
        if (code == HCBT_CREATEWND && current_) {
            wchar_t cls[16] = {};
            GetClassNameW(reinterpret_cast<HWND>(wparam), cls, 16);
            if (std::wstring_view(cls) == L"#32770") current_->seen_();
        }
        return CallNextHookEx(nullptr, code, wparam, lparam);
    }

    static inline DialogSpy* current_ = nullptr;
    std::function<void()> seen_;
    HHOOK hook_ = nullptr;
};

// What a button showed while jobs ran: each caption it changed to, in order.
struct ButtonWatch {
    SplitMethod method;
    HWND button;
    std::vector<std::wstring> captions;
    bool percent_while_usable = false;  // a percentage on a usable button

    void sample() {
        const std::wstring now = window_text(button);
        if (captions.empty() || captions.back() != now) captions.push_back(now);
        if (IsWindowEnabled(button) && percent_on(method, now)) percent_while_usable = true;
    }
    std::vector<int> percentages() const {
        std::vector<int> seen;
        for (const auto& c : captions)
            if (const auto p = percent_on(method, c)) seen.push_back(*p);
        return seen;
    }
};

// The window for jobs, and a runner for real ones.
class JobProgressTest : public tests::WindowForJobsTest {
protected:
    HWND button(SplitMethod method) const { return window_->control(button_of(method)); }
    std::wstring caption(SplitMethod method) const { return window_text(button(method)); }
    // As the shell tells the window once it has made its taskbar button.
    void taskbar_button_made() { SendMessageW(hwnd_, taskbar_button_created_message(), 0, 0); }
    // Runs `steps` as a job does, on a thread of its own, and then what they
    // posted.
    void as_job(const std::function<void()>& steps) {
        on_worker(steps);
        run_posted();
    }

    SplitJobRunner runner_;  // destroyed first: its jobs use the rest
};

// The tool of the stop tip over `button`, found where the mouse would rest
// on its centre: its text and rectangle, in the window's client area; none
// when no tool is there.
struct StopTool {
    std::wstring text;
    RECT rect{};
};
std::optional<StopTool> stop_tool_at(HWND tip, HWND window, HWND button) {
    RECT place{};
    GetWindowRect(button, &place);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
    wchar_t text[128] = {};
    TTHITTESTINFOW hit{};
    hit.hwnd = window;
    hit.pt = {(place.left + place.right) / 2, (place.top + place.bottom) / 2};
    hit.ti.cbSize = sizeof hit.ti;
    hit.ti.lpszText = text;
    if (!SendMessageW(tip, TTM_HITTESTW, 0, reinterpret_cast<LPARAM>(&hit))) return std::nullopt;
    return StopTool{text, hit.ti.rect};
}

// While a job runs, its greyed button's tooltip tells how to stop it: a tool
// of the window itself over the button's place, since a greyed control gets
// no mouse messages; it keeps to the place when the scale changes, and goes
// when the job ends.
TEST_F(JobProgressTest, ARunningJobsGreyedButtonTellsHowToStopIt) {
    const HWND tip = window_->stop_tip();
    ASSERT_TRUE(tip) << "no tooltip";
    for (const SplitMethod method : kMethods) {
        SCOPED_TRACE(utf8_of(name_of(method)));
        const SplitMethod other =
            method == SplitMethod::whole_file ? SplitMethod::streaming : SplitMethod::whole_file;
        EXPECT_FALSE(stop_tool_at(tip, hwnd_, button(method))) << "a tip before the job";
        as_job([&] { jobs_->set_button_enabled(method, false); });
        ASSERT_FALSE(IsWindowEnabled(button(method)));
        EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
        EXPECT_FALSE(stop_tool_at(tip, hwnd_, button(other))) << "a tip on the other button";
        const auto check_place = [&] {
            const std::optional<StopTool> tool = stop_tool_at(tip, hwnd_, button(method));
            ASSERT_TRUE(tool) << "no tip over the button";
            EXPECT_EQ(tool->text, L"按 Esc 可以停止分隔。");
            RECT place{};
            GetWindowRect(button(method), &place);
            MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&place), 2);
            EXPECT_TRUE(EqualRect(&tool->rect, &place))
                << tool->rect.left << "," << tool->rect.top << " " << tool->rect.right << ","
                << tool->rect.bottom << " over " << place.left << "," << place.top << " "
                << place.right << "," << place.bottom;
        };
        check_place();
        // On a monitor of another scale, and back.
        const UINT start = window_->dpi();
        for (const UINT dpi : {start == 192 ? 120u : 192u, start}) {
            SCOPED_TRACE(dpi);
            RECT outer{};
            GetWindowRect(hwnd_, &outer);
            SendMessageW(hwnd_, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                         reinterpret_cast<LPARAM>(&outer));
            check_place();
        }
        as_job([&] { jobs_->set_button_enabled(method, true); });
        EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
        EXPECT_FALSE(stop_tool_at(tip, hwnd_, button(method))) << "a tip after the job";
    }
}

TEST_F(JobProgressTest, RealJobsShowRisingPercentagesOnTheirOwnButtonsAndGetTheirCaptionsBack) {
    struct Case {
        const char* name;
        std::vector<SplitMethod> methods;  // started together
    };
    const Case cases[] = {
        {"method one", {SplitMethod::whole_file}},
        {"method two", {SplitMethod::streaming}},
        {"both at once", {SplitMethod::whole_file, SplitMethod::streaming}},
    };
    cjb::testing::TempFolder folder;
    // Of different sizes, so that two jobs at once differ in their bytes.
    const std::string inputs[] = {lines_of_mib(16), lines_of_mib(12)};
    folder.write("in1.txt", inputs[0]);
    folder.write("in2.txt", inputs[1]);
    wire_buttons(runner_);
    taskbar_button_made();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        taskbar_.take();
        std::vector<ButtonWatch> watches;
        std::uint64_t total = 0;
        bool both_running = false;
        const auto sample = [&] {
            bool all_showing = true;
            for (ButtonWatch& w : watches) {
                w.sample();
                all_showing = all_showing && percent_on(w.method, w.captions.back());
            }
            both_running = both_running || (watches.size() == 2 && all_showing);
        };
        {
            // Every write of a part takes a while: the jobs take a second or so.
            const SlowDisk disk(50ms);
            for (std::size_t i = 0; i < c.methods.size(); ++i) {
                const SplitMethod m = c.methods[i];
                ASSERT_TRUE(access_->set_text(ControlId::path_box,
                                              folder.path("in" + std::to_string(i + 1) + ".txt")));
                watches.push_back({m, button(m), {}});
                watches.back().sample();
                SendMessageW(button(m), BM_CLICK, 0, 0);  // greys it before it returns
                ASSERT_FALSE(IsWindowEnabled(button(m))) << "no job started";
                total += inputs[i].size();
                // The job has read the path box once it shows a percentage:
                // only then may the box name the next job's input.
                ASSERT_TRUE(pump_until(
                    [&] {
                        sample();
                        return percent_on(m, caption(m)).has_value();
                    },
                    30s))
                    << "no percentage";
            }
            const bool ended = pump_until(
                [&] {
                    sample();
                    return std::all_of(watches.begin(), watches.end(), [](const ButtonWatch& w) {
                        return IsWindowEnabled(w.button) != FALSE;
                    });
                },
                60s);
            ASSERT_TRUE(ended) << "the jobs did not end";
            if (watches.size() == 2) {
                EXPECT_TRUE(both_running) << "never both showed a percentage";
            }
        }
        run_posted();
        for (const ButtonWatch& w : watches) {
            SCOPED_TRACE(utf8_of(name_of(w.method)));
            const std::vector<int> shown = w.percentages();
            EXPECT_GE(shown.size(), 2u) << "too few percentages to see it move";
            EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()) &&
                        std::adjacent_find(shown.begin(), shown.end()) == shown.end())
                << "not rising";
            EXPECT_FALSE(w.percent_while_usable) << "a percentage on a usable button";
            ASSERT_GE(w.captions.size(), 2u);
            EXPECT_EQ(w.captions.front(), name_of(w.method));
            EXPECT_EQ(w.captions.back(), name_of(w.method)) << "the caption did not come back";
            for (const auto& text : w.captions)
                EXPECT_TRUE(text == name_of(w.method) || percent_on(w.method, text))
                    << "an odd caption: " << utf8_of(text);
        }
        // The taskbar: the bytes of all jobs together, and no bar once they
        // have ended.
        const std::vector<std::string> calls = taskbar_.take();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front(), "state normal");
        EXPECT_EQ(calls.back(), "state none");
        const std::string of_all = std::string("/").append(std::to_string(total));
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                                [&](const std::string& call) { return call.ends_with(of_all); }))
            << "no value of " << total << " bytes";
    }
    EXPECT_EQ(std::count(taskbar_.calls.begin(), taskbar_.calls.end(), "flash"), 0)
        << "a flash while the user was at the window";
}

TEST_F(JobProgressTest, AFailedJobsCaptionIsBackBeforeItsBoxAppears) {
    cjb::testing::TempFolder folder;
    folder.write("in.txt", lines_of_mib(16));
    ASSERT_TRUE(access_->set_text(ControlId::path_box, folder.path("in.txt")));
    wire_buttons(runner_);
    taskbar_button_made();
    for (const SplitMethod m : kMethods) {
        SCOPED_TRACE(utf8_of(name_of(m)));
        taskbar_.take();
        std::optional<std::wstring> caption_at_box;
        bool usable_at_box = false;
        std::vector<std::string> taskbar_at_box;
        const DialogSpy spy([&] {
            if (caption_at_box) return;
            caption_at_box = caption(m);
            usable_at_box = IsWindowEnabled(button(m)) != FALSE;
            taskbar_at_box = taskbar_.calls;
        });
        ASSERT_TRUE(spy.hooked());
        BoxWatcher watcher;
        ButtonWatch watch{m, button(m), {}};
        {
            // Part of the way, then the disk is full.
            const SlowDisk disk(50ms, /*fail_at=*/10);
            SendMessageW(button(m), BM_CLICK, 0, 0);
            ASSERT_TRUE(pump_until(
                [&] {
                    watch.sample();
                    return !watcher.seen().empty() && IsWindowEnabled(button(m));
                },
                60s))
                << "no box";
        }
        run_posted();
        EXPECT_GE(watch.percentages().size(), 1u) << "no percentage before the failure";
        ASSERT_TRUE(caption_at_box.has_value());
        EXPECT_EQ(*caption_at_box, name_of(m)) << "the box came before the caption";
        EXPECT_TRUE(usable_at_box);
        EXPECT_EQ(caption(m), name_of(m));
        // Red from before the box until it was dismissed.
        ASSERT_GE(taskbar_at_box.size(), 2u);
        EXPECT_EQ(taskbar_at_box.end()[-2], "state error");
        EXPECT_EQ(taskbar_.calls.back(), "state none");
    }
}

TEST_F(JobProgressTest, AnUpdateThatArrivesAfterItsJobHasEndedChangesNothing) {
    for (const SplitMethod m : kMethods) {
        SCOPED_TRACE(utf8_of(name_of(m)));
        as_job([&] {
            jobs_->set_button_enabled(m, false);
            jobs_->show_progress(m, {50, 1000, 5});
        });
        ASSERT_EQ(caption(m), running_caption(m, 5));

        // The job posts an update and sends its end while this thread
        // answers nothing; once it answers, the sent end comes first.
        EXPECT_FALSE(on_worker_unanswered(
            [&] {
                jobs_->show_progress(m, {370, 1000, 37});
                jobs_->set_button_enabled(m, true);
            },
            300ms));
        run_posted();
        EXPECT_EQ(caption(m), name_of(m)) << "a late update after the end";

        // A late update that finds the next job of the button running.
        jobs_->set_button_enabled(m, false);
        jobs_->show_progress(m, {370, 1000, 37});  // queued
        jobs_->set_button_enabled(m, true);
        jobs_->set_button_enabled(m, false);
        run_posted();
        EXPECT_EQ(caption(m), name_of(m)) << "the last job's update on the next job's button";
        jobs_->show_progress(m, {20, 1000, 2});
        run_posted();
        EXPECT_EQ(caption(m), running_caption(m, 2)) << "the next job's own update";
        jobs_->set_button_enabled(m, true);
        EXPECT_EQ(caption(m), name_of(m));
    }
}

TEST_F(JobProgressTest, TheTaskbarShowsTheRunningJobsTogetherOnlyOnceItsButtonIsMade) {
    const SplitMethod a = SplitMethod::whole_file;
    const SplitMethod b = SplitMethod::streaming;
    BoxWatcher watcher;
    std::vector<std::string> at_box;
    const DialogSpy spy([&] { at_box = taskbar_.calls; });
    ASSERT_TRUE(spy.hooked());

    // Before the shell has made the button: not one call, a failure neither.
    as_job([&] { jobs_->set_button_enabled(a, false); });
    as_job([&] { jobs_->show_progress(a, {370, 1000, 37}); });
    as_job([&] { jobs_->set_button_enabled(a, true); });
    as_job([&] { jobs_->report_failure({"无法写入文件：", "C:\\a—1.txt", "磁盘已满。"}); });
    EXPECT_THAT(taskbar_.take(), ElementsAre());

    taskbar_button_made();
    EXPECT_THAT(taskbar_.take(), ElementsAre("connect"));
    as_job([&] { jobs_->set_button_enabled(a, false); });
    EXPECT_THAT(taskbar_.take(), ElementsAre("state normal", "value 0/1"));
    as_job([&] {
        jobs_->show_progress(a, {0, 1000, 0});
        jobs_->show_progress(a, {370, 1000, 37});
    });
    EXPECT_THAT(taskbar_.take(), ElementsAre("value 0/1000", "value 370/1000"));
    // A second job: the bytes of both together.
    as_job([&] {
        jobs_->set_button_enabled(b, false);
        jobs_->show_progress(b, {0, 3000, 0});
        jobs_->show_progress(b, {300, 3000, 10});
    });
    EXPECT_THAT(taskbar_.take(), ElementsAre("value 370/4000", "value 670/4000"));
    as_job([&] { jobs_->show_progress(a, {1000, 1000, 100}); });
    as_job([&] { jobs_->set_button_enabled(a, true); });
    EXPECT_THAT(taskbar_.take(), ElementsAre("value 1300/4000", "value 300/3000"));

    // The last job fails: no bar at its end, red until the box is dismissed.
    as_job([&] { jobs_->set_button_enabled(b, true); });
    EXPECT_THAT(taskbar_.take(), ElementsAre("state none"));
    as_job([&] { jobs_->report_failure({"无法写入文件：", "C:\\b—2.txt", "磁盘已满。"}); });
    ASSERT_EQ(watcher.seen().size(), 2u);
    EXPECT_THAT(at_box,
                ElementsAre("connect", "state normal", "value 0/1", "value 0/1000",
                            "value 370/1000", "value 370/4000", "value 670/4000", "value 1300/4000",
                            "value 300/3000", "state none", "state error", "value 1/1"));
    EXPECT_THAT(taskbar_.take(), ElementsAre("state error", "value 1/1", "state none"));

    // Explorer restarts while a job runs: the new button shows it at once.
    as_job([&] {
        jobs_->set_button_enabled(a, false);
        jobs_->show_progress(a, {500, 1000, 50});
    });
    EXPECT_THAT(taskbar_.take(), ElementsAre("state normal", "value 0/1", "value 500/1000"));
    taskbar_button_made();
    EXPECT_THAT(taskbar_.take(), ElementsAre("connect", "state normal", "value 500/1000"));

    // A failure while another job runs: that job's bytes in red meanwhile.
    as_job([&] { jobs_->set_button_enabled(b, false); });
    as_job([&] { jobs_->set_button_enabled(b, true); });
    EXPECT_THAT(taskbar_.take(), ElementsAre());
    as_job([&] { jobs_->report_failure({"无法读取文件：", "C:\\b.txt", "x"}); });
    EXPECT_THAT(taskbar_.take(),
                ElementsAre("state error", "value 500/1000", "state normal", "value 500/1000"));
    as_job([&] { jobs_->set_button_enabled(a, true); });
    EXPECT_THAT(taskbar_.take(), ElementsAre("state none"));
    EXPECT_EQ(watcher.seen().size(), 3u);
}

TEST_F(JobProgressTest, WhereTheTaskbarRefusesTheButtonsShowProgressAllTheSame) {
    taskbar_.connects = false;
    taskbar_button_made();
    const SplitMethod m = SplitMethod::streaming;
    as_job([&] {
        jobs_->set_button_enabled(m, false);
        jobs_->show_progress(m, {370, 1000, 37});
    });
    EXPECT_EQ(caption(m), running_caption(m, 37));
    as_job([&] { jobs_->set_button_enabled(m, true); });
    EXPECT_EQ(caption(m), name_of(m));
    EXPECT_TRUE(IsWindowEnabled(button(m)));
    EXPECT_THAT(taskbar_.take(), ElementsAre("connect"));
}

// The flash needs no taskbar button: it comes whether or not the shell has
// made one.
TEST_F(JobProgressTest, AJobThatEndsWhileTheUserIsElsewhereFlashesTheTaskbarButton) {
    struct Case {
        const char* name;
        bool user_here;
        bool fails;
        int flashes;
    };
    const Case cases[] = {
        {"done while the user is at the window", true, false, 0},
        {"done while the user is elsewhere", false, false, 1},
        {"failed while the user is elsewhere", false, true, 1},
    };
    BoxWatcher watcher;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        taskbar_.user_here = c.user_here;
        const SplitMethod m = SplitMethod::whole_file;
        as_job([&] {
            jobs_->set_button_enabled(m, false);
            jobs_->show_progress(m, {370, 1000, 37});
        });
        EXPECT_THAT(taskbar_.take(), ElementsAre()) << "a flash before the end";
        as_job([&] {
            jobs_->set_button_enabled(m, true);
            if (c.fails) jobs_->report_failure({"无法读取文件：", "C:\\a.txt", "x"});
        });
        const std::vector<std::string> calls = taskbar_.take();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "flash"), c.flashes);
        EXPECT_EQ(calls.size(), static_cast<std::size_t>(c.flashes));
    }
}

}  // namespace
}  // namespace cjb::shell
