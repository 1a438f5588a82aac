// Owning wrappers for the platform's handles: one owner, closed once.
#pragma once

#include <windows.h>

#include <utility>

namespace cjb::shell {

template <typename Handle, auto Close>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    ~UniqueHandle() { reset(); }

    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(std::exchange(other.handle_, nullptr));
        return *this;
    }

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    void reset(Handle handle = nullptr) {
        if (handle_) Close(handle_);
        handle_ = handle;
    }

private:
    Handle handle_ = nullptr;
};

inline void destroy_window(HWND window) { ::DestroyWindow(window); }
inline void destroy_icon(HICON icon) { ::DestroyIcon(icon); }
inline void close_handle(HANDLE handle) { ::CloseHandle(handle); }
inline void delete_font(HFONT font) { ::DeleteObject(font); }

using UniqueWindow = UniqueHandle<HWND, destroy_window>;
using UniqueIcon = UniqueHandle<HICON, destroy_icon>;
using UniqueFont = UniqueHandle<HFONT, delete_font>;
// A kernel object: a thread, an event. Not for INVALID_HANDLE_VALUE results.
using UniqueKernelHandle = UniqueHandle<HANDLE, close_handle>;

}  // namespace cjb::shell
