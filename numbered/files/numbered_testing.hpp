// Hooks into the numbered-files service for its tests, fuzz targets and
// benchmarks: the block size of the numbers opened from now on, and the
// position of an open number. The service is built for them alone, so the
// hooks are part of it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "numbered/files/numbered_files.hpp"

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

}  // namespace cjb::testing
