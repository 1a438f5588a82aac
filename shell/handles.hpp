// Owners of the platform's handles and objects (windows, icons, fonts,
// registry keys, COM interfaces): one owner, closed or released once; and
// the scoped pairs of GDI (a device context, a paint, a selection), given
// back when the scope ends.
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
    // Lets go of the handle without closing it (the system has closed it).
    Handle release() { return std::exchange(handle_, nullptr); }
    void reset(Handle handle = nullptr) {
        if (handle_) Close(handle_);
        handle_ = handle;
    }

private:
    Handle handle_ = nullptr;
};

inline void destroy_window(HWND window) { ::DestroyWindow(window); }
inline void destroy_icon(HICON icon) { ::DestroyIcon(icon); }
inline void delete_font(HFONT font) { ::DeleteObject(font); }
inline void close_key(HKEY key) { ::RegCloseKey(key); }

using UniqueWindow = UniqueHandle<HWND, destroy_window>;
using UniqueIcon = UniqueHandle<HICON, destroy_icon>;
using UniqueFont = UniqueHandle<HFONT, delete_font>;
using UniqueKey = UniqueHandle<HKEY, close_key>;

// A COM interface pointer with one owner, which releases it once.
template <typename Interface>
class UniqueCom {
public:
    UniqueCom() = default;
    explicit UniqueCom(Interface* pointer) : pointer_(pointer) {}
    ~UniqueCom() { reset(); }

    UniqueCom(const UniqueCom&) = delete;
    UniqueCom& operator=(const UniqueCom&) = delete;
    UniqueCom(UniqueCom&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    UniqueCom& operator=(UniqueCom&& other) noexcept {
        if (this != &other) reset(std::exchange(other.pointer_, nullptr));
        return *this;
    }

    Interface* get() const { return pointer_; }
    Interface* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }
    void reset(Interface* pointer = nullptr) {
        if (Interface* old = std::exchange(pointer_, pointer)) old->Release();
    }
    // Releases what is held and gives the place where a function that hands
    // out an interface (CoCreateInstance, QueryInterface) puts the new one.
    void** put() {
        reset();
        return reinterpret_cast<void**>(&pointer_);
    }

private:
    Interface* pointer_ = nullptr;
};

// A window's device context (the screen's for a null window) for a scope:
// GetDC, and ReleaseDC at its end. Null when the system refuses one.
class ScopedDc {
public:
    explicit ScopedDc(HWND window) : window_(window), dc_(::GetDC(window)) {}
    ~ScopedDc() {
        if (dc_) ::ReleaseDC(window_, dc_);
    }

    ScopedDc(const ScopedDc&) = delete;
    ScopedDc& operator=(const ScopedDc&) = delete;

    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HWND window_;
    HDC dc_;
};

// The painting of a window in WM_PAINT: BeginPaint, and EndPaint at the end
// of the scope.
class ScopedPaint {
public:
    explicit ScopedPaint(HWND window) : window_(window), dc_(::BeginPaint(window, &paint_)) {}
    ~ScopedPaint() { ::EndPaint(window_, &paint_); }

    ScopedPaint(const ScopedPaint&) = delete;
    ScopedPaint& operator=(const ScopedPaint&) = delete;

    HDC dc() const { return dc_; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

// An object (a font) selected into a device context for a scope; the object
// it took the place of is selected again at its end. A null object, or a
// null device context, selects nothing.
class ScopedSelection {
public:
    ScopedSelection(HDC dc, HGDIOBJ object)
        : dc_(dc), old_(dc && object ? ::SelectObject(dc, object) : nullptr) {}
    ~ScopedSelection() {
        if (old_) ::SelectObject(dc_, old_);
    }

    ScopedSelection(const ScopedSelection&) = delete;
    ScopedSelection& operator=(const ScopedSelection&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

}  // namespace cjb::shell
