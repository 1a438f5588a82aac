// The owned File: the first failure kept with its operation, path and reason
// and handed back by close(), and in a build with the checks never dropped
// unseen; ownership that moves and closes once; a view of its bytes; what a
// path names; and the whole-file split's view of its input and the memory it
// may be read into. Opening by access and sharing is checked through the
// numbered service, which opens a File for each number
// (numbered/tests/files_test.cpp).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "services/checks.hpp"
#include "services/file.hpp"
#include "services/file_content.hpp"
#include "services/page_block.hpp"
#include "unit/file_fixture.hpp"

namespace cjb::testing {
namespace {

File open_in(const TempFolder& folder, std::string_view name, OpenMode mode) {
    return File::open(folder.path(name), mode);
}

constexpr OpenMode kCreate{FileAccess::read_write, FileSharing::read_write,
                           FileCreation::create_always};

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

TEST(FileOwned, OwnershipMovesAndTheFileClosesOnce) {
    TempFolder folder;
    File a = open_in(folder, "a.txt", kCreate);
    ASSERT_TRUE(a.write("written at once"));
    File moved(std::move(a));
    EXPECT_FALSE(a.is_open());
    EXPECT_FALSE(a.write("x"));
    EXPECT_FALSE(a.close()) << "a moved-from File holds no failure";
    ASSERT_TRUE(moved.is_open());
    EXPECT_EQ(moved.path(), folder.path("a.txt"));
    EXPECT_EQ(moved.position(), 15);

    // Assigning another file over it closes it.
    moved = open_in(folder, "b.txt", kCreate);
    EXPECT_EQ(folder.read("a.txt"), "written at once");
    EXPECT_EQ(moved.path(), folder.path("b.txt"));
    EXPECT_EQ(moved.position(), 0);
    ASSERT_TRUE(moved.write("b"));
    { File gone = std::move(moved); }
    EXPECT_EQ(folder.read("b.txt"), "b");

    // A failure moves with the file, and goes on counting as not yet seen.
    File failed = open_in(folder, "missing.txt", {});
    File holder(std::move(failed));
    EXPECT_FALSE(failed.error());
    ASSERT_TRUE(holder.error());
    EXPECT_EQ(holder.error()->path, folder.path("missing.txt"));
}

// In a build with the checks a failure nobody asked about ends the program
// when its File goes, naming the operation and the path; one that was asked
// about, or handed on by a move, does not.
TEST(FileOwnedDeathTest, AFailureNobodyAskedAboutEndsACheckedBuild) {
#if !CJB_CHECKS
    GTEST_SKIP() << "the check is in builds with CJB_CHECKS only";
#else
    TempFolder folder;
    const std::string missing = folder.path("missing.txt");
    EXPECT_DEATH({ File unseen = File::open(missing, {}); },
                 "nobody asked about.*open .*missing.txt");
    EXPECT_DEATH(
        {
            File held = File::open(missing, {});
            held = File();  // dropped by the assignment
        },
        "nobody asked about");
    {
        File seen = File::open(missing, {});
        EXPECT_TRUE(seen.failure_note());
    }
    {
        File handed_on = File::open(missing, {});
        File holder(std::move(handed_on));
        EXPECT_TRUE(holder.close());
    }
#endif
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

// The memory a whole input is read into where it cannot be mapped: asked of
// the system, owned by one block at a time, and no fatal failure when the
// system has none to give.
TEST(PageBlock, OwnsItsMemoryAndHandsItOnWhenMoved) {
    PageBlock block = PageBlock::reserve(70000);
    ASSERT_TRUE(block);
    EXPECT_EQ(block.size(), 70000u);
    EXPECT_TRUE(block.filled().empty());
    std::memcpy(block.data() + 69997, "xyz", 3);
    block.set_filled(70000);
    const char* const data = block.data();

    PageBlock moved(std::move(block));
    EXPECT_FALSE(block);
    EXPECT_EQ(block.size(), 0u);
    EXPECT_TRUE(block.filled().empty());
    EXPECT_EQ(moved.data(), data);
    EXPECT_EQ(moved.filled().substr(69997), "xyz");

    moved = PageBlock::reserve(10);  // the first block is given back
    EXPECT_EQ(moved.size(), 10u);
    EXPECT_FALSE(PageBlock::reserve(std::size_t{1} << 62)) << "more than any system has";
}

// A temporary folder for each test.
class FileTest : public ::testing::Test {
protected:
    TempFolder folder_;
};

TEST_F(FileTest, PathKindSaysWhatAPathNames) {
    folder_.write("a.txt", "");
    std::filesystem::create_directory(folder_.fs("sub"));
    const std::string in = folder_.path() + kSeparator;
    struct Case {
        std::string path;
        PathKind kind;
    };
    const Case cases[] = {
        {in + "a.txt", PathKind::file},
        {in + "sub", PathKind::folder},
        {folder_.path(), PathKind::folder},
        {in + "missing.txt", PathKind::nothing},
        {in + "missing" + kSeparator + "a.txt", PathKind::nothing},
        {in + "a.txt" + kSeparator + "b.txt", PathKind::nothing},  // a file as a folder
        {"", PathKind::nothing},
#ifdef _WIN32
        // No file can be opened by a pattern: what a click would split is
        // one file, named.
        {in + "*.txt", PathKind::nothing},
        {in + "a.t?t", PathKind::nothing},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(printable(c.path));
        EXPECT_EQ(path_kind(c.path), c.kind);
    }
}

// Another open that keeps the file to itself: the failure says it was a
// sharing conflict, which closing the other program mends; other failures
// do not.
TEST_F(FileTest, AFileHeldByAnotherOpenIsASharingConflict) {
    folder_.write("held.txt", "x");
    File held = File::open(folder_.path("held.txt"), {FileAccess::read_write, FileSharing::none});
    ASSERT_TRUE(held.is_open());
    File second = File::open(folder_.path("held.txt"), {FileAccess::read, FileSharing::read_write});
    ASSERT_FALSE(second.is_open());
    ASSERT_TRUE(second.error().has_value());
    EXPECT_TRUE(is_sharing_conflict(*second.error())) << second.error()->reason;

    File missing =
        File::open(folder_.path("missing.txt"), {FileAccess::read, FileSharing::read_write});
    ASSERT_TRUE(missing.error().has_value());
    EXPECT_FALSE(is_sharing_conflict(*missing.error()));
    static_cast<void>(held.close());
}

// Reads and writes in sequence and at offsets, in any order, each at its own
// place: one at an offset does not move the position, and the next one in
// sequence still starts at the position. (On Windows a call at the handle's
// own file pointer is made without an offset, so the order matters there.)
TEST_F(FileTest, ReadsAndWritesLandWhereAsked) {
    struct Step {
        enum { write, read, read_at } call;
        std::int64_t offset;  // read_at only
        std::string bytes;    // written, or expected to be read (asked for its size + 1 at the end)
    };
    const struct {
        const char* name;
        std::string before;
        std::vector<Step> steps;
        std::string after;
    } cases[] = {
        {"in sequence after a read at the start",
         "0123456789",
         {{Step::read_at, 0, "0123"}, {Step::read, 0, "0123"}, {Step::read, 0, "4567"}},
         "0123456789"},
        {"a read elsewhere between writes",
         "",
         {{Step::write, 0, "abc"},
          {Step::read_at, 1, "b"},
          {Step::write, 0, "def"},
          {Step::read_at, 3, "def"}},
         "abcdef"},
        {"a read at the position between reads",
         "abcdef",
         {{Step::read, 0, "ab"},
          {Step::read_at, 2, "cd"},
          {Step::read, 0, "cd"},
          {Step::write, 0, "XY"}},
         "abcdXY"},
        {"to the end and past it",
         "xyz",
         {{Step::read, 0, "xy"},
          {Step::read_at, 9, ""},
          {Step::read, 0, "z"},
          {Step::read, 0, ""},
          {Step::read_at, 0, "x"},
          {Step::write, 0, "!"}},
         "xyz!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder_.write("rw.txt", c.before);
        File file =
            File::open(folder_.path("rw.txt"), {FileAccess::read_write, FileSharing::read_write});
        ASSERT_TRUE(file.is_open());
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.bytes);
            if (step.call == Step::write) {
                EXPECT_TRUE(file.write(step.bytes));
                continue;
            }
            // A short read is the end of the file, which the expected bytes reach.
            std::string got(step.bytes.size() + (step.bytes.empty() ? 1 : 0), '\0');
            const std::int64_t n = step.call == Step::read
                                       ? file.read(got.data(), got.size())
                                       : file.read_at(step.offset, got.data(), got.size());
            ASSERT_GE(n, 0);
            got.resize(static_cast<std::size_t>(n));
            EXPECT_EQ(got, step.bytes);
        }
        EXPECT_FALSE(file.close().has_value());
        EXPECT_EQ(folder_.read("rw.txt"), c.after);
    }
}

// The whole-file split's view of its input: every byte of the file, and
// still safe to read when another program cuts the file short meanwhile.
TEST_F(FileTest, FileContentHoldsEveryByte) {
    std::string bytes(3 * 4096 + 100, 'x');
    for (std::size_t i = 0; i < bytes.size(); i += 97) bytes[i] = static_cast<char>(i % 256);
    folder_.write("content.bin", bytes);
    folder_.write("empty.bin", "");
    FileError error;
    std::optional<FileContent> content = read_file_content(folder_.path("content.bin"), error);
    ASSERT_TRUE(content.has_value());
    EXPECT_TRUE(content->text() == bytes);
    EXPECT_TRUE(content->intact());

    std::optional<FileContent> empty = read_file_content(folder_.path("empty.bin"), error);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->text().empty());

    EXPECT_FALSE(read_file_content(folder_.path("missing.bin"), error).has_value());
    EXPECT_EQ(error.path, folder_.path("missing.bin"));
    EXPECT_FALSE(error.reason.empty());
}

TEST_F(FileTest, FileContentSurvivesTheFileBeingCutShort) {
    const std::string bytes(4 * 4096, 'y');
    folder_.write("cut.bin", bytes);
    FileError error;
    std::optional<FileContent> content = read_file_content(folder_.path("cut.bin"), error);
    ASSERT_TRUE(content.has_value());
    std::error_code cut;
    std::filesystem::resize_file(folder_.fs("cut.bin"), 4096 + 10, cut);
    // Every byte can still be read: the first page as it was, the rest as
    // whatever stands in for it, and the content knows it was cut.
    const std::string_view text = content->text();
    std::size_t ys = 0;
    for (char c : text) ys += c == 'y';
    if (cut) {
        // Where a view keeps the file from being cut (Windows), nothing changed.
        EXPECT_EQ(ys, bytes.size());
        EXPECT_TRUE(content->intact());
    } else {
        EXPECT_GE(ys, 4096u + 10);
        EXPECT_FALSE(content->intact());
    }
}

}  // namespace
}  // namespace cjb::testing
