// One open file, owned: how the program reads and writes the platform's files.
//
// A File owns its handle and closes it when it goes; it cannot be copied,
// only moved. It reads and writes at explicit offsets, or in sequence at a
// position of its own, and may keep one block of memory between the caller
// and the system: the bytes read ahead of the position, or the bytes written
// behind it, never both. Every failure of the platform is kept, the first
// one with the operation, the path and the system's reason (error()); the
// calls that fail say so by their result, and close() hands the first
// failure back, the last writes and the close included, so that none passes
// unseen.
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
    open_always,    // create when missing, keep the content when present
};

struct OpenMode {
    FileAccess access = FileAccess::read;
    FileSharing sharing = FileSharing::read_write;
    FileCreation creation = FileCreation::open_existing;
};

// Which file an open is on: equal for every open of one file.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

class MappedView;

class File {
public:
    // A File that is not open.
    File();
    // Opens `path` as `mode` says. Not open when the platform refuses;
    // error() then says why.
    static File open(std::string_view path, OpenMode mode);

    // Writes out what is held back and closes; a failure then is lost, so
    // callers that care call close() first.
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool is_open() const { return platform_ != nullptr; }
    const std::string& path() const { return path_; }
    FileIdentity identity() const;

    // Up to `size` bytes at `offset` into `out`: the count, 0 at the end of
    // the file, -1 on failure. The position does not move.
    std::int64_t read_at(std::int64_t offset, char* out, std::size_t size);
    // The same until `size` bytes are read or the file ends: the count (less
    // than `size` only at the end), -1 on failure.
    std::int64_t read_all_at(std::int64_t offset, char* out, std::size_t size);
    // All of `bytes` at `offset`; false on failure, the bytes before it stay.
    // The position does not move.
    bool write_at(std::int64_t offset, std::string_view bytes);

    // The same at the position, which moves past what was read or written.
    // A read sees what was written so far. A write that fails leaves the
    // position where it was and drops what was held back for writing.
    std::int64_t read(char* out, std::size_t size);
    bool write(std::string_view bytes);
    std::int64_t position() const { return position_; }
    // Moves the position, writing out first what is held back.
    bool seek(std::int64_t position);

    // Keeps a block of `bytes` (at least 1) between the caller and the
    // system from now on: reads fill it ahead of the position, writes gather
    // in it until it is full. Pieces as large as the block or larger pass it
    // by. Without it, every call goes to the system.
    void use_block(std::size_t bytes);

    // The bytes read ahead of the position, reading the next block into it
    // when none are: empty at the end of the file, nullopt on failure. They
    // stay valid until the next call; consume() moves the position past some
    // of them, never more than peek() gave.
    std::optional<std::string_view> peek();
    void consume(std::size_t bytes);
    bool has_read_ahead() const { return ahead_begin_ != ahead_end_; }
    void drop_read_ahead() { ahead_begin_ = ahead_end_ = 0; }

    // Writes out the bytes held back. On failure they are dropped.
    bool flush();

    // The length in bytes, the bytes held back included; -1 on failure.
    std::int64_t length();

    // A read-only view of the first `size` bytes (size > 0) as the system
    // caches them, nothing copied; an empty view when the platform cannot
    // map this file (no failure is kept: the caller reads it instead).
    MappedView map_for_reading(std::size_t size);

    // The first failure seen since the open, if any.
    std::optional<FileError> error() const;

    // The same without its text, which error() makes: for callers that must
    // not allocate where they are (file_error_of makes the text later).
    struct FailureNote {
        FileOperation operation;
        detail::SystemErrorCode code;
    };
    std::optional<FailureNote> failure_note() const { return note_; }

    // Writes out what is held back and closes. The first failure seen while
    // the file was open, the last writes and the close included.
    std::optional<FileError> close();

private:
    void note(FileOperation operation, detail::SystemErrorCode code) {
        if (!note_) note_ = FailureNote{operation, code};
    }
    bool put(const char* data, std::size_t size);
    std::int64_t fill();

    std::unique_ptr<detail::PlatformFile> platform_;
    std::string path_;
    std::optional<FailureNote> note_;  // the first failure
    std::int64_t position_ = 0;

    std::unique_ptr<char[]> block_;
    std::size_t capacity_ = 0;
    // Read-ahead: block_[ahead_begin_, ahead_end_) are the file's bytes from
    // the position on.
    std::size_t ahead_begin_ = 0;
    std::size_t ahead_end_ = 0;
    // Write-behind: block_[0, behind_) are the bytes that end at the position.
    std::size_t behind_ = 0;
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

// True when `path` names an existing file or folder, or, when its last part
// holds * or ?, when any entry of that folder matches it. False for the
// empty path.
bool file_exists(std::string_view path);

}  // namespace cjb
