/*
 * Tests the fatal-failure service. compose_failure_text lays out a fixed heading, an optional code
 * line and an optional message line, each ending in CRLF. fatal_failure writes that text and ends
 * the process with the status the tests expect, going through a handler installed by
 * set_program_end_handler, and it does so from a worker thread too. An allocation the heap cannot
 * meet ends the program the same way and names the requested size, while the nothrow form of new
 * still returns null.
 */
#include "services/fatal.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "unit/exit_codes.hpp"

namespace cjb {
namespace {

using ::testing::ExitedWithCode;
using ::testing::HasSubstr;

TEST(ComposeFailureText, LaysOutCodeAndMessage) {
    struct Case {
        const char* message;
        std::int32_t code;
        std::string expected;
    };
    // A code of 0 leaves out the code line and an empty message leaves out the message line, so
    // the third case is the heading alone; a negative code is printed with its sign.
    const Case cases[] = {
        {"分配 64 字节内存失败!", 0, "运行时出错!\r\n\r\n错误信息：分配 64 字节内存失败!\r\n"},
        {"数组成员引用下标超出定义范围", 1,
         "运行时出错!\r\n\r\n错误代码：1\r\n\r\n错误信息：数组成员引用下标超出定义范围\r\n"},
        {"", 0, "运行时出错!\r\n\r\n"},
        {"", -7, "运行时出错!\r\n\r\n错误代码：-7\r\n\r\n"},
    };
    for (const Case& c : cases) {
        // Each case is labelled by its code, so a failure shows which layout broke.
        SCOPED_TRACE(c.code);
        EXPECT_EQ(compose_failure_text(c.message, c.code), c.expected);
    }
    // The fixed texts are GBK: the exclamation mark is ASCII, the colon full-width.
    EXPECT_EQ(compose_failure_text("m", 0).substr(0, 6), "\xD4\xCB\xD0\xD0\xCA\xB1");
    // The full-width colon's two bytes must come straight before the code's digits.
    EXPECT_NE(compose_failure_text("m", 2).find("\xA3\xBA"
                                                "2"),
              std::string::npos);
}

TEST(ComposeFailureText, CutsAtTheBufferWithoutOverflow) {
    char buffer[8];
    // The buffer form returns a count equal to the buffer's size when the text does not fit, and
    // must write nothing past it.
    EXPECT_EQ(compose_failure_text("long message", 5, buffer, sizeof buffer), sizeof buffer);
}

TEST(FatalFailureDeathTest, ShowsTextAndEndsWithMinusOne) {
    EXPECT_EXIT(fatal_failure("指定窗口尚未载入"), ExitedWithCode(testing::kFatalExitStatus),
                HasSubstr("错误信息：指定窗口尚未载入"));
}

// _Exit skips atexit handlers and static destructors, so "clean-up ran" can only reach stderr
// through this handler; the fflush is needed because _Exit need not flush streams.
void end_with_cleanup(int code) {
    std::fputs("clean-up ran", stderr);
    std::fflush(stderr);
    std::_Exit(code);
}

// The handler is installed inside the death-test statement, so only the child process has it.
TEST(FatalFailureDeathTest, EndsThroughTheInstalledHandler) {
    EXPECT_EXIT(
        {
            set_program_end_handler(end_with_cleanup);
            fatal_failure("x");
        },
        ExitedWithCode(testing::kFatalExitStatus), HasSubstr("clean-up ran"));
}

// join never returns in the child: the failure on the worker ends the whole process.
TEST(FatalFailureDeathTest, FromAWorkerThread) {
    EXPECT_EXIT(
        {
            std::thread worker([] { fatal_failure("x", 1); });
            worker.join();
        },
        ExitedWithCode(testing::kFatalExitStatus), HasSubstr("错误代码：1"));
}

// A request the heap cannot meet: far beyond this machine's memory, but below
// the containers' own size limits, so it reaches the allocator.
volatile std::size_t g_huge = std::size_t{1} << 50;

// The message must give 2^50 = 1125899906842624 bytes in full, with its line end.
TEST(AllocationDeathTest, ExhaustionNamesTheSize) {
    EXPECT_EXIT(
        {
            auto p = std::make_unique<char[]>(g_huge);
            p[0] = 1;
        },
        ExitedWithCode(testing::kFatalExitStatus),
        HasSubstr("错误信息：分配 1125899906842624 字节内存失败!\r\n"));
    // Reserving on a vector reaches the same allocator path.
    EXPECT_EXIT(
        {
            std::vector<char> v;
            v.reserve(g_huge);
        },
        ExitedWithCode(testing::kFatalExitStatus), HasSubstr("1125899906842624"));
}

// The nothrow form returns null instead of ending the program; delete[] on null does nothing.
TEST(Allocation, NothrowFormReturnsNull) {
    char* p = new (std::nothrow) char[g_huge];
    EXPECT_EQ(p, nullptr);
    delete[] p;
}

}  // namespace
}  // namespace cjb
