// The file dialog's filter, from the form the program writes it in
// ("文本文件（*.txt）|*.txt") to the platform's list of NUL-separated
// description and pattern pairs ending in two NULs.
#pragma once

#include <string>
#include <string_view>

namespace cjb::shell {

// Removes white space at the end, makes the text end in "||", and turns
// every '|' into NUL, except a '|' that is the second byte of a two-byte
// character in code page 936. The empty filter stays empty.
std::string convert_filter(std::string_view filter);

}  // namespace cjb::shell
