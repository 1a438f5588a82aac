/*
 * End-to-end checks of the words the program shows: the refusal box for paths it cannot split, the
 * balloon at the end of a job, the question on Esc during a long job, the question before very
 * many parts, and the line count kept from one start to the next. check_words runs them in order.
 * One session in one scratch folder goes through the refusals, the balloons and the many-parts
 * question, and is brought back to the main window between them. Two further starts check the kept
 * count, and a start of its own runs the Esc question on the large input, with
 * ProgramSettingsKept::forget called before and after it.
 */
#include "tests/e2e/words.hpp"

#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace cjb::e2e {
namespace {

using shell::ControlId;

// Two minutes for a job to finish or reach its second part; five seconds for the program to exit
// after Esc.
constexpr DWORD job_timeout_ms = 120000;
constexpr DWORD exit_timeout_ms = 5000;

// When the path holds no backslash, find_last_of gives npos and npos + 1 wraps to 0, so the whole
// path comes back; "C:\a\b.txt" gives "b.txt".
std::wstring file_name(std::wstring_view path) {
    return std::wstring(path.substr(path.find_last_of(L'\\') + 1));
}

// "已生成 N 个文件：" and the first and last part's names.
std::wstring made(const std::wstring& input, std::size_t parts) {
    // With 5 parts this is "已生成 5 个文件：" followed by part 1's name, " 到 " and part 5's name. With 1
    // part, only the first name follows.
    std::wstring text =
        L"已生成 " + std::to_wstring(parts) + L" 个文件：" + file_name(part_path(input, 1));
    if (parts > 1) text += L" 到 " + file_name(part_path(input, parts));
    return text;
}

// ---------------------------------------------------------------------------
// Paths refused at the click.

struct Refusal {
    // typed goes into the path box as is, shown is what the box must hold after the refusal, and
    // button is the one clicked, so that each button is seen to refuse.
    const char* name;
    std::wstring typed;
    std::wstring shown;  // the path box afterwards: the path as used
    std::wstring text;   // the box's
    ControlId button;
};

// Must run in a fresh scratch folder, before any job makes files there: after each case the root
// may hold only the folder made here.
void check_refusals(Report& report, Session& session, const Scratch& scratch) {
    const std::wstring missing = scratch.path(L"没有这个文件.txt");
    const std::wstring folder = scratch.path(L"文件夹");
    // The folder case needs a real directory; its name is also the one entry expected in the root
    // afterwards.
    CreateDirectoryW(folder.c_str(), nullptr);
    const Refusal cases[] = {
        {"an empty path box", L"", L"", L"请先选择要分隔的文件。", ControlId::whole_file_button},
        {"a path of no file", missing, missing, L"找不到要分隔的文件：" + missing,
         ControlId::streaming_button},
        {"a quoted path of no file", L" \"" + missing + L"\" ", missing,
         L"找不到要分隔的文件：" + missing, ControlId::whole_file_button},
        {"a wildcard", scratch.path(L"*.txt"), scratch.path(L"*.txt"),
         L"找不到要分隔的文件：" + scratch.path(L"*.txt"), ControlId::streaming_button},
        {"a folder", folder, folder, L"这是一个文件夹，请选择要分隔的文件：" + folder,
         ControlId::whole_file_button},
    };
    for (const Refusal& c : cases) {
        // The button's id is part of the name, since the same kind of path is refused by either
        // button.
        const std::string name = std::string("click on ") + c.name + " (" + id_name(c.button) + ")";
        const HWND button = session.control(id_of(c.button));
        // A case whose click fails is reported and skipped, so the remaining cases still run.
        if (!report.check(put_text(session, ControlId::path_box, c.typed) &&
                              put_text(session, ControlId::line_count_box, L"2") &&
                              PostMessageW(button, BM_CLICK, 0, 0),
                          name + ": clicked", L"the boxes cannot be filled in"))
            continue;
        const std::wstring text = take_refusal_box(report, session, name, ControlId::path_box);
        report.check(text == c.text, name + ": the box says " + utf8(quoted(c.text)), quoted(text));
        // The quoted case shows that blanks and quotes are stripped in the box itself, not only
        // for the check.
        const std::wstring shown = Session::text_of(session.control(id_of(ControlId::path_box)));
        report.check(shown == c.shown, name + ": the path box shows " + utf8(quoted(c.shown)),
                     quoted(shown));
        const auto names = names_in(scratch.root());
        // An enabled button shows that no job was left running, and a root with nothing new shows
        // that no part was written.
        report.check(names == std::vector<std::wstring>{L"文件夹"} && IsWindowEnabled(button),
                     name + ": no job, no file made", [&] {
                         std::wstring listed;
                         for (const auto& n : names) listed += L" " + quoted(n);
                         return L"the folder holds" + listed;
                     });
    }
}

// ---------------------------------------------------------------------------
// The balloon at the end of a job.

void check_balloons(Report& report, const Options& options, Session& session,
                    const Scratch& scratch) {
    // A path as Explorer's "Copy as path" gives it, blanks around it.
    {
        const std::string name = "a quoted path";
        // A folder and file name with blanks, so the quotes in the typed path matter.
        const std::wstring input = scratch.path(L"引号 路径", L"带 空格.txt");
        if (!report.check(write_file(input, "1\r\n2\r\n3\r\n"), name + ": input made", input))
            return;
        // Typed with two blanks before and one after the quotes. With a count of 2, the 3 lines
        // give parts of 2 and 1 lines and no third part.
        if (run_job(report, session, name, ControlId::streaming_button, L"  \"" + input + L"\" ",
                    L"2")) {
            const std::wstring shown =
                Session::text_of(session.control(id_of(ControlId::path_box)));
            report.check(shown == input, name + ": the path box shows the path as used",
                         quoted(shown));
            report.check(read_file(part_path(input, 1)) == "1\r\n2\r\n" &&
                             read_file(part_path(input, 2)) == "3\r\n" &&
                             !exists(part_path(input, 3)),
                         name + ": split into its 2 parts", L"parts wrong");
            if (const auto balloon =
                    check_balloon(report, session, name, L"分隔完成", made(input, 2))) {
                // The screenshot area is the union of the window's and the balloon's rectangles,
                // so both are in it even where the balloon lies outside the window.
                RECT main{}, both{};
                GetWindowRect(session.window(), &main);
                UnionRect(&both, &main, &balloon->rect);
                hold_for_screenshot(report, options, "balloon", both);
            }
        }
    }
    // Method one on LF lines.
    {
        // "a\nb\nc\n" has no CR LF, so method one writes it as a single part and its balloon adds
        // the advice to use method two.
        const std::string name = "method one on LF lines";
        const std::wstring input = scratch.path(L"换行", L"只有LF.txt");
        if (!report.check(write_file(input, "a\nb\nc\n"), name + ": input made", input)) return;
        if (run_job(report, session, name, ControlId::whole_file_button, input, L"2"))
            check_balloon(report, session, name, L"请注意",
                          made(input, 1) +
                              L"\r\n这个文件的行以 LF 结尾，方法一只在 CR LF "
                              L"处分隔，所以没有拆开。请用方法二。");
    }
    // Run again with a larger count: the parts of the first run beyond the
    // new ones are named, and stay.
    {
        const std::string name = "a run again with a larger count";
        const std::wstring input = scratch.path(L"重跑", L"十行.txt");
        std::string lines;
        // Ten lines "1" to "10", each ending in CR LF.
        for (int i = 1; i <= 10; ++i) lines += std::to_string(i) + "\r\n";
        if (!report.check(write_file(input, lines), name + ": input made", input)) return;
        // With a count of 2 this makes 5 parts.
        if (!run_job(report, session, name + ", first", ControlId::streaming_button, input, L"2"))
            return;
        check_balloon(report, session, name + ", first", L"分隔完成", made(input, 5));
        // With a count of 4, the same 10 lines make 3 parts of 4, 4 and 2 lines. Parts 4 and 5 of
        // the first run are not overwritten, and the balloon names them as left over.
        if (!run_job(report, session, name + ", again", ControlId::streaming_button, input, L"4"))
            return;
        check_balloon(report, session, name + ", again", L"请注意",
                      made(input, 3) + L"\r\n文件夹里还有以前留下的 " +
                          file_name(part_path(input, 4)) + L" 到 " +
                          file_name(part_path(input, 5)) + L"，它们不属于这次的结果。");
        report.check(read_file(part_path(input, 4)) == "7\r\n8\r\n" &&
                         read_file(part_path(input, 5)) == "9\r\n10\r\n",
                     name + ": the earlier parts 4 and 5 stay as they were", L"changed");
    }
}

// ---------------------------------------------------------------------------
// Esc during a long job: asked, 停止，不退出, and the job stops, the window
// staying: its whole parts are the model's, the part it was writing is gone,
// and its balloon says so.

// The mouse resting on the greyed button of a running job (the job held
// still meanwhile): the tooltip says how to stop it. The mouse goes back off
// the window afterwards.
void check_stop_tip(Report& report, Session& session, const std::string& name, HWND button) {
    // The window's process and thread are needed for HeldThreads, whose lifetime below is the span
    // in which the job is held.
    DWORD pid = 0;
    const DWORD window_thread = GetWindowThreadProcessId(session.window(), &pid);
    const std::wstring want = L"按 Esc 可以停止分隔。";
    std::vector<std::wstring> seen;
    {
        // While held exists, the job makes no progress, so the button stays greyed during the wait
        // for the tooltip. The scope ends the hold before the check is reported.
        const HeldThreads held(pid, window_thread);
        RECT place{};
        GetWindowRect(button, &place);
        // Two moves inside the button, as a hand that comes to rest.
        Session::point_at({place.left + 5, place.top + 5});
        Sleep(50);
        Session::point_at({(place.left + place.right) / 2, (place.top + place.bottom) / 2});
        wait_until(
            [&] {
                // Cleared on each poll, so the report lists only the tooltips of the last look.
                seen.clear();
                for (const BalloonSeen& tip : balloons_of(session)) seen.push_back(tip.text);
                return std::find(seen.begin(), seen.end(), want) != seen.end();
            },
            dialog_timeout_ms);
        RECT main{};
        GetWindowRect(session.window(), &main);
        // Moved 40 pixels beyond the window's lower right corner, so no tooltip stays up for the
        // checks that follow.
        Session::point_at({main.right + 40, main.bottom + 40});
    }
    report.check(std::find(seen.begin(), seen.end(), want) != seen.end(),
                 name + ": the mouse on the greyed button shows " + utf8(quoted(want)), [&] {
                     std::wstring shown = L"tooltips shown:";
                     for (const auto& t : seen) shown += L" " + quoted(t);
                     return shown;
                 });
}

void check_question(Report& report, const Options& options, const LargeInput& large) {
    const std::string name = "Esc during a long job";
    if (!report.check(large.made(), name + ": large input made", large.path())) return;
    // Parts left from an earlier run would be counted as whole parts below.
    remove_parts(large.path());
    auto session = start(report, options, name);
    if (!session) return;
    const HWND button = session->control(id_of(ControlId::whole_file_button));
    // Part 2 existing while the button is greyed shows that the job is past its first part and
    // still running.
    const bool running =
        put_text(*session, ControlId::path_box, large.path()) &&
        put_text(*session, ControlId::line_count_box, std::to_wstring(large_per_part)) &&
        PostMessageW(button, BM_CLICK, 0, 0) &&
        wait_until([&] { return exists(part_path(large.path(), 2)); }, job_timeout_ms) &&
        !IsWindowEnabled(button);
    if (!report.check(running, name + ": part 2 begun while the button is greyed",
                      L"no job running"))
        return;
    check_stop_tip(report, *session, name, button);
    // close_during_held_job returns an empty string when Esc reached the window while the job was
    // held.
    const std::wstring pressed_esc =
        close_during_held_job(*session, button, [&] { return session->press({VK_ESCAPE}); });
    if (!report.check(pressed_esc.empty(), name + ": Esc pressed, the job held until the question",
                      pressed_esc))
        return;
    // Answers the question with the 停止，不退出 choice; a failure there ends this check.
    if (!answer_leave_question(report, options, *session, name, shell::kStopAndStay.id, "question"))
        return;
    const bool stopped =
        wait_until([&] { return IsWindowEnabled(button) != FALSE; }, job_timeout_ms);
    // Counts the parts that exist in an unbroken run from part 1.
    std::size_t whole = 0;
    while (exists(part_path(large.path(), whole + 1))) ++whole;
    // Fewer than large_parts parts, with the button usable again and the window still there, shows
    // that the job stopped early and the program did not exit.
    report.check(
        stopped && session->running() && IsWindow(session->window()) && whole < large_parts,
        name + ": after 停止，不退出 the window stays and the job stops short of its end", [&] {
            return std::wstring(session->running() ? L"running" : L"ended") +
                   (stopped ? L", the button usable" : L", the job still runs") + L", " +
                   std::to_wstring(whole) + L" parts";
        });
    const std::wstring differs = compare_large_parts(large.path(), whole);
    report.check(
        whole >= 1 && differs.empty(),
        name + ": the parts left are whole, the model's, and the one being written is gone",
        whole == 0 ? std::wstring(L"no part left") : differs);
    // With 3 whole parts, this is "完整的文件有 3 个：" followed by part 1's name, " 到 " and part 3's
    // name; the unfinished line then speaks of part 4.
    std::wstring text = L"完整的文件有 " + std::to_wstring(whole) + L" 个：" +
                        file_name(part_path(large.path(), 1));
    if (whole > 1) text += L" 到 " + file_name(part_path(large.path(), whole));
    // A stop that falls between two parts leaves none unfinished.
    const std::wstring unfinished =
        L"\r\n没写完的第 " + std::to_wstring(whole + 1) + L" 个文件已删除。";
    // Which balloon is expected is decided by what is shown. A single balloon equal to the short
    // text means the stop fell between parts; anything else is checked against the text with the
    // unfinished line added.
    wait_until([&] { return !balloons_of(*session).empty(); }, dialog_timeout_ms);
    const std::vector<BalloonSeen> shown = balloons_of(*session);
    const bool between = shown.size() == 1 && shown[0].text == text;
    check_balloon(report, *session, name, L"已停止", between ? text : text + unfinished);
    // Idle now: Esc closes at once.
    const bool pressed = session->press({VK_ESCAPE});
    const std::optional<DWORD> code = session->wait_exit(exit_timeout_ms);
    report.check(pressed && code == DWORD{0},
                 name + ": once idle, Esc ends the program with exit code 0", [&] {
                     return code ? L"exit code " + std::to_wstring(*code)
                                 : std::wstring(L"still running");
                 });
    // The large input's parts are removed, so later runs start without them.
    remove_parts(large.path());
}

// ---------------------------------------------------------------------------
// A count of 1 on a file of 100,000 lines: asked first, and 否 makes nothing.

void check_many_parts(Report& report, Session& session, const Scratch& scratch) {
    const std::string name = "a count of 1 on 100,000 lines";
    const std::wstring input = scratch.path(L"很多", L"十万行.txt");
    std::string lines;
    // 100,000 lines with a count of 1 would give about 100,000 parts, which brings up the question
    // before any file is written.
    for (int i = 1; i <= 100000; ++i) lines += std::to_string(i) + "\r\n";
    if (!report.check(write_file(input, lines), name + ": input made", input)) return;
    const HWND button = session.control(id_of(ControlId::streaming_button));
    if (!report.check(put_text(session, ControlId::path_box, input) &&
                          put_text(session, ControlId::line_count_box, L"1") &&
                          PostMessageW(button, BM_CLICK, 0, 0),
                      name + ": clicked", L"the boxes cannot be filled in"))
        return;
    // The answer is 否 (IDNO); a failure to see or answer the question ends this check.
    if (!answer_many_parts_question(report, session, name,
                                    L"将生成大约 100000 个文件，确定要分隔吗？", IDNO))
        return;
    const bool usable =
        wait_until([&] { return IsWindowEnabled(button) != FALSE; }, job_timeout_ms);
    // After 否 the folder may hold only the input.
    const auto names = names_in(scratch.path(L"很多"));
    // The balloons of the jobs before may still show; none is of this one.
    const std::vector<BalloonSeen> shown = balloons_of(session);
    // Only a balloon that names this input counts as one of this job.
    const bool said = std::any_of(shown.begin(), shown.end(), [](const BalloonSeen& b) {
        return b.text.find(L"十万行") != std::wstring::npos;
    });
    report.check(usable && names == std::vector<std::wstring>{L"十万行.txt"} && !said,
                 name + ": after 否 the button is usable, no file is made and nothing more is said",
                 [&] {
                     std::wstring listed = usable ? L"" : L"the button is greyed; ";
                     if (said) listed += L"a balloon of this job; ";
                     listed += L"the folder holds";
                     for (const auto& n : names) listed += L" " + quoted(n);
                     return listed;
                 });
}

// ---------------------------------------------------------------------------
// The line count kept from one start to the next.

void check_count_kept(Report& report, const Options& options, const Scratch& scratch) {
    const std::string name = "the line count of the last job";
    const std::wstring input = scratch.path(L"记住", L"行数.txt");
    if (!report.check(write_file(input, "1\r\n2\r\n3\r\n"), name + ": input made", input)) return;
    {
        // This session is scoped so that the program has exited before the next start reads what
        // it kept.
        auto session = start(report, options, name + ", first start");
        if (!session) return;
        // 1234 lines per part on 3 lines makes one part; the job is there only so the count is
        // used and kept.
        if (!run_job(report, *session, name, ControlId::streaming_button, input, L"1234")) return;
        // The job is done, so Esc ends the program without a question.
        session->press({VK_ESCAPE});
        const std::optional<DWORD> code = session->wait_exit(exit_timeout_ms);
        report.check(code == DWORD{0}, name + ": the program ends", L"still running");
    }
    auto session = start(report, options, name + ", next start");
    if (!session) return;
    const std::wstring shown = Session::text_of(session->control(id_of(ControlId::line_count_box)));
    // The next start must show the count of the last job, not a default.
    report.check(shown == L"1234", name + ": the next start shows \"1234\"", quoted(shown));
}

}  // namespace

void check_words(Report& report, const Options& options, const LargeInput& large) {
    {
        // Scratch's scope closes before the settings are forgotten and the Esc question runs.
        const Scratch scratch(L"e2e-words");
        if (!report.check(scratch.made(), "words: folder made", scratch.root())) return;
        {
            // One session serves the three checks below, so a balloon from an earlier job may
            // still be showing during a later one.
            auto session = start(report, options, "words");
            if (!session) return;
            check_refusals(report, *session, scratch);
            // Each group must start from the main window; if the program cannot be brought back to
            // it, the remaining checks are skipped.
            if (!back_to_main_window(*session)) return;
            check_balloons(report, options, *session, scratch);
            if (!back_to_main_window(*session)) return;
            check_many_parts(report, *session, scratch);
        }
        // Runs after the shared session's scope has closed, so its own two starts do not overlap
        // with it.
        check_count_kept(report, options, scratch);
    }
    // Called before check_question and again after it.
    ProgramSettingsKept::forget();
    check_question(report, options, large);
    ProgramSettingsKept::forget();
}

}  // namespace cjb::e2e
