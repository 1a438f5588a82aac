// win_copy: the plain Windows copy that bench/compare-windows times the
// Windows build against. It reads SOURCE and writes DEST in 1 MiB blocks
// with ReadFile and WriteFile, one buffer allocated once, no other work per
// byte: the floor a Windows program that moves every byte of a file through
// its own memory can reach. Both files are opened as the program's file
// services open theirs (FILE_ATTRIBUTE_NORMAL, no hints), so that the two
// meet the same system.
//
//   win_copy SOURCE DEST
//
// Exit status 0 after a whole copy; 1 when a step failed (the operation, the
// path and the system's reason on standard error); 2 for bad arguments.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr DWORD block_size = DWORD{1} << 20;

// One open file handle, closed once.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (valid()) CloseHandle(handle_);
    }

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

    // Closes the handle now, so that a failure to close is seen; false then.
    bool close() {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return CloseHandle(handle) != 0;
    }

private:
    HANDLE handle_;
};

std::wstring system_reason(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason = n > 0 ? std::wstring(text, n) : L"error " + std::to_wstring(code);
    if (text) LocalFree(text);
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r')) reason.pop_back();
    return reason;
}

// Reports the last error of `operation` on `path`; returns the exit status 1.
int fail(const wchar_t* operation, const wchar_t* path) {
    const std::wstring reason = system_reason(GetLastError());
    std::fwprintf(stderr, L"win_copy: %ls %ls: %ls\n", operation, path, reason.c_str());
    return 1;
}

// Writes all `size` bytes of `data`; false with the system's error set.
bool write_all(HANDLE file, const char* data, DWORD size) {
    while (size > 0) {
        DWORD put = 0;
        if (!WriteFile(file, data, size, &put, nullptr)) return false;
        if (put == 0) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        data += put;
        size -= put;
    }
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fputs("usage: win_copy SOURCE DEST\n", stderr);
        return 2;
    }
    const wchar_t* source_path = argv[1];
    const wchar_t* dest_path = argv[2];

    Handle source(CreateFileW(source_path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!source.valid()) return fail(L"open", source_path);
    Handle dest(CreateFileW(dest_path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!dest.valid()) return fail(L"create", dest_path);

    const auto block = std::make_unique<char[]>(block_size);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(source.get(), block.get(), block_size, &got, nullptr))
            return fail(L"read", source_path);
        if (got == 0) break;
        if (!write_all(dest.get(), block.get(), got)) return fail(L"write", dest_path);
    }
    if (!dest.close()) return fail(L"close", dest_path);
    return 0;
}
