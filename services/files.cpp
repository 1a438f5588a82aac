// The numbered-files service: the open-file table, the per-file block and the
// line logic, over the platform's FileHandle.
//
// The table. Each open file lives in a slot; slots sit in chunks that are
// allocated once and never freed, so a number is looked up without a lock:
// its low bits give the slot, its high bits the slot's generation, which
// changes each time the slot is handed out. Every operation on a number runs
// under its slot's mutex, and checks under it that the slot still holds that
// number: close takes the file out under the same mutex, after the operations
// in progress are done. The table mutex guards the list of open slots (in
// opening order, with each one's owner) and the free slots.
//
// No allocation happens while a slot's mutex is held. Exhausted memory is a
// fatal failure that, on a worker thread, waits for the main thread to end
// the process, and the main thread's clean-up closes every file: a mutex held
// through that wait would hang the program. So open allocates everything
// before it takes a lock, and read_line gathers the line into a per-thread
// buffer that grows without failing fatally, and makes the caller's text only
// after it has let the slot go.
//
// The block. Positional reads and writes leave no platform position to keep
// in step: the record's position is the one the caller sees. The block holds
// either the bytes read ahead from the position or the bytes written behind
// it, never both. Numbers open on the same file (by identity) share a
// SameFile: while more than one is open, each write_line writes its bytes out
// before it returns, and a read-ahead taken before the last write to the file
// through any number is dropped, so that each number sees the others' writes.
#include "services/files.hpp"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

#include "services/fatal.hpp"
#include "services/file_handle.hpp"
#include "services/files_testing.hpp"

namespace cjb {
namespace {

using detail::FileHandle;
using detail::SystemErrorCode;

constexpr std::size_t default_block_size = std::size_t{256} * 1024;
std::atomic<std::size_t> g_block_size{default_block_size};

thread_local std::optional<FileError> t_last_error;

FileError make_error(FileOperation operation, std::string_view path, SystemErrorCode code) {
    return FileError{operation, std::string(path), detail::system_reason(code), code};
}

// ---------------------------------------------------------------------------
// Numbers open on the same file.

struct SameFile {
    detail::FileIdentity identity;
    std::atomic<int> opens{0};              // written under g_same_mutex
    std::atomic<std::uint64_t> writes{0};   // one more after each write to the file
    SameFile* next = nullptr;               // under g_same_mutex
};

std::mutex g_same_mutex;
SameFile* g_same_files = nullptr;

SameFile* attach(const detail::FileIdentity& identity, std::unique_ptr<SameFile>& spare) {
    std::lock_guard lock(g_same_mutex);
    for (SameFile* s = g_same_files; s; s = s->next) {
        if (s->identity == identity) {
            s->opens.fetch_add(1, std::memory_order_relaxed);
            return s;
        }
    }
    SameFile* s = spare.release();
    s->identity = identity;
    s->opens.store(1, std::memory_order_relaxed);
    s->next = g_same_files;
    g_same_files = s;
    return s;
}

void detach(SameFile* same) {
    std::unique_ptr<SameFile> gone;
    std::lock_guard lock(g_same_mutex);
    if (same->opens.fetch_sub(1, std::memory_order_relaxed) != 1) return;
    for (SameFile** link = &g_same_files; *link; link = &(*link)->next) {
        if (*link == same) {
            *link = same->next;
            break;
        }
    }
    gone.reset(same);
}

// ---------------------------------------------------------------------------
// One open file.

struct ErrorNote {
    FileOperation operation = FileOperation::read;
    SystemErrorCode code = 0;
    bool set = false;
};

struct OpenFile {
    std::unique_ptr<FileHandle> handle;
    std::shared_ptr<const std::string> path;  // shared, so that reports copy it unlocked
    SameFile* same = nullptr;
    bool readable = false;
    bool writable = false;

    std::unique_ptr<char[]> block;
    std::size_t capacity = 0;
    std::int64_t position = 0;
    // Read-ahead: block[ahead_begin, ahead_end) are the file's bytes from the
    // position on, read when same->writes was ahead_generation.
    std::size_t ahead_begin = 0;
    std::size_t ahead_end = 0;
    std::uint64_t ahead_generation = 0;
    // Write-behind: block[0, behind) are the bytes that end at the position.
    std::size_t behind = 0;

    ErrorNote first_error;

