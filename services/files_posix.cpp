// The platform under the file services, on Linux and other POSIX systems.
//
// POSIX has no sharing modes, so this process keeps its own: every open handle
// records its access and what it lets others do, by device and inode, and an
// open that conflicts with one in place fails with EBUSY. The rules hold among
// the opens of this process only. As on Windows, where no open here lets
// others delete, a file is not removed while an open of it lasts.
//
// A file with no write permission bit counts as read-only for every user, the
// superuser included, as the read-only attribute does on Windows.
//
// Every descriptor is opened close-on-exec: a program this one starts gets
// none of its files.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>

#include "services/file.hpp"
#include "services/platform_file.hpp"

namespace cjb::detail {
namespace {

// One open's claim on a file, linked into the process's list while it lasts.
struct ShareClaim {
    dev_t device = 0;
    ino_t inode = 0;
    bool read = false;
    bool write = false;
    bool share_read = false;
    bool share_write = false;
    ShareClaim* previous = nullptr;
    ShareClaim* next = nullptr;
};

std::mutex g_claims_mutex;
ShareClaim* g_claims = nullptr;  // under g_claims_mutex

bool conflicts(const ShareClaim& held, const ShareClaim& wanted) {
    return (wanted.read && !held.share_read) || (wanted.write && !held.share_write) ||
           (held.read && !wanted.share_read) || (held.write && !wanted.share_write);
}

bool conflicts_with_any(const ShareClaim& wanted) {
    for (const ShareClaim* c = g_claims; c; c = c->next) {
        if (c->device == wanted.device && c->inode == wanted.inode && conflicts(*c, wanted))
            return true;
    }
    return false;
}

void link(ShareClaim& claim) {
    claim.next = g_claims;
    if (g_claims) g_claims->previous = &claim;
    g_claims = &claim;
}

void unlink(ShareClaim& claim) {
    if (claim.previous)
        claim.previous->next = claim.next;
    else
        g_claims = claim.next;
    if (claim.next) claim.next->previous = claim.previous;
    claim.previous = claim.next = nullptr;
}

}  // namespace

struct PlatformFile::Impl {
    int fd = -1;
    ShareClaim claim;
    bool claimed = false;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() {
        if (fd < 0) return;
        SystemErrorCode ignored = 0;
        release(ignored);
    }

