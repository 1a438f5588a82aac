#include "engine/part_names.hpp"

#include "services/text.hpp"

namespace cjb {

namespace {
constexpr std::string_view kSeparator = "—";
}

std::string base_name(std::string_view first_read, std::string_view second_read) {
    const double length = static_cast<double>(text_length(first_read));
    const auto cut = static_cast<std::int32_t>(truncate_to_integer(length - 4.0));
    return concatenate({left_part(second_read, cut), kSeparator});
}

std::string part_file_name(std::string_view base, std::int32_t part_number) {
    return concatenate({base, to_text(part_number), ".txt"});
}

}  // namespace cjb
