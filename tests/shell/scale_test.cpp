// The main window made for the scale of the display it is on: every control
// in its place of the 96-DPI description scaled, the stock GUI font's face at
// the same size in points, every caption whole on one line, the icons of the
// sizes the DPI asks for; and all of it made again when the window moves to
// a monitor of another scale. These tests run on a display of 96 DPI and
// again on one of 144 (see CMakeLists.txt).
#include <windows.h>

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>

#include "shell/dpi.hpp"
#include "shell/window_description.hpp"
#include "shell/window_text.hpp"
#include "support/window_scale.hpp"
#include "tests/shell/shell_test_support.hpp"

namespace cjb::shell {
namespace {

using WindowScaleTest = tests::WindowTest;

// Newer than the systems the headers are set to.
constexpr UINT kGetDpiScaledSize = 0x02E4;  // WM_GETDPISCALEDSIZE

std::string rect_text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

// Where a control is in its parent's client area.
RECT client_rect_of(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

LOGFONTW font_of(HWND window) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font;
}

SIZE icon_size(HWND window, WPARAM which) {
    const auto icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, which, 0));
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return {};
    BITMAP bitmap{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return {bitmap.bmWidth, info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2};
}

// The unit list at `dpi`: each choice whole on one line in the field that
// shows it, and the list opened shows every choice whole.
void expect_list_fits(HWND list, const LOGFONTW& font, UINT dpi) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(list, &info));
    const int choices = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
    EXPECT_EQ(choices, static_cast<int>(kUnitChoices.size()));
    SendMessageW(list, CB_SHOWDROPDOWN, TRUE, 0);
    RECT opened{};
    GetClientRect(info.hwndList, &opened);
    const bool shown = IsWindowVisible(info.hwndList);
    SendMessageW(list, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_TRUE(shown) << "the list does not open";
    const auto item_height = static_cast<int>(SendMessageW(info.hwndList, LB_GETITEMHEIGHT, 0, 0));
    EXPECT_GE(opened.bottom, choices * item_height)
        << "the opened list holds fewer than its choices";
    for (int i = 0; i < choices; ++i) {
        const std::wstring choice = scale::list_text(list, i);
        SCOPED_TRACE(std::string(choice.begin(), choice.end()));
        std::wstring detail;
        EXPECT_TRUE(scale::fits_list_field(font, choice, info.rcItem, dpi, detail))
            << std::string(detail.begin(), detail.end());
        const SIZE row{opened.right, item_height};
        EXPECT_TRUE(scale::fits(font, choice, row, false, dpi, detail))
            << "opened: " << std::string(detail.begin(), detail.end());
    }
}

// Everything in the window as it must be at `dpi`.
void expect_made_for(const MainWindow& window, UINT dpi) {
    EXPECT_EQ(window.dpi(), dpi);
    const LOGFONTW stock = scale::stock_gui_font();
    for (const ControlDescription& d : kControls) {
        SCOPED_TRACE("control " + std::to_string(static_cast<int>(d.id)));
        const HWND control = window.control(d.id);
        const RECT place = client_rect_of(control);
        EXPECT_TRUE(scale::within_a_pixel(place, scale::shown_rect(d), dpi))
            << rect_text(place) << " for " << rect_text(scale::shown_rect(d)) << " at 96 DPI";

        const LOGFONTW font = font_of(control);
        EXPECT_EQ(std::wstring(font.lfFaceName), std::wstring(stock.lfFaceName));
        EXPECT_TRUE(scale::is_stock_height_at(font.lfHeight, dpi))
            << "height " << font.lfHeight << ", want " << scale::stock_height_at(dpi)
            << " (the stock font's " << stock.lfHeight << ")";

        if (d.kind == ControlKind::drop_down_list) {
            expect_list_fits(control, font, dpi);
            continue;
        }
        if (d.kind == ControlKind::edit_box) continue;
        RECT client{};
        GetClientRect(control, &client);
        std::wstring detail;
        const SIZE room{client.right, client.bottom};
        EXPECT_TRUE(d.kind == ControlKind::checkbox
                        ? scale::fits_checkbox(font, window_text(control), room, dpi, detail)
                        : scale::fits(font, window_text(control), room,
                                      d.kind == ControlKind::button, dpi, detail))
            << std::string(detail.begin(), detail.end());
    }
    const SIZE large = icon_size(window.handle(), ICON_BIG);
    const SIZE small = icon_size(window.handle(), ICON_SMALL);
    EXPECT_EQ(large.cx, system_metric(SM_CXICON, dpi));
    EXPECT_EQ(large.cy, system_metric(SM_CYICON, dpi));
    EXPECT_EQ(small.cx, system_metric(SM_CXSMICON, dpi));
    EXPECT_EQ(small.cy, system_metric(SM_CYSMICON, dpi));
}

