#include "engine/job_result.hpp"

#include "services/text.hpp"

namespace cjb {
namespace {

std::string reason_of(const std::optional<FileError>& error) {
    return error ? error->reason : std::string("未知错误");
}

}  // namespace

std::string JobFailure::message() const {
    if (path.empty() && reason.empty()) return heading;
    return concatenate({heading, path, "\r\n", reason});
}

JobFailure read_failure(std::string_view path, const std::optional<FileError>& error) {
    return {"无法读取文件：", std::string(path), reason_of(error)};
}

JobFailure write_failure(std::string_view path, const std::optional<FileError>& error) {
    return {"无法写入文件：", std::string(path), reason_of(error)};
}

}  // namespace cjb
