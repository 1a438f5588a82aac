// Where the tests step into the file services: every open, read, write and
// close of a File, every removal of a file and every look at a volume's free
// space asks first whether a test wants another answer. The program is
// linked with file_hooks_off.cpp, which never does; the tests' build of the
// services is linked with files_testing.cpp, which runs the hooks a test has
// set (files_testing.hpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace cjb {
class File;
}

namespace cjb::detail {

enum class FileCall { open, read, write, close };

// 0 to let the call go on, or a system error code for it to fail with.
std::int64_t injected_failure(FileCall call, const File& file);

// The same for the removal of the file at `path`.
std::int64_t injected_removal_failure(std::string_view path);

// What a test says of the free space of the volume that holds `path`:
// nothing (`said` false), and the system is asked; or the bytes, none when
// the system is to be one that cannot say.
struct FreeSpaceAnswer {
    bool said = false;
    std::optional<std::uint64_t> bytes;
};
FreeSpaceAnswer injected_free_space(std::string_view path);

}  // namespace cjb::detail
