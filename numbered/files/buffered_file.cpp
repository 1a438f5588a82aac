/*
 * Holds BufferedFile's one block between callers and the File. Reads fill it ahead of the position
 * through fill(), and writes gather behind the position through put(). flush() writes those
 * gathered bytes at the offset where they belong. The position lives only in block_, and every
 * File call is given an explicit offset. read_at, write_at, seek and use_block first write out
 * what is held back, so the block never holds read-ahead and write-behind at once.
 */
#include "numbered/files/buffered_file.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace cjb {

BufferedFile::~BufferedFile() {
    if (is_open()) static_cast<void>(close());
}

BufferedFile::BufferedFile(BufferedFile&& other) noexcept
    : file_(std::move(other.file_)), block_(std::exchange(other.block_, {})) {}

BufferedFile& BufferedFile::operator=(BufferedFile&& other) noexcept {
    if (this != &other) {
        // Moving *this into a temporary writes out and closes the old file when the temporary
        // goes, before other's file is taken.
        BufferedFile gone(std::move(*this));
        file_ = std::move(other.file_);
        block_ = std::exchange(other.block_, {});
    }
    return *this;
}

void BufferedFile::use_block(std::size_t bytes) {
    flush();
    drop_read_ahead();
    // A request for 0 bytes still gets a 1-byte block.
    block_.capacity = std::max<std::size_t>(1, bytes);
    block_.bytes = std::make_unique<char[]>(block_.capacity);
}

std::int64_t BufferedFile::read_at(std::int64_t offset, char* out, std::size_t size) {
    if (!is_open()) return -1;
    flush();  // read as written so far
    return file_.read_at(offset, out, size);
}

bool BufferedFile::write_at(std::int64_t offset, std::string_view bytes) {
    if (!is_open() || !flush()) return false;
    drop_read_ahead();  // it may hold what this replaces
    return file_.write_at(offset, bytes);
}

std::int64_t BufferedFile::read(char* out, std::size_t size) {
    if (!is_open()) return -1;
    if (size == 0) return 0;
    if (!has_read_ahead()) {
        if (!flush()) return -1;
        if (size >= block_.capacity) {
            // Large reads, and every read without a block, go straight in.
            const std::int64_t n = file_.read_at(block_.position, out, size);
            if (n > 0) block_.position += n;
            return n;
        }
        const std::int64_t n = fill();
        if (n <= 0) return n;
    }
    // With 100 bytes ahead, a read of 10 copies 10 and leaves 90. A read of 500 then returns only
    // those 90, without refilling.
    const std::size_t n = std::min(size, block_.ahead_end - block_.ahead_begin);
    std::memcpy(out, block_.bytes.get() + block_.ahead_begin, n);
    consume(n);
    return static_cast<std::int64_t>(n);
}

bool BufferedFile::write(std::string_view bytes) {
    if (!is_open()) return false;
    drop_read_ahead();  // the bytes written replace what lies past the position
    const std::int64_t start = block_.position;
    if (put(bytes.data(), bytes.size())) return true;
    // Bytes that put() already wrote to the file stay there. Only the block and the position are
    // reset.
    block_.behind = 0;
    block_.position = start;
    return false;
}

bool BufferedFile::seek(std::int64_t position) {
    const bool flushed = flush();
    drop_read_ahead();
    // The position moves even when the flush failed.
    block_.position = position;
    return flushed;
}

std::optional<std::string_view> BufferedFile::peek() {
    if (!is_open()) return std::nullopt;
    if (!has_read_ahead()) {
        if (!flush()) return std::nullopt;
        if (block_.capacity == 0) use_block(std::size_t{64} * 1024);
        // At the end fill() returns 0, leaving the read-ahead empty, so the view is empty.
        if (fill() < 0) return std::nullopt;
    }
    return std::string_view(block_.bytes.get() + block_.ahead_begin,
                            block_.ahead_end - block_.ahead_begin);
}

void BufferedFile::consume(std::size_t bytes) {
    block_.ahead_begin += bytes;
    block_.position += static_cast<std::int64_t>(bytes);
}

// Reads the block at the position: the count, 0 at the end, -1 on failure.
std::int64_t BufferedFile::fill() {
    const std::int64_t n = file_.read_at(block_.position, block_.bytes.get(), block_.capacity);
    block_.ahead_begin = 0;
    // On failure or at the end the read-ahead is left empty, so has_read_ahead() is false.
    block_.ahead_end = n > 0 ? static_cast<std::size_t>(n) : 0;
    return n;
}

bool BufferedFile::flush() {
    if (block_.behind == 0) return true;
    // The held-back bytes end at the position: with position 1000 and 200 held back, they go to
    // offset 800. behind is zeroed first, so a failed write drops them.
    const std::size_t n = std::exchange(block_.behind, 0);
    return file_.write_at(block_.position - static_cast<std::int64_t>(n),
                          std::string_view(block_.bytes.get(), n));
}

// Writes `size` bytes at the position through the block. A piece no smaller
// than the block goes to the file directly once the block is written out.
bool BufferedFile::put(const char* data, std::size_t size) {
    while (size > 0) {
        // Passing the block by only when it is empty keeps the bytes in order. For example, with a
        // 256 KiB block and 10 KiB held back, a 300 KiB write fills 246 KiB, flushes, then keeps
        // 54 KiB.
        if (block_.behind == 0 && size >= block_.capacity) {
            if (!file_.write_at(block_.position, std::string_view(data, size))) return false;
            block_.position += static_cast<std::int64_t>(size);
            return true;
        }
        const std::size_t n = std::min(size, block_.capacity - block_.behind);
        std::memcpy(block_.bytes.get() + block_.behind, data, n);
        block_.behind += n;
        block_.position += static_cast<std::int64_t>(n);
        data += n;
        size -= n;
        if (block_.behind == block_.capacity && !flush()) return false;
    }
    return true;
}

std::int64_t BufferedFile::length() {
    const std::int64_t length = file_.length();
    if (length < 0) return -1;
    // Bytes held back for writing end at the position: they count.
    return block_.behind > 0 ? std::max(length, block_.position) : length;
}

std::optional<FileError> BufferedFile::close() {
    if (is_open()) flush();
    // Resetting the block frees its memory and sets the position back to 0.
    block_ = {};
    return file_.close();
}

}  // namespace cjb
