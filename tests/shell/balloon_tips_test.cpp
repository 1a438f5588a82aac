// The balloons of the real tooltip control: one per button, each a balloon
// owned by the main window, pointing at its button, with its title, icon and
// text, wrapped at a width for the window's DPI; gone after its time or on a
// click, which opens the folder with part 1 selected (through an opener the
// test gives in place of Explorer).
#include <windows.h>
// after windows.h, which they need
#include <commctrl.h>
#include <windowsx.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "services/codepage.hpp"
#include "shell/balloon_tips.hpp"
#include "shell/dpi.hpp"
#include "shell/window_text.hpp"
#include "tests/shell/shell_test_support.hpp"
#include "unit/file_fixture.hpp"

namespace cjb::shell {
namespace {

using namespace std::chrono_literals;
using tests::pump_until;

// Notes the titles and icons that a tooltip window is given from now on.
class TitleRecorder {
public:
    explicit TitleRecorder(HWND tip) : tip_(tip) {
        SetWindowSubclass(tip_, proc, 7, reinterpret_cast<DWORD_PTR>(this));
    }
    ~TitleRecorder() { RemoveWindowSubclass(tip_, proc, 7); }
    TitleRecorder(const TitleRecorder&) = delete;
    TitleRecorder& operator=(const TitleRecorder&) = delete;

    struct Title {
        WPARAM icon;
        std::wstring text;
    };
    std::vector<Title> titles;

private:
    static LRESULT CALLBACK proc(HWND w, UINT m, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
        if (m == TTM_SETTITLEW)
            reinterpret_cast<TitleRecorder*>(data)->titles.push_back(
                {wp, reinterpret_cast<const wchar_t*>(lp)});
        return DefSubclassProc(w, m, wp, lp);
    }
    HWND tip_;
};

// Whether `tip`'s balloon points into the lower part of `button`.
::testing::AssertionResult points_at(HWND tip, HWND button) {
    RECT b{}, t{};
    GetWindowRect(button, &b);
    GetWindowRect(tip, &t);
    const LONG x = (b.left + b.right) / 2;
    if (t.left <= x && x <= t.right && t.top <= b.bottom + 8 && t.bottom >= b.top)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "balloon at " << t.left << "," << t.top << "-" << t.right << "," << t.bottom
           << ", button at " << b.left << "," << b.top << "-" << b.right << "," << b.bottom;
}

class BalloonTipsTest : public tests::WindowTest {
protected:
    std::vector<std::string> opened_;
    const BalloonWords done_{"分隔完成", BalloonIcon::info, "已生成 2 个文件：a—1.txt 到 a—2.txt"};
    const BalloonWords heed_{
        "请注意", BalloonIcon::warning,
        "已生成 1 个文件：b—1.txt\r\n文件只有 3 行，不足一个分卷，第 1 个文件与原文件内容相同。"};
};

TEST_F(BalloonTipsTest, EachButtonHasABalloonOfItsOwnWithItsWords) {
    BalloonTips balloons(*window_, [&](const std::string& path) { opened_.push_back(path); });
    struct Case {
        ControlId button;
        const BalloonWords* words;
        std::string selected;
    };
    const Case cases[] = {
        {ControlId::whole_file_button, &done_, "C:\\d\\a—1.txt"},
        {ControlId::streaming_button, &heed_, "C:\\d\\b—1.txt"},
    };
    for (const Case& c : cases) balloons.show(c.button, *c.words, c.selected);
    const HWND one = balloons.tip_of(ControlId::whole_file_button);
    const HWND two = balloons.tip_of(ControlId::streaming_button);
    ASSERT_TRUE(one && two);
    EXPECT_NE(one, two);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.button));
        const HWND tip = balloons.tip_of(c.button);
        EXPECT_TRUE(IsWindowVisible(tip));
        EXPECT_EQ(GetWindow(tip, GW_OWNER), hwnd_);
        EXPECT_TRUE(GetWindowLongW(tip, GWL_STYLE) & TTS_BALLOON);
        wchar_t cls[64] = {};
        GetClassNameW(tip, cls, 64);
        EXPECT_EQ(std::wstring(cls), L"tooltips_class32");
        // Its text, as the control answers WM_GETTEXT; the title as its caption.
        wchar_t text[1024] = {};
        SendMessageW(tip, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(std::wstring(text), widen(c.words->text));
        wchar_t caption[128] = {};
        DefWindowProcW(tip, WM_GETTEXT, 128, reinterpret_cast<LPARAM>(caption));
        EXPECT_EQ(std::wstring(caption), widen(c.words->title));
        EXPECT_EQ(SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), scaled(300, window_->dpi()));
        // Near its button: the balloon's stem points into its lower part.
        EXPECT_TRUE(points_at(tip, window_->control(c.button)));
    }

    // Shown again, with other words: the title and icon as the control is given them.
    TitleRecorder recorder(one);
    balloons.show(ControlId::whole_file_button, heed_, "C:\\d\\a—1.txt");
    ASSERT_EQ(recorder.titles.size(), 1u);
    EXPECT_EQ(recorder.titles[0].icon, static_cast<WPARAM>(TTI_WARNING));
    EXPECT_EQ(recorder.titles[0].text, L"请注意");
    balloons.show(ControlId::whole_file_button, done_, "C:\\d\\a—1.txt");
    ASSERT_EQ(recorder.titles.size(), 2u);
    EXPECT_EQ(recorder.titles[1].icon, static_cast<WPARAM>(TTI_INFO));
    EXPECT_EQ(recorder.titles[1].text, L"分隔完成");
    EXPECT_EQ(balloons.tip_of(ControlId::whole_file_button), one)
        << "a second balloon for one button";
    EXPECT_TRUE(opened_.empty());
}

