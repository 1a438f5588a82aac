// The main window's controls by role, its caption and its outer size.
#pragma once

#include "engine/job_window.hpp"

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
    unit_list = 1006,          // the count's unit: "行", "MB" or "个文件"
    whole_file_button = 1007,  // "分隔(方法一)": the whole-file split
    streaming_button = 1008,   // "分隔(方法二)": the streaming split
    header_checkbox = 1009,    // "首行是表头，每个分卷都带上": table mode
};

// The button that starts a method's jobs.
constexpr ControlId button_of(SplitMethod method) {
    return method == SplitMethod::whole_file ? ControlId::whole_file_button
                                             : ControlId::streaming_button;
}

// The main window's caption and its outer size.
inline constexpr const char* main_caption = "栖木工坊 拆卷宝";
inline constexpr int main_width = 484;
inline constexpr int main_height = 135;

}  // namespace cjb::shell
