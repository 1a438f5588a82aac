#include "tests/e2e/checks.hpp"

#include <algorithm>

namespace cjb::e2e {
namespace {

constexpr DWORD screenshot_timeout_ms = 60000;
constexpr DWORD reply_timeout_ms = 5000;

// Writes the text whole under another name, then renames it: a reader never
// sees half of it.
bool write_whole(const std::wstring& path, std::string_view text) {
    const std::wstring partial = path + L".part";
    const HANDLE f = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool wrote =
        WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
        written == text.size();
    CloseHandle(f);
    return wrote && MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

}  // namespace

std::string utf8(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring from_gbk(std::string_view gbk) {
    const int size = static_cast<int>(gbk.size());
    const int n = MultiByteToWideChar(936, 0, gbk.data(), size, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(936, 0, gbk.data(), size, out.data(), n);
    return out;
}

std::wstring quoted(std::wstring_view text) {
    return L"\"" + std::wstring(text) + L"\"";
}

std::wstring rect_text(const RECT& r) {
    return std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L" " +
           std::to_wstring(r.right - r.left) + L"x" + std::to_wstring(r.bottom - r.top);
}

std::wstring class_of(HWND hwnd) {
    wchar_t buf[256] = {};
    GetClassNameW(hwnd, buf, 256);
    return buf;
}

void say(std::string_view line) {
    DWORD written = 0;
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    WriteFile(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    WriteFile(out, "\n", 1, &written, nullptr);
}

bool Report::record(bool ok, std::string_view name, std::wstring_view detail) {
    std::string line = ok ? "PASS " : "FAIL ";
    line += name;
    if (!ok && !detail.empty()) line += ": " + utf8(detail);
    say(line);
    if (!ok) ++failures_;
    return ok;
}

std::optional<LRESULT> ask(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(hwnd, message, wparam, lparam, SMTO_ABORTIFHUNG, reply_timeout_ms,
                             &result))
        return std::nullopt;
    return static_cast<LRESULT>(result);
}

bool put_text(const Session& session, shell::ControlId box, std::wstring_view text) {
    const HWND hwnd = session.control(id_of(box));
    const std::wstring copy(text);
    return ask(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str())) &&
           Session::text_of(hwnd) == text;
}

std::vector<HWND> dialogs_owned_by(const Session& session, HWND owner) {
    std::vector<HWND> found;
    for (HWND w : session.visible_windows())
        if (class_of(w) == L"#32770" && GetWindow(w, GW_OWNER) == owner) found.push_back(w);
    return found;
}

bool back_to_main_window(Session& session) {
    const HWND main = session.window();
    for (;;) {
        const auto windows = session.visible_windows();
        if (windows.size() == 1 && windows.front() == main) return true;
        const auto front = std::find_if(windows.begin(), windows.end(),
                                        [&](HWND w) { return w != main && IsWindowEnabled(w); });
        if (front == windows.end()) return false;
        const HWND closing = *front;
        PostMessageW(closing, WM_COMMAND, IDCANCEL, 0);
        if (!wait_until([&] { return !IsWindowVisible(closing); }, dialog_timeout_ms)) return false;
    }
}

std::optional<Session> start(Report& report, const Options& options, std::string_view name,
                             const std::vector<std::wstring>& arguments) {
    std::wstring error;
    auto session =
        Session::start(options.program, from_gbk(shell::main_caption), error, arguments);
    report.check(session.has_value(), std::string(name) + ": window appears", error);
    return session;
}

void hold_for_screenshot(Report& report, const Options& options, std::string_view shot,
                         const RECT& r) {
    if (options.shot_folder.empty()) return;
    const std::string name = "screenshot " + std::string(shot);
    const std::wstring base = options.shot_folder + L"\\" + std::wstring(shot.begin(), shot.end());
    const std::string geometry = std::to_string(r.right - r.left) + "x" +
                                 std::to_string(r.bottom - r.top) + "+" + std::to_string(r.left) +
                                 "+" + std::to_string(r.top) + "\n";
    if (!report.check(write_whole(base + L".rect", geometry), name + ": rectangle written",
                      base + L".rect"))
        return;
    const std::wstring done = base + L".done";
    report.check(
        wait_until([&] { return GetFileAttributesW(done.c_str()) != INVALID_FILE_ATTRIBUTES; },
                   screenshot_timeout_ms),
        name + ": taken", L"no " + done + L" within the time-out");
}

std::wstring take_failure_box(Report& report, Session& session, const std::string& name) {
    const HWND main = session.window();
    std::vector<HWND> boxes;
    const bool came = wait_until(
        [&] { return (boxes = dialogs_owned_by(session, main)).size() == 1; }, dialog_timeout_ms);
    const HWND box = came ? boxes.front() : nullptr;
    std::wstring title;
    int buttons = 0;
    bool stop_icon = false;
    std::wstring probe_error;
    if (came) {
        title = Session::text_of(box);
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            const std::wstring cls = class_of(child);
            if (cls == L"Button") ++buttons;
            if (cls == L"Static" && session.shows_stop_icon(child, probe_error) == true)
                stop_icon = true;
        }
    }
    const bool ok = came && title == from_gbk(shell::main_caption) && stop_icon && buttons == 1 &&
                    GetDlgItem(box, IDOK);
    report.check(ok, name + ": a box over the main window, titled with the caption, stop icon, OK",
                 [&] {
                     if (!came)
                         return std::to_wstring(boxes.size()) + L" boxes owned by the window";
                     return L"title " + quoted(title) +
                            (stop_icon ? L"" : L", no stop icon " + probe_error) + L", " +
                            std::to_wstring(buttons) + L" buttons" +
                            (GetDlgItem(box, IDOK) ? L"" : L", none of them OK");
                 });
    if (!came) return {};
    const std::wstring text = Session::text_of(GetDlgItem(box, 0xFFFF));
    report.check(
        PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0) &&
            wait_until([&] { return !IsWindow(box) && IsWindowEnabled(main); }, dialog_timeout_ms),
        name + ": OK closes the box", L"still open, or the main window still disabled");
    return text;
}


void check_unwritable_box(Report& report, Session& session, const std::string& name,
                          const std::wstring& path) {
    const std::wstring text = take_failure_box(report, session, name);
    report.check(text.find(L"文件名中含有本程序无法处理的字符") != std::wstring::npos &&
                     text.find(path) != std::wstring::npos,
                 name + ": the box says the name cannot be handled and shows it", quoted(text));
}

}  // namespace cjb::e2e
