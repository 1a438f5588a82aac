#include "services/file.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "services/file_hooks.hpp"

namespace cjb {
namespace {

detail::OpenRequest request_of(OpenMode mode) {
    detail::OpenRequest request;
    request.read = mode.access != FileAccess::write;
    request.write = mode.access != FileAccess::read;
    request.share_read = mode.sharing == FileSharing::read || mode.sharing == FileSharing::read_write;
    request.share_write = mode.sharing == FileSharing::write || mode.sharing == FileSharing::read_write;
    request.disposition = mode.creation == FileCreation::create_always ? detail::Disposition::create_always
                          : mode.creation == FileCreation::open_always ? detail::Disposition::open_always
                                                                       : detail::Disposition::open_existing;
    return request;
}

}  // namespace

File::File() = default;

File File::open(std::string_view path, OpenMode mode) {
    File file;
    file.path_.assign(path);
    detail::SystemErrorCode code = 0;
    file.platform_ = detail::PlatformFile::open(path, request_of(mode), code);
    if (!file.platform_) file.note(FileOperation::open, code);
    return file;
}

File::~File() {
    if (is_open()) close();
}

File::File(File&& other) noexcept
    : platform_(std::move(other.platform_)),
      path_(std::move(other.path_)),
      note_(std::exchange(other.note_, {})),
      position_(std::exchange(other.position_, 0)),
      block_(std::move(other.block_)),
      capacity_(std::exchange(other.capacity_, 0)),
      ahead_begin_(std::exchange(other.ahead_begin_, 0)),
      ahead_end_(std::exchange(other.ahead_end_, 0)),
      behind_(std::exchange(other.behind_, 0)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        File gone(std::move(*this));
        platform_ = std::move(other.platform_);
        path_ = std::move(other.path_);
        note_ = std::exchange(other.note_, {});
        position_ = std::exchange(other.position_, 0);
        block_ = std::move(other.block_);
        capacity_ = std::exchange(other.capacity_, 0);
        ahead_begin_ = std::exchange(other.ahead_begin_, 0);
        ahead_end_ = std::exchange(other.ahead_end_, 0);
        behind_ = std::exchange(other.behind_, 0);
    }
    return *this;
}

FileIdentity File::identity() const { return platform_ ? platform_->identity() : FileIdentity{}; }

std::int64_t File::read_at(std::int64_t offset, char* out, std::size_t size) {
    if (!is_open()) return -1;
    if (const auto injected = detail::injected_failure(detail::FileCall::read, *this)) {
        note(FileOperation::read, injected);
        return -1;
    }
    flush();  // read as written so far
    detail::SystemErrorCode code = 0;
    const std::int64_t n = platform_->read_at(offset, out, size, code);
    if (n < 0) note(FileOperation::read, code);
    return n;
}

std::int64_t File::read_all_at(std::int64_t offset, char* out, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const std::int64_t n = read_at(offset + static_cast<std::int64_t>(got), out + got, size - got);
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(got);
}

bool File::write_at(std::int64_t offset, std::string_view bytes) {
    if (!is_open()) return false;
    if (const auto injected = detail::injected_failure(detail::FileCall::write, *this)) {
        note(FileOperation::write, injected);
        return false;
    }
    if (!flush()) return false;
    drop_read_ahead();  // it may hold what this replaces
    detail::SystemErrorCode code = 0;
    if (platform_->write_at(offset, bytes.data(), bytes.size(), code)) return true;
    note(FileOperation::write, code);
    return false;
}

std::int64_t File::read(char* out, std::size_t size) {
    if (!is_open()) return -1;
    if (const auto injected = detail::injected_failure(detail::FileCall::read, *this)) {
        note(FileOperation::read, injected);
        return -1;
    }
    if (size == 0) return 0;
    if (!has_read_ahead()) {
        if (!flush()) return -1;
        if (size >= capacity_) {
            // Large reads, and every read without a block, go straight in.
            detail::SystemErrorCode code = 0;
            const std::int64_t n = platform_->read_at(position_, out, size, code);
            if (n < 0) {
                note(FileOperation::read, code);
                return -1;
            }
            position_ += n;
            return n;
        }
        const std::int64_t n = fill();
        if (n <= 0) return n;
    }
    const std::size_t n = std::min(size, ahead_end_ - ahead_begin_);
    std::memcpy(out, block_.get() + ahead_begin_, n);
    consume(n);
    return static_cast<std::int64_t>(n);
}

