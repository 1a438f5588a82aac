// Without a window system the error box's text goes to standard error.
#include "services/fatal.hpp"

namespace cjb {

void show_failure(const char* text, std::size_t length) { write_failure_to_stderr(text, length); }

}  // namespace cjb
