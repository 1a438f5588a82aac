// A queue of writes to the part files, done on a thread of its own while the
// job goes on finding the next lines, so that a job takes about the longer
// of the two rather than both.
//
// The job queues pieces of bytes and the moves to the next part, in order;
// the queue's thread writes them into the PartFiles. A queued piece must
// stay unchanged until wait_until_written() has returned, or
// wait_until_written(mark) for a mark() taken after it was queued: a job
// that reads into a few blocks in turn waits only for the steps of the block
// it is about to read into again. A small job is
// over before a thread would pay for itself: the steps are written at once,
// on the job's thread, until a few megabytes have been queued, and also when
// the system gives no thread. After a failure the steps still queued are
// dropped; the failure is the PartFiles' own.
//
// The part files are touched by one thread at a time: the job's while
// nothing is queued, the queue's thread while steps are (part_files.hpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <thread>

#include "engine/part_files.hpp"
#include "services/wait_lock.hpp"

namespace cjb {

// A place in a job's queue: the steps queued before it.
struct QueueMark {
    std::uint64_t steps = 0;
};

class WriteBehind {
public:
    explicit WriteBehind(PartFiles& files);
    // Waits for the steps still queued, then ends the thread.
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // Queues bytes for the current part. False once a step has failed.
    [[nodiscard]] bool queue(std::string_view bytes);
    // Queues the move to the next part, behind the bytes queued before it.
    [[nodiscard]] bool queue_next_part();
    // Waits until every queued step is written. False when one failed.
    [[nodiscard]] bool wait_until_written();
    // The place after the steps queued so far.
    QueueMark mark() const { return {steps_queued_}; }
    // Waits until every step queued before `mark` is written (or, after a
    // failure, dropped). False when one failed.
    [[nodiscard]] bool wait_until_written(QueueMark mark);

private:
    struct Step {
        std::string_view bytes;
        bool next_part = false;
    };

    bool push(Step step);
    bool write_step(const Step& step);
    void write_steps();

    PartFiles& files_;

    // Two steps ahead at most: the bytes are written while still in the
    // processor's cache. (Four let the whole-file split run a few megabytes
    // ahead of the writes, which then took longer: about 3% on 1 GiB.)
    static constexpr std::size_t kQueued = 2;
    // The job's thread and the queue's hand each other every step: the
    // system's own lock and condition on Windows (wait_lock.hpp).
    WaitLock mutex_;
    WaitCondition changed_;
    std::array<Step, kQueued> steps_;
    std::size_t first_ = 0;
    std::size_t queued_ = 0;          // includes the step being done
    std::uint64_t steps_queued_ = 0;  // ever; on the job's thread only
    std::uint64_t steps_done_ = 0;  // ever, written or dropped; under mutex_ while the thread runs
    bool quit_ = false;
    bool failed_ = false;  // under mutex_ while the thread runs
    std::thread thread_;
    bool no_thread_ = false;  // the system gave none: every step is written at once
    // The thread starts once this much has been queued.
    static constexpr std::uint64_t kWorthAThread = std::uint64_t{2} << 20;
    std::uint64_t handed_over_ = 0;
};

}  // namespace cjb
