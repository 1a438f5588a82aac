// How a split job ends, and what the user is told when it did not do its
// whole work.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "services/file_error.hpp"

namespace cjb {

// Why a job stopped, for the user: a heading ("无法写入文件："), the path as
// the program holds it, and the system's reason. A refusal has a heading only.
struct JobFailure {
    std::string heading;
    std::string path;
    std::string reason;

    // The heading and the path, then the reason on a line of its own.
    std::string message() const;
};

JobFailure read_failure(std::string_view path, const std::optional<FileError>& error);
JobFailure write_failure(std::string_view path, const std::optional<FileError>& error);

enum class JobOutcome {
    done,     // every line is in the part files
    refused,  // nothing was created: a bad line count, or the parts are being written
    failed,   // stopped at a read or write failure; the parts written so far stay
    stopped,  // the program is ending; the parts written so far stay
};

struct JobResult {
    JobOutcome outcome = JobOutcome::done;
    JobFailure failure;  // why, unless done

    static JobResult done() { return {}; }
    static JobResult refused(std::string heading) { return {JobOutcome::refused, {std::move(heading), {}, {}}}; }
    static JobResult failed(JobFailure failure) { return {JobOutcome::failed, std::move(failure)}; }
    static JobResult stopped() { return {JobOutcome::stopped, {}}; }
};

// What a step of a job gives: a value to go on with, or the result the job
// ends with (a refusal, a failure, a stop).
template <typename T>
class JobStep {
public:
    JobStep(T value) : value_(std::move(value)) {}
    JobStep(JobResult result) : job_result_(std::move(result)) {}

    explicit operator bool() const { return value_.has_value(); }
    T& operator*() { return *value_; }
    // The result the job ends with, when there is no value.
    JobResult job_result() && { return std::move(job_result_); }

private:
    std::optional<T> value_;
    JobResult job_result_;
};

}  // namespace cjb
