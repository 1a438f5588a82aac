/*
 * Reads and writes a control's properties by number, holding each value as an int or a text that
 * as_int and as_text convert either way. Numbers below property::content live in the control's
 * stored record, reached through with_record, and a write then has apply_common carry it to the
 * control. Higher numbers depend on the control's kind: an edit box's content goes through
 * read_content and write_content, a dialog holder keeps dialog_type and file_name in its record,
 * and any other kind reads 0 and ignores writes. An unknown window, or a closed one for the higher
 * numbers, ends the program through fatal_failure.
 */
#include "shell/properties.hpp"

#include <algorithm>

#include "services/fatal.hpp"
#include "services/text.hpp"
#include "shell/main_window.hpp"

namespace cjb::shell {
namespace {

MainWindow& window_or_fail(HWND window) {
    MainWindow* w = MainWindow::find(window);
    if (!w) fatal_failure("未载入欲访问窗口组件所在的窗口");
    return *w;
}

// The kind comes from the kControls entry at the position that index_of gives for the id.
ControlKind kind_of(ControlId id) { return kControls[MainWindow::index_of(id)].kind; }

// A number passes as it is; a text goes through text_to_integer.
std::int32_t as_int(const PropertyValue& value) {
    if (const auto* n = std::get_if<std::int32_t>(&value)) return *n;
    return text_to_integer(std::get<std::string>(value));
}

std::string as_text(const PropertyValue& value) {
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    return to_text(std::get<std::int32_t>(value));
}

[[noreturn]] void window_gone() { fatal_failure("指定窗口尚未载入"); }

}  // namespace

PropertyValue read_property(HWND window, ControlId control, std::int32_t number) {
    MainWindow& w = window_or_fail(window);
    // These numbers skip the alive() check below, so they are served from the record whatever the
    // window's state.
    if (number < property::content) {
        return w.with_record(control, [number](ControlRecord& r) -> PropertyValue {
            switch (number) {
                case property::left: return r.left;
                case property::top: return r.top;
                case property::width: return r.width;
                case property::height: return r.height;
                case property::tag: return r.tag;
                // The flag is widened so that the variant holds its int alternative, 1 or 0.
                case property::visible: return std::int32_t{r.visible};
                case property::disabled: return std::int32_t{r.disabled};
                case property::mouse_pointer: return r.mouse_pointer;
                // A number below content with no case, a negative one included, reads as 0.
                default: return std::int32_t{0};
            }
        });
    }
    if (!w.alive()) window_gone();
    switch (kind_of(control)) {
        case ControlKind::edit_box: {
            std::string text;
            // A failed content read means the window went away; any other number on an edit box
            // returns the empty text.
            if (number == property::content && !w.read_content(control, text)) window_gone();
            return text;
        }
        case ControlKind::dialog_holder:
            return w.with_record(control, [number](ControlRecord& r) -> PropertyValue {
                if (number == property::dialog_type) return r.dialog_type;
                if (number == property::file_name) return r.file_name;
                return std::int32_t{0};
            });
        default:
            return std::int32_t{0};
    }
}

void write_property(HWND window, ControlId control, std::int32_t number, const PropertyValue& value) {
    MainWindow& w = window_or_fail(window);
    if (number < property::content) {
        w.with_record(control, [&](ControlRecord& r) {
            switch (number) {
                case property::left: r.left = as_int(value); break;
                case property::top: r.top = as_int(value); break;
                case property::width: r.width = as_int(value); break;
                case property::height: r.height = as_int(value); break;
                case property::tag: r.tag = as_text(value); break;
                case property::visible: r.visible = as_int(value) != 0; break;
                case property::disabled: r.disabled = as_int(value) != 0; break;
                case property::mouse_pointer: r.mouse_pointer = as_int(value); break;
                default: break;
            }
        });
        w.apply_common(control, number);  // nothing to apply once the window is gone
        return;
    }
    if (!w.alive()) window_gone();
    switch (kind_of(control)) {
        case ControlKind::edit_box:
            if (number == property::content && !w.write_content(control, as_text(value))) window_gone();
            return;
        case ControlKind::dialog_holder:
            w.with_record(control, [&](ControlRecord& r) {
                // Clamped into 0 to 3: a written 7 is kept as 3, and a -1 as 0.
                if (number == property::dialog_type) r.dialog_type = std::clamp(as_int(value), 0, 3);
                if (number == property::file_name) r.file_name = as_text(value);
            });
            return;
        default:
            return;
    }
}

std::string read_text_property(HWND window, ControlId control, std::int32_t number) {
    PropertyValue value = read_property(window, control, number);
    // A text result is moved out; a number is turned into its text.
    if (auto* s = std::get_if<std::string>(&value)) return std::move(*s);
    return to_text(std::get<std::int32_t>(value));
}

std::int32_t read_int_property(HWND window, ControlId control, std::int32_t number) {
    return as_int(read_property(window, control, number));
}

}  // namespace cjb::shell
