// The names of the part files: the input path less its last four bytes, the
// separator "—", the part number in decimal, ".txt".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cjb {

// The base name from two reads of the path box: the cut is the first read's
// length less four, the bytes are the second read's. The cut counts bytes and
// may fall inside a two-byte character; a path of four bytes or fewer leaves
// the separator alone.
std::string base_name(std::string_view first_read, std::string_view second_read);

// base "—" + 12 + ".txt"; no padding, no sign.
std::string part_file_name(std::string_view base, std::int32_t part_number);

}  // namespace cjb
