// A File with one block of memory between its caller and the system: the
// numbered-files service's own file (numbered_files.hpp). The program's
// files are plain File objects (services/file.hpp), which hold nothing back.
// The block it holds back is written at the offset where it belongs
// (File::write_at).
//
// The block holds either the bytes read ahead of the position or the bytes
// written behind it, never both. Callers see the same results and positions
// as if every byte went to the file at once: the bytes held back are written
// out when the block is full, before any read, on a seek, and at the close.
// Pieces as large as the block or larger pass it by. Without a block every
// call goes to the system.
//
// Failures are the File's: kept, the first one with the operation, the path
// and the system's reason, and handed back by close(). A BufferedFile that
// goes without close() writes out what it holds back and closes; a failure
// then is lost, as the numbered service allows its callers.
//
// One BufferedFile is used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "numbered/files/numbered_platform.hpp"
#include "services/file.hpp"

namespace cjb {

class BufferedFile {
public:
    // Not open.
    BufferedFile() = default;
    // Takes `file` over, with no block until use_block().
    explicit BufferedFile(File file) : file_(std::move(file)) {}

    ~BufferedFile();
    BufferedFile(BufferedFile&& other) noexcept;
    BufferedFile& operator=(BufferedFile&& other) noexcept;
    BufferedFile(const BufferedFile&) = delete;
    BufferedFile& operator=(const BufferedFile&) = delete;

    bool is_open() const { return file_.is_open(); }
    const std::string& path() const { return file_.path(); }
    // Which file this is: equal for every open of one file.
    FileIdentity identity() const { return identity_of(file_); }

    // Keeps a block of `bytes` (at least 1) from now on: reads fill it
    // ahead of the position, writes gather in it until it is full.
    void use_block(std::size_t bytes);

    // Up to `size` bytes at `offset` into `out`, as written so far: the
    // count, 0 at the end of the file, -1 on failure. The position does not
    // move.
    std::int64_t read_at(std::int64_t offset, char* out, std::size_t size);
    // All of `bytes` at `offset`; false on failure, the bytes before it
    // stay. The position does not move.
    bool write_at(std::int64_t offset, std::string_view bytes);

    // The same at the position, which moves past what was read or written.
    // A write that fails leaves the position where it was and drops what
    // was held back for writing.
    std::int64_t read(char* out, std::size_t size);
    bool write(std::string_view bytes);
    std::int64_t position() const { return block_.position; }
    // Moves the position, writing out first what is held back.
    bool seek(std::int64_t position);

    // The bytes read ahead of the position, reading the next block into it
    // when none are (a block of 64 KiB is taken when there is none): empty
    // at the end of the file, nullopt on failure. They stay valid until the
    // next call; consume() moves the position past some of them, never more
    // than peek() gave.
    std::optional<std::string_view> peek();
    void consume(std::size_t bytes);
    bool has_read_ahead() const { return block_.ahead_begin != block_.ahead_end; }
    void drop_read_ahead() { block_.ahead_begin = block_.ahead_end = 0; }

    // Writes out the bytes held back. On failure they are dropped.
    bool flush();

    // The length in bytes, the bytes held back included; -1 on failure.
    std::int64_t length();

    std::optional<FileError> error() const { return file_.error(); }
    std::optional<File::FailureNote> failure_note() const { return file_.failure_note(); }

    // Writes out what is held back and closes. The first failure seen while
    // the file was open, the last writes and the close included.
    std::optional<FileError> close();

private:
    std::int64_t fill();
    bool put(const char* data, std::size_t size);

    // The block and the position, in one piece, so that a move takes all of
    // it and leaves no block behind.
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t capacity = 0;
        // Read-ahead: bytes[ahead_begin, ahead_end) are the file's bytes from
        // the position on.
        std::size_t ahead_begin = 0;
        std::size_t ahead_end = 0;
        // Write-behind: bytes[0, behind) are the bytes that end at the position.
        std::size_t behind = 0;
        std::int64_t position = 0;
    };

    File file_;
    Block block_;
};

}  // namespace cjb
