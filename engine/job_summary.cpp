#include "engine/job_summary.hpp"

#include "engine/leftover_parts.hpp"
#include "engine/part_names.hpp"

namespace cjb {

void name_parts(JobSummary& summary, std::string_view path) {
    const std::string base = base_name(path, path);
    summary.made = {part_file_name(base, 1), part_file_name(base, summary.parts)};
    summary.leftovers.reset();
    if (const std::optional<PartNumbers> left = leftover_parts_on_disk(base, summary.parts))
        summary.leftovers = PartRange{part_file_name(base, left->first), part_file_name(base, left->last)};
}

}  // namespace cjb
