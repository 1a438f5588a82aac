// The font probe: runs inside the program under test, in its GUI thread, as a
// WH_GETMESSAGE hook. See font_probe.hpp.

#include "tests/e2e/font_probe.hpp"

namespace {

using cjb::e2e::FontAnswer;

void answer(HWND control, LONG serial, DWORD driver_pid) {
    const HANDLE mapping =
        OpenFileMappingW(FILE_MAP_WRITE, FALSE, cjb::e2e::font_probe_mapping(driver_pid).c_str());
    if (!mapping) return;
    auto* out =
        static_cast<FontAnswer*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(FontAnswer)));
    if (out) {
        const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
        out->has_font = font != nullptr;
        out->is_stock = font == GetStockObject(DEFAULT_GUI_FONT);
        out->font = LOGFONTW{};
        if (font) GetObjectW(font, sizeof out->font, &out->font);
        const LRESULT icon = SendMessageW(control, STM_GETICON, 0, 0);
        out->stop_icon = icon == reinterpret_cast<LRESULT>(LoadIconW(nullptr, IDI_HAND));
        out->warning_icon = icon == reinterpret_cast<LRESULT>(LoadIconW(nullptr, IDI_WARNING));
        InterlockedExchange(&out->serial, serial);
        UnmapViewOfFile(out);
    }
    CloseHandle(mapping);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK font_probe_hook(int code, WPARAM removal,
                                                                  LPARAM lparam) {
    static const UINT probe = RegisterWindowMessageW(cjb::e2e::font_probe_message);
    auto* msg = reinterpret_cast<MSG*>(lparam);
    // Answered once, when the message leaves the queue, not when it is only peeked at.
    if (code == HC_ACTION && removal == PM_REMOVE && msg->message == probe) {
        answer(msg->hwnd, static_cast<LONG>(msg->wParam), static_cast<DWORD>(msg->lParam));
        msg->message = WM_NULL;
    }
    return CallNextHookEx(nullptr, code, removal, lparam);
}