    void note(FileOperation operation, SystemErrorCode code) {
        if (!first_error.set) first_error = {operation, code, true};
    }

    bool has_read_ahead() const { return ahead_begin != ahead_end; }
    void drop_read_ahead() { ahead_begin = ahead_end = 0; }
    bool shared() const { return same->opens.load(std::memory_order_relaxed) > 1; }

    // Drops a read-ahead that a write through any number may have made stale.
    void check_read_ahead() {
        if (has_read_ahead() &&
            same->writes.load(std::memory_order_acquire) != ahead_generation)
            drop_read_ahead();
    }

    // Writes the write-behind bytes out. On failure they are dropped and the
    // failure noted; the position stays.
    bool flush() {
        if (behind == 0) return true;
        SystemErrorCode code = 0;
        const bool ok = handle->write_at(position - static_cast<std::int64_t>(behind), block.get(),
                                         behind, code);
        behind = 0;
        same->writes.fetch_add(1, std::memory_order_release);
        if (!ok) note(FileOperation::write, code);
        return ok;
    }

    // Reads the block at the position: the count, 0 at the end, -1 on failure.
    std::int64_t fill(SystemErrorCode& code) {
        ahead_generation = same->writes.load(std::memory_order_acquire);
        const std::int64_t n = handle->read_at(position, block.get(), capacity, code);
        ahead_begin = 0;
        ahead_end = n > 0 ? static_cast<std::size_t>(n) : 0;
        return n;
    }

    // Writes `size` bytes at the position through the block. A piece no smaller
    // than the block goes to the file directly when the block is empty.
    bool put(const char* data, std::size_t size) {
        while (size > 0) {
            if (behind == 0 && size >= capacity) {
                SystemErrorCode code = 0;
                const bool ok = handle->write_at(position, data, size, code);
                same->writes.fetch_add(1, std::memory_order_release);
                if (!ok) {
                    note(FileOperation::write, code);
                    return false;
                }
                position += static_cast<std::int64_t>(size);
                return true;
            }
            const std::size_t n = std::min(size, capacity - behind);
            std::memcpy(block.get() + behind, data, n);
            behind += n;
            position += static_cast<std::int64_t>(n);
            data += n;
            size -= n;
            if (behind == capacity && !flush()) return false;
        }
        return true;
    }
};

// ---------------------------------------------------------------------------
// The table.

constexpr unsigned index_bits = 20;  // low bits of a number: slot index + 1
constexpr unsigned chunk_bits = 8;
constexpr std::uint32_t slots_per_chunk = 1u << chunk_bits;
constexpr std::uint32_t max_slots = (1u << index_bits) - 1;
constexpr std::uint32_t chunk_count = (1u << index_bits) / slots_per_chunk;
constexpr std::uint32_t generation_mask = (1u << (31 - index_bits)) - 1;
constexpr std::int32_t no_slot = -1;

struct Slot {
    // Held for the whole of each operation on the slot's file.
    std::mutex mutex;
    FileNumber number = 0;           // under mutex: 0 when no file is open here
    std::unique_ptr<OpenFile> file;  // under mutex

    // Under the table mutex.
    std::uint32_t generation = 0;
    FileNumber listed = 0;  // the number while the slot is in the open list
    FileOwner owner = FileOwner::none;
    SameFile* same = nullptr;
    std::int32_t previous = no_slot;
    std::int32_t next = no_slot;  // also links the free slots
};

struct Chunk {
    Slot slots[slots_per_chunk];
};

struct Table {
    std::atomic<Chunk*> chunks[chunk_count] = {};
    std::mutex mutex;
    std::uint32_t slots_in_use = 0;  // slots ever handed out; the next fresh index
    std::int32_t free_head = no_slot;
    std::int32_t open_head = no_slot;
    std::int32_t open_tail = no_slot;

