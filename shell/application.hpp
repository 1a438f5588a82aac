// The program's life on the main thread: start-up, the message loop, the
// end-of-program clean-up, and the end of the process after a fatal failure.
#pragma once

#include <windows.h>

#include "shell/main_window.hpp"

namespace cjb::shell {

// Starts the program, runs its window until it is closed, cleans up and
// returns the exit code.
int run_program(HINSTANCE instance);

// Runs the message loop until `window` has been destroyed. Esc, Tab and
// Shift+Tab are handled before any key message is dispatched.
void run_message_loop(MainWindow& window);

}  // namespace cjb::shell
