// The part writer: how the split methods fill the part files of one job.
//
// Every part file holds `lines per part` lines, the first one too; the last
// takes the remainder. Each starts with the input's byte order mark, if it
// has one. No empty part follows the last line: the next part is made only
// when a line needs it. The methods count the lines they place: before
// placing lines they ask for room() and move on with next_part() when it is
// 0.
//
// A byte's route from a split method to the disk, one verb to each layer:
//   1. hand over: the method hands its bytes, each line followed by CR LF,
//      to the part writer in large pieces (PartWriter::hand_over);
//   2. queue: the part writer queues them, and each move to the next part,
//      in order (WriteBehind::queue, write_behind.hpp), to be written on the
//      queue's own thread while the method finds the next lines (on the
//      job's thread, at once, for a job's first few megabytes);
//   3. write: they are written at the end of the current part, and a move
//      closes the full part and makes the next one, with the input's mark
//      (PartFiles::write and next_part, part_files.hpp);
//   4. write: the part's File writes them to the disk (File::write,
//      services/file.hpp).
// A piece handed over must stay unchanged until the method has waited until
// it is written (wait_until_written(), or wait_until_written(mark) with a
// mark() taken after it was handed over) or closed the last part
// (close_last_part()). The first failure on the way stops every later step
// and is the job's (failed(), failure()).
//
// A job that stops on request, or fails, before its last part is closed
// leaves its whole parts and removes the one it was writing, once every
// piece handed over is written or given up (stopped(), end_with()): no part
// is left looking complete when it is not.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/job_result.hpp"
#include "engine/part_files.hpp"
#include "engine/part_rule.hpp"
#include "engine/write_behind.hpp"

namespace cjb {

class PartWriter {
public:
    PartWriter(std::unique_ptr<PartNamesClaim> claim, PartRule rule);
    PartWriter(const PartWriter&) = delete;
    PartWriter& operator=(const PartWriter&) = delete;

    // Starts every part with `mark` (a static constant; empty for none): part
    // 1 at once, each later part as it is made. Once, before any line's bytes
    // are handed over. False when writing failed.
    [[nodiscard]] bool begin_text(std::string_view mark);

    // By lines: lines the current part still takes; 0 when the next line
    // needs a new part. By the other units, the methods cut the parts
    // themselves (rule()), and this is never 0.
    std::int64_t room() const { return lines_per_part_ - line_counter_; }
    // The lines counted into the current part.
    std::int64_t lines_in_part() const { return line_counter_; }
    // The bytes handed over into the current part, its mark among them.
    std::uint64_t bytes_in_part() const { return mark_size_ + handed_over_ - part_began_at_; }
    const PartRule& rule() const { return rule_; }
    // Counts `n` lines into the current part, at most room() of them.
    void count_lines(std::int64_t n) { line_counter_ += n; }
    // Moves on to the next part, behind the bytes handed over before.
    [[nodiscard]] bool next_part();
    // Hands bytes over for the current part. False once writing failed.
    [[nodiscard]] bool hand_over(std::string_view bytes) {
        handed_over_ += bytes.size();
        return queue_.queue(bytes);
    }
    // Waits until everything handed over is written. False when it failed.
    [[nodiscard]] bool wait_until_written() { return queue_.wait_until_written(); }
    // The place after everything handed over so far, and the wait until
    // everything handed over before such a place is written: a method that
    // hands over pieces of a block waits with it before it fills the block
    // again. False when writing failed.
    QueueMark mark() const { return queue_.mark(); }
    [[nodiscard]] bool wait_until_written(QueueMark mark) {
        return queue_.wait_until_written(mark);
    }
    // Waits until everything handed over is written, then closes the last
    // part. False when either failed.
    [[nodiscard]] bool close_last_part();

    // Ends a job that stops on request: waits until everything handed over
    // is written, then closes the current part and keeps it when
    // `current_part_whole` (the method has handed over all of its lines),
    // else removes it. The job's result: stopped, with the whole parts
    // (JobSummary::parts) and the part removed (JobSummary::unfinished); or
    // failed, when writing had failed meanwhile.
    [[nodiscard]] JobResult stopped(bool current_part_whole);

    // The result a job that began its parts ends with: `result` as it is,
    // but that a failed job first removes the part it was writing, once
    // every piece handed over is written or given up, and says what became
    // of it (JobFailure::unfinished).
    [[nodiscard]] JobResult end_with(JobResult result);

    // What the job has made so far: the parts, the lines counted into them
    // (the input's lines, once the last part is closed) and the most in one.
    JobSummary summary() const {
        JobSummary made;
        made.rule = rule_;
        made.parts = parts_;
        made.lines = lines_in_full_parts_ + line_counter_;
        made.most_lines_in_a_part = std::max(most_in_a_part_, line_counter_);
        made.oversize_parts = oversize_parts_ + (oversize() ? 1 : 0);
        return made;
    }

    // Whether the one part made so far holds exactly `input_size` bytes, the
    // size of the input: then it is the input, byte for byte, since a split
    // only ever adds bytes (a CR before an LF, a line end after the last
    // line) and never drops one.
    bool wrote_the_input(std::uint64_t input_size) const {
        return parts_ == 1 && mark_size_ + handed_over_ == input_size;
    }

    // Whether writing failed, and why; known once a call has returned false.
    bool failed() const { return files_.failure().has_value(); }
    const JobFailure& failure() const { return *files_.failure(); }

private:
    friend JobStep<std::unique_ptr<PartWriter>> begin_parts(std::string_view, bool, PartRule);

    // By megabytes: whether the current part holds more than the rule's
    // size (a line too long for any part, alone in its own).
    bool oversize() const {
        return rule_.unit == PartUnit::megabytes && bytes_in_part() > rule_.budget();
    }

    std::unique_ptr<PartNamesClaim> claim_;
    PartFiles files_;
    WriteBehind queue_;  // after files_: it goes first
    const PartRule rule_;
    const std::int64_t lines_per_part_;
    std::int64_t line_counter_ = 0;
    std::int32_t parts_ = 1;
    std::int64_t lines_in_full_parts_ = 0;
    std::int64_t most_in_a_part_ = 0;
    std::int32_t oversize_parts_ = 0;  // full parts over the size
    std::uint64_t mark_size_ = 0;
    std::uint64_t handed_over_ = 0;
    std::uint64_t part_began_at_ = 0;  // handed_over_ when the current part began
};

// The parts of the input at `path`: their names (part_names.hpp; `table`
// keeps the input's extension) are claimed for this job, and part file 1 is
// created. A job whose parts another job is writing is refused with
// kPartsBusy; a part 1 that cannot be made is a write failure.
[[nodiscard]] JobStep<std::unique_ptr<PartWriter>> begin_parts(std::string_view path, bool table,
                                                               PartRule rule);

}  // namespace cjb
