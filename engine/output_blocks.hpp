// Inside the streaming split: the two output blocks that the bytes a line
// splitter copies go into (lines that need their CR, short runs, a header),
// one filling while the part writer writes the other.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "engine/byte_copy.hpp"
#include "engine/part_writer.hpp"
#include "services/file.hpp"

namespace cjb {

class OutputBlocks {
public:
    // Blocks of `block_size` bytes, and at least kLeast.
    OutputBlocks(PartWriter& writer, std::size_t block_size)
        : writer_(writer),
          size_(std::max(block_size, kLeast)),
          blocks_{std::make_unique_for_overwrite<char[]>(size_),
                  std::make_unique_for_overwrite<char[]>(size_)} {}
    // A block handed over may still be being written.
    ~OutputBlocks() { static_cast<void>(writer_.wait_until_written()); }
    OutputBlocks(const OutputBlocks&) = delete;
    OutputBlocks& operator=(const OutputBlocks&) = delete;

    // The least a block holds: what a line splitter copies at once at the end.
    static constexpr std::size_t kLeast = 16;

    // Copies bytes behind those in the filling block, handing it over first
    // when they do not fit. At most a block's size. False when writing failed.
    [[nodiscard]] bool copy(std::string_view bytes) {
        if (used_ + bytes.size() > size_ && !hand_over_filled()) return false;
        copy_bytes(filling() + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
        return true;
    }

    // Copies `size` bytes at `from` and then `end` behind those in the
    // filling block when both fit there, as one step: the fast way of a
    // short line. False when they do not fit.
    [[gnu::always_inline]] bool copy_if_room(const char* from, std::size_t size,
                                             std::string_view end) {
        if (used_ + size + end.size() > size_) return false;
        char* const out = filling() + used_;
        copy_bytes(out, from, size);
        std::memcpy(out + size, end.data(), end.size());
        used_ += size + end.size();
        return true;
    }

    // Reads `size` bytes of `input` at `at` behind those in the filling
    // block, handing blocks over as they fill. False when writing failed or
    // the read gave fewer (`read_short` then true).
    [[nodiscard]] bool read_in(File& input, std::int64_t at, std::size_t size, bool& read_short) {
        for (std::size_t left = size; left > 0;) {
            if (used_ == size_ && !hand_over_filled()) return false;
            const std::size_t n = std::min(left, size_ - used_);
            if (input.read_all_at(at, filling() + used_, n) != static_cast<std::int64_t>(n)) {
                read_short = true;
                return false;
            }
            used_ += n;
            at += static_cast<std::int64_t>(n);
            left -= n;
        }
        return true;
    }

    // Hands the filling block over to the part writer, if it holds anything,
    // and goes on filling the other, once the writer is done with what was
    // handed over from it. False when writing failed.
    [[nodiscard]] bool hand_over_filled() {
        if (used_ == 0) return true;
        const std::size_t n = std::exchange(used_, 0);
        if (!writer_.hand_over(std::string_view(filling(), n))) return false;
        handed_over_[filling_] = writer_.mark();
        filling_ ^= 1;
        return writer_.wait_until_written(handed_over_[filling_]);
    }

private:
    char* filling() const { return blocks_[filling_].get(); }

    PartWriter& writer_;
    const std::size_t size_;
    std::unique_ptr<char[]> blocks_[2];
    QueueMark handed_over_[2]{};
    int filling_ = 0;
    std::size_t used_ = 0;
};

}  // namespace cjb
