// Line I/O on numbered files: read_line, write_line and is_at_end.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "services/fatal.hpp"
#include "numbered/files/numbered_files.hpp"
#include "numbered/files/numbered_table.hpp"

namespace cjb {
namespace {

using detail::LockedFile;
using detail::OpenFile;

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
    const std::int64_t start = f.file.position();
    for (;;) {
        const std::optional<std::string_view> ahead = f.peek();
        if (!ahead) {
            // The line is dropped and the file ends here for the caller.
            line.clear();
            const std::int64_t length = f.file.length();
            if (length >= 0) f.file.seek(length);
            return true;
        }
        if (ahead->empty()) return true;
        const char* from = ahead->data();
        const char* lf = static_cast<const char*>(std::memchr(from, '\n', ahead->size()));
        const std::size_t taken = lf ? static_cast<std::size_t>(lf - from) : ahead->size();
        if (!line.append(from, taken)) {
            wanted = line.size() + taken;
            f.file.seek(start);
            return false;
        }
        f.file.consume(taken + (lf ? 1 : 0));
        if (lf) return true;
    }
}

bool is_text_end(char byte) { return byte == '\0' || byte == '\x1A'; }

}  // namespace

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
    const std::int64_t start = f->file.position();
    bool ok = true;
    for (std::string_view text : texts) {
        if (!f->file.write(text) || !f->file.write("\r\n")) {
            ok = false;
            break;
        }
    }
    return f->end_write(start, ok);
}

bool write_line(FileNumber number, std::string_view text) { return write_line(number, {text}); }

bool is_at_end(FileNumber number, bool text_end_check) {
    LockedFile f(number);
    if (!f) return true;
    f->check_read_ahead();
    if (f->file.has_read_ahead()) return text_end_check && is_text_end(f->peek()->front());
    const std::int64_t length = f->file.length();
    if (length < 0) return true;
    // Bytes held back end at the position, so the file is at least that long.
    if (f->file.position() >= length) return true;
    if (!text_end_check) return false;
    const std::optional<std::string_view> ahead = f->peek();
    return !ahead || ahead->empty() || is_text_end(ahead->front());
}

}  // namespace cjb
