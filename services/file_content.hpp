// A whole file held in one block of memory, for the whole-file split.
#pragma once

#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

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

private:
    // Room for `bytes` bytes, asked of the system directly; false when it
    // cannot be had.
    bool reserve(std::size_t bytes);

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t reserved_ = 0;

    friend std::optional<FileContent> read_file_content(std::string_view path, FileError& error);
};

// Reads the whole file at `path`, every byte of it, opened for reading only
// while other programs may go on reading and writing it (a live log is read
// as far as it was written when it was measured). The block is asked for
// without the fatal failure of exhausted memory: a file that does not fit is
// an error like a failed read. Nullopt with `error` set on failure.
std::optional<FileContent> read_file_content(std::string_view path, FileError& error);

}  // namespace cjb