    Slot& slot(std::uint32_t index) {
        return chunks[index >> chunk_bits].load(std::memory_order_acquire)
            ->slots[index & (slots_per_chunk - 1)];
    }
};

// Never destroyed: worker threads may still use it while the process ends.
Table& table() {
    static Table* const instance = new Table;
    return *instance;
}

std::uint32_t slot_index(FileNumber number) {
    return (static_cast<std::uint32_t>(number) & ((1u << index_bits) - 1)) - 1;
}

// The slot a number points at, or null when it cannot name one.
Slot* find_slot(FileNumber number) {
    if (number <= 0) return nullptr;
    const std::uint32_t index = slot_index(number);
    if (index >= max_slots) return nullptr;
    Chunk* chunk = table().chunks[index >> chunk_bits].load(std::memory_order_acquire);
    return chunk ? &chunk->slots[index & (slots_per_chunk - 1)] : nullptr;
}

// An open number's file with its slot locked; empty when the number is not open.
class LockedFile {
public:
    explicit LockedFile(FileNumber number) {
        Slot* slot = find_slot(number);
        if (!slot) return;
        lock_ = std::unique_lock(slot->mutex);
        if (slot->number == number) file_ = slot->file.get();
    }
    explicit operator bool() const { return file_ != nullptr; }
    OpenFile* operator->() const { return file_; }
    OpenFile& operator*() const { return *file_; }

private:
    std::unique_lock<std::mutex> lock_;
    OpenFile* file_ = nullptr;
};

// Hands out a slot and lists it at the end of the open list. no_slot when the
// table is full.
std::int32_t reserve_slot(FileOwner owner, SameFile* same, FileNumber& number) {
    Table& t = table();
    std::unique_ptr<Chunk> spare;
    std::unique_lock lock(t.mutex);
    for (;;) {
        std::uint32_t index;
        if (t.free_head != no_slot) {
            index = static_cast<std::uint32_t>(t.free_head);
            t.free_head = t.slot(index).next;
        } else if (t.slots_in_use < max_slots) {
            index = t.slots_in_use;
            std::atomic<Chunk*>& chunk = t.chunks[index >> chunk_bits];
            if (!chunk.load(std::memory_order_relaxed)) {
                if (!spare) {
                    lock.unlock();  // allocate unlocked, then try again
                    spare = std::make_unique<Chunk>();
                    lock.lock();
                    continue;
                }
                chunk.store(spare.release(), std::memory_order_release);
            }
            ++t.slots_in_use;
        } else {
            return no_slot;
        }
        Slot& s = t.slot(index);
        s.generation = (s.generation + 1) & generation_mask;
        number = static_cast<FileNumber>((s.generation << index_bits) | (index + 1));
        s.listed = number;
        s.owner = owner;
        s.same = same;
        s.next = no_slot;
        s.previous = t.open_tail;
        if (t.open_tail != no_slot) t.slot(static_cast<std::uint32_t>(t.open_tail)).next = index;
        else t.open_head = static_cast<std::int32_t>(index);
        t.open_tail = static_cast<std::int32_t>(index);
        return static_cast<std::int32_t>(index);
    }
}

// Takes a closed slot off the open list and frees it.
void release_slot(std::uint32_t index) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    Slot& s = t.slot(index);
    if (s.previous != no_slot) t.slot(static_cast<std::uint32_t>(s.previous)).next = s.next;
    else t.open_head = s.next;
    if (s.next != no_slot) t.slot(static_cast<std::uint32_t>(s.next)).previous = s.previous;
    else t.open_tail = s.previous;
    s.listed = 0;
    s.same = nullptr;
    s.owner = FileOwner::none;
    s.previous = no_slot;
    s.next = t.free_head;
    t.free_head = static_cast<std::int32_t>(index);
}

// The `skip`-th listed number that `accept` takes, or 0.
template <typename Accept>
FileNumber listed_number(std::size_t skip, Accept accept) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    for (std::int32_t i = t.open_head; i != no_slot;) {
        const Slot& s = t.slot(static_cast<std::uint32_t>(i));
        if (accept(s) && skip-- == 0) return s.listed;
        i = s.next;
    }
    return 0;
}

template <typename Accept>
std::size_t count_listed(Accept accept) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    std::size_t n = 0;
    for (std::int32_t i = t.open_head; i != no_slot;) {
        const Slot& s = t.slot(static_cast<std::uint32_t>(i));
        n += accept(s) ? 1 : 0;
        i = s.next;
    }
    return n;
}

// Closes the first `count` listed files that `accept` takes, one at a time.
template <typename Accept>
std::vector<FileError> close_listed(Accept accept) {
    std::vector<FileError> errors;
    for (std::size_t n = count_listed(accept); n > 0; --n) {
        const FileNumber number = listed_number(0, accept);
        if (number == 0) break;
        if (auto error = close_file(number)) errors.push_back(std::move(*error));
    }
    return errors;
}

