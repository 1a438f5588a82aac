// Inside the streaming split: its line splitter, which turns the blocks of
// input it is given into lines (in table mode a header and records) in the
// part files, as streaming_split.cpp tells.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/input_blocks.hpp"
#include "engine/job_result.hpp"
#include "engine/kept_header.hpp"
#include "engine/output_blocks.hpp"
#include "engine/part_writer.hpp"
#include "engine/stream_cuts.hpp"
#include "engine/table_records.hpp"
#include "services/file.hpp"

namespace cjb {
// Of streaming_split.cpp alone, which this header's one includer is: kept to
// that file, so that the compiler inlines the splitter's one-caller helpers
// there as it would in the file itself (by lines, 50 % more instructions
// without).
namespace {

// In table mode (kTable) the first record is the header and the lines are
// records; parts are cut by lines, by megabytes or into a number of parts
// (kPart; stream_cuts.hpp).
template <typename Units, bool kTable, PartUnit kPart>
class LineSplitter {
    static constexpr bool kCut = kPart != PartUnit::lines;

public:
    LineSplitter(PartWriter& writer, std::size_t block_size, File& input, std::size_t mark_size,
                 std::uint64_t content_size, const std::stop_token& stop)
        : writer_(writer),
          out_(writer, block_size),
          worth_a_piece_(std::max<std::size_t>(block_size / 16, 1)),
          stop_(stop),
          header_(input, mark_size, block_size),
          cuts_(writer.rule(), input, mark_size, block_size, content_size) {}
    LineSplitter(const LineSplitter&) = delete;
    LineSplitter& operator=(const LineSplitter&) = delete;

    // Takes the `size` bytes read at `block`, from `skip` bytes on (past the
    // input's mark), behind the bytes carried over from the last block, which
    // go into the kCarry bytes before `block`. What it hands over from the
    // block must be written before the block changes. False when writing
    // failed or a stop was asked for (ended() says which).
    bool take(char* block, std::size_t skip, std::size_t size) {
        char* const begin = block + skip - carry_.size;
        std::memcpy(begin, carry_.bytes.data(), carry_.size);
        if constexpr (kCut) cuts_.at_block(begin, taken_ - carry_.size);
        taken_ += size - skip;
        const char* const end = block + size;
        // Whole units only, and not a CR at their end.
        const char* hold = end - static_cast<std::size_t>(end - begin) % kUnit;
        if (hold > begin && Units::is(hold - kUnit, '\r')) hold -= kUnit;

        run_ = begin;
        bool in_line = in_line_;
        const char* p = begin;  // where the line that the next LF ends starts, or goes on
        // The line that starts at `p`, or goes on there, ends at the LF at `lf`.
        const auto end_line = [&](const char* lf) {
            if constexpr (kCut) {
                const bool cr = lf > begin && Units::is(lf - kUnit, '\r');
                if (!in_line && !begin_line(p, part_ends_before(p, lf, cr, hold))) return false;
                in_line = false;
                p = lf + kUnit;
                if (cr) return true;  // stays in the run
                cuts_.gains_cr();
            } else {
                if (!in_line && !begin_line(p, writer_.room() == 0)) return false;
                in_line = false;
                p = lf + kUnit;
                if (lf > begin && Units::is(lf - kUnit, '\r')) return true;  // stays in the run
            }
            if (!end_line_at(lf)) return false;
            run_ = p;
            return true;
        };
        // The line ends (in table mode, the record ends), a batch at a time.
        const char* lfs[kBatch];
        if constexpr (kTable) {
            if (!finder_ && !take_header(p, begin, hold, in_line)) return false;
            if (finder_) {
                finder_->take(p, hold);
                for (std::size_t found = kBatch; found == kBatch;) {
                    found = finder_->next_ends(lfs, kBatch);
                    for (std::size_t i = 0; i < found; ++i)
                        if (!end_line(lfs[i])) return false;
                }
            }
        } else {
            for (std::size_t found = kBatch; found == kBatch;) {
                found = Units::find_all(p, hold, '\n', lfs, kBatch);
                for (std::size_t i = 0; i < found; ++i)
                    if (!end_line(lfs[i])) return false;
            }
        }
        // What follows the last LF is a line that ends in a later block.
        if (p < hold && !in_line) {
            if (!begin_line(p, part_ends_before(p, nullptr, false, hold))) return false;
            in_line = true;
        }
        in_line_ = in_line;
        if (!pass(hold)) return false;
        carry_.size = static_cast<std::size_t>(end - hold);
        std::memcpy(carry_.bytes.data(), hold, carry_.size);
        return true;
    }

