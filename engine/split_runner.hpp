// The runner of split jobs: the shell owns one, and each click on a split
// button starts a job through it on a thread of the job's own.
#pragma once

#include <chrono>
#include <memory>

#include "engine/job_window.hpp"

namespace cjb {

class SplitJobRunner {
public:
    SplitJobRunner();
    // Asks the jobs still running to stop and waits a short while for them
    // (request_stop, wait_until_idle); a job blocked inside the system beyond that is left to
    // end with the process.
    ~SplitJobRunner();
    SplitJobRunner(const SplitJobRunner&) = delete;
    SplitJobRunner& operator=(const SplitJobRunner&) = delete;

    // On the window's thread, for a click whose path was not refused
    // (input_path.hpp): greys the method's button at once and starts the job
    // on a thread of its own. Once the runner is stopping nothing starts.
    // False when no job started.
    bool start(std::shared_ptr<JobWindow> window, SplitMethod method);

    // Asks every running job to stop after the block it is on, for the end
    // of the program; jobs started afterwards stop at once.
    void request_stop();

    // Asks every running job to stop after the block it is on, the window
    // staying: each removes its unfinished part and tells the user
    // (JobWindow::report_stopped). Jobs started afterwards run as ever.
    void stop_jobs();

    // True once no job runs; false when some still ran after `timeout`.
    bool wait_until_idle(std::chrono::milliseconds timeout) const;

    // True while a job runs.
    bool busy() const;

private:
    struct Jobs;
    std::shared_ptr<Jobs> jobs_;
};

}  // namespace cjb
