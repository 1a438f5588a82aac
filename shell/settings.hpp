// What the program keeps for each user between its runs, under
// HKEY_CURRENT_USER\Software\栖木工坊\拆卷宝: the line count last used
// (REG_DWORD LinesPerPart) and whether the first line is a header for every
// part (REG_DWORD FirstLineIsHeader, 0 or 1). This unit reads the values once at start and
// writes one when it changes; the rest of the program asks it, never the
// registry. A value that is missing, of another type or out of range counts
// as never kept, and the default stands.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

namespace cjb::shell {

// The key of the program's settings, under HKEY_CURRENT_USER.
std::wstring settings_key();

class Settings {
public:
    // What the line-count box shows when no count is kept.
    static constexpr std::int32_t kDefaultLinesPerPart = 3000000;

    // Reads the values kept under HKEY_CURRENT_USER\`key`: the program's own
    // key, or one that a test owns.
    explicit Settings(std::wstring key = settings_key());

    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // The line count for the box at start: the one kept, else the default.
    std::int32_t lines_per_part() const { return lines_per_part_; }

    // Keeps `count` (1 or more), the count of a job that starts, for the
    // next start: written when it differs from what is kept. Where the
    // registry refuses, the count is kept for this run only, and nobody is
    // told: the job goes on as it would.
    void remember_lines_per_part(std::int32_t count);

    // Whether the header checkbox starts ticked: the choice kept, else not
    // (a value that is neither 0 nor 1 is no choice).
    bool first_line_is_header() const { return first_line_is_header_; }

    // Keeps the header checkbox's state, when the user changes it. Where the
    // registry refuses, it is kept for this run only.
    void remember_first_line_is_header(bool header);

private:
    // A REG_DWORD value of the key, or nullopt.
    std::optional<DWORD> read_dword(const wchar_t* name) const;
    // Whether the registry took the value.
    [[nodiscard]] bool write_dword(const wchar_t* name, DWORD value) const;

    std::wstring key_;
    std::int32_t lines_per_part_ = kDefaultLinesPerPart;
    bool lines_per_part_kept_ = false;  // the value in the registry is lines_per_part_
    bool first_line_is_header_ = false;
};

}  // namespace cjb::shell
