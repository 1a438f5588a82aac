// End-to-end checks of the main window, its file chooser and splitting, run
// from a second Windows program: it starts the real program, finds its
// window, reads the window and its controls as another process sees them,
// drives it with real key presses and mouse clicks, and reads the files that
// it writes.
//
//   e2e_driver PROGRAM [--shot FOLDER] [--dpi N]
//
// Prints one PASS or FAIL line per check and exits with 0 only if every check
// passed. With --shot it holds the screen still for screenshots, one after
// the other: "main-window" once the window's layout has been checked,
// "chooser" while the file-open dialog is open over the window,
// "job-progress" while a long job shows its percentage on its button,
// "balloon" while the balloon at a job's end shows, "question" while
// closing during a job asks (the task dialog), "table" once the header
// checkbox is ticked, and "unit-list" while the unit list is open (see
// hold_for_screenshot in checks.hpp). With --dpi N, for a display of N DPI
// other than 96, only the checks of the window at that scale run
// (display_scale.hpp), with the screenshots "main-window" and "unit-list".

#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <algorithm>
#include <array>
#include <cwchar>
#include <cwctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/controls.hpp"
#include "tests/e2e/checks.hpp"
#include "tests/e2e/chooser.hpp"
#include "tests/e2e/display_scale.hpp"
#include "tests/e2e/files.hpp"
#include "tests/e2e/names.hpp"
#include "tests/e2e/progress.hpp"
#include "tests/e2e/session.hpp"
#include "tests/e2e/splitting.hpp"
#include "tests/e2e/start_paths.hpp"
#include "tests/e2e/tables.hpp"
#include "tests/e2e/units.hpp"
#include "tests/e2e/words.hpp"
#include "tests/support/window_scale.hpp"

