#include "shell/main_window.hpp"

#include <windowsx.h>

#include "services/codepage.hpp"
#include "shell/label.hpp"

namespace cjb::shell {
namespace {

constexpr wchar_t kMainClass[] = L"CjbMainWindow";
// Property work that must run on the window's own thread.
constexpr UINT kRequestMessage = WM_APP + 1;
// A failure box to show; lParam owns the text (a std::string).
constexpr UINT kFailureBoxMessage = WM_APP + 2;

std::mutex g_registry_mutex;
MainWindow* g_registered = nullptr;

const ControlDescription& description_of(ControlId id) {
    return kControls[MainWindow::index_of(id)];
}

HFONT gui_font() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

// The height an edit box needs to show a line of text in `font`: the height
// of a Chinese character plus the sunken edge above and below it.
int edit_height_for(HFONT font) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, L"吴", 1, &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size.cy + 2 * GetSystemMetrics(SM_CYEDGE);
}

HWND create_control(HWND parent, HINSTANCE instance, const ControlDescription& d) {
    const DWORD child = WS_CHILD | WS_CLIPSIBLINGS;
    const std::wstring text = widen(d.text);
    const HMENU id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(d.id));
    switch (d.kind) {
        case ControlKind::edit_box:
            return CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", text.c_str(),
                                   child | WS_TABSTOP | ES_AUTOHSCROLL | d.alignment, d.left,
                                   d.top, d.width, d.height, parent, id, instance, nullptr);
        case ControlKind::button:
            return CreateWindowExW(0, L"BUTTON", text.c_str(),
                                   child | WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER |
                                       BS_MULTILINE,
                                   d.left, d.top, d.width, d.height, parent, id, instance, nullptr);
        case ControlKind::label:
            return CreateWindowExW(0, kLabelClass, text.c_str(), child, d.left, d.top, d.width,
                                   d.height, parent, id, instance, nullptr);
        case ControlKind::dialog_holder:
            // Holds the file dialog's settings; never shown, takes no input.
            return CreateWindowExW(0, L"STATIC", L"", child, d.left, d.top, d.width, d.height,
                                   parent, id, instance, nullptr);
    }
    return nullptr;
}

}  // namespace

// A property operation handed to the window's thread.
struct MainWindow::Request {
    enum class Kind { read_content, write_content, apply_common };
    Request(Kind k, ControlId control, std::int32_t n = 0) : kind(k), id(control), number(n) {}

    Kind kind;
    ControlId id;
    std::int32_t number;
    std::string text;
    bool done = false;
};

std::size_t MainWindow::index_of(ControlId id) {
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        if (kControls[i].id == id) return i;
    }
    return 0;  // every ControlId is in the table
}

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
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        const ControlDescription& d = kControls[i];
        ControlRecord& r = self->records_[i];
        r.left = d.left;
        r.top = d.top;
        r.width = d.width;
        r.height = d.height;
        r.visible = d.kind != ControlKind::dialog_holder;
    }
    // Centred on the whole screen, not the work area.
    const int left = (GetSystemMetrics(SM_CXSCREEN) - main_width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - main_height) / 2;
    // WS_EX_APPWINDOW: the window is owned by an invisible tool window, and
    // without it would have no taskbar button to come back to when minimised.
    HWND window = CreateWindowExW(WS_EX_APPWINDOW, kMainClass, widen(main_caption).c_str(),
                                  WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, left,
                                  top, main_width, main_height, owner, nullptr, instance,
                                  self.get());
    if (!window) return nullptr;
    std::lock_guard lock(g_registry_mutex);
    g_registered = self.get();
    return self;
}

MainWindow::~MainWindow() {
    {
        std::lock_guard lock(g_registry_mutex);
        if (g_registered == this) g_registered = nullptr;
    }
    if (window_) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

MainWindow* MainWindow::find(HWND handle) {
    std::lock_guard lock(g_registry_mutex);
    return g_registered && handle && g_registered->handle_value_ == handle ? g_registered : nullptr;
}

HWND MainWindow::control(ControlId id) const { return controls_[index_of(id)]; }

void MainWindow::set_click_handler(ControlId id, std::function<void()> handler) {
    click_handlers_[index_of(id)] = std::move(handler);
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
        case WM_ACTIVATE:
            on_activate(LOWORD(wparam) != WA_INACTIVE);
            return 0;
        case kRequestMessage:
            on_request(*reinterpret_cast<Request*>(lparam));
            return 0;
        case kFailureBoxMessage:
            on_failure_box(std::unique_ptr<std::string>(reinterpret_cast<std::string*>(lparam)));
            return 0;
        case WM_NCDESTROY: {
            HWND window = window_;
            on_destroy();
            return DefWindowProcW(window, message, wparam, lparam);
        }
    }
    return DefWindowProcW(window_, message, wparam, lparam);
}

