#include "engine/part_writer.hpp"

#include <utility>

#include "engine/part_names.hpp"

namespace cjb {

PartWriter::PartWriter(std::unique_ptr<PartNamesClaim> claim, PartRule rule)
    : claim_(std::move(claim)),
      files_(claim_->names()),
      queue_(files_),
      rule_(rule),
      lines_per_part_(rule.unit == PartUnit::lines ? rule.value : INT64_MAX) {}

// Once everything queued is written the queue's thread, if it has one,
// leaves the part files alone until the next step is queued: this thread
// may touch them.
bool PartWriter::begin_text(std::string_view mark) {
    mark_size_ = mark.size();
    return queue_.wait_until_written() && files_.start_parts_with(mark);
}

bool PartWriter::next_part() {
    lines_in_full_parts_ += line_counter_;
    most_in_a_part_ = std::max(most_in_a_part_, line_counter_);
    oversize_parts_ += oversize() ? 1 : 0;
    part_began_at_ = handed_over_;
    ++parts_;
    line_counter_ = 0;
    return queue_.queue_next_part();
}

bool PartWriter::close_last_part() {
    return queue_.wait_until_written() && files_.close_current_part();
}

JobResult PartWriter::stopped(bool current_part_whole) {
    if (!queue_.wait_until_written()) return end_with(JobResult::failed(failure()));
    // A part whose close fails is not whole: it goes as the unfinished one.
    if (current_part_whole) static_cast<void>(files_.close_current_part());
    JobSummary left;
    left.unfinished = files_.remove_unfinished();
    left.parts = files_.whole_parts();
    return JobResult::stopped(std::move(left));
}

JobResult PartWriter::end_with(JobResult result) {
    if (result.outcome != JobOutcome::failed) return result;
    static_cast<void>(queue_.wait_until_written());
    result.failure.unfinished = files_.remove_unfinished();
    return result;
}

JobStep<std::unique_ptr<PartWriter>> begin_parts(std::string_view path, bool table, PartRule rule) {
    std::unique_ptr<PartNamesClaim> claim = PartNamesClaim::claim(part_names(path, table));
    if (!claim) return JobResult::refused(kPartsBusy);
    auto writer = std::make_unique<PartWriter>(std::move(claim), rule);
    if (!writer->files_.create_first_part())
        return writer->end_with(JobResult::failed(writer->failure()));
    return writer;
}

}  // namespace cjb
