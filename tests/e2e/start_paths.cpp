/*
 * Starts the program once for each case of a table, with the case's arguments, then looks at the
 * path box. A wanted value that begins with "@" is made full against this driver's current folder,
 * which the started program inherits. An empty wanted value means the start is refused: the box
 * naming the first argument is taken, and the path box must stay empty. Otherwise the path box
 * must come to hold the wanted path in time, and the program's window must be the only one shown.
 */
#include "tests/e2e/start_paths.hpp"

#include <windows.h>

#include <string>
#include <vector>

namespace cjb::e2e {
namespace {

using shell::ControlId;

struct StartCase {
    const char* name;
    std::vector<std::wstring> arguments;
    // In the path box once the window shows: "@" at the start stands for the
    // folder the program was started in. Empty: refused with a box.
    std::wstring path_box;
};

// The folder this driver runs in, which the program it starts inherits, with
// a backslash at the end.
std::wstring current_folder() {
    // The first call gives the size with its terminating null; the second gives the length without
    // it, so the resize drops that null.
    std::wstring folder(GetCurrentDirectoryW(0, nullptr), L'\0');
    folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
    if (!folder.ends_with(L'\\')) folder += L'\\';
    return folder;
}

const StartCase start_cases[] = {
    {"a path with Chinese names and spaces",
     {L"C:\\e2e 数据\\大 文件.txt"},
     L"C:\\e2e 数据\\大 文件.txt"},
    {"several files, the first one",
     {L"C:\\日志\\甲.txt", L"C:\\日志\\乙.txt"},
     L"C:\\日志\\甲.txt"},
    {"a relative path", {L"相对\\小文件.txt"}, L"@相对\\小文件.txt"},
    {"a name with a character without a code", {L"C:\\数据\\\u4DAE.txt"}, L""},
    {"a name with a lone surrogate",
     {std::wstring(L"C:\\数据\\") + wchar_t(0xDE00) + L".txt"},
     L""},
};

void check_start(Report& report, const Options& options, const StartCase& c) {
    const std::string name = std::string("started with ") + c.name;
    auto session = start(report, options, name, c.arguments);
    if (!session) return;
    const HWND path_box = session->control(id_of(ControlId::path_box));
    std::wstring want = c.path_box;
    // With the driver in C:\run, "@相对\小文件.txt" becomes C:\run\相对\小文件.txt.
    if (want.starts_with(L"@")) want = current_folder() + want.substr(1);

    if (want.empty()) {
        check_unwritable_box(report, *session, name, c.arguments.front());
        const std::wstring shown = Session::text_of(path_box);
        report.check(shown.empty(), name + ": the path box stays empty", quoted(shown));
        return;
    }
    std::wstring shown;
    const bool filled =
        wait_until([&] { return (shown = Session::text_of(path_box)) == want; }, state_timeout_ms);
    report.check(filled, name + ": the path box holds " + utf8(quoted(want)), quoted(shown));
    const auto windows = session->visible_windows();
    report.check(windows.size() == 1 && windows.front() == session->window(),
                 name + ": no other window", std::to_wstring(windows.size()) + L" windows");
}

}  // namespace

void check_start_paths(Report& report, const Options& options) {
    for (const StartCase& c : start_cases) check_start(report, options, c);
}

}  // namespace cjb::e2e
