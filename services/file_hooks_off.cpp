// The program's build: no test steps into its files.
#include "services/file_hooks.hpp"

namespace cjb::detail {

std::int64_t injected_failure(FileCall, const File&) { return 0; }

}  // namespace cjb::detail
