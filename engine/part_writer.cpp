#include "engine/part_writer.hpp"

#include <utility>

#include "engine/part_names.hpp"
#include "services/text.hpp"

namespace cjb {

std::string JobFailure::message() const {
    if (path.empty() && reason.empty()) return heading;
    return concatenate({heading, path, "\r\n", reason});
}

namespace {
std::string reason_of(const std::optional<FileError>& error) {
    return error ? error->reason : std::string("未知错误");
}
}  // namespace

JobFailure read_failure(std::string_view path, const std::optional<FileError>& error) {
    return {"无法读取文件：", std::string(path), reason_of(error)};
}

JobFailure write_failure(std::string_view path, const std::optional<FileError>& error) {
    return {"无法写入文件：", std::string(path), reason_of(error)};
}

PartWriter::PartWriter(FileScope& files, std::string base, std::int64_t lines_per_part)
    : files_(files), base_(std::move(base)), lines_per_part_(lines_per_part) {}

PartWriter::~PartWriter() {
    if (current_) close_file(current_);
}

bool PartWriter::begin() {
    part_number_ = 1;
    line_counter_ = 0;
    return open_part();
}

// Empties (or creates) the part file of the current number and opens it.
bool PartWriter::open_part() {
    current_path_ = part_file_name(base_, part_number_);
    if (!write_whole_file(current_path_, {})) return fail(current_path_, last_file_error());
    current_ = files_.open_file(current_path_, AccessMode::write, SharingMode::read_write);
    if (!current_) return fail(current_path_, last_file_error());
    return true;
}

bool PartWriter::next_part() {
    if (failure_) return false;
    const FileNumber full = std::exchange(current_, 0);
    if (std::optional<FileError> error = close_file(full)) return fail(current_path_, error);
    line_counter_ = 0;
    ++part_number_;
    return open_part();
}

bool PartWriter::write(std::string_view bytes) {
    if (failure_) return false;
    if (!write_bytes(current_, bytes)) return fail(current_path_, file_error(current_));
    return true;
}

bool PartWriter::end() {
    const FileNumber last = std::exchange(current_, 0);
    if (!last) return !failure_;
    if (std::optional<FileError> error = close_file(last)) return fail(current_path_, error);
    return !failure_;
}

bool PartWriter::fail(std::string_view path, const std::optional<FileError>& error) {
    if (!failure_) failure_ = write_failure(path, error);
    return false;
}

}  // namespace cjb