bool MainWindow::on_create() {
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window_, GWLP_HINSTANCE));
    const int edit_height = edit_height_for(gui_font());
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        ControlDescription d = kControls[i];
        if (d.kind == ControlKind::edit_box && d.height < edit_height) {
            d.height = edit_height;
            records_[i].height = edit_height;
        }
        controls_[i] = create_control(window_, instance, d);
        if (!controls_[i]) return false;
        if (d.kind == ControlKind::edit_box) {
            SendMessageW(controls_[i], EM_LIMITTEXT, 0, 0);  // the platform's maximum
            SendMessageW(controls_[i], EM_SETSEL, 0, 0);
        }
    }
    alive_ = true;
    return true;
}

void MainWindow::show() {
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window_, GWLP_HINSTANCE));
    SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(gui_font()), FALSE);
    for (HWND control : controls_) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(gui_font()), FALSE);
    }
    large_icon_.reset(static_cast<HICON>(LoadImageW(instance, L"DEFAULT_ICON", IMAGE_ICON, 32, 32, 0)));
    small_icon_.reset(static_cast<HICON>(LoadImageW(instance, L"DEFAULT_ICON", IMAGE_ICON, 16, 16, 0)));
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large_icon_.get()));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon_.get()));
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        const bool visible = with_record(kControls[i].id, [](ControlRecord& r) { return r.visible; });
        if (visible) ShowWindow(controls_[i], SW_SHOWNA);
    }
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
    SetFocus(control(kTabOrder.front()));
}

void MainWindow::release_icons() {
    large_icon_.reset();
    small_icon_.reset();
}

void MainWindow::on_command(int id, int code) {
    if (code != BN_CLICKED) return;
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        if (static_cast<int>(kControls[i].id) == id && kControls[i].kind == ControlKind::button) {
            if (click_handlers_[i]) click_handlers_[i]();
            return;
        }
    }
}

// The focus comes back to the control that had it when the window is
// activated again (after another window, a dialog or a minimise).
void MainWindow::on_activate(bool active) {
    if (!active) {
        HWND focus = GetFocus();
        if (focus && IsChild(window_, focus)) focus_before_deactivation_ = focus;
        return;
    }
    HWND target = focus_before_deactivation_;
    if (!target || !IsWindow(target) || !IsWindowEnabled(target) || !IsWindowVisible(target)) {
        target = nullptr;
        for (ControlId id : kTabOrder) {
            HWND c = control(id);
            if (IsWindowEnabled(c) && IsWindowVisible(c)) {
                target = c;
                break;
            }
        }
    }
    if (target) SetFocus(target);
}

void MainWindow::on_destroy() {
    alive_ = false;
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    window_ = nullptr;
    controls_.fill(nullptr);
    PostQuitMessage(0);
}

bool MainWindow::pre_translate(const MSG& message) {
    // With no control focused, keys arrive at the window as system keys; a
    // system key without Alt held (bit 29 clear) is an ordinary key.
    const bool plain_key = message.message == WM_KEYDOWN ||
                           (message.message == WM_SYSKEYDOWN && !(message.lParam & (1 << 29)));
    if (!plain_key || !window_) return false;
    if (message.hwnd != window_ && !IsChild(window_, message.hwnd)) return false;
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
        move_focus(GetKeyState(VK_SHIFT) < 0);
    }
    return true;
}

