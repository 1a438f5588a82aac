#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "services/codepage.hpp"
#include "services/fatal.hpp"
#include "shell/application.hpp"
#include "shell/properties.hpp"
#include "shell/window_text.hpp"
#include "tests/shell/shell_test_support.hpp"
#include "unit/exit_codes.hpp"

namespace cjb::shell {
namespace {

using ::testing::ExitedWithCode;
using ::testing::HasSubstr;

using tests::main_window_of_this_process;
using tests::on_worker;
using tests::pump_until;
using MainWindowTest = tests::WindowTest;

TEST_F(MainWindowTest, StartsWithItsDefaultContents) {
    EXPECT_EQ(read_text_property(hwnd_, ControlId::path_box, property::content), "");
    EXPECT_EQ(read_text_property(hwnd_, ControlId::line_count_box, property::content), "3000000");
    EXPECT_EQ(read_int_property(hwnd_, ControlId::whole_file_button, property::disabled), 0);
}

TEST_F(MainWindowTest, ContentCrossesThreadsAsGbk) {
    const std::string path = "D:\\数据\\大文件—1.txt";
    std::string read_back;
    on_worker([&] {
        write_property(hwnd_, ControlId::path_box, property::content, path);
        read_back = read_text_property(hwnd_, ControlId::path_box, property::content);
    });
    EXPECT_EQ(read_back, path);
    EXPECT_EQ(window_text(window_->control(ControlId::path_box)), widen(path));
}

TEST_F(MainWindowTest, EachReadIsAWholeFreshCopyWhileTheBoxIsWritten) {
    std::string long_text;
    for (int i = 0; i < 400; ++i) long_text += "行" + std::to_string(i) + ",";
    const std::string short_text = "3";
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0}, reads{0}, changes{0};
    std::atomic<int> finished{0}, writes{0};
    std::thread writer([&] {
        for (int i = 0; !stop; ++i) {
            write_property(hwnd_, ControlId::line_count_box, property::content,
                           i % 2 ? long_text : short_text);
            ++writes;
        }
        ++finished;
    });
    std::thread reader([&] {
        // The reads overlap the writes: a writer thread that starts late
        // would otherwise find the reads done.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (writes == 0 && std::chrono::steady_clock::now() < deadline) Sleep(1);
        std::string previous;
        for (int i = 0; i < 300; ++i) {
            const std::string text =
                read_text_property(hwnd_, ControlId::line_count_box, property::content);
            if (text != long_text && text != short_text && text != "3000000") ++torn;
            if (text != previous) ++changes;
            previous = text;
            ++reads;
        }
        stop = true;
        ++finished;
    });
    const bool in_time = pump_until([&] { return finished == 2; });
    stop = true;
    writer.join();
    reader.join();
    ASSERT_TRUE(in_time);
    EXPECT_EQ(reads, 300);
    EXPECT_EQ(torn, 0);
    EXPECT_GT(changes, 1) << "the reads did not see the writes";
}

TEST_F(MainWindowTest, AWorkerDisablesAndEnablesAButton) {
    HWND button = window_->control(ControlId::streaming_button);
    on_worker([&] { write_property(hwnd_, ControlId::streaming_button, property::disabled, 1); });
    EXPECT_FALSE(IsWindowEnabled(button));
    EXPECT_EQ(read_int_property(hwnd_, ControlId::streaming_button, property::disabled), 1);
    on_worker([&] { write_property(hwnd_, ControlId::streaming_button, property::disabled, 0); });
    EXPECT_TRUE(IsWindowEnabled(button));
    EXPECT_EQ(read_int_property(hwnd_, ControlId::streaming_button, property::disabled), 0);
}

TEST_F(MainWindowTest, CommonSettingsOutliveTheWindow) {
    DestroyWindow(hwnd_);
    ASSERT_FALSE(window_->alive());
    write_property(hwnd_, ControlId::whole_file_button, property::disabled, 1);
    EXPECT_EQ(read_int_property(hwnd_, ControlId::whole_file_button, property::disabled), 1);
}

using MainWindowDeathTest = MainWindowTest;

TEST_F(MainWindowDeathTest, ContentOfAClosedWindowIsFatal) {
    DestroyWindow(hwnd_);
    EXPECT_EXIT(read_property(hwnd_, ControlId::path_box, property::content),
                ExitedWithCode(testing::kFatalExitStatus), HasSubstr("错误信息：指定窗口尚未载入"));
    EXPECT_EXIT(on_worker([&] {
                    write_property(hwnd_, ControlId::path_box, property::content, std::string("x"));
                }),
                ExitedWithCode(testing::kFatalExitStatus), HasSubstr("指定窗口尚未载入"));
}

TEST_F(MainWindowDeathTest, AWindowThatIsNotTheProgramsIsFatal) {
    EXPECT_EXIT(read_property(GetDesktopWindow(), ControlId::path_box, property::content),
                ExitedWithCode(testing::kFatalExitStatus),
                HasSubstr("错误信息：未载入欲访问窗口组件所在的窗口"));
    registration_.reset();  // the window is no longer the program's
    EXPECT_EXIT(write_property(hwnd_, ControlId::whole_file_button, property::disabled, 1),
                ExitedWithCode(testing::kFatalExitStatus), HasSubstr("未载入欲访问窗口组件所在的窗口"));
}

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
        ExitedWithCode(testing::kFatalExitStatus),
        HasSubstr("text matches, a failure box"));
}

}  // namespace
}  // namespace cjb::shell
