/*
 * On Windows the tests' conversions are the program's own narrow, narrow_lossy and widen over the
 * system's code page 936, private-use characters included.
 */
#include "services/codepage.hpp"
#include "unit/platform_936.hpp"

namespace cjb::testing {

const CodePage936& platform_936() { return system_code_page_936(); }

const bool platform_936_has_private_use = true;

std::optional<std::string> to_text(std::wstring_view utf16) { return narrow(utf16); }
std::string to_text_lossy(std::wstring_view utf16) { return narrow_lossy(utf16); }
std::wstring to_utf16(std::string_view text) { return widen(text); }

}  // namespace cjb::testing
