// The two split buttons: each click starts a split job of its method, which
// reaches the window through the property access only.
#pragma once

#include "engine/split_runner.hpp"
#include "shell/main_window.hpp"

namespace cjb::shell {

void wire_split_buttons(MainWindow& window, SplitJobRunner& runner);

}  // namespace cjb::shell
