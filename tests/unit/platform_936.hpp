// The text conversions as the tests meet them on each platform. On Windows
// they are the program's own (narrow, widen) over the system's code page
// 936. Natively they are the same composition (utf16_text.hpp) over the C
// library's CP936, which stands in for 936: it has 936's characters but none
// of its private-use ones.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "services/utf16_text.hpp"

namespace cjb::testing {

// Code page 936 alone, as the tests have it here.
const CodePage936& platform_936();

// True where platform_936 has 936's private-use characters (Windows).
extern const bool platform_936_has_private_use;

std::optional<std::string> to_text(std::wstring_view utf16);
std::string to_text_lossy(std::wstring_view utf16);
std::wstring to_utf16(std::string_view text);

// The UTF-16 units of `s` in wchar_t, one unit each, on every platform.
inline std::wstring utf16(std::u16string_view s) { return std::wstring(s.begin(), s.end()); }

}  // namespace cjb::testing
