// The font probe: runs inside the program under test, in its GUI thread, as a
// WH_GETMESSAGE hook. See font_probe.hpp.

#include "tests/e2e/font_probe.hpp"

// after windows.h, which it needs
#include <shellapi.h>
#include <shlobj.h>

#include <cwchar>

namespace {

using cjb::e2e::FontAnswer;

// A drop of the paths in `list` (each ending in NUL, and one more NUL), as
// the system hands one to a window: a DROPFILES header followed by the list.
HDROP make_drop(const wchar_t* list) {
    std::size_t units = 0;
    while (list[units] != L'\0') units += wcslen(list + units) + 1;
    ++units;
    const HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + units * sizeof(wchar_t));
    if (!memory) return nullptr;
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->pt = {20, 20};
    header->fNC = FALSE;
    header->fWide = TRUE;
    CopyMemory(header + 1, list, units * sizeof(wchar_t));
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

// Drops the mapping's paths on `window`: the window takes the drop and gives
// it back with DragFinish; the serial is written only once it is posted.
void drop(HWND window, FontAnswer& out, LONG serial) {
    const HDROP files = make_drop(out.dropped);
    if (!files) return;
    if (!PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(files), 0)) {
        GlobalFree(files);
        return;
    }
    InterlockedExchange(&out.serial, serial);
}

// The font, icon and list parts of `control`, then the serial.
void describe(HWND control, FontAnswer& out, LONG serial) {
    const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    out.has_font = font != nullptr;
    out.is_stock = font == GetStockObject(DEFAULT_GUI_FONT);
    out.font = LOGFONTW{};
    if (font) GetObjectW(font, sizeof out.font, &out.font);
    const LRESULT icon = SendMessageW(control, STM_GETICON, 0, 0);
    out.stop_icon = icon == reinterpret_cast<LRESULT>(LoadIconW(nullptr, IDI_HAND));
    out.warning_icon = icon == reinterpret_cast<LRESULT>(LoadIconW(nullptr, IDI_WARNING));
    COMBOBOXINFO list{};
    list.cbSize = sizeof list;
    out.is_list = GetComboBoxInfo(control, &list);
    out.list_field = out.is_list ? list.rcItem : RECT{};
    out.opened_list = out.is_list ? list.hwndList : nullptr;
    InterlockedExchange(&out.serial, serial);
}

void answer(HWND control, bool is_drop, LONG serial, DWORD driver_pid) {
    const HANDLE mapping =
        OpenFileMappingW(FILE_MAP_WRITE, FALSE, cjb::e2e::font_probe_mapping(driver_pid).c_str());
    if (!mapping) return;
    auto* out =
        static_cast<FontAnswer*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(FontAnswer)));
    if (out) {
        is_drop ? drop(control, *out, serial) : describe(control, *out, serial);
        UnmapViewOfFile(out);
    }
    CloseHandle(mapping);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK
    font_probe_hook(int code, WPARAM removal, LPARAM lparam) {
    static const UINT probe = RegisterWindowMessageW(cjb::e2e::font_probe_message);
    static const UINT drop_probe = RegisterWindowMessageW(cjb::e2e::drop_probe_message);
    auto* msg = reinterpret_cast<MSG*>(lparam);
    // Answered once, when the message leaves the queue, not when it is only peeked at.
    if (code == HC_ACTION && removal == PM_REMOVE &&
        (msg->message == probe || msg->message == drop_probe)) {
        answer(msg->hwnd, msg->message == drop_probe, static_cast<LONG>(msg->wParam),
               static_cast<DWORD>(msg->lParam));
        msg->message = WM_NULL;
    }
    return CallNextHookEx(nullptr, code, removal, lparam);
}
