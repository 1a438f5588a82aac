#include "engine/split_jobs.hpp"

#include <atomic>
#include <condition_variable>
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

// The jobs running now, for the end of the program.
std::mutex g_jobs_mutex;
std::condition_variable g_jobs_done;
int g_running_jobs = 0;
std::atomic<bool> g_stop{false};

class RunningJob {
public:
    RunningJob() {
        std::lock_guard lock(g_jobs_mutex);
        ++g_running_jobs;
    }
    ~RunningJob() {
        std::lock_guard lock(g_jobs_mutex);
        --g_running_jobs;
        g_jobs_done.notify_all();
    }
    RunningJob(const RunningJob&) = delete;
    RunningJob& operator=(const RunningJob&) = delete;
};

}  // namespace

bool stop_requested() { return g_stop.load(std::memory_order_relaxed); }

void stop_running_jobs(std::chrono::milliseconds timeout) {
    g_stop = true;
    std::unique_lock lock(g_jobs_mutex);
    g_jobs_done.wait_for(lock, timeout, [] { return g_running_jobs == 0; });
}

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
    const RunningJob running;
    if (stop_requested()) return JobResult::stopped();
    window.set_button_enabled(method, false);
    JobResult result;
    {
        FileScope files;
        result = method == SplitMethod::streaming ? streaming_split(window, files)
                                                  : whole_file_split(window, files);
        files.close_all();
    }
    if (result.outcome == JobOutcome::stopped) return result;  // the window is going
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
