// The browse button's dialog in the real window: the file types it offers,
// and where it opens: at the file or folder the path box names, else offering
// the file chosen last. A thread of the test reads the dialog while it is
// open, as the user sees it, and cancels it.
#include <windows.h>
// after windows.h, which they need
#include <commdlg.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "services/codepage.hpp"
#include "shell/file_chooser.hpp"
#include "tests/shell/shell_test_support.hpp"
#include "unit/file_fixture.hpp"

namespace cjb::shell {
namespace {

constexpr int kFileNameField = 0x47C;
constexpr int kFileTypes = 0x470;

// What the dialog showed when it opened.
struct DialogSeen {
    bool came = false;
    bool ready = false;  // its types listed and its folder known
    std::vector<std::wstring> types;
    int type_chosen = -1;
    std::wstring folder;
    std::wstring field;
};

// The open dialog of this process.
HWND open_dialog() {
    struct Search {
        HWND found = nullptr;
    } search;
    EnumWindows(
        [](HWND w, LPARAM l) -> BOOL {
            DWORD process = 0;
            GetWindowThreadProcessId(w, &process);
            wchar_t cls[16] = {};
            GetClassNameW(w, cls, 16);
            if (process == GetCurrentProcessId() && std::wstring(cls) == L"#32770" &&
                IsWindowVisible(w) && GetDlgItem(w, kFileNameField)) {
                reinterpret_cast<Search*>(l)->found = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring text_of(HWND w) {
    wchar_t text[MAX_PATH] = {};
    SendMessageW(w, WM_GETTEXT, MAX_PATH, reinterpret_cast<LPARAM>(text));
    return text;
}

// The file types the dialog offers, in order.
std::vector<std::wstring> types_in(HWND dialog) {
    std::vector<std::wstring> types;
    const HWND list = GetDlgItem(dialog, kFileTypes);
    const auto count = SendMessageW(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[128] = {};
        SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        types.emplace_back(text);
    }
    return types;
}

std::wstring folder_of(HWND dialog) {
    wchar_t folder[MAX_PATH] = {};
    SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(folder));
    return folder;
}

// Waits for `done` from a thread that is not the dialog's: true once it
// holds, false after `timeout`.
bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Sleep(10);
    }
    return true;
}

// Opens the dialog with the browse button's handler and reads it from a
// thread of its own, once it has filled its list of types and browsed to
// its folder, then cancels it.
DialogSeen browse_and_look(FileChooser& chooser) {
    using namespace std::chrono_literals;
    DialogSeen seen;
    std::thread reader([&] {
        HWND dialog = nullptr;
        if (!wait_for([&] { return (dialog = open_dialog()) != nullptr; }, 10s)) return;
        seen.came = true;
        seen.ready = wait_for(
            [&] {
                seen.types = types_in(dialog);
                seen.folder = folder_of(dialog);
                return !seen.types.empty() && !seen.folder.empty();
            },
            10s);
        seen.type_chosen =
            static_cast<int>(SendMessageW(GetDlgItem(dialog, kFileTypes), CB_GETCURSEL, 0, 0));
        const HWND edit = reinterpret_cast<HWND>(
            SendMessageW(GetDlgItem(dialog, kFileNameField), CBEM_GETEDITCONTROL, 0, 0));
        seen.field = edit ? text_of(edit) : text_of(GetDlgItem(dialog, kFileNameField));
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    chooser.browse();
    reader.join();
    return seen;
}

using FileChooserTest = tests::WindowTest;

TEST_F(FileChooserTest, TheDialogOffersAllFilesAndOpensWhereThePathBoxPoints) {
    cjb::testing::TempFolder folder;
    folder.write("a.txt", "x");
    std::filesystem::create_directory(folder.fs("sub"));
    folder.write("sub\\b.log", "x");
    FileChooser chooser(*window_, *access_);
    const std::wstring root = std::filesystem::path(folder.path()).wstring();
    struct Case {
        const char* name;
        std::string typed;
        std::wstring folder;  // where the dialog opens; empty: not looked at
        std::wstring field;
    };
    const Case cases[] = {
        {"a file", folder.path("a.txt"), root, L"a.txt"},
        {"a file, quoted", std::string(1, '"').append(folder.path("a.txt")).append(1, '"'), root,
         L"a.txt"},
        {"a folder", folder.path("sub"), root + L"\\sub", L""},
        {"nothing there, and none chosen before", folder.path("missing.txt"), L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(access_->set_text(ControlId::path_box, c.typed));
        const DialogSeen seen = browse_and_look(chooser);
        ASSERT_TRUE(seen.came) << "no dialog";
        EXPECT_TRUE(seen.ready) << "the dialog listed no types or knew no folder within 10 s";
        EXPECT_EQ(seen.types,
                  (std::vector<std::wstring>{L"文本文件（*.txt）", L"表格文件（*.csv;*.tsv）",
                                             L"日志文件（*.log）", L"所有文件（*.*）"}));
        EXPECT_EQ(seen.type_chosen, 0);
        if (!c.folder.empty()) {
            EXPECT_EQ(seen.folder, c.folder);
        }
        EXPECT_EQ(seen.field, c.field);
        EXPECT_EQ(access_->text_of(ControlId::path_box), c.typed)
            << "a cancel changed the path box";
    }
}

}  // namespace
}  // namespace cjb::shell
