// Paths that come into the path box from outside it: files dropped on the
// window (through a real WM_DROPFILES, its HDROP built here as the system
// builds one), the path given at the program's start, and names with a
// character that no text of the program holds (a lone surrogate, and 䶮
// U+4DAE and its kind), which a box refuses.
#include <windows.h>
// after windows.h, which it needs
#include <shlobj.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "services/codepage.hpp"
#include "shell/incoming_paths.hpp"
#include "shell/window_text.hpp"
#include "tests/shell/shell_test_support.hpp"

namespace cjb::shell {
namespace {

using ::testing::HasSubstr;
using tests::BoxWatcher;

// A drop of `paths`, as the system hands one to a window: a DROPFILES header
// followed by the wide paths, each ending in NUL, and one more NUL. The
// window that takes it gives it back with DragFinish.
HDROP make_drop(const std::vector<std::wstring>& paths) {
    std::wstring list;
    for (const std::wstring& p : paths) list += p + L'\0';
    list += L'\0';
    const std::size_t bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
    const HGLOBAL memory = GlobalAlloc(GHND, bytes);
    if (!memory) return nullptr;
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->pt = {20, 20};
    header->fNC = FALSE;
    header->fWide = TRUE;
    std::copy(list.begin(), list.end(), reinterpret_cast<wchar_t*>(header + 1));
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

class IncomingPathsTest : public tests::WindowTest {
protected:
    void SetUp() override {
        tests::WindowTest::SetUp();
        accept_dropped_files(*window_, *access_);
    }

    HWND path_box() const { return window_->control(ControlId::path_box); }

    std::wstring path_box_text() const { return window_text(path_box()); }

    // The box that refuses `path`: owned by the window, titled with its
    // caption, with the stop icon and OK alone, saying in Chinese why, and
    // showing the path.
    void expect_refusal(const std::vector<tests::SeenBox>& boxes, const std::wstring& path) {
        ASSERT_EQ(boxes.size(), 1u) << "no box, or more than one";
        const tests::SeenBox& box = boxes.front();
        EXPECT_TRUE(tests::is_failure_box(box, hwnd_, widen(main_caption)));
        EXPECT_THAT(box.text, HasSubstr(L"文件名中含有本程序无法处理的字符"));
        EXPECT_THAT(box.text, HasSubstr(path));
    }
};

TEST_F(IncomingPathsTest, ADropPutsTheFirstPathIntoThePathBox) {
    struct Case {
        const char* name;
        std::vector<std::wstring> dropped;
        bool taken;  // else refused with a box, the path box as it was
    };
    const Case cases[] = {
        {"a file", {L"C:\\数据\\大 文件.txt"}, true},
        {"several files: the first", {L"D:\\日志\\甲.txt", L"D:\\日志\\乙.txt"}, true},
        {"a folder, for the split buttons to judge", {L"E:\\数据"}, true},
        {"a file on a share", {L"\\\\server\\share\\日志.txt"}, true},
        {"a path beyond the classic limit", {L"C:\\" + std::wstring(300, L'长') + L".txt"}, true},
        {"a Korean name", {L"C:\\数据\\한국어 데이터.txt"}, true},
        {"an emoji", {L"C:\\报表\U0001F600.txt"}, true},
        {"a character of Extension B", {L"C:\\\U0002A6A5\\\U0002003E.txt"}, true},
        {"a character without a code, the second file written in GBK",
         {L"C:\\\u4DAE.txt", L"C:\\a.txt"},
         false},
        {"a lone surrogate", {std::wstring(L"C:\\a") + wchar_t(0xD83D) + L".txt"}, false},
    };
    SetWindowTextW(path_box(), L"D:\\手输.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring before = path_box_text();
        std::vector<tests::SeenBox> boxes;
        {
            BoxWatcher watcher;
            const HDROP drop = make_drop(c.dropped);
            ASSERT_TRUE(drop);
            SendMessageW(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
            boxes = watcher.seen();
        }
        if (c.taken) {
            EXPECT_EQ(path_box_text(), c.dropped.front());
            EXPECT_TRUE(boxes.empty()) << "a box came";
        } else {
            EXPECT_EQ(path_box_text(), before);
            expect_refusal(boxes, c.dropped.front());
        }
    }
}

// The system hands a drop to the nearest window that accepts files, from
// the window under the pointer up through its parents: for every part of
// the window, the path box included, that is the main window.
TEST_F(IncomingPathsTest, EveryPartOfTheWindowTakesDrops) {
    std::vector<HWND> parts{hwnd_};
    for (HWND c = GetWindow(hwnd_, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) parts.push_back(c);
    for (HWND part : parts) {
        SCOPED_TRACE("control " + std::to_string(GetDlgCtrlID(part)));
        HWND taker = part;
        while (taker && !(GetWindowLongW(taker, GWL_EXSTYLE) & WS_EX_ACCEPTFILES))
            taker = GetParent(taker);
        EXPECT_EQ(taker, hwnd_);
    }
}

// While a dialog or a box of the window holds it greyed, a drop is let go.
TEST_F(IncomingPathsTest, ADropOnTheGreyedWindowIsNotTaken) {
    SetWindowTextW(path_box(), L"D:\\手输.txt");
    EnableWindow(hwnd_, FALSE);
    BoxWatcher watcher;
    for (const wchar_t* path : {L"C:\\数据\\大文件.txt", L"C:\\한글.txt", L"C:\\\u4DAE.txt"}) {
        const HDROP drop = make_drop({path});
        ASSERT_TRUE(drop);
        SendMessageW(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    }
    EnableWindow(hwnd_, TRUE);
    EXPECT_EQ(path_box_text(), L"D:\\手输.txt");
    EXPECT_TRUE(watcher.seen().empty()) << "a box came";
}

TEST_F(IncomingPathsTest, APathGivenAtStartIsTakenAsADroppedOne) {
    const std::optional<std::wstring> given = path_given_at_start(L"cjb.exe C:\\\u4DAE.txt");
    ASSERT_TRUE(given);
    SetWindowTextW(path_box(), L"");
    std::vector<tests::SeenBox> boxes;
    {
        BoxWatcher watcher;
        EXPECT_FALSE(take_path(*window_, *access_, *given));
        boxes = watcher.seen();
    }
    EXPECT_EQ(path_box_text(), L"");
    expect_refusal(boxes, L"C:\\\u4DAE.txt");
    for (const wchar_t* path : {L"C:\\数据\\大文件.txt", L"C:\\한국어 데이터.txt"}) {
        EXPECT_TRUE(take_path(*window_, *access_, path));
        EXPECT_EQ(path_box_text(), path);
    }
}

TEST(PathGivenAtStart, IsTheFirstArgumentMadeFull) {
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    std::wstring here = folder;
    if (!here.ends_with(L'\\')) here += L'\\';
    struct Case {
        const wchar_t* command_line;
        std::optional<std::wstring> path;
    };
    const Case cases[] = {
        {L"\"C:\\Program Files\\cjb\\cjb.exe\"", std::nullopt},
        {L"cjb.exe   ", std::nullopt},
        {L"cjb.exe \"\"", std::nullopt},
        {L"cjb.exe C:\\数据\\大文件.txt", L"C:\\数据\\大文件.txt"},
        {L"\"C:\\Program Files\\cjb\\cjb.exe\" \"C:\\数据 文件\\大 文件.txt\"",
         L"C:\\数据 文件\\大 文件.txt"},
        {L"cjb.exe C:\\甲.txt D:\\乙.txt", L"C:\\甲.txt"},
        {L"cjb.exe \\\\server\\share\\日志.txt", L"\\\\server\\share\\日志.txt"},
        {L"cjb.exe C:\\数据\\..\\旧\\.\\a.txt", L"C:\\旧\\a.txt"},
        {L"cjb.exe C:/数据/a.txt", L"C:\\数据\\a.txt"},
        {L"cjb.exe 相对\\a.txt", here + L"相对\\a.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.command_line).value_or("?"));
        EXPECT_EQ(path_given_at_start(c.command_line), c.path);
    }
}

}  // namespace
}  // namespace cjb::shell
