// The program's life on the main thread: start-up, the message loop, the
// end-of-program clean-up, and the end of the process after a fatal failure.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "shell/main_window.hpp"

namespace cjb::shell {

// Starts the program and runs its window until it is closed, then cleans up
// and ends the process with exit code 0. A fatal failure ends it with -1 in
// the same way, from any thread. Never returns. `start_path`, the path the
// program was started with (path_given_at_start), if any, is put into the
// path box once the window shows.
[[noreturn]] void run_program(HINSTANCE instance, const std::optional<std::wstring>& start_path);

// Runs the message loop until `window` has been destroyed. Esc, Tab and
// Shift+Tab are handled before any key message is dispatched.
void run_message_loop(MainWindow& window);

}  // namespace cjb::shell
