// Method one: the whole input held in memory (a view of the file where it
// can be mapped, else one block it is read into) and cut at every CR LF in
// place. Lines that end in CR LF are their own output, so the part files are
// written straight from the content, in large pieces, and the input is held
// once, never copied as a whole.
#include "engine/split_jobs.hpp"
#include "services/file_content.hpp"
#include "services/text.hpp"

namespace cjb {

JobResult whole_file_split(JobWindow& window, FileScope& files) {
    std::int64_t lines_per_part = 0;
    if (auto refused = refuse_line_count(window, lines_per_part)) return *refused;

    const std::string path = window.read_path();
    FileError error;
    const std::optional<FileContent> content = read_file_content(path, error);
    if (!content) return JobResult::failed(read_failure(path, error));
    if (stop_requested()) return JobResult::stopped();

    Parts parts;
    if (auto stopped = begin_parts(window, files, lines_per_part, parts)) return *stopped;
    PartWriter& writer = *parts.writer;

    // The content is a view of the file itself. Should another program cut
    // the file shorter meanwhile, what was cut reads as NUL bytes (or fails
    // to be written): that is the input's failure, reported as such.
    const auto failure = [&] {
        writer.settle();
        if (writer.failure() && content->intact()) return JobResult::failed(*writer.failure());
        return JobResult::failed(read_failure(path, cut_short_error(path)));
    };
    // Pieces go to the part writer's own thread, which writes one while the
    // lines of the next are found.
    const auto queued = [&](const char* from, const char* to) {
        return content->intact() &&
               writer.write_behind(std::string_view(from, static_cast<std::size_t>(to - from)));
    };

    // The lines not yet written start at `run`; consecutive lines are joined
    // by exactly one CR LF in the block, so a run of them is one write. A run
    // is handed over once it is a chunk long, while its bytes, just scanned,
    // are still in the processor's cache.
    constexpr std::ptrdiff_t kChunk = 1 << 20;
    const std::string_view text = content->text();
    const char* run = text.data();
    const char* last_end = nullptr;
    TextSplitter lines(text, "\r\n");
    for (std::string_view line; lines.next(line);) {
        if (writer.room() == 0) {
            if (stop_requested()) return JobResult::stopped();
            if (!queued(run, line.data()) || !writer.next_part()) return failure();
            run = line.data();
        } else if (line.data() - run >= kChunk) {
            if (stop_requested()) return JobResult::stopped();
            if (!queued(run, line.data())) return failure();
            run = line.data();
        }
        writer.count_lines(1);
        last_end = line.data() + line.size();
    }
    // The last line gets its CR LF whether or not the input had one.
    if (last_end && (!queued(run, last_end) || !writer.write_behind("\r\n"))) return failure();
    if (!writer.settle() || !content->intact()) return failure();
    if (!writer.end()) return JobResult::failed(*writer.failure());
    return {};
}

}  // namespace cjb
