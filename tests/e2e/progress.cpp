#include "tests/e2e/progress.hpp"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/files.hpp"
#include "tests/support/button_caption.hpp"

namespace cjb::e2e {
namespace {

using captions::percent_on;
using shell::ControlId;

// A job on the large input takes 4 to 7 s under wine on two cores.
constexpr DWORD job_timeout_ms = 120000;

struct ProgressCase {
    const char* name;
    ControlId button;
    const wchar_t* caption;  // the button's own
    ControlId other;
    const wchar_t* other_caption;
    bool taskbar_message;  // the shell's "button made" sent to the program first
    bool screenshot;
};

const ProgressCase progress_cases[] = {
    {"method two (1008)", ControlId::streaming_button, L"分隔(方法二)",
     ControlId::whole_file_button, L"分隔(方法一)", false, true},
    {"method one (1007), after TaskbarButtonCreated", ControlId::whole_file_button, L"分隔(方法一)",
     ControlId::streaming_button, L"分隔(方法二)", true, false},
};

// A button's caption in one message, so that a caption that changes meanwhile
// is read whole, before or after (Session::text_of asks its length first).
// Empty on time-out.
std::wstring caption_of(HWND button) {
    wchar_t text[256] = {};
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(button, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text),
                             SMTO_ABORTIFHUNG, 5000, &copied))
        return {};
    return std::wstring(text, std::min<std::size_t>(copied, 255));
}

// A caption for the report, its line break shown as " / ".
std::wstring shown(std::wstring caption) {
    for (std::size_t at; (at = caption.find(L"\r\n")) != std::wstring::npos;)
        caption.replace(at, 2, L" / ");
    return quoted(caption);
}

// What the two buttons showed during a job, sampled as the user would see
// them, one after the other.
struct ButtonWatch {
    ButtonWatch(HWND button, std::wstring own, HWND other, std::wstring other_own)
        : button(button), own(std::move(own)), other(other), other_own(std::move(other_own)) {}

    HWND button;
    std::wstring own;
    HWND other;
    std::wstring other_own;
    std::vector<std::wstring> captions;  // each caption the button changed to
    bool greyed = false;
    bool percent_while_usable = false;
    std::wstring other_changed;  // what the other button showed, when not its own

    // Samples once; true once the job has ended (the button usable again
    // after it was greyed).
    bool sample() {
        // Usable first, then the caption: the program puts the caption back
        // before it makes the button usable.
        const bool usable = IsWindowEnabled(button) != FALSE;
        const std::wstring now = caption_of(button);
        if (captions.empty() || captions.back() != now) captions.push_back(now);
        if (usable && percent_on(now, own)) percent_while_usable = true;
        greyed = greyed || !usable;
        const std::wstring other_now = caption_of(other);
        if (other_changed.empty() && (other_now != other_own || !IsWindowEnabled(other)))
            other_changed = shown(other_now) + (IsWindowEnabled(other) ? L"" : L", greyed");
        return greyed && usable;
    }
    std::vector<int> percentages() const {
        std::vector<int> seen;
        for (const auto& c : captions)
            if (const auto p = percent_on(c, own)) seen.push_back(*p);
        return seen;
    }
    std::wstring seen() const {
        std::wstring all;
        for (const auto& c : captions) all += (all.empty() ? L"" : L", ") + shown(c);
        return all;
    }
};

// Holds the program's job still and the screen for the screenshot
// "job-progress", once the button shows a percentage past 0.
void shoot_during_job(Report& report, const Options& options, Session& session, ButtonWatch& watch,
                      const std::string& name) {
    const bool moving = wait_until(
        [&] {
            const bool ended = watch.sample();
            const auto p = percent_on(watch.captions.back(), watch.own);
            return ended || (p && *p > 0);
        },
        job_timeout_ms);
    const std::wstring caption = watch.captions.back();
    if (!report.check(moving && percent_on(caption, watch.own).has_value(),
                      name + ": a percentage on the button for the screenshot", shown(caption)))
        return;
    DWORD pid = 0;
    const DWORD window_thread = GetWindowThreadProcessId(session.window(), &pid);
    const HeldThreads held(pid, window_thread);
    report.check(held.count() > 0,
                 name + ": the job held still for the screenshot at " + utf8(shown(caption)),
                 L"no thread of the program could be held");
    RECT outer{};
    GetWindowRect(session.window(), &outer);
    hold_for_screenshot(report, options, "job-progress", outer);
}

void check_job(Report& report, const Options& options, Session& session, const std::wstring& input,
               const ProgressCase& c) {
    const std::string name = std::string("progress of ") + c.name;
    const HWND button = session.control(id_of(c.button));
    remove_parts(input);
    if (c.taskbar_message) {
        const UINT made = RegisterWindowMessageW(L"TaskbarButtonCreated");
        report.check(ask(session.window(), made).has_value(),
                     name + ": the program takes TaskbarButtonCreated", L"no answer");
    }
    const bool clicked =
        put_text(session, ControlId::path_box, input) &&
        put_text(session, ControlId::line_count_box, std::to_wstring(large_per_part)) &&
        PostMessageW(button, BM_CLICK, 0, 0);
    if (!report.check(clicked, name + ": clicked", L"the boxes cannot be filled in")) return;

    ButtonWatch watch(button, c.caption, session.control(id_of(c.other)), c.other_caption);
    if (c.screenshot && !options.shot_folder.empty())
        shoot_during_job(report, options, session, watch, name);
    const bool ended = wait_until([&] { return watch.sample(); }, job_timeout_ms);
    if (!report.check(ended, name + ": the job ends, the button usable again",
                      [&] { return L"still greyed; it showed " + watch.seen(); }))
        return;

    const std::vector<int> seen = watch.percentages();
    const bool rising = std::adjacent_find(seen.begin(), seen.end(),
                                           [](int a, int b) { return a >= b; }) == seen.end();
    const bool only_ours = std::all_of(
        watch.captions.begin(), watch.captions.end(),
        [&](const auto& t) { return t == watch.own || percent_on(t, watch.own).has_value(); });
    report.check(seen.size() >= 2 && rising && only_ours,
                 name + ": the greyed button shows at least two rising percentages under " +
                     utf8(quoted(c.caption)),
                 [&] { return L"it showed " + watch.seen(); });
    report.check(!watch.percent_while_usable, name + ": a percentage only while greyed",
                 [&] { return L"a percentage on the usable button: " + watch.seen(); });
    const std::wstring after = caption_of(button);
    report.check(after == c.caption && watch.captions.back() == c.caption,
                 name + ": its caption " + utf8(quoted(c.caption)) + " comes back at the end",
                 [&] { return shown(after); });
    report.check(watch.other_changed.empty(),
                 name + ": the other button keeps its caption and stays usable",
                 [&] { return watch.other_changed; });
    report.check(
        exists(part_path(input, large_parts)) && !exists(part_path(input, large_parts + 1)) &&
            dialogs_owned_by(session, session.window()).empty(),
        name + ": the job did its whole work (" + std::to_string(large_parts) + " parts), no box",
        L"parts missing, or a box came");
}

}  // namespace

void check_progress(Report& report, const Options& options, const LargeInput& large) {
    if (!report.check(large.made(), "progress: large input made", large.path())) return;
    auto session = start(report, options, "progress");
    if (!session) return;
    for (const auto& c : progress_cases) {
        check_job(report, options, *session, large.path(), c);
        if (!back_to_main_window(*session)) return;
    }
}

}  // namespace cjb::e2e
