// Split jobs: one run of a split method, on a worker thread of its own.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "engine/job_result.hpp"
#include "engine/job_window.hpp"
#include "engine/part_writer.hpp"
#include "services/files.hpp"

namespace cjb {

// The click handler of a split button, on the main thread: when the path box
// names something, greys the method's button at once and starts the job on a
// worker thread that nothing waits for. Otherwise nothing happens.
void start_split_job(std::shared_ptr<JobWindow> window, SplitMethod method);

// For the end of the program: asks every running job to stop after the block
// it is writing, and waits until they have closed their files, for `timeout`
// at most. The parts then end on whole blocks rather than wherever a thread
// was cut off, and no thread is ended in the middle of a system call. Jobs
// started afterwards stop at once.
void stop_running_jobs(std::chrono::milliseconds timeout);

// True once stop_running_jobs was called: the methods check it between
// blocks and between parts.
bool stop_requested();

// One whole job on the calling thread: greys the button, splits, closes the
// job's own files, makes the button usable again and reports a failure.
JobResult run_split_job(JobWindow& window, SplitMethod method);

// The two methods, as run_split_job calls them: every file they open is in
// `files`.
JobResult streaming_split(JobWindow& window, FileScope& files);
JobResult whole_file_split(JobWindow& window, FileScope& files);

// Shared by the methods: the line count, or the refusal.
std::optional<JobResult> refuse_line_count(JobWindow& window, std::int64_t& lines_per_part);

// Shared by the methods once the input is open: the part files of the job.
// The base name comes from two fresh reads of the path box and is claimed
// for this job; part file 1 is created. Returns the refusal or the failure,
// or nullopt with `writer` ready.
class BaseNameClaim;
struct Parts {
    std::unique_ptr<BaseNameClaim> claim;
    std::unique_ptr<PartWriter> writer;
};
std::optional<JobResult> begin_parts(JobWindow& window, FileScope& files,
                                     std::int64_t lines_per_part, Parts& parts);

// The base name of the parts, claimed for this job while it runs: a second
// job whose parts would be the same files is refused.
class BaseNameClaim {
public:
    static std::unique_ptr<BaseNameClaim> claim(std::string base);
    ~BaseNameClaim();
    BaseNameClaim(const BaseNameClaim&) = delete;
    BaseNameClaim& operator=(const BaseNameClaim&) = delete;
    const std::string& base() const { return base_; }

private:
    explicit BaseNameClaim(std::string base) : base_(std::move(base)) {}
    std::string base_;
};

inline constexpr const char* kPartsBusy = "该文件正在分隔中，请等待当前任务完成。";

}  // namespace cjb