    // Gives up the claim and the descriptor; false when close fails.
    bool release(SystemErrorCode& error) {
        {
            std::lock_guard lock(g_claims_mutex);
            if (claimed) unlink(claim);
            claimed = false;
        }
        // Linux releases the descriptor even when close reports a failure:
        // never close it twice.
        const int result = ::close(fd);
        fd = -1;
        if (result == 0) return true;
        error = errno;
        return false;
    }
};

PlatformFile::PlatformFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PlatformFile::~PlatformFile() = default;

std::unique_ptr<PlatformFile> PlatformFile::open(std::string_view path, const OpenRequest& request,
                                                 SystemErrorCode& error) {
    // Everything that allocates comes before the lock.
    auto impl = std::make_unique<Impl>();
    const std::string name(path);
    ShareClaim& claim = impl->claim;
    claim.read = request.read;
    claim.write = request.write;
    claim.share_read = request.share_read;
    claim.share_write = request.share_write;

    int flags = request.read && request.write ? O_RDWR : request.write ? O_WRONLY : O_RDONLY;
    // Non-blocking only while opening, so that a FIFO cannot hang the open.
    flags |= O_NONBLOCK | O_CLOEXEC;

    std::lock_guard lock(g_claims_mutex);
    // Created files need no read-only test, existing ones do: open without
    // O_CREAT first, and create only a missing file.
    bool created = false;
    int fd = ::open(name.c_str(), flags);
    if (fd < 0 && errno == ENOENT && request.disposition != Disposition::open_existing) {
        fd = ::open(name.c_str(), flags | O_CREAT | O_EXCL, 0666);
        created = fd >= 0;
        if (fd < 0 && errno == EEXIST) fd = ::open(name.c_str(), flags);  // created meanwhile
    }
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    auto refuse = [&](int code) {
        ::close(fd);
        error = code;
        return nullptr;
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0) return refuse(errno);
    if (S_ISDIR(st.st_mode)) return refuse(EISDIR);
    if (request.write && !created && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return refuse(EACCES);
    claim.device = st.st_dev;
    claim.inode = st.st_ino;
    if (conflicts_with_any(claim)) return refuse(EBUSY);
    // Emptied only now, so that a refused open leaves the file as it was.
    if (request.disposition == Disposition::create_always && !created && st.st_size != 0 &&
        ::ftruncate(fd, 0) != 0)
        return refuse(errno);
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) return refuse(errno);

    link(claim);
    impl->claimed = true;
    impl->fd = fd;
    return std::unique_ptr<PlatformFile>(new PlatformFile(std::move(impl)));
}

std::int64_t PlatformFile::read_at(std::int64_t offset, char* out, std::size_t size,
                                   SystemErrorCode& error) {
    for (;;) {
        const ssize_t n = ::pread(impl_->fd, out, size, static_cast<off_t>(offset));
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        error = errno;
        return -1;
    }
}

bool PlatformFile::write_at(std::int64_t offset, const char* data, std::size_t size,
                            SystemErrorCode& error) {
    // Large pieces go in calls of a megabyte: one call of a gigabyte takes
    // the kernel far longer than a thousand of a megabyte each.
    constexpr std::size_t kLargestCall = std::size_t{1} << 20;
    while (size > 0) {
        const ssize_t n =
            ::pwrite(impl_->fd, data, std::min(size, kLargestCall), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            return false;
        }
        data += n;
        offset += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::int64_t PlatformFile::length(SystemErrorCode& error) {
    struct stat st {};
    if (::fstat(impl_->fd, &st) == 0) return st.st_size;
    error = errno;
    return -1;
}

bool PlatformFile::close(SystemErrorCode& error) {
    if (impl_->fd < 0) return true;
    return impl_->release(error);
}

NativeHandle PlatformFile::native_handle() const { return impl_->fd < 0 ? kNoHandle : impl_->fd; }

// ---------------------------------------------------------------------------
// Views of files.
//
// Any program can cut a file shorter than a view of it, and touching a page
// of the view past the new end raises SIGBUS, which would end the program in
// the middle of a job. So every view is watched: when SIGBUS falls inside
// one, the handler lays zero-filled memory over the rest of that view and
// marks it cut, and the access goes on. view_cut_short() then tells the
// job that the file changed under it.

namespace {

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

}  // namespace

ViewHandle map_view(NativeHandle file, std::size_t size) {
    // The pages come in as they are read, so that a job asked to stop is
    // not held up reading the whole file first.
    void* view = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, static_cast<int>(file), 0);
    if (view == MAP_FAILED) return {};
    // Read once from front to back: the pages ahead are read early.
    ::madvise(view, size, MADV_SEQUENTIAL);
    const char* data = static_cast<const char*>(view);
    return {data, size, watch_view(data, size)};
}

void unmap_view(ViewHandle& view) {
    if (!view.data) return;
    unwatch_view(view.watch);
    ::munmap(const_cast<char*>(view.data), view.size);
    view = {};
}

bool view_cut_short(const ViewHandle& view) {
    return view.watch >= 0 && g_views[view.watch].cut.load(std::memory_order_acquire);
}

char* reserve_memory(std::size_t size) {
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : static_cast<char*>(p);
}

void release_memory(char* data, std::size_t size) { ::munmap(data, size); }

// ---------------------------------------------------------------------------

PathKind path_kind(std::string_view path) {
    struct stat st {};
    if (::stat(std::string(path).c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? PathKind::folder : PathKind::file;
    switch (errno) {
        case ENOENT:
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return PathKind::nothing;
        default:
            return PathKind::unknown;
    }
}

bool remove_file(std::string_view path, SystemErrorCode& error) {
    const std::string name(path);
    std::lock_guard lock(g_claims_mutex);
    struct stat st {};
    if (::lstat(name.c_str(), &st) == 0) {
        for (const ShareClaim* c = g_claims; c; c = c->next) {
            if (c->device == st.st_dev && c->inode == st.st_ino) {
                error = EBUSY;
                return false;
            }
        }
    }
    if (::unlink(name.c_str()) == 0) return true;
    error = errno;
    return false;
}

bool free_space(std::string_view path, std::uint64_t& bytes) {
    struct statvfs volume {};
    if (::statvfs(std::string(path).c_str(), &volume) != 0) return false;
    bytes = static_cast<std::uint64_t>(volume.f_bavail) * volume.f_frsize;
    return true;
}

// This layer's own sharing rules refuse a conflicting open with EBUSY; a
// program being run refuses to be written with ETXTBSY.
bool is_sharing_conflict(SystemErrorCode code) { return code == EBUSY || code == ETXTBSY; }

std::string system_reason(SystemErrorCode code) {
    char buffer[256];
    // The GNU strerror_r: returns the message, which may or may not be in `buffer`.
    return ::strerror_r(static_cast<int>(code), buffer, sizeof buffer);
}

SystemErrorCode out_of_memory() { return ENOMEM; }
SystemErrorCode ended_early() { return EIO; }

}  // namespace cjb::detail
