#include "shell/dialog_filter.hpp"

#include "services/text.hpp"

namespace cjb::shell {
namespace {

// A lead byte of code page 936, as the system's own walk over an ANSI
// string finds characters. The program's texts take any byte of 0x80 or
// above as a lead byte unless a line end follows (text.hpp); a filter holds
// no line ends, and the dialog reads it as the system does, so the system's
// rule decides here which '|' is a second byte.
bool is_lead_byte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x81 && b <= 0xFE;
}

}  // namespace

std::string convert_filter(std::string_view filter) {
    while (!filter.empty() && is_blank(filter.back())) filter.remove_suffix(1);
    std::string out(filter);
    if (out.empty()) return out;
    if (!out.ends_with("||")) out += "||";
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (is_lead_byte(out[i]) && i + 1 < out.size()) {
            ++i;  // the second byte stays whatever it is
        } else if (out[i] == '|') {
            out[i] = '\0';
        }
    }
    return out;
}

}  // namespace cjb::shell
