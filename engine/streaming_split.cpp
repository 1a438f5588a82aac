// Method two: the input read block by block and cut at every LF, so memory
// stays flat whatever the size of the input or of its lines. A line ends at
// LF; one CR right before the LF, or before the end of the input, belongs to
// the line end. Every line is written with CR LF after it, so LF input comes
// out with CR LF; a line already ending in CR LF is copied as it is.
//
// The input's first bytes decide its encoding (text_encoding.hpp): CR and LF
// are then units of that encoding (line_units.hpp), and every part starts
// with the input's mark.
#include <cstring>
#include <memory>

#include "engine/line_units.hpp"
#include "engine/part_writer.hpp"
#include "engine/split_methods.hpp"
#include "engine/text_encoding.hpp"
#include "services/file_content.hpp"

namespace cjb {
namespace {

// Turns blocks of input into lines in the part files. Output is gathered in
// a block of its own and handed to the part writer in large pieces; a piece
// of a line longer than that block goes straight through. There are two
// output blocks: the part writer writes one while the other fills.
//
// Blocks need not end at a unit's end: a unit cut in two by a block's end is
// put together from its two blocks before it is looked at.
template <typename Units>
class LineCopier {
public:
    LineCopier(PartWriter& writer, std::size_t block_size)
        : writer_(writer),
          block_size_(block_size),
          blocks_{std::make_unique<char[]>(block_size), std::make_unique<char[]>(block_size)} {}
    // A block handed over may still be being written.
    ~LineCopier() { static_cast<void>(writer_.wait_until_written()); }
    LineCopier(const LineCopier&) = delete;
    LineCopier& operator=(const LineCopier&) = delete;

    // Takes the next block of input. False when writing failed.
    bool take(const char* p, std::size_t size) {
        const char* end = p + size;
        if constexpr (kUnit > 1) {
            if (cut_unit_ && p < end) {
                // The unit that the last block's end cut in two, whole. Its
                // bytes are copied out (or written) before this returns.
                const char unit[2] = {cut_byte_, *p++};
                cut_unit_ = false;
                if (!take_units(unit, unit + 2)) return false;
            }
            if ((end - p) % 2 != 0) {
                cut_byte_ = *--end;
                cut_unit_ = true;
            }
        }
        return take_units(p, end);
    }

    // At the end of the input: a CR at its very end belongs to the line end,
    // and a last line without a line end still gets one. An input cut in the
    // middle of a unit ends with its last byte, at the end of the last line.
    bool finish() {
        if constexpr (kUnit > 1) {
            if (cut_unit_) {
                cut_unit_ = false;
                // A CR before that byte is not at the end: it stays in the line.
                if (pending_cr_ && !emit(kCr.data(), kUnit)) return false;
                pending_cr_ = false;
                if (!in_line_ && !begin_line()) return false;
                if (!emit(&cut_byte_, 1)) return false;
            }
        }
        pending_cr_ = false;
        if (in_line_ && !emit(kLineEnd.data(), kLineEnd.size())) return false;
        in_line_ = false;
        return flush();
    }

private:
    static constexpr std::size_t kUnit = Units::kUnit;
    static constexpr std::string_view kLineEnd = Units::kLineEnd;
    static constexpr std::string_view kCr = kLineEnd.substr(0, kUnit);

    // Whole units, [p, end).
    bool take_units(const char* p, const char* end) {
        if (pending_cr_ && p < end) {
            // A CR ended the last block: it ends the line if an LF follows.
            pending_cr_ = false;
            if (Units::is(p, '\n')) {
                if (!emit(kLineEnd.data(), kLineEnd.size())) return false;
                in_line_ = false;
                p += kUnit;
            } else if (!emit(kCr.data(), kUnit)) {
                return false;
            }
        }
        while (p < end) {
            if (!in_line_ && !begin_line()) return false;
            const char* lf = Units::find(p, p, end, end, '\n');
            if (!lf) {
                // The line goes on in the next block; a CR at the end waits
                // for the unit after it.
                const char* stop = end;
                if (Units::is(end - kUnit, '\r')) {
                    pending_cr_ = true;
                    stop -= kUnit;
                }
                return emit(p, static_cast<std::size_t>(stop - p));
            }
            const bool crlf = (lf > p && Units::is(lf - kUnit, '\r'));
            const bool ok = crlf ? emit(p, static_cast<std::size_t>(lf + kUnit - p))
                                 : emit(p, static_cast<std::size_t>(lf - p)) &&
                                       emit(kLineEnd.data(), kLineEnd.size());
            if (!ok) return false;
            in_line_ = false;
            p = lf + kUnit;
        }
        return true;
    }

