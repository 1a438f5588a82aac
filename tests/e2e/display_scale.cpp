/*
 * Checks the main window at the DPI given in the options. Once the session has started, it
 * confirms that the system has the per-DPI functions and that the window sits on a display of that
 * DPI, and it returns early if either check fails. It then compares the client area with the
 * design size scaled to that DPI. Next it checks each control in shell::kControls for its place,
 * its font and whether its text fits. Last it paints the window, holds it for the "main-window"
 * screenshot and hands over to the unit-list check.
 */
#include "tests/e2e/display_scale.hpp"

#include <windows.h>

#include <optional>
#include <string>

#include "shell/window_description.hpp"
#include "tests/e2e/units.hpp"
#include "tests/support/window_scale.hpp"

namespace cjb::e2e {
namespace {

// AdjustWindowRectExForDpi, looked up at run time as GetDpiForWindow is.
using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

// Checks one control in three steps: its place, its font, then whether its text fits. Edit boxes
// stop after the font check, drop-down lists are checked one choice at a time, and every other
// kind is checked against its client size.
void check_control(Report& report, Session& session, const shell::ControlDescription& d, UINT dpi) {
    const std::string name = "at " + std::to_string(dpi) + " DPI: " + id_name(d.id);
    const HWND control = session.control(id_of(d.id));
    RECT place{};
    GetWindowRect(control, &place);
    // Treats the rectangle as its two corner points and turns them from screen coordinates into
    // the main window's client coordinates.
    MapWindowPoints(HWND_DESKTOP, session.window(), reinterpret_cast<POINT*>(&place), 2);
    report.check(scale::within_a_pixel(place, scale::shown_rect(d), dpi),
                 name + " place is " + utf8(rect_text(scale::shown_rect(d))) + " scaled",
                 rect_text(place));

    std::wstring error;
    const auto font = session.font_of(control, error);
    // The rest reads the font, so a control whose font could not be asked is checked no further.
    if (!report.check(font && font->has_font, name + " font asked", error)) return;
    const LOGFONTW stock = scale::stock_gui_font();
    report.check(std::wstring_view(font->font.lfFaceName) == stock.lfFaceName &&
                     scale::is_stock_height_at(font->font.lfHeight, dpi),
                 name + " font is the stock GUI font's face at the same size in points", [&] {
                     return std::wstring(font->font.lfFaceName) + L" height " +
                            std::to_wstring(font->font.lfHeight) + L", the stock font's " +
                            stock.lfFaceName + L" " + std::to_wstring(stock.lfHeight);
                 });

    const bool button = d.kind == shell::ControlKind::button;
    if (d.kind == shell::ControlKind::edit_box) return;
    if (d.kind == shell::ControlKind::drop_down_list) {
        if (!report.check(font->is_list != 0, name + " is a drop-down list", L"it says it is none"))
            return;
        // If the list gives no count, the count is taken as 0 and no choices are checked.
        const int count = static_cast<int>(ask(control, CB_GETCOUNT).value_or(0));
        for (int i = 0; i < count; ++i) {
            const std::wstring choice = scale::list_text(control, i);
            std::wstring detail;
            report.check(scale::fits_list_field(font->font, choice, font->list_field, dpi, detail),
                         name + " choice " + utf8(quoted(choice)) + " fits its field on one line",
                         detail);
        }
        return;
    }
    RECT client{};
    GetClientRect(control, &client);
    const std::wstring text = Session::text_of(control);
    std::wstring detail;
    // The client rectangle starts at 0,0, so its right and bottom edges are the room's width and
    // height.
    const SIZE room{client.right, client.bottom};
    // Checkboxes go through fits_checkbox. Buttons and any other kind go through fits, with
    // `button` telling the two apart.
    report.check(d.kind == shell::ControlKind::checkbox
                     ? scale::fits_checkbox(font->font, text, room, dpi, detail)
                     : scale::fits(font->font, text, room, button, dpi, detail),
                 name + " text " + utf8(quoted(text)) + " fits on one line", detail);
}

}  // namespace

void check_display_scale(Report& report, const Options& options) {
    const UINT dpi = options.dpi;
    const std::string at = "at " + std::to_string(dpi) + " DPI";
    auto session = start(report, options, at);
    if (!session) return;
    const HWND window = session->window();
    const std::optional<UINT> window_dpi = scale::dpi_of_window(window);
    const auto adjust_for_dpi = scale::user32_function<AdjustForDpi>("AdjustWindowRectExForDpi");
    // Both are needed: the DPI is dereferenced next, and the function is called below.
    if (!report.check(window_dpi && adjust_for_dpi, at + ": the system has the per-DPI functions",
                      L"some are missing"))
        return;
    // Wine calls every window per-monitor aware, declared so or not: the
    // program's declaration is checked in its image (shell_test.cpp).
    if (!report.check(*window_dpi == dpi, at + ": the window is on a display of that DPI",
                      L"on one of " + std::to_wstring(*window_dpi)))
        return;

    // The client area at 96 DPI: the outer size there less the frame there.
    RECT frame{};
    // Adjusting an empty rectangle at 96 DPI leaves just the frame. If it came back as -8,-31,8,8,
    // the frame would be 16 wide and 39 tall, so the design client area would be main_width-16 by
    // main_height-39.
    adjust_for_dpi(&frame, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                   static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)), 96);
    const RECT design_client{0, 0, shell::main_width - (frame.right - frame.left),
                             shell::main_height - (frame.bottom - frame.top)};
    RECT client{};
    GetClientRect(window, &client);
    report.check(scale::within_a_pixel(client, design_client, dpi),
                 at + ": the client area is " + utf8(rect_text(design_client)) + " scaled",
                 rect_text(client));

    for (const shell::ControlDescription& d : shell::kControls)
        check_control(report, *session, d, dpi);

    RECT outer{};
    GetWindowRect(window, &outer);
    // Paints the window and all its children now, so that the screenshot shows them drawn.
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    hold_for_screenshot(report, options, "main-window", outer);
    check_unit_list_opened(report, options, *session, dpi);
}

}  // namespace cjb::e2e
