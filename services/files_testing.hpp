// A hook into File for the tests only: it can fail or hold any read or write.
// It is built into the tests' variant of the services (cjb_services_testing),
// never into the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include "services/file.hpp"
#include "services/file_hooks.hpp"

namespace cjb::testing {

using detail::FileCall;

// Runs at the start of every read and write of a File (read, read_at,
// read_all_at for each piece, write, write_at), on the calling thread, with the file
// and its position before the call. It returns 0 to let the call go on, or a system error
// code (errno, GetLastError()) that the call then fails with, as if the
// platform had reported it: a test can thus cut a file short, delete it or
// move its folder at a chosen block, play a drive that goes away, or hold a
// write as long as it likes. It must not reach the file it is called for
// through the code that made the call, which may hold a lock on it then.
using FileCallHook = std::function<std::int64_t(FileCall call, const File& file)>;

// Installs `hook` for every thread; an empty one removes it. Returns the
// previous hook.
FileCallHook set_file_call_hook(FileCallHook hook);

// `hook` installed for a scope; none afterwards, whatever happened.
class ScopedFileCallHook {
public:
    explicit ScopedFileCallHook(FileCallHook hook) { set_file_call_hook(std::move(hook)); }
    ~ScopedFileCallHook() { set_file_call_hook({}); }
    ScopedFileCallHook(const ScopedFileCallHook&) = delete;
    ScopedFileCallHook& operator=(const ScopedFileCallHook&) = delete;
};

}  // namespace cjb::testing
