/*
 * Turns a file error into what the user is told: read_failure and write_failure fill a JobFailure
 * through file_failure, which gives a fixed reason when no error is known. message() puts the
 * heading and path first, then the reason, the sharing advice and the unfinished part, each on a
 * CR LF line of its own.
 */
#include "engine/job_result.hpp"

#include "services/text.hpp"

namespace cjb {
namespace {

// With no error to go by, the reason is still never empty, so message() always gives it its own
// line.
std::string reason_of(const std::optional<FileError>& error) {
    return error ? error->reason : std::string("未知错误");
}

bool sharing_conflict_in(const std::optional<FileError>& error) {
    return error && is_sharing_conflict(*error);
}

JobFailure file_failure(const char* heading, std::string_view path,
                        const std::optional<FileError>& error) {
    JobFailure failure;
    failure.heading = heading;
    failure.path = path;
    failure.reason = reason_of(error);
    failure.sharing_conflict = sharing_conflict_in(error);
    return failure;
}

}  // namespace

std::string JobFailure::message() const {
    std::string text = concatenate({heading, path});
    if (!reason.empty()) text = concatenate({text, "\r\n", reason});
    if (sharing_conflict) text = concatenate({text, "\r\n", kCloseTheOtherProgram});
    if (unfinished) text = concatenate({text, "\r\n", unfinished_part_words(*unfinished)});
    return text;
}

std::string unfinished_part_words(const UnfinishedPart& part) {
    const std::string number = to_text(part.number);
    if (part.removed) return concatenate({"没写完的第 ", number, " 个文件已删除。"});
    return concatenate({"没写完的第 ", number, " 个文件无法删除，它的内容不完整：", part.path});
}

JobFailure read_failure(std::string_view path, const std::optional<FileError>& error) {
    return file_failure("无法读取文件：", path, error);
}

JobFailure write_failure(std::string_view path, const std::optional<FileError>& error) {
    return file_failure("无法写入文件：", path, error);
}

}  // namespace cjb
