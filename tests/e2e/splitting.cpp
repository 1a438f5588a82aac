#include "tests/e2e/splitting.hpp"

#include <windows.h>
// after windows.h, which it needs
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/files.hpp"
#include "tests/e2e/utf16_inputs.hpp"
#include "tests/support/split_model.hpp"

namespace cjb::e2e {
namespace {

using shell::ControlId;

constexpr DWORD job_timeout_ms = 20000;
constexpr DWORD exit_timeout_ms = 5000;

// ---------------------------------------------------------------------------
// The two methods, and what each makes of an input.

enum class Method { whole_file, streaming };

struct MethodButton {
    Method method;
    ControlId button;
    const char* name;
    const wchar_t* folder;  // its inputs' folder under the root: no job meets another's parts
};

const MethodButton methods[] = {
    {Method::whole_file, ControlId::whole_file_button, "method one (1007)", L"方法一"},
    {Method::streaming, ControlId::streaming_button, "method two (1008)", L"方法二"},
};

// The contents of the part files, as the model of a split gives them.
std::vector<std::string> expected_parts(std::string_view input, Method method,
                                        std::size_t per_part) {
    return model::parts(input,
                        method == Method::whole_file ? model::LineEnds::crlf : model::LineEnds::lf,
                        per_part);
}

// Compares the part files of the input with the expected contents, byte for
// byte, and checks that no part follows the last. Empty when all is as
// expected, otherwise what differs first.
std::wstring compare_parts(const std::wstring& input, const std::vector<std::string>& want) {
    for (std::size_t i = 0; i < want.size(); ++i) {
        const std::wstring number = std::to_wstring(i + 1);
        const auto got = read_file(part_path(input, i + 1));
        if (!got) return L"part " + number + L" missing";
        if (*got == want[i]) continue;
        const auto differ = std::mismatch(got->begin(), got->end(), want[i].begin(), want[i].end());
        return L"part " + number + L" has " + std::to_wstring(got->size()) + L" bytes, want " +
               std::to_wstring(want[i].size()) + L"; first difference at byte " +
               std::to_wstring(differ.first - got->begin());
    }
    if (exists(part_path(input, want.size() + 1)))
        return L"part " + std::to_wstring(want.size() + 1) + L" exists too";
    return {};
}

// ---------------------------------------------------------------------------
// Driving the window.

// Clicks the button and returns once the program has handled the click.
bool click_and_wait(Session& session, ControlId button) {
    return PostMessageW(session.control(id_of(button)), BM_CLICK, 0, 0) && settle(session);
}

// Fills in the two boxes, clicks the method's button and waits until the
// click has been handled and the button is usable again. The click greys the
// button before it returns, so a job that it started has ended by then.
bool run_job(Report& report, Session& session, const std::string& name, const MethodButton& m,
             const std::wstring& path, std::wstring_view lines) {
    const HWND button = session.control(id_of(m.button));
    std::wstring failed;
    if (!put_text(session, ControlId::path_box, path) ||
        !put_text(session, ControlId::line_count_box, lines))
        failed = L"the boxes cannot be filled in";
    else if (!click_and_wait(session, m.button))
        failed = L"the click is not handled";
    else if (!wait_until([&] { return IsWindowEnabled(button) != FALSE; }, job_timeout_ms))
        failed = L"the button is still greyed after " + std::to_wstring(job_timeout_ms) + L" ms";
    return report.check(failed.empty(), name + ": clicked, the button enabled again", failed);
}

// After a job that worked: the parts are as expected and no box has come.
void check_done(Report& report, const Session& session, const std::string& name,
                const std::wstring& input, const std::vector<std::string>& want) {
    std::wstring detail = compare_parts(input, want);
    if (detail.empty() && !dialogs_owned_by(session, session.window()).empty())
        detail = L"a box has come";
    const std::string parts =
        want.size() == 1 ? std::string("1 part") : std::to_string(want.size()) + " parts";
    report.check(detail.empty(), name + ": " + parts + " as expected, no box", detail);
}

// ---------------------------------------------------------------------------
// Jobs that work: a table of inputs, each split by both methods.

struct ContentCase {
    const char* name;
    std::string input;  // bytes: narrow literals are GBK
    std::size_t per_part;
};

// Line ends on 64 KiB boundaries, three kinds in turn: a CR LF cut in two, an
// LF as the first byte after the boundary, a lone CR inside a line as the
// last byte before it. A reader of any power-of-two block size from 64 KiB
// to 2 MiB meets each kind on one of its block boundaries. A line of 1.5 MiB
// follows.
std::string boundary_input() {
    constexpr std::size_t boundary = 64 * 1024;
    constexpr std::size_t boundaries = 96;
    std::string text;
    std::size_t line = 0;
    // Lines of 10 to 210 bytes, then one line of filler up to `stop`.
    const auto fill_to = [&](std::size_t stop) {
        while (text.size() + 220 < stop) {
            char head[16];
            std::snprintf(head, sizeof head, "%zu:", line++);
            text += head;
            text.append(8 + line * 37 % 190, static_cast<char>('a' + line % 26));
            text += line % 5 == 0 ? "\n" : "\r\n";
        }
        text.append(stop - text.size(), 'z');
    };
    for (std::size_t k = 1; k <= boundaries; ++k) {
        const std::size_t at = k * boundary;
        switch (k % 3) {
            case 0:  // CR the last byte before the boundary, LF the first after it
                fill_to(at - 1);
                text += "\r\n";
                break;
            case 1:  // LF the first byte after the boundary
                fill_to(at);
                text += "\n";
                break;
            case 2:  // a lone CR the last byte before it
                fill_to(at - 1);
                text += "\rcontinued\r\n";
                break;
        }
    }
    return text.append(3 * 512 * 1024, 'L').append("\r\nend\r\n");
}

std::vector<ContentCase> content_cases() {
    return {
        {"CR LF lines", "第一行\r\n第二行\r\nthird\r\n\r\nfifth\r\n", 2},
        {"LF lines", "one\ntwo\nthree\n", 2},
        {"mixed line ends", "a\r\nb\nc\rd\r\n\n末行\r\n", 2},
        {"no line end after the last line", "a\r\nb\nc", 2},
        {"empty input", "", 3},
        {"exactly N lines", "1\r\n2\r\n3\r\n", 3},
        {"N+1 lines", "1\r\n2\r\n3\r\n4\r\n", 3},
        {"line ends on block boundaries", boundary_input(), 1000},
    };
}

void check_contents(Report& report, Session& session, const Scratch& scratch, const MethodButton& m,
                    const std::vector<ContentCase>& cases) {
    const auto input = [&](std::size_t i) {
        return scratch.path(m.folder, L"case" + std::to_wstring(i + 1) + L".txt");
    };
    std::wstring failed;
    for (std::size_t i = 0; i < cases.size() && failed.empty(); ++i)
        if (!write_file(input(i), cases[i].input)) failed = input(i);
    if (!report.check(failed.empty(), std::string("inputs for ") + m.name + " made", failed))
        return;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const ContentCase& c = cases[i];
        const std::string name = std::string("split ") + c.name + " by " + m.name;
        if (run_job(report, session, name, m, input(i), std::to_wstring(c.per_part)))
            check_done(report, session, name, input(i),
                       expected_parts(c.input, m.method, c.per_part));
    }
}

// UTF-16 files (utf16_inputs.hpp): the parts byte for byte as the model
// gives them, and read as UTF-16 text, the lines that the method finds.
void check_utf16(Report& report, Session& session, const Scratch& scratch, const MethodButton& m) {
    for (const Utf16Input& c : utf16_inputs()) {
        const std::string name = std::string("split ") + c.name + " by " + m.name;
        const std::wstring input = scratch.path(m.folder, c.file);
        if (!report.check(write_file(input, c.bytes), name + ": input made", input)) continue;
        if (!run_job(report, session, name, m, input, std::to_wstring(c.per_part))) continue;
        check_done(report, session, name, input, expected_parts(c.bytes, m.method, c.per_part));
        std::vector<std::string> parts;
        for (std::size_t n = 1; exists(part_path(input, n)); ++n)
            parts.push_back(read_file(part_path(input, n)).value_or(""));
        const auto& lines = m.method == Method::whole_file ? c.whole_file_lines : c.streaming_lines;
        report.check(compare_as_text(parts, lines, c.per_part).empty(),
                     name + ": each part starts with FF FE and reads as its lines",
                     [&] { return compare_as_text(parts, lines, c.per_part); });
    }
}

// A folder and a file named in Chinese: the parts come beside the input, named
// with the dash, and nothing else comes.
void check_chinese_names(Report& report, Session& session, const Scratch& scratch,
                         const MethodButton& m) {
    const std::string name = utf8(L"split 数据\\大文件.txt") + " by " + m.name;
    const std::wstring folder = scratch.path(m.folder, L"数据");
    const std::wstring input = folder + L"\\大文件.txt";
    const std::string text = "甲\r\n乙\r\n丙\r\n";
    if (!report.check(write_file(input, text), name + ": input made", input)) return;
    if (!run_job(report, session, name, m, input, L"2")) return;
    const std::vector<std::wstring> want = {L"大文件.txt", L"大文件—1.txt", L"大文件—2.txt"};
    const auto seen = names_in(folder);
    std::wstring listed;
    for (const auto& s : seen) listed += L" " + quoted(s);
    report.check(seen == want, name + utf8(L": the folder holds 大文件—1.txt and 大文件—2.txt"),
                 L"it holds" + listed);
    check_done(report, session, name, input, expected_parts(text, m.method, 2));
}

void check_read_only(Report& report, Session& session, const Scratch& scratch,
                     const MethodButton& m) {
    const std::string name = std::string("split a read-only input by ") + m.name;
    const std::wstring input = scratch.path(m.folder, L"只读.txt");
    const std::string text = "r1\r\nr2\r\nr3\r\n";
    if (!report.check(
            write_file(input, text) && SetFileAttributesW(input.c_str(), FILE_ATTRIBUTE_READONLY),
            name + ": input made read-only", input))
        return;
    if (run_job(report, session, name, m, input, L"2"))
        check_done(report, session, name, input, expected_parts(text, m.method, 2));
}

// ---------------------------------------------------------------------------
// Failures: a box that says why, then a job that works.

enum class Fault {
    part_is_folder,  // a folder stands where part 1 goes
    input_held,      // another program holds the input open, sharing nothing
    part_held,       // another program holds part 2 open, sharing nothing
};

struct FailureCase {
    const char* name;
    Fault fault;
    const wchar_t* input;    // its name in the method's folder
    const wchar_t* heading;  // the box's text starts with it, then the path
    int part = 1;            // the part file at fault
};

const FailureCase failure_cases[] = {
    {"part 1 is a folder", Fault::part_is_folder, L"写不了.txt", L"无法写入文件："},
    {"input held by another program", Fault::input_held, L"读不了.txt", L"无法读取文件："},
    {"part 2 held by another program", Fault::part_held, L"占用.txt", L"无法写入文件：", 2},
};

void check_failure(Report& report, Session& session, const Scratch& scratch, const MethodButton& m,
                   const FailureCase& c) {
    const std::string name = std::string(m.name) + " failure, " + c.name;
    const std::wstring input = scratch.path(m.folder, c.input);
    const std::wstring part1 = part_path(input, 1);
    const std::wstring faulty = part_path(input, c.part);
    const std::string text = "x1\r\nx2\r\nx3\r\n";
    bool made = write_file(input, text);
    Handle held;
    if (made && c.fault == Fault::part_is_folder)
        made = CreateDirectoryW(part1.c_str(), nullptr) != FALSE;
    if (made && (c.fault == Fault::input_held || c.fault == Fault::part_held)) {
        const std::wstring& path = c.fault == Fault::input_held ? input : faulty;
        const HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        made = f != INVALID_HANDLE_VALUE;
        if (made) held = Handle(f);
    }
    if (!report.check(made, name + ": input and fault made", input)) return;
    if (!run_job(report, session, name, m, input, L"2")) return;

    const std::wstring named = c.fault == Fault::input_held ? input : faulty;
    const std::wstring box_text = take_failure_box(report, session, name);
    const std::wstring start = c.heading + named + L"\r\n";
    report.check(box_text.starts_with(start) && box_text.size() > start.size(),
                 name + ": the box says " + utf8(quoted(c.heading)) + ", the path and a reason",
                 quoted(box_text));
    // Another program's hold is mended by closing it, and the box says so.
    const std::wstring advice = L"\r\n请先关闭正在使用它的程序，再试一次。";
    const bool held_by_another = c.fault != Fault::part_is_folder;
    report.check(box_text.ends_with(advice) == held_by_another,
                 name + (held_by_another ? ": the box then says to close the other program"
                                         : ": the box says nothing of another program"),
                 quoted(box_text));
    // Parts before the one at fault hold their lines; none comes after it.
    bool parts_right = true;
    if (c.fault == Fault::input_held) parts_right = !exists(part1);
    if (c.fault == Fault::part_held)
        parts_right = read_file(part1) == "x1\r\nx2\r\n" && !exists(part_path(input, c.part + 1));
    report.check(parts_right && IsWindowEnabled(session.control(id_of(m.button))),
                 name + ": the parts before the fault only, button enabled",
                 [&] { return parts_right ? std::wstring(L"button greyed") : L"parts wrong"; });

    // With the fault gone, the same job works.
    held = Handle();
    if (c.fault == Fault::part_is_folder) RemoveDirectoryW(part1.c_str());
    const std::string again = name + ", then fixed";
    if (run_job(report, session, again, m, input, L"2"))
        check_done(report, session, again, input, expected_parts(text, m.method, 2));
}

// Line counts that are not whole numbers from 1 to 2147483647: refused in a
// box that leaves the focus in the count box, and no file made.
constexpr const wchar_t* refused_counts[] = {L"3,000", L"0", L"abc", L"1万",
                                             L"99999999999999999999"};

void check_refused_count(Report& report, Session& session, const Scratch& scratch,
                         const MethodButton& m, std::wstring_view count) {
    const std::string name =
        std::string(m.name) + " line count " + utf8(quoted(count)) + " refused";
    const std::wstring input = scratch.path(m.folder, L"行数.txt");
    if (!exists(input) &&
        !report.check(write_file(input, "1\r\n2\r\n"), name + ": input made", input))
        return;
    if (!run_job(report, session, name, m, input, count)) return;
    const std::wstring box_text =
        take_refusal_box(report, session, name, ControlId::line_count_box);
    const std::wstring want = L"每个文件的行数必须是 1 到 2147483647 之间的整数。";
    report.check(box_text == want, name + ": the box says " + utf8(quoted(want)), quoted(box_text));
    report.check(!exists(part_path(input, 1)), name + ": no part made", L"part 1 made");
}

// ---------------------------------------------------------------------------
// Closing while a job runs.

enum class CloseBy {
    escape_after_click,  // Esc with the focus where the click on the button left it
    escape_in_path_box,  // Esc once the user has clicked into the path box
    close_box,
    alt_f4,
};

struct CloseDuringJob {
    const char* name;
    CloseBy by;
    std::size_t method;  // index into methods
};

const CloseDuringJob close_cases[] = {
    {"Esc right after the click", CloseBy::escape_after_click, 0},
    {"Esc in 1002", CloseBy::escape_in_path_box, 1},
    {"close box", CloseBy::close_box, 0},
    {"Alt+F4", CloseBy::alt_f4, 1},
};

std::wstring describe_focus(const Session& session) {
    const HWND focus = session.focus();
    if (!focus) return L"no window has the focus";
    if (focus == session.window()) return L"the focus is on the main window";
    return L"the focus is on id " + std::to_wstring(GetDlgCtrlID(focus));
}

// How many threads the process has; for the report of a process that does not end.
std::size_t thread_count(DWORD pid) {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    const Handle closing(snapshot);
    std::size_t n = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        n += entry.th32OwnerProcessID == pid ? 1 : 0;
    return n;
}

// Closes the window as the case says. False when the input cannot be sent.
bool close_window(Session& session, CloseBy by) {
    switch (by) {
        case CloseBy::escape_after_click:
            return session.press({VK_ESCAPE});
        case CloseBy::escape_in_path_box:
            return session.set_focus(session.control(id_of(ControlId::path_box))) &&
                   session.press({VK_ESCAPE});
        case CloseBy::close_box:
            return PostMessageW(session.window(), WM_SYSCOMMAND, SC_CLOSE, 0) != FALSE;
        case CloseBy::alt_f4:
            return session.press({VK_MENU, VK_F4});
    }
    return false;
}

// One program start: a job on the large input, and the window closed once
// part 1 is whole (part 2 has been begun). The program asks first; once the
// answer is 停止并退出 it ends at once with exit code 0, the whole parts stay
// as the model has them, the part being written is gone, and the last part
// never comes.
void check_close_during_job(Report& report, const Options& options, const std::wstring& input,
                            const CloseDuringJob& c) {
    const MethodButton& m = methods[c.method];
    const std::string name = std::string(c.name) + " during a job of " + m.name;
    remove_parts(input);
    auto session = start(report, options, name);
    if (!session) return;
    const HWND button = session->control(id_of(m.button));
    const std::wstring part2 = part_path(input, 2);
    const bool running =
        put_text(*session, ControlId::path_box, input) &&
        put_text(*session, ControlId::line_count_box, std::to_wstring(large_per_part)) &&
        click_and_wait(*session, m.button) &&
        wait_until([&] { return exists(part2); }, job_timeout_ms) && !IsWindowEnabled(button);
    if (!report.check(running, name + ": part 2 begun while the button is greyed", [&] {
            return exists(part2) ? std::wstring(L"the job had ended") : L"no part 2";
        }))
        return;
    const std::wstring closed =
        close_during_held_job(*session, button, [&] { return close_window(*session, c.by); });
    if (!report.check(closed.empty(), name + ": input sent, the job held until the question",
                      closed))
        return;
    if (!answer_leave_question(report, options, *session, name, shell::kStopAndLeave.id)) return;
    const std::wstring focus = describe_focus(*session);
    // Until the process has ended, no window of it but the main window shows.
    std::wstring shown;
    wait_until(
        [&] {
            for (HWND w : session->visible_windows())
                if (w != session->window() && shown.empty())
                    shown = class_of(w) + L" " + quoted(Session::text_of(w));
            return !session->running();
        },
        exit_timeout_ms);
    const std::optional<DWORD> code = session->wait_exit(0);
    report.check(
        code == DWORD{0} && shown.empty(),
        name + ": process ends at once with exit code 0, showing nothing more", [&] {
            const std::wstring showed = shown.empty() ? L"" : L", showed " + shown;
            if (code) return L"exit code " + std::to_wstring(*code) + showed;
            const bool window = IsWindow(session->window()) != FALSE;
            return L"still running after " + std::to_wstring(exit_timeout_ms) + L" ms (" +
                   (window ? L"window open, " + focus
                           : L"window gone, threads left: " +
                                 std::to_wstring(thread_count(GetProcessId(session->process())))) +
                   L")" + showed;
        });
    if (!code) return;  // the job goes on: what it leaves says nothing
    std::size_t whole = 0;
    while (exists(part_path(input, whole + 1))) ++whole;
    const std::wstring differs = compare_large_parts(input, whole);
    report.check(
        whole >= 1 && differs.empty(),
        name + ": the parts left are whole, the model's, and the one being written is gone",
        whole == 0 ? std::wstring(L"no part left") : differs);
    report.check(
        !exists(part_path(input, large_parts)),
        name + ": the job was cut short (part " + std::to_string(large_parts) + " never came)",
        L"the job had ended before the window closed");
}

}  // namespace