void MainWindow::move_focus(bool backward) {
    const int n = static_cast<int>(kTabOrder.size());
    HWND focus = GetFocus();
    int current = -1;
    for (int i = 0; i < n; ++i) {
        if (control(kTabOrder[static_cast<std::size_t>(i)]) == focus) current = i;
    }
    if (current < 0) current = backward ? 0 : n - 1;
    for (int step = 1; step <= n; ++step) {
        const int i = ((current + (backward ? -step : step)) % n + n) % n;
        const ControlId id = kTabOrder[static_cast<std::size_t>(i)];
        HWND target = control(id);
        if (!IsWindowEnabled(target) || !IsWindowVisible(target)) continue;
        SetFocus(target);
        // As in dialogs, a box reached by Tab has its text selected.
        if (description_of(id).kind == ControlKind::edit_box) SendMessageW(target, EM_SETSEL, 0, -1);
        return;
    }
}

void MainWindow::post_failure_box(std::string text) {
    auto owned = std::make_unique<std::string>(std::move(text));
    if (!alive_) return;
    if (PostMessageW(handle_value_, kFailureBoxMessage, 0, reinterpret_cast<LPARAM>(owned.get()))) {
        owned.release();  // the window's thread owns it now
    }
}

void MainWindow::on_failure_box(std::unique_ptr<std::string> text) {
    MessageBoxW(window_, widen(*text).c_str(), widen(main_caption).c_str(), MB_ICONHAND | MB_OK);
}

bool MainWindow::send_request(Request& request) {
    HWND window = handle_value_;
    if (!alive_) return false;
    SendMessageW(window, kRequestMessage, 0, reinterpret_cast<LPARAM>(&request));
    return request.done;
}

void MainWindow::on_request(Request& request) {
    HWND target = control(request.id);
    if (!target) return;
    switch (request.kind) {
        case Request::Kind::read_content: {
            // Length and text are fetched together on the window's thread,
            // where the user's typing happens too: the copy is always whole.
            const int length = GetWindowTextLengthW(target);
            std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
            const int got = GetWindowTextW(target, wide.data(), length + 1);
            wide.resize(static_cast<std::size_t>(got > 0 ? got : 0));
            if (std::optional<std::string> gbk = narrow(wide)) {
                request.text = std::move(*gbk);
            } else {
                // Characters without a GBK form become '?', as the system's
                // own conversion does.
                const int n = WideCharToMultiByte(936, 0, wide.data(), static_cast<int>(wide.size()),
                                                  nullptr, 0, nullptr, nullptr);
                request.text.assign(static_cast<std::size_t>(n), '\0');
                WideCharToMultiByte(936, 0, wide.data(), static_cast<int>(wide.size()),
                                    request.text.data(), n, nullptr, nullptr);
            }
            break;
        }
        case Request::Kind::write_content:
            SetWindowTextW(target, widen(request.text).c_str());
            break;
        case Request::Kind::apply_common: {
            const ControlRecord r = with_record(request.id, [](ControlRecord& rec) { return rec; });
            switch (request.number) {
                case 0: case 1: case 2: case 3:
                    MoveWindow(target, r.left, r.top, r.width, r.height, TRUE);
                    break;
                case 5:
                    if (description_of(request.id).kind != ControlKind::dialog_holder) {
                        ShowWindow(target, r.visible ? SW_SHOWNA : SW_HIDE);
                    }
                    break;
                case 6:
                    // A greyed control cannot keep the focus: the window
                    // holds it meanwhile, so that Esc and Tab keep working,
                    // and gives it back when the control is usable again.
                    if (r.disabled && GetFocus() == target) {
                        SetFocus(window_);
                        focus_parked_from_ = target;
                    }
                    EnableWindow(target, r.disabled ? FALSE : TRUE);
                    if (!r.disabled && focus_parked_from_ == target) {
                        if (GetFocus() == window_) SetFocus(target);
                        focus_parked_from_ = nullptr;
                    }
                    break;
                default:
                    break;
            }
            break;
        }
    }
    request.done = true;
}

bool MainWindow::read_content(ControlId id, std::string& out) {
    Request request{Request::Kind::read_content, id};
    if (!send_request(request)) return false;
    out = std::move(request.text);
    return true;
}

bool MainWindow::write_content(ControlId id, std::string_view text) {
    Request request{Request::Kind::write_content, id};
    request.text.assign(text);
    return send_request(request);
}

bool MainWindow::apply_common(ControlId id, std::int32_t number) {
    Request request{Request::Kind::apply_common, id, number};
    return send_request(request);
}

}  // namespace cjb::shell
