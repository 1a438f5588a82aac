// Choosing the input file in the system's file-open dialog.
#pragma once

#include "shell/control_records.hpp"
#include "shell/main_window.hpp"

namespace cjb::shell {

// The browse button's handler: shows the dialog of the holder 通用对话框1
// and, when a file was chosen, puts its full path into the path box.
void on_browse(MainWindow& window, ControlRecords& records);

// Shows the dialog of the holder's dialog type and waits for the user.
// True when a file was chosen: the holder's file name is then its full path.
// False when the dialog was cancelled or failed, or the path has no GBK form
// within 259 bytes; nothing has changed then.
bool show_dialog(MainWindow& window, ControlRecords& records);

}  // namespace cjb::shell
