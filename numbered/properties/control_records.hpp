// The common settings of the main window's controls (the numbered properties
// 0 to 7) as the property layer keeps them beside the live controls. A record
// outlives its window, so that the common properties of a closed window can
// still be read and written.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>

#include "shell/window_description.hpp"

namespace cjb::shell {

struct ControlRecord {
    ControlRect rect;
    std::string tag;
    bool visible = true;
    bool disabled = false;
    std::int32_t mouse_pointer = 0;
};

// The records of every control, usable from any thread.
class ControlRecords {
public:
    // The records of a window built as `layout` says: every control in its
    // place, shown and usable.
    explicit ControlRecords(const ControlLayout& layout);

    ControlRecords(const ControlRecords&) = delete;
    ControlRecords& operator=(const ControlRecords&) = delete;

    // Calls f with the record of `id`, under the records' lock, and returns
    // what f returns. f must not reach the window: that would wait for the
    // window's thread while holding the lock.
    template <typename F>
    auto with_record(ControlId id, F&& f) {
        std::lock_guard lock(mutex_);
        return f(records_[index_of(id)]);
    }

    // A copy of the record of `id`.
    ControlRecord copy_of(ControlId id) {
        return with_record(id, [](const ControlRecord& r) { return r; });
    }

private:
    std::mutex mutex_;
    std::array<ControlRecord, kControls.size()> records_{};
};

}  // namespace cjb::shell
