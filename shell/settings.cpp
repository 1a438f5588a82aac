#include "shell/settings.hpp"

#include <cstdint>

#include "services/codepage.hpp"
#include "shell/handles.hpp"

namespace cjb::shell {
namespace {

constexpr const char* kProgramKey = "Software\\栖木工坊\\拆卷宝";
constexpr const wchar_t kLinesPerPart[] = L"LinesPerPart";
constexpr const wchar_t kFirstLineIsHeader[] = L"FirstLineIsHeader";

}  // namespace

std::wstring settings_key() { return widen(kProgramKey); }

Settings::Settings(std::wstring key) : key_(std::move(key)) {
    const std::optional<DWORD> kept = read_dword(kLinesPerPart);
    if (kept && *kept >= 1 && *kept <= static_cast<DWORD>(INT32_MAX)) {
        lines_per_part_ = static_cast<std::int32_t>(*kept);
        lines_per_part_kept_ = true;
    }
    first_line_is_header_ = read_dword(kFirstLineIsHeader) == std::optional<DWORD>(1);
}

void Settings::remember_first_line_is_header(bool header) {
    first_line_is_header_ = header;
    static_cast<void>(write_dword(kFirstLineIsHeader, header ? 1 : 0));
}

void Settings::remember_lines_per_part(std::int32_t count) {
    if (lines_per_part_kept_ && count == lines_per_part_) return;
    lines_per_part_ = count;
    lines_per_part_kept_ = write_dword(kLinesPerPart, static_cast<DWORD>(count));
}

std::optional<DWORD> Settings::read_dword(const wchar_t* name) const {
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, key_.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value,
                     &size) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

bool Settings::write_dword(const wchar_t* name, DWORD value) const {
    HKEY opened = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &opened, nullptr) != ERROR_SUCCESS)
        return false;
    const UniqueKey key(opened);
    return RegSetValueExW(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                          sizeof value) == ERROR_SUCCESS;
}

}  // namespace cjb::shell
