/*
 * Routes property reads and writes by number to one registered window. Numbers below 8 go to that
 * window's control records under their lock, and written ones are then pushed to the live control;
 * numbers from 8 up reach the live control only. A single global pointer, guarded by a mutex,
 * names the registered window, and every call first checks the given handle against it.
 */
#include "numbered/properties/properties.hpp"

#include <mutex>

#include "services/fatal.hpp"
#include "services/text.hpp"

namespace cjb::shell {
namespace {

// Which window the calls are for.
std::mutex g_registry_mutex;
// Set by the latest registration and cleared only by that same registration's destructor.
const PropertyRegistration* g_registered = nullptr;

const PropertyRegistration& window_or_fail(HWND window) {
    const PropertyRegistration* found = nullptr;
    {
        std::lock_guard lock(g_registry_mutex);
        if (g_registered && window && g_registered->window() == window) found = g_registered;
    }
    // The handle is compared under the lock, but the failure is raised after the lock is released.
    if (!found) fatal_failure("未载入欲访问窗口组件所在的窗口");
    return *found;
}

// A text value is turned into a number through text_to_integer, so either alternative is accepted
// wherever a number is wanted.
std::int32_t as_int(const PropertyValue& value) {
    if (const auto* n = std::get_if<std::int32_t>(&value)) return *n;
    return text_to_integer(std::get<std::string>(value));
}

std::string as_text(const PropertyValue& value) {
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    return to_text(std::get<std::int32_t>(value));
}

[[noreturn]] void window_gone() { fatal_failure("指定窗口尚未载入"); }

// Brings the live control in line with a common property just written;
// nothing to do once the window is gone.
void apply_common(const PropertyRegistration& w, ControlId control, std::int32_t number) {
    // The record is copied under its lock, and the window is reached only after that lock is
    // released, as with_record requires. A gone window makes the calls below return false, and
    // that result is ignored.
    const ControlRecord r = w.records().copy_of(control);
    // tag and mouse_pointer live only in the record, so there is nothing to apply for them.
    switch (number) {
        case property::left:
        case property::top:
        case property::width:
        case property::height:
            w.access().place(control, r.rect);
            return;
        case property::visible:
            w.access().set_visible(control, r.visible);
            return;
        case property::disabled:
            w.access().typed().set_enabled(control, !r.disabled);
            return;
        default:
            return;
    }
}

}  // namespace

PropertyRegistration::PropertyRegistration(HWND window, ControlRecords& records,
                                           const PropertyAccess& access)
    : window_(window), records_(records), access_(access) {
    std::lock_guard lock(g_registry_mutex);
    // A later registration replaces this one without notice.
    g_registered = this;
}

PropertyRegistration::~PropertyRegistration() {
    std::lock_guard lock(g_registry_mutex);
    // Clears the pointer only if no later registration has replaced it.
    if (g_registered == this) g_registered = nullptr;
}

PropertyValue read_property(HWND window, ControlId control, std::int32_t number) {
    const PropertyRegistration& w = window_or_fail(window);
    // The live control answers first. When the window is gone, is_enabled gives nullopt and the
    // record's value is read below instead.
    if (number == property::disabled) {
        // The split jobs grey their buttons through typed access: the live
        // control knows, its record only what was written here.
        if (const std::optional<bool> enabled = w.access().is_enabled(control)) {
            return std::int32_t{!*enabled};
        }
    }
    // Negative numbers also land here and read 0 through the default case, without reaching the
    // window.
    if (number < property::content) {
        return w.records().with_record(control, [number](const ControlRecord& r) -> PropertyValue {
            switch (number) {
                case property::left:
                    return r.rect.left;
                case property::top:
                    return r.rect.top;
                case property::width:
                    return r.rect.width;
                case property::height:
                    return r.rect.height;
                case property::tag:
                    return r.tag;
                case property::visible:
                    return std::int32_t{r.visible};
                case property::disabled:
                    return std::int32_t{r.disabled};
                case property::mouse_pointer:
                    return r.mouse_pointer;
                default:
                    return std::int32_t{0};
            }
        });
    }
    // From 8 up, a closed window is fatal.
    if (!w.access().window_alive()) window_gone();
    // Only an edit box has a property of its own: its text.
    if (description_of(control).kind != ControlKind::edit_box) return std::int32_t{0};
    // An edit box asked for a number above 8 reads an empty text, while other kinds read 0 for any
    // number from 8 up.
    if (number != property::content) return std::string();
    std::optional<std::string> text = w.access().typed().text_of(control);
    // Nullopt here means the window went after the check above, which is fatal as well.
    if (!text) window_gone();
    return std::move(*text);
}

void write_property(HWND window, ControlId control, std::int32_t number,
                    const PropertyValue& value) {
    const PropertyRegistration& w = window_or_fail(window);
    // A write below 8, negative numbers included, never fails. A negative number changes nothing,
    // and with a gone window only the record is updated.
    if (number < property::content) {
        w.records().with_record(control, [&](ControlRecord& r) {
            switch (number) {
                case property::left:
                    r.rect.left = as_int(value);
                    break;
                case property::top:
                    r.rect.top = as_int(value);
                    break;
                case property::width:
                    r.rect.width = as_int(value);
                    break;
                case property::height:
                    r.rect.height = as_int(value);
                    break;
                case property::tag:
                    r.tag = as_text(value);
                    break;
                case property::visible:
                    r.visible = as_int(value) != 0;
                    break;
                case property::disabled:
                    r.disabled = as_int(value) != 0;
                    break;
                case property::mouse_pointer:
                    r.mouse_pointer = as_int(value);
                    break;
                default:
                    break;
            }
        });
        apply_common(w, control, number);
        return;
    }
    if (!w.access().window_alive()) window_gone();
    // Any other kind, or an edit box number other than 8, is ignored without failure.
    if (description_of(control).kind != ControlKind::edit_box || number != property::content)
        return;
    // set_text returns false when the window went after the check above.
    if (!w.access().typed().set_text(control, as_text(value))) window_gone();
}

std::string read_text_property(HWND window, ControlId control, std::int32_t number) {
    PropertyValue value = read_property(window, control, number);
    // Number-valued properties such as left come back as their text.
    if (auto* s = std::get_if<std::string>(&value)) return std::move(*s);
    return to_text(std::get<std::int32_t>(value));
}

std::int32_t read_int_property(HWND window, ControlId control, std::int32_t number) {
    // A text property such as tag is parsed through text_to_integer.
    return as_int(read_property(window, control, number));
}

}  // namespace cjb::shell
