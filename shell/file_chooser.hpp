// The browse button's file-open dialog, offering text files and all files.
// It opens at the file or folder that the path box names, so that a path
// pasted or typed there is where the user goes on looking; when the box names
// neither, it offers the file chosen last, which the chooser keeps as its own
// state, as the user left it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/control_access.hpp"
#include "shell/main_window.hpp"

namespace cjb::shell {

class FileChooser {
public:
    // Both must outlive the chooser.
    FileChooser(MainWindow& window, const ControlAccess& access)
        : window_(window), access_(access) {}

    FileChooser(const FileChooser&) = delete;
    FileChooser& operator=(const FileChooser&) = delete;

    // The browse button's handler: shows the dialog and, when a file was
    // chosen, puts its full path into the path box.
    void browse();

private:
    // What the dialog opens with, in its file-name buffer: the full path of
    // the file the path box names (the dialog shows that file in its
    // folder), or of the folder it names with a '\' after it (the dialog
    // opens in it), when that fits the buffer; else the file chosen last.
    std::wstring offered() const;

    // Shows the dialog, owned by the window, and waits for the user. The
    // full path (the program's text) of the file chosen, which is then the
    // last chosen. Nullopt, and nothing changes, when the dialog was
    // cancelled or failed, the path holds a character that no text can hold
    // (a box owned by the window says so, incoming_paths.hpp), or its text
    // is longer than 259 bytes.
    std::optional<std::string> choose();

    MainWindow& window_;
    const ControlAccess& access_;
    std::string last_chosen_;  // 259 bytes at most; empty before the first
};

}  // namespace cjb::shell