// The second open of a file: bytes the other numbers hold back are written
// out, so that every number reads the file as written so far.
void flush_siblings(FileNumber opened, SameFile* same) {
    const auto sibling = [&](const Slot& s) { return s.same == same && s.listed != opened; };
    for (std::size_t k = 0;; ++k) {
        const FileNumber number = listed_number(k, sibling);
        if (number == 0) return;
        if (LockedFile f(number); f) f->flush();
    }
}

std::optional<FileError> report(OpenFile& file) {
    if (!file.first_error.set) return std::nullopt;
    return make_error(file.first_error.operation, *file.path, file.first_error.code);
}

// ---------------------------------------------------------------------------
// The line being read, gathered per thread. It grows without a fatal failure
// (the slot is locked meanwhile) and is handed to the caller afterwards.

class LineBuffer {
public:
    LineBuffer() = default;
    LineBuffer(const LineBuffer&) = delete;
    LineBuffer& operator=(const LineBuffer&) = delete;
    ~LineBuffer() { std::free(data_); }

    bool append(const char* bytes, std::size_t n) {
        if (n > capacity_ - size_) {
            const std::size_t wanted = std::max(size_ + n, capacity_ * 2);
            char* grown = static_cast<char*>(std::realloc(data_, wanted));
            if (!grown) return false;
            data_ = grown;
            capacity_ = wanted;
        }
        if (n) std::memcpy(data_ + size_, bytes, n);
        size_ += n;
        return true;
    }
    void clear() { size_ = 0; }
    void drop_last() { --size_; }
    std::string_view view() const { return {data_, size_}; }

    // A very long line's buffer is not kept for the rest of the thread.
    void trim() {
        if (capacity_ <= max_kept) return;
        std::free(data_);
        data_ = nullptr;
        size_ = capacity_ = 0;
    }

private:
    static constexpr std::size_t max_kept = std::size_t{1} << 20;
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

thread_local LineBuffer t_line;

// Where read_line gathers a line: straight into the caller's text while it
// has room (which needs no allocation), then into the per-thread buffer.
class LineSink {
public:
    LineSink(std::string& direct, LineBuffer& overflow) : direct_(direct), overflow_(overflow) {
        direct_.clear();
        overflow_.clear();
    }

    // False when the per-thread buffer cannot grow.
    bool append(const char* bytes, std::size_t n) {
        if (!overflowed_) {
            if (n <= direct_.capacity() - direct_.size()) {
                direct_.append(bytes, n);
                return true;
            }
            overflowed_ = true;
            if (!overflow_.append(direct_.data(), direct_.size())) return false;
        }
        return overflow_.append(bytes, n);
    }
    std::size_t size() const { return overflowed_ ? overflow_.view().size() : direct_.size(); }
    void clear() {
        direct_.clear();
        overflow_.clear();
        overflowed_ = false;
    }

    // Once the slot is unlocked: the whole line in the caller's text, less one
    // CR at its end.
    void finish() {
        if (overflowed_) direct_.assign(overflow_.view());
        if (!direct_.empty() && direct_.back() == '\r') direct_.pop_back();
        overflow_.trim();
    }

private:
    std::string& direct_;
    LineBuffer& overflow_;
    bool overflowed_ = false;
};

// Reads the next line into `line`, with the slot locked. False when memory
// for the line ran out; `wanted` is then the size that could not be had, and
// the position is back at the line's start.
bool read_line_locked(OpenFile& f, LineSink& line, std::size_t& wanted) {
    f.check_read_ahead();
    f.flush();  // the line is read as written so far
    const std::int64_t start = f.position;
    for (;;) {
        if (!f.has_read_ahead()) {
            SystemErrorCode code = 0;
            const std::int64_t n = f.fill(code);
            if (n == 0) return true;
            if (n < 0) {
                // The line is dropped and the file ends here for the caller.
                f.note(FileOperation::read, code);
                line.clear();
                SystemErrorCode ignored = 0;
                const std::int64_t length = f.handle->length(ignored);
                if (length >= 0) f.position = length;
                return true;
            }
        }
        const char* from = f.block.get() + f.ahead_begin;
        const std::size_t available = f.ahead_end - f.ahead_begin;
        const char* lf = static_cast<const char*>(std::memchr(from, '\n', available));
        const std::size_t taken = lf ? static_cast<std::size_t>(lf - from) : available;
        if (!line.append(from, taken)) {
            wanted = line.size() + taken;
            f.position = start;
            f.drop_read_ahead();
            return false;
        }
        const std::size_t consumed = taken + (lf ? 1 : 0);
        f.ahead_begin += consumed;
        f.position += static_cast<std::int64_t>(consumed);
        if (lf) return true;
    }
}

bool is_text_end(char byte) { return byte == '\0' || byte == '\x1A'; }

// The tests' hook (files_testing.hpp). The flag keeps the calls free of the
// mutex while no hook is set, which is always outside the tests.
std::atomic<bool> g_hooked{false};
std::mutex g_hook_mutex;
std::shared_ptr<const testing::FileCallHook> g_hook;  // under g_hook_mutex

// 0, or the error code the hook wants the call to fail with.
SystemErrorCode run_hook(testing::HookedCall call, FileNumber number) {
    if (!g_hooked.load(std::memory_order_acquire)) return 0;
    std::shared_ptr<const testing::FileCallHook> hook;
    {
        std::lock_guard lock(g_hook_mutex);
        hook = g_hook;
    }
    return hook ? (*hook)(call, number) : 0;
}

}  // namespace

