#include "engine/split_runner.hpp"

#include <condition_variable>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/split_jobs.hpp"

namespace cjb {

// What the jobs' threads share with the runner. It outlives the runner: a
// job that does not end in time keeps it until the process ends.
struct SplitJobRunner::Jobs {
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::list<std::jthread> threads;      // under mutex
    std::list<std::thread::id> finished;  // threads to be joined; under mutex
    int running = 0;                      // under mutex
    bool stopping = false;                // under mutex

    // Joins the threads that have ended. Called with the lock held.
    void reap() {
        for (const std::thread::id id : finished) {
            for (auto t = threads.begin(); t != threads.end(); ++t) {
                if (t->get_id() != id) continue;
                t->join();
                threads.erase(t);
                break;
            }
        }
        finished.clear();
    }
};

SplitJobRunner::SplitJobRunner() : jobs_(std::make_shared<Jobs>()) {}

SplitJobRunner::~SplitJobRunner() {
    request_stop();
    wait_until_idle(std::chrono::seconds(1));
    std::lock_guard lock(jobs_->mutex);
    jobs_->reap();
    for (std::jthread& t : jobs_->threads)
        t.detach();  // blocked in the system: left to the process's end
    jobs_->threads.clear();
}

bool SplitJobRunner::start(std::shared_ptr<JobWindow> window, SplitMethod method) {
    std::unique_lock lock(jobs_->mutex);
    if (jobs_->stopping) return false;
    jobs_->reap();
    // Greyed before the worker starts, so a second click cannot start a
    // second job of the same method.
    window->set_button_enabled(method, false);
    try {
        ++jobs_->running;
        jobs_->threads.emplace_back([jobs = jobs_, window, method](std::stop_token stop) {
            run_split_job(*window, method, std::move(stop));
            std::lock_guard done(jobs->mutex);
            jobs->finished.push_back(std::this_thread::get_id());
            --jobs->running;
            jobs->changed.notify_all();
        });
    } catch (const std::system_error&) {
        --jobs_->running;
        lock.unlock();
        window->set_button_enabled(method, true);  // no thread: nothing started
        return false;
    }
    return true;
}

void SplitJobRunner::stop_jobs() {
    std::lock_guard lock(jobs_->mutex);
    for (std::jthread& t : jobs_->threads) t.request_stop();
}

void SplitJobRunner::request_stop() {
    {
        std::lock_guard lock(jobs_->mutex);
        jobs_->stopping = true;
        for (std::jthread& t : jobs_->threads) t.request_stop();
    }
}

bool SplitJobRunner::wait_until_idle(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(jobs_->mutex);
    return jobs_->changed.wait_for(lock, timeout, [&] { return jobs_->running == 0; });
}

bool SplitJobRunner::busy() const {
    std::lock_guard lock(jobs_->mutex);
    return jobs_->running > 0;
}

}  // namespace cjb
