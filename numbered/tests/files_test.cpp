// The numbered-files service: opening by mode, sharing, the whole-file
// operations, whether a path or pattern names something, numbers that are
// not open, closing by owner, and the failures kept for callers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "numbered/files/numbered_files.hpp"
#include "numbered/files/numbered_testing.hpp"
#include "numbered/tests/numbered_fixture.hpp"
#include "services/file.hpp"

namespace cjb::testing {
namespace {

using ::testing::HasSubstr;
using namespace std::string_literals;

// Each mode is tried on a missing file and on one holding "old\r\n": open,
// read a line, write the line "new", close, and look at the file.
TEST_F(FileTest, OpenFollowsTheAccessMode) {
    struct Case {
        int access;
        bool present;
        bool opens;
        const char* line_read;  // read_line right after the open
        bool line_written;      // then write_line(n, "new")
        const char* content;    // the file at the end; null when it does not exist
    };
    const Case cases[] = {
        {1, true, true, "old", false, "old\r\n"},
        {1, false, false, "", false, nullptr},
        // Reading a write-only number fails, which moves it to the end.
        {2, true, true, "", true, "old\r\nnew\r\n"},
        {2, false, false, "", false, nullptr},
        {3, true, true, "old", true, "old\r\nnew\r\n"},
        {3, false, false, "", false, nullptr},
        {4, true, true, "", true, "new\r\n"},
        {4, false, true, "", true, "new\r\n"},
        {5, true, true, "", true, "old\r\nnew\r\n"},
        {5, false, true, "", true, "new\r\n"},
        {6, true, true, "old", true, "old\r\nnew\r\n"},
        {6, false, true, "", true, "new\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("access mode " + std::to_string(c.access) +
                     (c.present ? ", file present" : ", file missing"));
        std::filesystem::remove(folder_.fs("f.txt"));
        if (c.present) folder_.write("f.txt", "old\r\n");
        const FileNumber n = open("f.txt", static_cast<AccessMode>(c.access));
        EXPECT_EQ(n != 0, c.opens);
        if (n != 0) {
            EXPECT_EQ(file_position(n), 0);
        }
        EXPECT_EQ(read_line(n), c.line_read);
        EXPECT_EQ(write_line(n, "new"), c.line_written);
        close_file(n);
        if (c.content)
            EXPECT_EQ(folder_.read("f.txt"), c.content);
        else
            EXPECT_FALSE(folder_.exists("f.txt"));
    }
}

TEST_F(FileTest, OpenRefusesWithoutTouchingTheFile) {
    folder_.write("kept.txt", "kept");
    folder_.write("read-only.txt", "ro");
    folder_.make_read_only("read-only.txt");
    std::filesystem::create_directory(folder_.fs("folder"));
    const bool read_only = folder_.read_only_is_enforced();
    struct Case {
        const char* what;
        std::string path;
        int access;
        int sharing;
        bool platform_refuses;  // so the reason is kept
    };
    const Case cases[] = {
        {"empty path", "", 6, 1, false},
        {"access mode 0", folder_.path("new.txt"), 0, 1, false},
        {"access mode 7", folder_.path("new.txt"), 7, 1, false},
        {"sharing mode 0", folder_.path("new.txt"), 6, 0, false},
        {"sharing mode 5", folder_.path("kept.txt"), 4, 5, false},
        {"missing file", folder_.path("new.txt"), 3, 1, true},
        {"missing folder", folder_.path("none") + kSeparator + "new.txt", 6, 1, true},
        {"a folder", folder_.path("folder"), 1, 1, true},
        {"a read-only file for writing", folder_.path("read-only.txt"), 4, 1, true},
        {"a read-only file for reading and writing", folder_.path("read-only.txt"), 3, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!read_only && c.path == folder_.path("read-only.txt")) continue;
        EXPECT_EQ(open_file(c.path, static_cast<AccessMode>(c.access),
                            static_cast<SharingMode>(c.sharing)),
                  0);
        const auto error = last_file_error();
        ASSERT_EQ(error.has_value(), c.platform_refuses);
        if (error) {
            EXPECT_EQ(error->operation, FileOperation::open);
            EXPECT_EQ(error->path, c.path);
            EXPECT_FALSE(error->reason.empty());
            EXPECT_THAT(describe(*error), HasSubstr(c.path));
        }
    }
    EXPECT_FALSE(folder_.exists("new.txt"));
    EXPECT_EQ(folder_.read("kept.txt"), "kept");
    EXPECT_EQ(folder_.read("read-only.txt"), "ro");

    // A read-only file opens for reading, and a success clears the last error.
    const FileNumber n = open("read-only.txt", AccessMode::read);
    EXPECT_NE(n, 0);
    EXPECT_FALSE(last_file_error().has_value());
    EXPECT_EQ(read_line(n), "ro");
}

// An open fails when one in place does not allow its access, or holds an
// access that its own sharing mode does not allow. Natively these rules are
// the service's own; under wine they are the system's.
TEST_F(FileTest, SharingModesDecideTheSecondOpen) {
    struct Case {
        int first_access, first_sharing, second_access, second_sharing;
        bool second_opens;
    };
    const Case cases[] = {
        {3, 1, 3, 1, true},   // the way the program opens everything
        {1, 3, 1, 3, true},   // two readers that let others read
        {1, 3, 3, 1, false},  // the first does not let others write
        {3, 1, 1, 3, false},  // the first writes; the second does not allow it
        {2, 2, 2, 2, true},   // two writers that let others write
        {2, 2, 1, 1, false},  // the first does not let others read
        {2, 1, 1, 2, true},   // each allows what the other does
        {1, 4, 1, 1, false},  // the first allows nothing
        {1, 1, 1, 4, false},  // the first reads; the second allows nothing
        {1, 1, 1, 3, true},
    };
    folder_.write("f.txt", "x\n");
    for (const Case& c : cases) {
        SCOPED_TRACE("first " + std::to_string(c.first_access) + "/" +
                     std::to_string(c.first_sharing) + ", second " +
                     std::to_string(c.second_access) + "/" + std::to_string(c.second_sharing));
        const FileNumber first = open("f.txt", static_cast<AccessMode>(c.first_access),
                                      static_cast<SharingMode>(c.first_sharing));
        ASSERT_NE(first, 0);
        const FileNumber second = open("f.txt", static_cast<AccessMode>(c.second_access),
                                       static_cast<SharingMode>(c.second_sharing));
        EXPECT_EQ(second != 0, c.second_opens);
        close_file(second);
        close_file(first);
        // Once the first is closed, nothing stands in the way.
        const FileNumber again = open("f.txt", static_cast<AccessMode>(c.second_access),
                                      static_cast<SharingMode>(c.second_sharing));
        EXPECT_NE(again, 0);
        close_file(again);
    }
}

TEST_F(FileTest, WholeFileOperationsRespectOpensInPlace) {
    struct Case {
        int access, sharing;
        bool whole_read;  // read_whole_file shares reading only
    };
    const Case cases[] = {
        {1, 1, true}, {1, 3, true}, {1, 2, false}, {1, 4, false}, {3, 1, false}, {2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("held with " + std::to_string(c.access) + "/" + std::to_string(c.sharing));
        folder_.write("f.txt", "content");
        const FileNumber n =
            open("f.txt", static_cast<AccessMode>(c.access), static_cast<SharingMode>(c.sharing));
        ASSERT_NE(n, 0);
        EXPECT_EQ(read_whole_file(folder_.path("f.txt")), c.whole_read ? "content" : "");
        // write_whole_file shares nothing: any open in place stops it.
        EXPECT_FALSE(write_whole_file(folder_.path("f.txt"), {}));
        close_file(n);
        EXPECT_EQ(folder_.read("f.txt"), "content");
        EXPECT_TRUE(write_whole_file(folder_.path("f.txt"), {}));
        EXPECT_EQ(folder_.read("f.txt"), "");
    }
}

TEST_F(FileTest, ReadWholeFile) {
    std::string large(300000, 'x');
    large[123456] = '\0';
    struct Case {
        const char* what;
        std::string content;
    };
    const Case cases[] = {
        {"text", "a\r\nb"},
        {"every byte value",
         [] {
             std::string all;
             for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
             return all;
         }()},
        {"larger than a block", large},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder_.write("f.bin", c.content);
        EXPECT_EQ(read_whole_file(folder_.path("f.bin")), c.content);
    }
    std::filesystem::create_directory(folder_.fs("folder"));
    folder_.write("empty.txt", "");
    EXPECT_EQ(read_whole_file(folder_.path("empty.txt")), "");
    EXPECT_EQ(read_whole_file(folder_.path("missing.txt")), "");
    EXPECT_TRUE(last_file_error().has_value());
    EXPECT_EQ(read_whole_file(folder_.path("folder")), "");
    EXPECT_EQ(read_whole_file(""), "");
}

TEST_F(FileTest, WriteWholeFile) {
    EXPECT_TRUE(write_whole_file(folder_.path("f.txt"), {"ab", "", "c\0d"s}));
    EXPECT_EQ(folder_.read("f.txt"), "abc\0d"s);
    EXPECT_TRUE(write_whole_file(folder_.path("f.txt"), {"x"}));  // replaces
    EXPECT_EQ(folder_.read("f.txt"), "x");

    // Created empty, then opened: empty, at position 0.
    EXPECT_TRUE(write_whole_file(folder_.path("part.txt"), {}));
    const FileNumber n = open("part.txt");
    ASSERT_NE(n, 0);
    EXPECT_TRUE(is_at_end(n));
    EXPECT_EQ(file_position(n), 0);
    close_file(n);

    if (folder_.read_only_is_enforced()) {
        folder_.write("read-only.txt", "ro");
        folder_.make_read_only("read-only.txt");
        EXPECT_FALSE(write_whole_file(folder_.path("read-only.txt"), {}));
        EXPECT_EQ(folder_.read("read-only.txt"), "ro");
        ASSERT_TRUE(last_file_error().has_value());
        EXPECT_EQ(last_file_error()->operation, FileOperation::open);
    }

    EXPECT_FALSE(write_whole_file(folder_.path("none") + kSeparator + "f.txt", {"x"}));
    EXPECT_FALSE(write_whole_file("", {"x"}));
}

// A path names a file or a folder, or a pattern in its last part matches an
// entry of its folder.
TEST_F(FileTest, FileExists) {
    folder_.write("a.txt", "");
    std::filesystem::create_directory(folder_.fs("sub"));
    const std::string in = folder_.path() + kSeparator;
    struct Case {
        std::string path;
        bool exists;
    };
    const Case cases[] = {
        {in + "a.txt", true},
        {in + "sub", true},
        {folder_.path(), true},
        {in + "*.txt", true},
        {in + "?.txt", true},
        {in + "a.t?t", true},
        {in + "*", true},
        {in + "*.csv", false},
        {in + "b*", false},
        {in + "missing.txt", false},
        {in + "s*" + kSeparator + "a.txt", false},  // wildcards only in the last part
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(file_exists(c.path), c.exists);
    }
}

// Paths are GBK texts; on Windows they reach the system as the same
// characters in UTF-16.
TEST_F(FileTest, PathsAreGbkTexts) {
    const std::string name = "测试—1.txt";  // GBK bytes
    const std::string path = folder_.path() + kSeparator + name;
    ASSERT_TRUE(write_whole_file(path, {"x"}));
#ifdef _WIN32
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder_.path()) / L"测试—1.txt"));
#else
    EXPECT_TRUE(std::filesystem::exists(folder_.fs(name)));
#endif
    EXPECT_TRUE(file_exists(path));
    EXPECT_TRUE(file_exists(folder_.path() + kSeparator + "测*"));
    EXPECT_TRUE(file_exists(folder_.path() + kSeparator + "??—1.txt"));
    const FileNumber n = files_.open_file(path);
    ASSERT_NE(n, 0);
    EXPECT_EQ(read_line(n), "x");
}

