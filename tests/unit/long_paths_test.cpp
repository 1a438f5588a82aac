// Paths beyond the classic limit: the extended-length form the Windows file
// layer gives them, and a split whose input and parts lie in a folder deeper
// than that limit.
#include "services/long_paths.hpp"

#include <gtest/gtest.h>

#include <string>
#include <system_error>
#include <vector>

#include "unit/split_fixture.hpp"

namespace cjb::testing {
namespace {

// "\a-folder-01\a-folder-02...": enough parts of ten characters to make
// `length` characters.
std::wstring deep_tail(std::size_t length) {
    std::wstring tail;
    for (int i = 1; tail.size() < length; ++i)
        tail += L"\\a-folder-" + std::wstring(i < 10 ? L"0" : L"") + std::to_wstring(i);
    return tail;
}

TEST(LongPaths, OnlyLongFullPathsTakeTheExtendedLengthForm) {
    const std::wstring tail = deep_tail(classic_path_limit);
    // C:\ and a name of n characters: a full path of 3 + n.
    const auto drive_path = [](std::size_t length) {
        return L"C:\\" + std::wstring(length - 3, L'x');
    };
    struct Case {
        const char* name;
        std::wstring path;
        std::wstring expected;  // empty: the path itself
    };
    const Case cases[] = {
        {"short", L"C:\\data\\big.txt", L""},
        {"empty", L"", L""},
        {"one short of the limit", drive_path(classic_path_limit - 1), L""},
        {"at the limit", drive_path(classic_path_limit),
         L"\\\\?\\" + drive_path(classic_path_limit)},
        {"deep", L"C:" + tail + L"\\big.txt", L"\\\\?\\C:" + tail + L"\\big.txt"},
        {"lower-case drive", L"d:" + tail, L"\\\\?\\d:" + tail},
        {"a folder, ending in a backslash", L"C:" + tail + L"\\", L"\\\\?\\C:" + tail + L"\\"},
        {"Chinese names and spaces", L"C:\\数据 文件" + tail + L"\\大 文件.txt",
         L"\\\\?\\C:\\数据 文件" + tail + L"\\大 文件.txt"},
        {"a wildcard in the last part", L"C:" + tail + L"\\*.txt",
         L"\\\\?\\C:" + tail + L"\\*.txt"},
        {"share", L"\\\\server\\share" + tail, L"\\\\?\\UNC\\server\\share" + tail},
        // Not full paths, or not normalized ones: the form would take them literally.
        {"share without a share name", L"\\\\server\\" + tail, L""},
        {"relative", L"data" + tail, L""},
        {"rooted without a drive", L"\\data" + tail, L""},
        {"relative to a drive's folder", L"C:data" + tail, L""},
        {"forward slashes", L"C:/data/" + std::wstring(classic_path_limit, L'x'), L""},
        {"a mixed slash", L"C:" + tail + L"/big.txt", L""},
        {"a . part", L"C:\\data\\." + tail, L""},
        {"a .. part", L"C:\\data\\.." + tail, L""},
        {"a doubled backslash", L"C:\\data\\" + tail, L""},
        // Already in a form of the system's own.
        {"extended", L"\\\\?\\C:" + tail, L""},
        {"extended share", L"\\\\?\\UNC\\server\\share" + tail, L""},
        {"device", L"\\\\.\\C:" + tail, L""},
        {"object manager", L"\\??\\C:" + tail, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(extended_length_path(c.path), c.expected.empty() ? c.path : c.expected);
    }
}

// A chain of folders, each inside the one before, under `base`, until the
// deepest is longer than the classic limit; removed at the end with the
// files named in it, deepest first. Removed here, not by the test's folder:
// the standard library of the Windows build cannot list so deep a folder.
class DeepFolder {
public:
    explicit DeepFolder(const std::string& base) {
        std::string folder = base;
        for (int i = 1; folder.size() <= classic_path_limit + 40; ++i) {
            folder += kSeparator + std::string("a-deep-folder-") + std::to_string(i);
            std::filesystem::create_directory(on_disk(folder));
            made_.push_back(folder);
        }
    }
    ~DeepFolder() {
        std::error_code ignored;
        for (const std::string& name : names_)
            std::filesystem::remove(on_disk(path() + kSeparator + name), ignored);
        for (auto it = made_.rbegin(); it != made_.rend(); ++it)
            std::filesystem::remove(on_disk(*it), ignored);
    }
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

    const std::string& path() const { return made_.back(); }
    // The path of a file in the deepest folder, removed with it.
    std::string path(const std::string& name) {
        names_.push_back(name);
        return made_.back() + kSeparator + name;
    }

private:
    std::vector<std::string> made_;
    std::vector<std::string> names_;
};

// Under wine a path beyond the classic limit works even without the
// extended-length form (Windows refuses it unless the program and the system
// allow long paths), so there this proves that paths in that form are
// handled right, not that the form is needed. Natively it holds the engine
// to paths of any length.
TEST_F(SplitJobTest, SplitsInAFolderDeeperThanTheClassicLimit) {
    const std::string input = "1\r\n2\r\n3\r\n4\r\n5\r\n";
    // 长路径.txt, and 报表😀.txt, whose emoji is a four-byte code.
    for (const std::string name : {"长路径.txt", "报表\x94\x39\xFC\x36.txt"}) {
        for (SplitMethod method : kMethods) {
            SCOPED_TRACE(printable(name) + ", " + method_name(method));
            DeepFolder folder(fresh_folder());
            const std::string path = folder.path(name);
            for (int k = 1; k <= 4; ++k) folder.path(part_path(name, k));
            write_bytes(path, input);
            ASSERT_TRUE(exists(path)) << "cannot make the input in " << printable(folder.path());

            FakeJobWindow window(path, "2");
            EXPECT_TRUE(is_done(run_job(window, method)));
            EXPECT_TRUE(parts_are(path, expected_parts(expected_lines(input, method), 2)));
        }
    }
}

}  // namespace
}  // namespace cjb::testing
