// The numbered-files service: the open-file table (see numbered_table.hpp),
// opening and closing numbers, and raw block reads and writes on them.
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

#include "numbered/files/numbered_files.hpp"
#include "numbered/files/numbered_platform.hpp"
#include "numbered/files/numbered_table.hpp"

namespace cjb {
namespace detail {
namespace {

constexpr std::size_t kDefaultBlockSize = std::size_t{256} * 1024;

thread_local std::optional<FileError> t_last_error;

// ---------------------------------------------------------------------------
// Numbers open on the same file.

std::mutex g_same_mutex;
SameFile* g_same_files = nullptr;

SameFile* attach(const FileIdentity& identity, std::unique_ptr<SameFile>& spare) {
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
        return chunks[index >> chunk_bits]
            .load(std::memory_order_acquire)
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
        if (t.open_tail != no_slot)
            t.slot(static_cast<std::uint32_t>(t.open_tail)).next = index;
        else
            t.open_head = static_cast<std::int32_t>(index);
        t.open_tail = static_cast<std::int32_t>(index);
        return static_cast<std::int32_t>(index);
    }
}

// Takes a closed slot off the open list and frees it.
void release_slot(std::uint32_t index) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    Slot& s = t.slot(index);
    if (s.previous != no_slot)
        t.slot(static_cast<std::uint32_t>(s.previous)).next = s.next;
    else
        t.open_head = s.next;
    if (s.next != no_slot)
        t.slot(static_cast<std::uint32_t>(s.next)).previous = s.previous;
    else
        t.open_tail = s.previous;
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
        if (LockedFile f(number); f) {
            f->file.flush();
            f->wrote();
        }
    }
}

}  // namespace

LockedFile::LockedFile(FileNumber number) {
    Slot* slot = find_slot(number);
    if (!slot) return;
    lock_ = std::unique_lock(slot->mutex);
    if (slot->number == number) file_ = slot->file.get();
}

std::atomic<std::size_t>& numbered_block_size() {
    static std::atomic<std::size_t> size{kDefaultBlockSize};
    return size;
}

void set_last_file_error(std::optional<FileError> error) { t_last_error = std::move(error); }

}  // namespace detail

using detail::LockedFile;

FileNumber open_file(std::string_view path, AccessMode access, SharingMode sharing,
                     FileOwner owner) {
    detail::set_last_file_error(std::nullopt);
    const auto a = static_cast<std::int32_t>(access);
    const auto s = static_cast<std::int32_t>(sharing);
    if (path.empty() || a < 1 || a > 6 || s < 1 || s > 4) return 0;

    // The platform's own request: the program's modes (services/file.hpp)
    // have no open that creates a missing file and keeps a present one.
    detail::OpenRequest request;
    request.read = a == 1 || a == 3 || a == 6;
    request.write = a != 1;
    request.share_read = s == 1 || s == 3;
    request.share_write = s == 1 || s == 2;
    request.disposition = a <= 3   ? detail::Disposition::open_existing
                          : a == 4 ? detail::Disposition::create_always
                                   : detail::Disposition::open_always;

    // Everything that allocates comes before the first lock.
    auto file = std::make_unique<detail::OpenFile>();
    file->file = BufferedFile(File::open_with(path, request));
    if (!file->file.is_open()) {
        detail::set_last_file_error(file->file.error());
        return 0;
    }
    file->file.use_block(detail::numbered_block_size().load(std::memory_order_relaxed));
    file->path = std::make_shared<const std::string>(path);
    file->writable = request.write;
    auto spare_same = std::make_unique<detail::SameFile>();
    detail::SameFile* same = detail::attach(file->file.identity(), spare_same);
    file->same = same;
    // An emptied file: what other numbers read ahead of it is gone.
    if (request.disposition == detail::Disposition::create_always) file->wrote();

    FileNumber number = 0;
    const std::int32_t index = detail::reserve_slot(owner, same, number);
    if (index == detail::no_slot) {
        detail::detach(same);
        detail::set_last_file_error(
            file_error_of(FileOperation::open, path, too_many_open_files()));
        return 0;
    }
    {
        detail::Slot& slot = detail::table().slot(static_cast<std::uint32_t>(index));
        std::lock_guard lock(slot.mutex);
        slot.file = std::move(file);
        slot.number = number;
    }
    if (same->opens.load(std::memory_order_relaxed) > 1) detail::flush_siblings(number, same);
    return number;
}

std::optional<FileError> close_file(FileNumber number) {
    detail::Slot* slot = detail::find_slot(number);
    if (!slot) return std::nullopt;
    std::unique_ptr<detail::OpenFile> file;
    {
        std::lock_guard lock(slot->mutex);
        if (slot->number != number) return std::nullopt;
        file = std::move(slot->file);
        slot->number = 0;
    }
    // No other operation can reach the file now: it is written out and
    // closed unlocked, where its failure can be made into a text.
    std::optional<FileError> error = file->file.close();
    file->wrote();
    detail::detach(file->same);
    detail::release_slot(detail::slot_index(number));
    return error;
}

std::vector<FileError> close_all_files(FileOwner owner) {
    return detail::close_listed([owner](const detail::Slot& s) { return s.owner == owner; });
}

std::vector<FileError> close_all_files() {
    return detail::close_listed([](const detail::Slot&) { return true; });
}

std::int64_t read_bytes(FileNumber number, char* out, std::size_t size) {
    LockedFile f(number);
    if (!f || size == 0) return 0;
    f->before_read();
    return f->file.read(out, size);
}

bool write_bytes(FileNumber number, std::string_view bytes) {
    LockedFile f(number);
    if (!f) return false;
    const std::int64_t start = f->file.position();
    return f->end_write(start, f->file.write(bytes));
}

std::int64_t file_length(FileNumber number) {
    LockedFile f(number);
    return f ? f->file.length() : -1;
}

std::optional<FileError> file_error(FileNumber number) {
    std::optional<File::FailureNote> note;
    std::shared_ptr<const std::string> path;
    {
        LockedFile f(number);
        if (!f) return std::nullopt;
        note = f->file.failure_note();
        path = f->path;
    }
    if (!note) return std::nullopt;
    return file_error_of(note->operation, *path, note->code);
}

std::optional<FileError> last_file_error() { return detail::t_last_error; }

std::string describe(const FileError& error) {
    std::string text(operation_name(error.operation));
    text += ' ';
    text += error.path;
    text += ": ";
    text += error.reason;
    return text;
}

bool file_exists(std::string_view path) { return !path.empty() && path_exists(path); }

namespace {
std::atomic<std::uint64_t> g_next_owner{1};
}

FileScope::FileScope()
    : owner_(static_cast<FileOwner>(g_next_owner.fetch_add(1, std::memory_order_relaxed))) {}

FileScope::~FileScope() { close_all_files(owner_); }

}  // namespace cjb
