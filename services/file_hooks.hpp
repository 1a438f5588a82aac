// Where the tests step into the file services: every read and write of a
// File asks first whether a test wants it to fail. The program is
// linked with file_hooks_off.cpp, which never does; the tests' build of the
// services is linked with files_testing.cpp, which runs the hook a test has set
// (files_testing.hpp).
#pragma once

#include <cstdint>

namespace cjb {
class File;
}

namespace cjb::detail {

enum class FileCall { read, write };

// 0 to let the call go on, or a system error code for it to fail with.
std::int64_t injected_failure(FileCall call, const File& file);

}  // namespace cjb::detail
