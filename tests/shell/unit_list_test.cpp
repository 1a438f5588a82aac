// The unit list beside the count box in the real window: where Tab takes the
// focus to and from it, the unit and the counts kept for the user shown at
// start, and each unit's kept count shown when the user chooses the unit
// with the keys.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shell/settings.hpp"
#include "shell/split_buttons.hpp"
#include "shell/window_text.hpp"
#include "tests/shell/shell_test_support.hpp"

namespace cjb::shell {
namespace {

class UnitListTest : public tests::WindowTest {
protected:
    HWND control(ControlId id) const { return window_->control(id); }
    int chosen() const {
        return static_cast<int>(SendMessageW(control(ControlId::unit_list), CB_GETCURSEL, 0, 0));
    }
    std::wstring count_shown() const { return window_text(control(ControlId::line_count_box)); }

    // A key pressed on the focused control, as the message loop hands it
    // over: the window's keys first, else the control.
    void press(WORD key, bool shift = false) {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
        const MSG message{GetFocus(), WM_KEYDOWN, key, 1, 0, {}};
        if (!window_->pre_translate(message)) SendMessageW(message.hwnd, WM_KEYDOWN, key, 1);
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
    }

    void set_dword(const wchar_t* name, DWORD value) const {
        ASSERT_TRUE(key_.set(name, REG_DWORD, &value, sizeof value));
    }

    tests::TestRegistryKey key_;
};

// Tab and Shift+Tab go through the list right after the count box, which it
// reads on from, and before the buttons.
TEST_F(UnitListTest, TabGoesFromTheCountBoxToTheListAndOnToTheButtons) {
    const ControlId cycle[] = {
        ControlId::path_box,          ControlId::browse_button, ControlId::header_checkbox,
        ControlId::line_count_box,    ControlId::unit_list,     ControlId::streaming_button,
        ControlId::whole_file_button,
    };
    const std::size_t n = std::size(cycle);
    for (const bool backward : {false, true}) {
        SCOPED_TRACE(backward ? "Shift+Tab" : "Tab");
        SetFocus(control(ControlId::path_box));
        std::size_t at = 0;
        for (std::size_t step = 0; step < n; ++step) {
            at = backward ? (at + n - 1) % n : (at + 1) % n;
            press(VK_TAB, backward);
            ASSERT_EQ(GetDlgCtrlID(GetFocus()), static_cast<int>(cycle[at]))
                << "after step " << step + 1;
        }
    }
}

// The list shows the unit kept, and the count box that unit's kept count (or
// its default: settings_test.cpp reads the values). On a first start nothing
// is shown but what the window is made with.
TEST_F(UnitListTest, TheListShowsTheKeptUnitAndTheCountBoxItsKeptCount) {
    struct Case {
        const char* name;
        std::optional<DWORD> unit;  // PartUnit
        std::optional<DWORD> lines, megabytes, parts;
        int chosen;
        const wchar_t* count;
    };
    const Case cases[] = {
        {"nothing kept", {}, {}, {}, {}, 0, L"3000000"},
        {"lines", 0, 77, 25, 7, 0, L"77"},
        {"megabytes", 1, 77, 25, 7, 1, L"25"},
        {"files", 2, 77, 25, 7, 2, L"7"},
        {"megabytes, no count kept", 1, {}, {}, {}, 1, L"100"},
        {"files, no count kept", 2, {}, {}, {}, 2, L"4"},
        {"no such unit", 3, 77, 25, 7, 0, L"77"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegDeleteTreeW(HKEY_CURRENT_USER, key_.path().c_str());
        if (c.unit) set_dword(L"PartUnit", *c.unit);
        if (c.lines) set_dword(L"LinesPerPart", *c.lines);
        if (c.megabytes) set_dword(L"MegabytesPerPart", *c.megabytes);
        if (c.parts) set_dword(L"NumberOfParts", *c.parts);
        // A window as made, then as the program wires it at start.
        SendMessageW(control(ControlId::unit_list), CB_SETCURSEL, 0, 0);
        SetWindowTextW(control(ControlId::line_count_box), L"3000000");
        Settings settings(key_.path());
        wire_unit_list(*window_, *access_, settings);
        EXPECT_EQ(chosen(), c.chosen);
        EXPECT_EQ(count_shown(), c.count);
    }
}

// Each unit chosen with the keys shows its own kept count, whatever was typed
// for the unit before, and is kept as the unit; the unit shown chosen again
// leaves the count as typed. Nothing of the counts is kept by a choice.
TEST_F(UnitListTest, EachUnitChosenShowsItsKeptCountAndIsKept) {
    set_dword(L"LinesPerPart", 500);
    set_dword(L"NumberOfParts", 7);
    Settings settings(key_.path());
    wire_unit_list(*window_, *access_, settings);
    const HWND list = control(ControlId::unit_list);
    ASSERT_EQ(count_shown(), L"500");
    struct Step {
        const char* name;
        const wchar_t* typed;  // into the count box first; null: nothing
        WORD key;              // on the list
        int chosen;
        const wchar_t* count;
    };
    const Step steps[] = {
        {"Down to MB, no size kept", nullptr, VK_DOWN, 1, L"100"},
        {"Down to 个文件", L"25", VK_DOWN, 2, L"7"},
        {"Down at the last", L"9", VK_DOWN, 2, L"9"},
        {"Up to MB again", nullptr, VK_UP, 1, L"100"},
        {"Home to 行", nullptr, VK_HOME, 0, L"500"},
        {"End to 个文件", L"12", VK_END, 2, L"7"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.typed) SetWindowTextW(control(ControlId::line_count_box), s.typed);
        SetFocus(list);
        press(s.key);
        EXPECT_EQ(chosen(), s.chosen);
        EXPECT_EQ(count_shown(), s.count);
        EXPECT_EQ(key_.dword(L"PartUnit"), std::optional<DWORD>(s.chosen));
        EXPECT_EQ(settings.part_unit(), static_cast<PartUnit>(s.chosen));
    }
    EXPECT_EQ(key_.dword(L"LinesPerPart"), std::optional<DWORD>(500));
    EXPECT_FALSE(key_.dword(L"MegabytesPerPart").has_value());
    EXPECT_EQ(key_.dword(L"NumberOfParts"), std::optional<DWORD>(7));
}

}  // namespace
}  // namespace cjb::shell
