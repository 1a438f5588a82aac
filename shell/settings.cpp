/*
 * Loads the kept counts, part unit and header choice from REG_DWORD values under
 * HKEY_CURRENT_USER\key_ at construction, and each remember call writes at most one value. Counts
 * and the unit carry a kept flag meaning the registry holds what this run holds. An unchanged
 * value is therefore not written again, while one whose write failed is written again on the next
 * call.
 */
#include "shell/settings.hpp"

#include <cstdint>
#include <iterator>
#include <tuple>

#include "engine/line_count.hpp"
#include "services/codepage.hpp"
#include "shell/handles.hpp"
#include "shell/window_description.hpp"

namespace cjb::shell {
namespace {

constexpr const char* kProgramKey = "Software\\栖木工坊\\拆卷宝";
constexpr const wchar_t kPartUnit[] = L"PartUnit";
constexpr const wchar_t kFirstLineIsHeader[] = L"FirstLineIsHeader";

// Each unit's count: its value's name and its default, in the order of
// PartUnit.
struct CountValue {
    PartUnit unit;
    const wchar_t* name;
    std::int64_t fallback;
};

// Indexed by index(unit) like counts_, so the entries must follow PartUnit's order, which the
// static_assert below checks.
constexpr CountValue kCountValues[] = {
    {PartUnit::lines, L"LinesPerPart", Settings::kDefaultLinesPerPart},
    {PartUnit::megabytes, L"MegabytesPerPart", Settings::kDefaultMegabytesPerPart},
    {PartUnit::files, L"NumberOfParts", Settings::kDefaultNumberOfParts},
};

static_assert(kCountValues[0].unit == PartUnit::lines &&
              kCountValues[1].unit == PartUnit::megabytes &&
              kCountValues[2].unit == PartUnit::files);

}  // namespace

std::wstring settings_key() { return widen(kProgramKey); }

Settings::Settings(std::wstring key) : key_(std::move(key)) {
    static_assert(std::size(kCountValues) == std::tuple_size_v<decltype(counts_)>);
    for (const CountValue& c : kCountValues) {
        Count& count = counts_[index(c.unit)];
        const std::optional<DWORD> kept = read_dword(c.name);
        // A count outside 1 to largest_count(unit) is treated as never kept: a stored 0 for files
        // leaves the fallback, 4.
        count.kept = kept && *kept >= 1 && *kept <= largest_count(c.unit);
        count.value = count.kept ? static_cast<std::int64_t>(*kept) : c.fallback;
    }
    const std::optional<DWORD> kept_unit = read_dword(kPartUnit);
    if (const std::optional<PartUnit> unit =
            kept_unit ? unit_at(static_cast<int>(*kept_unit)) : std::nullopt) {
        part_unit_ = *unit;
        part_unit_kept_ = true;
    }
    // Only a stored 1 ticks the box; 0, any other number or a missing value leaves it unticked.
    first_line_is_header_ = read_dword(kFirstLineIsHeader) == std::optional<DWORD>(1);
}

void Settings::remember_first_line_is_header(bool header) {
    first_line_is_header_ = header;
    // The write's result is dropped and no kept flag is tracked, so every call writes.
    static_cast<void>(write_dword(kFirstLineIsHeader, header ? 1 : 0));
}

void Settings::remember_count(PartUnit unit, std::int64_t count) {
    Count& kept = counts_[index(unit)];
    if (kept.kept && count == kept.value) return;
    kept.value = count;
    kept.kept = write_dword(kCountValues[index(unit)].name, static_cast<DWORD>(count));
}

void Settings::remember_part_unit(PartUnit unit) {
    if (part_unit_kept_ && unit == part_unit_) return;
    part_unit_ = unit;
    part_unit_kept_ = write_dword(kPartUnit, static_cast<DWORD>(unit));
}

std::optional<DWORD> Settings::read_dword(const wchar_t* name) const {
    DWORD value = 0;
    DWORD size = sizeof value;
    // RRF_RT_REG_DWORD makes a value of any other type fail, so it reads as nullopt.
    if (RegGetValueW(HKEY_CURRENT_USER, key_.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value,
                     &size) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

bool Settings::write_dword(const wchar_t* name, DWORD value) const {
    HKEY opened = nullptr;
    // The key is created when missing, so the first write for a new user succeeds; it is opened
    // for setting values only.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &opened, nullptr) != ERROR_SUCCESS)
        return false;
    const UniqueKey key(opened);
    return RegSetValueExW(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                          sizeof value) == ERROR_SUCCESS;
}

}  // namespace cjb::shell
