// Method two: the input read block by block and cut at every LF, so memory
// stays flat whatever the size of the input or of its lines. A line ends at
// LF; one CR right before the LF, or before the end of the input, belongs to
// the line end. Every line is written with CR LF after it, so LF input comes
// out with CR LF; a line already ending in CR LF is written as it is.
//
// The input is read into a few blocks in turn. A run of lines that already
// end in CR LF goes to the part writer straight from the block it was read
// into, as one piece, cut only where a part ends or starts; a line that needs
// its CR is copied, with it, into an output block that is handed over when
// it is full (a piece for the line and another for its CR LF would cost a
// step of the writer's queue per line). A block is read into again only once
// everything handed over from it is written: reading goes on while earlier
// blocks are written, and memory stays at a few blocks whatever the lines.
// A block that nothing was handed over from is read into again at once.
//
// The input's first bytes decide its encoding (text_encoding.hpp): CR and LF
// are then units of that encoding (line_units.hpp), and every part starts
// with the input's mark.
//
// Table mode changes only where lines end: the first record is the header
// (table_header.hpp), passed on as a line that is not counted, quoted line
// ends and all; then the record finder (table_records.hpp) gives the LFs
// that end records, and every record is passed on as a line is. Each later part
// starts with the header and CR LF, copied into the output block: from
// memory when the header is at most a block long, else read again from the
// input for each part, so that a header of any length costs no more memory
// than a block.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/byte_copy.hpp"
#include "engine/line_units.hpp"
#include "engine/part_writer.hpp"
#include "engine/split_methods.hpp"
#include "engine/table_header.hpp"
#include "engine/table_records.hpp"
#include "engine/text_encoding.hpp"
#include "services/file_content.hpp"

namespace cjb {
namespace {

// What a block's end may leave undecided until the next block is read: a CR,
// which ends its line if an LF follows, and the first byte of a unit that the
// block's end cut in two. Those bytes, three at most, are carried over in
// front of the next block's bytes, so that every unit and every CR LF a line
// splitter looks at lies whole in one block.
constexpr std::size_t kCarry = 3;

// The blocks the input is read into, in turn, each with room for the bytes
// carried over in front of it. A block handed over from must not be read
// into again before what was handed over is written: next() waits for it.
class InputBlocks {
public:
    static constexpr std::size_t kCount = 4;

    // Blocks of `block_size` bytes, and kLongestMark - 1 more for the first
    // reads, which go on until they hold the longest mark. Each is read into
    // from the start of a page, with room for the carried bytes before it:
    // the system copies into memory at an odd address far more slowly (the
    // whole split took a quarter more of the processor's time).
    InputBlocks(PartWriter& writer, std::size_t block_size) : writer_(writer) {
        for (std::size_t i = 0; i < kCount; ++i) {
            blocks_[i] = std::make_unique_for_overwrite<char[]>(kCarry + kPage + block_size + kLongestMark);
            const auto carried = reinterpret_cast<std::uintptr_t>(blocks_[i].get() + kCarry);
            starts_[i] = blocks_[i].get() + kCarry + (kPage - carried % kPage) % kPage;
        }
    }
    // A block handed over from may still be being written.
    ~InputBlocks() { static_cast<void>(writer_.wait_until_written()); }
    InputBlocks(const InputBlocks&) = delete;
    InputBlocks& operator=(const InputBlocks&) = delete;

    // Where the current block is read into; kCarry bytes before it are free.
    char* current() const { return starts_[current_]; }

    // Moves on to the next block, once everything handed over from it is
    // written; what was handed over so far is the current block's. A block
    // that nothing was handed over from (`handed_over` false: its lines were
    // all copied, as LF lines are) is read into again at once, so that such
    // an input goes through one block that stays in the processor's cache
    // instead of through all of them. False when writing failed.
    [[nodiscard]] bool next(bool handed_over) {
        if (!handed_over) return true;
        handed_over_[current_] = writer_.mark();
        current_ = (current_ + 1) % kCount;
        return writer_.wait_until_written(handed_over_[current_]);
    }

private:
    static constexpr std::size_t kPage = 4096;

