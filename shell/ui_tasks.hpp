// The one way from any thread to the window's thread: tasks handed to a
// message-only window that the window's thread owns, and run by its message
// loop (or by any modal loop it is in, a dialog's or a message box's).
//
// post() queues a task and returns at once; send() runs one and waits for
// it. Once the channel is closed nothing more runs: send() returns false at
// once, post() drops its task, and the tasks still queued are deleted unrun.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>

namespace cjb::shell {

class UiTasks {
public:
    // Opens a channel to the calling thread. Null when the platform refuses
    // the channel's window.
    static std::unique_ptr<UiTasks> open(HINSTANCE instance);
    // Closes the channel; on its own thread only.
    ~UiTasks();

    UiTasks(const UiTasks&) = delete;
    UiTasks& operator=(const UiTasks&) = delete;

    // Queues `task` to run on the channel's thread after every task queued
    // before it, and returns at once. False when the channel is closed or the
    // queue refuses the task: it is then destroyed without running.
    bool post(std::function<void()> task);

    // Runs `task` on the channel's thread and returns once it has run; on
    // that thread it runs at once. False, without running it, when the
    // channel is closed, or closes while the task waits. Allocates nothing,
    // so that the end after exhausted memory can come through here: the task
    // stays where the caller keeps it.
    template <typename F>
    bool send(F&& task) {
        using Task = std::remove_reference_t<F>;
        return send_task({[](void* t) { (*static_cast<Task*>(t))(); },
                          const_cast<void*>(static_cast<const void*>(&task))});
    }

    // Closes the channel, on its own thread. Senders that are waiting are let
    // go without their tasks having run; queued tasks are deleted unrun. Runs
    // nothing else meanwhile, and waits a quarter of a second at most for a
    // sender that is on its way in. A task run through send() may close the
    // channel: the waiting sender is then the one let go on return.
    void close();

    bool closed() const { return closed_.load(); }
    bool on_own_thread() const { return GetCurrentThreadId() == thread_; }

private:
    // A task on its sender's stack.
    struct SentTask {
        void (*run)(void* task);
        void* task;
    };

    UiTasks() = default;
    bool send_task(const SentTask& task);
    // True when the channel is open; the caller then counts as on its way in
    // until leave().
    bool enter();
    void leave() { in_flight_.fetch_sub(1); }
    static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT on_sent(const SentTask& task);
    void on_posted(std::unique_ptr<std::function<void()>> task);

    HWND window_ = nullptr;
    DWORD thread_ = 0;
    std::atomic<bool> closed_{false};
    // Posters and senders between enter() and leave().
    std::atomic<int> in_flight_{0};
    // Sent tasks running now, nested on the channel's thread; their senders
    // are among in_flight_. Channel's thread only.
    int running_sent_ = 0;
};

// Answers the messages that other threads have sent to this thread's windows,
// and takes nothing else from the queue: for a thread that waits for workers
// which may be sending to it.
void answer_sent_messages();

}  // namespace cjb::shell
