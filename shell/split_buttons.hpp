// The two split buttons: each click starts a split job of its method, which
// reaches the window through the property access only.
#pragma once

#include "shell/main_window.hpp"

namespace cjb::shell {

void wire_split_buttons(MainWindow& window);

}  // namespace cjb::shell