// The client area of the window at 96 DPI: its outer size there less the
// frame there.
SIZE design_client(HWND window) {
    const auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    const auto ex_style = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
    return client_size({main_width, main_height}, style, ex_style, kDesignDpi);
}

// The DPI of the monitor the window is on, as the system tells it; the
// screen's on a system that cannot tell.
UINT monitor_dpi(HWND window) {
    if (const auto dpi = scale::dpi_of_window(window)) return *dpi;
    return scale::screen_dpi();
}

TEST_F(WindowScaleTest, IsMadeForTheDpiOfItsMonitor) {
    const UINT dpi = monitor_dpi(hwnd_);
    // The test's run says which display it is on; a run on another display
    // would pass for the wrong reason.
    if (const char* expected = std::getenv("CJB_EXPECT_DPI")) {
        ASSERT_EQ(dpi, static_cast<UINT>(std::atoi(expected))) << "not the display this run is for";
    }
    expect_made_for(*window_, dpi);

    RECT client{}, outer{};
    GetClientRect(hwnd_, &client);
    GetWindowRect(hwnd_, &outer);
    const SIZE design = design_client(hwnd_);
    EXPECT_TRUE(scale::within_a_pixel(client, {0, 0, design.cx, design.cy}, dpi))
        << "client area " << rect_text(client);
    const double screen_width = GetSystemMetrics(SM_CXSCREEN);
    const double screen_height = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_LE(std::abs(outer.left - (screen_width - (outer.right - outer.left)) / 2), 1.0);
    EXPECT_LE(std::abs(outer.top - (screen_height - (outer.bottom - outer.top)) / 2), 1.0);
    if (dpi == kDesignDpi) {
        EXPECT_EQ(outer.right - outer.left, main_width);
        EXPECT_EQ(outer.bottom - outer.top, main_height);
    }
}

// The system asks the window for its size at the new DPI, then tells it of
// the change with the place it suggests. The system draws the frame, so only
// the size asked for has its client part checked.
TEST_F(WindowScaleTest, MovingToAMonitorOfAnotherScaleMakesEverythingAgain) {
    const UINT start = window_->dpi();
    const auto style = static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_STYLE));
    const auto ex_style = static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_EXSTYLE));
    const SIZE design = design_client(hwnd_);
    for (const UINT dpi : {120u, 192u, 96u, 144u, start}) {
        SCOPED_TRACE("to " + std::to_string(dpi) + " DPI");
        SIZE size{};
        ASSERT_TRUE(SendMessageW(hwnd_, kGetDpiScaledSize, dpi, reinterpret_cast<LPARAM>(&size)));
        const SIZE client = client_size(size, style, ex_style, dpi);
        EXPECT_TRUE(
            scale::within_a_pixel({0, 0, client.cx, client.cy}, {0, 0, design.cx, design.cy}, dpi))
            << "asked for a client area of " << client.cx << "x" << client.cy;

        RECT suggested{40, 30, 40 + size.cx, 30 + size.cy};
        SendMessageW(hwnd_, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        RECT outer{};
        GetWindowRect(hwnd_, &outer);
        EXPECT_TRUE(EqualRect(&outer, &suggested)) << rect_text(outer);
        expect_made_for(*window_, dpi);
    }
}

