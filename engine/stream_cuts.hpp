// Inside the streaming split: where its parts begin when they are cut by
// megabytes or into a number of parts (part_rule.hpp), line by line (in
// table mode record by record). A line's place is decided when it begins:
// most lines end in the block they begin in, and their end is known; for
// the one a block's end cuts in two, by megabytes, the input is read ahead
// from where the block ends until its end is found or it is known not to
// fit, into a buffer of its own, so that memory stays flat.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/part_rule.hpp"
#include "services/file.hpp"

namespace cjb {

template <typename Units, PartUnit kPart>
class StreamCuts {
public:
    // `content_size`: the input's bytes after its mark, of `mark_size`.
    StreamCuts(const PartRule& rule, File& input, std::size_t mark_size, std::size_t block_size,
               std::uint64_t content_size)
        : rule_(rule),
          input_(input),
          mark_size_(mark_size),
          chunk_(std::max(kUnit, block_size / kUnit * kUnit)),
          content_size_(content_size),
          cutter_(rule, mark_size, content_size) {}

    // A block's bytes from `begin` on start `offset` bytes into the content.
    void at_block(const char* begin, std::uint64_t offset) {
        begin_ = begin;
        begin_offset_ = offset;
        to_offset_ = offset - records_ - reinterpret_cast<std::uintptr_t>(begin);
    }

    // Table mode: the header ended right before `records` (in the current
    // block), `header_size` bytes without its line end. Parts are cut among
    // the records that follow, each starting with the header.
    void header_ended(const char* records, std::size_t header_size) {
        records_ = offset_of(records);
        to_offset_ -= records_;
        cutter_ = PartCutter<kPart>(rule_, mark_size_ + header_size + Units::kLineEnd.size(),
                                    content_size_ - records_);
    }

    // Whether the line that starts at `at` begins a new part: its LF at `lf`
    // in the block (`cr`: a CR right before it), or, when its end lies past
    // the block's bytes, which end at `hold`, none; `ahead` then finds it (a
    // copy of the table's record finder, or nothing). An LF line gains its
    // CR as written once it is placed (gains_cr).
    [[gnu::always_inline]] bool begins_part(const char* at, const char* lf, bool cr) {
        return cutter_.begins_part(record_offset(at), record_offset(lf) + (cr ? kUnit : 2 * kUnit));
    }

    // The same for a line whose end lies past the block's bytes, which end
    // at `hold`: by megabytes, `make_ahead()` gives what finds its end in
    // the input read ahead (an LF, or a record's end).
    template <typename MakeAhead>
    bool begins_part_past(const char* at, const char* hold, MakeAhead&& make_ahead) {
        const std::uint64_t start = record_offset(at);
        std::uint64_t written = 0;
        if constexpr (kPart == PartUnit::megabytes) {
            if (const std::optional<std::uint64_t> room = cutter_.room_at(start)) {
                auto ahead = make_ahead();
                written = written_ahead(at, hold, *room, ahead);
            }
        }
        return cutter_.begins_part(start, start + written);
    }

    // The same for the last line, which starts `offset` bytes into the
    // content and is `written` bytes as written.
    bool begins_last_part(std::uint64_t offset, std::uint64_t written) {
        return cutter_.begins_part(offset - records_, offset - records_ + written);
    }

    // An LF line placed: as written it gains a CR.
    void gains_cr() { cutter_.gains(kUnit); }

private:
    static constexpr std::size_t kUnit = Units::kUnit;

    std::uint64_t offset_of(const char* at) const {
        return begin_offset_ + static_cast<std::uint64_t>(at - begin_);
    }
    // Into the records (table mode), or the content.
    std::uint64_t record_offset(const char* at) const {
        return reinterpret_cast<std::uintptr_t>(at) + to_offset_;
    }

    // The line that starts at `at` and goes on past `hold`, as written: read
    // ahead in the input from where `hold` lies, until its end (as `ahead`
    // finds it: an LF, or a record's end) or until it is more than `room`,
    // what the current part has room for (then room + 1: it does not fit).
    template <typename Ahead>
    std::uint64_t written_ahead(const char* at, const char* hold, std::uint64_t room,
                                Ahead& ahead) {
        const auto known = static_cast<std::uint64_t>(hold - at);
        if (known + 2 * kUnit > room) return room + 1;
        if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(chunk_);
        auto from = static_cast<std::int64_t>(mark_size_ + offset_of(hold));
        std::uint64_t seen = known;  // bytes of the line before the buffer's
        bool after_cr = false;       // the unit before the buffer's is a CR
        for (std::size_t chunk = std::min<std::size_t>(4096, chunk_);;
             chunk = std::min(chunk * 2, chunk_)) {
            const std::int64_t n = input_.read_all_at(from, buffer_.get(), chunk);
            if (n <= 0) return ended_at_the_end(seen, after_cr, nullptr, 0);
            const auto size = static_cast<std::size_t>(n);
            const std::size_t whole = size - size % kUnit;
            if (const char* lf = ahead(buffer_.get(), buffer_.get() + whole)) {
                const auto before = static_cast<std::uint64_t>(lf - buffer_.get());
                const bool cr = before > 0 ? Units::is(lf - kUnit, '\r') : after_cr;
                return seen + before + (cr ? kUnit : 2 * kUnit);
            }
            if (size < chunk) return ended_at_the_end(seen, after_cr, buffer_.get(), size);
            seen += size;
            after_cr = Units::is(buffer_.get() + size - kUnit, '\r');
            // The least the line can be as written: a CR seen last may end it.
            if (seen + (after_cr ? kUnit : 2 * kUnit) > room) return room + 1;
            from += n;
        }
    }

    // The last line of the input, `seen` bytes and then `size` more at
    // `tail`, as written: a CR at the very end belongs to its line end; a
    // last odd byte of UTF-16 is its own.
    static std::uint64_t ended_at_the_end(std::uint64_t seen, bool after_cr, const char* tail,
                                          std::size_t size) {
        const std::uint64_t length = seen + size;
        const bool cr =
            size % kUnit == 0 && (size > 0 ? Units::is(tail + size - kUnit, '\r') : after_cr);
        if (length % kUnit == 0 && cr) return length + kUnit;
        return length + 2 * kUnit;
    }

    const PartRule rule_;
    File& input_;
    const std::size_t mark_size_;
    const std::size_t chunk_;  // the most read ahead at once: whole units
    const std::uint64_t content_size_;
    PartCutter<kPart> cutter_;
    std::uint64_t records_ = 0;  // table mode: where the records start in the content
    const char* begin_ = nullptr;
    std::uint64_t begin_offset_ = 0;
    std::uint64_t to_offset_ = 0;     // a pointer into the block plus this: its record offset
    std::unique_ptr<char[]> buffer_;  // for reading ahead
};

// What finds the end of a plain line in the input read ahead: its LF.
template <typename Units>
auto line_end_ahead() {
    return [](const char* from, const char* to) {
        const char* found = nullptr;
        return Units::find_all(from, to, '\n', &found, 1) == 1 ? found : nullptr;
    };
}

// What finds the end of a record in the input read ahead: a copy of the
// table's record finder, as it stands where the block ends.
template <typename Finder>
auto record_end_ahead(const Finder& finder) {
    return [ahead = finder](const char* from, const char* to) mutable {
        ahead.take(from, to);
        return ahead.next_end();
    };
}

// What a stream cut by lines keeps of the above: nothing.
struct NoStreamCuts {
    NoStreamCuts(const PartRule&, File&, std::size_t, std::size_t, std::uint64_t) {}
};

}  // namespace cjb
