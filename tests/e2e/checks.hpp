// What every table of end-to-end checks shares: the report of PASS and FAIL
// lines, the driver's options, starting the program, texts for the report,
// asking the program's windows, and holding the screen still for a
// screenshot.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "shell/controls.hpp"
#include "tests/e2e/session.hpp"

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

inline int id_of(shell::ControlId id) {
    return static_cast<int>(id);
}
inline std::string id_name(shell::ControlId id) {
    return std::to_string(id_of(id));
}

// What a window of another process answers to a message; nullopt when it
// does not answer in time.
std::optional<LRESULT> ask(HWND hwnd, UINT message, WPARAM wparam = 0, LPARAM lparam = 0);

// Puts the text into one of the main window's boxes, as typing it would.
// True once the box holds it.
bool put_text(const Session& session, shell::ControlId box, std::wstring_view text);

// The program's visible dialogs (#32770) owned by this window.
std::vector<HWND> dialogs_owned_by(const Session& session, HWND owner);

// Closes whatever a failed step left open, front to back (a dialog with a
// message box open is disabled, the message box is not), so that the next
// step starts from the main window alone. False when something stays.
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

// The box by which the program refuses a path that GBK cannot write (a
// failure box as above): it says so and shows the path.
void check_unwritable_box(Report& report, Session& session, const std::string& name,
                          const std::wstring& path);

// For a screenshot called shot: writes the screen rectangle as WxH+X+Y to
// SHOT_FOLDER\<shot>.rect and waits until SHOT_FOLDER\<shot>.done exists, so
// that the script can capture the screen meanwhile. Does nothing without a
// shot folder.
void hold_for_screenshot(Report& report, const Options& options, std::string_view shot,
                         const RECT& screen_rect);

}  // namespace cjb::e2e
