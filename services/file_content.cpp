#include "services/file_content.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

#include "services/file_handle.hpp"

namespace cjb {
namespace {

detail::SystemErrorCode out_of_memory() {
#ifdef _WIN32
    return ERROR_NOT_ENOUGH_MEMORY;
#else
    return ENOMEM;
#endif
}

FileError error_of(FileOperation operation, std::string_view path, detail::SystemErrorCode code) {
    return FileError{operation, std::string(path), detail::system_reason(code), code};
}

}  // namespace

std::optional<FileContent> read_file_content(std::string_view path, FileError& error) {
    detail::OpenRequest request;
    request.read = true;
    request.share_read = true;
    request.share_write = true;
    detail::SystemErrorCode code = 0;
    const std::unique_ptr<detail::FileHandle> handle = detail::FileHandle::open(path, request, code);
    if (!handle) {
        error = error_of(FileOperation::open, path, code);
        return std::nullopt;
    }
    const std::int64_t length = handle->length(code);
    if (length < 0) {
        error = error_of(FileOperation::measure, path, code);
        return std::nullopt;
    }
    const auto size = static_cast<std::uint64_t>(length);
    FileContent content;
    if (size > SIZE_MAX - 1) {
        error = error_of(FileOperation::read, path, out_of_memory());
        return std::nullopt;
    }
    content.data_.reset(static_cast<char*>(std::malloc(static_cast<std::size_t>(size) + 1)));
    if (!content.data_) {
        error = error_of(FileOperation::read, path, out_of_memory());
        return std::nullopt;
    }
    std::size_t got = 0;
    while (got < size) {
        const std::int64_t n = handle->read_at(static_cast<std::int64_t>(got), content.data_.get() + got,
                                               static_cast<std::size_t>(size) - got, code);
        if (n < 0) {
            error = error_of(FileOperation::read, path, code);
            return std::nullopt;
        }
        if (n == 0) break;  // cut short meanwhile: what is there counts
        got += static_cast<std::size_t>(n);
    }
    content.size_ = got;
    return content;
}

}  // namespace cjb
