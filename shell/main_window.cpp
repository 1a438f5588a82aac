/*
 * Implements the main window: create registers its class and the label class, then passes the
 * object to CreateWindowExW so that window_proc ties the handle to it at WM_NCCREATE and routes
 * later messages to on_message. on_message handles creation, commands, closing, activation, DPI
 * changes, drops and destruction itself, then tries the registered message handlers, then the
 * default procedure. Destruction clears the tie and ends the message loop, while the object
 * outlives its window.
 */
#include "shell/main_window.hpp"

#include <optional>

#include "services/codepage.hpp"
#include "shell/incoming_paths.hpp"
#include "shell/label.hpp"
#include "shell/window_boxes.hpp"

namespace cjb::shell {
namespace {

constexpr wchar_t kMainClass[] = L"CjbMainWindow";

// WM_GETDPISCALEDSIZE: Windows 10 1703 and later ask it before a change of
// DPI. Newer than the systems the headers are set to.
constexpr UINT kGetDpiScaledSize = 0x02E4;

// Whether a control's handler answers its notification `code`: a click on a
// button or a checkbox, a new choice in a list. A list also tells of its
// opening, closing and focus, which no handler needs.
bool answers(ControlKind kind, int code) {
    switch (kind) {
        case ControlKind::button:
        case ControlKind::checkbox:
            return code == BN_CLICKED;
        case ControlKind::drop_down_list:
            return code == CBN_SELCHANGE;
        case ControlKind::label:
        case ControlKind::edit_box:
            break;
    }
    return false;
}

}  // namespace

bool MainWindow::register_class(HINSTANCE instance) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    if (GetClassInfoExW(instance, kMainClass, &wc)) return true;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The class brush takes a system colour index plus one, as the platform expects, so the
    // background is the button-face colour.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kMainClass;
    return RegisterClassExW(&wc) != 0;
}

std::unique_ptr<MainWindow> MainWindow::create(HINSTANCE instance, HWND owner) {
    if (!register_class(instance) || !register_label_class(instance)) return nullptr;
    // Not make_unique: the constructor is private.
    std::unique_ptr<MainWindow> self(new MainWindow());
    // Made where it goes at 96 DPI; once it knows the monitor it is on, it
    // takes its size and place for that monitor's DPI (on_create).
    const int left = (GetSystemMetrics(SM_CXSCREEN) - main_width) / 2;
    // For example, a 400-pixel-wide window on a 1920-pixel screen starts at (1920 − 400) / 2 =
    // 760.
    const int top = (GetSystemMetrics(SM_CYSCREEN) - main_height) / 2;
    // WS_EX_APPWINDOW: the window is owned by an invisible tool window, and
    // without it would have no taskbar button to come back to when minimised.
    // WS_EX_ACCEPTFILES: files dropped anywhere on it, on its controls too,
    // come to it.
    HWND window = CreateWindowExW(
        WS_EX_APPWINDOW | WS_EX_ACCEPTFILES, kMainClass, widen(main_caption).c_str(),
        WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, left, top, main_width,
        main_height, owner, nullptr, instance, self.get());
    // A refused creation, WM_CREATE's -1 included, returns null, and self then deletes the object.
    if (!window) return nullptr;
    return self;
}

