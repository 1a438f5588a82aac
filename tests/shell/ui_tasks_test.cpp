// The UI-task channel on the test's own thread: what runs where and when,
// and what a closed channel still lets through (nothing).
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "shell/ui_tasks.hpp"
#include "tests/shell/shell_test_support.hpp"

namespace cjb::shell {
namespace {

using namespace std::chrono_literals;
using tests::on_worker;
using tests::on_worker_unanswered;
using tests::pump_until;

class UiTasksTest : public ::testing::Test {
protected:
    void SetUp() override {
        tasks_ = UiTasks::open(GetModuleHandleW(nullptr));
        ASSERT_TRUE(tasks_);
    }

    const DWORD this_thread_ = GetCurrentThreadId();
    std::unique_ptr<UiTasks> tasks_;
};

// Whether a sent message waits for this thread to answer it.
bool send_waiting() { return (HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) != 0; }

TEST_F(UiTasksTest, PostsRunOnTheChannelsThreadInTheOrderPosted) {
    constexpr int kPosts = 200;
    std::vector<int> ran;  // this thread only
    std::atomic<int> elsewhere{0};
    std::atomic<int> refused{0};
    const auto post = [&](int i) {
        const bool queued = tasks_->post([&, i] {
            if (GetCurrentThreadId() != this_thread_) ++elsewhere;
            ran.push_back(i);
        });
        if (!queued) ++refused;
    };
    post(0);
    EXPECT_TRUE(ran.empty()) << "a post from the channel's own thread ran at once";
    std::thread worker([&] {
        for (int i = 1; i < kPosts; ++i) post(i);
    });
    const bool all_ran = pump_until([&] { return ran.size() == kPosts; });
    worker.join();
    ASSERT_TRUE(all_ran) << ran.size() << " of " << kPosts << " ran";
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(elsewhere, 0);
    for (int i = 0; i < kPosts; ++i) ASSERT_EQ(ran[static_cast<std::size_t>(i)], i);
}

TEST_F(UiTasksTest, SendRunsTheTaskOnTheChannelsThreadAndReturnsAfterIt) {
    // From the channel's own thread: at once, with no message answered.
    DWORD ran_on = 0;
    EXPECT_TRUE(tasks_->send([&] { ran_on = GetCurrentThreadId(); }));
    EXPECT_EQ(ran_on, this_thread_);

    // From a worker: on the channel's thread, and done by the time send
    // returns; a task sent from inside a sent task runs at once.
    int value = 0;
    bool sent = false, nested = false;
    int seen_by_worker = -1;
    ran_on = 0;
    on_worker([&] {
        sent = tasks_->send([&] {
            ran_on = GetCurrentThreadId();
            nested = tasks_->send([&] { value = 42; });
        });
        seen_by_worker = value;
    });
    EXPECT_TRUE(sent);
    EXPECT_TRUE(nested);
    EXPECT_EQ(ran_on, this_thread_);
    EXPECT_EQ(seen_by_worker, 42);
}

// A task that keeps a token: the token is released when the task is
// destroyed, whether it ran or not.
struct Token {};

TEST_F(UiTasksTest, AClosedChannelRunsNothingAndDropsWhatWasQueued) {
    bool ran = false;
    auto token = std::make_shared<Token>();
    const std::weak_ptr<Token> queued_token = token;
    ASSERT_TRUE(tasks_->post([&ran, t = std::move(token)] { ran = true; }));
    tasks_->close();
    EXPECT_TRUE(queued_token.expired()) << "a queued task was kept";
    EXPECT_TRUE(tasks_->closed());

    // Later posts are refused and their tasks destroyed; sends return false
    // at once, from any thread, without this thread answering anything.
    token = std::make_shared<Token>();
    const std::weak_ptr<Token> late_token = token;
    EXPECT_FALSE(tasks_->post([&ran, t = std::move(token)] { ran = true; }));
    EXPECT_TRUE(late_token.expired());
    EXPECT_FALSE(tasks_->send([&] { ran = true; }));
    bool sent = true;
    EXPECT_TRUE(on_worker_unanswered([&] { sent = tasks_->send([&] { ran = true; }); }, 5s))
        << "a send to a closed channel waited";
    EXPECT_FALSE(sent);
    EXPECT_FALSE(ran);
}

TEST_F(UiTasksTest, ClosingLetsAWaitingSenderGoWithoutItsTask) {
    bool ran = false;
    bool sent = true;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        sent = tasks_->send([&] { ran = true; });
        finished = true;
    });
    // The worker's task waits for this thread, which answers nothing yet.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!send_waiting() && std::chrono::steady_clock::now() < deadline) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_SENDMESSAGE);
    }
    const bool waiting = send_waiting();
    tasks_->close();
    const bool in_time = pump_until([&] { return finished.load(); }, 5s);
    worker.join();
    ASSERT_TRUE(waiting) << "the worker's send never arrived";
    EXPECT_TRUE(in_time);
    EXPECT_FALSE(sent);
    EXPECT_FALSE(ran);
}

// As the end of the program does after a fatal failure on a worker: the
// sent task closes the channel and must not wait for its own sender.
TEST_F(UiTasksTest, ASentTaskMayCloseTheChannel) {
    std::chrono::steady_clock::duration closing{};
    bool sent = false;
    on_worker([&] {
        sent = tasks_->send([&] {
            const auto start = std::chrono::steady_clock::now();
            tasks_->close();
            closing = std::chrono::steady_clock::now() - start;
        });
    });
    EXPECT_TRUE(sent);
    EXPECT_TRUE(tasks_->closed());
    EXPECT_LT(closing, 100ms) << "the close waited for the sender of the task it ran in";
}

}  // namespace
}  // namespace cjb::shell
