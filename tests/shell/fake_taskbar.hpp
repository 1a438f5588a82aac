// A taskbar for the window tests: it notes every call in order as a short
// line ("connect", "state normal", "value 370/4000", "flash"), connects or
// refuses as told, and says that the user is at the window or elsewhere as
// told. Used on the window's thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "shell/taskbar.hpp"

namespace cjb::shell::tests {

class FakeTaskbar final : public Taskbar {
public:
    bool connect(HWND window) override {
        note(window, "connect");
        return connects;
    }
    void set_state(HWND window, TaskbarState state) override {
        const char* name = state == TaskbarState::none     ? "none"
                           : state == TaskbarState::normal ? "normal"
                                                           : "error";
        note(window, std::string("state ") + name);
    }
    void set_value(HWND window, std::uint64_t done, std::uint64_t total) override {
        note(window, "value " + std::to_string(done) + "/" + std::to_string(total));
    }
    bool user_is_at(HWND) override { return user_here; }
    void flash(HWND window) override { note(window, "flash"); }

    // Whether connect succeeds; whether the user is at the window.
    bool connects = true;
    bool user_here = true;

    // Every call so far, in order.
    std::vector<std::string> calls;
    // Calls made for another window than the one they were given.
    int wrong_window = 0;
    HWND window = nullptr;

    // The calls made since the last call of this.
    std::vector<std::string> take() {
        std::vector<std::string> recent(calls.begin() + static_cast<std::ptrdiff_t>(taken_),
                                        calls.end());
        taken_ = calls.size();
        return recent;
    }

private:
    void note(HWND given, std::string call) {
        if (window && given != window) ++wrong_window;
        calls.push_back(std::move(call));
    }

    std::size_t taken_ = 0;
};

}  // namespace cjb::shell::tests
