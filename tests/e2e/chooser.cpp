#include "tests/e2e/chooser.hpp"

#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cjb::e2e {
namespace {

using shell::ControlId;

// The file-open dialog's own controls.
constexpr int file_name_field = 0x47C;  // a ComboBoxEx32 with an edit box inside
constexpr int file_type_list = 0x470;   // a ComboBox of the filter's descriptions

constexpr std::wstring_view filter_description = L"文本文件（*.txt）";
constexpr std::wstring_view tables_description = L"表格文件（*.csv;*.tsv）";
constexpr std::wstring_view logs_description = L"日志文件（*.log）";
constexpr std::wstring_view all_files_description = L"所有文件（*.*）";
constexpr int logs_type = 2;  // its place in the list of file types
constexpr int all_files_type = 3;

std::wstring file_name_part(std::wstring_view path) {
    const std::size_t slash = path.find_last_of(L'\\');
    return std::wstring(slash == std::wstring_view::npos ? path : path.substr(slash + 1));
}

std::size_t gbk_length(std::wstring_view text) {
    if (text.empty()) return 0;
    return static_cast<std::size_t>(WideCharToMultiByte(
        936, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr));
}

std::wstring joined(const std::vector<std::wstring>& texts) {
    std::wstring out;
    for (const auto& t : texts) out += (out.empty() ? L"" : L", ") + quoted(t);
    return L"[" + out + L"]";
}

POINT centre_of(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// ---------------------------------------------------------------------------
// The files the dialog is shown.

// Made for one run under a root folder of its own, and removed with it. The
// data folder 数据 holds three .txt files, one of them named with 䶮 (U+4DAE),
// which no text of the program can hold, and a .log file. Beside it a folder
// with a long Chinese name holds .txt files whose full paths are exactly so
// many GBK bytes long.
class Fixture {
public:
    explicit Fixture(std::initializer_list<std::size_t> long_path_bytes);
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;
    ~Fixture();

    // Empty when everything was made.
    const std::wstring& error() const { return error_; }
    const std::wstring& data_folder() const { return data_; }
    // The names of the .txt files in the data folder, sorted.
    static std::vector<std::wstring> txt_names();

    // A path as the tables write it: "@" at the start stands for the data
    // folder, "#N" for the long path of N bytes; any other text is itself.
    std::wstring expand(std::wstring_view text) const;

private:
    bool make(const std::wstring& path, bool folder);

    std::vector<std::pair<std::wstring, bool>> made_;  // {path, is a folder}, in order made
    std::wstring error_;
    std::wstring data_;
    std::map<std::size_t, std::wstring> long_paths_;
};

constexpr std::wstring_view data_files[] = {L"大文件.txt", L"小文件.txt", L"\u4DAE.txt",
                                            L"日志.log"};

Fixture::Fixture(std::initializer_list<std::size_t> long_path_bytes) {
    const std::wstring root = L"C:\\e2e-chooser-" + std::to_wstring(GetCurrentProcessId());
    data_ = root + L"\\数据";
    if (!make(root, true) || !make(data_, true)) return;
    for (auto name : data_files)
        if (!make(data_ + L"\\" + std::wstring(name), false)) return;

    // 80 characters: 160 GBK bytes, and 240 UTF-8 bytes for the Linux file
    // system under wine, which takes 255 at most per name.
    const std::wstring long_folder = root + L"\\" + std::wstring(80, L'长');
    if (!make(long_folder, true)) return;
    for (std::size_t bytes : long_path_bytes) {
        const std::size_t fixed = gbk_length(long_folder + L"\\.txt");
        if (bytes <= fixed) {
            error_ = L"the root folder is too long for a path of " + std::to_wstring(bytes);
            return;
        }
        const std::size_t rest = bytes - fixed;
        std::wstring path =
            long_folder + L"\\" + std::wstring(rest / 2, L'名') + (rest % 2 ? L"x" : L"") + L".txt";
        if (!make(path, false)) return;
        long_paths_[bytes] = std::move(path);
    }
}

Fixture::~Fixture() {
    for (auto it = made_.rbegin(); it != made_.rend(); ++it)
        it->second ? RemoveDirectoryW(it->first.c_str()) : DeleteFileW(it->first.c_str());
}

bool Fixture::make(const std::wstring& path, bool folder) {
    bool ok = false;
    if (folder) {
        ok = CreateDirectoryW(path.c_str(), nullptr) != FALSE;
    } else {
        const HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        ok = f != INVALID_HANDLE_VALUE;
        if (ok) CloseHandle(f);
    }
    if (!ok) {
        error_ = L"cannot make " + path + L" (error " + std::to_wstring(GetLastError()) + L")";
        return false;
    }
    made_.emplace_back(path, folder);
    return true;
}

std::vector<std::wstring> Fixture::txt_names() {
    std::vector<std::wstring> names;
    for (auto name : data_files)
        if (name.ends_with(L".txt")) names.emplace_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

std::wstring Fixture::expand(std::wstring_view text) const {
    if (text.starts_with(L"@")) return data_ + std::wstring(text.substr(1));
    if (text.starts_with(L"#")) {
        const auto found = long_paths_.find(std::stoul(std::wstring(text.substr(1))));
        return found == long_paths_.end() ? std::wstring(text) : found->second;
    }
    return std::wstring(text);
}

// ---------------------------------------------------------------------------
// The dialog as another process sees it.

// The text in the dialog's file-name field, read from the edit box inside it.
std::wstring field_text(HWND dialog) {
    const auto edit = ask(GetDlgItem(dialog, file_name_field), CBEM_GETEDITCONTROL);
    return edit && *edit ? Session::text_of(reinterpret_cast<HWND>(*edit)) : std::wstring();
}

// Puts the text into the file-name field, as typing it would.
bool enter(HWND dialog, std::wstring_view text) {
    const std::wstring copy(text);
    return ask(GetDlgItem(dialog, file_name_field), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(copy.c_str())) &&
           wait_until([&] { return field_text(dialog) == text; }, state_timeout_ms);
}

bool press_button(HWND dialog, int id) {
    return PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0) != FALSE;
}

HWND find_descendant(HWND parent, std::wstring_view class_name) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (class_of(child) == class_name) return child;
        if (HWND found = find_descendant(child, class_name)) return found;
    }
    return nullptr;
}