namespace cjb::e2e {
namespace {

using shell::ControlId;

constexpr DWORD exit_timeout_ms = 5000;

std::wstring hex(DWORD value) {
    wchar_t buf[16];
    wsprintfW(buf, L"0x%08X", value);
    return buf;
}

// ---------------------------------------------------------------------------
// The window and its controls as created.

enum class Kind { label, edit, button, checkbox, list };

struct ExpectedControl {
    ControlId id;
    Kind kind;
    RECT place;  // client coordinates: left, top, right, bottom
    const wchar_t* text;
    DWORD edit_align = ES_LEFT;
};

constexpr RECT box(int left, int top, int width, int height) {
    return {left, top, left + width, top + height};
}

const ExpectedControl expected_controls[] = {
    {ControlId::path_label, Kind::label, box(8, 8, 56, 24), L"选择文件："},
    {ControlId::path_box, Kind::edit, box(64, 8, 320, 24), L"", ES_LEFT},
    {ControlId::browse_button, Kind::button, box(392, 8, 72, 24), L"选择"},
    {ControlId::header_checkbox, Kind::checkbox, box(8, 35, 232, 18),
     L"首行是表头，每个分卷都带上"},
    {ControlId::line_count_label, Kind::label, box(8, 55, 104, 24), L"单个文件分隔为："},
    {ControlId::line_count_box, Kind::edit, box(112, 56, 76, 24), L"3000000", ES_CENTER},
    {ControlId::unit_list, Kind::list, box(192, 56, 72, 24), L"行"},
    {ControlId::whole_file_button, Kind::button, box(272, 40, 96, 56), L"分隔(方法一)"},
    {ControlId::streaming_button, Kind::button, box(368, 40, 96, 56), L"分隔(方法二)"},
};

bool same_text_nocase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    return true;
}

// The system's own control classes: a label of the program's own is none of these.
bool is_system_class(std::wstring_view name) {
    static constexpr std::array<std::wstring_view, 8> system_classes = {
        L"Static",  L"Button",    L"Edit",   L"ComboBox",
        L"ListBox", L"ScrollBar", L"#32770", L"SysLink"};
    for (auto c : system_classes)
        if (same_text_nocase(name, c)) return true;
    return false;
}

// Compares a control's font, as the program sees it, with the stock GUI font:
// the same face and height.
bool is_stock_gui_font(const FontAnswer& answer, std::wstring& detail) {
    if (!answer.has_font) {
        detail = L"WM_GETFONT gives no font (the system font)";
        return false;
    }
    const LOGFONTW want = scale::stock_gui_font();
    const LOGFONTW& got = answer.font;
    if (std::wstring_view(got.lfFaceName) == want.lfFaceName && got.lfHeight == want.lfHeight)
        return true;
    detail = std::wstring(L"face ") + got.lfFaceName + L" height " + std::to_wstring(got.lfHeight) +
             L", want " + want.lfFaceName + L" height " + std::to_wstring(want.lfHeight);
    return false;
}

// Which style bits a kind of control must have and must not have.
struct StyleRule {
    DWORD required = 0;
    DWORD forbidden = 0;
    DWORD ex_required = 0;
    DWORD ex_forbidden = 0;
};

StyleRule style_rule(const ExpectedControl& c) {
    switch (c.kind) {
        case Kind::label:
            return {WS_CHILD, WS_TABSTOP | WS_BORDER, 0, WS_EX_CLIENTEDGE};
        case Kind::edit:
            return {WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL | c.edit_align,
                    ES_MULTILINE | ES_READONLY | ES_PASSWORD | ES_UPPERCASE | ES_LOWERCASE |
                        ES_NUMBER | ES_NOHIDESEL |
                        ((ES_LEFT | ES_CENTER | ES_RIGHT) & ~c.edit_align),
                    WS_EX_CLIENTEDGE, 0};
        case Kind::button:
            // BS_PUSHBUTTON is 0: the type bits must all be clear.
            return {WS_CHILD | WS_TABSTOP | BS_CENTER | BS_VCENTER | BS_MULTILINE,
                    BS_TYPEMASK | BS_BITMAP | BS_ICON, 0, 0};
        case Kind::checkbox:
            // BS_AUTOCHECKBOX is 3: the other type bits must be clear.
            return {WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX,
                    (BS_TYPEMASK & ~BS_AUTOCHECKBOX) | BS_PUSHLIKE, 0, 0};
        case Kind::list:
            // CBS_DROPDOWNLIST is 3, the type's both bits; sorted, the choices
            // would not be in the order of their numbers.
            return {WS_CHILD | WS_TABSTOP | CBS_DROPDOWNLIST,
                    CBS_SORT | CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE, 0, 0};
    }
    return {};
}

void check_control(Report& report, Session& session, const ExpectedControl& c) {
    const HWND window = session.window();
    const std::string name = id_name(c.id);
    const HWND hwnd = GetDlgItem(window, id_of(c.id));
    if (!report.check(hwnd != nullptr, name + " exists", L"no child with this id")) return;

    const std::wstring cls = class_of(hwnd);
    switch (c.kind) {
        case Kind::edit:
            report.check(same_text_nocase(cls, L"Edit"), name + " class is EDIT", cls);
            break;
        case Kind::button:
        case Kind::checkbox:
            report.check(same_text_nocase(cls, L"Button"), name + " class is BUTTON", cls);
            break;
        case Kind::label:
            report.check(!is_system_class(cls), name + " class is the program's own", cls);
            break;
        case Kind::list:
            report.check(same_text_nocase(cls, L"ComboBox"), name + " class is COMBOBOX", cls);
            break;
    }

    const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    const DWORD ex_style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE));
    const StyleRule rule = style_rule(c);
    report.check((style & rule.required) == rule.required && (style & rule.forbidden) == 0 &&
                     (ex_style & rule.ex_required) == rule.ex_required &&
                     (ex_style & rule.ex_forbidden) == 0,
                 name + " styles",
                 L"style " + hex(style) + L" ex " + hex(ex_style) + L"; needs " +
                     hex(rule.required) + L" ex " + hex(rule.ex_required) + L", must not have " +
                     hex(rule.forbidden) + L" ex " + hex(rule.ex_forbidden));

    report.check(IsWindowEnabled(hwnd) && IsWindowVisible(hwnd), name + " enabled and visible",
                 std::wstring(IsWindowEnabled(hwnd) ? L"enabled" : L"disabled") +
                     (IsWindowVisible(hwnd) ? L", visible" : L", hidden"));

    RECT place{};
    GetWindowRect(hwnd, &place);
    MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&place), 2);
    report.check(EqualRect(&place, &c.place), name + " place " + utf8(rect_text(c.place)),
                 rect_text(place));

    const std::wstring text = Session::text_of(hwnd);
    report.check(text == c.text, name + " text " + utf8(quoted(c.text)), quoted(text));
    if (c.kind == Kind::list) {
        std::wstring choices;
        const auto count = ask(hwnd, CB_GETCOUNT).value_or(0);
        for (int i = 0; i < count; ++i) choices += (i ? L"," : L"") + scale::list_text(hwnd, i);
        report.check(choices == L"行,MB,个文件" && ask(hwnd, CB_GETCURSEL) == 0,
                     name + " choices 行, MB, 个文件, the first chosen", [&] {
                         return choices + L", chosen " +
                                std::to_wstring(ask(hwnd, CB_GETCURSEL).value_or(-2));
                     });
    }

    std::wstring detail;
    const auto font = session.font_of(hwnd, detail);
    report.check(font && is_stock_gui_font(*font, detail), name + " font is the stock GUI font",
                 [&] { return detail; });
}

