// The program's texts and UTF-16, the strings of the Windows API.
//
// A text is bytes: for every character that code page 936 writes (without a
// best fit), exactly the bytes 936 gives it, so every GBK text keeps its
// bytes; for every other Unicode scalar value, its GB18030 four-byte code
// (gb18030.hpp). A four-byte code, [81-FE][30-39][81-FE][30-39], is never
// mistaken for 936's characters, whose second bytes are 40 to FE, and a walk
// that takes a lead byte (81-FE) together with the byte after it steps over
// it correctly, two bytes at a time.
//
// A few characters have neither: GB18030 gives them two bytes, which code
// page 936 spends on a private-use character instead: with Windows' 936,
// U+4DAE and eighty more (U+01F9, U+1E3F, U+303E, CJK radicals, ideographic
// description characters and Extension A characters, listed in the tests).
// No text holds them, nor a lone surrogate.
//
// Code page 936 is given, as the platform has it (Windows' own on Windows,
// which needs no code page 54936; a stand-in in the tests that run natively).
// UTF-16 is held in wchar_t, one code unit each, on every platform.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cjb {

// Code page 936 as a platform provides it, for the runs of text it writes.
class CodePage936 {
public:
    virtual ~CodePage936() = default;

    // The bytes of `utf16`; nullopt when a character of it has no code in
    // 936 (a best fit is no code).
    virtual std::optional<std::string> encode(std::wstring_view utf16) const = 0;

    // The bytes of `utf16`, each character without a code made what the
    // platform makes of it (a best fit, or '?').
    virtual std::string encode_lossy(std::wstring_view utf16) const = 0;

    // The UTF-16 of `bytes`; bytes that are no code become what the
    // platform makes of them.
    virtual std::wstring decode(std::string_view bytes) const = 0;
};

// `utf16` as the program's bytes; nullopt when it holds a character that no
// text can hold (see above), or a unit that is not UTF-16 at all (above
// FFFF, where wchar_t is wider). A text that 936 writes whole costs one call
// of `encode`.
std::optional<std::string> utf16_to_text(std::wstring_view utf16, const CodePage936& cp936);

// The same, but a character that no text can hold becomes what the platform
// makes of it (encode_lossy): for text shown or typed, never for a path.
std::string utf16_to_text_lossy(std::wstring_view utf16, const CodePage936& cp936);

// The UTF-16 of the program's bytes: four-byte codes by gb18030.hpp (one that
// encodes nothing becomes U+FFFD), everything else by 936. A text without a
// four-byte code costs one call of `decode`.
std::wstring text_to_utf16(std::string_view text, const CodePage936& cp936);

}  // namespace cjb