// ---------------------------------------------------------------------------

std::string_view operation_name(FileOperation operation) {
    switch (operation) {
        case FileOperation::open: return "open";
        case FileOperation::read: return "read";
        case FileOperation::write: return "write";
        case FileOperation::measure: return "measure";
        case FileOperation::close: return "close";
    }
    return "use";
}

std::string describe(const FileError& error) {
    std::string text(operation_name(error.operation));
    text += ' ';
    text += error.path;
    text += ": ";
    text += error.reason;
    return text;
}

bool file_exists(std::string_view path) { return !path.empty() && detail::path_exists(path); }

std::string read_whole_file(std::string_view path) {
    t_last_error.reset();
    if (path.empty()) return {};
    detail::OpenRequest request;
    request.read = true;
    request.share_read = true;
    SystemErrorCode code = 0;
    auto handle = FileHandle::open(path, request, code);
    if (!handle) {
        t_last_error = make_error(FileOperation::open, path, code);
        return {};
    }
    const std::int64_t length = handle->length(code);
    if (length < 0) {
        t_last_error = make_error(FileOperation::measure, path, code);
        return {};
    }
    if (length == 0 || static_cast<std::uint64_t>(length) > std::string().max_size()) return {};
    // A file larger than the memory left gives the empty result rather than
    // the fatal failure that the allocation below would raise.
    void* room = std::malloc(static_cast<std::size_t>(length));
    if (!room) return {};
    std::free(room);

    std::string content(static_cast<std::size_t>(length), '\0');
    std::size_t got = 0;
    while (got < content.size()) {
        const std::int64_t n = handle->read_at(static_cast<std::int64_t>(got), content.data() + got,
                                               content.size() - got, code);
        if (n < 0) {
            t_last_error = make_error(FileOperation::read, path, code);
            return {};
        }
        if (n == 0) break;  // the file got shorter: what arrived counts
        got += static_cast<std::size_t>(n);
    }
    content.resize(got);
    return content;
}

bool write_whole_file(std::string_view path, std::initializer_list<std::string_view> contents) {
    t_last_error.reset();
    if (path.empty()) return false;
    detail::OpenRequest request;
    request.write = true;
    request.disposition = detail::Disposition::create_always;
    SystemErrorCode code = 0;
    auto handle = FileHandle::open(path, request, code);
    if (!handle) {
        t_last_error = make_error(FileOperation::open, path, code);
        return false;
    }
    bool ok = true;
    std::int64_t offset = 0;
    for (std::string_view piece : contents) {
        if (!handle->write_at(offset, piece.data(), piece.size(), code)) {
            t_last_error = make_error(FileOperation::write, path, code);
            ok = false;
            break;
        }
        offset += static_cast<std::int64_t>(piece.size());
    }
    if (!handle->close(code)) {
        if (ok) t_last_error = make_error(FileOperation::close, path, code);
        ok = false;
    }
    return ok;
}

