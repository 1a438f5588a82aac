// Fatal failures in these tests report on standard error, where the death
// tests read them, instead of in a box that would wait for a click.
#include "services/fatal.hpp"

namespace {
const bool presenter_installed = [] {
    cjb::set_failure_presenter(cjb::write_failure_to_stderr);
    return true;
}();
}  // namespace
