// How a job measures its parts: lines (in table mode records) to a part,
// megabytes to a part, or a number of parts; and the arithmetic of the last
// two, which the split methods share.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "engine/job_window.hpp"

namespace cjb {

inline constexpr std::uint64_t kMegabyte = 1048576;

struct PartRule {
    PartUnit unit = PartUnit::lines;
    std::int64_t value = 1;              // lines a part, megabytes a part, or parts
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
// content, by offsets into it: a part holds `base` bytes before its lines
// (the mark, and in table mode the header and its line end), then its lines
// as written. Most lines need one comparison: by megabytes, whether the
// line's end lies past the last offset the part has room up to; by files,
// whether its start lies before the next group's.
// Calls f.template operator()<kPart>() with `unit`, so that a method is
// compiled once for each unit and decides between them once per job.
template <typename F>
decltype(auto) with_unit(PartUnit unit, F&& f) {
    switch (unit) {
        case PartUnit::megabytes:
            return f.template operator()<PartUnit::megabytes>();
        case PartUnit::files:
            return f.template operator()<PartUnit::files>();
        case PartUnit::lines:
            break;
    }
    return f.template operator()<PartUnit::lines>();
}

template <PartUnit kUnit>
class PartCutter {
    static_assert(kUnit != PartUnit::lines, "parts by lines are counted by the part writer");

public:
    // `content_size`: the bytes the groups of files divide (the content after
    // the mark; in table mode after the header and its line end).
    PartCutter(const PartRule& rule, std::uint64_t base, std::uint64_t content_size)
        : rule_(rule), base_(base), content_size_(content_size) {
        if constexpr (kUnit == PartUnit::megabytes) {
            room_to_ = room_from(0);
        } else {
            next_group_at_ = group_start(1);
        }
    }

    // The next line starts `start` bytes into the content and, as written,
    // ends where `written_end` would (its end's offset and the bytes it gains
    // written: a CR, a line end): whether it begins a new part. A part's
    // first line never does; by megabytes one that would not fit does, by
    // files one of a later group.
    [[gnu::always_inline]] bool begins_part(std::uint64_t start, std::uint64_t written_end) {
        if constexpr (kUnit == PartUnit::megabytes) {
            if (written_end <= room_to_) return false;
            return outgrows(start);
        } else {
            if (start < next_group_at_) return false;
            next_group_at_ = group_start(rule_.group_at(start, content_size_) + 1);
            return true;
        }
    }

    // By megabytes: the line just placed gains `bytes` as written beyond its
    // content (an LF line's CR), which the part then has no room for.
    void gains(std::uint64_t bytes) {
        if constexpr (kUnit == PartUnit::megabytes)
            room_to_ = room_to_ > bytes ? room_to_ - bytes : 0;
    }

    // Where content is as long written as it lies (method one's), the offset
    // up to which lines may end and still be placed in the current part,
    // whatever they hold: by megabytes the end of its room, into files where
    // the next group begins (a line that ends there began before it).
    std::uint64_t settled_to() const {
        if constexpr (kUnit == PartUnit::megabytes) {
            return room_to_;
        } else {
            return next_group_at_;
        }
    }

    // By megabytes: the bytes a line that starts at `start` may take as
    // written and still fit the current part; none when it would be the
    // part's first line (any line fits then).
    std::optional<std::uint64_t> room_at(std::uint64_t start) const {
        if (start == part_start_) return std::nullopt;
        return room_to_ > start ? room_to_ - start : 0;
    }

private:
    // The last offset a part that begins at `start` has room up to, less the
    // bytes its lines gain as written.
    std::uint64_t room_from(std::uint64_t start) const {
        const std::uint64_t budget = rule_.budget();
        return start + (budget > base_ ? budget - base_ : 0);
    }

    // By megabytes: the line that starts at `start` goes past the room of
    // the part: it begins the next one, unless it is the part's first.
    bool outgrows(std::uint64_t start) {
        if (start == part_start_) {
            room_to_ = 0;  // alone in its part, however long: the next line begins a new one
            return false;
        }
        part_start_ = start;
        room_to_ = room_from(start);
        return true;
    }

    // Files: where group `group` begins: the least offset s with s x K >=
    // group x size; past the content for the last group and beyond.
    std::uint64_t group_start(std::uint64_t group) const {
        const auto k = static_cast<std::uint64_t>(rule_.value);
        if (group >= k || content_size_ == 0) return UINT64_MAX;
        __extension__ typedef unsigned __int128 Wide;
        const Wide product = static_cast<Wide>(group) * content_size_;
        return static_cast<std::uint64_t>((product + k - 1) / k);
    }

    PartRule rule_;
    std::uint64_t base_;
    std::uint64_t content_size_;
    std::uint64_t room_to_ = 0;        // megabytes: see room_from
    std::uint64_t part_start_ = 0;     // megabytes: where the current part's first line starts
    std::uint64_t next_group_at_ = 0;  // files: where the next group begins
};

}  // namespace cjb
