// The platform under the file services: one open file read and written at
// explicit offsets, a read-only view of a file, memory straight from the
// system, the test for a path, the removal of a file and the free space of
// a volume. files_posix.cpp and files_win.cpp each
// define everything declared here; the portable files call only this.
// Every step that can fail says so by a result its caller cannot ignore. No
// handle or descriptor opened here is inherited by a process this one starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace cjb {
enum class PathKind;
}

namespace cjb::detail {

// errno on Linux, GetLastError() on Windows.
using SystemErrorCode = std::int64_t;

// The platform's own handle of an open file: its descriptor on Linux, its
// HANDLE on Windows; kNoHandle for none.
using NativeHandle = std::intptr_t;
inline constexpr NativeHandle kNoHandle = -1;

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

// One open file of the platform. Closed when destroyed (a failure then is
// ignored) unless close() ran first.
class PlatformFile {
public:
    // Opens `path` as `request` says. Null when the platform refuses, with its
    // reason in `error`. The sharing rules hold among every open of this
    // process and, where the platform has them, of other processes.
    [[nodiscard]] static std::unique_ptr<PlatformFile> open(std::string_view path,
                                                            const OpenRequest& request,
                                                            SystemErrorCode& error);

    ~PlatformFile();
    PlatformFile(const PlatformFile&) = delete;
    PlatformFile& operator=(const PlatformFile&) = delete;

    // Reads up to `size` bytes at `offset` into `out`: the count read, 0 at the
    // end of the file, or -1 with the reason in `error`.
    [[nodiscard]] std::int64_t read_at(std::int64_t offset, char* out, std::size_t size,
                                       SystemErrorCode& error);

    // Writes all `size` bytes at `offset`. False when the platform fails or
    // writes fewer (a full disk); bytes written before the failure stay.
    [[nodiscard]] bool write_at(std::int64_t offset, const char* data, std::size_t size,
                                SystemErrorCode& error);

    // The file's length in bytes, or -1 with the reason in `error`.
    [[nodiscard]] std::int64_t length(SystemErrorCode& error);

    // Closes the file now; false when the platform reports a failure. The
    // handle is closed either way.
    [[nodiscard]] bool close(SystemErrorCode& error);

    // The platform's handle; kNoHandle once closed.
    NativeHandle native_handle() const;

private:
    struct Impl;
    explicit PlatformFile(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// A read-only view of the first bytes of a file. `watch` is the platform's
// own note of the view (see files_posix.cpp); -1 where it keeps none.
struct ViewHandle {
    const char* data = nullptr;
    std::size_t size = 0;
    int watch = -1;
};

// Maps the first `size` bytes (size > 0) of the open file `file` for
// reading. An empty handle when the platform cannot map this file, for
// whatever reason: the caller then reads it instead.
[[nodiscard]] ViewHandle map_view(NativeHandle file, std::size_t size);
void unmap_view(ViewHandle& view);
// True once the file was cut shorter than the view while it was held, so
// that the bytes past the new end no longer are the file's.
bool view_cut_short(const ViewHandle& view);

// `size` bytes (size > 0) of writable memory asked of the system directly,
// not of the heap: null when it cannot be had. release_memory gives it back.
[[nodiscard]] char* reserve_memory(std::size_t size);
void release_memory(char* data, std::size_t size);

// What `path` (not empty) names: one call to the system, no wildcards.
[[nodiscard]] PathKind path_kind(std::string_view path);

// Removes the file at `path`. False with the reason in `error` when the
// system refuses: among others while any open of it lasts, here or in
// another program (no open this layer makes lets a file be removed).
[[nodiscard]] bool remove_file(std::string_view path, SystemErrorCode& error);

// The bytes free to this user on the volume that holds `path` (a file or a
// folder), quotas included, into `bytes`; false when the system cannot say.
[[nodiscard]] bool free_space(std::string_view path, std::uint64_t& bytes);

// Whether `code` says that another open of the file, in this process or
// another program, keeps this one from it (a sharing or lock violation).
bool is_sharing_conflict(SystemErrorCode code);

// The platform's description of `code`, in code page 936.
std::string system_reason(SystemErrorCode code);

// Codes for "not enough memory", and for a file that ended before the bytes
// it had when it was measured.
SystemErrorCode out_of_memory();
SystemErrorCode ended_early();

}  // namespace cjb::detail
