#include "engine/split_jobs.hpp"

#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "engine/line_count.hpp"
#include "engine/part_names.hpp"

namespace cjb {
namespace {

std::mutex g_claims_mutex;
std::set<std::string>& claims() {
    static std::set<std::string> running;
    return running;
}

}  // namespace

std::unique_ptr<BaseNameClaim> BaseNameClaim::claim(std::string base) {
    std::unique_ptr<BaseNameClaim> held(new BaseNameClaim(base));
    std::lock_guard lock(g_claims_mutex);
    if (!claims().insert(std::move(base)).second) return nullptr;
    return held;
}

BaseNameClaim::~BaseNameClaim() {
    std::lock_guard lock(g_claims_mutex);
    claims().erase(base_);
}

std::optional<JobResult> refuse_line_count(JobWindow& window, std::int64_t& lines_per_part) {
    const std::optional<std::int32_t> count = parse_line_count(window.read_line_count());
    if (!count) return JobResult::refused(kLineCountRefused);
    lines_per_part = *count;
    return std::nullopt;
}

std::optional<JobResult> begin_parts(JobWindow& window, FileScope& files,
                                     std::int64_t lines_per_part, Parts& parts) {
    const std::string first = window.read_path();
    parts.claim = BaseNameClaim::claim(base_name(first, window.read_path()));
    if (!parts.claim) return JobResult::refused(kPartsBusy);
    parts.writer = std::make_unique<PartWriter>(files, parts.claim->base(), lines_per_part);
    if (!parts.writer->begin()) return JobResult::failed(*parts.writer->failure());
    return std::nullopt;
}

JobResult run_split_job(JobWindow& window, SplitMethod method) {
    window.set_button_enabled(method, false);
    JobResult result;
    {
        FileScope files;
        result = method == SplitMethod::streaming ? streaming_split(window, files)
                                                  : whole_file_split(window, files);
        files.close_all();
    }
    window.set_button_enabled(method, true);
    if (result.outcome != JobOutcome::done) window.report_failure(result.failure);
    return result;
}

void start_split_job(std::shared_ptr<JobWindow> window, SplitMethod method) {
    if (!file_exists(window->read_path())) return;
    // Greyed before the worker starts, so a second click cannot start a
    // second job of the same method.
    window->set_button_enabled(method, false);
    try {
        std::thread([window, method] { run_split_job(*window, method); }).detach();
    } catch (const std::system_error&) {
        window->set_button_enabled(method, true);  // no thread: nothing started
    }
}

}  // namespace cjb
