#include "engine/leftover_parts.hpp"

#include <cstdint>
#include <string>

#include "services/file.hpp"

namespace cjb {

std::optional<PartNumbers> leftover_parts(std::int32_t last,
                                          const std::function<bool(std::int32_t)>& exists) {
    // No part lies past the last number there is.
    const auto probe = [&](std::int64_t number) {
        return number <= INT32_MAX && exists(static_cast<std::int32_t>(number));
    };
    if (!probe(std::int64_t{last} + 1)) return std::nullopt;
    // Part `found` exists, part `missing` does not: steps of 1, 2, 4, ...
    // from the last one found until one is missing, then halving between.
    std::int64_t found = std::int64_t{last} + 1;
    std::int64_t step = 1;
    for (; probe(found + step); step *= 2) found += step;
    std::int64_t missing = found + step;
    while (missing - found > 1) {
        const std::int64_t middle = found + (missing - found) / 2;
        if (probe(middle)) {
            found = middle;
        } else {
            missing = middle;
        }
    }
    return PartNumbers{last + 1, static_cast<std::int32_t>(found)};
}

std::optional<PartNumbers> leftover_parts_on_disk(const PartNames& names, std::int32_t last) {
    return leftover_parts(last, [&](std::int32_t number) {
        return path_kind(part_file_name(names, number)) == PathKind::file;
    });
}

}  // namespace cjb
