// Method two: the input read line by line (LF or CR LF ends a line), each line
// handed to the part writer as it comes, so memory stays flat whatever the
// input's size.
#include "engine/split_jobs.hpp"

namespace cjb {

JobResult streaming_split(JobWindow& window, FileScope& files) {
    std::int64_t lines_per_part = 0;
    if (auto refused = refuse_line_count(window, lines_per_part)) return *refused;

    // Read only, and others may go on reading and writing: a read-only file
    // or a live log can be split.
    const std::string path = window.read_path();
    const FileNumber input = files.open_file(path, AccessMode::read, SharingMode::read_write);
    if (!input) return JobResult::failed(read_failure(path, last_file_error()));

    std::string line;
    return write_parts(window, files, lines_per_part,
                       [&](std::string_view& out, std::optional<JobFailure>& failure) {
                           if (is_at_end(input)) return false;
                           line = read_line(input);
                           if (std::optional<FileError> error = file_error(input)) {
                               failure = read_failure(path, error);
                               return false;
                           }
                           out = line;
                           return true;
                       });
}

}  // namespace cjb
