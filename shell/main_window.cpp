#include "shell/main_window.hpp"

#include <windowsx.h>

#include <optional>

#include "services/codepage.hpp"
#include "shell/child_controls.hpp"
#include "shell/dpi.hpp"
#include "shell/label.hpp"

namespace cjb::shell {
namespace {

constexpr wchar_t kMainClass[] = L"CjbMainWindow";

// WM_GETDPISCALEDSIZE: Windows 10 1703 and later ask it before a change of
// DPI. Newer than the systems the headers are set to.
constexpr UINT kGetDpiScaledSize = 0x02E4;

// The full path of the first file or folder of a drop; nullopt when it holds
// none. The drop's memory is given back either way.
std::optional<std::wstring> first_dropped_path(HDROP drop) {
    std::optional<std::wstring> path;
    if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) > 0) {
        const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
        std::wstring text(length + 1, L'\0');
        text.resize(DragQueryFileW(drop, 0, text.data(), length + 1));
        if (!text.empty()) path = std::move(text);
    }
    DragFinish(drop);
    return path;
}

}  // namespace

bool MainWindow::register_class(HINSTANCE instance) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    if (GetClassInfoExW(instance, kMainClass, &wc)) return true;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kMainClass;
    return RegisterClassExW(&wc) != 0;
}

std::unique_ptr<MainWindow> MainWindow::create(HINSTANCE instance, HWND owner) {
    if (!register_class(instance) || !register_label_class(instance)) return nullptr;
    std::unique_ptr<MainWindow> self(new MainWindow());
    // Made where it goes at 96 DPI; once it knows the monitor it is on, it
    // takes its size and place for that monitor's DPI (on_create).
    const int left = (GetSystemMetrics(SM_CXSCREEN) - main_width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - main_height) / 2;
    // WS_EX_APPWINDOW: the window is owned by an invisible tool window, and
    // without it would have no taskbar button to come back to when minimised.
    // WS_EX_ACCEPTFILES: files dropped anywhere on it, on its controls too,
    // come to it.
    HWND window = CreateWindowExW(WS_EX_APPWINDOW | WS_EX_ACCEPTFILES, kMainClass,
                                  widen(main_caption).c_str(),
                                  WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, left,
                                  top, main_width, main_height, owner, nullptr, instance,
                                  self.get());
    if (!window) return nullptr;
    return self;
}

MainWindow::~MainWindow() {
    if (window_) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

void MainWindow::set_click_handler(ControlId id, std::function<void()> handler) {
    click_handlers_[index_of(id)] = std::move(handler);
}

void MainWindow::set_drop_handler(std::function<void(std::wstring_view)> handler) {
    drop_handler_ = std::move(handler);
}

void MainWindow::set_close_guard(std::function<bool()> may_close) {
    close_guard_ = std::move(may_close);
}

void MainWindow::set_message_handler(UINT message, std::function<void()> handler) {
    for (auto& [number, existing] : message_handlers_) {
        if (number == message) {
            existing = std::move(handler);
            return;
        }
    }
    message_handlers_.emplace_back(message, std::move(handler));
}

LRESULT CALLBACK MainWindow::window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        auto* self = static_cast<MainWindow*>(create->lpCreateParams);
        self->window_ = self->handle_value_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wparam, lparam);
    return self->on_message(message, wparam, lparam);
}

LRESULT MainWindow::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CREATE:
            return on_create() ? 0 : -1;
        case WM_COMMAND:
            on_command(LOWORD(wparam), HIWORD(wparam));
            return 0;
        case WM_CLOSE:
            if (!on_close()) return 0;
            break;
        case WM_ACTIVATE:
            focus_.on_activation(LOWORD(wparam) != WA_INACTIVE);
            return 0;
        case WM_DPICHANGED:
            on_dpi_changed(LOWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
            return 0;
        case kGetDpiScaledSize:
            return on_get_dpi_scaled_size(static_cast<UINT>(wparam),
                                          *reinterpret_cast<SIZE*>(lparam));
        case WM_DROPFILES:
            on_drop_files(reinterpret_cast<HDROP>(wparam));
            return 0;
        case WM_NCDESTROY: {
            HWND window = window_;
            on_destroy();
            return DefWindowProcW(window, message, wparam, lparam);
        }
    }
    for (const auto& [number, handler] : message_handlers_) {
        if (number == message && handler) {
            handler();
            return 0;
        }
    }
    return DefWindowProcW(window_, message, wparam, lparam);
}