    // At the end of the input: a CR at its very end belongs to the line end,
    // and a last line without a line end still gets one. An input cut in the
    // middle of a unit ends with its last byte, at the end of the last line.
    bool finish() {
        const std::string_view rest(carry_.bytes.data(), carry_.size);
        if (!rest.empty() && !in_line_) {
            // In table mode, before the header's end, it is the header.
            if (!(kTable && !finder_) && !begin_line(run_, part_ends_before_last(rest)))
                return false;
            in_line_ = true;
        }
        if (in_line_ && !(out_.copy(rest) && out_.copy(rest == kCr ? kLf : kLineEnd))) return false;
        in_line_ = false;
        return out_.hand_over_filled();
    }

    // Whether anything was handed over straight from the block given to
    // take() since the last call: then it must be written before the block
    // is read into again.
    bool handed_over_from_block() { return std::exchange(handed_over_from_block_, false); }

    // Ends the job at a stop asked for between blocks: the part being
    // written is kept when every line counted into it has ended and it is
    // full (the block ended right after its last line end), else removed.
    JobResult stop() {
        const bool whole = writer_.room() == 0 && !in_line_;
        if (whole && !out_.hand_over_filled()) return JobResult::failed(writer_.failure());
        return writer_.stopped(whole);
    }

    // What the job ends with after a call returned false: a stop between
    // parts, with the part just filled whole, or a failure (reading the
    // header again, or writing).
    JobResult ended() {
        if (stopped_) return writer_.stopped(true);
        return JobResult::failed(header_.read_failure().value_or(writer_.failure()));
    }

    // Table mode: the line on which a quoted field left open at the end
    // began; none when every field was closed.
    std::optional<std::int64_t> unclosed_quote_line() const {
        if (!finder_) {
            if (!header_.search().in_quoted_field()) return std::nullopt;
            return static_cast<std::int64_t>(header_.search().open_quote_line());
        }
        if (!finder_->in_quoted_field()) return std::nullopt;
        return static_cast<std::int64_t>(finder_->open_quote_line());
    }

private:
    static constexpr std::size_t kUnit = Units::kUnit;
    static constexpr std::string_view kLineEnd = Units::kLineEnd;
    static constexpr std::string_view kCr = kLineEnd.substr(0, kUnit);
    static constexpr std::string_view kLf = kLineEnd.substr(kUnit);
    // The line ends looked for at once.
    static constexpr std::size_t kBatch = 64;
    static_assert(OutputBlocks::kLeast >= kCarry + kLineEnd.size(), "finish() copies at once");

    // Counts a new line, which starts at `at`, in a new part when the
    // current one ends before it (`full`).
    [[gnu::always_inline]] bool begin_line(const char* at, bool full) {
        if (full && !next_part(at)) return false;
        writer_.count_lines(1);
        return true;
    }

    // Whether the current part ends before the line that starts at `at` and
    // ends at the LF at `lf` (`cr` before it), or past `hold`, the end of the
    // block's bytes, when `lf` is null.
    [[gnu::always_inline]] bool part_ends_before(const char* at, const char* lf, bool cr,
                                                 const char* hold) {
        if constexpr (!kCut) {
            return writer_.room() == 0;
        } else {
            if (lf) return cuts_.begins_part(at, lf, cr);
            if constexpr (kTable) {
                return cuts_.begins_part_past(at, hold,
                                              [this] { return record_end_ahead(*finder_); });
            } else {
                return cuts_.begins_part_past(at, hold, [] { return line_end_ahead<Units>(); });
            }
        }
    }

