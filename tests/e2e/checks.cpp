/*
 * Helpers for end-to-end tests that drive the program from another process. Each check prints a
 * PASS or FAIL line to standard output through Report, and messages are sent with a time-out, so
 * that a hung window fails a check instead of blocking. The readers find a box, question or
 * balloon that the main window owns, compare its title, icon, buttons and text with what is
 * expected, then press a button and wait until it has gone. HeldThreads suspends every thread of
 * the program except the window's, so that a job stays put for a screenshot or a close.
 * ProgramSettingsKept clears the program's registry values for the tests and writes the earlier
 * ones back afterwards.
 */
#include "tests/e2e/checks.hpp"

#include <windows.h>
// after windows.h, which it needs
#include <tlhelp32.h>

#include <algorithm>

namespace cjb::e2e {
namespace {

// Whatever takes the screenshot has a minute to write its .done file.
constexpr DWORD screenshot_timeout_ms = 60000;
// A window that does not answer a sent message within five seconds fails the check rather than
// hanging the test.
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
    // The handle is closed before the rename, because the file is open without sharing; a failed
    // write leaves the .part behind and the old file as it was.
    CloseHandle(f);
    return wrote && MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

}  // namespace

std::string utf8(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    // The first call only measures; the length given excludes any terminator, so none is written
    // or counted.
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

std::wstring quoted(std::wstring_view text) { return L"\"" + std::wstring(text) + L"\""; }

std::wstring rect_text(const RECT& r) {
    // The result is left,top then width x height: {10,20,110,70} gives "10,20 100x50".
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
    // Raw bytes go to standard output as given, one line per call.
    WriteFile(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    WriteFile(out, "\n", 1, &written, nullptr);
}

bool Report::record(bool ok, std::string_view name, std::wstring_view detail) {
    std::string line = ok ? "PASS " : "FAIL ";
    line += name;
    if (!ok && !detail.empty()) line += ": " + utf8(detail);
    say(line);
    if (!ok) ++failures_;
    // It returns ok so that a caller can stop at a failed check.
    return ok;
}

std::optional<LRESULT> ask(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    DWORD_PTR result = 0;
    // With SMTO_ABORTIFHUNG a window the system deems hung fails at once; any failure gives
    // nullopt, never a zero result.
    if (!SendMessageTimeoutW(hwnd, message, wparam, lparam, SMTO_ABORTIFHUNG, reply_timeout_ms,
                             &result))
        return std::nullopt;
    return static_cast<LRESULT>(result);
}

bool put_text(const Session& session, shell::ControlId box, std::wstring_view text) {
    const HWND hwnd = session.control(id_of(box));
    // The copy is null-terminated, as WM_SETTEXT needs, which a view need not be.
    const std::wstring copy(text);
    // Reading the text back confirms that the box holds exactly this text, not only that the
    // message arrived.
    return ask(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str())) &&
           Session::text_of(hwnd) == text;
}

bool settle(Session& session) {
    const HWND marker = session.control(id_of(shell::ControlId::line_count_box));
    const auto length = ask(marker, WM_GETTEXTLENGTH);
    // An empty count box could not show a change of selection, so settle fails on one; the sent
    // EM_SETSEL first collapses the selection to the start.
    if (!length || *length == 0 || !ask(marker, EM_SETSEL, 0, 0)) return false;
    // EM_GETSEL packs the start in the low word and the end in the high: 7 characters selected
    // whole read MAKELONG(0, 7).
    const auto all = static_cast<LRESULT>(MAKELONG(0, *length));
    // The posted select-all is seen only once the window's thread has handled everything queued
    // before it, such as the click just posted.
    return PostMessageW(marker, EM_SETSEL, 0, -1) &&
           wait_until([&] { return ask(marker, EM_GETSEL) == all; }, state_timeout_ms);
}

std::vector<HWND> dialogs_owned_by(const Session& session, HWND owner) {
    std::vector<HWND> found;
    // A box is a dialog-class window owned by the main window, not its child.
    for (HWND w : session.visible_windows())
        if (class_of(w) == L"#32770" && GetWindow(w, GW_OWNER) == owner) found.push_back(w);
    return found;
}

bool back_to_main_window(Session& session) {
    const HWND main = session.window();
    // Each round closes one foreign window and looks again, since closing one may show another.
    for (;;) {
        // A balloon at a job's end is in no one's way and goes by itself.
        std::vector<HWND> windows;
        for (HWND w : session.visible_windows())
            if (class_of(w) != L"tooltips_class32") windows.push_back(w);
        if (windows.size() == 1 && windows.front() == main) return true;
        const auto front = std::find_if(windows.begin(), windows.end(),
                                        [&](HWND w) { return w != main && IsWindowEnabled(w); });
        // Only greyed windows remain besides the main one, so nothing can be cancelled.
        if (front == windows.end()) return false;
        const HWND closing = *front;
        // IDCANCEL is posted, as Esc would send it; a window that ignores it stays visible and the
        // wait fails.
        PostMessageW(closing, WM_COMMAND, IDCANCEL, 0);
        if (!wait_until([&] { return !IsWindowVisible(closing); }, dialog_timeout_ms)) return false;
    }
}

std::optional<Session> start(Report& report, const Options& options, std::string_view name,
                             const std::vector<std::wstring>& arguments) {
    std::wstring error;
    auto session = Session::start(options.program, from_gbk(shell::main_caption), error, arguments);
    // The window's appearing is a check of its own; the caller gets nullopt when it fails.
    report.check(session.has_value(), std::string(name) + ": window appears", error);
    return session;
}

void hold_for_screenshot(Report& report, const Options& options, std::string_view shot,
                         const RECT& r) {
    // Without a folder screenshots are off, and nothing is written or awaited.
    if (options.shot_folder.empty()) return;
    const std::string name = "screenshot " + std::string(shot);
    const std::wstring base = options.shot_folder + L"\\" + std::wstring(shot.begin(), shot.end());
    // The rectangle is written as width x height + left + top: {100,50,500,350} gives
    // "400x300+100+50".
    const std::string geometry = std::to_string(r.right - r.left) + "x" +
                                 std::to_string(r.bottom - r.top) + "+" + std::to_string(r.left) +
                                 "+" + std::to_string(r.top) + "\n";
    // Without the rectangle file no .done could come, so there is no wait.
    if (!report.check(write_whole(base + L".rect", geometry), name + ": rectangle written",
                      base + L".rect"))
        return;
    const std::wstring done = base + L".done";
    report.check(
        wait_until([&] { return GetFileAttributesW(done.c_str()) != INVALID_FILE_ATTRIBUTES; },
                   screenshot_timeout_ms),
        name + ": taken", L"no " + done + L" within the time-out");
}

namespace {

// A box of the program as the user meets it.
struct BoxSeen {
    HWND box = nullptr;
    std::wstring title;
    int buttons = 0;
    // The icon flags are set when any static child shows the icon; each probe's failure reason
    // collects in probe_error.
    bool stop_icon = false;
    bool warning_icon = false;
    // The control id of the BS_DEFPUSHBUTTON child, or 0 when there is none.
    int default_button = 0;
    std::wstring probe_error;
};

// Waits for the one box that the main window owns and reads it.
std::optional<BoxSeen> wait_for_box(Session& session, std::size_t& found) {
    const HWND main = session.window();
    std::vector<HWND> boxes;
    const bool came = wait_until(
        [&] { return (boxes = dialogs_owned_by(session, main)).size() == 1; }, dialog_timeout_ms);
    // The count seen last goes back to the caller for the failure message.
    found = boxes.size();
    if (!came) return std::nullopt;
    BoxSeen seen;
    seen.box = boxes.front();
    seen.title = Session::text_of(seen.box);
    for (HWND child = GetWindow(seen.box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::wstring cls = class_of(child);
        if (cls == L"Button") {
            ++seen.buttons;
            if ((GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                seen.default_button = GetDlgCtrlID(child);
        }
        if (cls == L"Static") {
            // Only a definite true from the probe counts as the icon shown.
            seen.stop_icon =
                seen.stop_icon || session.shows_stop_icon(child, seen.probe_error) == true;
            seen.warning_icon =
                seen.warning_icon || session.shows_warning_icon(child, seen.probe_error) == true;
        }
    }
    return seen;
}

// Presses the box's button and waits until the box has gone and the main
// window is usable again.
bool press_and_wait(Session& session, HWND box, int button) {
    const HWND main = session.window();
    // BM_CLICK is posted so that the test does not wait inside the box's modal loop; the main
    // window enabled again shows that the modal box has let go.
    return PostMessageW(GetDlgItem(box, button), BM_CLICK, 0, 0) &&
           wait_until([&] { return !IsWindow(box) && IsWindowEnabled(main); }, dialog_timeout_ms);
}

// A box with one button, OK, and the icon asked for, titled with the caption;
// checked, closed with OK. Its text, empty when no box came.
std::wstring take_ok_box(Report& report, Session& session, const std::string& name, bool warning) {
    std::size_t found = 0;
    const std::optional<BoxSeen> seen = wait_for_box(session, found);
    const bool icon = seen && (warning ? seen->warning_icon : seen->stop_icon);
    const bool ok = seen && seen->title == from_gbk(shell::main_caption) && icon &&
                    seen->buttons == 1 && GetDlgItem(seen->box, IDOK);
    const std::string what = warning ? "warning icon" : "stop icon";
    report.check(
        ok, name + ": a box over the main window, titled with the caption, " + what + ", OK", [&] {
            if (!seen) return std::to_wstring(found) + L" boxes owned by the window";
            return L"title " + quoted(seen->title) +
                   (icon ? L""
                         : L", not the " + std::wstring(what.begin(), what.end()) + L" " +
                               seen->probe_error) +
                   L", " + std::to_wstring(seen->buttons) + L" buttons" +
                   (GetDlgItem(seen->box, IDOK) ? L"" : L", none of them OK");
        });
    if (!seen) return {};
    // The text is read before OK destroys the box.
    const std::wstring text = Session::text_of(GetDlgItem(seen->box, 0xFFFF));
    report.check(press_and_wait(session, seen->box, IDOK), name + ": OK closes the box",
                 L"still open, or the main window still disabled");
    return text;
}

}  // namespace

std::wstring take_failure_box(Report& report, Session& session, const std::string& name) {
    return take_ok_box(report, session, name, false);
}

std::wstring take_refusal_box(Report& report, Session& session, const std::string& name,
                              shell::ControlId mend) {
    const std::wstring text = take_ok_box(report, session, name, true);
    // With no box, take_ok_box has already failed, so the focus goes unchecked.
    if (text.empty()) return text;
    const HWND box = session.control(id_of(mend));
    std::optional<LRESULT> selection;
    std::optional<LRESULT> length;
    const bool there = wait_until(
        [&] {
            length = ask(box, WM_GETTEXTLENGTH);
            selection = ask(box, EM_GETSEL);
            // Polled, since the focus reaches the box only after the question closes and the
            // window is active again.
            return session.focus() == box && length && selection &&
                   *selection == static_cast<LRESULT>(MAKELONG(0, *length));
        },
        state_timeout_ms);
    report.check(there, name + ": the focus in " + id_name(mend) + " with its text selected", [&] {
        const HWND focus = session.focus();
        return L"focus on id " + std::to_wstring(focus ? GetDlgCtrlID(focus) : 0) +
               L", selection " +
               (selection ? std::to_wstring(LOWORD(*selection)) + L"-" +
                                std::to_wstring(HIWORD(*selection))
                          : std::wstring(L"unknown")) +
               L" of " + std::to_wstring(length.value_or(-1));
    });
    return text;
}

// The texts of the box's static controls, in their order, and its buttons'
// captions with their ids.
struct BoxTexts {
    std::vector<std::wstring> texts;
    std::vector<std::pair<int, std::wstring>> buttons;
};
BoxTexts texts_of(HWND box) {
    BoxTexts seen;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::wstring cls = class_of(child);
        const std::wstring text = Session::text_of(child);
        // Buttons keep the order of the box's children, which is the order compared with
        // want_buttons.
        if (cls == L"Button") seen.buttons.emplace_back(GetDlgCtrlID(child), text);
        // Statics without text, such as the icon, are left out so that texts lines up with the
        // expected lines.
        if (cls == L"Static" && !text.empty()) seen.texts.push_back(text);
    }
    return seen;
}

bool answer_leave_question(Report& report, const Options& options, Session& session,
                           const std::string& name, int answer, std::string_view shot) {
    std::size_t found = 0;
    const std::optional<BoxSeen> seen = wait_for_box(session, found);
    const std::vector<std::wstring> want_texts{
        L"正在分隔，要停止吗？", L"已经写完的文件会留下；正在写的那个文件还不完整，会被删除。"};
    const std::vector<std::pair<int, std::wstring>> want_buttons{
        {shell::kStopAndLeave.id, L"停止并退出"},
        {shell::kStopAndStay.id, L"停止，不退出"},
        {shell::kCarryOn.id, L"继续分隔"}};
    const BoxTexts texts = seen ? texts_of(seen->box) : BoxTexts{};
    const bool ok = seen && seen->title == from_gbk(shell::main_caption) && seen->warning_icon &&
                    texts.texts == want_texts && texts.buttons == want_buttons &&
                    seen->default_button == shell::kCarryOn.id;
    report.check(
        ok,
        name + ": the question over the main window, warning icon, " + utf8(quoted(want_texts[0])) +
            ", 停止并退出, 停止，不退出 and 继续分隔, the last the default",
        [&] {
            if (!seen) return std::to_wstring(found) + L" boxes owned by the window";
            std::wstring shown = L"title " + quoted(seen->title) + L", texts";
            for (const auto& t : texts.texts) shown += L" " + quoted(t);
            shown += L", buttons";
            for (const auto& [id, caption] : texts.buttons)
                shown += L" " + std::to_wstring(id) + L" " + quoted(caption);
            return shown + (seen->warning_icon ? L"" : L", no warning icon " + seen->probe_error) +
                   L", default id " + std::to_wstring(seen->default_button);
        });
    if (!seen) return false;
    if (!shot.empty() && !options.shot_folder.empty()) {
        DWORD pid = 0;
        const DWORD window_thread = GetWindowThreadProcessId(session.window(), &pid);
        // Only the window's thread runs, so the job cannot end or change what the question shows
        // while it is photographed; the threads resume when this block ends.
        const HeldThreads held(pid, window_thread);
        RECT main{}, box{}, both{};
        GetWindowRect(session.window(), &main);
        GetWindowRect(seen->box, &box);
        UnionRect(&both, &main, &box);
        // The box is painted in full before its rectangle is handed to the screenshot taker.
        RedrawWindow(seen->box, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        hold_for_screenshot(report, options, shot, both);
    }
    // The pressed button's caption is kept for the report, "?" for an id that is not among the
    // three.
    const std::wstring pressed = [&] {
        for (const auto& [id, caption] : want_buttons)
            if (id == answer) return caption;
        return std::wstring(L"?");
    }();
    const bool gone = PostMessageW(GetDlgItem(seen->box, answer), BM_CLICK, 0, 0) &&
                      wait_until([&] { return !IsWindow(seen->box); }, dialog_timeout_ms);
    report.check(gone, name + ": " + utf8(pressed) + " closes the question", L"still open");
    // The result is true whenever a box came, whether or not the press closed it; that outcome is
    // in the report.
    return true;
}

bool answer_many_parts_question(Report& report, Session& session, const std::string& name,
                                const std::wstring& text, int answer) {
    std::size_t found = 0;
    const std::optional<BoxSeen> seen = wait_for_box(session, found);
    std::wstring shown;
    if (seen) shown = Session::text_of(GetDlgItem(seen->box, 0xFFFF));
    const bool ok = seen && seen->title == from_gbk(shell::main_caption) && seen->warning_icon &&
                    seen->buttons == 2 && GetDlgItem(seen->box, IDYES) &&
                    GetDlgItem(seen->box, IDNO) && seen->default_button == IDNO && shown == text;
    report.check(
        ok,
        name + ": the question over the main window, warning icon, 是 and 否, 否 the default, " +
            utf8(quoted(text)),
        [&] {
            if (!seen) return std::to_wstring(found) + L" boxes owned by the window";
            return L"title " + quoted(seen->title) + L", text " + quoted(shown) +
                   (seen->warning_icon ? L"" : L", no warning icon " + seen->probe_error) + L", " +
                   std::to_wstring(seen->buttons) + L" buttons, default id " +
                   std::to_wstring(seen->default_button);
        });
    if (!seen) return false;
    report.check(press_and_wait(session, seen->box, answer),
                 name + (answer == IDYES ? ": 是" : ": 否") + " closes the question",
                 L"still open");
    return true;
}

std::vector<BalloonSeen> balloons_of(const Session& session) {
    std::vector<BalloonSeen> seen;
    for (HWND w : session.visible_windows()) {
        // Only tooltips owned by the main window count.
        if (class_of(w) != L"tooltips_class32" || GetWindow(w, GW_OWNER) != session.window())
            continue;
        BalloonSeen b;
        // Another process gets a window's own caption from GetWindowText; the
        // tooltip answers WM_GETTEXT with its text.
        wchar_t title[128] = {};
        GetWindowTextW(w, title, 128);
        b.title = title;
        wchar_t text[1024] = {};
        DWORD_PTR copied = 0;
        if (SendMessageTimeoutW(w, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text),
                                SMTO_ABORTIFHUNG, reply_timeout_ms, &copied))
            b.text.assign(text, std::min<std::size_t>(copied, 1023));
        GetWindowRect(w, &b.rect);
        seen.push_back(std::move(b));
    }
    return seen;
}

std::optional<BalloonSeen> check_balloon(Report& report, const Session& session,
                                         const std::string& name, std::wstring_view title,
                                         std::wstring_view text) {
    std::vector<BalloonSeen> seen;
    std::optional<BalloonSeen> found;
    // The last round's list stays in seen for the failure detail; any balloon matching both title
    // and text ends the wait.
    wait_until(
        [&] {
            seen = balloons_of(session);
            for (const BalloonSeen& b : seen)
                if (b.title == title && b.text == text) found = b;
            return found.has_value();
        },
        dialog_timeout_ms);
    report.check(found.has_value(),
                 name + ": a balloon " + utf8(quoted(title)) + ", " + utf8(quoted(text)), [&] {
                     std::wstring shown;
                     for (const BalloonSeen& b : seen)
                         shown += L" [" + quoted(b.title) + L" " + quoted(b.text) + L"]";
                     return std::to_wstring(seen.size()) + L" balloons" + shown;
                 });
    return found;
}

HeldThreads::HeldThreads(DWORD pid, DWORD window_thread) {
    // The snapshot covers the threads of every process, so it is filtered below to the program's.
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return;
    const Handle closing(snapshot);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        // The window's thread runs on, so the window can still paint and answer messages.
        if (entry.th32OwnerProcessID != pid || entry.th32ThreadID == window_thread) continue;
        Handle thread(OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID));
        // Only threads that were suspended are kept, so the destructor resumes each one exactly
        // once.
        if (thread.get() && SuspendThread(thread.get()) != static_cast<DWORD>(-1))
            held_.push_back(std::move(thread));
    }
}

HeldThreads::~HeldThreads() {
    for (const Handle& thread : held_) ResumeThread(thread.get());
}

std::wstring close_during_held_job(Session& session, HWND button,
                                   const std::function<bool()>& close) {
    DWORD pid = 0;
    const DWORD window_thread = GetWindowThreadProcessId(session.window(), &pid);
    const HeldThreads held(pid, window_thread);
    // With no thread held the job could end at any time, so the close would test nothing.
    if (held.count() == 0) return L"no thread of the program could be held";
    // A usable button shows that the job ended before the hold; closing now would test no running
    // job.
    if (IsWindowEnabled(button)) return L"the job had ended before it was held";
    if (!close()) return L"the input was not sent";
    // Let go once the question is there; answer_leave_question reads it.
    wait_until([&] { return !dialogs_owned_by(session, session.window()).empty(); },
               dialog_timeout_ms);
    // An empty text means success; the threads resume as held goes out of scope, so the job runs
    // on under the question.
    return {};
}

namespace {
const std::wstring& settings_key() {
    static const std::wstring key = L"Software\\栖木工坊\\拆卷宝";
    return key;
}
}  // namespace

// Each value present is kept, then all are removed, so the program starts the tests from its
// defaults.
ProgramSettingsKept::ProgramSettingsKept() : noted_(settings_key()) {
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        DWORD value = 0, size = sizeof value;
        if (RegGetValueW(HKEY_CURRENT_USER, settings_key().c_str(), kNames[i], RRF_RT_REG_DWORD,
                         nullptr, &value, &size) == ERROR_SUCCESS)
            kept_[i] = value;
    }
    forget();
}

ProgramSettingsKept::~ProgramSettingsKept() {
    // Values the tests left are cleared first and only the kept ones are written back, so a value
    // absent before stays absent.
    forget();
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        if (kept_[i])
            RegSetKeyValueW(HKEY_CURRENT_USER, settings_key().c_str(), kNames[i], REG_DWORD,
                            &*kept_[i], sizeof(DWORD));
    }
    noted_.remove_made();
}

