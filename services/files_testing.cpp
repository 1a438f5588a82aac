// The tests' hook into File (files_testing.hpp). Built only into the tests'
// variant of the services.
#include "services/files_testing.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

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

FileCallHook set_file_call_hook(FileCallHook hook) {
    auto installed = hook ? std::make_shared<const FileCallHook>(std::move(hook)) : nullptr;
    std::lock_guard lock(g_hook_mutex);
    std::shared_ptr<const FileCallHook> previous = std::exchange(g_hook, std::move(installed));
    g_hooked.store(g_hook != nullptr, std::memory_order_release);
    return previous ? *previous : FileCallHook();
}

}  // namespace testing
}  // namespace cjb