// A number that was never handed out, or is closed: reading gives nothing,
// writing writes nothing, the file is at its end and closing does nothing.
TEST_F(FileTest, NumbersThatAreNotOpen) {
    folder_.write("f.txt", "a\r\n");
    const FileNumber closed = open("f.txt");
    ASSERT_NE(closed, 0);
    EXPECT_FALSE(close_file(closed).has_value());
    for (FileNumber n : {FileNumber{0}, FileNumber{-1}, closed, FileNumber{0x7FFFFFFF}}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(read_line(n), "");
        EXPECT_FALSE(write_line(n, "x"));
        EXPECT_TRUE(is_at_end(n));
        EXPECT_TRUE(is_at_end(n, true));
        EXPECT_FALSE(close_file(n).has_value());
        EXPECT_FALSE(file_error(n).has_value());
        EXPECT_EQ(file_position(n), -1);
    }
    EXPECT_EQ(folder_.read("f.txt"), "a\r\n");
}

TEST_F(FileTest, ClosingAllFilesOfAnOwnerLeavesTheOthers) {
    FileScope job1, job2;
    const FileNumber a1 = job1.open_file(folder_.path("a1.txt"), AccessMode::create_write);
    const FileNumber a2 = job1.open_file(folder_.path("a2.txt"), AccessMode::create_write);
    const FileNumber b1 = job2.open_file(folder_.path("b1.txt"), AccessMode::create_write);
    const FileNumber loose = open_file(folder_.path("loose.txt"), AccessMode::create_write);
    for (FileNumber n : {a1, a2, b1, loose}) ASSERT_TRUE(write_line(n, "line"));

    EXPECT_TRUE(job1.close_all().empty());
    EXPECT_FALSE(write_line(a1, "more"));
    EXPECT_FALSE(write_line(a2, "more"));
    EXPECT_TRUE(write_line(b1, "more"));
    EXPECT_TRUE(write_line(loose, "more"));
    EXPECT_EQ(folder_.read("a1.txt"), "line\r\n");  // written out at the close
    EXPECT_TRUE(job1.close_all().empty());          // nothing left: nothing happens

    // The end-of-program clean-up closes everything, whoever opened it, and
    // writes out what the files still hold.
    close_all_files();
    EXPECT_TRUE(is_at_end(b1));
    EXPECT_TRUE(is_at_end(loose));
    EXPECT_EQ(folder_.read("b1.txt"), "line\r\nmore\r\n");
    EXPECT_EQ(folder_.read("loose.txt"), "line\r\nmore\r\n");
}

