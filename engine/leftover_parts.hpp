// Parts that an earlier run left beyond the last part of this one: a run of
// 100 parts, split again into 4, leaves parts 5 to 100 beside the new ones,
// and the folder then holds more lines than the input. They are found, not
// deleted: the user decides.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/part_names.hpp"

namespace cjb {

struct PartNumbers {
    std::int32_t first;
    std::int32_t last;
};

// The run of parts that follows part `last`: nullopt when part `last` + 1
// does not exist, else from it up to the last part of the run, where the
// numbers are taken to follow each other without a gap. Asks `exists` about
// part numbers only, a few dozen times at most whatever the run's length
// (steps that double, then halving the last step).
std::optional<PartNumbers> leftover_parts(std::int32_t last,
                                          const std::function<bool(std::int32_t)>& exists);

// The same on the disk, for the parts named by `names` (part_names.hpp): a
// part exists when its path names a file.
std::optional<PartNumbers> leftover_parts_on_disk(const PartNames& names, std::int32_t last);

}  // namespace cjb
