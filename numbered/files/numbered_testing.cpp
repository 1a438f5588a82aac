// The hooks of numbered_testing.hpp.
#include "numbered/files/numbered_testing.hpp"

#include <algorithm>

#include "numbered/files/numbered_table.hpp"

namespace cjb::testing {

// A request of 0 becomes 1; exchange returns the old size, and only numbers opened afterwards use
// the new one.
std::size_t set_file_block_size(std::size_t bytes) {
    return detail::numbered_block_size().exchange(std::max<std::size_t>(1, bytes));
}

std::int64_t file_position(FileNumber number) {
    // The slot stays locked until return, so no close or write runs meanwhile.
    detail::LockedFile f(number);
    return f ? f->file.position() : -1;
}

bool set_file_position(FileNumber number, std::int64_t position) {
    detail::LockedFile f(number);
    // A negative position is refused before seek is reached.
    if (!f || position < 0) return false;
    f->file.seek(position);
    return true;
}

}  // namespace cjb::testing
