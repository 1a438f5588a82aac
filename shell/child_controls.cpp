#include "shell/child_controls.hpp"

#include <string>

#include "services/codepage.hpp"
#include "shell/dpi.hpp"
#include "shell/handles.hpp"
#include "shell/label.hpp"

namespace cjb::shell {
namespace {

HWND create_window(HWND parent, HINSTANCE instance, const ControlDescription& d,
                   const ControlRect& r) {
    const DWORD child = WS_CHILD | WS_CLIPSIBLINGS;
    const std::wstring text = widen(d.text);
    const HMENU id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(d.id));
    switch (d.kind) {
        case ControlKind::edit_box:
            return CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", text.c_str(),
                                   child | WS_TABSTOP | ES_AUTOHSCROLL | d.alignment, r.left,
                                   r.top, r.width, r.height, parent, id, instance, nullptr);
        case ControlKind::button:
            return CreateWindowExW(0, L"BUTTON", text.c_str(),
                                   child | WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER |
                                       BS_MULTILINE,
                                   r.left, r.top, r.width, r.height, parent, id, instance, nullptr);
        case ControlKind::label:
            return CreateWindowExW(0, kLabelClass, text.c_str(), child, r.left, r.top, r.width,
                                   r.height, parent, id, instance, nullptr);
    }
    return nullptr;
}

}  // namespace

HWND create_control(HWND parent, HINSTANCE instance, const ControlDescription& d,
                    const ControlRect& place) {
    HWND control = create_window(parent, instance, d, place);
    if (control && d.kind == ControlKind::edit_box) {
        SendMessageW(control, EM_LIMITTEXT, 0, 0);  // the platform's maximum
        SendMessageW(control, EM_SETSEL, 0, 0);
    }
    return control;
}

int edit_height_for(HFONT font, UINT dpi) {
    SIZE size{};
    const ScopedDc screen(nullptr);
    if (screen) {
        const ScopedSelection selected(screen.get(), font);
        GetTextExtentPoint32W(screen.get(), L"吴", 1, &size);
    }
    return size.cy + 2 * system_metric(SM_CYEDGE, dpi);
}

}  // namespace cjb::shell
