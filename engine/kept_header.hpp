// Inside the streaming split: a table's header, found as it streams by
// (table_header.hpp) and kept for the parts after the first, which start
// with it: in memory when it is at most a block long, else read again from
// the input for each part, so that a header of any length costs no more
// memory than a block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/job_result.hpp"
#include "engine/output_blocks.hpp"
#include "engine/table_header.hpp"
#include "services/file.hpp"
#include "services/file_content.hpp"

namespace cjb {

template <typename Units>
class KeptHeader {
public:
    // The header of `input`, which starts `mark_size` bytes into it; kept in
    // memory up to `most_kept` bytes.
    KeptHeader(File& input, std::size_t mark_size, std::size_t most_kept)
        : input_(input), mark_size_(mark_size), most_kept_(most_kept) {}

    // Takes the header's next bytes, [from, to): the LF that ends the header,
    // or null when it goes on past them. What comes before the LF is kept.
    const char* take(const char* from, const char* to) {
        const char* const lf = search_.take(from, to);
        keep(from, lf ? lf : to);
        return lf;
    }

    // The CR right before the LF that ended the header belongs to the line
    // end: it is no byte of the header.
    void drop_cr() {
        size_ -= Units::kUnit;
        if (in_memory_) bytes_.resize(size_);
    }

    // The header and CR LF copied behind `out`, at the start of a part after
    // the first. False when writing failed, or reading the header again
    // (read_failure()).
    [[nodiscard]] bool copy_into(OutputBlocks& out) {
        if (in_memory_) return out.copy(bytes_) && out.copy(Units::kLineEnd);
        return out.read_in(input_, static_cast<std::int64_t>(mark_size_), size_, read_failed_) &&
               out.copy(Units::kLineEnd);
    }

    // The header's bytes, without its line end.
    std::size_t size() const { return size_; }

    // How the header was read: its delimiter, its lines, a quote it left open.
    const HeaderFinder<Units, TableLineEnd::lf>& search() const { return search_; }
    // Why reading the header again from the input failed; none when it did not.
    std::optional<JobFailure> read_failure() const {
        if (!read_failed_) return std::nullopt;
        if (std::optional<FileError> error = input_.error())
            return cjb::read_failure(input_.path(), error);
        return cjb::read_failure(input_.path(), cut_short_error(input_.path()));
    }

private:
    // Keeps the header's bytes [from, to) while it is at most `most_kept_`
    // bytes long; after that only its length.
    void keep(const char* from, const char* to) {
        const auto size = static_cast<std::size_t>(to - from);
        size_ += size;
        if (!in_memory_) return;
        if (size_ > most_kept_) {
            in_memory_ = false;
            std::string().swap(bytes_);
            return;
        }
        bytes_.append(from, size);
    }

    File& input_;
    const std::size_t mark_size_;
    const std::size_t most_kept_;
    HeaderFinder<Units, TableLineEnd::lf> search_;
    std::string bytes_;  // while in memory
    std::size_t size_ = 0;
    bool in_memory_ = true;
    bool read_failed_ = false;
};

}  // namespace cjb
