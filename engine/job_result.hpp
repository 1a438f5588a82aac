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
    // A refusal that is no failure of a file: shown with the warning icon
    // (a disk without room for the parts).
    bool warning = false;
    // The part the job was writing when it failed: removed, or left
    // incomplete. The message says which, on a line of its own.
    std::optional<UnfinishedPart> unfinished = std::nullopt;

    // The heading and the path, then the reason on a line of its own, after
    // a sharing conflict the advice (kCloseTheOtherProgram) on another, and
    // what became of the unfinished part on the last.
    std::string message() const;
};

// What became of the part a job was writing when it stopped or failed:
// "没写完的第 K 个文件已删除。", or that it could not be removed, is incomplete,
// and where it is.
std::string unfinished_part_words(const UnfinishedPart& part);

// What the user is told to do about a file that another program holds.
inline constexpr const char* kCloseTheOtherProgram = "请先关闭正在使用它的程序，再试一次。";

JobFailure read_failure(std::string_view path, const std::optional<FileError>& error);
JobFailure write_failure(std::string_view path, const std::optional<FileError>& error);

enum class JobOutcome {
    done,  // every line is in the part files
    refused,  // nothing was created: a bad line count, the parts are being written, no room on the disk
    failed,  // stopped at a read or write failure; the complete parts stay, the unfinished one is removed
    stopped,  // stopped on request; the complete parts stay, the unfinished one is removed
    // Nothing was made, and there is nothing to tell: the user answered no
    // to the question before many parts, or asked the job to stop before it
    // made its first part.
    declined,
};

struct JobResult {
    JobOutcome outcome = JobOutcome::done;
    JobFailure failure;  // why, when refused or failed
    JobSummary summary;  // what it made, when done or stopped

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
    static JobResult refused(JobFailure failure) {
        JobResult result;
        result.outcome = JobOutcome::refused;
        result.failure = std::move(failure);
        return result;
    }
    static JobResult failed(JobFailure failure) {
        JobResult result;
        result.outcome = JobOutcome::failed;
        result.failure = std::move(failure);
        return result;
    }
    static JobResult stopped(JobSummary summary = {}) {
        JobResult result;
        result.outcome = JobOutcome::stopped;
        result.summary = std::move(summary);
        return result;
    }
    static JobResult declined() {
        JobResult result;
        result.outcome = JobOutcome::declined;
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
