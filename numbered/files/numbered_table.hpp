// Inside the numbered-files service: the open-file table and the record of
// one open number, shared by its units (numbered_files.cpp, line_io.cpp and
// the tests' hooks, numbered_testing.cpp). Nothing outside the service
// includes it.
//
// The table. Each open file lives in a slot; slots sit in chunks that are
// allocated once and never freed, so a number is looked up without a lock:
// its low bits give the slot, its high bits the slot's generation, which
// changes each time the slot is handed out. Every operation on a number runs
// under its slot's mutex, and checks under it that the slot still holds that
// number: close takes the file out under the same mutex, after the operations
// in progress are done.
//
// No allocation happens while a slot's mutex is held. Exhausted memory is a
// fatal failure whose clean-up closes every numbered file: a mutex held
// through it would hang the program. So open allocates everything before it
// takes a lock, failures are kept as notes and made into texts once the lock
// is let go, and read_line gathers a line into a buffer that grows without
// failing fatally.
//
// Numbers open on the same file (by identity) share a SameFile: while more
// than one is open, each write reaches the file before the call returns, and
// a read-ahead taken before the last write to the file through any number is
// dropped, so that each number sees the others' writes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "numbered/files/buffered_file.hpp"
#include "numbered/files/numbered_files.hpp"

namespace cjb::detail {

struct SameFile {
    FileIdentity identity;
    std::atomic<int> opens{0};             // written under the same-files mutex
    std::atomic<std::uint64_t> writes{0};  // one more after each write to the file
    SameFile* next = nullptr;              // under the same-files mutex
};

// One open number.
struct OpenFile {
    BufferedFile file;
    std::shared_ptr<const std::string> path;  // shared, so that reports copy it unlocked
    SameFile* same = nullptr;
    bool writable = false;
    // The writes to the file when the read-ahead was taken.
    std::uint64_t ahead_generation = 0;

    bool shared() const { return same->opens.load(std::memory_order_relaxed) > 1; }

    // Drops a read-ahead that a write through any number may have made stale.
    void check_read_ahead() {
        if (file.has_read_ahead() &&
            same->writes.load(std::memory_order_acquire) != ahead_generation)
            file.drop_read_ahead();
    }

    // Before a read: a stale read-ahead goes, and a new one will be as fresh
    // as the writes seen now.
    void before_read() {
        check_read_ahead();
        if (!file.has_read_ahead()) ahead_generation = same->writes.load(std::memory_order_acquire);
    }

    // The bytes read ahead of the position, read now when there are none.
    std::optional<std::string_view> peek() {
        before_read();
        return file.peek();
    }

    // Ends a write through this number that began at `start`; `ok` is what
    // it gave so far. The bytes are written at once while another number is
    // open on the file, and for a number that cannot write, so that the
    // platform's refusal shows here. A failed write leaves the position at
    // `start`. The others' read-ahead is stale either way.
    bool end_write(std::int64_t start, bool ok) {
        if (ok && (shared() || !writable)) ok = file.flush();
        if (!ok) file.seek(start);
        wrote();
        return ok;
    }

    // After a write through this number: the others' read-ahead is stale.
    void wrote() { same->writes.fetch_add(1, std::memory_order_release); }
};

// An open number's file with its slot locked; empty when the number is not open.
class LockedFile {
public:
    explicit LockedFile(FileNumber number);
    explicit operator bool() const { return file_ != nullptr; }
    OpenFile* operator->() const { return file_; }
    OpenFile& operator*() const { return *file_; }

private:
    std::unique_lock<std::mutex> lock_;
    OpenFile* file_ = nullptr;
};

// The block size of numbers opened from now on.
std::atomic<std::size_t>& numbered_block_size();

// Keeps the failure of an operation that takes a path, for last_file_error().
void set_last_file_error(std::optional<FileError> error);

}  // namespace cjb::detail
