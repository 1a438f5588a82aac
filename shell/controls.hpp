// The main window's controls and the numbered properties through which the
// handlers and the split jobs read and change them.
#pragma once

#include <cstdint>

namespace cjb::shell {

// The control identifiers (GetDlgCtrlID) of the main window's children, by
// their role. The numbers stay as they are: tests and tools outside the
// program find the controls by them.
enum class ControlId : int {
    path_label = 1001,         // "选择文件："
    path_box = 1002,           // the input file's path
    browse_button = 1003,      // "选择": the file-open dialog
    line_count_label = 1004,   // "单个文件分隔为："
    line_count_box = 1005,     // lines per part, "3000000" to start with
    lines_unit_label = 1006,   // "行"
    whole_file_button = 1007,  // "分隔(方法一)": the whole-file split
    streaming_button = 1008,   // "分隔(方法二)": the streaming split
    common_dialog = 1009,      // the invisible file-dialog holder
};

// Property numbers: 0 to 7 are common to every kind of control, 8 and above
// belong to the kind.
namespace property {
inline constexpr std::int32_t left = 0;
inline constexpr std::int32_t top = 1;
inline constexpr std::int32_t width = 2;
inline constexpr std::int32_t height = 3;
inline constexpr std::int32_t tag = 4;
inline constexpr std::int32_t visible = 5;
inline constexpr std::int32_t disabled = 6;
inline constexpr std::int32_t mouse_pointer = 7;
inline constexpr std::int32_t content = 8;      // EditBox: its text
inline constexpr std::int32_t dialog_type = 8;  // CommonDlg: 0 to 3
inline constexpr std::int32_t file_name = 10;   // CommonDlg: the last file chosen
}  // namespace property

// The main window's caption and its outer size.
inline constexpr const char* main_caption = "栖木工坊 拆卷宝";
inline constexpr int main_width = 484;
inline constexpr int main_height = 135;

}  // namespace cjb::shell