void ProgramSettingsKept::forget() {
    for (const wchar_t* name : kNames)
        RegDeleteKeyValueW(HKEY_CURRENT_USER, settings_key().c_str(), name);
}

// Types the two boxes, clicks the button, and waits until the click has been
// handled and the button is usable again: a job it started has ended.
bool run_job(Report& report, Session& session, const std::string& name, shell::ControlId button,
             std::wstring_view path, std::wstring_view lines) {
    const HWND hwnd = session.control(id_of(button));
    std::wstring failed;
    if (!put_text(session, shell::ControlId::path_box, path) ||
        !put_text(session, shell::ControlId::line_count_box, lines))
        failed = L"the boxes cannot be filled in";
    else if (!PostMessageW(hwnd, BM_CLICK, 0, 0) || !settle(session))
        failed = L"the click is not handled";
    else if (!wait_until([&] { return IsWindowEnabled(hwnd) != FALSE; }, job_end_timeout_ms))
        failed = L"the button is still greyed";
    return report.check(failed.empty(), name + ": clicked, the button usable again", failed);
}

std::wstring take_warning_box(Report& report, Session& session, const std::string& name) {
    return take_ok_box(report, session, name, true);
}

void check_unwritable_box(Report& report, Session& session, const std::string& name,
                          const std::wstring& path) {
    const std::wstring text = take_failure_box(report, session, name);
    // The box's text must hold both the fixed wording and the file's path.
    report.check(text.find(L"文件名中含有本程序无法处理的字符") != std::wstring::npos &&
                     text.find(path) != std::wstring::npos,
                 name + ": the box says the name cannot be handled and shows it", quoted(text));
}

}  // namespace cjb::e2e