// The header checkbox: a real checkbox with its tooltip, in the free space of
// the left column at every scale: inside the client area, clear of every
// other control, left-aligned with the labels, and no lower than the split
// buttons' bottom edge (so that it fits the client area of any frame that
// holds the buttons).
TEST_F(WindowScaleTest, TheHeaderCheckboxLiesInTheFreeSpaceOfTheLeftColumn) {
    const HWND box = window_->control(ControlId::header_checkbox);
    const auto style = static_cast<DWORD>(GetWindowLongW(box, GWL_STYLE));
    EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_AUTOCHECKBOX));
    EXPECT_TRUE(style & WS_TABSTOP);
    EXPECT_EQ(window_text(box), L"首行是表头，每个分卷都带上");

    for (const UINT dpi : {window_->dpi(), 192u, 120u, window_->dpi()}) {
        SCOPED_TRACE("at " + std::to_string(dpi) + " DPI");
        SIZE size{};
        ASSERT_TRUE(SendMessageW(hwnd_, kGetDpiScaledSize, dpi, reinterpret_cast<LPARAM>(&size)));
        RECT suggested{40, 30, 40 + size.cx, 30 + size.cy};
        SendMessageW(hwnd_, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        const RECT place = client_rect_of(box);
        RECT client{};
        GetClientRect(hwnd_, &client);
        RECT inside{};
        IntersectRect(&inside, &place, &client);
        EXPECT_TRUE(EqualRect(&inside, &place))
            << rect_text(place) << " outside " << rect_text(client);
        for (const ControlDescription& d : kControls) {
            if (d.id == ControlId::header_checkbox) continue;
            const RECT other = client_rect_of(window_->control(d.id));
            RECT overlap{};
            EXPECT_FALSE(IntersectRect(&overlap, &place, &other))
                << "over control " << static_cast<int>(d.id) << " at " << rect_text(other);
        }
        EXPECT_EQ(place.left, client_rect_of(window_->control(ControlId::path_label)).left);
        EXPECT_EQ(place.left, client_rect_of(window_->control(ControlId::line_count_label)).left);
        EXPECT_LE(place.bottom,
                  client_rect_of(window_->control(ControlId::streaming_button)).bottom);
        EXPECT_LE(place.bottom,
                  client_rect_of(window_->control(ControlId::whole_file_button)).bottom);
    }

    const HWND tip = window_->tooltip(ControlId::header_checkbox);
    ASSERT_NE(tip, nullptr);
    wchar_t text[256] = {};
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(box);
    tool.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(std::wstring(text),
              L"勾选后，文件的第一行作为表头写在每个分卷的开头，不计入行数；引号里的换行不会把一条"
              L"记录拆开（CSV 和 Excel 导出的表格）。");
    EXPECT_EQ(window_->tooltip(ControlId::path_box), nullptr);
}

// The unit list: a drop-down list of 行, MB and 个文件, 行 chosen, in the
// count's row at every scale: as tall as the count box, right of it, clear of
// every other control and of the buttons' column.
TEST_F(WindowScaleTest, TheUnitListReadsOnFromTheCountBox) {
    const HWND list = window_->control(ControlId::unit_list);
    const auto style = static_cast<DWORD>(GetWindowLongW(list, GWL_STYLE));
    EXPECT_EQ(style & 0x3u, static_cast<DWORD>(CBS_DROPDOWNLIST));
    EXPECT_TRUE(style & WS_TABSTOP);
    ASSERT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(scale::list_text(list, 0), L"行");
    EXPECT_EQ(scale::list_text(list, 1), L"MB");
    EXPECT_EQ(scale::list_text(list, 2), L"个文件");
    EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(window_text(list), L"行");

    for (const UINT dpi : {window_->dpi(), 192u, 120u, window_->dpi()}) {
        SCOPED_TRACE("at " + std::to_string(dpi) + " DPI");
        SIZE size{};
        ASSERT_TRUE(SendMessageW(hwnd_, kGetDpiScaledSize, dpi, reinterpret_cast<LPARAM>(&size)));
        RECT suggested{40, 30, 40 + size.cx, 30 + size.cy};
        SendMessageW(hwnd_, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        const RECT place = client_rect_of(list);
        const RECT count = client_rect_of(window_->control(ControlId::line_count_box));
        EXPECT_EQ(place.top, count.top) << rect_text(place) << " beside " << rect_text(count);
        EXPECT_EQ(place.bottom, count.bottom) << rect_text(place) << " beside " << rect_text(count);
        EXPECT_GT(place.left, count.right);
        for (const ControlId button : {ControlId::whole_file_button, ControlId::streaming_button}) {
            EXPECT_LT(place.right, client_rect_of(window_->control(button)).left);
        }
        for (const ControlDescription& d : kControls) {
            if (d.id == ControlId::unit_list) continue;
            const RECT other = client_rect_of(window_->control(d.id));
            RECT overlap{};
            EXPECT_FALSE(IntersectRect(&overlap, &place, &other))
                << "over control " << static_cast<int>(d.id) << " at " << rect_text(other);
        }
    }
}

// A control moved to a place in the description's pixels stays where they
// say when the scale changes.
TEST_F(WindowScaleTest, APlaceGivenInTheDescriptionsPixelsFollowsTheScale) {
    const ControlRect moved{10, 20, 30, 40};
    ASSERT_TRUE(window_->place_control(ControlId::line_count_label, moved));
    for (const UINT dpi : {192u, window_->dpi()}) {
        SCOPED_TRACE("at " + std::to_string(dpi) + " DPI");
        RECT suggested{};
        GetWindowRect(hwnd_, &suggested);
        SendMessageW(hwnd_, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        const RECT place = client_rect_of(window_->control(ControlId::line_count_label));
        EXPECT_TRUE(scale::within_a_pixel(place, scale::design_rect(moved), dpi))
            << rect_text(place);
    }
}

}  // namespace
}  // namespace cjb::shell
