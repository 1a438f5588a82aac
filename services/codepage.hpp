// Where the program's GBK byte strings meet the platform's UTF-16 strings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cjb {

// GBK (code page 936) bytes to UTF-16.
std::wstring widen(std::string_view gbk);

// UTF-16 to GBK bytes; nullopt when a character has no GBK form.
std::optional<std::string> narrow(std::wstring_view wide);

}  // namespace cjb
