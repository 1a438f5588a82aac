#include "shell/balloon_tips.hpp"

#include <commctrl.h>
#include <shlobj.h>

#include "services/codepage.hpp"
#include "services/long_paths.hpp"
#include "shell/dpi.hpp"

namespace cjb::shell {
namespace {

constexpr UINT_PTR kHideTimer = 0xC1B0;
constexpr UINT_PTR kSubclassId = 1;  // of the tooltip windows and of the main window
// The text wraps at this width, in the pixels of a 96-DPI display.
constexpr int kTextWidth = 300;

struct ToolInfo {
    TTTOOLINFOW info{};
    ToolInfo(HWND owner, HWND button, wchar_t* text) {
        info.cbSize = sizeof info;
        info.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
        info.hwnd = owner;
        info.uId = reinterpret_cast<UINT_PTR>(button);
        info.lpszText = text;
    }
};

// The tooltip class of the common controls; true when it is registered.
bool register_tooltip_class() {
    INITCOMMONCONTROLSEX classes{};
    classes.dwSize = sizeof classes;
    classes.dwICC = ICC_BAR_CLASSES;  // the tooltip among them
    return InitCommonControlsEx(&classes) != FALSE;
}

}  // namespace

LPARAM track_position(POINT screen) {
    return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(screen.x)),
                      static_cast<WORD>(static_cast<SHORT>(screen.y)));
}

bool open_folder_selecting(const std::string& path) {
    std::wstring wide = widen(path);
    if (const std::optional<std::wstring> full = system_full_path(wide)) wide = *full;
    PIDLIST_ABSOLUTE item = ILCreateFromPathW(wide.c_str());
    if (!item) return false;
    // With no children given, the item itself is selected in its folder.
    // The system starts the file manager for it, and a start that fails
    // may fail for a moment only (under wine a new process sometimes ends in
    // its start-up): it is asked once more.
    HRESULT opened = SHOpenFolderAndSelectItems(item, 0, nullptr, 0);
    if (FAILED(opened)) opened = SHOpenFolderAndSelectItems(item, 0, nullptr, 0);
    ILFree(item);
    return SUCCEEDED(opened);
}

BalloonTips::FolderOpener BalloonTips::default_opener() {
    return [](const std::string& path) { open_folder_selecting(path); };
}

BalloonTips::BalloonTips(MainWindow& window, FolderOpener open_folder,
                         std::chrono::milliseconds shown_for)
    : window_(window), open_folder_(std::move(open_folder)), shown_for_(shown_for) {
    register_tooltip_class();
    if (window_.alive()) {
        watching_owner_ = SetWindowSubclass(window_.handle(), owner_proc, kSubclassId,
                                            reinterpret_cast<DWORD_PTR>(this)) != FALSE;
    }
}

BalloonTips::~BalloonTips() {
    for (Tip& tip : tips_) {
        if (tip.window) RemoveWindowSubclass(tip.window.get(), tip_proc, kSubclassId);
    }
    if (watching_owner_) RemoveWindowSubclass(window_.handle(), owner_proc, kSubclassId);
}

bool BalloonTips::create(Tip& tip) {
    const HINSTANCE instance =
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window_.handle(), GWLP_HINSTANCE));
    tip.window.reset(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                     WS_POPUP | TTS_NOPREFIX | TTS_BALLOON | TTS_ALWAYSTIP,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                     window_.handle(), nullptr, instance, nullptr));
    if (!tip.window) return false;
    ToolInfo tool(window_.handle(), tip.button, tip.text.data());
    if (!SendMessageW(tip.window.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool.info))) {
        tip.window.reset();
        return false;
    }
    SetWindowSubclass(tip.window.get(), tip_proc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    return true;
}

void BalloonTips::show(ControlId button, const BalloonWords& words, const std::string& selected) {
    if (!window_.alive()) return;
    Tip& tip = tips_[index_of(button)];
    const HWND button_window = window_.control(button);
    if (!button_window) return;
    if (tip.window) hide(tip);
    tip.button = button_window;
    tip.title = widen(words.title);
    tip.text = widen(words.text);
    tip.icon = words.icon == BalloonIcon::warning ? TTI_WARNING : TTI_INFO;
    tip.selected = selected;
    tip.kept = IsIconic(window_.handle()) != FALSE;
    if (!tip.kept) pop_up(tip);
}

void BalloonTips::pop_up(Tip& tip) {
    if (!tip.window && !create(tip)) return;
    const HWND w = tip.window.get();
    ToolInfo tool(window_.handle(), tip.button, tip.text.data());
    SendMessageW(w, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool.info));
    SendMessageW(w, TTM_SETMAXTIPWIDTH, 0, scaled(kTextWidth, window_.dpi()));
    SendMessageW(w, TTM_SETTITLEW, tip.icon, reinterpret_cast<LPARAM>(tip.title.c_str()));
    // The tooltip window's own caption is the title too: what another
    // program (a screen reader, a test) can read of it, the text being what
    // the window answers to WM_GETTEXT.
    SetWindowTextW(w, tip.title.c_str());
    // The balloon's stem points at the middle of the button's lower edge.
    RECT r{};
    GetWindowRect(tip.button, &r);
    const POINT stem{(r.left + r.right) / 2, r.bottom - (r.bottom - r.top) / 4};
    SendMessageW(w, TTM_TRACKPOSITION, 0, track_position(stem));
    SendMessageW(w, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool.info));
    SetTimer(w, kHideTimer, static_cast<UINT>(shown_for_.count()), nullptr);
}

void BalloonTips::show_kept() {
    if (!window_.alive() || IsIconic(window_.handle())) return;
    for (Tip& tip : tips_) {
        if (!tip.kept) continue;
        tip.kept = false;
        pop_up(tip);
    }
}

void BalloonTips::hide(Tip& tip) {
    if (!tip.window) return;
    KillTimer(tip.window.get(), kHideTimer);
    ToolInfo tool(window_.handle(), tip.button, tip.text.data());
    SendMessageW(tip.window.get(), TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool.info));
}

void BalloonTips::on_click(Tip& tip) {
    hide(tip);
    if (!tip.selected.empty() && open_folder_) open_folder_(tip.selected);
}

LRESULT CALLBACK BalloonTips::tip_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                       UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<BalloonTips*>(data);
    Tip* tip = nullptr;
    for (Tip& t : self->tips_) {
        if (t.window.get() == window) tip = &t;
    }
    switch (message) {
        case WM_TIMER:
            if (wparam != kHideTimer || !tip) break;
            self->hide(*tip);
            return 0;
        case WM_LBUTTONDOWN:
            if (!tip) break;
            self->on_click(*tip);
            return 0;
        case WM_NCDESTROY:
            // Destroyed with its owner, the main window.
            RemoveWindowSubclass(window, tip_proc, kSubclassId);
            if (tip) tip->window.release();
            break;
    }
    return DefSubclassProc(window, message, wparam, lparam);
}

LRESULT CALLBACK BalloonTips::owner_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                         UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<BalloonTips*>(data);
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, owner_proc, kSubclassId);
        self->watching_owner_ = false;
        return DefSubclassProc(window, message, wparam, lparam);
    }
    // The window handles the message first: once restored, its buttons are
    // where the balloons point.
    const LRESULT result = DefSubclassProc(window, message, wparam, lparam);
    const bool restored = (message == WM_SIZE && wparam != SIZE_MINIMIZED) ||
                          (message == WM_ACTIVATE && LOWORD(wparam) != WA_INACTIVE);
    if (restored) self->show_kept();
    return result;
}

}  // namespace cjb::shell
