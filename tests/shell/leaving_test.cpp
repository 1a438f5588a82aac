// Keys and closing in the real window: closing it while a job runs asks
// first, however it is closed (a close message, Esc, the system menu), and
// 否 keeps the window and the job while 是 lets it go; an idle window closes
// at once. Enter on a focused button presses it; Enter in a box does
// nothing new.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/split_runner.hpp"
#include "services/codepage.hpp"
#include "shell/leaving.hpp"
#include "tests/shell/shell_test_support.hpp"
#include "unit/file_fixture.hpp"
#include "unit/slow_disk.hpp"

namespace cjb::shell {
namespace {

using namespace std::chrono_literals;
using tests::BoxWatcher;
using tests::pump_until;

enum class CloseBy { message, escape, system_menu };

const char* name_of(CloseBy by) {
    switch (by) {
        case CloseBy::message: return "WM_CLOSE";
        case CloseBy::escape: return "Esc";
        case CloseBy::system_menu: return "the system menu's close";
    }
    return "";
}

class LeavingTest : public tests::WindowForJobsTest {
protected:
    void SetUp() override {
        tests::WindowForJobsTest::SetUp();
        if (HasFatalFailure()) return;
        wire_buttons(runner_);
        window_->set_close_guard([this] { return may_leave(hwnd_, runner_); });
        folder_.write("in.txt", "1\r\n2\r\n3\r\n4\r\n");
    }

    // A job that stays stuck in the first write of part 2 until `stuck` goes.
    void start_stuck_job(const cjb::testing::BlockedWrite& stuck) {
        SetWindowTextW(window_->control(ControlId::path_box), widen(folder_.path("in.txt")).c_str());
        SetWindowTextW(window_->control(ControlId::line_count_box), L"2");
        SendMessageW(window_->control(ControlId::streaming_button), BM_CLICK, 0, 0);
        // The job asks the window for its boxes: this thread answers meanwhile.
        ASSERT_TRUE(pump_until([&] { return stuck.blocked(); }, 30s)) << "the job did not get stuck";
    }

    void close(CloseBy by) {
        switch (by) {
            case CloseBy::message:
                PostMessageW(hwnd_, WM_CLOSE, 0, 0);
                break;
            case CloseBy::escape: {
                const HWND focus = window_->control(ControlId::path_box);
                SetFocus(focus);
                const MSG key{focus, WM_KEYDOWN, VK_ESCAPE, 1, 0, {}};
                ASSERT_TRUE(window_->pre_translate(key));
                break;
            }
            case CloseBy::system_menu:
                PostMessageW(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
                break;
        }
    }

    cjb::testing::TempFolder folder_;
    SplitJobRunner runner_;  // destroyed first: its jobs use the rest
};

TEST_F(LeavingTest, ClosingDuringAJobAsksAndNoKeepsTheWindowAndTheJob) {
    for (const CloseBy by : {CloseBy::message, CloseBy::escape, CloseBy::system_menu}) {
        SCOPED_TRACE(name_of(by));
        std::vector<tests::SeenBox> seen;
        {
            const cjb::testing::BlockedWrite stuck = cjb::testing::BlockedWrite::after_first_file();
            start_stuck_job(stuck);
            BoxWatcher watcher(IDNO);
            close(by);
            ASSERT_TRUE(pump_until([&] { return !watcher.seen().empty() && IsWindowEnabled(hwnd_); }, 10s))
                << "no question";
            // Answered, a moment for a close that would follow.
            run_posted();
            seen = watcher.seen();
            EXPECT_TRUE(window_->alive()) << "the window closed after 否";
            EXPECT_TRUE(runner_.busy()) << "the job ended";
        }
        // Let go, the job ends as any job does.
        ASSERT_TRUE(pump_until([&] { return !runner_.busy(); }, 30s));
        run_posted();
        ASSERT_EQ(seen.size(), 1u);
        const tests::SeenBox& box = seen[0];
        EXPECT_EQ(box.owner, hwnd_);
        EXPECT_EQ(box.title, widen(main_caption));
        EXPECT_EQ(box.text, L"正在分隔，现在退出会留下不完整的文件。确定要退出吗？");
        EXPECT_TRUE(box.warning_icon);
        EXPECT_TRUE(box.has_yes_and_no);
        EXPECT_EQ(box.buttons, 2);
        EXPECT_EQ(box.default_button, IDNO);
        ASSERT_FALSE(balloons_.shown.empty()) << "the job did not finish";
        EXPECT_EQ(balloons_.shown.back().selected, folder_.path("in—1.txt"));
        balloons_.shown.clear();
    }
}

TEST_F(LeavingTest, YesClosesTheWindow) {
    const cjb::testing::BlockedWrite stuck = cjb::testing::BlockedWrite::after_first_file();
    start_stuck_job(stuck);
    BoxWatcher watcher(IDYES);
    close(CloseBy::message);
    EXPECT_TRUE(pump_until([&] { return !window_->alive(); }, 10s)) << "the window stays";
    EXPECT_EQ(watcher.seen().size(), 1u);
}

TEST_F(LeavingTest, AnIdleWindowClosesWithoutAQuestion) {
    BoxWatcher watcher(IDNO);
    close(CloseBy::escape);
    EXPECT_TRUE(pump_until([&] { return !window_->alive(); }, 10s)) << "the window stays";
    EXPECT_TRUE(watcher.seen().empty());
}

// Enter as the message loop meets it, through pre_translate.
TEST_F(LeavingTest, EnterPressesTheFocusedButtonAndNothingElse) {
    int browsed = 0;
    window_->set_click_handler(ControlId::browse_button, [&] { ++browsed; });
    struct Case {
        ControlId focus;
        bool repeated;  // the key held down
        bool taken;
        int presses;
    };
    const Case cases[] = {
        {ControlId::browse_button, false, true, 1},
        {ControlId::browse_button, true, true, 0},
        {ControlId::path_box, false, false, 0},
        {ControlId::line_count_box, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.focus));
        browsed = 0;
        const HWND focus = window_->control(c.focus);
        SetFocus(focus);
        const LPARAM flags = 1 | (c.repeated ? (1 << 30) : 0);
        const MSG key{focus, WM_KEYDOWN, VK_RETURN, flags, 0, {}};
        EXPECT_EQ(window_->pre_translate(key), c.taken);
        EXPECT_EQ(browsed, c.presses);
    }

    // On a split button, the click itself: here a refusal of the empty path.
    BoxWatcher watcher;
    const HWND split = window_->control(ControlId::whole_file_button);
    SetFocus(split);
    ASSERT_TRUE(window_->pre_translate(MSG{split, WM_KEYDOWN, VK_RETURN, 1, 0, {}}));
    run_posted();
    ASSERT_EQ(watcher.seen().size(), 1u);
    EXPECT_EQ(watcher.seen()[0].text, L"请先选择要分隔的文件。");
}

}  // namespace
}  // namespace cjb::shell