TEST_F(BalloonTipsTest, AClickOpensTheFolderWithPartOneSelectedAndTheBalloonGoes) {
    BalloonTips balloons(*window_, [&](const std::string& path) { opened_.push_back(path); });
    balloons.show(ControlId::streaming_button, done_, "C:\\d\\a—1.txt");
    balloons.show(ControlId::whole_file_button, heed_, "C:\\d\\b—1.txt");
    const HWND tip = balloons.tip_of(ControlId::streaming_button);
    ASSERT_TRUE(tip && IsWindowVisible(tip));
    SendMessageW(tip, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    SendMessageW(tip, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0], "C:\\d\\a—1.txt");
    EXPECT_FALSE(IsWindowVisible(tip));
    EXPECT_TRUE(IsWindowVisible(balloons.tip_of(ControlId::whole_file_button)))
        << "the other went too";
}

TEST_F(BalloonTipsTest, ABalloonGoesByItselfAfterItsTime) {
    BalloonTips balloons(
        *window_, [&](const std::string& path) { opened_.push_back(path); }, 300ms);
    balloons.show(ControlId::streaming_button, done_, "C:\\d\\a—1.txt");
    const HWND tip = balloons.tip_of(ControlId::streaming_button);
    ASSERT_TRUE(tip && IsWindowVisible(tip));
    EXPECT_TRUE(pump_until([&] { return !IsWindowVisible(tip); }, 10s)) << "still shown";
    // Shown again, it comes back.
    balloons.show(ControlId::streaming_button, heed_, "C:\\d\\a—1.txt");
    EXPECT_TRUE(IsWindowVisible(tip));
    EXPECT_TRUE(pump_until([&] { return !IsWindowVisible(tip); }, 10s)) << "still shown";
    EXPECT_TRUE(opened_.empty());
}

