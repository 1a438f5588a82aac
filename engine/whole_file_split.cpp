// Method one: the whole input read into one block of memory and cut at every
// CR LF in place; the lines go to the part writer as views into the block,
// so the input is held once and never copied as a whole.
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

    TextSplitter lines(content->text(), "\r\n");
    return write_parts(window, files, lines_per_part,
                       [&](std::string_view& out, std::optional<JobFailure>&) { return lines.next(out); });
}

}  // namespace cjb
