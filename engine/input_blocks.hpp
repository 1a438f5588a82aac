// Inside the streaming split: the few blocks the input is read into, in
// turn, each with room for the bytes a block's end leaves undecided in front
// of it. A block handed over from is read into again only once what was
// handed over from it is written. The first block is read before the parts
// begin (it decides the encoding, and how many parts there will be), so the
// blocks are made before the part writer, and go after it: its end waits
// until everything handed over from them is written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/part_writer.hpp"
#include "engine/text_encoding.hpp"

namespace cjb {

// What a block's end may leave undecided until the next block is read: a CR,
// which ends its line if an LF follows, and the first byte of a unit that the
// block's end cut in two. Those bytes, three at most, are carried over in
// front of the next block's bytes, so that every unit and every CR LF a line
// splitter looks at lies whole in one block.
inline constexpr std::size_t kCarry = 3;

class InputBlocks {
public:
    static constexpr std::size_t kCount = 4;

    // Blocks of `block_size` bytes, and kLongestMark - 1 more for the first
    // reads, which go on until they hold the longest mark. Each is read into
    // from the start of a page, with room for the carried bytes before it:
    // the system copies into memory at an odd address far more slowly (the
    // whole split took a quarter more of the processor's time).
    explicit InputBlocks(std::size_t block_size) {
        for (std::size_t i = 0; i < kCount; ++i) {
            blocks_[i] =
                std::make_unique_for_overwrite<char[]>(kCarry + kPage + block_size + kLongestMark);
            const auto carried = reinterpret_cast<std::uintptr_t>(blocks_[i].get() + kCarry);
            starts_[i] = blocks_[i].get() + kCarry + (kPage - carried % kPage) % kPage;
        }
    }
    InputBlocks(const InputBlocks&) = delete;
    InputBlocks& operator=(const InputBlocks&) = delete;

    // Where the current block is read into; kCarry bytes before it are free.
    char* current() const { return starts_[current_]; }

    // Moves on to the next block, once everything handed over from it to
    // `writer` is written; what was handed over so far is the current
    // block's. A block
    // that nothing was handed over from (`handed_over` false: its lines were
    // all copied, as LF lines are) is read into again at once, so that such
    // an input goes through one block that stays in the processor's cache
    // instead of through all of them. False when writing failed.
    [[nodiscard]] bool next(PartWriter& writer, bool handed_over) {
        if (!handed_over) return true;
        handed_over_[current_] = writer.mark();
        current_ = (current_ + 1) % kCount;
        return writer.wait_until_written(handed_over_[current_]);
    }

private:
    static constexpr std::size_t kPage = 4096;

    std::array<std::unique_ptr<char[]>, kCount> blocks_;
    std::array<char*, kCount> starts_{};
    std::array<QueueMark, kCount> handed_over_{};
    std::size_t current_ = 0;
};

}  // namespace cjb
