#include "tests/e2e/display_scale.hpp"

#include <windows.h>

#include <cmath>
#include <string>

#include "shell/window_description.hpp"
#include "tests/support/window_scale.hpp"

namespace cjb::e2e {
namespace {

// The per-DPI functions, newer than the systems the headers are set to.
struct DpiFunctions {
    UINT(WINAPI* dpi_for_window)(HWND) = nullptr;
    BOOL(WINAPI* adjust_for_dpi)(RECT*, DWORD, BOOL, DWORD, UINT) = nullptr;
};

template <typename Function>
void look_up(const char* name, Function& function) {
    function = reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

DpiFunctions dpi_functions() {
    DpiFunctions f;
    look_up("GetDpiForWindow", f.dpi_for_window);
    look_up("AdjustWindowRectExForDpi", f.adjust_for_dpi);
    return f;
}

RECT design_rect(const shell::ControlRect& r) {
    return {r.left, r.top, r.left + r.width, r.top + r.height};
}

// The DPI the stock objects are made for: the system's.
UINT screen_dpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return static_cast<UINT>(dpi);
}

void check_control(Report& report, Session& session, const shell::ControlDescription& d,
                   UINT dpi) {
    const std::string name = "at " + std::to_string(dpi) + " DPI: " + id_name(d.id);
    const HWND control = session.control(id_of(d.id));
    RECT place{};
    GetWindowRect(control, &place);
    MapWindowPoints(HWND_DESKTOP, session.window(), reinterpret_cast<POINT*>(&place), 2);
    report.check(scale::within_a_pixel(place, design_rect(d.rect), dpi),
                 name + " place is " + utf8(rect_text(design_rect(d.rect))) + " scaled",
                 rect_text(place));

    std::wstring error;
    const auto font = session.font_of(control, error);
    if (!report.check(font && font->has_font, name + " font asked", error)) return;
    LOGFONTW stock{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof stock, &stock);
    const double height = stock.lfHeight * static_cast<double>(dpi) / screen_dpi();
    report.check(std::wstring_view(font->font.lfFaceName) == stock.lfFaceName &&
                     std::abs(font->font.lfHeight - height) <= 0.5,
                 name + " font is the stock GUI font's face at the same size in points", [&] {
                     return std::wstring(font->font.lfFaceName) + L" height " +
                            std::to_wstring(font->font.lfHeight) + L", the stock font's " +
                            stock.lfFaceName + L" " + std::to_wstring(stock.lfHeight);
                 });

    const bool button = d.kind == shell::ControlKind::button;
    if (d.kind != shell::ControlKind::label && !button) return;
    RECT client{};
    GetClientRect(control, &client);
    const std::wstring text = Session::text_of(control);
    std::wstring detail;
    report.check(scale::fits(font->font, text, {client.right, client.bottom}, button, dpi, detail),
                 name + " text " + utf8(quoted(text)) + " fits on one line", detail);
}

}  // namespace

void check_display_scale(Report& report, const Options& options) {
    const UINT dpi = options.dpi;
    const std::string at = "at " + std::to_string(dpi) + " DPI";
    auto session = start(report, options, at);
    if (!session) return;
    const HWND window = session->window();
    const DpiFunctions f = dpi_functions();
    if (!report.check(f.dpi_for_window && f.adjust_for_dpi,
                      at + ": the system has the per-DPI functions", L"some are missing"))
        return;
    // Wine calls every window per-monitor aware, declared so or not: the
    // program's declaration is checked in its image (shell_test.cpp).
    const UINT window_dpi = f.dpi_for_window(window);
    if (!report.check(window_dpi == dpi, at + ": the window is on a display of that DPI",
                      L"on one of " + std::to_wstring(window_dpi)))
        return;

    // The client area at 96 DPI: the outer size there less the frame there.
    RECT frame{};
    f.adjust_for_dpi(&frame, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)), 96);
    const RECT design_client{0, 0, shell::main_width - (frame.right - frame.left),
                             shell::main_height - (frame.bottom - frame.top)};
    RECT client{};
    GetClientRect(window, &client);
    report.check(scale::within_a_pixel(client, design_client, dpi),
                 at + ": the client area is " + utf8(rect_text(design_client)) + " scaled",
                 rect_text(client));

    for (const shell::ControlDescription& d : shell::kControls)
        if (d.kind != shell::ControlKind::dialog_holder) check_control(report, *session, d, dpi);

    RECT outer{};
    GetWindowRect(window, &outer);
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    hold_for_screenshot(report, options, "main-window", outer);
}

}  // namespace cjb::e2e
