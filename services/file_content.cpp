#include "services/file_content.hpp"

#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#endif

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

#ifndef _WIN32
// On Windows no program can cut a file shorter than a view of it. Here one
// can, and touching a page of the view past the new end raises SIGBUS, which
// would end the program in the middle of a job. So every view held is
// watched: when SIGBUS falls inside one, the handler lays zero-filled memory
// over the rest of that view and marks it cut, and the access goes on. The
// job then learns from intact() that the file changed under it.
struct WatchedView {
    std::atomic<const char*> begin{nullptr};
    std::atomic<std::size_t> size{0};
    std::atomic<bool> cut{false};
};

constexpr int kWatchedViews = 64;
// Marks a slot taken whose view is not yet in place.
const char kClaimed = 0;
WatchedView g_views[kWatchedViews];
struct sigaction g_earlier_handler {};
std::size_t g_page_size = 4096;

void on_bus_error(int signal, siginfo_t* info, void* context) {
    const char* at = static_cast<const char*>(info->si_addr);
    for (WatchedView& view : g_views) {
        const char* begin = view.begin.load(std::memory_order_acquire);
        if (!begin || begin == &kClaimed) continue;
        const std::size_t size = view.size.load(std::memory_order_acquire);
        if (at < begin || at >= begin + size) continue;
        const auto page = reinterpret_cast<std::uintptr_t>(at) & ~(g_page_size - 1);
        char* from = reinterpret_cast<char*>(page);
        const int saved_errno = errno;
        const void* zeros = ::mmap(from, static_cast<std::size_t>(begin + size - from), PROT_READ,
                                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        errno = saved_errno;
        if (zeros == MAP_FAILED) break;  // cannot stand in: the fault takes its course
        view.cut.store(true, std::memory_order_release);
        return;
    }
    // Not a watched view, or no stand-in could be laid: whatever was to
    // happen before happens.
    if ((g_earlier_handler.sa_flags & SA_SIGINFO) && g_earlier_handler.sa_sigaction) {
        g_earlier_handler.sa_sigaction(signal, info, context);
    } else if (g_earlier_handler.sa_handler != SIG_DFL && g_earlier_handler.sa_handler != SIG_IGN) {
        g_earlier_handler.sa_handler(signal);
    } else {
        // The faulting access runs again and ends the program as it would have.
        std::signal(signal, SIG_DFL);
    }
}

int watch_view(const char* begin, std::size_t size) {
    static std::once_flag installed;
    std::call_once(installed, [] {
        g_page_size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = on_bus_error;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &g_earlier_handler);
    });
    for (int i = 0; i < kWatchedViews; ++i) {
        const char* free_slot = nullptr;
        WatchedView& view = g_views[i];
        // Claimed with a placeholder first, so that the handler never sees a
        // begin without its size.
        if (!view.begin.compare_exchange_strong(free_slot, &kClaimed)) continue;
        view.cut.store(false);
        view.size.store(size, std::memory_order_release);
        view.begin.store(begin, std::memory_order_release);
        return i;
    }
    return -1;  // more views at once than ever happen: held unwatched
}

void unwatch_view(int i) {
    if (i < 0) return;
    g_views[i].size.store(0, std::memory_order_release);
    g_views[i].begin.store(nullptr, std::memory_order_release);
}
#endif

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

void FileContent::release() {
    if (!data_) return;
    if (mapped_) {
#ifndef _WIN32
        unwatch_view(watch_);
#endif
        detail::unmap_view(data_, reserved_);
    } else {
#ifdef _WIN32
        VirtualFree(data_, 0, MEM_RELEASE);
#else
        munmap(data_, reserved_);
#endif
    }
    data_ = nullptr;
}

FileContent::~FileContent() { release(); }

FileContent::FileContent(FileContent&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      reserved_(std::exchange(other.reserved_, 0)),
      mapped_(std::exchange(other.mapped_, false)),
      watch_(std::exchange(other.watch_, -1)),
      file_(std::move(other.file_)) {}

FileContent& FileContent::operator=(FileContent&& other) noexcept {
    if (this != &other) {
        FileContent gone(std::move(*this));
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        reserved_ = std::exchange(other.reserved_, 0);
        mapped_ = std::exchange(other.mapped_, false);
        watch_ = std::exchange(other.watch_, -1);
        file_ = std::move(other.file_);
    }
    return *this;
}

bool FileContent::intact() const {
    if (!mapped_) return true;  // a copy cannot change
#ifndef _WIN32
    if (watch_ >= 0 && g_views[watch_].cut.load(std::memory_order_acquire)) return false;
#endif
    detail::SystemErrorCode ignored = 0;
    return file_ && file_->length(ignored) >= static_cast<std::int64_t>(size_);
}

FileError cut_short_error(std::string_view path) {
#ifdef _WIN32
    return error_of(FileOperation::read, path, ERROR_HANDLE_EOF);
#else
    return error_of(FileOperation::read, path, EIO);
#endif
}

std::optional<FileContent> read_file_content(std::string_view path, FileError& error) {
    detail::OpenRequest request;
    request.read = true;
    request.share_read = true;
    request.share_write = true;
    detail::SystemErrorCode code = 0;
    std::unique_ptr<detail::FileHandle> handle = detail::FileHandle::open(path, request, code);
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
    if (size > 0) {
        detail::SystemErrorCode unmapped = 0;
        if (const char* view = handle->map_for_reading(static_cast<std::size_t>(size), unmapped)) {
            content.data_ = const_cast<char*>(view);
            content.size_ = content.reserved_ = static_cast<std::size_t>(size);
            content.mapped_ = true;
#ifndef _WIN32
            content.watch_ = watch_view(view, content.size_);
#endif
            content.file_ = std::move(handle);
            return content;
        }
        // Not every file can be mapped: such a one is read instead.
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