FileNumber open_file(std::string_view path, AccessMode access, SharingMode sharing,
                     FileOwner owner) {
    t_last_error.reset();
    const auto a = static_cast<std::int32_t>(access);
    const auto s = static_cast<std::int32_t>(sharing);
    if (path.empty() || a < 1 || a > 6 || s < 1 || s > 4) return 0;

    detail::OpenRequest request;
    request.read = a == 1 || a == 3 || a == 6;
    request.write = a != 1;
    request.share_read = s == 1 || s == 3;
    request.share_write = s == 1 || s == 2;
    request.disposition = a <= 3   ? detail::Disposition::open_existing
                          : a == 4 ? detail::Disposition::create_always
                                   : detail::Disposition::open_always;

    // Everything that allocates comes before the first lock.
    auto file = std::make_unique<OpenFile>();
    file->path = std::make_shared<const std::string>(path);
    file->capacity = std::max<std::size_t>(1, g_block_size.load(std::memory_order_relaxed));
    file->block = std::make_unique<char[]>(file->capacity);
    file->readable = request.read;
    file->writable = request.write;
    auto spare_same = std::make_unique<SameFile>();

    SystemErrorCode code = 0;
    file->handle = FileHandle::open(path, request, code);
    if (!file->handle) {
        t_last_error = make_error(FileOperation::open, path, code);
        return 0;
    }
    SameFile* same = attach(file->handle->identity(), spare_same);
    file->same = same;
    // An emptied file: what other numbers read ahead of it is gone.
    if (request.disposition == detail::Disposition::create_always)
        same->writes.fetch_add(1, std::memory_order_release);

    FileNumber number = 0;
    const std::int32_t index = reserve_slot(owner, same, number);
    if (index == no_slot) {
        detach(same);
        t_last_error = make_error(FileOperation::open, path, detail::too_many_open_files());
        return 0;
    }
    {
        Slot& slot = table().slot(static_cast<std::uint32_t>(index));
        std::lock_guard lock(slot.mutex);
        slot.file = std::move(file);
        slot.number = number;
    }
    if (same->opens.load(std::memory_order_relaxed) > 1) flush_siblings(number, same);
    return number;
}

std::optional<FileError> close_file(FileNumber number) {
    Slot* slot = find_slot(number);
    if (!slot) return std::nullopt;
    std::unique_ptr<OpenFile> file;
    {
        std::lock_guard lock(slot->mutex);
        if (slot->number != number) return std::nullopt;
        file = std::move(slot->file);
        slot->number = 0;
        file->flush();
        SystemErrorCode code = 0;
        if (!file->handle->close(code)) file->note(FileOperation::close, code);
    }
    detach(file->same);
    release_slot(slot_index(number));
    return report(*file);
}

std::vector<FileError> close_all_files(FileOwner owner) {
    return close_listed([owner](const Slot& s) { return s.owner == owner; });
}

std::vector<FileError> close_all_files() {
    return close_listed([](const Slot&) { return true; });
}

void read_line(FileNumber number, std::string& line) {
    LineSink sink(line, t_line);
    std::size_t wanted = 0;
    {
        LockedFile f(number);
        if (!f) return;
        if (!read_line_locked(*f, sink, wanted)) {
            sink.clear();
            wanted = std::max<std::size_t>(wanted, 1);
        }
    }
    if (wanted) allocation_failed(wanted);  // the slot is unlocked by now
    sink.finish();
}

std::string read_line(FileNumber number) {
    // Read into a per-thread text that keeps its room, then copied out: one
    // allocation, of the right size, per line.
    thread_local std::string reused;
    read_line(number, reused);
    std::string line(reused);
    if (reused.capacity() > (std::size_t{1} << 20)) std::string().swap(reused);
    return line;
}

bool write_line(FileNumber number, std::initializer_list<std::string_view> texts) {
    LockedFile f(number);
    if (!f) return false;
    f->drop_read_ahead();  // the bytes written replace what lies past the position
    const std::int64_t start = f->position;
    bool ok = true;
    for (std::string_view text : texts) {
        if (!f->put(text.data(), text.size()) || !f->put("\r\n", 2)) {
            ok = false;
            break;
        }
    }
    // Written at once while another number is open on the file, and for a
    // number that cannot write, so that the platform's refusal shows here.
    if (ok && (f->shared() || !f->writable)) ok = f->flush();
    if (!ok) {
        f->behind = 0;
        f->position = start;
    }
    return ok;
}

bool write_line(FileNumber number, std::string_view text) { return write_line(number, {text}); }

