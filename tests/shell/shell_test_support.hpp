// What the window tests share: a message pump with a time-out, and work on a
// worker thread while this thread answers the window, or does not.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace cjb::shell::tests {

// Runs this thread's messages until `done` holds; false after `timeout`.
bool pump_until(const std::function<bool()>& done,
                std::chrono::milliseconds timeout = std::chrono::seconds(30));

// Runs `work` on a worker thread while this thread answers the window's
// messages, as the program's main thread does while a split job runs.
void on_worker(const std::function<void()>& work);

// Runs `work` on a worker thread while this thread answers nothing: true
// when it finished within `timeout`. Otherwise this thread then answers the
// window until the worker has finished (30 s at most, or the test program
// ends), and returns false.
bool on_worker_unanswered(const std::function<void()>& work, std::chrono::milliseconds timeout);

}  // namespace cjb::shell::tests
