// Split jobs by megabytes and into a number of files, by both methods,
// against the one model of expected parts (support/split_model.hpp): texts
// of lines and of tables, in every encoding the program reads, at block
// sizes that put every unit and line end on a block's boundary, with parts
// of a few "megabytes" of a few bytes each (SplitTuning::megabyte), so that
// parts fill exactly, one byte short and one over, lines outgrow any part,
// and the line a block's end cuts in two is measured by reading ahead.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/split_jobs.hpp"
#include "unit/fake_job_window.hpp"
#include "unit/split_fixture.hpp"
#include "unit/table_cases.hpp"

namespace cjb::testing {
namespace {

constexpr std::size_t kBlockSizes[] = {1, 2, 3, 5, 64, std::size_t{1} << 20};

// A "megabyte" of these tests.
constexpr std::uint64_t kSmallMegabyte = 8;

struct Rule {
    PartUnit unit;
    std::int64_t value;
};

constexpr Rule kRules[] = {
    {PartUnit::megabytes, 1}, {PartUnit::megabytes, 2}, {PartUnit::megabytes, 3},
    {PartUnit::megabytes, 5}, {PartUnit::files, 1},     {PartUnit::files, 2},
    {PartUnit::files, 3},     {PartUnit::files, 7},     {PartUnit::files, 40},
};

model::PartRule model_rule(const Rule& rule) {
    return {rule.unit == PartUnit::megabytes ? model::Unit::megabytes : model::Unit::files,
            static_cast<std::size_t>(rule.value), kSmallMegabyte};
}

std::string rule_name(const Rule& rule) {
    return std::to_string(rule.value) + (rule.unit == PartUnit::megabytes ? " MB" : " files");
}

constexpr std::string_view kPlainTexts[] = {
    "ab\r\ncdef\r\ng\r\nhijklmnopq\r\n\r\nrs\r\n",  // CR LF lines, one longer than some parts, a blank one
    "ab\ncdef\ng\nhijklmnopq\n\nrs\n",  // the same in LF: each line one byte longer as written
    "1234567\r\n12345\n123456\r\n1",    // mixed, no final line end
    "a\rb\r\nccccccccccccccccccccccccc\nd\r",  // a lone CR, a long line, a CR at the very end
    "x",
    "",
};

class PartRuleSplitTest : public SplitJobTest {
protected:
    // Splits `bytes` by `method` under `rule` at every block size, and checks
    // the parts and the summary against the model.
    void split_everywhere(const std::string& bytes, SplitMethod method, const Rule& rule,
                          bool table) {
        const model::PartRule want_rule = model_rule(rule);
        const std::vector<std::string> expected =
            table ? model::table_parts(bytes, line_ends_of(method), want_rule).parts
                  : model::parts(bytes, line_ends_of(method), want_rule);
        std::int32_t oversize = 0;
        for (const std::string& part : expected)
            oversize += part.size() > static_cast<std::size_t>(rule.value) * kSmallMegabyte;
        for (const std::size_t block : kBlockSizes) {
            SCOPED_TRACE(std::string(method_name(method)) + ", " + rule_name(rule) + ", block " +
                         std::to_string(block));
            const std::string input = input_file(table ? "in.csv" : "in.txt", bytes);
            FakeJobWindow window(input, std::to_string(rule.value), table);
            window.set_unit(rule.unit);
            const JobResult result = run_job(window, method, SplitTuning{block, kSmallMegabyte});
            ASSERT_TRUE(is_done(result));
            EXPECT_TRUE(parts_are(input, expected, table));
            EXPECT_EQ(result.summary.parts, static_cast<std::int32_t>(expected.size()));
            EXPECT_EQ(result.summary.rule.unit, rule.unit);
            EXPECT_EQ(result.summary.rule.value, rule.value);
            if (rule.unit == PartUnit::megabytes) {
                EXPECT_EQ(result.summary.oversize_parts, oversize);
            }
        }
    }
};

TEST_F(PartRuleSplitTest, PlainLinesGiveTheModelsParts) {
    for (const std::string_view text : kPlainTexts) {
        for (const Encoding encoding : kEncodings) {
            const std::string bytes = encode(text, encoding);
            SCOPED_TRACE(printable(std::string(text)) + ", " + name_of(encoding));
            for (const SplitMethod method : kMethods)
                for (const Rule& rule : kRules) split_everywhere(bytes, method, rule, false);
        }
    }
}

TEST_F(PartRuleSplitTest, TablesGiveTheModelsParts) {
    for (const TableCase& c : kTableCases) {
        for (const Encoding encoding : {Encoding::bytes, Encoding::utf16le}) {
            const std::string bytes = encode(c.text, encoding);
            SCOPED_TRACE(std::string(c.what) + ", " + name_of(encoding));
            for (const SplitMethod method : kMethods)
                for (const Rule& rule : kRules) split_everywhere(bytes, method, rule, true);
        }
    }
}

}  // namespace
}  // namespace cjb::testing
