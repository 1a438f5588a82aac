#include "tests/e2e/units.hpp"

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/files.hpp"
#include "tests/support/split_model.hpp"
#include "tests/support/window_scale.hpp"

namespace cjb::e2e {
namespace {

using shell::ControlId;

constexpr DWORD exit_timeout_ms = 5000;

// A value the program keeps for the user, or nullopt.
std::optional<DWORD> kept(const wchar_t* name) {
    DWORD value = 0, size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\栖木工坊\\拆卷宝", name, RRF_RT_REG_DWORD,
                     nullptr, &value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

HWND unit_list(const Session& session) { return session.control(id_of(ControlId::unit_list)); }

std::optional<LRESULT> chosen(const Session& session) {
    return ask(unit_list(session), CB_GETCURSEL);
}

std::wstring count_shown(const Session& session) {
    return Session::text_of(session.control(id_of(ControlId::line_count_box)));
}

// The list that the unit list opens, as the program knows it; null when it
// cannot be asked.
HWND opened_list(Report& report, Session& session, const std::string& name) {
    std::wstring error;
    const auto answer = session.font_of(unit_list(session), error);
    report.check(answer && answer->is_list && answer->opened_list,
                 name + ": the list it opens is known", error.empty() ? L"no list" : error);
    return answer && answer->is_list ? answer->opened_list : nullptr;
}

// Opens the unit list with a click on it. The list opened, or null.
HWND open_with_click(Report& report, Session& session, const std::string& name) {
    const HWND opened = opened_list(report, session, name);
    if (!opened) return nullptr;
    RECT r{};
    GetWindowRect(unit_list(session), &r);
    const bool open =
        session.bring_to_front() &&
        Session::click({(r.left + r.right) / 2, (r.top + r.bottom) / 2}) &&
        wait_until([&] { return IsWindowVisible(opened) != FALSE; }, state_timeout_ms);
    return report.check(open, name + ": a click opens the list", L"it stays closed") ? opened
                                                                                     : nullptr;
}

// Clicks choice `index` in the opened list; true once the unit list shows
// it, closed.
bool click_choice(Session& session, HWND opened, int index) {
    RECT client{};
    GetClientRect(opened, &client);
    const auto height = ask(opened, LB_GETITEMHEIGHT);
    if (!height || *height <= 0) return false;
    POINT at{client.right / 2, static_cast<LONG>(*height * index + *height / 2)};
    ClientToScreen(opened, &at);
    return Session::click(at) &&
           wait_until([&] { return chosen(session) == LRESULT{index} && !IsWindowVisible(opened); },
                      state_timeout_ms);
}

// The unit chosen and the count shown are as `unit` and `count` say.
void check_shown(Report& report, const Session& session, const std::string& name, int unit,
                 std::wstring_view count) {
    const bool shown = wait_until(
        [&] { return chosen(session) == LRESULT{unit} && count_shown(session) == count; },
        state_timeout_ms);
    report.check(shown,
                 name + ": the list shows choice " + std::to_string(unit) + ", the count box " +
                     utf8(quoted(count)),
                 [&] {
                     return L"choice " + std::to_wstring(chosen(session).value_or(-2)) +
                            L", count " + quoted(count_shown(session));
                 });
}

// The part files beside `input` against the model's, byte for byte; empty
// when they are the same, else what differs first.
std::wstring compare_parts(const std::wstring& input, const std::vector<std::string>& want) {
    for (std::size_t k = 0; k < want.size(); ++k) {
        const auto got = read_file(part_path(input, k + 1));
        if (!got) return L"part " + std::to_wstring(k + 1) + L" missing";
        if (*got != want[k])
            return L"part " + std::to_wstring(k + 1) + L" has " + std::to_wstring(got->size()) +
                   L" bytes, want " + std::to_wstring(want[k].size());
    }
    if (exists(part_path(input, want.size() + 1)))
        return L"part " + std::to_wstring(want.size() + 1) + L" too";
    return {};
}

// Splits `input` (its bytes `bytes`) by each button with `count` in the
// unit shown, and checks the parts against the model's by `rule`.
void split_by_both(Report& report, Session& session, const std::string& name,
                   const std::wstring& input, const std::string& bytes, std::wstring_view count,
                   model::PartRule rule) {
    for (const ControlId button : {ControlId::whole_file_button, ControlId::streaming_button}) {
        const std::string job = name + " by " + id_name(button);
        remove_parts(input);
        if (!run_job(report, session, job, button, input, count)) continue;
        const auto ends =
            button == ControlId::streaming_button ? model::LineEnds::lf : model::LineEnds::crlf;
        const std::vector<std::string> want = model::parts(bytes, ends, rule);
        const std::wstring differs = compare_parts(input, want);
        report.check(differs.empty(),
                     job + ": " + std::to_string(want.size()) + " parts, the model's", differs);
    }
}

// A count refused in the unit shown: the box says the unit's range, the
// focus goes back to the count box, and no part is made.
void check_refusal(Report& report, Session& session, const std::string& name,
                   const std::wstring& input, std::wstring_view count, std::wstring_view words) {
    remove_parts(input);
    if (!run_job(report, session, name, ControlId::whole_file_button, input, count)) return;
    const std::wstring text = take_refusal_box(report, session, name, ControlId::line_count_box);
    report.check(text == words, name + ": the box says " + utf8(quoted(words)), quoted(text));
    report.check(!exists(part_path(input, 1)), name + ": no part made", L"part 1 made");
}

// Lines of 10 to 310 bytes, every seventh ending in LF alone, to `size`
// bytes or a little more: the methods find different lines in them.
std::string mixed_lines(std::size_t size) {
    std::string text;
    for (std::size_t k = 0; text.size() < size; ++k) {
        text += "第" + std::to_string(k) + "行 ";
        text.append(k * 37 % 300, static_cast<char>('a' + k % 26));
        text += k % 7 == 0 ? "\n" : "\r\n";
    }
    return text;
}

}  // namespace

void check_unit_list_opened(Report& report, const Options& options, Session& session, UINT dpi) {
    const std::string name = "unit list at " + std::to_string(dpi) + " DPI";
    const HWND opened = open_with_click(report, session, name);
    if (!opened) return;
    std::wstring error;
    const auto font = session.font_of(unit_list(session), error);
    RECT client{};
    GetClientRect(opened, &client);
    const auto count = ask(opened, LB_GETCOUNT).value_or(0);
    const auto height = ask(opened, LB_GETITEMHEIGHT).value_or(0);
    report.check(count == 3 && client.bottom >= count * height,
                 name + ": the opened list shows its 3 choices",
                 std::to_wstring(count) + L" choices of " + std::to_wstring(height) + L" in " +
                     std::to_wstring(client.bottom));
    for (int i = 0; font && i < count; ++i) {
        const std::wstring choice = scale::list_text(unit_list(session), i);
        std::wstring detail;
        report.check(scale::fits(font->font, choice, {client.right, static_cast<LONG>(height)},
                                 false, dpi, detail),
                     name + ": " + utf8(quoted(choice)) + " whole in the opened list", detail);
    }
    RECT window{}, list{}, both{};
    GetWindowRect(session.window(), &window);
    GetWindowRect(opened, &list);
    UnionRect(&both, &window, &list);
    RedrawWindow(session.window(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    hold_for_screenshot(report, options, "unit-list", both);
    report.check(click_choice(session, opened, 0),
                 name + ": a click on the choice shown closes the list", L"it stays open");
    check_shown(report, session, name, 0, L"3000000");
}

void check_units(Report& report, const Options& options) {
    const Scratch scratch(L"e2e-units");
    if (!report.check(scratch.made(), "units: folder made", scratch.root())) return;
    const std::wstring by_size = scratch.path(L"大小.txt");
    const std::wstring by_files = scratch.path(L"份数.txt");
    const std::wstring by_lines = scratch.path(L"行数.txt");
    const std::string size_bytes = mixed_lines(2 * 1048576 + 700000);
    const std::string files_bytes = mixed_lines(40000);
    const std::string lines_bytes = "一\r\n二\n三\r\n四\r\n五\r\n六\r\n七\r\n八\r\n九\r\n十";
    if (!report.check(write_file(by_size, size_bytes) && write_file(by_files, files_bytes) &&
                          write_file(by_lines, lines_bytes),
                      "units: inputs made", scratch.root()))
        return;
    {
        auto session = start(report, options, "units");
        if (!session) return;
        check_unit_list_opened(report, options, *session, options.dpi);

        // MB with the mouse: the list opened, the choice clicked.
        const HWND opened = open_with_click(report, *session, "units: MB");
        if (!opened) return;
        report.check(click_choice(*session, opened, 1),
                     "units: a click on MB chooses it and closes the list", L"not chosen");
        check_shown(report, *session, "units: MB", 1, L"100");
        split_by_both(report, *session, "units: 1 MB", by_size, size_bytes, L"1",
                      {model::Unit::megabytes, 1});
        check_refusal(report, *session, "units: a size of 0", by_size, L"0",
                      L"每个文件的大小必须是 1 到 1048576 之间的整数（MB）。");

        // 个文件 with the arrow key on the list closed.
        const HWND list = unit_list(*session);
        report.check(session->set_focus(list) && session->press({VK_DOWN}),
                     "units: Down on the list", L"not pressed");
        check_shown(report, *session, "units: files", 2, L"4");
        split_by_both(report, *session, "units: 3 files", by_files, files_bytes, L"３",
                      {model::Unit::files, 3});
        check_refusal(report, *session, "units: 100001 files", by_files, L"100001",
                      L"文件的个数必须是 1 到 100000 之间的整数。");

        // Esc on the list opened closes the list, not the window. The mouse
        // goes out of the way first: the list opens under it, and an item
        // under the mouse may take the choice.
        SetCursorPos(0, 0);
        const bool escaped =
            session->set_focus(list) && session->press({VK_F4}) &&
            wait_until([&] { return IsWindowVisible(opened) != FALSE; }, state_timeout_ms) &&
            session->press({VK_ESCAPE}) &&
            wait_until([&] { return !IsWindowVisible(opened); }, state_timeout_ms);
        report.check(escaped, "units: F4 opens the list, Esc closes it",
                     L"the list did not open and close");
        // An Esc that closed the window would have taken the list with it.
        report.check(session->running() && IsWindowVisible(session->window()) &&
                         chosen(*session) == LRESULT{2},
                     "units: Esc leaves the window open, files chosen", [&] {
                         return L"running " + std::to_wstring(session->running()) + L", shown " +
                                std::to_wstring(IsWindowVisible(session->window())) + L", choice " +
                                std::to_wstring(chosen(*session).value_or(-2));
                     });

        // 行 with the list opened by F4, Up twice and Enter.
        const bool chose =
            session->set_focus(list) && session->press({VK_F4}) &&
            wait_until([&] { return IsWindowVisible(opened) != FALSE; }, state_timeout_ms) &&
            session->press({VK_UP}) && session->press({VK_UP}) && session->press({VK_RETURN}) &&
            wait_until([&] { return !IsWindowVisible(opened); }, state_timeout_ms);
        report.check(chose, "units: F4, Up, Up, Enter", L"the list did not open and close");
        check_shown(report, *session, "units: lines", 0, L"3000000");
        split_by_both(report, *session, "units: 4 lines", by_lines, lines_bytes, L"4",
                      {model::Unit::lines, 4});

        // What the jobs kept, and each unit's count shown when chosen again.
        report.check(kept(L"LinesPerPart") == DWORD{4} && kept(L"MegabytesPerPart") == DWORD{1} &&
                         kept(L"NumberOfParts") == DWORD{3} && kept(L"PartUnit") == DWORD{0},
                     "units: each unit's count kept, and the unit", L"not as the jobs left them");
        report.check(session->set_focus(list) && session->press({VK_DOWN}), "units: Down to MB",
                     L"not pressed");
        check_shown(report, *session, "units: MB again", 1, L"1");
        report.check(session->press({VK_DOWN}), "units: Down to files", L"not pressed");
        check_shown(report, *session, "units: files again", 2, L"3");
        session->press({VK_ESCAPE});
        report.check(session->wait_exit(exit_timeout_ms) == DWORD{0}, "units: the program ends",
                     L"still running");
    }
    {
        auto session = start(report, options, "units, next start");
        if (!session) return;
        check_shown(report, *session, "units: the next start", 2, L"3");
        session->press({VK_ESCAPE});
        report.check(session->wait_exit(exit_timeout_ms) == DWORD{0},
                     "units: the program ends again", L"still running");
    }
    ProgramSettingsKept::forget();
}

}  // namespace cjb::e2e