TEST_F(FileTest, ScopeClosesItsFilesWhenItEnds) {
    FileNumber n = 0;
    {
        FileScope job;
        n = job.open_file(folder_.path("out.txt"), AccessMode::create_write);
        ASSERT_TRUE(write_line(n, "kept"));
    }
    EXPECT_TRUE(is_at_end(n));
    EXPECT_EQ(folder_.read("out.txt"), "kept\r\n");
}

// A write that fails: the call says so, the position goes back to where the
// call began, and the failure with its reason is kept for the caller. A
// failure found when the block is written out at the close comes back from
// close_file.
TEST_F(FileTest, WriteFailuresAreKept) {
#ifdef _WIN32
    const std::string full_device = "Z:\\dev\\full";
#else
    const std::string full_device = "/dev/full";
#endif
    if (!file_exists(full_device)) GTEST_SKIP() << "no " << full_device;
    {
        BlockSize size(4);
        const FileNumber n = open_file(full_device, AccessMode::write);
        ASSERT_NE(n, 0);
        EXPECT_FALSE(write_line(n, "abc"));  // fills the block, which goes out at once
        EXPECT_EQ(file_position(n), 0);
        const auto error = file_error(n);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->operation, FileOperation::write);
        EXPECT_EQ(error->path, full_device);
        EXPECT_FALSE(error->reason.empty());
        EXPECT_TRUE(close_file(n).has_value());
    }
    const FileNumber n = open_file(full_device, AccessMode::write);
    ASSERT_NE(n, 0);
    EXPECT_TRUE(write_line(n, "abc"));  // held in the block
    EXPECT_FALSE(file_error(n).has_value());
    const auto error = close_file(n);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->operation, FileOperation::write);
}

}  // namespace
}  // namespace cjb::testing
