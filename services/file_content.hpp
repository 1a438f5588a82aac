// A whole file held in one block of memory, for the whole-file split.
#pragma once

#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include "services/file_handle.hpp"
#include "services/files.hpp"

namespace cjb {

class FileContent {
public:
    FileContent() = default;
    ~FileContent();
    FileContent(FileContent&& other) noexcept;
    FileContent& operator=(FileContent&& other) noexcept;
    FileContent(const FileContent&) = delete;
    FileContent& operator=(const FileContent&) = delete;

    std::string_view text() const { return {data_, size_}; }

    // False once the file has been cut shorter than the content while it was
    // held: the bytes past the new end then read as NUL bytes, not as the
    // file's, and whatever was made of them cannot be trusted.
    bool intact() const;

private:
    // Room for `bytes` bytes, asked of the system directly; false when it
    // cannot be had.
    bool reserve(std::size_t bytes);
    void release();

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t reserved_ = 0;
    // A view of the file itself rather than a copy of it.
    bool mapped_ = false;
    // Where a mapped view is watched for the file being cut short; -1 when
    // it is not (see file_content.cpp).
    int watch_ = -1;
    // The file stays open as long as its content is held.
    std::unique_ptr<detail::FileHandle> file_;

    friend std::optional<FileContent> read_file_content(std::string_view path, FileError& error);
};

// The whole file at `path`, every byte of it, opened for reading only while
// other programs may go on reading and writing it (a live log is held as far
// as it was written when it was measured). The file is mapped into memory,
// so its pages are the page cache's and nothing is copied; where it cannot be
// mapped it is read into a block asked for without the fatal failure of
// exhausted memory: a file that does not fit is an error like a failed read.
// Nullopt with `error` set on failure.
std::optional<FileContent> read_file_content(std::string_view path, FileError& error);

// The failure to report when a content's file was cut short while it was
// held (intact() false).
FileError cut_short_error(std::string_view path);

}  // namespace cjb
