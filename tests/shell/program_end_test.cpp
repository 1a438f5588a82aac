// The end of the program is bounded: closing the window while a job runs
// asks first, and once the user has said 停止并退出 the process ends within two
// seconds, even while the job is stuck in a write that never returns; the
// parts written before it stay.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>

#include "services/codepage.hpp"
#include "shell/application.hpp"
#include "shell/leaving.hpp"
#include "tests/shell/shell_test_support.hpp"
#include "unit/slow_disk.hpp"

namespace cjb::shell {
namespace {

using cjb::testing::BlockedWrite;
using ::testing::ExitedWithCode;
using ::testing::HasSubstr;

constexpr DWORD kEndBoundMs = 2000;
constexpr DWORD kSetUpMs = 30000;

// The test's folder: one fixed name, so that the death test's child process,
// which runs this test again, finds the same input and leaves its parts
// where the parent process looks for them. Made afresh, removed at the end.
class EndTestFolder {
public:
    EndTestFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
        std::filesystem::create_directories(root_);
    }
    ~EndTestFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    EndTestFolder(const EndTestFolder&) = delete;
    EndTestFolder& operator=(const EndTestFolder&) = delete;

    std::filesystem::path path(const wchar_t* name) const { return root_ / name; }

    void write(const wchar_t* name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string read(const wchar_t* name) const {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path root_ = std::filesystem::temp_directory_path() / L"cjb-shell-end-test";
};

// Lines "line 1" to "line <count>", each with CR LF.
std::string numbered_lines(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i) text += "line " + std::to_string(i) + "\r\n";
    return text;
}

// Returns when this process has run for `bound_ms` without ending. Time in
// which the whole process stood still is not counted: a wait of 50 ms that
// came back much later means the machine or the wine server held every
// thread, the program's included (seen right after tests that write
// gigabytes). Each wait counts for 100 ms at most.
void wait_for_own_time(DWORD bound_ms) {
    constexpr DWORD kSliceMs = 50;
    ULONGLONG counted = 0;
    while (counted < bound_ms) {
        const ULONGLONG start = GetTickCount64();
        WaitForSingleObject(GetCurrentProcess(), kSliceMs);  // ends only with the process
        counted += std::min<ULONGLONG>(GetTickCount64() - start, 2 * kSliceMs);
    }
}

// What the user does, from a thread of the program's process: types the
// input's path and a line count, clicks 分隔(方法二), once the job is stuck
// closes the window with its close box, and answers the question that comes
// with 停止并退出. Reports on standard error; ends the process with exit code 3 when
// the program has not ended `kEndBoundMs` after the answer.
void close_while_stuck(const BlockedWrite& stuck, const std::wstring& input) {
    HWND window = nullptr;
    for (DWORD waited = 0; !window && waited < kSetUpMs; waited += 10) {
        window = tests::main_window_of_this_process();
        if (!window) Sleep(10);
    }
    if (!window) {
        std::fputs("no main window\n", stderr);
        ExitProcess(2);
    }
    const auto type = [&](ControlId id, const std::wstring& text) {
        SendMessageW(GetDlgItem(window, static_cast<int>(id)), WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>(text.c_str()));
    };
    type(ControlId::path_box, input);
    type(ControlId::line_count_box, L"10");
    PostMessageW(GetDlgItem(window, static_cast<int>(ControlId::streaming_button)), BM_CLICK, 0, 0);
    if (!stuck.wait_until_blocked(std::chrono::milliseconds(kSetUpMs))) {
        std::fputs("the job never got stuck\n", stderr);
        ExitProcess(2);
    }
    std::fputs("a job is stuck in a write; closing the window\n", stderr);
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    HWND leave = nullptr;
    for (DWORD waited = 0; !leave && waited < kSetUpMs; waited += 10) {
        const HWND box = FindWindowW(L"#32770", widen(main_caption).c_str());
        if (box && GetWindow(box, GW_OWNER) == window) leave = GetDlgItem(box, kStopAndLeave.id);
        if (!leave) Sleep(10);
    }
    if (!leave) {
        std::fputs("no question before closing\n", stderr);
        ExitProcess(2);
    }
    std::fputs("asked; answering stop and leave\n", stderr);
    PostMessageW(leave, BM_CLICK, 0, 0);
    wait_for_own_time(kEndBoundMs);
    std::fprintf(stderr, "still running %lu ms after the answer\n", kEndBoundMs);
    ExitProcess(3);
}

TEST(ProgramEndDeathTest, ClosingEndsTheProcessInTimeWhileAJobIsStuckInAWrite) {
    const tests::ProgramSettingsKept settings;  // the job keeps its line count
    const EndTestFolder folder;
    folder.write(L"input.txt", numbered_lines(1, 30));
    const std::wstring input = folder.path(L"input.txt").wstring();
    EXPECT_EXIT(
        {
            // Part 1 is written whole; the first write of part 2 never returns.
            const auto stuck = BlockedWrite::after_first_file();
            std::thread([&stuck, input] { close_while_stuck(stuck, input); }).detach();
            run_program(GetModuleHandleW(nullptr), std::nullopt);
        },
        ExitedWithCode(0),
        HasSubstr(
            "a job is stuck in a write; closing the window\nasked; answering stop and leave"));
    EXPECT_EQ(folder.read(L"input—1.txt"), numbered_lines(1, 10)) << "part 1 is not whole";
}

}  // namespace
}  // namespace cjb::shell
