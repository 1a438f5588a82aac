// What every table of end-to-end checks shares: the report of PASS and FAIL
// lines, the driver's options, starting the program, texts for the report,
// asking the program's windows, and holding the screen still for a
// screenshot.
#pragma once

#include <windows.h>

#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "shell/controls.hpp"
#include "shell/leaving.hpp"
#include "tests/e2e/session.hpp"
#include "tests/support/registry_keys.hpp"

namespace cjb::e2e {

inline constexpr DWORD state_timeout_ms = 3000;
inline constexpr DWORD dialog_timeout_ms = 5000;

std::string utf8(std::wstring_view wide);
// The narrow literals of the program are GBK bytes.
std::wstring from_gbk(std::string_view gbk);
std::wstring quoted(std::wstring_view text);
std::wstring rect_text(const RECT& r);
std::wstring class_of(HWND hwnd);

// Writes UTF-8 to standard output whatever the console's code page is.
void say(std::string_view line);

class Report {
public:
    // Prints the check's line; the detail says what was seen instead when it
    // failed. A detail that the check itself changes (the focus after a key
    // press) must be a function: arguments have no order of evaluation.
    // Returns ok.
    template <typename Detail>
    bool check(bool ok, std::string_view name, const Detail& detail) {
        if constexpr (std::is_invocable_v<Detail>)
            return record(ok, name, ok ? std::wstring() : std::wstring(detail()));
        else
            return record(ok, name, detail);
    }
    int failures() const { return failures_; }

private:
    bool record(bool ok, std::string_view name, std::wstring_view detail);

    int failures_ = 0;
};

struct Options {
    std::wstring program;
    std::wstring shot_folder;  // empty: no screenshots
    UINT dpi = 96;             // the display's DPI that the run is for
};

inline int id_of(shell::ControlId id) { return static_cast<int>(id); }
inline std::string id_name(shell::ControlId id) { return std::to_string(id_of(id)); }

// What a window of another process answers to a message; nullopt when it
// does not answer in time.
std::optional<LRESULT> ask(HWND hwnd, UINT message, WPARAM wparam = 0, LPARAM lparam = 0);

// Puts the text into one of the main window's boxes, as typing it would.
// True once the box holds it.
bool put_text(const Session& session, shell::ControlId box, std::wstring_view text);

// Returns once the program has handled every message posted to its window
// before the call. It takes posted messages in order: a selection posted to
// the line-count box shows there only once they are behind it. The
// line-count box must not be empty.
bool settle(Session& session);

// The program's visible dialogs (#32770) owned by this window.
std::vector<HWND> dialogs_owned_by(const Session& session, HWND owner);

// Closes whatever a failed step left open, front to back (a dialog with a
// message box open is disabled, the message box is not), so that the next
// step starts from the main window alone, but for a balloon, which goes by
// itself. False when something stays.
bool back_to_main_window(Session& session);

// Starts the program, with these arguments, and checks that its main window
// appears.
std::optional<Session> start(Report& report, const Options& options, std::string_view name,
                             const std::vector<std::wstring>& arguments = {});

// The box that tells why a job stopped, or why a path was refused: a dialog
// of the program owned by the main window, titled with its caption, with the
// stop icon and one button, OK. Waits for it and checks it, then presses OK
// and waits until it has gone and the main window is usable again. Returns
// the box's text, empty when no box came.
std::wstring take_failure_box(Report& report, Session& session, const std::string& name);

// How long a job of the checks may take.
inline constexpr DWORD job_end_timeout_ms = 120000;

// Types the two boxes, clicks the button, and waits until the click has been
// handled and the button is usable again: a job it started has ended.
bool run_job(Report& report, Session& session, const std::string& name, shell::ControlId button,
             std::wstring_view path, std::wstring_view lines);

// A box that tells the user something at a job's end: a failure box as
// below, but with the warning icon. Returns its text, empty when none came.
std::wstring take_warning_box(Report& report, Session& session, const std::string& name);

// The box by which the program refuses a path with a character that no text
// of the program holds (a failure box as above): it says so and shows the
// path.
void check_unwritable_box(Report& report, Session& session, const std::string& name,
                          const std::wstring& path);

// The box by which the program refuses what the user typed (a path that
// names no file, a line count): as a failure box, but with the warning icon.
// Once OK has closed it, the focus is in `mend`, the box to put right, with
// all its text selected. Returns the box's text, empty when no box came.
std::wstring take_refusal_box(Report& report, Session& session, const std::string& name,
                              shell::ControlId mend);

// The question that closing the window during a job asks: a task dialog
// owned by the main window, titled with its caption, the warning icon, its
// main instruction and the line under it, and three buttons, 停止并退出,
// 停止，不退出 and 继续分隔, the last the default. Waits for it and checks
// it; with a shot folder and a `shot` name, holds the program's other threads
// and the screen still for that screenshot; then presses `answer` (the id
// of one of the three, shell/leaving.hpp) and waits until it has gone. False
// when no question came.
bool answer_leave_question(Report& report, const Options& options, Session& session,
                           const std::string& name, int answer, std::string_view shot = {});

// The question before a job of more than a thousand parts: a box owned by
// the main window, titled with its caption, the warning icon, `text`, 是 and
// 否, 否 the default. Waits for it and checks it, presses `answer` (IDYES or
// IDNO) and waits until it has gone. False when no question came.
bool answer_many_parts_question(Report& report, Session& session, const std::string& name,
                                const std::wstring& text, int answer);

// A balloon the program shows: a visible tooltip window of its own, owned
// by the main window, its title (the window's caption) and its text.
struct BalloonSeen {
    std::wstring title;
    std::wstring text;
    RECT rect{};
};
std::vector<BalloonSeen> balloons_of(const Session& session);

// Waits until the program shows a balloon with this title and text, and
// checks that it came. The balloon, or nullopt (with what was shown instead
// in the report).
std::optional<BalloonSeen> check_balloon(Report& report, const Session& session,
                                         const std::string& name, std::wstring_view title,
                                         std::wstring_view text);

// Every thread of the program but its window's, held still while this
// lives: a job stops where it is, while the window goes on answering and
// painting, so that a screenshot shows one moment of the job.
class HeldThreads {
public:
    HeldThreads(DWORD pid, DWORD window_thread);
    ~HeldThreads();
    HeldThreads(const HeldThreads&) = delete;
    HeldThreads& operator=(const HeldThreads&) = delete;

