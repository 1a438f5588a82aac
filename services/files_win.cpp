// The platform under the file services, on Windows: the file API with its
// own sharing rules, which hold between processes too. Paths are converted
// to UTF-16 for the W functions by widen (code page 936, and the program's
// own table for four-byte codes), and a path whose full form is beyond the
// classic limit is given in its extended-length form (long_paths.hpp), so
// that inputs and parts in deep folders work on every Windows, whatever its
// long-path setting. No handle opened here is inherited by a process this
// one starts.
#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "services/codepage.hpp"
#include "services/file.hpp"
#include "services/long_paths.hpp"
#include "services/platform_file.hpp"

namespace cjb {

std::optional<std::wstring> system_full_path(const std::wstring& path) {
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return std::nullopt;
    std::wstring full(size, L'\0');
    const DWORD n = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (n == 0 || n >= size) return std::nullopt;
    full.resize(n);
    return full;
}

std::wstring path_for_system(std::string_view path) {
    std::wstring wide = widen(path);
    if (wide.empty()) return wide;
    const std::optional<std::wstring> full = system_full_path(wide);
    if (!full || full->size() < classic_path_limit) return wide;
    return extended_length_path(*full);
}

}  // namespace cjb

namespace cjb::detail {
namespace {

// ReadFile and WriteFile take 32-bit counts: larger requests go in pieces.
constexpr std::size_t max_transfer = std::size_t{1} << 30;

OVERLAPPED at_offset(std::int64_t offset) {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset));
    where.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    return where;
}

}  // namespace

struct PlatformFile::Impl {
    HANDLE handle = INVALID_HANDLE_VALUE;
    // Where the handle's own file pointer stands while this open alone has
    // moved it, by reads and writes at it; -1 once a call that gave an offset,
    // or one that failed, left it unknown. A call that starts there gives no
    // offset (no OVERLAPPED): under wine an offset costs one more request to
    // its server per call, and a split makes two calls a megabyte.
    std::int64_t pointer = 0;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};

PlatformFile::PlatformFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PlatformFile::~PlatformFile() = default;

std::unique_ptr<PlatformFile> PlatformFile::open(std::string_view path, const OpenRequest& request,
                                                 SystemErrorCode& error) {
    auto impl = std::make_unique<Impl>();
    const DWORD access = (request.read ? GENERIC_READ : 0) | (request.write ? GENERIC_WRITE : 0);
    const DWORD share =
        (request.share_read ? FILE_SHARE_READ : 0) | (request.share_write ? FILE_SHARE_WRITE : 0);
    DWORD disposition = OPEN_EXISTING;
    if (request.disposition == Disposition::create_always) disposition = CREATE_ALWAYS;
    if (request.disposition == Disposition::open_always) disposition = OPEN_ALWAYS;
    // Not inherited: no process that this one starts needs its files.
    SECURITY_ATTRIBUTES not_inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};

    const std::wstring wide = path_for_system(path);
    impl->handle = CreateFileW(wide.c_str(), access, share, &not_inherited, disposition,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (impl->handle == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return nullptr;
    }
    return std::unique_ptr<PlatformFile>(new PlatformFile(std::move(impl)));
}

std::int64_t PlatformFile::read_at(std::int64_t offset, char* out, std::size_t size,
                                   SystemErrorCode& error) {
    OVERLAPPED where = at_offset(offset);
    const bool at_pointer = offset == impl_->pointer;
    impl_->pointer = -1;
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min(size, max_transfer));
    if (ReadFile(impl_->handle, out, want, &got, at_pointer ? nullptr : &where)) {
        if (at_pointer) impl_->pointer = offset + got;
        return got;
    }
    const DWORD code = GetLastError();
    // A read at an offset past the end reports the end as an error.
    if (code == ERROR_HANDLE_EOF) return 0;
    error = code;
    return -1;
}

bool PlatformFile::write_at(std::int64_t offset, const char* data, std::size_t size,
                            SystemErrorCode& error) {
    while (size > 0) {
        OVERLAPPED where = at_offset(offset);
        const bool at_pointer = offset == impl_->pointer;
        impl_->pointer = -1;
        const DWORD want = static_cast<DWORD>(std::min(size, max_transfer));
        DWORD put = 0;
        if (!WriteFile(impl_->handle, data, want, &put, at_pointer ? nullptr : &where)) {
            error = GetLastError();
            return false;
        }
        if (at_pointer) impl_->pointer = offset + put;
        if (put == 0) {
            error = ERROR_DISK_FULL;
            return false;
        }
        data += put;
        offset += put;
        size -= put;
    }
    return true;
}

