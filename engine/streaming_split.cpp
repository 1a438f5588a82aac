// Method two: the input read block by block and cut at every LF, so memory
// stays flat whatever the size of the input or of its lines. A line ends at
// LF; one CR right before the LF, or before the end of the input, belongs to
// the line end. Every line is written with CR LF after it.
//
// The input is read into a few blocks in turn (input_blocks.hpp). A run of
// lines that already end in CR LF goes to the part writer straight from the
// block it was read into, as one piece, cut only where a part ends or
// starts; a line that needs its CR is copied, with it, into an output block
// (output_blocks.hpp; a piece for the line and another for its CR LF would
// cost a step of the writer's queue per line). The input's first bytes
// decide its encoding (text_encoding.hpp, line_units.hpp); every part starts
// with the input's mark.
//
// Table mode changes only where lines end: the first record is the header
// (table_header.hpp), passed on as a line that is not counted; then the
// record finder (table_records.hpp) gives the LFs that end records, each
// passed on as a line is. Each later part starts with the header and CR LF
// (kept_header.hpp).
//
// The first block is read before the parts begin: it decides the encoding,
// and how many parts there will be (before_first_part.hpp). A stop is taken
// between blocks, and between parts, where the part just filled is whole.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/before_first_part.hpp"
#include "engine/input_blocks.hpp"
#include "engine/line_splitter.hpp"
#include "engine/line_units.hpp"
#include "engine/part_writer.hpp"
#include "engine/split_methods.hpp"
#include "engine/text_encoding.hpp"
#include "services/file_content.hpp"

namespace cjb {
namespace {

// Splits the input of `length` bytes at the start, whose first blocks were
// read into the current block (`head` bytes, the mark among them), into the
// parts, begun with the mark.
template <typename Units, bool kTable, PartUnit kPart>
JobResult split_lines(const SplitRequest& request, File& input, std::int64_t length,
                      InputBlocks& blocks, std::size_t head, std::string_view mark,
                      PartWriter& writer) {
    LineSplitter<Units, kTable, kPart> splitter(writer, request.block_size, input, mark.size(),
                                                static_cast<std::uint64_t>(length) - mark.size(),
                                                request.stop);
    if (!splitter.take(blocks.current(), mark.size(), head)) return splitter.ended();
    request.progress.placed(head);
    auto bytes_read = static_cast<std::int64_t>(head);
    for (;;) {
        if (request.stop.stop_requested()) return splitter.stop();
        if (!blocks.next(writer, splitter.handed_over_from_block()))
            return JobResult::failed(writer.failure());
        const std::int64_t n = input.read(blocks.current(), request.block_size);
        if (n < 0) return JobResult::failed(read_failure(request.path, input.error()));
        if (n == 0) break;
        bytes_read += n;
        if (!splitter.take(blocks.current(), 0, static_cast<std::size_t>(n)))
            return splitter.ended();
        request.progress.placed(static_cast<std::uint64_t>(n));
    }
    if (bytes_read < length)
        return JobResult::failed(read_failure(request.path, cut_short_error(request.path)));
    if (!splitter.finish()) return splitter.ended();
    if (!writer.close_last_part()) return JobResult::failed(writer.failure());
    JobSummary made = writer.summary();
    made.table = kTable;
    made.part_is_input = writer.wrote_the_input(static_cast<std::uint64_t>(bytes_read));
    made.unclosed_quote_line = splitter.unclosed_quote_line();
    return JobResult::done(std::move(made));
}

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

    // The first blocks are read one after the other until they hold the
    // longest mark, or the whole input when it is shorter.
    InputBlocks blocks(request.block_size);
    std::int64_t bytes_read = 0;
    for (std::int64_t n = 1; n > 0 && bytes_read < static_cast<std::int64_t>(kLongestMark);) {
        n = input.read(blocks.current() + bytes_read, request.block_size);
        if (n < 0) return JobResult::failed(read_failure(request.path, input.error()));
        bytes_read += n;
    }
    const auto head = static_cast<std::size_t>(bytes_read);
    const TextEncoding encoding = encoding_of(std::string_view(blocks.current(), head));
    const std::string_view mark = byte_order_mark(encoding);

    return with_units(encoding, [&]<typename Units>(Units) {
        const std::string_view stretch(blocks.current() + mark.size(), head - mark.size());
        const auto size = static_cast<std::uint64_t>(std::max(length, bytes_read));
        const auto count_stretch = [&](bool records) {
            return first_stretch<Units, TableLineEnd::lf>(stretch, request.table, records);
        };
        if (std::optional<JobResult> not_begun =
                before_first_part(request, size, size - mark.size(), count_stretch))
            return std::move(*not_begun);

        auto parts = begin_parts(request.path, request.table, request.rule);
        if (!parts) return std::move(parts).job_result();
        PartWriter& writer = **parts;
        request.progress.begin(static_cast<std::uint64_t>(length));
        if (!writer.begin_text(mark)) return writer.end_with(JobResult::failed(writer.failure()));
        return writer.end_with(with_unit(request.rule.unit, [&]<PartUnit kPart>() {
            return request.table ? split_lines<Units, true, kPart>(request, input, length, blocks,
                                                                   head, mark, writer)
                                 : split_lines<Units, false, kPart>(request, input, length, blocks,
                                                                    head, mark, writer);
        }));
    });
}

}  // namespace cjb
