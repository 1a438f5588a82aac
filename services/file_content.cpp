#include "services/file_content.hpp"

#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>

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

// The block comes straight from the system, not from the heap, and goes
// back to it whole when the content is dropped.
bool FileContent::reserve(std::size_t bytes) {
    const std::size_t size = bytes ? bytes : 1;
#ifdef _WIN32
    data_ = static_cast<char*>(VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
#else
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    data_ = p == MAP_FAILED ? nullptr : static_cast<char*>(p);
#endif
    reserved_ = data_ ? size : 0;
    return data_ != nullptr;
}

FileContent::~FileContent() {
    if (!data_) return;
#ifdef _WIN32
    VirtualFree(data_, 0, MEM_RELEASE);
#else
    munmap(data_, reserved_);
#endif
}

FileContent::FileContent(FileContent&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      reserved_(std::exchange(other.reserved_, 0)) {}

FileContent& FileContent::operator=(FileContent&& other) noexcept {
    if (this != &other) {
        FileContent gone(std::move(*this));
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        reserved_ = std::exchange(other.reserved_, 0);
    }
    return *this;
}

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
    if (!content.reserve(static_cast<std::size_t>(size))) {
        error = error_of(FileOperation::read, path, out_of_memory());
        return std::nullopt;
    }
    std::size_t got = 0;
    while (got < size) {
        const std::int64_t n = handle->read_at(static_cast<std::int64_t>(got), content.data_ + got,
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