    // The same for the last line, `rest` carried over from the last block
    // with no line end after it.
    bool part_ends_before_last(std::string_view rest) {
        if constexpr (!kCut) {
            return writer_.room() == 0;
        } else {
            return cuts_.begins_last_part(taken_ - rest.size(),
                                          (rest == kCr ? 0 : rest.size()) + kLineEnd.size());
        }
    }

    // Moves on to a new part for the line that starts at `at`: the bytes
    // before it end the full part, which is whole once they are handed over.
    // A stop asked for is taken there (stopped_).
    bool next_part(const char* at) {
        if (!(pass(at) && out_.hand_over_filled())) return false;
        if (stop_.stop_requested()) {
            stopped_ = true;
            return false;
        }
        // In table mode a part after the first begins with the header and CR LF.
        return writer_.next_part() && (!kTable || header_.copy_into(out_));
    }

    // Table mode, before the header's end: looks for it in [p, hold), the
    // bytes of the block from `begin` on. The header is passed on as a line
    // that is not counted; once its LF is found the record finder is made,
    // with the delimiter the header chose, and `p` is past the LF.
    bool take_header(const char*& p, const char* begin, const char* hold, bool& in_line) {
        const char* const lf = header_.take(p, hold);
        if (!lf) {
            in_line = in_line || p < hold;
            p = hold;
            return true;
        }
        p = lf + kUnit;
        in_line = false;
        finder_.emplace(header_.search().delimiter(), header_.search().lines() + 1);
        const bool cr =
            lf > begin && Units::is(lf - kUnit, '\r');  // the CR belongs to the line end
        if (cr) header_.drop_cr();
        if constexpr (kCut) cuts_.header_ended(p, header_.size());
        if (cr) return true;
        if (!end_line_at(lf)) return false;
        run_ = p;
        return true;
    }

    // Passes the input's bytes from the run's start to an LF alone at `lf`
    // on, and CR LF after them: most often a short line, copied at once.
    [[gnu::always_inline]] bool end_line_at(const char* lf) {
        const auto size = static_cast<std::size_t>(lf - run_);
        if (size < worth_a_piece_ && out_.copy_if_room(run_, size, kLineEnd)) return true;
        return pass(lf) && out_.copy(kLineEnd);
    }

    // Passes the input's bytes from the run's start to `to` on, behind the
    // output block: as a piece of their own when they are worth one (handed
    // over from the input's block), else copied.
    bool pass(const char* to) {
        const auto size = static_cast<std::size_t>(to - run_);
        const char* from = std::exchange(run_, to);
        if (size < worth_a_piece_) return out_.copy(std::string_view(from, size));
        handed_over_from_block_ = true;
        return out_.hand_over_filled() && writer_.hand_over(std::string_view(from, size));
    }

    // The bytes a block's end left undecided, carried over to the next.
    struct Carry {
        std::array<char, kCarry> bytes{};
        std::size_t size = 0;
    };

    PartWriter& writer_;
    OutputBlocks out_;
    // A run of the input shorter than this is copied, not handed over.
    const std::size_t worth_a_piece_;
    const char* run_ = nullptr;  // the input's bytes not yet passed on start here
    const std::stop_token& stop_;
    bool stopped_ = false;  // between parts
    bool handed_over_from_block_ = false;
    bool in_line_ = false;
    Carry carry_;
    // Table mode: the header, and once its end is found, the record finder.
    KeptHeader<Units> header_;
    std::optional<RecordFinder<Units::kLayout, TableLineEnd::lf>> finder_;
    // The content's bytes taken so far, and where parts are cut when not by lines.
    std::uint64_t taken_ = 0;
    std::conditional_t<kCut, StreamCuts<Units, kPart>, NoStreamCuts> cuts_;
};

}  // namespace
}  // namespace cjb
