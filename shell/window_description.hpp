// The main window as it is built: one row per control, in the order the
// controls are created. The controls that take the focus come first, in the
// tab order, so the window's own child order is the tab order too.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <optional>
#include <span>

#include "engine/job_window.hpp"
#include "shell/controls.hpp"

namespace cjb::shell {

enum class ControlKind { label, edit_box, button, checkbox, drop_down_list };

// A control's place in the window's client area.
struct ControlRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct ControlDescription {
    ControlId id;
    ControlKind kind;
    ControlRect rect;
    const char* text;           // GBK
    DWORD alignment = 0;        // ES_LEFT or ES_CENTER for edit boxes
    const char* tip = nullptr;  // GBK: the tooltip, for the controls that have one
    std::span<const char* const> choices =
        {};  // GBK: a drop-down list's, the first chosen at start
};

// The units of the count, in the order of PartUnit, which is also the order
// of the unit list's choices and the number the settings keep for each.
inline constexpr std::array<const char*, 3> kUnitChoices{"行", "MB", "个文件"};

constexpr int unit_choice(PartUnit unit) { return static_cast<int>(unit); }

// The unit of the list's choice `index`; nullopt for no choice.
constexpr std::optional<PartUnit> unit_at(int index) {
    if (index < 0 || index >= static_cast<int>(kUnitChoices.size())) return std::nullopt;
    return static_cast<PartUnit>(index);
}

static_assert(unit_choice(PartUnit::lines) == 0 && unit_choice(PartUnit::megabytes) == 1 &&
              unit_choice(PartUnit::files) == 2);

// The header checkbox lies in the left column between the path's row and the
// count's, left-aligned with the labels, clear of the buttons' column; it is
// of the file (its first line), so it comes right after the file's row, on
// the screen and in the tab order.
// The unit list reads on from the count box in the sentence and in the tab
// order. Its height here is that of the list opened; closed, it is as tall
// as the count box beside it (window_layout.hpp).
inline constexpr std::array<ControlDescription, 9> kControls{{
    {ControlId::path_box, ControlKind::edit_box, {64, 8, 320, 24}, "", ES_LEFT},
    {ControlId::browse_button, ControlKind::button, {392, 8, 72, 24}, "选择"},
    {ControlId::header_checkbox,
     ControlKind::checkbox,
     {8, 35, 232, 18},
     "首行是表头，每个分卷都带上",
     0,
     "勾选后，文件的第一行作为表头写在每个分卷的开头，不计入行数；引号里的换行不会把一条记录拆开（C"
     "SV 和 Excel 导出的表格）。"},
    {ControlId::line_count_box, ControlKind::edit_box, {112, 56, 76, 24}, "3000000", ES_CENTER},
    {ControlId::unit_list,
     ControlKind::drop_down_list,
     {192, 56, 72, 120},
     "行",
     0,
     nullptr,
     kUnitChoices},
    {ControlId::streaming_button, ControlKind::button, {368, 40, 96, 56}, "分隔(方法二)"},
    {ControlId::whole_file_button, ControlKind::button, {272, 40, 96, 56}, "分隔(方法一)"},
    {ControlId::path_label, ControlKind::label, {8, 8, 56, 24}, "选择文件："},
    {ControlId::line_count_label, ControlKind::label, {8, 55, 104, 24}, "单个文件分隔为："},
}};

// Where each control is, in the order of kControls.
using ControlLayout = std::array<ControlRect, kControls.size()>;

// The handles of the window's controls, in the order of kControls.
using ControlHandles = std::array<HWND, kControls.size()>;

// The row of `id` in kControls; every ControlId has one.
constexpr std::size_t index_of(ControlId id) {
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        if (kControls[i].id == id) return i;
    }
    return 0;
}

constexpr const ControlDescription& description_of(ControlId id) { return kControls[index_of(id)]; }

// Tab and Shift+Tab cycle through these; disabled or hidden ones are skipped.
inline constexpr std::array<ControlId, 7> kTabOrder{
    ControlId::path_box,          ControlId::browse_button, ControlId::header_checkbox,
    ControlId::line_count_box,    ControlId::unit_list,     ControlId::streaming_button,
    ControlId::whole_file_button,
};

}  // namespace cjb::shell
