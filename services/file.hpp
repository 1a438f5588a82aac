// One open file, owned: how the program reads and writes the platform's files.
//
// A File owns its handle and closes it when it goes; it cannot be copied,
// only moved. It reads and writes at explicit offsets, or in sequence at a
// position of its own; nothing is held back, every call goes to the system.
// Every failure of the platform is kept, the first one with the operation,
// the path and the system's reason (error()); the calls that fail say so by
// their result (which callers cannot ignore), and close() hands the first
// failure back, the close included.
//
// No failure goes unseen: in a debug build a File that goes with a failure
// nobody asked about (error(), failure_note(), close()) ends the program with
// a message naming it. A File moved away hands its failure on with it.
//
// One File is used by one thread at a time. Keeping a failure allocates
// nothing (its text is made when error() is asked for), so a File may be
// used under a lock that a fatal failure's clean-up also takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "services/file_error.hpp"
#include "services/platform_file.hpp"

namespace cjb {

enum class FileAccess { read, write, read_write };

// What other opens of the same file, in this process or another, may do
// while this open lasts.
enum class FileSharing { none, read, write, read_write };

enum class FileCreation {
    open_existing,  // fail when missing
    create_always,  // create when missing, empty when present
};

struct OpenMode {
    FileAccess access = FileAccess::read;
    FileSharing sharing = FileSharing::read_write;
    FileCreation creation = FileCreation::open_existing;
};

class MappedView;

class File {
public:
    // A File that is not open.
    File();
    // Opens `path` as `mode` says. Not open when the platform refuses;
    // error() then says why.
    [[nodiscard]] static File open(std::string_view path, OpenMode mode);
    // The same with the platform's own request, which can ask for more than
    // the program's modes do (platform_file.hpp).
    [[nodiscard]] static File open_with(std::string_view path, const detail::OpenRequest& request);

    // Closes the file; a failure of that close is lost, so callers that care
    // call close() first.
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool is_open() const { return state_.platform != nullptr; }
    const std::string& path() const { return state_.path; }

    // Up to `size` bytes at `offset` into `out`: the count, 0 at the end of
    // the file, -1 on failure. The position does not move.
    [[nodiscard]] std::int64_t read_at(std::int64_t offset, char* out, std::size_t size);
    // The same until `size` bytes are read or the file ends: the count (less
    // than `size` only at the end), -1 on failure.
    [[nodiscard]] std::int64_t read_all_at(std::int64_t offset, char* out, std::size_t size);

    // Up to `size` bytes at the position, which moves past them: the count,
    // 0 at the end of the file, -1 on failure.
    [[nodiscard]] std::int64_t read(char* out, std::size_t size);
    // All of `bytes` at the position, which moves past them. False on
    // failure: the position stays, the bytes before the failure stay in the
    // file.
    [[nodiscard]] bool write(std::string_view bytes);
    std::int64_t position() const { return state_.position; }
    // All of `bytes` at `offset`; false on failure, the bytes before it stay.
    // The position does not move.
    [[nodiscard]] bool write_at(std::int64_t offset, std::string_view bytes);

    // The length in bytes; -1 on failure.
    [[nodiscard]] std::int64_t length();

    // A read-only view of the first `size` bytes (size > 0) as the system
    // caches them, nothing copied; an empty view when the platform cannot
    // map this file (no failure is kept: the caller reads it instead).
    [[nodiscard]] MappedView map_for_reading(std::size_t size);

    // The first failure seen since the open, if any.
    std::optional<FileError> error() const;

    // The same without its text, which error() makes: for callers that must
    // not allocate where they are (file_error_of makes the text later).
    struct FailureNote {
        FileOperation operation;
        detail::SystemErrorCode code;
    };
    std::optional<FailureNote> failure_note() const;

    // Closes the file. The first failure seen while it was open, the close
    // included.
    [[nodiscard]] std::optional<FileError> close();

    // The platform's own handle of the open file (platform_file.hpp): what
    // a view of it is made from, and what code that asks the system about an
    // open file itself starts from. detail::kNoHandle when not open.
    detail::NativeHandle native_handle() const;

private:
    void note(FileOperation operation, detail::SystemErrorCode code) {
        if (!state_.note) state_.note = FailureNote{operation, code};
    }

    // Everything a File holds, in one piece, so that a move takes all of it
    // and leaves a File that is not open.
    struct State {
        std::unique_ptr<detail::PlatformFile> platform;
        std::string path;
        std::optional<FailureNote> note;  // the first failure
        // Whether anyone asked for the failure (error(), failure_note(),
        // close()); only a debug build's destructor looks.
        mutable bool note_seen = false;
        std::int64_t position = 0;
    };
    State state_;
};

// A read-only view of a file's first bytes, given back when it goes.
class MappedView {
public:
    MappedView() = default;
    ~MappedView();
    MappedView(MappedView&& other) noexcept;
    MappedView& operator=(MappedView&& other) noexcept;
    MappedView(const MappedView&) = delete;
    MappedView& operator=(const MappedView&) = delete;

    explicit operator bool() const { return handle_.data != nullptr; }
    std::string_view bytes() const { return {handle_.data, handle_.size}; }
    // True once the file was cut shorter than the view while it was held:
    // the bytes past the new end then read as NUL bytes, not as the file's.
    bool cut_short() const { return handle_.data && detail::view_cut_short(handle_); }

private:
    friend class File;
    explicit MappedView(detail::ViewHandle handle) : handle_(handle) {}
    detail::ViewHandle handle_;
};

// What a path names, as the system answers in one call.
enum class PathKind {
    nothing,  // no such file or folder; the empty path, and on Windows a name
              // the system cannot hold (one with * or ? among them)
    file,
    folder,
    unknown,  // the system would not say (access to a folder on the way
              // denied, a drive not answering): an open of it tells why
};
[[nodiscard]] PathKind path_kind(std::string_view path);

// Removes the file at `path`: nothing when it is gone, else the system's
// failure with the path (FileOperation::remove). The system refuses while
// the file is open, by this program too.
[[nodiscard]] std::optional<FileError> remove_file(std::string_view path);

// The bytes free to this user on the volume that holds `path` (a file or a
// folder), as the system counts them for the user (quotas included); none
// when the system cannot say.
[[nodiscard]] std::optional<std::uint64_t> free_space_of(std::string_view path);

}  // namespace cjb
