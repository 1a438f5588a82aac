/*
 * Makes the main window's controls from their descriptions. create_window picks each kind's class
 * and styles. create_control then sets what the class leaves unset: an edit box's limit and caret,
 * and a drop-down list's choices. Tooltips start as an empty window wrapped to the DPI, and
 * create_tooltip adds one control to it as its tool. Two helpers size controls by measuring at run
 * time: a closed drop-down list, tried at most twice, and an edit box, from its font.
 */
#include "shell/child_controls.hpp"

#include <string>

#include <commctrl.h>

#include "services/codepage.hpp"
#include "shell/dpi.hpp"
#include "shell/handles.hpp"
#include "shell/label.hpp"

namespace cjb::shell {
namespace {

// No kind gets WS_VISIBLE, so every control starts hidden. WS_CLIPSIBLINGS keeps a control from
// painting over the siblings it overlaps. A kind the switch does not name gives null.
HWND create_window(HWND parent, HINSTANCE instance, const ControlDescription& d,
                   const ControlRect& r) {
    const DWORD child = WS_CHILD | WS_CLIPSIBLINGS;
    const std::wstring text = widen(d.text);
    // A child window's identifier travels in the HMENU parameter.
    const HMENU id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(d.id));
    switch (d.kind) {
        case ControlKind::edit_box:
            return CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", text.c_str(),
                                   child | WS_TABSTOP | ES_AUTOHSCROLL | d.alignment, r.left, r.top,
                                   r.width, r.height, parent, id, instance, nullptr);
        case ControlKind::button:
            return CreateWindowExW(
                0, L"BUTTON", text.c_str(),
                child | WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER | BS_MULTILINE, r.left,
                r.top, r.width, r.height, parent, id, instance, nullptr);
        case ControlKind::checkbox:
            return CreateWindowExW(0, L"BUTTON", text.c_str(),
                                   child | WS_TABSTOP | BS_AUTOCHECKBOX | BS_LEFT | BS_VCENTER,
                                   r.left, r.top, r.width, r.height, parent, id, instance, nullptr);
        // The list is made without text; create_control adds its choices afterwards.
        case ControlKind::drop_down_list:
            return CreateWindowExW(0, WC_COMBOBOXW, nullptr, child | WS_TABSTOP | CBS_DROPDOWNLIST,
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
    if (control && d.kind == ControlKind::drop_down_list) {
        for (const char* choice : d.choices) {
            const std::wstring text = widen(choice);
            // A negative answer is CB_ERR or CB_ERRSPACE. The list is then destroyed and null
            // returned, so no caller gets a list holding only some of its choices.
            if (SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())) <
                0) {
                DestroyWindow(control);
                return nullptr;
            }
        }
        // With no choices in `d.choices` there is nothing at index 0, and the list stays with no
        // choice.
        SendMessageW(control, CB_SETCURSEL, 0, 0);
    }
    return control;
}

HWND create_tooltip_window(HWND parent, HINSTANCE instance, UINT dpi) {
    const HWND tip = CreateWindowExW(
        0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr, instance, nullptr);
    if (tip) set_tooltip_width(tip, dpi);
    return tip;
}

HWND create_tooltip(HWND parent, HINSTANCE instance, HWND control, const char* text, UINT dpi) {
    const HWND tip = create_tooltip_window(parent, instance, dpi);
    if (!tip) return nullptr;
    // `wide` has to live until TTM_ADDTOOLW returns, since the tool's lpszText points into it.
    std::wstring wide = widen(text);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // TTF_IDISHWND makes uId the control's handle rather than a number. TTF_SUBCLASS lets the
    // tooltip watch the control's mouse messages itself, so nothing has to relay them.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = parent;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = wide.data();
    // When the tool cannot be added, the tooltip is destroyed rather than left as a window with no
    // tools.
    if (!SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) {
        DestroyWindow(tip);
        return nullptr;
    }
    return tip;
}

void set_tooltip_width(HWND tooltip, UINT dpi) {
    SendMessageW(tooltip, TTM_SETMAXTIPWIDTH, 0, scaled(kTipWidth, dpi));
}

void set_closed_height(HWND list, int height) {
    // Taken from the window rectangle, so the frame is counted together with the field.
    const auto closed_height = [list] {
        RECT r{};
        GetWindowRect(list, &r);
        return static_cast<int>(r.bottom - r.top);
    };
    // A wParam of -1 asks for the selection field's height, not that of the items in the opened
    // list.
    const auto field =
        static_cast<int>(SendMessageW(list, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    if (field == CB_ERR) return;
    // The field's height as asked is not always the height it is given (wine
    // gives two pixels more): a second try takes off what the first missed by.
    int asked = field + height - closed_height();
    for (int attempt = 0; attempt < 2 && asked > 0; ++attempt) {
        SendMessageW(list, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), asked);
        const int missed = closed_height() - height;
        if (missed == 0) return;
        asked -= missed;
    }
}

// One Chinese character is measured on a screen DC with `font` selected. When no DC is had, the
// size stays zero and only the edges count. For example, a 16-pixel glyph with 2-pixel edges gives
// 20.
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
