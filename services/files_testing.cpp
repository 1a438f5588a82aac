// The tests' hooks into the file services (files_testing.hpp). Built only
// into the tests' variant of the services.
#include "services/files_testing.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

namespace cjb {
namespace {

// One hook, set from any thread and run on any other. The flag keeps the
// calls free of the mutex while no hook is set.
template <typename Hook>
class HookSlot {
public:
    Hook set(Hook hook) {
        auto installed = hook ? std::make_shared<const Hook>(std::move(hook)) : nullptr;
        std::lock_guard lock(mutex_);
        std::shared_ptr<const Hook> previous = std::exchange(hook_, std::move(installed));
        hooked_.store(hook_ != nullptr, std::memory_order_release);
        return previous ? *previous : Hook();
    }

    // The hook set now, if any.
    std::shared_ptr<const Hook> get() {
        if (!hooked_.load(std::memory_order_acquire)) return nullptr;
        std::lock_guard lock(mutex_);
        return hook_;
    }

private:
    std::atomic<bool> hooked_{false};
    std::mutex mutex_;
    std::shared_ptr<const Hook> hook_;  // under mutex_
};

HookSlot<testing::FileCallHook> g_file_calls;
HookSlot<testing::RemoveFileHook> g_removals;
HookSlot<testing::FreeSpaceHook> g_free_space;

}  // namespace

namespace detail {

std::int64_t injected_failure(FileCall call, const File& file) {
    const auto hook = g_file_calls.get();
    return hook ? (*hook)(call, file) : 0;
}

std::int64_t injected_removal_failure(std::string_view path) {
    const auto hook = g_removals.get();
    return hook ? (*hook)(path) : 0;
}

FreeSpaceAnswer injected_free_space(std::string_view path) {
    const auto hook = g_free_space.get();
    if (!hook) return {};
    return {true, (*hook)(path)};
}

}  // namespace detail

namespace testing {

FileCallHook set_file_call_hook(FileCallHook hook) { return g_file_calls.set(std::move(hook)); }
RemoveFileHook set_remove_file_hook(RemoveFileHook hook) { return g_removals.set(std::move(hook)); }
FreeSpaceHook set_free_space_hook(FreeSpaceHook hook) { return g_free_space.set(std::move(hook)); }

}  // namespace testing
}  // namespace cjb
