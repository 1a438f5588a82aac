// Hooks into the file services for the tests only: they can fail or hold
// any open, read, write or close of a File, fail the removal of a file, and
// play a volume with as much free space as a test likes. They are built into
// the tests' variant of the services (cjb_services_testing), never into the
// program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "services/file.hpp"
#include "services/file_hooks.hpp"

namespace cjb::testing {

using detail::FileCall;

// Runs at the start of every open, read and write of a File (open, open_with,
// read, read_at, read_all_at for each piece, write, write_at) and at its
// close(), on the calling thread, with the file and its position before the
// call (an open's file is not open yet). It returns 0 to let the call go on,
// or a system error code (errno, GetLastError()) that the call then fails
// with, as if the platform had reported it (a close still lets the handle
// go): a test can thus cut a file short, delete it or move its folder at a
// chosen block, play a drive that goes away, or hold a write as long as it
// likes. It must not reach the file it is called for through the code that
// made the call, which may hold a lock on it then.
using FileCallHook = std::function<std::int64_t(FileCall call, const File& file)>;

// Runs at the start of every remove_file, with its path: 0 to let it go on,
// or a system error code for it to fail with (the file stays).
using RemoveFileHook = std::function<std::int64_t(std::string_view path)>;

// Answers every free_space_of in place of the system: the bytes free on the
// volume that holds `path`, or none for a system that cannot say.
using FreeSpaceHook = std::function<std::optional<std::uint64_t>(std::string_view path)>;

// Each installs its hook for every thread; an empty one removes it. Each
// returns the previous hook.
FileCallHook set_file_call_hook(FileCallHook hook);
RemoveFileHook set_remove_file_hook(RemoveFileHook hook);
FreeSpaceHook set_free_space_hook(FreeSpaceHook hook);

// A hook installed for a scope; none afterwards, whatever happened.
template <typename Hook, Hook (*kSet)(Hook)>
class ScopedHook {
public:
    explicit ScopedHook(Hook hook) { kSet(std::move(hook)); }
    ~ScopedHook() { kSet({}); }
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;
};

using ScopedFileCallHook = ScopedHook<FileCallHook, set_file_call_hook>;
using ScopedRemoveFileHook = ScopedHook<RemoveFileHook, set_remove_file_hook>;
using ScopedFreeSpaceHook = ScopedHook<FreeSpaceHook, set_free_space_hook>;

}  // namespace cjb::testing
