/*
 * Fills in the file names a job's summary shows: part 1 and the last part. For a job that did its
 * whole work, it also records any parts an earlier run left beyond the last one, and whether a
 * part holds more rows than Excel opens.
 */
#include "engine/job_summary.hpp"

#include "engine/leftover_parts.hpp"
#include "engine/part_names.hpp"

namespace cjb {
namespace {

// Whether the file name at the end of `path` ends in ".csv", in any case.
bool names_a_csv(std::string_view path) {
    if (path.size() < 4) return false;
    const std::string_view end = path.substr(path.size() - 4);
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return end[0] == '.' && lower(end[1]) == 'c' && lower(end[2]) == 's' && lower(end[3]) == 'v';
}

}  // namespace

void name_parts(JobSummary& summary, std::string_view path) {
    const PartNames names = part_names(path, summary.table);
    summary.made = {part_file_name(names, 1), part_file_name(names, summary.parts)};
    summary.leftovers.reset();
    if (const std::optional<PartNumbers> left = leftover_parts_on_disk(names, summary.parts))
        summary.leftovers =
            PartRange{part_file_name(names, left->first), part_file_name(names, left->last)};
    // In table mode each part also holds the header, so a part of 1,048,576 records has 1,048,577
    // rows, which is over kExcelRows.
    const std::int64_t rows = summary.most_lines_in_a_part + (summary.table ? 1 : 0);
    summary.too_many_rows_for_excel = (summary.table || names_a_csv(path)) && rows > kExcelRows;
}

void name_whole_parts(JobSummary& summary, std::string_view path) {
    // A stopped job may have no whole part, and then made is left empty rather than naming a part
    // 0.
    if (summary.parts < 1) {
        summary.made = {};
        return;
    }
    const PartNames names = part_names(path, summary.table);
    summary.made = {part_file_name(names, 1), part_file_name(names, summary.parts)};
}

}  // namespace cjb