    PartWriter& writer_;
    std::array<std::unique_ptr<char[]>, kCount> blocks_;
    std::array<char*, kCount> starts_{};
    std::array<QueueMark, kCount> handed_over_{};
    std::size_t current_ = 0;
};

// Turns blocks of input into lines in the part files, as told at the top:
// runs of lines that end in CR LF are handed over from the input's block, the
// rest is copied into one of two output blocks, which is handed over when
// full, while the other fills.
//
// In table mode (kTable) the first record is the header and the lines are
// records; the header is read again from `input`, past its mark, for the
// parts after the first when it is longer than a block.
template <typename Units, bool kTable>
class LineSplitter {
public:
    LineSplitter(PartWriter& writer, std::size_t block_size, File& input, std::size_t mark_size)
        : writer_(writer),
          out_size_(std::max(block_size, kLeastOut)),
          worth_a_piece_(std::max<std::size_t>(block_size / 16, 1)),
          out_{std::make_unique_for_overwrite<char[]>(out_size_),
               std::make_unique_for_overwrite<char[]>(out_size_)},
          input_(input),
          mark_size_(mark_size),
          header_kept_max_(block_size) {}
    // An output block handed over may still be being written.
    ~LineSplitter() { static_cast<void>(writer_.wait_until_written()); }
    LineSplitter(const LineSplitter&) = delete;
    LineSplitter& operator=(const LineSplitter&) = delete;

    // Takes the `size` bytes read at `block`, from `skip` bytes on (past the
    // input's mark), behind the bytes carried over from the last block, which
    // go into the kCarry bytes before `block`. What it hands over from the
    // block must be written before the block changes. False when writing
    // failed.
    bool take(char* block, std::size_t skip, std::size_t size) {
        char* const begin = block + skip - carried_;
        std::memcpy(begin, carry_.data(), carried_);
        const char* const end = block + size;
        // Whole units only, and not a CR at their end.
        const char* hold = end - static_cast<std::size_t>(end - begin) % kUnit;
        if (hold > begin && Units::is(hold - kUnit, '\r')) hold -= kUnit;

        run_ = begin;
        bool in_line = in_line_;
        const char* p = begin;  // where the line that the next LF ends starts, or goes on
        // The line that starts at `p`, or goes on there, ends at the LF at `lf`.
        const auto end_line = [&](const char* lf) {
            if (!in_line && !begin_line(p)) return false;
            in_line = false;
            p = lf + kUnit;
            if (lf > begin && Units::is(lf - kUnit, '\r')) return true;  // stays in the run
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
            if (!begin_line(p)) return false;
            in_line = true;
        }
        in_line_ = in_line;
        if (!pass(hold)) return false;
        carried_ = static_cast<std::size_t>(end - hold);
        std::memcpy(carry_.data(), hold, carried_);
        return true;
    }

    // At the end of the input: a CR at its very end belongs to the line end,
    // and a last line without a line end still gets one. An input cut in the
    // middle of a unit ends with its last byte, at the end of the last line.
    bool finish() {
        const std::string_view rest(carry_.data(), carried_);
        if (!rest.empty() && !in_line_) {
            // In table mode, before the header's end, it is the header.
            if (!(kTable && !finder_) && !begin_line(run_)) return false;
            in_line_ = true;
        }
        if (in_line_ && !(copy(rest) && copy(rest == kCr ? kLf : kLineEnd))) return false;
        in_line_ = false;
        return flush();
    }

    // Whether anything was handed over straight from the block given to
    // take() since the last call: then it must be written before the block
    // is read into again.
    bool handed_over_from_block() { return std::exchange(handed_over_from_block_, false); }

    // Table mode: the line on which a quoted field left open at the end
    // began; none when every field was closed.
    std::optional<std::int64_t> unclosed_quote_line() const {
        if (!finder_) {
            if (!header_search_.in_quoted_field()) return std::nullopt;
            return static_cast<std::int64_t>(header_search_.open_quote_line());
        }
        if (!finder_->in_quoted_field()) return std::nullopt;
        return static_cast<std::int64_t>(finder_->open_quote_line());
    }

    // Why the last call returned false: reading the header again, or writing.
    JobFailure failure() const {
        if (header_read_failed_) {
            if (std::optional<FileError> error = input_.error()) return read_failure(input_.path(), error);
            return read_failure(input_.path(), cut_short_error(input_.path()));
        }
        return writer_.failure();
    }

private:
    static constexpr std::size_t kUnit = Units::kUnit;
    static constexpr std::string_view kLineEnd = Units::kLineEnd;
    static constexpr std::string_view kCr = kLineEnd.substr(0, kUnit);
    static constexpr std::string_view kLf = kLineEnd.substr(kUnit);
    // An output block holds at least what finish() copies at once.
    static constexpr std::size_t kLeastOut = 16;
    // The line ends looked for at once.
    static constexpr std::size_t kBatch = 64;

