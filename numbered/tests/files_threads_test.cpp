// The numbered-files service under threads, and files past 2 and 4 GiB.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "numbered/files/numbered_files.hpp"
#include "numbered/files/numbered_testing.hpp"
#include "numbered/tests/numbered_fixture.hpp"

namespace cjb::testing {
namespace {

using ::testing::ElementsAreArray;
using ::testing::UnorderedElementsAreArray;

std::vector<std::string> numbered_lines(const std::string& prefix, int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(prefix + std::to_string(i) +
                        std::string(static_cast<std::size_t>(i % 37), 'x'));
    return lines;
}

std::string joined(const std::vector<std::string>& lines, const char* end) {
    std::string out;
    for (const std::string& l : lines) out += l + end;
    return out;
}

std::vector<std::string> split_crlf(const std::string& content) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = content.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(content.substr(start, end - start));
    EXPECT_EQ(start, content.size()) << "a line without CR LF at the end";
    return lines;
}

// Two jobs copy line by line at the same time, each with its own files. The
// first closes all of its files while the second is half-way; the second
// goes on reading and writing to the end.
TEST_F(FileTest, TwoJobsAtOnceCloseOnlyTheirOwnFiles) {
    BlockSize size(61);
    const auto lines_a = numbered_lines("a", 4000);
    const auto lines_b = numbered_lines("b", 4000);
    folder_.write("a.txt", joined(lines_a, "\n"));
    folder_.write("b.txt", joined(lines_b, "\r\n"));

    std::promise<void> b_half_way, a_closed;
    auto copy = [&](const char* in_name, const char* out_name, FileScope& job,
                    std::function<void(int)> after_line) {
        const FileNumber in = job.open_file(folder_.path(in_name));
        const FileNumber out = job.open_file(folder_.path(out_name), AccessMode::create_write);
        ASSERT_NE(in, 0);
        ASSERT_NE(out, 0);
        for (int i = 0; !is_at_end(in); ++i) {
            ASSERT_TRUE(write_line(out, read_line(in)));
            after_line(i);
        }
    };
    std::thread a([&] {
        FileScope job;
        copy("a.txt", "a-out.txt", job, [](int) {});
        b_half_way.get_future().wait();
        EXPECT_TRUE(job.close_all().empty());
        a_closed.set_value();
    });
    std::thread b([&] {
        FileScope job;
        auto closed = a_closed.get_future();
        bool signalled = false;
        copy("b.txt", "b-out.txt", job, [&](int i) {
            if (i != 2000) return;
            signalled = true;
            b_half_way.set_value();
            closed.wait();
        });
        if (!signalled) b_half_way.set_value();  // a broken copy must not hang the test
        EXPECT_TRUE(job.close_all().empty());
    });
    a.join();
    b.join();
    EXPECT_EQ(folder_.read("a-out.txt"), joined(lines_a, "\r\n"));
    EXPECT_EQ(folder_.read("b-out.txt"), joined(lines_b, "\r\n"));
}

// Threads sharing one number: every write_line and every read_line runs
// whole, so no line is torn or lost, even with a block smaller than a line.
TEST_F(FileTest, ThreadsSharingOneNumberNeverTearALine) {
    BlockSize size(7);
    const FileNumber n = open("shared.txt", AccessMode::open_or_create_read_write);
    ASSERT_NE(n, 0);
    constexpr int kThreads = 4;
    std::vector<std::string> all;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        const auto lines = numbered_lines(std::string(1, 'a' + static_cast<char>(t)) + "-", 500);
        all.insert(all.end(), lines.begin(), lines.end());
        writers.emplace_back([n, lines] {
            for (const std::string& l : lines) EXPECT_TRUE(write_line(n, l));
        });
    }
    for (std::thread& w : writers) w.join();
    close_file(n);
    EXPECT_THAT(split_crlf(folder_.read("shared.txt")), UnorderedElementsAreArray(all));

