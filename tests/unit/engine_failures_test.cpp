// Split jobs that do not finish: a line count that is refused, an input that
// cannot be read, part files that cannot be created, emptied or written. The
// folder that cannot be written into is not among them: the tests may run as
// the superuser, who writes anywhere; a part name taken by a folder, a
// read-only part and a file size limit fail for every user.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "engine/part_files.hpp"
#include "engine/split_jobs.hpp"
#include "services/codepage.hpp"
#include "services/file.hpp"
#include "unit/fake_job_window.hpp"
#include "unit/split_fixture.hpp"

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

namespace cjb::testing {
namespace {

const std::string kSevenLines = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n";

TEST_F(SplitJobTest, RefusedLineCountCreatesNothing) {
    const std::string texts[] = {
        "0",
        "-1",
        "-0",
        "",
        "   ",
        "+",
        "abc",
        "1.5",
        "3,000",
        "3 000",
        "1e3",
        "0x10",
        "2147483648",
        "4294967297",
        "1\xCD\xF2" /* 1万 */,
        "\xA3\xAD\xA3\xB1" /* full-width -1 */,
    };
    for (const std::string& text : texts) {
        for (SplitMethod method : kMethods) {
            SCOPED_TRACE(::testing::Message()
                         << '"' << printable(text) << "\", " << method_name(method));
            const std::string input = input_file("in.txt", kSevenLines);
            FakeJobWindow window(input, text);
            const JobResult result = run_job(window, method);
            EXPECT_EQ(result.outcome, JobOutcome::refused);
            EXPECT_EQ(result.failure.message(),
                      "每个文件的行数必须是 1 到 2147483647 之间的整数。");
            EXPECT_EQ(result.failure.to_mend, InputBox::line_count);
            EXPECT_EQ(entry_count(folder_of(input)), 1u);
        }
    }
}

TEST_F(SplitJobTest, InputThatCannotBeOpenedCreatesNoPart) {
    enum class Input { folder, missing, held };
    const struct {
        const char* name;
        Input input;
    } cases[] = {
        {"a folder", Input::folder},
        {"a missing file", Input::missing},
        {"a file held open with no sharing", Input::held},
    };
    for (const auto& c : cases) {
        for (SplitMethod method : kMethods) {
            SCOPED_TRACE(std::string(c.name) + ", " + method_name(method));
            const std::string folder = fresh_folder();
            const std::string input = folder + kSeparator + "in.txt";
            File held;
            if (c.input == Input::folder) std::filesystem::create_directory(on_disk(input));
            if (c.input == Input::held) {
                write_bytes(input, kSevenLines);
                held = File::open(input, {FileAccess::read_write, FileSharing::none});
                ASSERT_TRUE(held.is_open());
            }
            FakeJobWindow window(input, "2");
            const JobResult result = run_job(window, method);
            EXPECT_EQ(result.outcome, JobOutcome::failed);
            EXPECT_EQ(result.failure.heading, "无法读取文件：");
            EXPECT_EQ(result.failure.path, input);
            EXPECT_NE(result.failure.reason, "");
            // Only another program's hold is mended by closing it.
            EXPECT_EQ(result.failure.sharing_conflict, c.input == Input::held);
            EXPECT_EQ(result.failure.to_mend, InputBox::none);
            EXPECT_EQ(entry_count(folder), c.input == Input::missing ? 0u : 1u);
        }
    }
}

// Part `blocked` cannot be made: the parts before it hold their lines, it
// stays as it was (the file was never this job's, so it is not removed, and
// the failure tells of no unfinished part), nothing comes after it, and its
// name is free again for the next job. Only a part that another open holds
// is a sharing conflict.
TEST_F(SplitJobTest, PartThatCannotBeWrittenStopsTheJobThere) {
    enum class Block { folder, read_only, held };
    const struct {
        const char* name;
        int blocked;
        Block block;
    } cases[] = {
        {"part 1 is a folder", 1, Block::folder},
        {"part 2 is a folder", 2, Block::folder},
        {"part 1 is read-only", 1, Block::read_only},
        {"part 3 is read-only", 3, Block::read_only},
        {"part 2 is held open, shared with no one", 2, Block::held},
    };
    const std::vector<std::string> full = {"1\r\n2\r\n", "3\r\n4\r\n", "5\r\n6\r\n", "7\r\n"};
    const bool read_only_enforced = folder_.read_only_is_enforced();
    for (const auto& c : cases) {
        if (c.block == Block::read_only && !read_only_enforced) continue;
        for (SplitMethod method : kMethods) {
            SCOPED_TRACE(std::string(c.name) + ", " + method_name(method));
            const std::string input = input_file("in.txt", kSevenLines);
            const std::string blocked = part_path(input, c.blocked);
            File held;
            if (c.block == Block::folder) {
                std::filesystem::create_directory(on_disk(blocked));
            } else {
                write_bytes(blocked, "kept");
            }
            if (c.block == Block::read_only) {
                std::filesystem::permissions(on_disk(blocked), std::filesystem::perms::all,
                                             std::filesystem::perm_options::remove);
                std::filesystem::permissions(on_disk(blocked), std::filesystem::perms::owner_read,
                                             std::filesystem::perm_options::add);
            }
            if (c.block == Block::held) {
                held = File::open(blocked, {FileAccess::read, FileSharing::none});
                ASSERT_TRUE(held.is_open());
            }
            FakeJobWindow window(input, "2");
            const JobResult result = run_job(window, method);
            EXPECT_EQ(result.outcome, JobOutcome::failed);
            EXPECT_EQ(result.failure.heading, "无法写入文件：");
            EXPECT_EQ(result.failure.path, blocked);
            EXPECT_NE(result.failure.reason, "");
            EXPECT_EQ(result.failure.sharing_conflict, c.block == Block::held);
            EXPECT_FALSE(result.failure.unfinished.has_value());
            static_cast<void>(held.close());

            for (int k = 1; k < c.blocked; ++k)
                EXPECT_EQ(read_bytes(part_path(input, k)), full[k - 1]) << "part " << k;
            if (c.block == Block::folder) {
                EXPECT_TRUE(std::filesystem::is_directory(on_disk(blocked)));
            } else {
                EXPECT_EQ(read_bytes(blocked), "kept");
            }
            EXPECT_FALSE(exists(part_path(input, c.blocked + 1)));
            EXPECT_NE(PartNamesClaim::claim(part_names(input, false)), nullptr)
                << "the parts' name is still claimed";
        }
    }
}

// What a failure box says: the heading and the path, the system's reason on
// a line of its own, and after a sharing conflict what to do about it.
TEST(JobFailureTest, MessageLaysOutHeadingPathReasonAndAdvice) {
    struct Case {
        JobFailure failure;
        std::string message;
    };
    const Case cases[] = {
        {{"该文件正在分隔中，请等待当前任务完成。", "", ""},
         "该文件正在分隔中，请等待当前任务完成。"},
        {{"找不到要分隔的文件：", "D:\\a.txt", ""}, "找不到要分隔的文件：D:\\a.txt"},
        {{"无法写入文件：", "D:\\a—2.txt", "磁盘已满。"},
         "无法写入文件：D:\\a—2.txt\r\n磁盘已满。"},
        {{"无法读取文件：", "D:\\a.txt", "另一个程序正在使用此文件，进程无法访问。", true},
         "无法读取文件：D:\\a.txt\r\n另一个程序正在使用此文件，进程无法访问。\r\n"
         "请先关闭正在使用它的程序，再试一次。"},
        {{"无法写入文件：", "D:\\a—3.txt", "磁盘已满。", false, InputBox::none, false,
          UnfinishedPart{3, "D:\\a—3.txt", true}},
         "无法写入文件：D:\\a—3.txt\r\n磁盘已满。\r\n没写完的第 3 个文件已删除。"},
        {{"无法读取文件：", "D:\\a.txt", "另一个程序正在使用此文件，进程无法访问。", true,
          InputBox::none, false, UnfinishedPart{1, "D:\\a—1.txt", false}},
         "无法读取文件：D:\\a.txt\r\n另一个程序正在使用此文件，进程无法访问。\r\n"
         "请先关闭正在使用它的程序，再试一次。\r\n没写完的第 1 "
         "个文件无法删除，它的内容不完整：D:\\a—1.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(gbk_to_utf8(c.message));
        EXPECT_EQ(c.failure.message(), c.message);
    }
}

#ifndef _WIN32
using SplitJobDeathTest = SplitJobTest;

// A full disk, played by a limit on the size of every file the process
// writes: the job runs in a child process under the limit of `limit` bytes,
// checks what it told its window there, and ends with 0 when all was right.
[[noreturn]] void split_under_file_size_limit(const std::string& input, SplitMethod method,
                                              rlim_t limit) {
    std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
    rlimit size{};
    getrlimit(RLIMIT_FSIZE, &size);
    size.rlim_cur = limit;
    if (setrlimit(RLIMIT_FSIZE, &size) != 0) std::_Exit(2);
    FakeJobWindow window(input, "1");
    const JobResult result = run_job(window, method);
    EXPECT_EQ(result.outcome, JobOutcome::failed);
    EXPECT_EQ(result.failure.heading, "无法写入文件：");
    EXPECT_EQ(result.failure.path, part_path(input, 2));
    EXPECT_NE(result.failure.reason, "");
    EXPECT_TRUE(removed_unfinished(result.failure.unfinished, input, 1));
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
}

TEST_F(SplitJobDeathTest, FullDiskStopsAtThePartThatDoesNotFit) {
    constexpr rlim_t kLimit = 64;
    // The second line goes through the part's block, or straight to the
    // file when it is longer than the block.
    for (std::size_t second : {std::size_t{100}, std::size_t{300} * 1024}) {
        for (SplitMethod method : kMethods) {
            SCOPED_TRACE(std::to_string(second) + "-byte second line, " + method_name(method));
            const std::string second_line(second, 'x');
            const std::string input =
                input_file("in.txt", "first\r\n" + second_line + "\r\nthird\r\n");
            EXPECT_EXIT(split_under_file_size_limit(input, method, kLimit),
                        ::testing::ExitedWithCode(0), "");
            EXPECT_EQ(read_bytes(part_path(input, 1)), "first\r\n");
            EXPECT_FALSE(exists(part_path(input, 2))) << "the part that did not fit was left";
            EXPECT_FALSE(exists(part_path(input, 3)));
        }
    }
}
#endif

}  // namespace
}  // namespace cjb::testing
