#include <windows.h>

#include "services/codepage.hpp"

namespace cjb {

namespace {

constexpr UINT gbk = 936;

// The texts converted here are names, captions and messages, far below 2^30
// characters: their sizes fit an int.
int size_of(std::size_t n) { return static_cast<int>(n); }

// `utf16` in code page 936, by one call: no character takes more than two
// bytes, and what has no code takes one ('?'). nullopt when the system
// fails, or (with WC_NO_BEST_FIT_CHARS) when a character has no code.
std::optional<std::string> to_936(std::wstring_view utf16, DWORD flags) {
    if (utf16.empty()) return std::string();
    BOOL lossy = FALSE;
    BOOL* const lossy_out = flags & WC_NO_BEST_FIT_CHARS ? &lossy : nullptr;
    const auto convert = [&](std::string& out) {
        return WideCharToMultiByte(gbk, flags, utf16.data(), size_of(utf16.size()), out.data(),
                                   size_of(out.size()), nullptr, lossy_out);
    };
    std::string out(utf16.size() * 2, '\0');
    int n = convert(out);
    if (n <= 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {  // never seen: ask for the size
        out.assign(
            static_cast<std::size_t>(WideCharToMultiByte(
                gbk, flags, utf16.data(), size_of(utf16.size()), nullptr, 0, nullptr, nullptr)),
            '\0');
        n = out.empty() ? 0 : convert(out);
    }
    if (n <= 0 || lossy) return std::nullopt;
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// Code page 936 as this system has it.
class SystemCodePage936 final : public CodePage936 {
public:
    std::optional<std::string> encode(std::wstring_view utf16) const override {
        return to_936(utf16, WC_NO_BEST_FIT_CHARS);
    }

    std::string encode_lossy(std::wstring_view utf16) const override {
        return to_936(utf16, 0).value_or(std::string());
    }

    // One call: 936 makes at most one UTF-16 unit of each byte.
    std::wstring decode(std::string_view bytes) const override {
        if (bytes.empty()) return {};
        const auto convert = [&](std::wstring& out) {
            return MultiByteToWideChar(gbk, 0, bytes.data(), size_of(bytes.size()), out.data(),
                                       size_of(out.size()));
        };
        std::wstring out(bytes.size(), L'\0');
        int n = convert(out);
        if (n <= 0 &&
            GetLastError() == ERROR_INSUFFICIENT_BUFFER) {  // never seen: ask for the size
            out.assign(static_cast<std::size_t>(MultiByteToWideChar(
                           gbk, 0, bytes.data(), size_of(bytes.size()), nullptr, 0)),
                       L'\0');
            n = out.empty() ? 0 : convert(out);
        }
        out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return out;
    }
};

const SystemCodePage936 system_936;

}  // namespace

const CodePage936& system_code_page_936() { return system_936; }

std::wstring widen(std::string_view text) { return text_to_utf16(text, system_936); }

std::optional<std::string> narrow(std::wstring_view wide) {
    return utf16_to_text(wide, system_936);
}

std::string narrow_lossy(std::wstring_view wide) { return utf16_to_text_lossy(wide, system_936); }

std::string gbk_to_utf8(std::string_view text) {
    const std::wstring wide = widen(text);
    if (wide.empty()) return {};
    const int size = size_of(wide.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace cjb
