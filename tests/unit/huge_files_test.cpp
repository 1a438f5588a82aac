// Inputs larger than 4 GiB: offsets past the 2 GiB and 4 GiB marks in the
// input and in a part file, single writes larger than 2 GiB, parts that end
// on the marks, and CR LF pairs split by the marks, which are also block
// boundaries of the streaming split.
//
// The input is a sparse file: its size is set first and a few runs of real
// lines are written into it, so it takes almost no disk space, and its holes
// read as NUL bytes, which are ordinary bytes of the lines that hold them.
// The parts are real files of 4.5 GiB in all. The tests check their sizes and
// a few KiB at chosen offsets against a model of where the lines are, and
// never read a part whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/split_jobs.hpp"
#include "unit/fake_job_window.hpp"
#include "unit/split_fixture.hpp"

namespace cjb::testing {
namespace {

constexpr std::int64_t kGiB = std::int64_t{1} << 30;
constexpr std::int64_t kInputSize = 4 * kGiB + kGiB / 2;
// The parts, with room to spare for a file system that cannot leave holes
// in the input.
constexpr std::uintmax_t kDiskNeeded = std::uintmax_t{10} << 30;

// The input has nine lines; the fourth and the seventh have their CR LF
// across the 2 GiB and the 4 GiB marks. Four lines per part end the parts on
// both marks; seven make a first part of more than 4 GiB, written at offsets
// past both marks, that ends on the second.
constexpr int kPartsOnTheMarks = 4;
constexpr int kPartPast4GiB = 7;

// Bytes of the input that are not NUL, at their offsets.
struct LineRun {
    std::int64_t offset;
    std::string bytes;
    std::int64_t end() const { return offset + static_cast<std::int64_t>(bytes.size()); }
};

// Three lines whose middle one has its CR just before `mark` and its LF at
// `mark`; the hole before the first line is part of it.
LineRun lines_across(std::int64_t mark, const std::string& name) {
    const std::string before = "line before " + name + "\r\nline across " + name + "\r";
    const std::string after = "\nline after " + name + "\r\n";
    return {mark - static_cast<std::int64_t>(before.size()), before + after};
}

// The input as runs of lines over NUL bytes: two short lines at the start;
// three lines around 2 GiB and three around 4 GiB, the hole before each
// group being the start of its first line; and a last line, without a line
// end, that ends the input.
class HugeInput {
public:
    HugeInput() {
        const std::string last = "the last line, with no line end";
        runs_ = {
            {0, "head 1\r\nhead 2\r\n"},
            lines_across(2 * kGiB, "2 GiB"),
            lines_across(4 * kGiB, "4 GiB"),
            {kInputSize - static_cast<std::int64_t>(last.size()), last},
        };
    }

    const std::vector<LineRun>& runs() const { return runs_; }

    // The input's bytes from `offset` on, `size` of them at most.
    std::string bytes(std::int64_t offset, std::int64_t size) const {
        size = std::max<std::int64_t>(0, std::min(size, kInputSize - offset));
        std::string out(static_cast<std::size_t>(size), '\0');
        for (const LineRun& run : runs_) {
            const std::int64_t from = std::max(offset, run.offset);
            const std::int64_t to = std::min(offset + size, run.end());
            if (from < to)
                out.replace(static_cast<std::size_t>(from - offset),
                            static_cast<std::size_t>(to - from), run.bytes,
                            static_cast<std::size_t>(from - run.offset),
                            static_cast<std::size_t>(to - from));
        }
        return out;
    }

