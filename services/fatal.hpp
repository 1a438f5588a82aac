// Fatal failures: the one failure the program reports by ending itself.
//
// A fatal failure shows the error box (on Windows; elsewhere the same text
// goes to standard error) and ends the process with exit code -1. It is
// raised by exhausted memory anywhere in the program and by the shell when
// its window is gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cjb {

inline constexpr int fatal_exit_code = -1;

// Composes the error box's text into `out` (at most `capacity` bytes, no NUL
// added) and returns its length. Uses no heap, so it works when memory is
// exhausted. A message too long for the buffer is cut.
std::size_t compose_failure_text(std::string_view message, std::int32_t code, char* out,
                                 std::size_t capacity);

// The same, as an owned text.
std::string compose_failure_text(std::string_view message, std::int32_t code);

// Shows the failure and ends the process with fatal_exit_code. Never returns.
[[noreturn]] void fatal_failure(std::string_view message, std::int32_t code = 0);

// The fatal failure of an allocation of `bytes` bytes that could not be met.
[[noreturn]] void allocation_failed(std::size_t bytes);

// How the process ends after a fatal failure. The shell installs a handler
// that runs the end-of-program clean-up on the main thread (handing the end
// over to it from a worker thread); without one the process ends at once.
// The handler must not return.
using ProgramEndHandler = void (*)(int exit_code);
void set_program_end_handler(ProgramEndHandler handler);

// Ends the process through the installed handler. Never returns.
[[noreturn]] void end_program(int exit_code);

// Shows the composed failure text to the user: the error box on Windows,
// standard error elsewhere. Platform-specific.
void show_failure(const char* text, std::size_t length);

// Writes the composed failure text to standard error.
void write_failure_to_stderr(const char* text, std::size_t length);

// Who shows a failure: show_failure unless another presenter is installed
// (tests that must not wait for a click on a real box install
// write_failure_to_stderr).
using FailurePresenter = void (*)(const char* text, std::size_t length);
void set_failure_presenter(FailurePresenter presenter);

}  // namespace cjb