std::int64_t read_bytes(FileNumber number, char* out, std::size_t size) {
    const SystemErrorCode injected = run_hook(testing::HookedCall::read_bytes, number);
    LockedFile f(number);
    if (!f || size == 0) return 0;
    if (injected) {
        f->note(FileOperation::read, injected);
        return -1;
    }
    f->check_read_ahead();
    f->flush();  // read as written so far
    SystemErrorCode code = 0;
    if (!f->has_read_ahead()) {
        if (size >= f->capacity) {
            // Large reads bypass the block.
            const std::int64_t n = f->handle->read_at(f->position, out, size, code);
            if (n < 0) {
                f->note(FileOperation::read, code);
                return -1;
            }
            f->position += n;
            return n;
        }
        const std::int64_t n = f->fill(code);
        if (n < 0) {
            f->note(FileOperation::read, code);
            return -1;
        }
        if (n == 0) return 0;
    }
    const std::size_t n = std::min(size, f->ahead_end - f->ahead_begin);
    std::memcpy(out, f->block.get() + f->ahead_begin, n);
    f->ahead_begin += n;
    f->position += static_cast<std::int64_t>(n);
    return static_cast<std::int64_t>(n);
}

bool write_bytes(FileNumber number, std::string_view bytes) {
    const SystemErrorCode injected = run_hook(testing::HookedCall::write_bytes, number);
    LockedFile f(number);
    if (!f) return false;
    if (injected) {
        f->note(FileOperation::write, injected);
        return false;
    }
    f->drop_read_ahead();
    const std::int64_t start = f->position;
    bool ok = f->put(bytes.data(), bytes.size());
    if (ok && (f->shared() || !f->writable)) ok = f->flush();
    if (!ok) {
        f->behind = 0;
        f->position = start;
    }
    return ok;
}

std::int64_t file_length(FileNumber number) {
    LockedFile f(number);
    if (!f) return -1;
    SystemErrorCode code = 0;
    const std::int64_t length = f->handle->length(code);
    if (length < 0) {
        f->note(FileOperation::measure, code);
        return -1;
    }
    // Bytes held back for writing end at the position: they count.
    return f->behind > 0 ? std::max(length, f->position) : length;
}

bool is_at_end(FileNumber number, bool text_end_check) {
    LockedFile f(number);
    if (!f) return true;
    f->check_read_ahead();
    if (f->has_read_ahead()) return text_end_check && is_text_end(f->block[f->ahead_begin]);
    SystemErrorCode code = 0;
    const std::int64_t length = f->handle->length(code);
    if (length < 0) {
        f->note(FileOperation::measure, code);
        return true;
    }
    // Bytes held back end at the position, so the file is at least that long.
    if (f->position >= length) return true;
    if (!text_end_check) return false;
    if (f->behind > 0) {
        char byte = 0;
        const std::int64_t n = f->handle->read_at(f->position, &byte, 1, code);
        if (n < 0) f->note(FileOperation::read, code);
        return n != 1 || is_text_end(byte);
    }
    const std::int64_t n = f->fill(code);
    if (n < 0) f->note(FileOperation::read, code);
    return n <= 0 || is_text_end(f->block[0]);
}

std::optional<FileError> file_error(FileNumber number) {
    ErrorNote note;
    std::shared_ptr<const std::string> path;
    {
        LockedFile f(number);
        if (!f || !f->first_error.set) return std::nullopt;
        note = f->first_error;
        path = f->path;
    }
    return make_error(note.operation, *path, note.code);
}

std::optional<FileError> last_file_error() { return t_last_error; }

namespace {
std::atomic<std::uint64_t> g_next_owner{1};
}

FileScope::FileScope()
    : owner_(static_cast<FileOwner>(g_next_owner.fetch_add(1, std::memory_order_relaxed))) {}

FileScope::~FileScope() { close_all_files(owner_); }

namespace testing {

std::size_t set_file_block_size(std::size_t bytes) {
    return g_block_size.exchange(std::max<std::size_t>(1, bytes));
}

std::int64_t file_position(FileNumber number) {
    LockedFile f(number);
    return f ? f->position : -1;
}

bool set_file_position(FileNumber number, std::int64_t position) {
    LockedFile f(number);
    if (!f || position < 0) return false;
    f->flush();
    f->drop_read_ahead();
    f->position = position;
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