    // Where each line ends, past its CR LF. Every line end is a CR LF inside
    // a run, so both methods find the same lines.
    std::vector<std::int64_t> line_ends() const {
        std::vector<std::int64_t> ends;
        for (const LineRun& run : runs_) {
            for (std::size_t at = 0; (at = run.bytes.find("\r\n", at)) != std::string::npos;
                 at += 2)
                ends.push_back(run.offset + static_cast<std::int64_t>(at) + 2);
        }
        return ends;
    }

private:
    std::vector<LineRun> runs_;
};

// One part as a stretch of the input, [begin, end), with CR LF after it when
// it holds the last line, which has none in the input.
struct PartExtent {
    std::int64_t begin;
    std::int64_t end;
    bool adds_line_end;
    std::int64_t size() const { return end - begin + (adds_line_end ? 2 : 0); }
};

std::vector<PartExtent> part_extents(const HugeInput& input, int lines_per_part) {
    const std::vector<std::int64_t> ends = input.line_ends();
    std::vector<PartExtent> parts;
    std::int64_t begin = 0;
    for (std::size_t k = lines_per_part; k <= ends.size(); k += lines_per_part) {
        parts.push_back({begin, ends[k - 1], false});
        begin = ends[k - 1];
    }
    if (begin < kInputSize) parts.push_back({begin, kInputSize, true});
    return parts;
}

// The bytes of a part from `offset` on, `size` of them at most.
std::string expected_part_bytes(const HugeInput& input, const PartExtent& part, std::int64_t offset,
                                std::int64_t size) {
    std::string out =
        input.bytes(part.begin + offset, std::min(size, part.end - part.begin - offset));
    if (part.adds_line_end) {
        const std::string line_end = "\r\n";
        const std::int64_t from = std::max<std::int64_t>(0, offset - (part.end - part.begin));
        const std::int64_t room = size - static_cast<std::int64_t>(out.size());
        if (from < 2 && room > 0)
            out += line_end.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(room));
    }
    return out;
}

std::string read_at(std::string_view path, std::int64_t offset, std::int64_t size) {
    std::ifstream in(on_disk(path), std::ios::binary);
    in.seekg(offset);
    std::string out(static_cast<std::size_t>(size), '\0');
    in.read(out.data(), size);
    out.resize(static_cast<std::size_t>(in.gcount()));
    return out;
}

// Succeeds when `got` and `wanted` are the same; otherwise says where they
// first differ, in the part's own offsets.
::testing::AssertionResult same_bytes(const std::string& got, const std::string& wanted,
                                      std::int64_t offset) {
    if (got == wanted) return ::testing::AssertionSuccess();
    const auto diff = std::mismatch(got.begin(), got.end(), wanted.begin(), wanted.end());
    const auto at = static_cast<std::size_t>(diff.first - got.begin());
    const std::size_t from = at < 16 ? 0 : at - 16;
    return ::testing::AssertionFailure()
           << got.size() << " bytes read, " << wanted.size() << " expected; they differ at offset "
           << offset + static_cast<std::int64_t>(at) << ": \"" << printable(got.substr(from, 48))
           << "\" instead of \"" << printable(wanted.substr(from, 48)) << "\"";
}

class HugeFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::error_code error;
        const std::filesystem::space_info space =
            std::filesystem::space(on_disk(folder_.path()), error);
        if (error)
            GTEST_SKIP() << "cannot tell the free space beside " << printable(folder_.path());
        if (space.available < kDiskNeeded)
            GTEST_SKIP() << "needs " << (kDiskNeeded >> 30) << " GiB free beside "
                         << printable(folder_.path()) << ", which has " << (space.available >> 20)
                         << " MiB";
        input_ = folder_.path("huge.txt");
        // Its size first, so that the runs written into it leave holes
        // before them rather than written zeros.
        write_bytes(input_, "");
        std::filesystem::resize_file(on_disk(input_), static_cast<std::uintmax_t>(kInputSize));
        std::fstream out(on_disk(input_), std::ios::binary | std::ios::in | std::ios::out);
        for (const LineRun& run : model_.runs()) {
            out.seekp(run.offset);
            out.write(run.bytes.data(), static_cast<std::streamsize>(run.bytes.size()));
        }
        out.close();
        ASSERT_FALSE(out.fail()) << "cannot write the input";
        ASSERT_EQ(std::filesystem::file_size(on_disk(input_)),
                  static_cast<std::uintmax_t>(kInputSize));
    }

    // Splits the input and checks the parts' sizes, and their bytes at their
    // starts and ends, around their middles and around their own 2 GiB and
    // 4 GiB offsets.
    void split_and_check(SplitMethod method, int lines_per_part) {
#ifdef _WIN32
        if (method == SplitMethod::whole_file)
            GTEST_SKIP() << "the whole-file split of 4.5 GiB runs natively only: on Windows it "
                            "needs the input's size in memory; the streaming split covers the "
                            "same offsets";
#endif
        const std::vector<PartExtent> parts = part_extents(model_, lines_per_part);
        if (lines_per_part == kPartsOnTheMarks) {
            ASSERT_EQ(parts.size(), 3u);
            ASSERT_EQ(parts[0].end, 2 * kGiB + 1);
            ASSERT_EQ(parts[1].end,
                      4 * kGiB + 1 + static_cast<std::int64_t>(sizeof "line after 4 GiB\r\n" - 1));
        } else {
            ASSERT_EQ(parts.size(), 2u);
            ASSERT_EQ(parts[0].end, 4 * kGiB + 1);
        }

        FakeJobWindow window(input_, std::to_string(lines_per_part));
        ASSERT_TRUE(is_done(run_job(window, method)));

        for (std::size_t k = 0; k < parts.size(); ++k) {
            const std::string path = part_path(input_, static_cast<int>(k + 1));
            std::error_code error;
            const std::uintmax_t size = std::filesystem::file_size(on_disk(path), error);
            ASSERT_FALSE(error) << "part " << k + 1 << " is missing";
            EXPECT_EQ(size, static_cast<std::uintmax_t>(parts[k].size())) << "part " << k + 1;

            constexpr std::int64_t kWindow = 4096;
            const std::int64_t part_size = parts[k].size();
            std::vector<std::int64_t> offsets = {0, part_size / 2 - kWindow / 2,
                                                 part_size - kWindow};
            for (std::int64_t mark : {2 * kGiB, 4 * kGiB})
                if (part_size > mark) offsets.push_back(mark - kWindow / 2);
            for (std::int64_t offset : offsets) {
                SCOPED_TRACE("part " + std::to_string(k + 1) + " at " + std::to_string(offset));
                EXPECT_TRUE(same_bytes(read_at(path, offset, kWindow),
                                       expected_part_bytes(model_, parts[k], offset, kWindow),
                                       offset));
            }
        }
        EXPECT_FALSE(exists(part_path(input_, static_cast<int>(parts.size() + 1))));
    }

    // Removes the parts and the input at the end, whatever happened.
    TempFolder folder_;
    HugeInput model_;
    std::string input_;
};

TEST_F(HugeFiles, StreamingPartsEndOnThe2And4GiBMarks) {
    split_and_check(SplitMethod::streaming, kPartsOnTheMarks);
}

TEST_F(HugeFiles, StreamingPartLargerThan4GiB) {
    split_and_check(SplitMethod::streaming, kPartPast4GiB);
}

TEST_F(HugeFiles, WholeFilePartsEndOnThe2And4GiBMarks) {
    split_and_check(SplitMethod::whole_file, kPartsOnTheMarks);
}

TEST_F(HugeFiles, WholeFilePartLargerThan4GiB) {
    split_and_check(SplitMethod::whole_file, kPartPast4GiB);
}

}  // namespace
}  // namespace cjb::testing
