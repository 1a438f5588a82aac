#include "shell/dialog_filter.hpp"

namespace cjb::shell {
namespace {

bool is_white(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A lead byte of code page 936.
bool is_lead_byte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x81 && b <= 0xFE;
}

}  // namespace

std::string convert_filter(std::string_view filter) {
    while (!filter.empty() && is_white(filter.back())) filter.remove_suffix(1);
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
