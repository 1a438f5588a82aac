// The number of lines per part file, from the text of the line-count box.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace cjb {

// The count when the text, after half-width folding, holds nothing but
// blanks around one optional sign and decimal digits, with a value from 1 to
// 2147483647; otherwise nullopt. Refusing "3,000,000", "1万", "1e6", 0,
// negative and overflowing values keeps a typo from making millions of files.
std::optional<std::int32_t> parse_line_count(std::string_view text);

// What the user is told about a refused count.
inline constexpr const char* kLineCountRefused = "每个文件的行数必须是 1 到 2147483647 之间的整数。";

}  // namespace cjb
