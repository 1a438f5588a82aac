// Where the program's texts meet the platform's strings: UTF-16 on Windows,
// UTF-8 on a Linux terminal. A text is GBK bytes, and for every other
// character its GB18030 four-byte code (utf16_text.hpp).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "services/utf16_text.hpp"

namespace cjb {

// A text to UTF-16: four-byte codes by the program's own table, everything
// else by code page 936.
std::wstring widen(std::string_view text);

// UTF-16 to the program's text: GBK bytes for what code page 936 writes,
// exactly the bytes 936 gives them, and the four-byte code for every other
// character. nullopt for a lone surrogate and for the few characters that
// have neither (utf16_text.hpp): the only names that cannot be held.
std::optional<std::string> narrow(std::wstring_view wide);

// The same, but a character without a code becomes what the system's own
// conversion makes of it ('?' or a look-alike): for text shown or typed,
// never for a path given by the system.
std::string narrow_lossy(std::wstring_view wide);

// Code page 936 as this system has it: what widen and narrow use. Windows only.
const CodePage936& system_code_page_936();

// A text to UTF-8, for a terminal; bytes that are not a character become
// U+FFFD (Windows: what code page 936 makes of them).
std::string gbk_to_utf8(std::string_view text);

}  // namespace cjb