void check_frame(Report& report, const Session& session) {
    const HWND window = session.window();
    RECT outer{};
    GetWindowRect(window, &outer);
    const int left = (GetSystemMetrics(SM_CXSCREEN) - shell::main_width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - shell::main_height) / 2;
    const RECT want = box(left, top, shell::main_width, shell::main_height);
    report.check(EqualRect(&outer, &want),
                 "window outer rectangle " + utf8(rect_text(want)) + " (centred)",
                 rect_text(outer));

    const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    const DWORD ex_style = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
    const DWORD required = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    report.check((style & required) == required && !(style & (WS_MAXIMIZEBOX | WS_THICKFRAME)),
                 "window has caption, system menu and minimise box; no maximise box, not sizable",
                 L"style " + hex(style));
    report.check((ex_style & WS_EX_APPWINDOW) != 0, "window has a taskbar button (WS_EX_APPWINDOW)",
                 L"ex style " + hex(ex_style));

    const HWND owner = GetWindow(window, GW_OWNER);
    DWORD owner_pid = 0, window_pid = 0;
    GetWindowThreadProcessId(owner, &owner_pid);
    GetWindowThreadProcessId(window, &window_pid);
    report.check(owner && !IsWindowVisible(owner) && owner_pid == window_pid &&
                     GetAncestor(owner, GA_PARENT) == GetDesktopWindow(),
                 "window is owned by a hidden top-level window of the program",
                 owner ? L"owner visible or not the program's top-level window" : L"no owner");
}

// Every child of the main window is one of the expected controls.
void check_no_other_children(Report& report, HWND window) {
    std::wstring extra;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        bool known = false;
        for (const auto& c : expected_controls) known = known || id_of(c.id) == id;
        if (!known) extra += L" id " + std::to_wstring(id) + L" class " + class_of(child);
    }
    report.check(extra.empty(), "window has no other children", L"also:" + extra);
}

void check_minimise(Report& report, const Session& session) {
    const HWND window = session.window();
    RECT before{};
    GetWindowRect(window, &before);
    PostMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    report.check(wait_until([&] { return IsIconic(window) != FALSE; }, state_timeout_ms),
                 "window can be minimised", L"not minimised");
    PostMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    RECT after{};
    const bool restored = wait_until(
        [&] {
            GetWindowRect(window, &after);
            return !IsIconic(window) && EqualRect(&before, &after);
        },
        state_timeout_ms);
    report.check(restored, "window restored to its place", rect_text(after));
}

