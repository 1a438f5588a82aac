// Reading and changing the main window's controls by property number, from
// the main thread or any worker thread. Each call is carried out on the
// window's thread and waits for it; a text read is always a whole, fresh
// copy of what the control holds at that moment.
//
// Failures are fatal: a window that is not the program's ends the program
// with "未载入欲访问窗口组件所在的窗口", a property from 8 up of a window
// that has been closed with "指定窗口尚未载入". Writing a common property
// (0 to 7) of a closed window only updates the stored settings.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <variant>

#include "shell/controls.hpp"

namespace cjb::shell {

using PropertyValue = std::variant<std::int32_t, std::string>;

PropertyValue read_property(HWND window, ControlId control, std::int32_t number);
void write_property(HWND window, ControlId control, std::int32_t number, const PropertyValue& value);

// The same for properties whose value is a text, or a number.
std::string read_text_property(HWND window, ControlId control, std::int32_t number);
std::int32_t read_int_property(HWND window, ControlId control, std::int32_t number);

}  // namespace cjb::shell
