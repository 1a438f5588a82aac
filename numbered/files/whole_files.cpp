// The operations of the numbered-files service that take a path and never
// touch the table of numbers: read_whole_file and write_whole_file.
#include <cstdlib>
#include <string>

#include "services/file.hpp"
#include "numbered/files/numbered_files.hpp"
#include "numbered/files/numbered_table.hpp"

namespace cjb {

std::string read_whole_file(std::string_view path) {
    detail::set_last_file_error(std::nullopt);
    if (path.empty()) return {};
    File file = File::open(path, {FileAccess::read, FileSharing::read});
    const std::int64_t length = file.is_open() ? file.length() : -1;
    if (length < 0) {
        detail::set_last_file_error(file.error());
        return {};
    }
    if (length == 0 || static_cast<std::uint64_t>(length) > std::string().max_size()) return {};
    // A file larger than the memory left gives the empty result rather than
    // the fatal failure that the allocation below would raise.
    void* room = std::malloc(static_cast<std::size_t>(length));
    if (!room) return {};
    std::free(room);

    std::string content(static_cast<std::size_t>(length), '\0');
    // A file that got shorter meanwhile gives what arrived.
    const std::int64_t got = file.read_all_at(0, content.data(), content.size());
    if (got < 0) {
        detail::set_last_file_error(file.error());
        return {};
    }
    content.resize(static_cast<std::size_t>(got));
    return content;
}

bool write_whole_file(std::string_view path, std::initializer_list<std::string_view> contents) {
    detail::set_last_file_error(std::nullopt);
    if (path.empty()) return false;
    File file =
        File::open(path, {FileAccess::write, FileSharing::none, FileCreation::create_always});
    if (!file.is_open()) {
        detail::set_last_file_error(file.error());
        return false;
    }
    for (std::string_view piece : contents) {
        if (!file.write(piece)) break;
    }
    std::optional<FileError> error = file.close();
    if (!error) return true;
    detail::set_last_file_error(std::move(error));
    return false;
}

}  // namespace cjb