// A job that ends while the window is minimised: its button is off the
// screen, so the balloon waits for the window to come back, with the words of
// the last job that ended for that button, and then points at it.
TEST_F(BalloonTipsTest, WhileTheWindowIsMinimisedTheBalloonWaitsForItsRestore) {
    BalloonTips balloons(*window_, [&](const std::string& path) { opened_.push_back(path); });
    ShowWindow(hwnd_, SW_MINIMIZE);
    ASSERT_TRUE(pump_until([&] { return IsIconic(hwnd_) != FALSE; }, 10s)) << "not minimised";
    balloons.show(ControlId::streaming_button, done_, "C:\\d\\a—1.txt");
    balloons.show(ControlId::streaming_button, heed_, "C:\\d\\b—1.txt");  // a later job's end
    HWND tip = balloons.tip_of(ControlId::streaming_button);
    EXPECT_FALSE(tip && IsWindowVisible(tip)) << "a balloon shown while the window is minimised";

    ShowWindow(hwnd_, SW_RESTORE);
    ASSERT_TRUE(pump_until(
        [&] {
            tip = balloons.tip_of(ControlId::streaming_button);
            return !IsIconic(hwnd_) && tip && IsWindowVisible(tip);
        },
        10s))
        << "no balloon once the window is back";
    wchar_t text[1024] = {};
    SendMessageW(tip, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::wstring(text), widen(heed_.text));
    EXPECT_TRUE(points_at(tip, window_->control(ControlId::streaming_button)));
    EXPECT_EQ(balloons.tip_of(ControlId::whole_file_button), nullptr)
        << "a balloon no job asked for";
    SendMessageW(tip, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_EQ(opened_, std::vector<std::string>{"C:\\d\\b—1.txt"});

    // Restored again later, nothing more comes.
    ShowWindow(hwnd_, SW_MINIMIZE);
    ShowWindow(hwnd_, SW_RESTORE);
    ASSERT_TRUE(pump_until([&] { return IsIconic(hwnd_) == FALSE; }, 10s));
    EXPECT_FALSE(IsWindowVisible(tip)) << "the balloon came twice";
}

// Screen points for the tooltip, on monitors left of and above the main one
// too: read back as the control reads them, as signed 16-bit values.
TEST(BalloonTrackPosition, KeepsTheSignOfEachCoordinate) {
    const POINT points[] = {{0, 0},       {640, 480},       {-1, -1},       {-1920, 300},
                            {200, -1080}, {-32000, -32000}, {32767, -32768}};
    for (const POINT& p : points) {
        SCOPED_TRACE(::testing::Message() << p.x << "," << p.y);
        const LPARAM packed = track_position(p);
        EXPECT_EQ(GET_X_LPARAM(packed), p.x);
        EXPECT_EQ(GET_Y_LPARAM(packed), p.y);
    }
}

TEST_F(BalloonTipsTest, NothingShowsOnceTheWindowIsGone) {
    BalloonTips balloons(*window_, [&](const std::string& path) { opened_.push_back(path); });
    balloons.show(ControlId::streaming_button, done_, "C:\\d\\a—1.txt");
    const HWND tip = balloons.tip_of(ControlId::streaming_button);
    DestroyWindow(hwnd_);
    EXPECT_FALSE(IsWindow(tip)) << "the balloon outlived its owner";
    EXPECT_EQ(balloons.tip_of(ControlId::streaming_button), nullptr);
    balloons.show(ControlId::whole_file_button, done_, "C:\\d\\a—1.txt");
    EXPECT_EQ(balloons.tip_of(ControlId::whole_file_button), nullptr);
}

// A visible top-level window of another process captioned `caption`; null
// when there is none.
HWND window_of_another_process(const std::wstring& caption) {
    struct Search {
        const std::wstring& caption;
        HWND found = nullptr;
    } search{caption};
    EnumWindows(
        [](HWND w, LPARAM l) -> BOOL {
            auto* s = reinterpret_cast<Search*>(l);
            DWORD process = 0;
            GetWindowThreadProcessId(w, &process);
            wchar_t text[MAX_PATH] = {};
            GetWindowTextW(w, text, MAX_PATH);
            if (process == GetCurrentProcessId() || !IsWindowVisible(w) || s->caption != text)
                return TRUE;
            s->found = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The opener a click uses, for real, on a part whose name holds "—" (a
// character outside ASCII, GBK A1 AA): the system opens the part's folder in
// a window of its file manager, which the test then closes. (Whether the
// part is selected there cannot be read from another process.)
TEST_F(BalloonTipsTest, TheSystemOpensThePartsFolder) {
    cjb::testing::TempFolder folder;
    const std::filesystem::path root(folder.path());
    const std::filesystem::path part = root / L"a—1.txt";
    std::ofstream(part) << "1\r\n";
    ASSERT_TRUE(std::filesystem::exists(part));
    const std::optional<std::string> gbk = narrow(part.wstring());
    ASSERT_TRUE(gbk);
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const bool opened = open_folder_selecting(*gbk);
    if (SUCCEEDED(com)) CoUninitialize();
    ASSERT_TRUE(opened) << "the system refused";

    HWND shown = nullptr;
    EXPECT_TRUE(pump_until(
        [&] { return (shown = window_of_another_process(root.filename().wstring())) != nullptr; },
        30s))
        << "no window of the folder";
    if (!shown) return;
    DWORD pid = 0;
    GetWindowThreadProcessId(shown, &pid);
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    PostMessageW(shown, WM_CLOSE, 0, 0);
    EXPECT_TRUE(pump_until([&] { return !IsWindow(shown); }, 10s))
        << "the folder's window stays open";
    if (process) {
        EXPECT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0)
            << "the file manager still runs";
        CloseHandle(process);
    }
}

}  // namespace
}  // namespace cjb::shell
