// Balloons for the window tests: each balloon the window is asked to show,
// noted in order with its button, its words and the file a click would
// select. Used on the window's thread only.
#pragma once

#include <string>
#include <vector>

#include "shell/balloon_tips.hpp"

namespace cjb::shell::tests {

class FakeBalloons final : public Balloons {
public:
    struct Shown {
        ControlId button;
        BalloonWords words;
        std::string selected;
    };

    void show(ControlId button, const BalloonWords& words, const std::string& selected) override {
        shown.push_back({button, words, selected});
    }

    std::vector<Shown> shown;
};

}  // namespace cjb::shell::tests
