#include "services/file_content.hpp"

#include <cstdint>
#include <utility>

namespace cjb {

std::string_view FileContent::text() const { return view_ ? view_.bytes() : copy_.filled(); }

bool FileContent::intact() {
    if (!view_) return true;  // a copy cannot change
    if (view_.cut_short()) return false;
    const std::int64_t length = file_.length();
    if (length >= static_cast<std::int64_t>(view_.bytes().size())) return true;
    // A file that can no longer be measured cannot be trusted either: its
    // failure is taken in as this answer.
    if (length < 0) static_cast<void>(file_.failure_note());
    return false;
}

FileError cut_short_error(std::string_view path) {
    return file_error_of(FileOperation::read, path, detail::ended_early());
}

std::optional<FileContent> read_file_content(std::string_view path, FileError& error) {
    FileContent content;
    content.file_ = File::open(path, {FileAccess::read, FileSharing::read_write});
    File& file = content.file_;
    const std::int64_t length = file.is_open() ? file.length() : -1;
    if (length < 0) {
        error = *file.error();
        return std::nullopt;
    }
    const auto size = static_cast<std::uint64_t>(length);
    if (size > SIZE_MAX - 1) {
        error = file_error_of(FileOperation::read, path, detail::out_of_memory());
        return std::nullopt;
    }
    if (size == 0) return content;
    content.view_ = file.map_for_reading(static_cast<std::size_t>(size));
    if (content.view_) return content;

    // Not every file can be mapped: such a one is read instead.
    content.copy_ = PageBlock::reserve(static_cast<std::size_t>(size));
    if (!content.copy_) {
        error = file_error_of(FileOperation::read, path, detail::out_of_memory());
        return std::nullopt;
    }
    // Cut short meanwhile: what is there counts.
    const std::int64_t got = file.read_all_at(0, content.copy_.data(), content.copy_.size());
    if (got < 0) {
        error = *file.error();
        return std::nullopt;
    }
    content.copy_.set_filled(static_cast<std::size_t>(got));
    return content;
}

}  // namespace cjb
