// What the program keeps for each user between its runs, under
// HKEY_CURRENT_USER\Software\栖木工坊\拆卷宝: the unit of the count last
// used (REG_DWORD PartUnit: 0 lines, 1 megabytes, 2 files), the count last
// used in each unit (REG_DWORD LinesPerPart, MegabytesPerPart,
// NumberOfParts) and whether the first line is a header for every part
// (REG_DWORD FirstLineIsHeader, 0 or 1). This unit reads the values once at
// start and writes one when it changes; the rest of the program asks it,
// never the registry. A value that is missing, of another type or out of
// range counts as never kept, and the default stands.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/job_window.hpp"

namespace cjb::shell {

// The key of the program's settings, under HKEY_CURRENT_USER.
std::wstring settings_key();

class Settings {
public:
    // What the count box shows in each unit when no count is kept.
    static constexpr std::int32_t kDefaultLinesPerPart = 3000000;
    static constexpr std::int64_t kDefaultMegabytesPerPart = 100;
    static constexpr std::int64_t kDefaultNumberOfParts = 4;

    // Reads the values kept under HKEY_CURRENT_USER\`key`: the program's own
    // key, or one that a test owns.
    explicit Settings(std::wstring key = settings_key());

    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // The line count for the box at start: the one kept, else the default.
    std::int32_t lines_per_part() const {
        return static_cast<std::int32_t>(count_of(PartUnit::lines));
    }

    // Keeps `count` (1 or more), the count of a job that starts, for the
    // next start: written when it differs from what is kept. Where the
    // registry refuses, the count is kept for this run only, and nobody is
    // told: the job goes on as it would.
    void remember_lines_per_part(std::int32_t count) { remember_count(PartUnit::lines, count); }

    // The count of `unit` for the box: the one kept, else the unit's
    // default (a kept value outside the unit's range is none).
    std::int64_t count_of(PartUnit unit) const { return counts_[index(unit)].value; }

    // Keeps `count`, a count of `unit` that the box takes, as
    // remember_lines_per_part keeps a line count.
    void remember_count(PartUnit unit, std::int64_t count);

    // The unit of the count at start: the one kept, else lines (a value
    // that is none of 0, 1 and 2 is no unit).
    PartUnit part_unit() const { return part_unit_; }

    // Keeps the unit chosen: written when it differs from what is kept.
    // Where the registry refuses, it is kept for this run only.
    void remember_part_unit(PartUnit unit);

    // Whether the header checkbox starts ticked: the choice kept, else not
    // (a value that is neither 0 nor 1 is no choice).
    bool first_line_is_header() const { return first_line_is_header_; }

    // Keeps the header checkbox's state, when the user changes it. Where the
    // registry refuses, it is kept for this run only.
    void remember_first_line_is_header(bool header);

private:
    // A count as this run knows it, and whether the registry holds the same.
    struct Count {
        std::int64_t value = 0;
        bool kept = false;
    };

    static std::size_t index(PartUnit unit) { return static_cast<std::size_t>(unit); }

    // A REG_DWORD value of the key, or nullopt.
    std::optional<DWORD> read_dword(const wchar_t* name) const;
    // Whether the registry took the value.
    [[nodiscard]] bool write_dword(const wchar_t* name, DWORD value) const;

    std::wstring key_;
    std::array<Count, 3> counts_{};  // in the order of PartUnit
    PartUnit part_unit_ = PartUnit::lines;
    bool part_unit_kept_ = false;  // the value in the registry is part_unit_
    bool first_line_is_header_ = false;
};

}  // namespace cjb::shell
