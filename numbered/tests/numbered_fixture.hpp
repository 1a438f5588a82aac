// What the numbered service's tests share: a temporary folder per test
// (unit/file_fixture.hpp), a scope that owns every file a test opens, and a
// guard that sets the service's block size for one test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "numbered/files/numbered_files.hpp"
#include "numbered/files/numbered_testing.hpp"
#include "unit/file_fixture.hpp"

namespace cjb::testing {

// Files opened from now on get blocks of `bytes`; the old size comes back at
// the end of the scope.
class BlockSize {
public:
    explicit BlockSize(std::size_t bytes) : previous_(set_file_block_size(bytes)) {}
    ~BlockSize() { set_file_block_size(previous_); }
    BlockSize(const BlockSize&) = delete;
    BlockSize& operator=(const BlockSize&) = delete;

private:
    std::size_t previous_;
};

// A temporary folder and the test's own files, closed before the folder goes.
class FileTest : public ::testing::Test {
protected:
    FileNumber open(std::string_view name, AccessMode access = AccessMode::read_write,
                    SharingMode sharing = SharingMode::read_write) {
        return files_.open_file(folder_.path(name), access, sharing);
    }

    // Every line up to the end, read the way the streaming split reads.
    static std::vector<std::string> read_all_lines(FileNumber number) {
        std::vector<std::string> lines;
        while (!is_at_end(number)) lines.push_back(read_line(number));
        return lines;
    }

    TempFolder folder_;
    FileScope files_;
};

}  // namespace cjb::testing
