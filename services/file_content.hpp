// A whole file held in memory at once, for the whole-file split.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "services/file.hpp"
#include "services/page_block.hpp"

namespace cjb {

// Every member owns what it holds, so a FileContent moves as they do.
class FileContent {
public:
    FileContent() = default;

    std::string_view text() const;

    // False once the file has been cut shorter than the content while it was
    // held: the bytes past the new end then read as NUL bytes, not as the
    // file's, and whatever was made of them cannot be trusted.
    bool intact();

private:
    friend std::optional<FileContent> read_file_content(std::string_view path, FileError& error);

    // The file stays open as long as its content is held.
    File file_;
    // A view of the file itself where it can be mapped ...
    MappedView view_;
    // ... else a copy, in memory asked of the system directly.
    PageBlock copy_;
};

// The whole file at `path`, every byte of it, opened for reading only while
// other programs may go on reading and writing it (a live log is held as far
// as it was written when it was measured). The file is mapped into memory,
// so its pages are the page cache's and nothing is copied; where it cannot be
// mapped it is read into a block asked for without the fatal failure of
// exhausted memory: a file that does not fit is an error like a failed read.
// Nullopt with `error` set on failure.
[[nodiscard]] std::optional<FileContent> read_file_content(std::string_view path, FileError& error);

// The failure to report when a content's file was cut short while it was
// held (intact() false).
FileError cut_short_error(std::string_view path);

}  // namespace cjb
