// End-to-end checks of the file chooser: the browse button, the system's
// file-open dialog that it opens, and what the path box holds afterwards.
#pragma once

#include "tests/e2e/checks.hpp"

namespace cjb::e2e {

// One program start. First the dialog as the user first meets it: its
// filter (text files, then all files), the files it lists, the main window
// refusing clicks while it is open (with a shot folder, the screenshot
// "chooser" is taken then). Then a table of openings, each ending in a
// choice, a refusal or a cancel: where the path box names a file or a folder
// the dialog opens there, else it offers the file chosen last. The
// files are made for the run, in a folder with a Chinese name, and removed
// afterwards.
void check_chooser(Report& report, const Options& options);

// Chooses the file at `path` as a user would: 1003 opens the dialog, the
// full path goes into its file-name field, and Open closes it. True once the
// dialog has closed; what the path box holds then is the caller's to check.
bool choose_file(Report& report, Session& session, const std::string& name,
                 const std::wstring& path);

}  // namespace cjb::e2e
