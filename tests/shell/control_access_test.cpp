// Typed access to the real window's controls from worker threads, and the
// window as the split jobs see it, while the window lives and once it is gone.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/job_result.hpp"
#include "engine/job_window.hpp"
#include "services/codepage.hpp"
#include "shell/control_access.hpp"
#include "shell/split_buttons.hpp"
#include "shell/window_for_jobs.hpp"
#include "shell/window_text.hpp"
#include "tests/shell/shell_test_support.hpp"

namespace cjb::shell {
namespace {

using namespace std::chrono_literals;
using tests::BoxWatcher;
using tests::on_worker;
using tests::on_worker_unanswered;
using tests::pump_until;
using ControlAccessTest = tests::WindowTest;
using WindowForJobsTest = tests::WindowForJobsTest;

TEST_F(ControlAccessTest, AWorkerWritesAndReadsTextsAsGbk) {
    for (const char* text : {"D:\\数据\\大文件—1.txt", "", "3", "行 ,|\\"}) {
        SCOPED_TRACE(text);
        bool written = false;
        std::optional<std::string> read_back;
        on_worker([&] {
            written = access_->set_text(ControlId::path_box, text);
            read_back = access_->text_of(ControlId::path_box);
        });
        EXPECT_TRUE(written);
        EXPECT_EQ(read_back, std::optional<std::string>(text));
        EXPECT_EQ(window_text(window_->control(ControlId::path_box)), widen(text));
    }
    // A character that GBK lacks reads as its four-byte code (한 is
    // 83 36 84 33); what no text holds (a lone surrogate, 䶮) as '?'.
    struct Typed {
        std::wstring text;
        std::string read;
    };
    const Typed typed[] = {
        {L"a\uD55Cb\U0001F600",
         "a\x83\x36\x84\x33"
         "b\x94\x39\xFC\x36"},
        {std::wstring(L"a") + wchar_t(0xD83D) + L"b", "a?b"},
        {L"\u4DAE.txt", "?.txt"},
    };
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.read);
        SetWindowTextW(window_->control(ControlId::path_box), t.text.c_str());
        std::optional<std::string> read_back;
        on_worker([&] { read_back = access_->text_of(ControlId::path_box); });
        EXPECT_EQ(read_back, std::optional<std::string>(t.read));
    }
}

TEST_F(ControlAccessTest, AGreyedControlLendsTheFocusToTheWindowUntilItIsUsableAgain) {
    HWND button = window_->control(ControlId::streaming_button);
    HWND box = window_->control(ControlId::path_box);
    const auto set_enabled = [&](bool enabled) {
        bool done = false;
        on_worker([&] { done = access_->set_enabled(ControlId::streaming_button, enabled); });
        EXPECT_TRUE(done);
    };
    SetFocus(button);
    ASSERT_EQ(GetFocus(), button);
    set_enabled(false);
    EXPECT_FALSE(IsWindowEnabled(button));
    EXPECT_EQ(GetFocus(), hwnd_) << "the window does not hold the focus";
    set_enabled(true);
    EXPECT_TRUE(IsWindowEnabled(button));
    EXPECT_EQ(GetFocus(), button) << "the focus did not come back";

    // A control that did not have the focus takes nothing when usable again.
    SetFocus(box);
    set_enabled(false);
    set_enabled(true);
    EXPECT_EQ(GetFocus(), box);
}

// Every typed call, each telling whether it reached a control.
struct Results {
    bool text_read = true;
    bool text_set = true;
    bool enabled = true;
};

Results try_everything(const ControlAccess& access) {
    Results r;
    r.text_read = access.text_of(ControlId::path_box).has_value();
    r.text_set = access.set_text(ControlId::path_box, "x");
    r.enabled = access.set_enabled(ControlId::whole_file_button, false);
    return r;
}

// Once the window is destroyed, or also the channel closed at the end of the
// program, every call says so by its result; none is fatal, and with the
// channel closed none waits for this thread.
class GoneWindowTest : public tests::WindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GoneWindowTest, EveryCallSaysSoByItsResult) {
    const bool close_channel = GetParam();
    DestroyWindow(hwnd_);
    Results r;
    if (close_channel) {
        tasks_->close();
        EXPECT_TRUE(on_worker_unanswered([&] { r = try_everything(*access_); }, 5s))
            << "a call waited for the window's thread";
    } else {
        on_worker([&] { r = try_everything(*access_); });
    }
    EXPECT_FALSE(r.text_read);
    EXPECT_FALSE(r.text_set);
    EXPECT_FALSE(r.enabled);
}

INSTANTIATE_TEST_SUITE_P(WindowDestroyed, GoneWindowTest, ::testing::Values(false));
INSTANTIATE_TEST_SUITE_P(ChannelClosed, GoneWindowTest, ::testing::Values(true));

TEST_F(WindowForJobsTest, JobsReadTheBoxesAndGreyTheirButtons) {
    JobInputs inputs{"?", "?", true};
    on_worker([&] {
        jobs_->set_button_enabled(SplitMethod::streaming, false);
        inputs = jobs_->read_inputs();
    });
    EXPECT_EQ(inputs.path, "");
    EXPECT_EQ(inputs.count, "3000000");
    EXPECT_FALSE(inputs.table);
    EXPECT_FALSE(IsWindowEnabled(window_->control(ControlId::streaming_button)));
    EXPECT_TRUE(IsWindowEnabled(window_->control(ControlId::whole_file_button)));
    on_worker([&] { jobs_->set_button_enabled(SplitMethod::streaming, true); });
    EXPECT_TRUE(IsWindowEnabled(window_->control(ControlId::streaming_button)));
}

// The failure box: owned by the main window, titled with its caption, the
// stop icon and OK; shown from the window's thread, the job not waiting.
TEST_F(WindowForJobsTest, AFailureShowsTheBoxOwnedByTheMainWindow) {
    const JobFailure failure{"无法写入文件：", "C:\\数据\\大文件—2.txt", "磁盘已满。"};
    BoxWatcher watcher;
    on_worker([&] { jobs_->report_failure(failure); });
    ASSERT_TRUE(pump_until([&] { return !watcher.seen().empty(); }, 10s)) << "no box";
    run_posted();
    const auto seen = watcher.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(tests::is_failure_box(seen[0], hwnd_, widen(main_caption)));
    EXPECT_EQ(seen[0].text, widen(failure.message()));
}

// A job still running at the end of the program: nothing it does shows.
TEST_F(WindowForJobsTest, OnceTheWindowIsGoneJobsSeeEmptyBoxesAndShowNothing) {
    ASSERT_TRUE(access_->set_text(ControlId::path_box, "C:\\a.txt"));
    BoxWatcher watcher;
    DestroyWindow(hwnd_);
    JobInputs inputs{"?", "?", true};
    on_worker([&] {
        inputs = jobs_->read_inputs();
        jobs_->set_button_enabled(SplitMethod::whole_file, true);
        jobs_->report_failure({"无法读取文件：", "C:\\a.txt", "x"});
    });
    run_posted();
    EXPECT_EQ(inputs.path, "");
    EXPECT_EQ(inputs.count, "");
    EXPECT_FALSE(inputs.table);
    EXPECT_TRUE(watcher.seen().empty()) << "a box showed";
}

}  // namespace
}  // namespace cjb::shell
