#include "tests/e2e/names.hpp"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/chooser.hpp"
#include "tests/e2e/files.hpp"
#include "tests/support/split_model.hpp"

namespace cjb::e2e {
namespace {

using shell::ControlId;

constexpr DWORD job_timeout_ms = 20000;

// Written as UTF-16: the narrow literals are GBK, which has none of these.
const wchar_t* const file_names[] = {
    L"한국어 데이터.txt", L"报表\U0001F600.txt",
    L"数据\U0002003E.txt",  // 𠀾, of Extension B
};

// Three lines, two a part: both methods make the same two parts of them.
constexpr std::string_view kLines = "甲\r\n乙\r\n丙\r\n";
constexpr std::size_t kPerPart = 2;

// The ways into the path box within one program start; each has a folder of
// its own under the root. The third way, the start, has the folder 启动.
enum class Way { dialog, drop };

struct WayIn {
    Way way;
    const char* name;
    const wchar_t* folder;
};

const WayIn ways[] = {
    {Way::dialog, "chosen in the dialog", L"选择"},
    {Way::drop, "dropped", L"拖放"},
};
constexpr const wchar_t* kStartFolder = L"启动";

struct Button {
    ControlId id;
    const char* name;
};

const Button buttons[] = {
    {ControlId::whole_file_button, "method one (1007)"},
    {ControlId::streaming_button, "method two (1008)"},
};

std::wstring file_name(std::wstring_view path) {
    return std::wstring(path.substr(path.find_last_of(L'\\') + 1));
}

// Waits until the path box holds `path`, as the way brought it in.
void check_path_box(Report& report, const Session& session, const std::string& name,
                    const std::wstring& path) {
    const HWND box = session.control(id_of(ControlId::path_box));
    std::wstring shown;
    report.check(
        wait_until([&] { return (shown = Session::text_of(box)) == path; }, state_timeout_ms),
        name + ": the path box holds it",
        [&] { return quoted(shown) + L", want " + quoted(path); });
}

// Brings the input into the path box by the dialog or a drop.
bool bring_in(Report& report, Session& session, const std::string& name, Way way,
              const std::wstring& input) {
    if (way == Way::dialog && !choose_file(report, session, name, input)) return false;
    std::wstring error;
    if (way == Way::drop && !report.check(session.drop(input, error), name + ": drop made", error))
        return false;
    check_path_box(report, session, name, input);
    return true;
}

// The button's job on what the path box holds: the job adds two parts to
// the input's folder, named after it, each with the lines that the model
// gives; the parts are removed afterwards for the next job.
void split_and_check(Report& report, Session& session, const std::string& name,
                     const Button& button, const std::wstring& input) {
    const std::string job = name + ", split by " + button.name;
    const std::wstring folder = input.substr(0, input.find_last_of(L'\\'));
    std::vector<std::wstring> want = names_in(folder);
    const HWND hwnd = session.control(id_of(button.id));
    const bool done = put_text(session, ControlId::line_count_box, std::to_wstring(kPerPart)) &&
                      PostMessageW(hwnd, BM_CLICK, 0, 0) && settle(session) &&
                      wait_until([&] { return IsWindowEnabled(hwnd) != FALSE; }, job_timeout_ms);
    if (!report.check(done, job + ": clicked, the button usable again", L"no")) return;

    const std::wstring part_1 = file_name(part_path(input, 1));
    const std::wstring part_2 = file_name(part_path(input, 2));
    want.push_back(part_1);
    want.push_back(part_2);
    std::sort(want.begin(), want.end());  // as names_in gives them
    const std::vector<std::wstring> seen = names_in(folder);
    std::wstring listed;
    for (const auto& s : seen) listed += L" " + quoted(s);
    report.check(
        seen == want,
        job + ": " + utf8(quoted(part_1)) + " and " + utf8(quoted(part_2)) + " added beside it",
        L"the folder holds" + listed);

    const bool crlf = button.id == ControlId::whole_file_button;
    const std::vector<std::string> parts =
        model::parts(kLines, crlf ? model::LineEnds::crlf : model::LineEnds::lf, kPerPart);
    bool same = true;
    for (std::size_t i = 0; i < parts.size(); ++i)
        same = same && read_file(part_path(input, i + 1)) == parts[i];
    report.check(same, job + ": the parts hold the model's lines", L"a part differs");
    remove_parts(input);
}

// One program start with the input as its argument: the path box holds it,
// both buttons split it, and the balloon of the first job names its parts.
void check_given_at_start(Report& report, const Options& options, const std::string& name,
                          const std::wstring& input) {
    auto session = start(report, options, name, {input});
    if (!session) return;
    check_path_box(report, *session, name, input);
    split_and_check(report, *session, name, buttons[0], input);
    const std::wstring text = L"已生成 2 个文件：" + file_name(part_path(input, 1)) + L" 到 " +
                              file_name(part_path(input, 2));
    check_balloon(report, *session, name + ", split by " + buttons[0].name, L"分隔完成", text);
    split_and_check(report, *session, name, buttons[1], input);
}

// Names without an extension, or with a short or long one: typed into the
// path box, each is split beside itself, named after it less its extension
// (`订单\log` gives `log—1.txt` in 订单, never `订单—1.txt` in the folder
// above), and nothing lands in the folder above.
void check_beside_itself(Report& report, Session& session, const Scratch& scratch) {
    const wchar_t* const names[] = {L"log", L"说明.md", L"app.log.1", L".profile"};
    for (const wchar_t* file : names) {
        const std::wstring input = scratch.path(L"订单", file);
        const std::string name = utf8(L"订单\\") + utf8(file) + " typed";
        if (!report.check(write_file(input, kLines), name + ": input made", input)) continue;
        const std::vector<std::wstring> above = names_in(scratch.root());
        if (!report.check(put_text(session, ControlId::path_box, input), name + ": typed",
                          L"not typed"))
            continue;
        for (const Button& b : buttons) split_and_check(report, session, name, b, input);
        report.check(names_in(scratch.root()) == above, name + ": nothing made in the folder above",
                     L"the folder above changed");
        DeleteFileW(input.c_str());
    }
}

}  // namespace

void check_names(Report& report, const Options& options) {
    const Scratch scratch(L"e2e-names");
    bool made = scratch.made();
    for (const wchar_t* folder : {ways[0].folder, ways[1].folder, kStartFolder})
        for (const wchar_t* file : file_names)
            made = made && write_file(scratch.path(folder, file), kLines);
    if (!report.check(made, "names: inputs made", scratch.root())) return;

    {
        auto session = start(report, options, "names");
        if (!session) return;
        check_beside_itself(report, *session, scratch);
        for (const WayIn& w : ways) {
            for (const wchar_t* file : file_names) {
                const std::string name = utf8(file) + " " + w.name;
                const std::wstring input = scratch.path(w.folder, file);
                if (!bring_in(report, *session, name, w.way, input)) continue;
                for (const Button& b : buttons) split_and_check(report, *session, name, b, input);
                if (!back_to_main_window(*session)) {
                    report.check(false, name + ": main window alone after it",
                                 L"a window of the program stays open");
                    return;
                }
            }
        }
    }
    for (const wchar_t* file : file_names) {
        const std::wstring input = scratch.path(kStartFolder, file);
        check_given_at_start(report, options, utf8(file) + " given at start", input);
    }
}

}  // namespace cjb::e2e
