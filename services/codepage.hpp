// Where the program's GBK byte strings meet the platform's strings: UTF-16
// on Windows, UTF-8 on a Linux terminal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cjb {

// GBK (code page 936) bytes to UTF-16.
std::wstring widen(std::string_view gbk);

// UTF-16 to GBK bytes; nullopt when a character has no GBK form.
std::optional<std::string> narrow(std::wstring_view wide);

// UTF-16 to GBK bytes, where a character without a GBK form becomes what
// the system's own conversion makes of it ('?' or a look-alike): for text
// shown or typed, never for a path.
std::string narrow_lossy(std::wstring_view wide);

// GBK bytes to UTF-8, for a terminal; bytes that are not GBK become U+FFFD.
std::string gbk_to_utf8(std::string_view gbk);

}  // namespace cjb