    // Counts a new line, in a new part when the current one is full.
    bool begin_line() {
        if (writer_.room() == 0 && !(flush() && writer_.next_part())) return false;
        writer_.count_lines(1);
        in_line_ = true;
        return true;
    }

    // Bytes for the output. A piece larger than the block is handed over as
    // it is; it lies in the input's block, so it is written before the next
    // block is read.
    bool emit(const char* bytes, std::size_t size) {
        if (used_ + size > block_size_) {
            if (!flush()) return false;
            if (size > block_size_)
                return writer_.hand_over(std::string_view(bytes, size)) &&
                       writer_.wait_until_written();
        }
        std::memcpy(blocks_[filling_].get() + used_, bytes, size);
        used_ += size;
        return true;
    }

    // Hands the filled block over and goes on in the other one, once the
    // writer is done with it.
    bool flush() {
        if (used_ == 0) return true;
        const std::size_t n = std::exchange(used_, 0);
        if (!writer_.wait_until_written() ||
            !writer_.hand_over(std::string_view(blocks_[filling_].get(), n)))
            return false;
        filling_ ^= 1;
        return true;
    }

    PartWriter& writer_;
    const std::size_t block_size_;
    std::unique_ptr<char[]> blocks_[2];
    int filling_ = 0;
    std::size_t used_ = 0;
    bool in_line_ = false;
    bool pending_cr_ = false;
    bool cut_unit_ = false;  // the first byte of a unit waits in cut_byte_
    char cut_byte_ = 0;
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

    auto parts = begin_parts(request.path, request.lines_per_part);
    if (!parts) return std::move(parts).job_result();
    PartWriter& writer = **parts;
    if (request.stop.stop_requested()) return JobResult::stopped();
    request.progress.begin(static_cast<std::uint64_t>(length));

    // The first blocks are read one after the other until they hold the
    // longest mark, or the whole input when it is shorter; the block has room
    // for that beyond its size.
    const std::unique_ptr<char[]> block(new char[request.block_size + kLongestMark - 1]);
    std::int64_t bytes_read = 0;
    for (std::int64_t n = 1; n > 0 && bytes_read < static_cast<std::int64_t>(kLongestMark);) {
        n = input.read(block.get() + bytes_read, request.block_size);
        if (n < 0) return JobResult::failed(read_failure(request.path, input.error()));
        bytes_read += n;
    }
    const auto head = static_cast<std::size_t>(bytes_read);
    const TextEncoding encoding = encoding_of(std::string_view(block.get(), head));
    const std::string_view mark = byte_order_mark(encoding);
    if (!writer.begin_text(mark)) return JobResult::failed(writer.failure());

    return with_units(encoding, [&]<typename Units>(Units) {
        LineCopier<Units> copier(writer, request.block_size);
        if (!copier.take(block.get() + mark.size(), head - mark.size()))
            return JobResult::failed(writer.failure());
        request.progress.placed(head);
        for (;;) {
            if (request.stop.stop_requested()) return JobResult::stopped();
            const std::int64_t n = input.read(block.get(), request.block_size);
            if (n < 0) return JobResult::failed(read_failure(request.path, input.error()));
            if (n == 0) break;
            bytes_read += n;
            if (!copier.take(block.get(), static_cast<std::size_t>(n))) {
                return JobResult::failed(writer.failure());
            }
            request.progress.placed(static_cast<std::uint64_t>(n));
        }
        if (bytes_read < length)
            return JobResult::failed(read_failure(request.path, cut_short_error(request.path)));
        if (!copier.finish() || !writer.close_last_part()) return JobResult::failed(writer.failure());
        return JobResult::done(writer.summary());
    });
}

}  // namespace cjb