bool MainWindow::on_create() {
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window_, GWLP_HINSTANCE));
    const DWORD style = static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE));
    const DWORD ex_style = static_cast<DWORD>(GetWindowLongW(window_, GWL_EXSTYLE));
    design_client_ = client_size({main_width, main_height}, style, ex_style, kDesignDpi);
    dpi_ = dpi_of_window(window_);
    font_.reset(create_gui_font(dpi_));
    if (!font_) return false;
    const int edit_height = unscaled_up(edit_height_for(font_.get(), dpi_), dpi_);
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        const ControlDescription& d = kControls[i];
        layout_[i] = d.rect;
        if (d.kind == ControlKind::edit_box && layout_[i].height < edit_height) {
            layout_[i].height = edit_height;
        }
        controls_[i] = create_control(window_, instance, d, placed(i));
        if (!controls_[i]) return false;
        // A tooltip that the platform refuses leaves the control as it is.
        if (d.tip) tooltips_[i] = create_tooltip(window_, instance, controls_[i], d.tip, dpi_);
    }
    // Centred on the whole screen, not the work area.
    const SIZE outer = outer_size_at(dpi_);
    SetWindowPos(window_, nullptr, (GetSystemMetrics(SM_CXSCREEN) - outer.cx) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - outer.cy) / 2, outer.cx, outer.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    alive_ = true;
    return true;
}

SIZE MainWindow::outer_size_at(UINT dpi) const {
    const DWORD style = static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE));
    const DWORD ex_style = static_cast<DWORD>(GetWindowLongW(window_, GWL_EXSTYLE));
    return outer_size({scaled(design_client_.cx, dpi), scaled(design_client_.cy, dpi)}, style,
                      ex_style, dpi);
}

ControlRect MainWindow::placed(std::size_t i) const { return scaled(layout_[i], dpi_); }

void MainWindow::apply_font_and_icons() {
    SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    for (HWND control : controls_) {
        // Not redrawn here: the controls are not shown yet, or the window is
        // redrawn whole after a change of DPI.
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    }
    for (HWND tip : tooltips_) {
        if (!tip) continue;
        SendMessageW(tip, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
        set_tooltip_width(tip, dpi_);
    }
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window_, GWLP_HINSTANCE));
    const auto load_icon = [&](int width_metric, int height_metric) {
        return static_cast<HICON>(LoadImageW(instance, L"DEFAULT_ICON", IMAGE_ICON,
                                             system_metric(width_metric, dpi_),
                                             system_metric(height_metric, dpi_), 0));
    };
    // The window lets go of the old icons before they are destroyed.
    UniqueIcon large(load_icon(SM_CXICON, SM_CYICON));
    UniqueIcon small(load_icon(SM_CXSMICON, SM_CYSMICON));
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large.get()));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
    large_icon_ = std::move(large);
    small_icon_ = std::move(small);
}

void MainWindow::show() {
    apply_font_and_icons();
    for (HWND control : controls_) ShowWindow(control, SW_SHOWNA);
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
    SetFocus(control(kTabOrder.front()));
}

