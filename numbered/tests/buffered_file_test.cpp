// The numbered service's buffered file: reads and writes through its block
// seen as if every byte went to the file at once, and bytes held back that
// are written out when the file goes, once.
#include "numbered/files/buffered_file.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "unit/file_fixture.hpp"

namespace cjb::testing {
namespace {

BufferedFile open_in(const TempFolder& folder, std::string_view name) {
    return BufferedFile(
        File::open(folder.path(name),
                   {FileAccess::read_write, FileSharing::read_write, FileCreation::create_always}));
}

std::string read_all(BufferedFile& file) {
    std::string bytes;
    char buffer[7];
    for (std::int64_t n; (n = file.read(buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
}

// Every way through the block, at block sizes that put each piece across
// its boundaries: what was written is read back, in order, by the same file.
TEST(BufferedFile, ReadsSeeWhatWasWrittenThroughTheBlock) {
    const std::size_t blocks[] = {0, 1, 3, 4, 64};
    for (std::size_t block : blocks) {
        SCOPED_TRACE("block " + std::to_string(block));
        TempFolder folder;
        BufferedFile file = open_in(folder, "f.txt");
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

TEST(BufferedFile, OwnershipMovesAndHeldBackBytesAreWrittenOnce) {
    TempFolder folder;
    BufferedFile a = open_in(folder, "a.txt");
    a.use_block(64);
    ASSERT_TRUE(a.write("kept in the block"));
    BufferedFile moved(std::move(a));
    EXPECT_FALSE(a.is_open());
    EXPECT_FALSE(a.write("x"));
    ASSERT_TRUE(moved.is_open());
    EXPECT_EQ(moved.path(), folder.path("a.txt"));
    EXPECT_EQ(moved.position(), 17);

    // Assigning another file over it writes its held-back bytes and closes it.
    moved = open_in(folder, "b.txt");
    EXPECT_EQ(folder.read("a.txt"), "kept in the block");
    EXPECT_EQ(moved.path(), folder.path("b.txt"));
    ASSERT_TRUE(moved.write("b"));
    { BufferedFile gone = std::move(moved); }
    EXPECT_EQ(folder.read("b.txt"), "b");
}

}  // namespace
}  // namespace cjb::testing