    std::size_t count() const { return held_.size(); }

private:
    std::vector<Handle> held_;
};

// Closes the window by `close` (a key, a message) while a job runs, with
// the program's threads but the window's held from before the input until a
// box owned by the main window has come (dialog_timeout_ms at most): the job
// cannot end in between and let the window close without its question.
// Empty when the input went in with the job held; else what went wrong: the
// job had ended before the hold (`button`, its button, usable again), no
// thread could be held, or the input was not sent.
std::wstring close_during_held_job(Session& session, HWND button,
                                   const std::function<bool()>& close);

// The program's own settings (HKCU\Software\栖木工坊\拆卷宝) as they were
// before the checks, removed meanwhile so that every start is as the first,
// and put back when this goes: the checks' jobs keep their counts and units
// there, and the header checkbox's state. The keys that were not there before go too.
class ProgramSettingsKept {
public:
    ProgramSettingsKept();
    ~ProgramSettingsKept();
    ProgramSettingsKept(const ProgramSettingsKept&) = delete;
    ProgramSettingsKept& operator=(const ProgramSettingsKept&) = delete;

    // Removes the values the program keeps, as before the first start.
    static void forget();

private:
    tests::RegistryKeysNoted noted_;
    static constexpr const wchar_t* kNames[] = {L"LinesPerPart", L"FirstLineIsHeader", L"PartUnit",
                                                L"MegabytesPerPart", L"NumberOfParts"};
    std::optional<DWORD> kept_[std::size(kNames)];
};

// For a screenshot called shot: writes the screen rectangle as WxH+X+Y to
// SHOT_FOLDER\<shot>.rect and waits until SHOT_FOLDER\<shot>.done exists, so
// that the script can capture the screen meanwhile. Does nothing without a
// shot folder.
void hold_for_screenshot(Report& report, const Options& options, std::string_view shot,
                         const RECT& screen_rect);

}  // namespace cjb::e2e
