// The owned File: the first failure kept with its operation, path and reason
// and handed back by close(); reads and writes through its block seen as if
// every byte went to the file at once; ownership that moves and closes once.
// Opening by access and sharing is checked through the numbered service,
// which opens a File for each number (files_test.cpp).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "services/file.hpp"
#include "unit/file_fixture.hpp"

namespace cjb::testing {
namespace {

File open_in(const TempFolder& folder, std::string_view name, OpenMode mode) {
    return File::open(folder.path(name), mode);
}

constexpr OpenMode kCreate{FileAccess::read_write, FileSharing::read_write, FileCreation::create_always};

std::string read_all(File& file) {
    std::string bytes;
    char buffer[7];
    for (std::int64_t n; (n = file.read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
}

TEST(FileOwned, TheFirstFailureIsKeptAndHandedBackByClose) {
    TempFolder folder;
    folder.write("in.txt", "abc");

    File missing = open_in(folder, "missing.txt", {});
    EXPECT_FALSE(missing.is_open());
    ASSERT_TRUE(missing.error());
    EXPECT_EQ(missing.error()->operation, FileOperation::open);
    EXPECT_EQ(missing.error()->path, folder.path("missing.txt"));
    EXPECT_NE(missing.error()->reason, "");
    EXPECT_EQ(missing.read(nullptr, 0), -1);
    EXPECT_FALSE(missing.write("x"));
    EXPECT_EQ(missing.close()->operation, FileOperation::open);

    // A write on a file open for reading fails; later successes do not clear
    // it, and close() hands it back.
    File input = open_in(folder, "in.txt", {FileAccess::read});
    ASSERT_TRUE(input.is_open());
    EXPECT_FALSE(input.error());
    EXPECT_FALSE(input.write("x"));
    ASSERT_TRUE(input.error());
    EXPECT_EQ(input.error()->operation, FileOperation::write);
    EXPECT_EQ(input.position(), 0) << "a failed write moved the position";
    char byte = 0;
    EXPECT_EQ(input.read(&byte, 1), 1);
    const std::optional<FileError> at_close = input.close();
    ASSERT_TRUE(at_close);
    EXPECT_EQ(at_close->operation, FileOperation::write);
    EXPECT_EQ(at_close->path, folder.path("in.txt"));
    EXPECT_FALSE(input.is_open());
    EXPECT_EQ(folder.read("in.txt"), "abc");
}

// Every way through the block, at block sizes that put each piece across
// its boundaries: what was written is read back, in order, by the same File.
TEST(FileOwned, ReadsSeeWhatWasWrittenThroughTheBlock) {
    const std::size_t blocks[] = {0, 1, 3, 4, 64};
    for (std::size_t block : blocks) {
        SCOPED_TRACE("block " + std::to_string(block));
        TempFolder folder;
        File file = open_in(folder, "f.txt", kCreate);
        if (block) file.use_block(block);
        ASSERT_TRUE(file.write("hello, "));
        ASSERT_TRUE(file.write("world"));
        EXPECT_EQ(file.position(), 12);
        EXPECT_EQ(file.length(), 12) << "held-back bytes count";
        char at[5] = {};
        EXPECT_EQ(file.read_at(7, at, 5), 5);
        EXPECT_EQ(std::string(at, 5), "world");
        ASSERT_TRUE(file.seek(0));
        EXPECT_EQ(read_all(file), "hello, world");
        // Bytes written over the middle replace what was read ahead.
        ASSERT_TRUE(file.seek(0));
        char first = 0;
        EXPECT_EQ(file.read(&first, 1), 1);
        ASSERT_TRUE(file.write_at(1, "E"));
        EXPECT_EQ(read_all(file), "Ello, world");
        const std::optional<std::string_view> ahead = (file.seek(7), file.peek());
        ASSERT_TRUE(ahead);
        EXPECT_TRUE(std::string_view("world").starts_with(*ahead) && !ahead->empty());
        file.consume(1);
        EXPECT_EQ(file.position(), 8);
        EXPECT_EQ(read_all(file), "orld");
        EXPECT_FALSE(file.close());
        EXPECT_EQ(folder.read("f.txt"), "hEllo, world");
    }
}

TEST(FileOwned, OwnershipMovesAndTheFileClosesOnce) {
    TempFolder folder;
    File a = open_in(folder, "a.txt", kCreate);
    a.use_block(64);
    ASSERT_TRUE(a.write("kept in the block"));
    File moved(std::move(a));
    EXPECT_FALSE(a.is_open());
    EXPECT_FALSE(a.write("x"));
    ASSERT_TRUE(moved.is_open());
    EXPECT_EQ(moved.path(), folder.path("a.txt"));

    // Assigning another file over it writes its held-back bytes and closes it.
    moved = open_in(folder, "b.txt", kCreate);
    EXPECT_EQ(folder.read("a.txt"), "kept in the block");
    EXPECT_EQ(moved.path(), folder.path("b.txt"));
    ASSERT_TRUE(moved.write("b"));
    {
        File gone = std::move(moved);
    }
    EXPECT_EQ(folder.read("b.txt"), "b");
}

TEST(FileOwned, AViewHoldsTheFilesBytes) {
    TempFolder folder;
    const std::string bytes = "line 1\r\nline 2\r\n" + std::string(70000, 'x');
    folder.write("in.txt", bytes);
    File file = open_in(folder, "in.txt", {});
    EXPECT_FALSE(file.map_for_reading(0));
    const MappedView view = file.map_for_reading(bytes.size());
    if (!view) GTEST_SKIP() << "this file cannot be mapped here";
    EXPECT_EQ(view.bytes(), bytes);
    EXPECT_FALSE(view.cut_short());
}

}  // namespace
}  // namespace cjb::testing