    // Counts a new line, which starts at `at`, in a new part when the
    // current one is full: the bytes before `at` end that part.
    bool begin_line(const char* at) {
        if (writer_.room() == 0 && !(pass(at) && flush() && writer_.next_part() && copy_header())) return false;
        writer_.count_lines(1);
        return true;
    }

    // Table mode, before the header's end: looks for it in [p, hold), the
    // bytes of the block from `begin` on. The header is passed on as a line
    // that is not counted; once its LF is found the record finder is made,
    // with the delimiter the header chose, and `p` is past the LF.
    bool take_header(const char*& p, const char* begin, const char* hold, bool& in_line) {
        const char* const lf = header_search_.take(p, hold);
        const char* const stop = lf ? lf : hold;
        keep_header(p, stop);
        if (!lf) {
            in_line = in_line || p < hold;
            p = hold;
            return true;
        }
        p = lf + kUnit;
        in_line = false;
        finder_.emplace(header_search_.delimiter(), header_search_.lines() + 1);
        if (lf > begin && Units::is(lf - kUnit, '\r')) {  // the CR belongs to the line end
            header_size_ -= kUnit;
            if (header_kept_) header_.resize(header_size_);
            return true;
        }
        if (!end_line_at(lf)) return false;
        run_ = p;
        return true;
    }

    // Keeps the header's bytes [from, to) for the later parts while it is at
    // most a block long; after that only its length.
    void keep_header(const char* from, const char* to) {
        const auto size = static_cast<std::size_t>(to - from);
        header_size_ += size;
        if (!header_kept_) return;
        if (header_size_ > header_kept_max_) {
            header_kept_ = false;
            std::string().swap(header_);
            return;
        }
        header_.append(from, size);
    }

    // Table mode: the header and CR LF at the start of a part after the
    // first, copied into the output block; a header longer than a block is
    // read again from the input, a piece at a time.
    bool copy_header() {
        if constexpr (!kTable) return true;
        if (header_kept_) return copy(header_) && copy(kLineEnd);
        auto at = static_cast<std::int64_t>(mark_size_);
        for (std::size_t left = header_size_; left > 0;) {
            if (used_ == out_size_ && !flush()) return false;
            const std::size_t n = std::min(left, out_size_ - used_);
            if (input_.read_all_at(at, out_[filling_].get() + used_, n) != static_cast<std::int64_t>(n)) {
                header_read_failed_ = true;
                return false;
            }
            used_ += n;
            at += static_cast<std::int64_t>(n);
            left -= n;
        }
        return copy(kLineEnd);
    }

    // Passes the input's bytes from the run's start to an LF alone at `lf`
    // on, and CR LF after them: most often a short line, copied at once.
    bool end_line_at(const char* lf) {
        const auto size = static_cast<std::size_t>(lf - run_);
        if (size >= worth_a_piece_ || used_ + size + kLineEnd.size() > out_size_)
            return pass(lf) && copy(kLineEnd);
        char* const out = out_[filling_].get() + used_;
        copy_bytes(out, run_, size);
        std::memcpy(out + size, kLineEnd.data(), kLineEnd.size());
        used_ += size + kLineEnd.size();
        return true;
    }

    // Passes the input's bytes from the run's start to `to` on, behind the
    // output block: as a piece of their own when they are worth one (handed
    // over from the input's block), else copied.
    bool pass(const char* to) {
        const auto size = static_cast<std::size_t>(to - run_);
        const char* from = std::exchange(run_, to);
        if (size < worth_a_piece_) return copy(std::string_view(from, size));
        handed_over_from_block_ = true;
        return flush() && writer_.hand_over(std::string_view(from, size));
    }

