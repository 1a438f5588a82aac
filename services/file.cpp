/*
 * Implements File and MappedView over the platform's PlatformFile. Each open, read, write and
 * close first asks the test hooks (injected_failure); a nonzero answer is noted as if the platform
 * had failed with that code. note() keeps only the first failure, and error() turns it into text
 * only when asked. The sequential read() and write() go through read_at() and write_at() at
 * state_.position, and a move hands over the whole State, leaving the source closed.
 */
#include "services/file.hpp"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "services/checks.hpp"
#include "services/file_hooks.hpp"

namespace cjb {
namespace {

// Turns the program's modes into the platform's request: FileAccess::read gives read true and
// write false, FileAccess::write the reverse, read_write both. Only open_existing and
// create_always can come out of here; open_always is reachable through open_with alone.
detail::OpenRequest request_of(OpenMode mode) {
    detail::OpenRequest request;
    request.read = mode.access != FileAccess::write;
    request.write = mode.access != FileAccess::read;
    request.share_read =
        mode.sharing == FileSharing::read || mode.sharing == FileSharing::read_write;
    request.share_write =
        mode.sharing == FileSharing::write || mode.sharing == FileSharing::read_write;
    request.disposition = mode.creation == FileCreation::create_always
                              ? detail::Disposition::create_always
                              : detail::Disposition::open_existing;
    return request;
}

}  // namespace

File::File() = default;

File File::open(std::string_view path, OpenMode mode) { return open_with(path, request_of(mode)); }

File File::open_with(std::string_view path, const detail::OpenRequest& request) {
    File file;
    file.state_.path.assign(path);
    // A hooked failure leaves the File not open with the code noted, so the caller meets it
    // through error() just as it would a refused open.
    if (const auto injected = detail::injected_failure(detail::FileCall::open, file)) {
        file.note(FileOperation::open, injected);
        return file;
    }
    detail::SystemErrorCode code = 0;
    file.state_.platform = detail::PlatformFile::open(path, request, code);
    if (!file.state_.platform) file.note(FileOperation::open, code);
    return file;
}

File::~File() {
#if CJB_CHECKS
    // note_seen is set by error(), failure_note() and close(); a noted failure that none of them
    // was asked for aborts a check build.
    if (state_.note && !state_.note_seen) {
        std::fprintf(stderr,
                     "A File went with a failure nobody asked about (error(), failure_note() or "
                     "close()): %.*s %s, system code %lld\n",
                     static_cast<int>(operation_name(state_.note->operation).size()),
                     operation_name(state_.note->operation).data(), state_.path.c_str(),
                     static_cast<long long>(state_.note->code));
        std::abort();
    }
#endif
    // The platform's close result is discarded here, so a failure of this close is never recorded.
    if (!is_open()) return;
    detail::SystemErrorCode ignored = 0;
    static_cast<void>(state_.platform->close(ignored));
}

// std::exchange leaves `other` with a default State: no platform, empty path, no note, position 0.
File::File(File&& other) noexcept : state_(std::exchange(other.state_, {})) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        // The old state moves into a temporary whose destructor closes it (and checks its note in
        // a check build) before this File takes the other's.
        File gone(std::move(*this));
        state_ = std::exchange(other.state_, {});
    }
    return *this;
}

std::int64_t File::read_at(std::int64_t offset, char* out, std::size_t size) {
    if (!is_open()) return -1;
    if (const auto injected = detail::injected_failure(detail::FileCall::read, *this)) {
        note(FileOperation::read, injected);
        return -1;
    }
    detail::SystemErrorCode code = 0;
    const std::int64_t n = state_.platform->read_at(offset, out, size, code);
    if (n < 0) note(FileOperation::read, code);
    return n;
}

std::int64_t File::read_all_at(std::int64_t offset, char* out, std::size_t size) {
    std::size_t got = 0;
    // One read may return fewer bytes than asked: size 100 with reads of 60 then 40 gives 100; 60
    // then 0 gives 60. A failure part way returns -1 and loses the count.
    while (got < size) {
        const std::int64_t n =
            read_at(offset + static_cast<std::int64_t>(got), out + got, size - got);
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
    detail::SystemErrorCode code = 0;
    if (state_.platform->write_at(offset, bytes.data(), bytes.size(), code)) return true;
    note(FileOperation::write, code);
    return false;
}

std::int64_t File::read(char* out, std::size_t size) {
    const std::int64_t n = read_at(state_.position, out, size);
    // The position moves only by a positive count; the end of the file or a failure leaves it
    // where it was.
    if (n > 0) state_.position += n;
    return n;
}

bool File::write(std::string_view bytes) {
    if (!write_at(state_.position, bytes)) return false;
    state_.position += static_cast<std::int64_t>(bytes.size());
    return true;
}

std::int64_t File::length() {
    if (!is_open()) return -1;
    detail::SystemErrorCode code = 0;
    const std::int64_t length = state_.platform->length(code);
    // No hook is asked here, so only the platform can make measuring fail.
    if (length < 0) note(FileOperation::measure, code);
    return length;
}

MappedView File::map_for_reading(std::size_t size) {
    // A failed map notes nothing, leaving the caller free to read the file instead.
    if (!is_open() || size == 0) return {};
    return MappedView(detail::map_view(native_handle(), size));
}

detail::NativeHandle File::native_handle() const {
    return is_open() ? state_.platform->native_handle() : detail::kNoHandle;
}

std::optional<FileError> File::error() const {
    if (!state_.note) return std::nullopt;
    // note_seen is mutable, so a const query can still mark the failure as asked for.
    state_.note_seen = true;
    return file_error_of(state_.note->operation, state_.path, state_.note->code);
}

std::optional<File::FailureNote> File::failure_note() const {
    state_.note_seen = true;
    return state_.note;
}

std::optional<FileError> File::close() {
    // The real close runs even when a hook answers, and since it is noted first, an injected close
    // code shows only when nothing failed before. The platform object is released either way, so a
    // second close() just returns the kept failure.
    if (is_open()) {
        detail::SystemErrorCode code = 0;
        const auto injected = detail::injected_failure(detail::FileCall::close, *this);
        if (!state_.platform->close(code)) note(FileOperation::close, code);
        if (injected) note(FileOperation::close, injected);
        state_.platform.reset();
    }
    return error();
}

PathKind path_kind(std::string_view path) {
    return path.empty() ? PathKind::nothing : detail::path_kind(path);
}

std::optional<FileError> remove_file(std::string_view path) {
    // A hook's code skips the real removal; nullopt comes back only when the system removed the
    // file.
    detail::SystemErrorCode code = detail::injected_removal_failure(path);
    if (code == 0 && detail::remove_file(path, code)) return std::nullopt;
    return file_error_of(FileOperation::remove, path, code);
}

std::optional<std::uint64_t> free_space_of(std::string_view path) {
    // A hook's answer, none included, replaces the system's.
    if (const detail::FreeSpaceAnswer said = detail::injected_free_space(path); said.said)
        return said.bytes;
    std::uint64_t bytes = 0;
    if (!detail::free_space(path, bytes)) return std::nullopt;
    return bytes;
}

MappedView::~MappedView() {
    // Moved-from or empty views hold null data and unmap nothing.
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