std::int64_t PlatformFile::length(SystemErrorCode& error) {
    LARGE_INTEGER size{};
    if (GetFileSizeEx(impl_->handle, &size)) return size.QuadPart;
    error = GetLastError();
    return -1;
}

NativeHandle PlatformFile::native_handle() const {
    return reinterpret_cast<NativeHandle>(impl_->handle);
}

namespace {

// A page of a view that cannot be read in (a network share gone, a
// removable disk pulled out) raises an exception that would end the
// program. Only files on fixed local disks are mapped; others are read into
// memory, where such a loss is an ordinary read failure.
bool on_fixed_local_disk(HANDLE file) {
    std::wstring path(32768, L'\0');
    const DWORD n = GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0 || n >= path.size()) return false;
    std::wstring_view name(path.data(), n);
    if (name.starts_with(L"\\\\?\\")) name.remove_prefix(4);
    if (name.size() < 3 || name[1] != L':' || name[2] != L'\\')
        return false;  // a share, or unknown
    const wchar_t root[] = {name[0], L':', L'\\', L'\0'};
    return GetDriveTypeW(root) == DRIVE_FIXED;
}

}  // namespace

// While the view lasts, no program can cut the file shorter than it
// (SetEndOfFile fails), so every byte of it stays readable.
ViewHandle map_view(NativeHandle file, std::size_t size) {
    const HANDLE handle = reinterpret_cast<HANDLE>(file);
    if (!on_fixed_local_disk(handle)) return {};
    const HANDLE mapping = CreateFileMappingW(handle, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (!mapping) return {};
    const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, size);
    CloseHandle(mapping);  // the view keeps the mapping alive
    if (!view) return {};
    return {static_cast<const char*>(view), size, -1};
}

void unmap_view(ViewHandle& view) {
    if (view.data) UnmapViewOfFile(view.data);
    view = {};
}

bool view_cut_short(const ViewHandle&) { return false; }

char* reserve_memory(std::size_t size) {
    return static_cast<char*>(
        VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
}

void release_memory(char* data, std::size_t) { VirtualFree(data, 0, MEM_RELEASE); }

bool PlatformFile::close(SystemErrorCode& error) {
    if (impl_->handle == INVALID_HANDLE_VALUE) return true;
    const BOOL closed = CloseHandle(impl_->handle);
    impl_->handle = INVALID_HANDLE_VALUE;
    if (closed) return true;
    error = GetLastError();
    return false;
}

PathKind path_kind(std::string_view path) {
    const DWORD attributes = GetFileAttributesW(path_for_system(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::folder : PathKind::file;
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:  // wildcards, a quote, a colon inside
        case ERROR_BAD_PATHNAME:
        case ERROR_DIRECTORY:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_FILENAME_EXCED_RANGE:
            return PathKind::nothing;
        default:
            return PathKind::unknown;
    }
}

bool remove_file(std::string_view path, SystemErrorCode& error) {
    if (DeleteFileW(path_for_system(path).c_str())) return true;
    error = GetLastError();
    return false;
}

// GetDiskFreeSpaceExW takes a folder, with its backslash at the end (a
// share's root needs it): the folder that holds `path`, made full.
bool free_space(std::string_view path, std::uint64_t& bytes) {
    const std::optional<std::wstring> full = system_full_path(widen(path));
    if (!full) return false;
    const std::size_t cut = full->rfind(L'\\');
    if (cut == std::wstring::npos) return false;
    const std::wstring folder = extended_length_path(std::wstring_view(*full).substr(0, cut + 1));
    ULARGE_INTEGER available{};
    if (!GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr)) return false;
    bytes = available.QuadPart;
    return true;
}

bool is_sharing_conflict(SystemErrorCode code) {
    return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
}

std::string system_reason(SystemErrorCode code) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide(text ? text : L"", n);
    if (text) LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' '))
        wide.pop_back();
    if (auto gbk = narrow(wide); gbk && !gbk->empty()) return *gbk;
    return "error " + std::to_string(code);
}

SystemErrorCode out_of_memory() { return ERROR_NOT_ENOUGH_MEMORY; }
SystemErrorCode ended_early() { return ERROR_HANDLE_EOF; }

}  // namespace cjb::detail
