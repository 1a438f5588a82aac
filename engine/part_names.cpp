#include "engine/part_names.hpp"

#include "services/text.hpp"

namespace cjb {

namespace {

constexpr std::string_view kSeparator = "—";
constexpr std::string_view kPlainExtension = ".txt";

// Where the extension of the path's file name starts: at the last '.' of the
// name that is not its first byte; the path's size when there is none.
std::size_t extension_start(std::string_view path) {
    std::size_t name = 0;
    std::size_t dot = std::string_view::npos;
    for (std::size_t i = 0; i < path.size(); i = next_in_path(path, i)) {
        const char c = path[i];
        if (c == '\\' || c == '/' || (c == ':' && i == 1)) {  // a folder, or a drive's "C:"
            name = i + 1;
            dot = std::string_view::npos;
        } else if (c == '.' && i > name) {
            dot = i;
        }
    }
    return dot == std::string_view::npos ? path.size() : dot;
}

}  // namespace

PartNames part_names(std::string_view path, bool table) {
    const std::size_t cut = extension_start(path);
    const std::string_view extension = path.substr(cut);
    PartNames names;
    names.base = concatenate({path.substr(0, cut), kSeparator});
    // A lone dot ends no extension that Windows keeps: such a name has none.
    names.extension = std::string(table && extension.size() > 1 ? extension : kPlainExtension);
    return names;
}

std::string part_file_name(const PartNames& names, std::int32_t part_number) {
    return concatenate({names.base, to_text(part_number), names.extension});
}

}  // namespace cjb
