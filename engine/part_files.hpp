// The part files of one job: their names, creating each one empty, writing
// into the current one, moving on to the next, and the first failure.
//
// Part 1 is created when the parts begin, whether or not a line ever reaches
// it; each later part when the caller moves on to it. Each part is emptied
// (or created) with no other open allowed, then opened for writing while
// others may read and write it: a part that another program holds open is
// not written into. Every part may start with the same few bytes, the
// prologue (the input's byte order mark), ahead of its lines. After the
// first failure every step does nothing and says so.
//
// A part is this job's once it was emptied (or created) for it, and whole
// once it was closed after its last byte. A job that stops or fails before
// its last part is whole removes the part it was writing, if that is its
// own: the parts before it stay, and no part is left looking complete. A
// file that could not be emptied (another program holds it, a folder is in
// its place) is not this job's and stays as it was.
//
// Two threads take turns with the part files of a job: at any moment only
// one thread touches them, the job's, or the write-behind thread while steps
// are queued (write_behind.hpp). A build with the checks (services/checks.hpp)
// checks it at every step.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/job_result.hpp"
#include "engine/one_thread_at_a_time.hpp"
#include "engine/part_names.hpp"
#include "services/file.hpp"

namespace cjb {

// The names of the parts, claimed for one job while it runs: a second job
// whose parts would be the same files is refused.
class PartNamesClaim {
public:
    // Null when another job holds the claim.
    [[nodiscard]] static std::unique_ptr<PartNamesClaim> claim(PartNames names);
    ~PartNamesClaim();
    PartNamesClaim(const PartNamesClaim&) = delete;
    PartNamesClaim& operator=(const PartNamesClaim&) = delete;
    const PartNames& names() const { return names_; }

private:
    explicit PartNamesClaim(PartNames names) : names_(std::move(names)) {}
    PartNames names_;
};

inline constexpr const char* kPartsBusy = "该文件正在分隔中，请等待当前任务完成。";

class PartFiles {
public:
    explicit PartFiles(PartNames names);

    // Creates part file 1 empty and opens it.
    [[nodiscard]] bool create_first_part();
    // Starts every part with `prologue`, which must outlive the parts: part 1
    // at once, each later part as it is made. Before any other bytes.
    [[nodiscard]] bool start_parts_with(std::string_view prologue);
    // Closes the full current part, creates and opens the next one and
    // writes the prologue into it.
    [[nodiscard]] bool next_part();
    // Writes bytes at the end of the current part.
    [[nodiscard]] bool write(std::string_view bytes);
    // Closes the current part, the last one, or the last a stopped job
    // keeps: whole, unless the close fails.
    [[nodiscard]] bool close_current_part();

    // The parts closed whole so far: parts 1 to this one.
    std::int32_t whole_parts() const;
    // Removes the part after the whole ones, when it is this job's: closed
    // first, its failure no longer of interest. What became of it; none when
    // there is no such part (every part made is whole, or the next one
    // could not be emptied and so is not this job's).
    [[nodiscard]] std::optional<UnfinishedPart> remove_unfinished();

    // Why a step failed: the part file that could not be written, and the
    // system's reason. Set once a step has returned false.
    const std::optional<JobFailure>& failure() const;

private:
    bool close_whole();
    bool open_current();
    bool fail(const std::optional<FileError>& error);

    mutable OneThreadAtATime turns_{
        "only one thread may touch the part files of a job at any moment: the job's, or the "
        "write-behind thread while steps are queued"};
    PartNames names_;
    std::int32_t number_ = 0;
    std::int32_t whole_ = 0;  // parts closed whole
    bool ours_ = false;       // part number_ was emptied for this job and is not whole
    std::string current_path_;
    std::string_view prologue_;
    File current_;
    std::optional<JobFailure> failure_;
};

}  // namespace cjb
