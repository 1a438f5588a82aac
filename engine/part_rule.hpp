// How a job measures its parts: lines (in table mode records) to a part,
// megabytes to a part, or a number of parts; and the arithmetic of the last
// two, which the split methods share.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/job_window.hpp"

namespace cjb {

inline constexpr std::uint64_t kMegabyte = 1048576;

struct PartRule {
    PartUnit unit = PartUnit::lines;
    std::int64_t value = 1;  // lines a part, megabytes a part, or parts
    std::uint64_t megabyte = kMegabyte;  // its bytes; fewer only in tests

    // Megabytes: the most bytes a part file holds, its mark and header too.
    std::uint64_t budget() const { return static_cast<std::uint64_t>(value) * megabyte; }

    // Files: the group of a line that starts `offset` bytes into a content of
    // `size` bytes (after the mark; in table mode after the header and its
    // line end): the number of i in 1..K-1 with offset x K >= i x size. A new
    // part begins with the first line of a later group.
    std::uint64_t group_at(std::uint64_t offset, std::uint64_t size) const {
        if (size == 0) return 0;
        __extension__ typedef unsigned __int128 Wide;  // offset x K may pass 64 bits
        const auto k = static_cast<Wide>(value);
        const Wide g = static_cast<Wide>(offset) * k / size;
        return static_cast<std::uint64_t>(std::min<Wide>(g, k - 1));
    }
};

// Where the parts of a job cut by megabytes or into a number of parts
// begin, line by line (in table mode record by record), in the order of the
// content. It counts what each part holds as written: `base` bytes before
// its lines (the mark, and in table mode the header and its line end), then
// each line with its line end.
class PartCutter {
public:
    // `content_size`: the bytes the groups of files divide (the content after
    // the mark; in table mode after the header and its line end).
    PartCutter(const PartRule& rule, std::uint64_t base, std::uint64_t content_size)
        : rule_(rule), budget_(rule.budget()), base_(base), content_size_(content_size), bytes_(base) {}

    // The next line, which starts `start` bytes into the content and is
    // `written` bytes as written: whether it begins a new part. A part's
    // first line never does; by megabytes one that would not fit does, by
    // files one of a later group.
    bool begins_part(std::uint64_t start, std::uint64_t written) {
        bool fresh = false;
        if (rule_.unit == PartUnit::megabytes) {
            fresh = lines_ > 0 && bytes_ + written > budget_;
        } else {
            const std::uint64_t group = rule_.group_at(start, content_size_);
            fresh = lines_ > 0 && group > group_;
            if (fresh || lines_ == 0) group_ = group;
        }
        if (fresh) {
            bytes_ = base_;
            lines_ = 0;
        }
        before_last_ = bytes_;
        bytes_ += written;
        ++lines_;
        return fresh;
    }

    // The last line turned out `written` bytes as written: a line whose end
    // was not known when it began.
    void amend_last(std::uint64_t written) { bytes_ = before_last_ + written; }

    // By megabytes: the bytes a line may take and still fit in the current
    // part, which holds a line; 0 when none more fits.
    std::uint64_t room() const { return bytes_ < budget_ ? budget_ - bytes_ : 0; }
    // Whether the current part holds a line.
    bool holds_a_line() const { return lines_ > 0; }

private:
    const PartRule rule_;
    const std::uint64_t budget_;
    const std::uint64_t base_;
    const std::uint64_t content_size_;
    std::uint64_t bytes_;       // of the current part, as written
    std::uint64_t before_last_ = 0;  // bytes_ before the last line
    std::uint64_t lines_ = 0;   // in the current part
    std::uint64_t group_ = 0;   // files: of the current part
};

}  // namespace cjb