bool File::write(std::string_view bytes) {
    if (!is_open()) return false;
    if (const auto injected = detail::injected_failure(detail::FileCall::write, *this)) {
        note(FileOperation::write, injected);
        return false;
    }
    drop_read_ahead();  // the bytes written replace what lies past the position
    const std::int64_t start = position_;
    if (put(bytes.data(), bytes.size())) return true;
    behind_ = 0;
    position_ = start;
    return false;
}

bool File::seek(std::int64_t position) {
    const bool flushed = flush();
    drop_read_ahead();
    position_ = position;
    return flushed;
}

void File::use_block(std::size_t bytes) {
    flush();
    drop_read_ahead();
    capacity_ = std::max<std::size_t>(1, bytes);
    block_ = std::make_unique<char[]>(capacity_);
}

std::optional<std::string_view> File::peek() {
    if (!is_open()) return std::nullopt;
    if (!has_read_ahead()) {
        if (!flush()) return std::nullopt;
        if (capacity_ == 0) use_block(std::size_t{64} * 1024);
        const std::int64_t n = fill();
        if (n < 0) return std::nullopt;
    }
    return std::string_view(block_.get() + ahead_begin_, ahead_end_ - ahead_begin_);
}

void File::consume(std::size_t bytes) {
    ahead_begin_ += bytes;
    position_ += static_cast<std::int64_t>(bytes);
}

// Reads the block at the position: the count, 0 at the end, -1 on failure.
std::int64_t File::fill() {
    detail::SystemErrorCode code = 0;
    const std::int64_t n = platform_->read_at(position_, block_.get(), capacity_, code);
    ahead_begin_ = 0;
    ahead_end_ = n > 0 ? static_cast<std::size_t>(n) : 0;
    if (n < 0) note(FileOperation::read, code);
    return n;
}

bool File::flush() {
    if (behind_ == 0) return true;
    const std::size_t n = std::exchange(behind_, 0);
    detail::SystemErrorCode code = 0;
    if (platform_->write_at(position_ - static_cast<std::int64_t>(n), block_.get(), n, code))
        return true;
    note(FileOperation::write, code);
    return false;
}

// Writes `size` bytes at the position through the block. A piece no smaller
// than the block goes to the file directly once the block is written out.
bool File::put(const char* data, std::size_t size) {
    while (size > 0) {
        if (behind_ == 0 && size >= capacity_) {
            detail::SystemErrorCode code = 0;
            if (!platform_->write_at(position_, data, size, code)) {
                note(FileOperation::write, code);
                return false;
            }
            position_ += static_cast<std::int64_t>(size);
            return true;
        }
        const std::size_t n = std::min(size, capacity_ - behind_);
        std::memcpy(block_.get() + behind_, data, n);
        behind_ += n;
        position_ += static_cast<std::int64_t>(n);
        data += n;
        size -= n;
        if (behind_ == capacity_ && !flush()) return false;
    }
    return true;
}

std::int64_t File::length() {
    if (!is_open()) return -1;
    detail::SystemErrorCode code = 0;
    const std::int64_t length = platform_->length(code);
    if (length < 0) {
        note(FileOperation::measure, code);
        return -1;
    }
    // Bytes held back for writing end at the position: they count.
    return behind_ > 0 ? std::max(length, position_) : length;
}

MappedView File::map_for_reading(std::size_t size) {
    if (!is_open() || size == 0) return {};
    return MappedView(detail::map_view(*platform_, size));
}

std::optional<FileError> File::error() const {
    if (!note_) return std::nullopt;
    return file_error_of(note_->operation, path_, note_->code);
}

std::optional<FileError> File::close() {
    if (is_open()) {
        flush();
        detail::SystemErrorCode code = 0;
        if (!platform_->close(code)) note(FileOperation::close, code);
        platform_.reset();
    }
    block_.reset();
    capacity_ = ahead_begin_ = ahead_end_ = behind_ = 0;
    return error();
}

bool file_exists(std::string_view path) { return !path.empty() && detail::path_exists(path); }

MappedView::~MappedView() {
    if (handle_.data) detail::unmap_view(handle_);
}

MappedView::MappedView(MappedView&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}

MappedView& MappedView::operator=(MappedView&& other) noexcept {
    if (this != &other) {
        MappedView gone(std::move(*this));
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

}  // namespace cjb
