/*
 * Brings paths from drops and the command line into the path box as the program's text. Any path
 * that narrow cannot convert is refused in a failure box. accept_dropped_files installs a handler
 * that captures the window and access by reference and passes each drop's path to take_path.
 */
#include "shell/incoming_paths.hpp"

#include "services/codepage.hpp"
#include "services/long_paths.hpp"

namespace cjb::shell {
namespace {

constexpr const char* kUnwritableName = "文件名中含有本程序无法处理的字符，不能使用这个文件：";

}  // namespace

bool take_path(MainWindow& window, const ControlAccess& access, std::wstring_view path) {
    const std::optional<std::string> text = narrow(path);
    if (!text) {
        report_unwritable_path(window, path);
        return false;
    }
    return access.set_text(ControlId::path_box, *text);
}

void accept_dropped_files(MainWindow& window, const ControlAccess& access) {
    window.set_drop_handler(
        [&window, &access](std::wstring_view path) { take_path(window, access, path); });
}

std::optional<std::wstring> first_dropped_path(HDROP drop) {
    std::optional<std::wstring> path;
    // Index 0xFFFFFFFF asks for the number of files in the drop.
    if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) > 0) {
        const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
        // The length excludes the terminating NUL, so room for one more is made. The resize then
        // trims the string to the count actually copied.
        std::wstring text(length + 1, L'\0');
        text.resize(DragQueryFileW(drop, 0, text.data(), length + 1));
        if (!text.empty()) path = std::move(text);
    }
    // The drop is given back whether or not a path was read.
    DragFinish(drop);
    return path;
}

void report_unwritable_path(MainWindow& window, std::wstring_view path) {
    window.show_failure_box(widen(kUnwritableName) + L"\n\n" + std::wstring(path));
}

std::optional<std::wstring> path_given_at_start(const wchar_t* command_line) {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(command_line, &count);
    if (!arguments) return std::nullopt;
    std::optional<std::wstring> path;
    // An empty first argument counts as none.
    if (count >= 2 && arguments[1][0] != L'\0') {
        // As it is when the system cannot make it full.
        path = system_full_path(arguments[1]).value_or(arguments[1]);
    }
    // The argument array comes from CommandLineToArgvW and is freed with LocalFree.
    LocalFree(arguments);
    return path;
}

}  // namespace cjb::shell