MainWindow::~MainWindow() {
    if (window_) {
        // The tie is cleared before DestroyWindow, so the messages of the destruction,
        // WM_NCDESTROY included, go to the default procedure and never reach an object being
        // destroyed.
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

void MainWindow::show() {
    layout_.apply_font_and_icons();
    // SW_SHOWNA shows each control without activating it, before the window itself appears.
    for (HWND control : layout_.controls()) ShowWindow(control, SW_SHOWNA);
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
    SetFocus(control(kTabOrder.front()));
}

void MainWindow::release_icons() { layout_.release_icons(); }

void MainWindow::set_click_handler(ControlId id, std::function<void()> handler) {
    control_handlers_[index_of(id)] = std::move(handler);
}

void MainWindow::set_choice_handler(ControlId id, std::function<void()> handler) {
    control_handlers_[index_of(id)] = std::move(handler);
}

void MainWindow::set_drop_handler(std::function<void(std::wstring_view)> handler) {
    drop_handler_ = std::move(handler);
}

void MainWindow::set_close_guard(std::function<bool()> may_close) {
    close_guard_ = std::move(may_close);
}

void MainWindow::set_message_handler(UINT message, std::function<void()> handler) {
    // A message already registered keeps its place in the list and takes the new handler.
    for (auto& [number, existing] : message_handlers_) {
        if (number == message) {
            existing = std::move(handler);
            return;
        }
    }
    message_handlers_.emplace_back(message, std::move(handler));
}

bool MainWindow::enable_control(ControlId id, bool enabled) {
    HWND target = control(id);
    if (!target) return false;
    keys_.enable(target, enabled);
    return true;
}

void MainWindow::show_failure_box(std::string_view text) { show_failure_box(widen(text)); }

void MainWindow::show_failure_box(std::wstring_view text) {
    show_box(window_, BoxIcon::stop, text);
}

void MainWindow::show_refusal_box(std::string_view text, ControlId box) {
    show_box(window_, BoxIcon::warning, widen(text));
    // The window may have gone while the box was open.
    if (window_) keys_.give(control(box));
}

void MainWindow::show_warning_box(std::string_view text) {
    show_box(window_, BoxIcon::warning, widen(text));
}

bool MainWindow::ask_yes_no(std::string_view text) {
    return shell::ask_yes_no(window_, widen(text));
}

LRESULT CALLBACK MainWindow::window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // WM_NCCREATE carries the object; messages before it find no tie and go to the default
    // procedure below.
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
            // Returning -1 makes CreateWindowExW fail and return null.
            return on_create() ? 0 : -1;
        case WM_COMMAND:
            on_command(LOWORD(wparam), HIWORD(wparam));
            return 0;
        case WM_CLOSE:
            // Returning 0 keeps the window; breaking out lets the default procedure destroy it.
            if (!on_close()) return 0;
            break;
        case WM_ACTIVATE:
            keys_.on_activation(LOWORD(wparam) != WA_INACTIVE);
            return 0;
        case WM_DPICHANGED:
            // The low word of wparam is the new DPI, and lparam points to the size and place the
            // platform suggests for it.
            layout_.on_dpi_changed(LOWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
            return 0;
        case kGetDpiScaledSize:
            return layout_.on_get_dpi_scaled_size(static_cast<UINT>(wparam),
                                                  *reinterpret_cast<SIZE*>(lparam));
        case WM_DROPFILES:
            on_drop_files(reinterpret_cast<HDROP>(wparam));
            return 0;
        case WM_NCDESTROY: {
            // on_destroy nulls window_, so the handle is kept here for the default procedure.
            HWND window = window_;
            on_destroy();
            return DefWindowProcW(window, message, wparam, lparam);
        }
    }
    // Only messages not handled above reach the registered handlers; the first with a handler
    // answers, and an entry with an empty handler is passed over.
    for (const auto& [number, handler] : message_handlers_) {
        if (number == message && handler) {
            handler();
            return 0;
        }
    }
    return DefWindowProcW(window_, message, wparam, lparam);
}

bool MainWindow::on_create() {
    if (!layout_.create()) return false;
    alive_ = true;
    return true;
}

void MainWindow::on_command(int id, int code) {
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        // Controls are found by id in kControls, whose order is that of control_handlers_; a
        // notification their kind does not answer is dropped.
        if (static_cast<int>(kControls[i].id) != id) continue;
        if (answers(kControls[i].kind, code) && control_handlers_[i]) control_handlers_[i]();
        return;
    }
}

bool MainWindow::on_close() {
    if (!close_guard_) return true;
    // The guard may open a dialog whose message loop delivers another WM_CLOSE; that one is
    // refused rather than asking twice.
    if (asking_to_close_) return false;
    asking_to_close_ = true;
    const bool may_close = close_guard_();
    asking_to_close_ = false;
    return may_close;
}

void MainWindow::on_drop_files(HDROP drop) {
    const std::optional<std::wstring> path = first_dropped_path(drop);
    // IsWindowEnabled is false while the window is greyed for a box, and a drop after destruction
    // finds window_ null.
    if (!path || !window_ || !IsWindowEnabled(window_) || !drop_handler_) return;
    drop_handler_(*path);
}

void MainWindow::on_destroy() {
    // alive_ is cleared first, so a thread reading alive() sees the window gone before window_ and
    // the children are cleared.
    alive_ = false;
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    window_ = nullptr;
    layout_.forget_children();
    // Posts WM_QUIT: the end of the window ends the message loop that runs it.
    PostQuitMessage(0);
}

}  // namespace cjb::shell
