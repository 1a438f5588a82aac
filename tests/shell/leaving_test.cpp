// Keys and closing in the real window: closing it while a job runs asks
// first, however it is closed (a close message, Esc, the system menu), in a
// task dialog with three buttons: 继续分隔 (the default, and what Esc and the
// dialog's close box mean) keeps the window and the job, 停止，不退出 stops
// the job and keeps the window, 停止并退出 lets it go; the dialog closes by
// itself when the jobs end; an idle window closes at once. Enter on a
// focused button presses it; Enter in a box does nothing new.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/split_runner.hpp"
#include "services/codepage.hpp"
#include "shell/job_end_words.hpp"
#include "shell/leaving.hpp"
#include "tests/shell/shell_test_support.hpp"
#include "unit/file_fixture.hpp"
#include "unit/slow_disk.hpp"

namespace cjb::shell {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::Pair;
using tests::BoxWatcher;
using tests::pump_until;

enum class CloseBy { message, escape, system_menu };

const char* name_of(CloseBy by) {
    switch (by) {
        case CloseBy::message:
            return "WM_CLOSE";
        case CloseBy::escape:
            return "Esc";
        case CloseBy::system_menu:
            return "the system menu's close";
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

    void start_job(const std::string& input, const wchar_t* count) {
        SetWindowTextW(window_->control(ControlId::path_box), widen(folder_.path(input)).c_str());
        SetWindowTextW(window_->control(ControlId::line_count_box), count);
        SendMessageW(window_->control(ControlId::streaming_button), BM_CLICK, 0, 0);
    }

    // A file of the test's folder by its name in GBK, for the standard library.
    std::filesystem::path on_disk(const std::string& name) const {
        return widen(folder_.path(name));
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(on_disk(name)); }

    // A job that stays stuck in the first write of part 2 until `stuck` goes.
    void start_stuck_job(const cjb::testing::BlockedWrite& stuck) {
        start_job("in.txt", L"2");
        // The job asks the window for its boxes: this thread answers meanwhile.
        ASSERT_TRUE(pump_until([&] { return stuck.blocked(); }, 30s))
            << "the job did not get stuck";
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

// The question as the user meets it, whichever way the window was closed:
// 继续分隔 keeps the window and the job, which then ends as any job does.
TEST_F(LeavingTest, ClosingDuringAJobAsksInATaskDialogAndCarryOnKeepsTheWindowAndTheJob) {
    for (const CloseBy by : {CloseBy::message, CloseBy::escape, CloseBy::system_menu}) {
        SCOPED_TRACE(name_of(by));
        std::vector<tests::SeenBox> seen;
        {
            const cjb::testing::BlockedWrite stuck = cjb::testing::BlockedWrite::after_first_file();
            start_stuck_job(stuck);
            BoxWatcher watcher(kCarryOn.id);
            close(by);
            ASSERT_TRUE(
                pump_until([&] { return !watcher.seen().empty() && IsWindowEnabled(hwnd_); }, 10s))
                << "no question";
            // Answered, a moment for a close that would follow.
            run_posted();
            seen = watcher.seen();
            EXPECT_TRUE(window_->alive()) << "the window closed after 继续分隔";
            EXPECT_TRUE(runner_.busy()) << "the job ended";
        }
        // Let go, the job ends as any job does.
        ASSERT_TRUE(pump_until([&] { return !runner_.busy(); }, 30s));
        run_posted();
        ASSERT_EQ(seen.size(), 1u);
        const tests::SeenBox& box = seen[0];
        EXPECT_EQ(box.owner, hwnd_);
        EXPECT_EQ(box.title, widen(main_caption));
        EXPECT_THAT(box.texts,
                    ElementsAre(L"正在分隔，要停止吗？",
                                L"已经写完的文件会留下；正在写的那个文件还不完整，会被删除。"));
        EXPECT_TRUE(box.warning_icon);
        EXPECT_THAT(box.captions, ElementsAre(Pair(kStopAndLeave.id, L"停止并退出"),
                                              Pair(kStopAndStay.id, L"停止，不退出"),
                                              Pair(kCarryOn.id, L"继续分隔")));
        EXPECT_EQ(box.default_button, kCarryOn.id);
        ASSERT_FALSE(balloons_.shown.empty()) << "the job did not finish";
        EXPECT_EQ(balloons_.shown.back().selected, folder_.path("in—1.txt"));
        balloons_.shown.clear();
    }
}

// What each way out of the dialog answers: its three buttons, Esc and its
// close box (both 继续分隔).
TEST_F(LeavingTest, EachButtonAnswersAsItSaysAndEscAndTheCloseBoxMeanCarryOn) {
    struct Case {
        const char* name;
        std::function<void(HWND)> act;
        StopAnswer answer;
    };
    const auto press = [](int id) {
        return [id](HWND box) { PostMessageW(GetDlgItem(box, id), BM_CLICK, 0, 0); };
    };
    // A key as the dialog's modal loop meets it: at the control with the focus.
    const auto key = [](WPARAM vk) {
        return [vk](HWND box) {
            GUITHREADINFO thread{};
            thread.cbSize = sizeof thread;
            GetGUIThreadInfo(GetWindowThreadProcessId(box, nullptr), &thread);
            PostMessageW(thread.hwndFocus ? thread.hwndFocus : box, WM_KEYDOWN, vk, 1);
        };
    };
    const Case cases[] = {
        {"停止并退出", press(kStopAndLeave.id), StopAnswer::stop_and_leave},
        {"停止，不退出", press(kStopAndStay.id), StopAnswer::stop_and_stay},
        {"继续分隔", press(kCarryOn.id), StopAnswer::carry_on},
        {"Esc", key(VK_ESCAPE), StopAnswer::carry_on},
        {"Enter", key(VK_RETURN), StopAnswer::carry_on},
        {"the close box", [](HWND box) { PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); },
         StopAnswer::carry_on},
    };
    const cjb::testing::BlockedWrite stuck = cjb::testing::BlockedWrite::after_first_file();
    start_stuck_job(stuck);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxWatcher watcher(c.act);
        EXPECT_EQ(ask_to_stop(hwnd_, runner_), c.answer);
        EXPECT_EQ(watcher.seen().size(), 1u);
        EXPECT_TRUE(runner_.busy()) << "the question alone stops nothing";
    }
}

// 停止，不退出: the job stops at its next block, removes the part it was
// writing, tells it in a balloon from its button, and the window stays.
TEST_F(LeavingTest, StopAndStayStopsTheJobAndKeepsTheWindow) {
    constexpr int kLinesPerPart = 100;
    const std::string input = cjb::testing::lines_of_mib(2);
    folder_.write("long.txt", input);
    const cjb::testing::SlowDisk slow(20ms);
    start_job("long.txt", L"100");
    ASSERT_TRUE(pump_until([&] { return exists("long—3.txt"); }, 30s)) << "no part 3";
    {
        BoxWatcher watcher(kStopAndStay.id);
        close(CloseBy::message);
        ASSERT_TRUE(pump_until([&] { return !runner_.busy(); }, 30s)) << "the job did not stop";
        run_posted();
        EXPECT_EQ(watcher.seen().size(), 1u);
    }
    EXPECT_TRUE(window_->alive()) << "the window closed";
    EXPECT_TRUE(IsWindowEnabled(window_->control(ControlId::streaming_button)));
    int whole = 0;
    while (exists("long—" + std::to_string(whole + 1) + ".txt")) ++whole;
    ASSERT_GE(whole, 2);
    ASSERT_LT(whole, 328) << "the job did its whole work";
    // The parts left are whole: each the input's lines in turn.
    for (int k = 1; k <= whole; ++k) {
        SCOPED_TRACE(k);
        std::ifstream in(on_disk("long—" + std::to_string(k) + ".txt"), std::ios::binary);
        const std::string part((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(part, input.substr(static_cast<std::size_t>(k - 1) * kLinesPerPart * 64,
                                     kLinesPerPart * 64));
    }
    ASSERT_EQ(balloons_.shown.size(), 1u);
    const BalloonWords& words = balloons_.shown[0].words;
    EXPECT_EQ(widen(words.title), L"已停止");
    EXPECT_EQ(words.icon, BalloonIcon::warning);
    const std::wstring text = widen(words.text);
    EXPECT_EQ(text.rfind(L"完整的文件有 " + std::to_wstring(whole) + L" 个：", 0), 0u)
        << narrow_lossy(text);
    if (text.find(L"没写完") != std::wstring::npos) {
        EXPECT_NE(text.find(L"\r\n没写完的第 " + std::to_wstring(whole + 1) + L" 个文件已删除。"),
                  std::wstring::npos)
            << narrow_lossy(text);
    }
    EXPECT_EQ(balloons_.shown[0].button, ControlId::streaming_button);
}

TEST_F(LeavingTest, StopAndLeaveClosesTheWindow) {
    const cjb::testing::BlockedWrite stuck = cjb::testing::BlockedWrite::after_first_file();
    start_stuck_job(stuck);
    BoxWatcher watcher(kStopAndLeave.id);
    close(CloseBy::message);
    EXPECT_TRUE(pump_until([&] { return !window_->alive(); }, 10s)) << "the window stays";
    EXPECT_EQ(watcher.seen().size(), 1u);
}

// The job ends while the question is open (its stuck write let go once the
// dialog shows): the dialog goes by itself, the window stays, and the job's
// own balloon tells its end.
TEST_F(LeavingTest, TheQuestionClosesByItselfWhenTheJobsEnd) {
    cjb::testing::BlockedWrite stuck = cjb::testing::BlockedWrite::after_first_file();
    start_stuck_job(stuck);
    BoxWatcher watcher([&stuck](HWND) { stuck.release(); });
    close(CloseBy::message);
    ASSERT_TRUE(pump_until([&] { return !watcher.seen().empty(); }, 10s)) << "no question";
    ASSERT_TRUE(pump_until([&] { return !runner_.busy(); }, 30s)) << "the job did not end";
    // The window is greyed while the question it owns is open.
    EXPECT_TRUE(pump_until([&] { return IsWindowEnabled(hwnd_) != FALSE; }, 5s))
        << "the question stays";
    run_posted();
    EXPECT_TRUE(window_->alive()) << "the window closed";
    ASSERT_EQ(balloons_.shown.size(), 1u);
    EXPECT_EQ(widen(balloons_.shown[0].words.title), L"分隔完成");

    // Asked directly, the answer says so.
    cjb::testing::BlockedWrite again = cjb::testing::BlockedWrite::after_first_file();
    start_stuck_job(again);
    BoxWatcher second([&again](HWND) { again.release(); });
    EXPECT_EQ(ask_to_stop(hwnd_, runner_), StopAnswer::jobs_ended);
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