// The window has moved to a monitor of another scale, or the scale has
// changed: everything is made again for the new DPI, and the window takes
// the place the system suggests (its size there is the one this window gave
// in WM_GETDPISCALEDSIZE, where the system asks).
void MainWindow::on_dpi_changed(UINT dpi, const RECT& suggested) {
    UniqueFont font(create_gui_font(dpi));
    if (font) {
        dpi_ = dpi;
        for (std::size_t i = 0; i < kControls.size(); ++i) {
            const ControlRect r = placed(i);
            MoveWindow(controls_[i], r.left, r.top, r.width, r.height, FALSE);
        }
        // The controls let go of the old font before it is deleted.
        std::swap(font_, font);
        apply_font_and_icons();
    }
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    RedrawWindow(window_, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// Asked before a change of DPI: the window's outer size at the new DPI is
// its client area scaled plus the frame at that DPI, which the system's own
// guess (the whole window scaled) misses by a few pixels.
bool MainWindow::on_get_dpi_scaled_size(UINT dpi, SIZE& size) const {
    size = outer_size_at(dpi);
    return true;
}

void MainWindow::on_drop_files(HDROP drop) {
    const std::optional<std::wstring> path = first_dropped_path(drop);
    if (!path || !window_ || !IsWindowEnabled(window_) || !drop_handler_) return;
    drop_handler_(*path);
}

void MainWindow::release_icons() {
    large_icon_.reset();
    small_icon_.reset();
}

void MainWindow::on_command(int id, int code) {
    if (code != BN_CLICKED) return;
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        const ControlKind kind = kControls[i].kind;
        if (static_cast<int>(kControls[i].id) == id && (kind == ControlKind::button || kind == ControlKind::checkbox)) {
            if (click_handlers_[i]) click_handlers_[i]();
            return;
        }
    }
}

bool MainWindow::on_close() {
    if (!close_guard_) return true;
    if (asking_to_close_) return false;
    asking_to_close_ = true;
    const bool may_close = close_guard_();
    asking_to_close_ = false;
    return may_close;
}

void MainWindow::on_destroy() {
    alive_ = false;
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    window_ = nullptr;
    controls_.fill(nullptr);
    tooltips_.fill(nullptr);
    PostQuitMessage(0);
}

bool MainWindow::pre_translate(const MSG& message) {
    // With no control focused, keys arrive at the window as system keys; a
    // system key without Alt held (bit 29 clear) is an ordinary key.
    const bool plain_key = message.message == WM_KEYDOWN ||
                           (message.message == WM_SYSKEYDOWN && !(message.lParam & (1 << 29)));
    if (!plain_key || !window_) return false;
    if (message.hwnd != window_ && !IsChild(window_, message.hwnd)) return false;
    if (message.wParam == VK_RETURN) return on_enter(message);
    if (message.wParam != VK_ESCAPE && message.wParam != VK_TAB) return false;
    // A control that asks for the key gets it.
    HWND focus = GetFocus();
    if (focus) {
        const LRESULT wants = SendMessageW(focus, WM_GETDLGCODE, message.wParam,
                                           reinterpret_cast<LPARAM>(&message));
        const LRESULT key_flag = message.wParam == VK_TAB ? DLGC_WANTTAB : 0;
        if (wants & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE | key_flag)) return false;
    }
    if (message.wParam == VK_ESCAPE) {
        SendMessageW(window_, WM_CLOSE, 0, 0);
    } else {
        focus_.move(GetKeyState(VK_SHIFT) < 0);
    }
    return true;
}

bool MainWindow::on_enter(const MSG& message) {
    // Pressed once however long the key is held, as Space presses it once.
    const bool repeated = (message.lParam & (1 << 30)) != 0;
    const HWND focus = GetFocus();
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        if (controls_[i] != focus || kControls[i].kind != ControlKind::button) continue;
        if (!repeated && IsWindowEnabled(focus)) {
            const int id = static_cast<int>(kControls[i].id);
            SendMessageW(window_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(focus));
        }
        return true;
    }
    return false;  // the boxes take Enter as they always did
}

bool MainWindow::enable_control(ControlId id, bool enabled) {
    HWND target = control(id);
    if (!target) return false;
    focus_.enable(target, enabled);
    return true;
}

void MainWindow::show_failure_box(std::string_view text) { show_failure_box(widen(text)); }

void MainWindow::show_failure_box(std::wstring_view text) {
    if (!window_) return;
    MessageBoxW(window_, std::wstring(text).c_str(), widen(main_caption).c_str(),
                MB_ICONHAND | MB_OK);
}

void MainWindow::show_refusal_box(std::string_view text, ControlId box) {
    if (!window_) return;
    MessageBoxW(window_, widen(text).c_str(), widen(main_caption).c_str(), MB_ICONWARNING | MB_OK);
    if (!window_) return;
    focus_.give(control(box));
}

void MainWindow::show_warning_box(std::string_view text) {
    if (!window_) return;
    MessageBoxW(window_, widen(text).c_str(), widen(main_caption).c_str(), MB_ICONWARNING | MB_OK);
}

bool MainWindow::place_control(ControlId id, const ControlRect& design) {
    const std::size_t i = index_of(id);
    layout_[i] = design;
    if (!controls_[i]) return false;
    const ControlRect r = placed(i);
    MoveWindow(controls_[i], r.left, r.top, r.width, r.height, TRUE);
    return true;
}

}  // namespace cjb::shell
