// Split jobs in table mode, by both methods, against the model of table mode
// (support/split_model.hpp): the texts that matter (unit/table_cases.hpp) in
// every encoding the program reads, with and without an odd last byte of
// UTF-16, at block sizes that put every unit, line end and quote on a block
// boundary, and at one and two records to a part. Then the failures whose
// route table mode changes: the header written to a part after the first,
// and the streaming split reading a long header again.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/split_jobs.hpp"
#include "services/file.hpp"
#include "services/files_testing.hpp"
#include "unit/fake_job_window.hpp"
#include "unit/slow_disk.hpp"
#include "unit/split_fixture.hpp"
#include "unit/table_cases.hpp"

namespace cjb::testing {
namespace {

// 1 and 3 cut units in two and put every line end and quote on a block
// boundary, and leave every header longer than a block (read again from the
// input for each part); 2 puts every unit boundary on one; the default
// keeps the header in memory.
constexpr std::size_t kBlockSizes[] = {1, 2, 3, std::size_t{1} << 20};

class TableSplitTest : public SplitJobTest {
protected:
    // Runs `bytes` through `method` in table mode at every block size and at
    // one and two records to a part, and checks the parts and what the job
    // tells against the model.
    void split_everywhere(const std::string& bytes, SplitMethod method) {
        for (const std::int64_t per_part : {1, 2}) {
            const model::TableParts expected =
                model::table_parts(bytes, line_ends_of(method), static_cast<std::size_t>(per_part));
            const model::Text text = model::text_of(bytes);
            const model::Table table =
                model::table_in(text.body, text.encoding, line_ends_of(method));
            for (const std::size_t block : kBlockSizes) {
                SCOPED_TRACE(std::string(method_name(method)) + ", " + std::to_string(per_part) +
                             " to a part, block " + std::to_string(block));
                const std::string input = input_file("in.csv", bytes);
                FakeJobWindow window(input, std::to_string(per_part), true);
                const JobResult result = run_job(window, method, SplitTuning{block});
                ASSERT_TRUE(is_done(result));
                EXPECT_TRUE(parts_are(input, expected.parts, true));
                EXPECT_TRUE(result.summary.table);
                EXPECT_EQ(result.summary.lines, static_cast<std::int64_t>(table.records.size()));
                if (expected.unclosed_quote_line) {
                    EXPECT_EQ(result.summary.unclosed_quote_line,
                              static_cast<std::int64_t>(*expected.unclosed_quote_line));
                } else {
                    EXPECT_FALSE(result.summary.unclosed_quote_line.has_value());
                }
            }
        }
    }
};

TEST_F(TableSplitTest, BothMethodsGiveTheModelsPartsInEveryEncoding) {
    std::vector<TableCase> cases(std::begin(kTableCases), std::end(kTableCases));
    cases.push_back({"nothing", ""});
    cases.push_back({"a lone CR", "\r"});
    cases.push_back({"records across many blocks",
                     "name;city\r\n\"Li\nLei\";Xi'an\r\nWang;\"Bei\r\njing\"\r\n"
                     "Zhao;Shanghai\r\n\"\";\r\n;\r\n"});
    for (const TableCase& c : cases) {
        for (const Encoding encoding : kEncodings) {
            for (const bool odd_byte : {false, true}) {
                if (odd_byte && model::unit_size(encoding) == 1) continue;
                std::string bytes = encode(c.text, encoding);
                if (odd_byte) bytes += '"';  // no unit: a last odd byte of the last record
                SCOPED_TRACE(std::string(c.what) + ", " + name_of(encoding) +
                             (odd_byte ? ", an odd last byte" : ""));
                for (const SplitMethod method : kMethods) split_everywhere(bytes, method);
            }
        }
    }
}

// The header is written to part 2 after the mark: a disk that fills up just
// then fails the job with part 2's path, part 1 stays whole, and part 2,
// holding the mark alone, is removed.
TEST_F(TableSplitTest, AFailedWriteOfTheHeaderToPart2FailsTheJob) {
    const std::string bytes = encode("id,note\r\n1,\"a\nb\"\r\n2,x\r\n", Encoding::utf8_bom);
    for (const SplitMethod method : kMethods) {
        SCOPED_TRACE(method_name(method));
        const std::string input = input_file("in.csv", bytes);
        const std::string part2 = part_path(input, 2, true);
        const std::string mark = "\xEF\xBB\xBF";
        JobResult result;
        {
            // Part 2's first write after its mark holds the header.
            ScopedFileCallHook hook([&](FileCall call, const File& file) -> std::int64_t {
                return call == FileCall::write && file.path() == part2 && file.position() >= 3
                           ? kDiskFull
                           : 0;
            });
            FakeJobWindow window(input, "1", true);
            result = run_job(window, method);
        }
        ASSERT_EQ(result.outcome, JobOutcome::failed);
        EXPECT_EQ(result.failure.path, part2);
        const std::vector<std::string> got = read_parts(input, true);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], model::table_parts(bytes, line_ends_of(method), 1).parts[0]);
        EXPECT_TRUE(removed_unfinished(result.failure.unfinished, input, 1, true));
    }
}

// The streaming split reads a header longer than its block again for each
// part: a failure of that read fails the job with the input's path, the
// parts before it stay whole, and the one it began without its header is
// removed.
TEST_F(TableSplitTest, AFailedReadOfTheHeaderAgainFailsTheStreamingJob) {
    const std::string bytes = "a long header,of two columns\n1,x\n2,y\n3,z\n";
    const SplitTuning tuning{4};
    // The job's reads of its input, by their positions: a read of the header
    // again is made at the position of the next read, which read_at does not
    // move. The first such is found in a run that records them all.
    std::vector<std::int64_t> positions;
    std::string input = input_file("in.csv", bytes);
    {
        ScopedFileCallHook hook([&](FileCall call, const File& file) -> std::int64_t {
            if (call == FileCall::read && file.path() == input)
                positions.push_back(file.position());
            return 0;
        });
        FakeJobWindow window(input, "1", true);
        ASSERT_TRUE(is_done(run_job(window, SplitMethod::streaming, tuning)));
    }
    std::size_t header_read = 0;
    while (header_read + 1 < positions.size() &&
           positions[header_read] != positions[header_read + 1])
        ++header_read;
    ASSERT_LT(header_read + 1, positions.size()) << "the header was never read again";

    input = input_file("in.csv", bytes);
    JobResult result;
    {
        std::size_t reads = 0;
        ScopedFileCallHook hook([&](FileCall call, const File& file) -> std::int64_t {
            if (call != FileCall::read || file.path() != input) return 0;
            return reads++ == header_read ? kDiskFull : 0;
        });
        FakeJobWindow window(input, "1", true);
        result = run_job(window, SplitMethod::streaming, tuning);
    }
    ASSERT_EQ(result.outcome, JobOutcome::failed);
    EXPECT_EQ(result.failure.path, input);
    const std::vector<std::string> full = model::table_parts(bytes, model::LineEnds::lf, 1).parts;
    EXPECT_TRUE(whole_parts_only(input, full, true));
    const auto whole = static_cast<std::int32_t>(read_parts(input, true).size());
    EXPECT_GE(whole, 1);
    EXPECT_TRUE(removed_unfinished(result.failure.unfinished, input, whole, true));
}

}  // namespace
}  // namespace cjb::testing
