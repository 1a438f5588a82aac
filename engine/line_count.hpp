// The count of a job, from the text of the count box: lines (records) a
// part, megabytes a part, or a number of parts.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/job_window.hpp"

namespace cjb {

// The count when the text, after half-width folding, holds nothing but
// blanks around one optional sign and decimal digits, with a value from 1 to
// 2147483647; otherwise nullopt. Refusing "3,000,000", "1万", "1e6", 0,
// negative and overflowing values keeps a typo from making millions of files.
std::optional<std::int32_t> parse_line_count(std::string_view text);

// What the user is told about a refused count.
inline constexpr const char* kLineCountRefused =
    "每个文件的行数必须是 1 到 2147483647 之间的整数。";
inline constexpr const char* kMegabytesRefused =
    "每个文件的大小必须是 1 到 1048576 之间的整数（MB）。";
inline constexpr const char* kFilesRefused = "文件的个数必须是 1 到 100000 之间的整数。";

// The largest count of `unit`: lines 2147483647, megabytes 1048576, files
// 100000. Every unit's smallest is 1.
std::int64_t largest_count(PartUnit unit);

// The count in `unit`, read as parse_line_count reads the text, within the
// unit's range (from 1 to largest_count(unit)); otherwise nullopt.
std::optional<std::int64_t> parse_part_count(PartUnit unit, std::string_view text);

// What the user is told about a count refused in `unit`.
const char* count_refused_words(PartUnit unit);

}  // namespace cjb
