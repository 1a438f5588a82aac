// The tests' hooks into the file services (files_testing.hpp). Built only into
// the tests' variant of the services.
#include "services/files_testing.hpp"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

#include "services/numbered_table.hpp"

namespace cjb {
namespace {

// The flag keeps the calls free of the mutex while no hook is set.
std::atomic<bool> g_hooked{false};
std::mutex g_hook_mutex;
std::shared_ptr<const testing::FileCallHook> g_hook;  // under g_hook_mutex

}  // namespace

namespace detail {

std::int64_t injected_failure(FileCall call, const File& file) {
    if (!g_hooked.load(std::memory_order_acquire)) return 0;
    std::shared_ptr<const testing::FileCallHook> hook;
    {
        std::lock_guard lock(g_hook_mutex);
        hook = g_hook;
    }
    return hook ? (*hook)(call, file) : 0;
}

}  // namespace detail

namespace testing {

std::size_t set_file_block_size(std::size_t bytes) {
    return detail::numbered_block_size().exchange(std::max<std::size_t>(1, bytes));
}

std::int64_t file_position(FileNumber number) {
    detail::LockedFile f(number);
    return f ? f->file.position() : -1;
}

bool set_file_position(FileNumber number, std::int64_t position) {
    detail::LockedFile f(number);
    if (!f || position < 0) return false;
    f->file.seek(position);
    return true;
}

FileCallHook set_file_call_hook(FileCallHook hook) {
    auto installed = hook ? std::make_shared<const FileCallHook>(std::move(hook)) : nullptr;
    std::lock_guard lock(g_hook_mutex);
    std::shared_ptr<const FileCallHook> previous = std::exchange(g_hook, std::move(installed));
    g_hooked.store(g_hook != nullptr, std::memory_order_release);
    return previous ? *previous : FileCallHook();
}

}  // namespace testing
}  // namespace cjb
