// The model of parts by size and into a number of files
// (support/split_model.hpp), where its answer is not obvious at a glance: a
// part that fills its megabytes exactly, one byte over, a line longer than
// any part, the mark and the header counted; the points that divide the
// content into K, a line spanning several of them, more files than lines.
// The engine is checked against this model, so its answers are spelt out
// here by hand.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "support/split_model.hpp"
#include "unit/printable.hpp"

namespace cjb {
namespace {

using model::LineEnds;
using model::PartRule;
using model::Unit;
using ::testing::ElementsAreArray;

// A line of `size` bytes of `c`, without its line end.
std::string line_of(std::size_t size, char c) { return std::string(size, c); }

TEST(PartRuleModel, PartsByMegabytesHoldWholeLinesUpToTheSize) {
    constexpr std::size_t mb = model::kMegabyte;
    const std::string a = line_of(600000, 'a');
    struct Case {
        const char* what;
        std::string input;
        LineEnds ends;
        std::vector<std::string> parts;
    };
    const std::string b_fits =
        line_of(mb - 600002 - 2, 'b');  // a and b with their CR LFs: exactly 1 MB
    const std::string b_over = b_fits + "b";
    const std::string long_line = line_of(2 * mb, 'x');
    const Case cases[] = {
        {"exactly the size",
         a + "\r\n" + b_fits + "\r\nc\r\n",
         LineEnds::crlf,
         {a + "\r\n" + b_fits + "\r\n", "c\r\n"}},
        {"one byte over",
         a + "\r\n" + b_over + "\r\nc\r\n",
         LineEnds::crlf,
         {a + "\r\n", b_over + "\r\nc\r\n"}},
        {"an LF line counts its CR, as written",
         a + "\n" + b_fits + "\n",
         LineEnds::lf,
         {a + "\r\n" + b_fits + "\r\n"}},
        {"the same line one byte longer",
         a + "\n" + b_over + "\n",
         LineEnds::lf,
         {a + "\r\n", b_over + "\r\n"}},
        {"the mark is counted",
         "\xEF\xBB\xBF" + a + "\r\n" + b_fits + "\r\n",
         LineEnds::crlf,
         {"\xEF\xBB\xBF" + a + "\r\n", "\xEF\xBB\xBF" + b_fits + "\r\n"}},
        {"a line longer than the size is a part of its own",
         "c\r\n" + long_line + "\r\nd\r\n",
         LineEnds::crlf,
         {"c\r\n", long_line + "\r\n", "d\r\n"}},
        {"a last line without its line end gets one, counted",
         a + "\r\n" + b_fits,
         LineEnds::crlf,
         {a + "\r\n" + b_fits + "\r\n"}},
        {"nothing", "", LineEnds::lf, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> got =
            model::parts(c.input, c.ends, PartRule{Unit::megabytes, 1});
        ASSERT_EQ(got.size(), c.parts.size());
        for (std::size_t k = 0; k < got.size(); ++k)
            EXPECT_TRUE(got[k] == c.parts[k]) << "part " << k + 1;
    }
    // In table mode every part's header and line end count too.
    const std::string head = "id,note\r\n";
    const std::string r = line_of(mb - head.size() - 2, 'r');  // fills a part with the header
    const model::TableParts table = model::table_parts(head + r + "\r\n" + "s\r\n", LineEnds::crlf,
                                                       PartRule{Unit::megabytes, 1});
    ASSERT_EQ(table.parts.size(), 2u);
    EXPECT_TRUE(table.parts[0] == head + r + "\r\n");
    EXPECT_TRUE(table.parts[1] == head + "s\r\n");
}

TEST(PartRuleModel, IntoANumberOfFilesEachLineGoesWhereItStarts) {
    // Lines start at bytes 0, 4 and 10 of 13.
    const std::string input = "aa\r\nbbbb\r\nc\r\n";
    struct Case {
        std::size_t files;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {1, {"aa\r\nbbbb\r\nc\r\n"}},
        {2, {"aa\r\nbbbb\r\n", "c\r\n"}},  // c starts past 13/2
        {3, {"aa\r\nbbbb\r\n", "c\r\n"}},  // c is past both points: fewer parts
        {7, {"aa\r\n", "bbbb\r\n", "c\r\n"}},
        {10, {"aa\r\n", "bbbb\r\n", "c\r\n"}},  // more files than lines
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.files) + " files");
        EXPECT_THAT(model::parts(input, LineEnds::crlf, PartRule{Unit::files, c.files}),
                    ElementsAreArray(c.parts));
    }
    // In table mode the content starts after the header's line end: records
    // at 0 and 5 of 9, so two files cut before the second; at 0 and 3 of 7
    // they do not.
    EXPECT_THAT(
        model::table_parts("h\r\n111\r\n22\r\n", LineEnds::crlf, PartRule{Unit::files, 2}).parts,
        ElementsAreArray({"h\r\n111\r\n", "h\r\n22\r\n"}));
    EXPECT_THAT(
        model::table_parts("h\r\n1\r\n22\r\n", LineEnds::crlf, PartRule{Unit::files, 2}).parts,
        ElementsAreArray({"h\r\n1\r\n22\r\n"}));
    // An empty input, and a header alone: part 1 only.
    EXPECT_THAT(model::parts("", LineEnds::lf, PartRule{Unit::files, 4}), ElementsAreArray({""}));
    EXPECT_THAT(model::table_parts("h\r\n", LineEnds::lf, PartRule{Unit::files, 4}).parts,
                ElementsAreArray({"h\r\n"}));
}

}  // namespace
}  // namespace cjb
