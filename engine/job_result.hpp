// How a split job ends, and what the user is told when it did not do its
// whole work.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/job_summary.hpp"
#include "services/file_error.hpp"

namespace cjb {

// The box of the window whose text a refusal asks the user to put right.
enum class InputBox { none, path, line_count };

// Why a job stopped, or did not start, for the user: a heading ("无法写入文件："),
// the path as the program holds it, and the system's reason. A refusal has
// a heading, and the path when the path is what it refuses.
struct JobFailure {
    std::string heading;
    std::string path;
    std::string reason;
    // The system refused because another program holds the file.
    bool sharing_conflict = false;
    // A refusal of what the user typed: the box to mend.
    InputBox to_mend = InputBox::none;

    // The heading and the path, then the reason on a line of its own, and
    // after a sharing conflict the advice (kCloseTheOtherProgram) on another.
    std::string message() const;
};

// What the user is told to do about a file that another program holds.
inline constexpr const char* kCloseTheOtherProgram = "请先关闭正在使用它的程序，再试一次。";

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
    JobSummary summary;  // what it made, when done

    static JobResult done(JobSummary summary = {}) {
        JobResult result;
        result.summary = std::move(summary);
        return result;
    }
    static JobResult refused(std::string heading, InputBox to_mend = InputBox::none) {
        JobResult result;
        result.outcome = JobOutcome::refused;
        result.failure.heading = std::move(heading);
        result.failure.to_mend = to_mend;
        return result;
    }
    static JobResult failed(JobFailure failure) {
        JobResult result;
        result.outcome = JobOutcome::failed;
        result.failure = std::move(failure);
        return result;
    }
    static JobResult stopped() {
        JobResult result;
        result.outcome = JobOutcome::stopped;
        return result;
    }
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
