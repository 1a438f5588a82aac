// A block of memory asked of the system directly, not of the heap: owned,
// given back when it goes, moved but never copied. A request the system
// cannot meet gives an empty block, not the fatal failure of exhausted heap
// memory, so that a caller can report it like any other failure.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

#include "services/platform_file.hpp"

namespace cjb {

class PageBlock {
public:
    // No memory.
    PageBlock() = default;
    // `size` bytes (size > 0), none of them filled yet; empty when the system
    // cannot give them.
    [[nodiscard]] static PageBlock reserve(std::size_t size) {
        PageBlock block;
        block.data_ = detail::reserve_memory(size);
        if (block.data_) block.size_ = size;
        return block;
    }

    ~PageBlock() {
        if (data_) detail::release_memory(data_, size_);
    }
    PageBlock(PageBlock&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          filled_(std::exchange(other.filled_, 0)) {}
    PageBlock& operator=(PageBlock&& other) noexcept {
        PageBlock gone(std::move(*this));
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        filled_ = std::exchange(other.filled_, 0);
        return *this;
    }
    PageBlock(const PageBlock&) = delete;
    PageBlock& operator=(const PageBlock&) = delete;

    explicit operator bool() const { return data_ != nullptr; }
    char* data() const { return data_; }
    std::size_t size() const { return size_; }

    // The bytes filled so far: the first `count` (at most size()) once
    // set_filled(count) has said so.
    std::string_view filled() const { return {data_, filled_}; }
    void set_filled(std::size_t count) { filled_ = count; }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t filled_ = 0;
};

}  // namespace cjb