    const FileNumber r = open("shared.txt", AccessMode::read);
    std::vector<std::string> got[kThreads];
    std::vector<std::thread> readers;
    for (int t = 0; t < kThreads; ++t) {
        readers.emplace_back([r, &lines = got[t]] {
            for (;;) {
                std::string line = read_line(r);
                if (line.empty() && is_at_end(r)) return;  // no line of the file is empty
                lines.push_back(std::move(line));
            }
        });
    }
    for (std::thread& t : readers) t.join();
    std::vector<std::string> read_back;
    for (const auto& lines : got) read_back.insert(read_back.end(), lines.begin(), lines.end());
    EXPECT_THAT(read_back, UnorderedElementsAreArray(all));
}

// A number closed by another thread while it is being read: the reader gets
// whole lines up to the close, then finds the file at its end.
TEST_F(FileTest, ClosingWhileAnotherThreadReads) {
    BlockSize size(13);
    const auto lines = numbered_lines("line", 20000);
    folder_.write("in.txt", joined(lines, "\r\n"));
    const FileNumber n = open("in.txt", AccessMode::read);
    std::atomic<int> count{0};
    std::atomic<bool> done{false};
    std::vector<std::string> got;
    std::thread reader([&] {
        while (!is_at_end(n)) {
            got.push_back(read_line(n));
            count.fetch_add(1);
        }
        done = true;
    });
    while (count.load() < 100 && !done.load()) std::this_thread::yield();
    close_file(n);
    reader.join();
    ASSERT_LE(got.size(), lines.size());
    // The last read may have come after the close: then it is empty.
    if (!got.empty() && got.back().empty()) got.pop_back();
    EXPECT_THAT(got, ElementsAreArray(lines.begin(),
                                      lines.begin() + static_cast<std::ptrdiff_t>(got.size())));
}

// Positions and lengths are 64-bit: lines across the 2 GiB and 4 GiB marks
// and past 5 GiB, in a sparse file, written, measured and read back.
TEST_F(FileTest, PositionsAndLengthsPast4GiB) {
    constexpr std::int64_t GiB = std::int64_t{1} << 30;
    struct Spot {
        std::int64_t at;
        std::string text;
    };
    const Spot spots[] = {
        {2 * GiB - 2, "across 2 GiB"}, {4 * GiB - 3, "across 4 GiB"}, {5 * GiB, "past 5 GiB"}};
    const FileNumber w = open("big.bin", AccessMode::open_or_create_read_write);
    ASSERT_NE(w, 0);
    for (const Spot& s : spots) {
        SCOPED_TRACE(s.text);
        ASSERT_TRUE(set_file_position(w, s.at));
        EXPECT_TRUE(write_line(w, s.text));
        EXPECT_EQ(file_position(w), s.at + static_cast<std::int64_t>(s.text.size()) + 2);
    }
    EXPECT_FALSE(close_file(w).has_value());
    const std::int64_t length = 5 * GiB + 12;
    EXPECT_EQ(static_cast<std::int64_t>(std::filesystem::file_size(folder_.fs("big.bin"))), length);

    const FileNumber r = open("big.bin", AccessMode::read);
    ASSERT_NE(r, 0);
    EXPECT_FALSE(is_at_end(r));
    for (const Spot& s : spots) {
        SCOPED_TRACE(s.text);
        ASSERT_TRUE(set_file_position(r, s.at));
        EXPECT_EQ(read_line(r), s.text);
        EXPECT_EQ(file_position(r), s.at + static_cast<std::int64_t>(s.text.size()) + 2);
    }
    EXPECT_TRUE(is_at_end(r));
    // NUL bytes of the sparse part join the line that follows them.
    ASSERT_TRUE(set_file_position(r, 4 * GiB - 100));
    EXPECT_EQ(read_line(r), std::string(97, '\0') + "across 4 GiB");
    ASSERT_TRUE(set_file_position(r, length - 1));
    EXPECT_FALSE(is_at_end(r));
    EXPECT_EQ(read_line(r), "");
    EXPECT_TRUE(is_at_end(r));
    close_file(r);
}

}  // namespace
}  // namespace cjb::testing
