/*
 * Names file operations and builds FileError values. file_error_of looks up the system's reason at
 * once, so making an error allocates; is_sharing_conflict judges only the stored code, through the
 * platform.
 */
#include "services/file_error.hpp"

#include "services/platform_file.hpp"

namespace cjb {

std::string_view operation_name(FileOperation operation) {
    switch (operation) {
        case FileOperation::open:
            return "open";
        case FileOperation::read:
            return "read";
        case FileOperation::write:
            return "write";
        case FileOperation::measure:
            return "measure";
        case FileOperation::close:
            return "close";
        case FileOperation::remove:
            return "remove";
    }
    // Reached only for a value outside the enumerators, since every named one returns inside the
    // switch.
    return "use";
}

bool is_sharing_conflict(const FileError& error) { return detail::is_sharing_conflict(error.code); }

FileError file_error_of(FileOperation operation, std::string_view path, std::int64_t code) {
    return FileError{operation, std::string(path), detail::system_reason(code), code};
}

}  // namespace cjb
