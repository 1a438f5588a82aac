// The browse button's file-open dialog. The chooser keeps the file chosen
// last as its own state: the dialog opens offering it, as the user left it.
#pragma once

#include <optional>
#include <string>

#include "shell/control_access.hpp"
#include "shell/main_window.hpp"

namespace cjb::shell {

class FileChooser {
public:
    // Both must outlive the chooser.
    FileChooser(MainWindow& window, const ControlAccess& access) : window_(window), access_(access) {}

    FileChooser(const FileChooser&) = delete;
    FileChooser& operator=(const FileChooser&) = delete;

    // The browse button's handler: shows the dialog and, when a file was
    // chosen, puts its full path into the path box.
    void browse();

private:
    // Shows the dialog, owned by the window, and waits for the user. The
    // full path (GBK) of the file chosen, which is then the last chosen.
    // Nullopt, and nothing changes, when the dialog was cancelled or failed,
    // the path has no GBK form (a box owned by the window says so,
    // incoming_paths.hpp), or its GBK form is longer than 259 bytes.
    std::optional<std::string> choose();

    MainWindow& window_;
    const ControlAccess& access_;
    std::string last_chosen_;  // GBK, 259 bytes at most; empty before the first
};

}  // namespace cjb::shell
