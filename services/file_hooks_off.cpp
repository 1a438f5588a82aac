// The program's build: no test steps into its files.
#include "services/file_hooks.hpp"

namespace cjb::detail {

std::int64_t injected_failure(FileCall, const File&) { return 0; }

std::int64_t injected_removal_failure(std::string_view) { return 0; }

FreeSpaceAnswer injected_free_space(std::string_view) { return {}; }

}  // namespace cjb::detail
