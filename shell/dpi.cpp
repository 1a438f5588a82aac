/*
 * Scales the window's 96-DPI description to a monitor's DPI and converts between client and outer
 * window sizes. On first use, functions() looks up user32's four per-DPI entry points by name,
 * once. Each caller checks the pointer it needs and falls back to the system-wide call when it is
 * null. dpi_of_window falls back to system_dpi, which falls back to the screen's LOGPIXELSY and
 * then to 96.
 */
#include "shell/dpi.hpp"

#include "shell/handles.hpp"

namespace cjb::shell {
namespace {

// The per-DPI functions of user32, where the system has them.
struct DpiFunctions {
    UINT(WINAPI* dpi_for_window)(HWND) = nullptr;
    UINT(WINAPI* dpi_for_system)() = nullptr;
    int(WINAPI* metrics_for_dpi)(int, UINT) = nullptr;
    BOOL(WINAPI* adjust_for_dpi)(RECT*, DWORD, BOOL, DWORD, UINT) = nullptr;
};

template <typename Function>
void look_up(HMODULE module, const char* name, Function& function) {
    // Through void*: FARPROC and the function's own type are different types.
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

const DpiFunctions& functions() {
    // The lambda runs once, on the first call, and C++ makes that first run thread-safe; every
    // later call shares its result.
    static const DpiFunctions found = [] {
        DpiFunctions f;
        if (HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
            look_up(user32, "GetDpiForWindow", f.dpi_for_window);
            look_up(user32, "GetDpiForSystem", f.dpi_for_system);
            look_up(user32, "GetSystemMetricsForDpi", f.metrics_for_dpi);
            look_up(user32, "AdjustWindowRectExForDpi", f.adjust_for_dpi);
        }
        return f;
    }();
    return found;
}

// The frame around a client area at `dpi`: how far each edge of the window
// lies outside the client area's.
RECT frame(DWORD style, DWORD ex_style, UINT dpi) {
    // Adjusting an empty rectangle at 0,0 leaves only the frame: left and top come out negative,
    // right and bottom positive.
    RECT r{0, 0, 0, 0};
    if (functions().adjust_for_dpi) {
        functions().adjust_for_dpi(&r, style, FALSE, ex_style, dpi);
    } else {
        AdjustWindowRectEx(&r, style, FALSE, ex_style);
    }
    return r;
}

}  // namespace

// MulDiv rounds to the nearest pixel: 7 at 120 DPI is 8.75, so 9.
int scaled(int design, UINT dpi) { return MulDiv(design, static_cast<int>(dpi), kDesignDpi); }

int unscaled_up(int pixels, UINT dpi) {
    const int d = static_cast<int>(dpi);
    // Ceiling division: 16 pixels at 144 DPI gives (1536 + 143) / 144 = 11, where 16 × 96 / 144 is
    // 10.67.
    return (pixels * static_cast<int>(kDesignDpi) + d - 1) / d;
}

ControlRect scaled(const ControlRect& design, UINT dpi) {
    const int left = scaled(design.left, dpi);
    const int top = scaled(design.top, dpi);
    // Width and height come from the rounded far edges, so one control's right edge stays equal to
    // the next one's left edge at any DPI.
    return {left, top, scaled(design.left + design.width, dpi) - left,
            scaled(design.top + design.height, dpi) - top};
}

UINT dpi_of_window(HWND window) {
    if (functions().dpi_for_window) {
        // GetDpiForWindow gives 0 for a handle that is not a window, so a zero falls through to
        // the system's DPI.
        if (const UINT dpi = functions().dpi_for_window(window)) return dpi;
    }
    return system_dpi();
}

UINT system_dpi() {
    if (functions().dpi_for_system) return functions().dpi_for_system();
    const ScopedDc screen(nullptr);
    // A refused screen DC, or a zero reading, yields 96.
    const int dpi = screen ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
    return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

int system_metric(int index, UINT dpi) {
    if (functions().metrics_for_dpi) return functions().metrics_for_dpi(index, dpi);
    return GetSystemMetrics(index);
}

SIZE outer_size(SIZE client, DWORD style, DWORD ex_style, UINT dpi) {
    const RECT f = frame(style, ex_style, dpi);
    // The frame's total thickness is right minus left, the negative left adding in: a frame of -8
    // and 8 adds 16.
    return {client.cx + (f.right - f.left), client.cy + (f.bottom - f.top)};
}

SIZE client_size(SIZE outer, DWORD style, DWORD ex_style, UINT dpi) {
    const RECT f = frame(style, ex_style, dpi);
    return {outer.cx - (f.right - f.left), outer.cy - (f.bottom - f.top)};
}

HFONT create_gui_font(UINT dpi) {
    LOGFONTW font{};
    if (!GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font)) return nullptr;
    const int from = static_cast<int>(system_dpi());
    // The stock font is sized for the system DPI, so it is scaled by dpi over that: a height of
    // -12 at 96 becomes -18 at 144. A zero width stays zero.
    font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi), from);
    font.lfWidth = MulDiv(font.lfWidth, static_cast<int>(dpi), from);
    return CreateFontIndirectW(&font);
}

}  // namespace cjb::shell
