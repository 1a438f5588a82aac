// A failure of the platform inside a file operation, as the program keeps it
// and shows it: the operation, the path and the system's reason.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cjb {

enum class FileOperation { open, read, write, measure, close, remove };

struct FileError {
    FileOperation operation;
    std::string path;
    std::string reason;  // the system's description, in code page 936
    std::int64_t code;   // errno on Linux, GetLastError() on Windows
};

// "open", "read", "write", "measure", "close" or "remove".
std::string_view operation_name(FileOperation operation);

// Whether the system refused the operation because another program (or
// another open in this one) holds the file: closing that program mends it.
bool is_sharing_conflict(const FileError& error);

// The error of `operation` on `path` with the system's code, its reason
// looked up now.
FileError file_error_of(FileOperation operation, std::string_view path, std::int64_t code);

}  // namespace cjb
