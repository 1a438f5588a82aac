// Method one: the whole input read into one block of memory and cut at every
// CR LF in place. Lines that end in CR LF are their own output, so each part
// file is written straight from the block, in one piece, and the input is
// held once, never copied as a whole.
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

    // The lines not yet written start at `run`; consecutive lines are joined
    // by exactly one CR LF in the block, so a run of them is one write.
    const std::string_view text = content->text();
    const char* run = text.data();
    const char* last_end = nullptr;
    TextSplitter lines(text, "\r\n");
    for (std::string_view line; lines.next(line);) {
        if (writer.room() == 0) {
            if (stop_requested()) return JobResult::stopped();
            if (!writer.write(std::string_view(run, static_cast<std::size_t>(line.data() - run))) ||
                !writer.next_part()) {
                return JobResult::failed(*writer.failure());
            }
            run = line.data();
        }
        writer.count_lines(1);
        last_end = line.data() + line.size();
    }
    if (last_end) {
        // The last line gets its CR LF whether or not the input had one.
        if (!writer.write(std::string_view(run, static_cast<std::size_t>(last_end - run))) ||
            !writer.write("\r\n")) {
            return JobResult::failed(*writer.failure());
        }
    }
    if (!writer.end()) return JobResult::failed(*writer.failure());
    return {};
}

}  // namespace cjb