void check_window(Report& report, const Options& options) {
    auto session = start(report, options, "layout");
    if (!session) return;
    check_frame(report, *session);
    for (const auto& c : expected_controls) check_control(report, *session, c);
    check_no_other_children(report, session->window());
    RECT outer{};
    GetWindowRect(session->window(), &outer);
    RedrawWindow(session->window(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    hold_for_screenshot(report, options, "main-window", outer);
    check_minimise(report, *session);
}

// ---------------------------------------------------------------------------
// Keys: the tab order, skipped controls, Enter.

constexpr std::array<ControlId, 7> tab_order = {
    ControlId::path_box,         ControlId::browse_button, ControlId::header_checkbox,
    ControlId::line_count_box,   ControlId::unit_list,     ControlId::streaming_button,
    ControlId::whole_file_button};

std::wstring describe_focus(const Session& session) {
    const HWND focus = session.focus();
    if (!focus) return L"no focus";
    if (focus == session.window()) return L"the main window";
    return L"id " + std::to_wstring(GetDlgCtrlID(focus));
}

// Presses the keys and waits until the focus is on the control with this id.
bool press_and_expect_focus(Session& session, const std::vector<WORD>& keys, ControlId id) {
    const HWND target = session.control(id_of(id));
    return session.press(keys) &&
           wait_until([&] { return session.focus() == target; }, state_timeout_ms);
}

std::string key_name(bool backward) { return backward ? "Shift+Tab" : "Tab"; }

void check_tab_cycle(Report& report, Session& session, bool backward) {
    const std::string name = key_name(backward) + " cycle";
    if (!report.check(session.set_focus(session.control(id_of(ControlId::path_box))),
                      name + ": focus on " + id_name(ControlId::path_box),
                      [&] { return describe_focus(session); }))
        return;
    const std::vector<WORD> keys =
        backward ? std::vector<WORD>{VK_SHIFT, VK_TAB} : std::vector<WORD>{VK_TAB};
    const std::size_t n = tab_order.size();
    std::size_t at = 0;
    for (std::size_t step = 0; step < n; ++step) {
        const std::size_t next = backward ? (at + n - 1) % n : (at + 1) % n;
        if (!report.check(press_and_expect_focus(session, keys, tab_order[next]),
                          name + ": " + id_name(tab_order[at]) + " -> " + id_name(tab_order[next]),
                          [&] { return L"focus on " + describe_focus(session); }))
            return;
        at = next;
    }
}

// A control taken out of the tab order for a moment, and the moves that must
// pass over it.
struct SkipCase {
    const char* name;
    ControlId removed;
    bool hide;  // hidden rather than disabled
    ControlId from;
    ControlId forward_to;  // Tab from `from`
};

const SkipCase skip_cases[] = {
    {"disabled button", ControlId::streaming_button, false, ControlId::unit_list,
     ControlId::whole_file_button},
    {"hidden edit box", ControlId::path_box, true, ControlId::whole_file_button,
     ControlId::browse_button},
};

void check_skip(Report& report, Session& session, const SkipCase& c) {
    const HWND removed = session.control(id_of(c.removed));
    const std::string name = std::string("skips ") + c.name + " " + id_name(c.removed);
    if (c.hide)
        ShowWindow(removed, SW_HIDE);
    else
        EnableWindow(removed, FALSE);
    const bool out =
        wait_until([&] { return c.hide ? !IsWindowVisible(removed) : !IsWindowEnabled(removed); },
                   state_timeout_ms);
    if (report.check(out, name + ": taken out", L"still there") &&
        report.check(session.set_focus(session.control(id_of(c.from))),
                     name + ": focus on " + id_name(c.from),
                     [&] { return describe_focus(session); })) {
        report.check(press_and_expect_focus(session, {VK_TAB}, c.forward_to),
                     name + ": Tab " + id_name(c.from) + " -> " + id_name(c.forward_to),
                     [&] { return L"focus on " + describe_focus(session); });
        report.check(press_and_expect_focus(session, {VK_SHIFT, VK_TAB}, c.from),
                     name + ": Shift+Tab " + id_name(c.forward_to) + " -> " + id_name(c.from),
                     [&] { return L"focus on " + describe_focus(session); });
    }
    if (c.hide)
        ShowWindow(removed, SW_SHOWNA);
    else
        EnableWindow(removed, TRUE);
    report.check(wait_until([&] { return IsWindowVisible(removed) && IsWindowEnabled(removed); },
                            state_timeout_ms),
                 name + ": put back", L"not back");
}

// Enter in a box does nothing: the window stays, no other window opens,
// the text stays. A Tab after it proves that the Enter has been handled: the
// program takes keys in order, so once the Tab has moved the focus to another
// control of the main window, the Enter is behind it. A window opened by the
// Enter would have taken the focus and the Tab.
void check_enter_in_box(Report& report, Session& session, ControlId id) {
    const std::string name = "Enter in " + id_name(id) + " does nothing";
    const HWND control = session.control(id_of(id));
    if (!report.check(session.set_focus(control), name + ": focus",
                      [&] { return describe_focus(session); }))
        return;
    const std::wstring text_before = Session::text_of(control);
    const bool handled = session.press({VK_RETURN}) && session.press({VK_TAB}) &&
                         wait_until(
                             [&] {
                                 const HWND focus = session.focus();
                                 return focus != control && IsChild(session.window(), focus);
                             },
                             state_timeout_ms);
    const auto windows = session.visible_windows();
    const std::wstring text_after = Session::text_of(control);
    const bool ok = handled && session.running() && windows.size() == 1 &&
                    windows.front() == session.window() && text_after == text_before;
    report.check(ok, name, [&] {
        return L"running " + std::to_wstring(session.running()) + L", visible windows " +
               std::to_wstring(windows.size()) + L", focus on " + describe_focus(session) +
               L", text " + quoted(text_before) + L" -> " + quoted(text_after);
    });
}

// Enter on a focused button presses it, as Space does: 选择 opens the file
// dialog, a split button with nothing in the path box says so.
void check_enter_on_buttons(Report& report, Session& session) {
    {
        const std::string name =
            "Enter on " + id_name(ControlId::browse_button) + " opens the dialog";
        const HWND browse = session.control(id_of(ControlId::browse_button));
        if (report.check(session.set_focus(browse), name + ": focus",
                         [&] { return describe_focus(session); })) {
            std::vector<HWND> dialogs;
            const bool opened =
                session.press({VK_RETURN}) &&
                wait_until(
                    [&] {
                        return (dialogs = dialogs_owned_by(session, session.window())).size() == 1;
                    },
                    dialog_timeout_ms);
            report.check(opened && GetDlgItem(dialogs.front(), 0x47C) != nullptr, name,
                         std::to_wstring(dialogs.size()) + L" dialogs");
            if (opened) PostMessageW(dialogs.front(), WM_COMMAND, IDCANCEL, 0);
            report.check(back_to_main_window(session), name + ": the dialog closes", L"it stays");
        }
    }
    const std::string name =
        "Enter on " + id_name(ControlId::streaming_button) + " with an empty path box";
    const HWND split = session.control(id_of(ControlId::streaming_button));
    if (!report.check(put_text(session, ControlId::path_box, L"") && session.set_focus(split),
                      name + ": focus", [&] { return describe_focus(session); }))
        return;
    if (!report.check(session.press({VK_RETURN}), name + ": pressed", L"not sent")) return;
    const std::wstring text = take_refusal_box(report, session, name, ControlId::path_box);
    report.check(text == L"请先选择要分隔的文件。", name + ": the box asks for a file",
                 quoted(text));
}

void check_keys(Report& report, const Options& options) {
    auto session = start(report, options, "keys");
    if (!session) return;
    // Each step starts from a focus it sets itself; none needs the one before
    // to have passed, but all need the program still running.
    const auto alive = [&] {
        return report.check(session->running() && IsWindow(session->window()),
                            "keys: window still open", L"it has closed");
    };
    check_tab_cycle(report, *session, false);
    check_tab_cycle(report, *session, true);
    for (const auto& c : skip_cases)
        if (alive()) check_skip(report, *session, c);
    for (ControlId id : {ControlId::path_box, ControlId::line_count_box})
        if (alive()) check_enter_in_box(report, *session, id);
    if (alive()) check_enter_on_buttons(report, *session);
}

// ---------------------------------------------------------------------------
// Closing: every way ends the process with exit code 0. One program start per case.

enum class CloseBy { escape, close_box, alt_f4 };

struct CloseCase {
    const char* name;
    CloseBy by;
    ControlId focus;
};

const CloseCase close_cases[] = {
    {"Esc in 1002", CloseBy::escape, ControlId::path_box},
    {"Esc on 1003", CloseBy::escape, ControlId::browse_button},
    {"Esc in 1005", CloseBy::escape, ControlId::line_count_box},
    {"Esc on 1007", CloseBy::escape, ControlId::whole_file_button},
    {"Esc on 1008", CloseBy::escape, ControlId::streaming_button},
    {"close box", CloseBy::close_box, ControlId::path_box},
    {"Alt+F4", CloseBy::alt_f4, ControlId::line_count_box},
};

void check_close(Report& report, const Options& options, const CloseCase& c) {
    const std::string name = std::string("close by ") + c.name;
    auto session = start(report, options, name);
    if (!session) return;
    if (!report.check(session->set_focus(session->control(id_of(c.focus))),
                      name + ": focus on " + id_name(c.focus),
                      [&] { return describe_focus(*session); }))
        return;
    bool sent = false;
    switch (c.by) {
        case CloseBy::escape:
            sent = session->press({VK_ESCAPE});
            break;
        case CloseBy::close_box:
            sent = PostMessageW(session->window(), WM_SYSCOMMAND, SC_CLOSE, 0) != FALSE;
            break;
        case CloseBy::alt_f4:
            sent = session->press({VK_MENU, VK_F4});
            break;
    }
    if (!report.check(sent, name + ": input sent", L"not sent")) return;
    const std::optional<DWORD> code = session->wait_exit(exit_timeout_ms);
    report.check(code == DWORD{0}, name + ": process ends with exit code 0",
                 code ? L"exit code " + std::to_wstring(code.value_or(0))
                      : L"still running after " + std::to_wstring(exit_timeout_ms) + L" ms");
}

constexpr std::string_view usage = "usage: e2e_driver PROGRAM [--shot FOLDER] [--dpi N]";

std::optional<Options> parse_options() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv) return std::nullopt;
    const std::vector<std::wstring> args(argv + 1, argv + argc);
    LocalFree(argv);
    if (args.empty() || args.size() % 2 == 0) return std::nullopt;
    Options options{args[0], {}};
    for (std::size_t i = 1; i < args.size(); i += 2) {
        if (args[i] == L"--shot") {
            options.shot_folder = args[i + 1];
        } else if (args[i] == L"--dpi") {
            options.dpi = static_cast<UINT>(std::wcstoul(args[i + 1].c_str(), nullptr, 10));
            if (options.dpi == 0) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace
}  // namespace cjb::e2e

int main() {
    using namespace cjb::e2e;
    const auto options = parse_options();
    if (!options) {
        say(usage);
        return 2;
    }
    Report report;
    // The program keeps the line count of its jobs for the user: every start
    // here begins as the first, and the user's own value comes back at the end.
    const ProgramSettingsKept settings;
    if (options->dpi != 96) {
        check_display_scale(report, *options);
    } else {
        check_window(report, *options);
        check_keys(report, *options);
        check_chooser(report, *options);
        check_start_paths(report, *options);
        check_names(report, *options);
        {
            // Written once for the long jobs of both checks, which take turns.
            const LargeInput large;
            check_progress(report, *options, large);
            check_words(report, *options, large);
            check_splitting(report, *options, large);
        }
        check_tables(report, *options);
        check_units(report, *options);
        for (const auto& c : close_cases) check_close(report, *options, c);
    }
    say(report.failures() == 0 ? "all checks passed"
                               : std::to_string(report.failures()) + " checks failed");
    return report.failures() == 0 ? 0 : 1;
}
