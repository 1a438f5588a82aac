// Paths that come into the path box from outside it: a file chosen in the
// dialog, dropped on the window (the drop read here), or given to the
// program at its start (a file dropped on the program's icon, "Send To", a
// shortcut). The system gives them in UTF-16; the program holds paths as its
// texts (codepage.hpp), which hold every name but one with a lone surrogate
// or one of the few characters without a code (utf16_text.hpp): such a path
// is refused aloud, never dropped without a word.
#pragma once

#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <optional>
#include <string>
#include <string_view>

#include "shell/control_access.hpp"
#include "shell/main_window.hpp"

namespace cjb::shell {

// Puts `path` into the path box of `window`, as the program's text, through
// `access`. A path with a character that no text can hold is not put in:
// report_unwritable_path says so, and the path box keeps what it had. True
// when the path went in.
bool take_path(MainWindow& window, const ControlAccess& access, std::wstring_view path);

// Files dropped on the window from now on go into the path box: the first
// one's full path, through take_path. Both must outlive the window's drops.
void accept_dropped_files(MainWindow& window, const ControlAccess& access);

// The full path of the first file or folder of a drop (WM_DROPFILES);
// nullopt when it holds none. The drop's memory is given back either way.
std::optional<std::wstring> first_dropped_path(HDROP drop);

// Tells the user, in a box owned by the window, that the file name has
// characters the program cannot handle, and shows `path`.
void report_unwritable_path(MainWindow& window, std::wstring_view path);

// The path the program was started with: the first argument of
// `command_line` (GetCommandLineW's text; the program's own name comes
// before it), made full against the current folder, for the program moves
// to its own folder later. Nullopt when there is no argument. Nothing else
// is read from the command line.
std::optional<std::wstring> path_given_at_start(const wchar_t* command_line);

}  // namespace cjb::shell
