// Choosing the input file in the system's file-open dialog.
#pragma once

#include <string>

#include "shell/control_records.hpp"
#include "shell/main_window.hpp"

namespace cjb::shell {

// The browse button's handler: shows the dialog of the holder 通用对话框1
// and, when a file was chosen, puts its full path into the path box. A path
// that GBK cannot write is refused with a box that says so
// (incoming_paths.hpp).
void on_browse(MainWindow& window, ControlRecords& records);

// Shows the dialog of the holder's dialog type and waits for the user. True
// when a file was chosen: the holder's file name is now its full path.
// Nothing is chosen, and nothing changes, when the dialog was cancelled or
// failed, the path has no GBK form (the box of incoming_paths.hpp says so),
// or its GBK form is longer than 259 bytes.
bool show_dialog(MainWindow& window, ControlRecords& records);

}  // namespace cjb::shell
