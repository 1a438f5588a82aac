/*
 * Builds the records from a layout, one rectangle per control, in order.
 */
#include "numbered/properties/control_records.hpp"

namespace cjb::shell {

ControlRecords::ControlRecords(const ControlLayout& layout) {
    for (std::size_t i = 0; i < kControls.size(); ++i) records_[i].rect = layout[i];
}

}  // namespace cjb::shell