// Memory allocated in another process, freed with it.
class RemoteMemory {
public:
    RemoteMemory(HANDLE process, std::size_t size)
        : process_(process),
          address_(
              VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {}
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;
    ~RemoteMemory() {
        if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    }
    char* get() const { return static_cast<char*>(address_); }

private:
    HANDLE process_;
    void* address_;
};

// The names that the dialog's file list shows, sorted. A list view writes
// an item's text only into memory of its own process, so the request and
// the answer are placed in the program's memory. nullopt when the list
// cannot be read.
std::optional<std::vector<std::wstring>> listed_names(const Session& session, HWND dialog) {
    const HWND list = find_descendant(dialog, L"SysListView32");
    const auto count = list ? ask(list, LVM_GETITEMCOUNT) : std::nullopt;
    if (!count) return std::nullopt;
    constexpr int text_chars = MAX_PATH;
    RemoteMemory remote(session.process(), sizeof(LVITEMW) + text_chars * sizeof(wchar_t));
    if (!remote.get()) return std::nullopt;
    char* const remote_text = remote.get() + sizeof(LVITEMW);
    std::vector<std::wstring> names;
    for (LRESULT i = 0; i < *count; ++i) {
        LVITEMW item{};
        item.cchTextMax = text_chars;
        item.pszText = reinterpret_cast<LPWSTR>(remote_text);
        wchar_t text[text_chars] = {};
        if (!WriteProcessMemory(session.process(), remote.get(), &item, sizeof item, nullptr) ||
            !ask(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i),
                 reinterpret_cast<LPARAM>(remote.get())) ||
            !ReadProcessMemory(session.process(), remote_text, text, sizeof text - sizeof(wchar_t),
                               nullptr))
            return std::nullopt;
        names.emplace_back(text);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::wstring describe_focus(const Session& session, HWND dialog) {
    const HWND focus = session.focus();
    if (!focus) return L"no focus";
    const std::wstring where = IsChild(dialog, focus)             ? L"in the dialog"
                               : IsChild(session.window(), focus) ? L"in the main window"
                                                                  : L"elsewhere";
    return class_of(focus) + L" id " + std::to_wstring(GetDlgCtrlID(focus)) + L" " + where;
}

// ---------------------------------------------------------------------------
// Opening and closing.

// Clicks the browse button and waits for the file-open dialog: the only
// dialog of the program, owned by the main window, which it has disabled,
// and answering messages. Null when it does not come.
HWND open_dialog(Report& report, Session& session, const std::string& name) {
    const HWND main = session.window();
    std::vector<HWND> found;
    const bool opened =
        PostMessageW(session.control(id_of(ControlId::browse_button)), BM_CLICK, 0, 0) &&
        wait_until(
            [&] {
                found = dialogs_owned_by(session, main);
                return found.size() == 1 && GetDlgItem(found.front(), file_name_field);
            },
            dialog_timeout_ms) &&
        ask(found.front(), WM_NULL);
    const bool disabled =
        opened && wait_until([&] { return !IsWindowEnabled(main); }, state_timeout_ms);
    report.check(
        opened && disabled,
        name + ": 1003 opens the dialog, owned by the main window, which is disabled", [&] {
            return std::to_wstring(found.size()) + L" dialogs owned by the main window; " +
                   (IsWindowEnabled(main) ? L"main window enabled" : L"main window disabled");
        });
    return opened ? found.front() : nullptr;
}

// Waits until the dialog has closed, then checks that the main window is
// enabled again and in front, the focus is back on the browse button, no
// other window of the program is open, and the path box holds the path
// (shown as written in the table).
void check_closed(Report& report, Session& session, HWND dialog, const std::string& name,
                  const std::wstring& path, std::wstring_view written) {
    if (!report.check(wait_until([&] { return !IsWindow(dialog); }, dialog_timeout_ms),
                      name + ": dialog closes", L"still open"))
        return;
    const HWND main = session.window();
    const HWND browse = session.control(id_of(ControlId::browse_button));
    const bool back = wait_until(
        [&] {
            return IsWindowEnabled(main) && GetForegroundWindow() == main &&
                   session.focus() == browse;
        },
        state_timeout_ms);
    const auto windows = session.visible_windows();
    report.check(
        back && windows.size() == 1 && windows.front() == main,
        name + ": main window enabled again and in front, focus back on 1003, no other window",
        [&] {
            return std::wstring(IsWindowEnabled(main) ? L"enabled" : L"disabled") +
                   (GetForegroundWindow() == main ? L", in front" : L", not in front") +
                   L", focus on " + describe_focus(session, dialog) + L", " +
                   std::to_wstring(windows.size()) + L" visible windows";
        });
    const HWND path_box = session.control(id_of(ControlId::path_box));
    std::wstring text;
    report.check(
        wait_until([&] { return (text = Session::text_of(path_box)) == path; }, state_timeout_ms),
        name + ": path box holds " + utf8(quoted(written)),
        [&] { return quoted(text) + L", want " + quoted(path); });
}

// Types the text into the path box (the user editing it).
bool type_path(Report& report, Session& session, const std::string& name, std::wstring_view text) {
    const bool typed = put_text(session, ControlId::path_box, text);
    return report.check(typed, name + ": path box edited to " + utf8(quoted(text)), [&] {
        return quoted(Session::text_of(session.control(id_of(ControlId::path_box))));
    });
}

// ---------------------------------------------------------------------------
// The first opening: what the dialog offers, and the main window held off.

// The file types' list, one description a line.
std::vector<std::wstring> type_list(HWND dialog) {
    const HWND types = GetDlgItem(dialog, file_type_list);
    std::vector<std::wstring> listed;
    const auto count = ask(types, CB_GETCOUNT);
    for (LRESULT i = 0; count && i < *count; ++i) {
        const auto length = ask(types, CB_GETLBTEXTLEN, static_cast<WPARAM>(i));
        std::wstring text(static_cast<std::size_t>(length.value_or(0)) + 1, L'\0');
        const auto copied =
            ask(types, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(copied && *copied > 0 ? static_cast<std::size_t>(*copied) : 0);
        listed.push_back(text);
    }
    return listed;
}

void check_filter(Report& report, HWND dialog, const std::string& name) {
    const std::vector<std::wstring> listed = type_list(dialog);
    const auto selected = ask(GetDlgItem(dialog, file_type_list), CB_GETCURSEL);
    const std::vector<std::wstring> want = {
        std::wstring(filter_description), std::wstring(tables_description),
        std::wstring(logs_description), std::wstring(all_files_description)};
    report.check(
        listed == want && selected == 0,
        name + ": file types offer " + utf8(quoted(filter_description)) + ", " +
            utf8(quoted(tables_description)) + ", " + utf8(quoted(logs_description)) + ", then " +
            utf8(quoted(all_files_description)) + ", the first chosen",
        [&] { return joined(listed) + L", selected " + std::to_wstring(selected.value_or(-1)); });
}

// Chooses file type `index`, as a user picks it from the list: the list
// tells the dialog that the selection changed, and that it was taken.
bool choose_type(HWND dialog, int index) {
    const HWND types = GetDlgItem(dialog, file_type_list);
    const auto told = [&](WORD code) {
        return PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(file_type_list, code),
                            reinterpret_cast<LPARAM>(types)) != FALSE;
    };
    return ask(types, CB_SETCURSEL, static_cast<WPARAM>(index)) == index && told(CBN_SELCHANGE) &&
           told(CBN_SELENDOK);
}

// Opens the data folder by its path in the file-name field, as a user would,
// and checks that the list shows its .txt files and nothing else.
void check_listing(Report& report, const Session& session, HWND dialog, const Fixture& fixture,
                   const std::string& name) {
    const auto want = Fixture::txt_names();
    std::optional<std::vector<std::wstring>> seen;
    const bool ok = enter(dialog, fixture.data_folder()) && press_button(dialog, IDOK) &&
                    wait_until([&] { return (seen = listed_names(session, dialog)) == want; },
                               dialog_timeout_ms);
    // Narrow literals are GBK bytes here, as in the program: the name goes through UTF-16.
    report.check(ok, name + utf8(L": in 数据 the list shows the .txt files only, not 日志.log"),
                 [&] {
                     return seen ? L"the list shows " + joined(*seen) + L", want " + joined(want)
                                 : std::wstring(L"the list cannot be read");
                 });
    // Logs: the .log file alone.
    const std::vector<std::wstring> logs = {L"日志.log"};
    const bool listed_logs =
        choose_type(dialog, logs_type) &&
        wait_until([&] { return (seen = listed_names(session, dialog)) == logs; },
                   dialog_timeout_ms);
    report.check(listed_logs,
                 name + utf8(L": with 日志文件（*.log） the list shows 日志.log alone"), [&] {
                     return seen ? L"the list shows " + joined(*seen) + L", want " + joined(logs)
                                 : std::wstring(L"the list cannot be read");
                 });
    // All files: the .log file too, which could not be picked before.
    std::vector<std::wstring> all(std::begin(data_files), std::end(data_files));
    std::sort(all.begin(), all.end());
    const bool listed_all =
        choose_type(dialog, all_files_type) &&
        wait_until([&] { return (seen = listed_names(session, dialog)) == all; },
                   dialog_timeout_ms);
    report.check(listed_all, name + utf8(L": with 所有文件（*.*） the list shows 日志.log too"),
                 [&] {
                     return seen ? L"the list shows " + joined(*seen) + L", want " + joined(all)
                                 : std::wstring(L"the list cannot be read");
                 });
    choose_type(dialog, 0);
    wait_until([&] { return listed_names(session, dialog) == want; }, dialog_timeout_ms);
}

// Controls of the main window that a click must not reach while the dialog is open.
constexpr ControlId click_targets[] = {ControlId::path_box, ControlId::browse_button,
                                       ControlId::whole_file_button};

// Moves the dialog off the controls above, as a user drags it aside.
bool move_aside(const Session& session, HWND dialog) {
    RECT main{};
    GetWindowRect(session.window(), &main);
    SetWindowPos(dialog, nullptr, main.left, main.bottom, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return wait_until(
        [&] {
            RECT d{};
            GetWindowRect(dialog, &d);
            return std::none_of(std::begin(click_targets), std::end(click_targets),
                                [&](ControlId id) {
                                    RECT c{}, overlap{};
                                    GetWindowRect(session.control(id_of(id)), &c);
                                    return IntersectRect(&overlap, &c, &d) != FALSE;
                                });
        },
        state_timeout_ms);
}

// A real click on the control reaches nothing: the focus stays in the dialog,
// no second dialog opens, the path box keeps its text. A Tab in the dialog
// after the click proves that the click has been handled: the program takes
// input in order, and the Tab moves the focus to another control of the
// dialog only if the click did not take it into the main window.
void check_click_ignored(Report& report, Session& session, HWND dialog, ControlId id,
                         const std::string& name) {
    const std::string check = name + ": a click on " + id_name(id) + " is refused";
    const HWND path_box = session.control(id_of(ControlId::path_box));
    const std::wstring text_before = Session::text_of(path_box);
    const HWND focus_before = session.focus();
    const bool handled = Session::click(centre_of(session.control(id_of(id)))) &&
                         session.press({VK_TAB}, dialog) &&
                         wait_until(
                             [&] {
                                 const HWND focus = session.focus();
                                 return focus != focus_before && IsChild(dialog, focus);
                             },
                             state_timeout_ms);
    const auto dialogs = dialogs_owned_by(session, session.window());
    const std::wstring text_after = Session::text_of(path_box);
    const bool ok = handled && dialogs.size() == 1 && dialogs.front() == dialog &&
                    text_after == text_before && !IsWindowEnabled(session.window());
    report.check(ok, check, [&] {
        return L"focus on " + describe_focus(session, dialog) + L", " +
               std::to_wstring(dialogs.size()) + L" dialogs, path box " + quoted(text_before) +
               L" -> " + quoted(text_after) +
               (IsWindowEnabled(session.window()) ? L", main window enabled" : L"");
    });
}

void check_first_opening(Report& report, Session& session, const Fixture& fixture,
                         const Options& options) {
    const std::string name = "first opening";
    const std::wstring typed = L"D:\\旧文件.txt";
    if (!type_path(report, session, name, typed)) return;
    const HWND dialog = open_dialog(report, session, name);
    if (!dialog) return;
    check_filter(report, dialog, name);
    const std::wstring field = field_text(dialog);
    report.check(field.empty(), name + ": file-name field empty", quoted(field));
    check_listing(report, session, dialog, fixture, name);

    // The dialog where it opened, over the window, with a Chinese name in its field.
    enter(dialog, L"大文件.txt");
    RECT main{}, shown{}, both{};
    GetWindowRect(session.window(), &main);
    GetWindowRect(dialog, &shown);
    UnionRect(&both, &main, &shown);
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    IntersectRect(&both, &both, &screen);
    RedrawWindow(dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    hold_for_screenshot(report, options, "chooser", both);

    if (report.check(move_aside(session, dialog), name + ": dialog moved clear of the window",
                     L"it still covers a control"))
        for (ControlId id : click_targets) check_click_ignored(report, session, dialog, id, name);

    press_button(dialog, IDCANCEL);
    check_closed(report, session, dialog, name, typed, typed);

    // The same kind of click as above is taken once the dialog has gone.
    const HWND path_box = session.control(id_of(ControlId::path_box));
    report.check(Session::click(centre_of(path_box)) &&
                     wait_until([&] { return session.focus() == path_box; }, state_timeout_ms),
                 name + ": afterwards a click on 1002 takes the focus",
                 [&] { return L"focus on " + describe_focus(session, dialog); });
}

// ---------------------------------------------------------------------------
// Openings one after another: what each offers, and what its answer leaves.

enum class Answer {
    open,        // Open, with the file-name field as entered or as offered
    cancel,      // Cancel
    refused,     // Open, which the dialog refuses with a message; then Cancel
    unwritable,  // Open on a name that no text can hold: the program refuses it with a box
};

// Paths are written as Fixture::expand reads them: "@\..." inside the data
// folder, "#N" the long path of N GBK bytes.
struct Opening {
    const char* name;
    const wchar_t* typed;    // put into the path box first; null: left as it is
    const wchar_t* offered;  // the file whose name the field offers ("": none)
    const wchar_t* entered;  // put into the file-name field; null: left as offered
    Answer answer;
    const wchar_t* path_after;    // in the path box once the dialog has closed
    bool in_data_folder = false;  // the dialog opens in the data folder, listing its .txt files
};

const Opening openings[] = {
    {"full path chosen over a typed path", L"D:\\输入.txt", L"", L"@\\大文件.txt", Answer::open,
     L"@\\大文件.txt"},
    {"Cancel keeps a path typed since", L"D:\\手输路径.txt", L"@\\大文件.txt", nullptr,
     Answer::cancel, L"D:\\手输路径.txt"},
    {"Open as offered gives the file chosen last", L"E:\\别的.txt", L"@\\大文件.txt", nullptr,
     Answer::open, L"@\\大文件.txt"},
    {"missing file refused", L"F:\\手输.txt", L"@\\大文件.txt", L"@\\没有这个文件.txt",
     Answer::refused, L"F:\\手输.txt"},
    {"missing folder refused", nullptr, L"@\\大文件.txt", L"@\\没有这个目录\\大文件.txt",
     Answer::refused, L"F:\\手输.txt"},
    {"name without a code refused with a box", nullptr, L"@\\大文件.txt", L"@\\\u4DAE.txt",
     Answer::unwritable, L"F:\\手输.txt"},
    {"bare name found in the offered folder", nullptr, L"@\\大文件.txt", L"小文件.txt",
     Answer::open, L"@\\小文件.txt"},
    {"path of 259 GBK bytes taken", nullptr, L"@\\小文件.txt", L"#259", Answer::open, L"#259"},
    {"path of 260 GBK bytes ignored", L"D:\\手输路径.txt", L"#259", L"#260", Answer::open,
     L"D:\\手输路径.txt"},
    {"file before an ignored one still offered", nullptr, L"#259", nullptr, Answer::cancel,
     L"D:\\手输路径.txt"},
    // A path in the box that names a file or a folder: the dialog opens there.
    {"a typed file: the dialog opens at it", L"@\\小文件.txt", L"@\\小文件.txt", nullptr,
     Answer::cancel, L"@\\小文件.txt", true},
    {"a typed folder: the dialog opens in it", L"@", L"", nullptr, Answer::cancel, L"@", true},
    {"a file chosen there", nullptr, L"", L"大文件.txt", Answer::open, L"@\\大文件.txt", true},
};

// Open on a name the dialog refuses: a message box owned by the dialog says
// why, and once it is dismissed the dialog is still open.
bool check_refusal(Report& report, Session& session, HWND dialog, const std::string& name) {
    std::vector<HWND> boxes;
    const bool shown =
        press_button(dialog, IDOK) &&
        wait_until([&] { return (boxes = dialogs_owned_by(session, dialog)).size() == 1; },
                   dialog_timeout_ms);
    if (!report.check(shown, name + ": Open refused with a message",
                      std::to_wstring(boxes.size()) + L" windows owned by the dialog"))
        return false;
    const HWND box = boxes.front();
    return report.check(
        press_button(box, IDOK) && wait_until([&] { return !IsWindow(box); }, dialog_timeout_ms) &&
            IsWindowVisible(dialog) && !IsWindowEnabled(session.window()),
        name + ": after the message the dialog is still open", L"closed, or the message stays");
}

void check_opening(Report& report, Session& session, const Fixture& fixture, const Opening& o) {
    const std::string name = o.name;
    if (o.typed && !type_path(report, session, name, fixture.expand(o.typed))) return;
    const HWND dialog = open_dialog(report, session, name);
    if (!dialog) return;
    if (o.in_data_folder) {
        const auto want = Fixture::txt_names();
        std::optional<std::vector<std::wstring>> seen;
        report.check(wait_until([&] { return (seen = listed_names(session, dialog)) == want; },
                                dialog_timeout_ms),
                     name + utf8(L": the dialog lists the .txt files of 数据"), [&] {
                         return seen ? L"the list shows " + joined(*seen)
                                     : std::wstring(L"the list cannot be read");
                     });
    }

    const std::wstring offered = file_name_part(fixture.expand(o.offered));
    std::wstring field;
    report.check(
        wait_until([&] { return (field = field_text(dialog)) == offered; }, state_timeout_ms),
        name + ": file-name field offers " + utf8(quoted(o.offered)),
        [&] { return quoted(field) + L", want " + quoted(offered); });

    if (o.entered && !report.check(enter(dialog, fixture.expand(o.entered)),
                                   name + ": entered " + utf8(quoted(o.entered)),
                                   [&] { return quoted(field_text(dialog)); }))
        return;
    // A button that cannot be pressed shows as a dialog that does not close.
    switch (o.answer) {
        case Answer::open:
            press_button(dialog, IDOK);
            break;
        case Answer::cancel:
            press_button(dialog, IDCANCEL);
            break;
        case Answer::refused:
            if (!check_refusal(report, session, dialog, name)) return;
            press_button(dialog, IDCANCEL);
            break;
        case Answer::unwritable:
            press_button(dialog, IDOK);
            if (!report.check(wait_until([&] { return !IsWindow(dialog); }, dialog_timeout_ms),
                              name + ": dialog closes", L"still open"))
                return;
            check_unwritable_box(report, session, name, fixture.expand(o.entered));
            break;
    }
    check_closed(report, session, dialog, name, fixture.expand(o.path_after), o.path_after);
}

}  // namespace

bool choose_file(Report& report, Session& session, const std::string& name,
                 const std::wstring& path) {
    const HWND dialog = open_dialog(report, session, name);
    if (!dialog) return false;
    if (!report.check(enter(dialog, path), name + ": the path entered in the dialog",
                      [&] { return quoted(field_text(dialog)); }))
        return false;
    return report.check(press_button(dialog, IDOK) &&
                            wait_until([&] { return !IsWindow(dialog); }, dialog_timeout_ms),
                        name + ": Open closes the dialog", L"still open");
}

void check_chooser(Report& report, const Options& options) {
    // Made before the program starts and removed after it has ended: the
    // program's current folder may be one of them by then.
    const Fixture fixture({259, 260});
    if (!report.check(fixture.error().empty(),
                      "chooser: files made in " + utf8(quoted(fixture.data_folder())),
                      fixture.error()))
        return;
    auto session = start(report, options, "chooser");
    if (!session) return;
    // Each step needs the main window alone on the screen: a step that fails
    // half-way may leave the dialog or a message open. Reported only when
    // that cannot be undone.
    const auto alone = [&](const char* after) {
        if (session->running() && back_to_main_window(*session)) return true;
        return report.check(false, std::string("chooser: main window alone after ") + after,
                            L"the program has ended, or a window of it stays open");
    };
    check_first_opening(report, *session, fixture, options);
    if (!alone("first opening")) return;
    for (const auto& o : openings) {
        check_opening(report, *session, fixture, o);
        if (!alone(o.name)) return;
    }
}

}  // namespace cjb::e2e
