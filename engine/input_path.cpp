#include "engine/input_path.hpp"

#include "services/file.hpp"
#include "services/text.hpp"

namespace cjb {
namespace {

// No GBK character ends in a blank or a quote (second bytes are 0x40 and
// above), so both ends can be looked at byte by byte.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

JobFailure path_refusal(const char* heading, std::string_view path) {
    JobFailure refusal;
    refusal.heading = heading;
    refusal.path = std::string(path);
    refusal.to_mend = InputBox::path;
    return refusal;
}

}  // namespace

std::string path_as_used(std::string_view text) {
    text = trimmed(text);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = trimmed(text.substr(1, text.size() - 2));
    return std::string(text);
}

std::optional<JobFailure> refuse_input(std::string_view path) {
    if (path.empty()) return path_refusal(kNoInputChosen, {});
    switch (path_kind(path)) {
        case PathKind::nothing:
            return path_refusal(kInputNotFound, path);
        case PathKind::folder:
            return path_refusal(kInputIsAFolder, path);
        case PathKind::file:
        case PathKind::unknown:
            break;
    }
    return std::nullopt;
}

}  // namespace cjb