void check_splitting(Report& report, const Options& options, const LargeInput& large) {
    // Made before the program starts and removed after it has ended.
    const Scratch scratch(L"e2e-split");
    if (!report.check(scratch.made(), "splitting: folder made", scratch.root())) return;
    {
        auto session = start(report, options, "splitting");
        if (!session) return;
        // Each step needs the main window alone; a step that fails half-way
        // may leave a box open. Reported only when that cannot be undone.
        const auto alone = [&](const std::string& after) {
            if (session->running() && back_to_main_window(*session)) return true;
            return report.check(false, "splitting: main window alone after " + after,
                                L"the program has ended, or a window of it stays open");
        };
        const auto cases = content_cases();
        for (const auto& m : methods) {
            check_contents(report, *session, scratch, m, cases);
            if (!alone("the table of inputs")) return;
            check_utf16(report, *session, scratch, m);
            if (!alone("the UTF-16 inputs")) return;
            check_chinese_names(report, *session, scratch, m);
            check_read_only(report, *session, scratch, m);
            if (!alone("the first jobs")) return;
            for (const auto& c : failure_cases) {
                check_failure(report, *session, scratch, m, c);
                if (!alone(c.name)) return;
            }
            for (const auto* count : refused_counts) {
                check_refused_count(report, *session, scratch, m, count);
                if (!alone("a refused line count")) return;
            }
        }
    }

    if (!report.check(large.made(), "close during a job: large input made", large.path())) return;
    for (const auto& c : close_cases) check_close_during_job(report, options, large.path(), c);
}

}  // namespace cjb::e2e
