// Hooks into the file services for their tests and benchmarks only. They are
// built into the tests' variant of the services (cjb_services_testing), never
// into the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "services/file.hpp"
#include "services/file_hooks.hpp"
#include "services/files.hpp"

namespace cjb::testing {

// The block size of numbered files opened from now on (at least 1 byte; 256
// KiB unless changed). Returns the previous size. Tests use tiny blocks so
// that line ends and characters fall on every block boundary.
std::size_t set_file_block_size(std::size_t bytes);

// The position of an open number, or -1 when it is not open.
std::int64_t file_position(FileNumber number);

// Moves the position of an open number, writing out what is buffered first.
// False when the number is not open or the position is negative.
bool set_file_position(FileNumber number, std::int64_t position);

using detail::FileCall;

// Runs at the start of every public read and write of a File (read, read_at,
// write, write_at), on the calling thread, with the file and its position
// before the call. It returns 0 to let the call go on, or a system error
// code (errno, GetLastError()) that the call then fails with, as if the
// platform had reported it: a test can thus cut a file short, delete it or
// move its folder at a chosen block, play a drive that goes away, or hold a
// write as long as it likes. It must not use the numbered service on the
// file it is called for (the number's lock is held then).
using FileCallHook = std::function<std::int64_t(FileCall call, const File& file)>;

// Installs `hook` for every thread; an empty one removes it. Returns the
// previous hook.
FileCallHook set_file_call_hook(FileCallHook hook);

}  // namespace cjb::testing
