/*
 * Runs one split job for the window: reads and checks its inputs, builds a SplitRequest, hands it
 * to the streaming or whole-file split, then names the parts it made and reports the outcome back
 * to the window.
 */
#include "engine/split_jobs.hpp"

#include "engine/input_path.hpp"
#include "engine/line_count.hpp"
#include "engine/split_methods.hpp"

namespace cjb {
namespace {

JobResult split(JobWindow& window, SplitMethod method, std::stop_token stop,
                const SplitTuning& tuning) {
    const JobInputs inputs = window.read_inputs();
    const std::optional<std::int64_t> count = parse_part_count(inputs.unit, inputs.count);
    // A count that does not parse refuses the job before any part exists, pointing the window at
    // the count box.
    if (!count) return JobResult::refused(count_refused_words(inputs.unit), InputBox::line_count);
    ProgressMeter progress(window, method);
    const SplitRequest request{path_as_used(inputs.path),
                               PartRule{inputs.unit, *count, tuning.megabyte},
                               inputs.table,
                               tuning.block_size,
                               std::move(stop),
                               progress,
                               window};
    JobResult result =
        method == SplitMethod::streaming ? streaming_split(request) : whole_file_split(request);
    // A stopped job names only the parts it kept whole. It returns just below without reaching
    // 100%.
    if (result.outcome == JobOutcome::stopped) {
        result.summary.method = method;
        result.summary.table = inputs.table;
        name_whole_parts(result.summary, request.path);
    }
    // Only a finished job shows 100% and has all its parts named.
    if (result.outcome != JobOutcome::done) return result;
    progress.finish();
    result.summary.method = method;
    name_parts(result.summary, request.path);
    return result;
}

}  // namespace

JobResult run_split_job(JobWindow& window, SplitMethod method, std::stop_token stop,
                        const SplitTuning& tuning) {
    // A stop asked for before the start returns at once, leaving the window untouched.
    if (stop.stop_requested()) return JobResult::stopped();
    window.set_button_enabled(method, false);
    const JobResult result = split(window, method, std::move(stop), tuning);
    // The button is enabled again before any report is shown.
    window.set_button_enabled(method, true);
    switch (result.outcome) {
        case JobOutcome::done:
            window.report_done(result.summary);
            break;
        case JobOutcome::stopped:
            window.report_stopped(result.summary);
            break;
        case JobOutcome::declined:
            break;  // the user said no: nothing to tell
        case JobOutcome::refused:
        case JobOutcome::failed:
            window.report_failure(result.failure);
            break;
    }
    return result;
}

}  // namespace cjb
