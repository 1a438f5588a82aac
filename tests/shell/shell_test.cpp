#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "services/codepage.hpp"
#include "services/fatal.hpp"
#include "shell/application.hpp"
#include "tests/shell/shell_test_support.hpp"
#include "unit/exit_codes.hpp"

namespace cjb::shell {
namespace {

using ::testing::ExitedWithCode;
using ::testing::HasSubstr;

using tests::main_window_of_this_process;

// The built program carries its icon under the name DEFAULT_ICON and a
// manifest asking for version 6 of the common controls, declaring that the
// window follows the scale of each monitor (per-monitor v2, and per monitor
// for older systems) and that the program takes long paths.
TEST(ProgramImage, HasItsIconAndManifest) {
    std::wstring path = L"Z:" + widen(CJB_PROGRAM_PATH);
    for (wchar_t& c : path) {
        if (c == L'/') c = L'\\';
    }
    HMODULE image = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(image) << "cannot load " << CJB_PROGRAM_PATH;
    EXPECT_TRUE(FindResourceW(image, L"DEFAULT_ICON", RT_GROUP_ICON));
    HICON icon = static_cast<HICON>(LoadImageW(image, L"DEFAULT_ICON", IMAGE_ICON, 16, 16, 0));
    EXPECT_TRUE(icon);
    if (icon) DestroyIcon(icon);
    HRSRC manifest = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_TRUE(manifest);
    const char* xml = static_cast<const char*>(LockResource(LoadResource(image, manifest)));
    const std::string text(xml, SizeofResource(image, manifest));
    EXPECT_THAT(text, HasSubstr("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""));
    EXPECT_THAT(text, HasSubstr("processorArchitecture=\"amd64\""));
    EXPECT_THAT(text, HasSubstr(">PerMonitorV2, PerMonitor</dpiAwareness>"));
    EXPECT_THAT(text, HasSubstr(">true/pm</dpiAware>"));
    EXPECT_THAT(text, HasSubstr(">true</longPathAware>"));
    FreeLibrary(image);
}

// A fatal failure on a worker thread: the main thread, busy in its message
// loop, takes over the end of the process and ends it with -1.
TEST(ProgramDeathTest, WorkerFailureEndsTheProcessThroughTheMainThread) {
    EXPECT_EXIT(
        {
            std::thread([] {
                // Waits, for 30 s at most, until the main window is up.
                for (int i = 0; i < 3000 && !main_window_of_this_process(); ++i) Sleep(10);
                fatal_failure("worker failed");
            }).detach();
            run_program(GetModuleHandleW(nullptr), std::nullopt);
        },
        ExitedWithCode(testing::kFatalExitStatus), HasSubstr("错误信息：worker failed"));
}

// The error box as the user meets it: title, text, stop icon and one OK
// button, owned by no window (it may come before there is one); closing it
// ends the process with -1. A thread of the failing process reads the box,
// reports what it saw on standard error and clicks OK.
TEST(ErrorBoxDeathTest, ShowsTheComposedTextThenEnds) {
    EXPECT_EXIT(
        {
            set_failure_presenter(nullptr);  // the real box
            std::thread([] {
                HWND box = nullptr;
                for (int i = 0; i < 3000 && !box; ++i) {
                    box = FindWindowW(L"#32770", L"错误");
                    DWORD process = 0;
                    if (box) GetWindowThreadProcessId(box, &process);
                    if (process != GetCurrentProcessId()) box = nullptr;
                    if (!box) Sleep(10);
                }
                if (!box) return;
                const tests::SeenBox seen = tests::describe(box);
                const auto as_failure_box = tests::is_failure_box(seen, nullptr, L"错误");
                const std::wstring expected = widen(compose_failure_text("测试", 1));
                std::fprintf(stderr, "text %s, %s\n", seen.text == expected ? "matches" : "differs",
                             as_failure_box ? "a failure box" : as_failure_box.message());
                std::fflush(stderr);
                PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
            }).detach();
            fatal_failure("测试", 1);
        },
        ExitedWithCode(testing::kFatalExitStatus), HasSubstr("text matches, a failure box"));
}

}  // namespace
}  // namespace cjb::shell
