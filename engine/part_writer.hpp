// The part writer: names, creates and fills the part files of one job.
//
// Every part file holds `lines per part` lines, the first one too; the last
// takes the remainder. Part 1 is created empty at the start, whether or not a
// line ever reaches it, and no empty part follows the last line: the next part
// is made only when a line needs it. Each part file is emptied before it is
// written (an existing file of that name is overwritten), and one that cannot
// be emptied is not written into.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "engine/job_result.hpp"
#include "services/files.hpp"

namespace cjb {

class PartWriter {
public:
    // `base` is the base name (D:\data\big—); the files are opened in `files`.
    PartWriter(FileScope& files, std::string base, std::int64_t lines_per_part);
    ~PartWriter();

    PartWriter(const PartWriter&) = delete;
    PartWriter& operator=(const PartWriter&) = delete;

    // Creates part file 1 empty and opens it. False on failure (see failure()).
    bool begin();

    // The callers write many lines at once: before placing lines they ask for
    // room() and move on with next_part() when it is 0, count the lines, and
    // hand over their bytes, each line followed by CR LF, through write().

    // Lines the current part still takes; 0 when the next line needs a new part.
    std::int64_t room() const { return lines_per_part_ - line_counter_; }
    // Counts `n` lines into the current part, at most room() of them.
    void count_lines(std::int64_t n) { line_counter_ += n; }
    // Closes the full current part and creates and opens the next one; queued
    // behind the writes queued before it, if any.
    bool next_part();
    // Appends bytes to the current part, now: what was queued is written first.
    bool write(std::string_view bytes);
    // Queues bytes for the current part. They are written on a thread of the
    // writer's own while the caller goes on finding the next lines, so a job
    // takes about the longer of the two rather than both. The bytes must stay
    // as they are until settle() or end() returns. False once a step failed.
    bool write_behind(std::string_view bytes);
    // Waits until every queued step is done. False when one failed.
    bool settle();

    // Closes the current part, after the queued steps. False when its last
    // bytes could not be written.
    bool end();

    // Why a step failed: the part file that could not be written, and the
    // system's reason. Known once a call has returned false.
    const std::optional<JobFailure>& failure() const { return failure_; }

private:
    struct Step {
        std::string_view bytes;
        bool next_part = false;
    };

    bool open_part();
    bool switch_part();
    bool write_now(std::string_view bytes);
    bool fail(std::string_view path, const std::optional<FileError>& error);
    bool queue(Step step);
    void write_steps();
    void stop_thread();

    FileScope& files_;
    std::string base_;
    std::int64_t lines_per_part_;
    std::int64_t line_counter_ = 0;  // the caller's side: lines placed

    // The files' side: touched by the writer's thread while it runs, and by
    // the caller only when no step is queued or being done.
    std::int32_t part_number_ = 0;
    FileNumber current_ = 0;
    std::string current_path_;
    std::optional<JobFailure> failure_;

    // The queue between the caller and the writer's thread. A few steps
    // ahead at most: the bytes are written while still in the cache.
    static constexpr std::size_t kQueued = 4;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::array<Step, kQueued> steps_;
    std::size_t first_ = 0;
    std::size_t queued_ = 0;  // includes the step being done
    bool quit_ = false;
    std::atomic<bool> failed_{false};
    std::thread thread_;
    bool no_thread_ = false;  // the system gave none: every step is done at once
    // The thread starts once this much has been handed to write_behind.
    static constexpr std::uint64_t kWorthAThread = std::uint64_t{2} << 20;
    std::uint64_t handed_over_ = 0;
};

}  // namespace cjb
