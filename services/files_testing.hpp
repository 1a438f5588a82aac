// Hooks into the numbered-files service for its tests and benchmarks only.
// The program itself never calls these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "services/files.hpp"

namespace cjb::testing {

// The block size of files opened from now on (at least 1 byte; 256 KiB
// unless changed). Returns the previous size. Tests use tiny blocks so that
// line ends and characters fall on every block boundary.
std::size_t set_file_block_size(std::size_t bytes);

// The position of an open number, or -1 when it is not open.
std::int64_t file_position(FileNumber number);

// Moves the position of an open number, writing out what is buffered first.
// False when the number is not open or the position is negative.
bool set_file_position(FileNumber number, std::int64_t position);

// The calls a test can step into.
enum class HookedCall { read_bytes, write_bytes };

// Runs at the start of every read_bytes and write_bytes call, on the calling
// thread, before the number's file is locked, so that it may use the service
// (file_position of that number, say) or change the file on disk. It returns
// 0 to let the call go on, or a system error code (errno, GetLastError())
// that the call then fails with, as if the platform had reported it: a test
// can thus cut a file short, delete it or move its folder at a chosen block,
// or play a drive that goes away.
using FileCallHook = std::function<std::int64_t(HookedCall call, FileNumber number)>;

// Installs `hook` for every thread; an empty one removes it. Returns the
// previous hook.
FileCallHook set_file_call_hook(FileCallHook hook);

}  // namespace cjb::testing
