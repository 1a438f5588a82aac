// What the numbered service asks of the platform beyond File: which file an
// open is on, the code for too many open files, and whether a path (or a
// pattern with * or ?) names anything. numbered_platform_posix.cpp and
// numbered_platform_win.cpp each define everything declared here, starting
// from File's own handle (services/file.hpp); the portable files call only
// this.
#pragma once

#include <cstdint>
#include <string_view>

#include "services/file.hpp"
#include "services/platform_file.hpp"

namespace cjb {

// Which file an open is on: equal for every open of one file.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file `file` is open on, asked of the system now;
// FileIdentity{} when it is not open.
FileIdentity identity_of(const File& file);

// The system's code for "too many open files".
detail::SystemErrorCode too_many_open_files();

// True when `pattern` (not empty) names an existing file or folder, or, with
// * or ? in its last part, when any entry of that folder matches it.
bool path_exists(std::string_view pattern);

}  // namespace cjb
