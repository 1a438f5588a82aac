// The platform under the numbered-files service: one open file, read and
// written at explicit offsets, and the test for a path. files_posix.cpp and
// files_win.cpp implement it; nothing outside the service uses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace cjb::detail {

// errno on Linux, GetLastError() on Windows.
using SystemErrorCode = std::int64_t;

enum class Disposition {
    open_existing,  // fail when missing
    create_always,  // create when missing, empty when present
    open_always,    // create when missing, keep the content when present
};

// What one open asks for: its access, what other opens may do meanwhile, and
// what happens when the file is missing or present.
struct OpenRequest {
    bool read = false;
    bool write = false;
    bool share_read = false;
    bool share_write = false;
    Disposition disposition = Disposition::open_existing;
};

// Which file a handle is open on: equal for every open of one file.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// One open file of the platform. Closed when destroyed (a failure then is
// ignored) unless close() ran first.
class FileHandle {
public:
    // Opens `path` as `request` says. Null when the platform refuses, with its
    // reason in `error`. The sharing rules hold among every open of this
    // process and, where the platform has them, of other processes.
    static std::unique_ptr<FileHandle> open(std::string_view path, const OpenRequest& request,
                                            SystemErrorCode& error);

    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    // Reads up to `size` bytes at `offset` into `out`: the count read, 0 at the
    // end of the file, or -1 with the reason in `error`.
    std::int64_t read_at(std::int64_t offset, char* out, std::size_t size, SystemErrorCode& error);

    // Writes all `size` bytes at `offset`. False when the platform fails or
    // writes fewer (a full disk); bytes written before the failure stay.
    bool write_at(std::int64_t offset, const char* data, std::size_t size, SystemErrorCode& error);

    // The file's length in bytes, or -1 with the reason in `error`.
    std::int64_t length(SystemErrorCode& error);

    FileIdentity identity() const;

    // Maps the first `size` bytes of the file (size > 0) into memory for
    // reading: null with the reason in `error` when the platform cannot. The
    // view outlives the handle; unmap_view gives it back.
    const char* map_for_reading(std::size_t size, SystemErrorCode& error);

    // Closes the file now; false when the platform reports a failure. The
    // handle is closed either way.
    bool close(SystemErrorCode& error);

    struct Impl;

private:
    explicit FileHandle(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Gives back a view from FileHandle::map_for_reading.
void unmap_view(const char* data, std::size_t size);

// True when `pattern` names an existing file or folder, or, with * or ? in its
// last part, when any entry of that folder matches it.
bool path_exists(std::string_view pattern);

// The platform's description of `code`, in code page 936.
std::string system_reason(SystemErrorCode code);

// The code for "too many open files".
SystemErrorCode too_many_open_files();

}  // namespace cjb::detail
