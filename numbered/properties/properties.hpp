// Reading and changing the main window's controls by property number, for
// callers that address the controls by number, from the window's thread or
// any other: a thin adapter over access to the live controls
// (property_access.hpp) and the records of the common properties 0 to 7
// (control_records.hpp). The program itself uses typed access only; this
// layer is a library of its own that the program does not link.
//
// A text read is always a whole, fresh copy of what the control holds at
// that moment. "disabled" reads what the live control is, whoever greyed it,
// and the record once the window is gone.
//
// Failures are fatal: a window that is not the registered one ends the
// program with "未载入欲访问窗口组件所在的窗口", a property from 8 up of a
// window that has been closed with "指定窗口尚未载入". Writing a common
// property (0 to 7) of a closed window only updates its record.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <variant>

#include "numbered/properties/control_records.hpp"
#include "numbered/properties/property_access.hpp"
#include "shell/controls.hpp"

namespace cjb::shell {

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
inline constexpr std::int32_t content = 8;  // EditBox: its text
}  // namespace property

using PropertyValue = std::variant<std::int32_t, std::string>;

PropertyValue read_property(HWND window, ControlId control, std::int32_t number);
void write_property(HWND window, ControlId control, std::int32_t number,
                    const PropertyValue& value);

// The same for properties whose value is a text, or a number.
std::string read_text_property(HWND window, ControlId control, std::int32_t number);
std::int32_t read_int_property(HWND window, ControlId control, std::int32_t number);

// Makes `window` the window for the calls above while the registration
// lives, also after the window has been destroyed; a later registration
// takes its place. The records and the access must outlive it.
class PropertyRegistration {
public:
    PropertyRegistration(HWND window, ControlRecords& records, const PropertyAccess& access);
    ~PropertyRegistration();

    PropertyRegistration(const PropertyRegistration&) = delete;
    PropertyRegistration& operator=(const PropertyRegistration&) = delete;

    HWND window() const { return window_; }
    ControlRecords& records() const { return records_; }
    const PropertyAccess& access() const { return access_; }

private:
    HWND window_;
    ControlRecords& records_;
    const PropertyAccess& access_;
};

}  // namespace cjb::shell
