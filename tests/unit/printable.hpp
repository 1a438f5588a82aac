// Bytes shown with the unprintable ones as <XX>, for failure messages.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace cjb::testing {

inline std::string printable(std::string_view s) {
    std::string out;
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "<%02X>", c);
            out += buf;
        }
    }
    return out;
}

}  // namespace cjb::testing