    // Copies bytes into the output block, handing it over first when they
    // do not fit. At most the output block's size.
    bool copy(std::string_view bytes) {
        if (used_ + bytes.size() > out_size_ && !flush()) return false;
        copy_bytes(out_[filling_].get() + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
        return true;
    }

    // Hands the output block over and goes on in the other one, once the
    // writer is done with what was handed over from it.
    bool flush() {
        if (used_ == 0) return true;
        const std::size_t n = std::exchange(used_, 0);
        if (!writer_.hand_over(std::string_view(out_[filling_].get(), n))) return false;
        handed_over_[filling_] = writer_.mark();
        filling_ ^= 1;
        return writer_.wait_until_written(handed_over_[filling_]);
    }

    PartWriter& writer_;
    const std::size_t out_size_;
    // A run of the input shorter than this is copied, not handed over.
    const std::size_t worth_a_piece_;
    std::unique_ptr<char[]> out_[2];
    QueueMark handed_over_[2]{};
    int filling_ = 0;
    std::size_t used_ = 0;
    const char* run_ = nullptr;  // the input's bytes not yet passed on start here
    bool handed_over_from_block_ = false;
    bool in_line_ = false;
    std::array<char, kCarry> carry_{};
    std::size_t carried_ = 0;

    // Table mode.
    File& input_;
    const std::size_t mark_size_;
    const std::size_t header_kept_max_;
    HeaderFinder<Units, TableLineEnd::lf> header_search_;
    std::string header_;          // the header, while it is kept
    std::size_t header_size_ = 0;
    bool header_kept_ = true;
    bool header_read_failed_ = false;
    // Made once the header's line end is found.
    std::optional<RecordFinder<Units::kLayout, TableLineEnd::lf>> finder_;
};

}  // namespace

JobResult streaming_split(const SplitRequest& request) {
    // Read only, and others may go on reading and writing: a read-only file
    // or a live log can be split.
    File input = File::open(request.path, {FileAccess::read, FileSharing::read_write});
    // A live log may grow while it is read, and all of it is split; but a
    // file cut shorter than it was at the start has lost lines the job was
    // asked to split, and the line it was cut in would pass for whole.
    const std::int64_t length = input.is_open() ? input.length() : -1;
    if (length < 0) return JobResult::failed(read_failure(request.path, input.error()));

    auto parts = begin_parts(request.path, request.table, request.lines_per_part);
    if (!parts) return std::move(parts).job_result();
    PartWriter& writer = **parts;
    if (request.stop.stop_requested()) return JobResult::stopped();
    request.progress.begin(static_cast<std::uint64_t>(length));

    // The first blocks are read one after the other until they hold the
    // longest mark, or the whole input when it is shorter.
    InputBlocks blocks(writer, request.block_size);
    std::int64_t bytes_read = 0;
    for (std::int64_t n = 1; n > 0 && bytes_read < static_cast<std::int64_t>(kLongestMark);) {
        n = input.read(blocks.current() + bytes_read, request.block_size);
        if (n < 0) return JobResult::failed(read_failure(request.path, input.error()));
        bytes_read += n;
    }
    const auto head = static_cast<std::size_t>(bytes_read);
    const TextEncoding encoding = encoding_of(std::string_view(blocks.current(), head));
    const std::string_view mark = byte_order_mark(encoding);
    if (!writer.begin_text(mark)) return JobResult::failed(writer.failure());

    const auto split = [&]<typename Units, bool kTable>() {
        LineSplitter<Units, kTable> splitter(writer, request.block_size, input, mark.size());
        if (!splitter.take(blocks.current(), mark.size(), head)) return JobResult::failed(splitter.failure());
        request.progress.placed(head);
        for (;;) {
            if (request.stop.stop_requested()) return JobResult::stopped();
            if (!blocks.next(splitter.handed_over_from_block())) return JobResult::failed(writer.failure());
            const std::int64_t n = input.read(blocks.current(), request.block_size);
            if (n < 0) return JobResult::failed(read_failure(request.path, input.error()));
            if (n == 0) break;
            bytes_read += n;
            if (!splitter.take(blocks.current(), 0, static_cast<std::size_t>(n)))
                return JobResult::failed(splitter.failure());
            request.progress.placed(static_cast<std::uint64_t>(n));
        }
        if (bytes_read < length)
            return JobResult::failed(read_failure(request.path, cut_short_error(request.path)));
        if (!splitter.finish()) return JobResult::failed(splitter.failure());
        if (!writer.close_last_part()) return JobResult::failed(writer.failure());
        JobResult result = JobResult::done(writer.summary());
        result.summary.table = kTable;
        result.summary.part_is_input = writer.wrote_the_input(static_cast<std::uint64_t>(bytes_read));
        result.summary.unclosed_quote_line = splitter.unclosed_quote_line();
        return result;
    };
    return with_units(encoding, [&]<typename Units>(Units) {
        return request.table ? split.template operator()<Units, true>() : split.template operator()<Units, false>();
    });
}

}  // namespace cjb
