// The model of table mode (support/split_model.hpp) where its answer is not
// obvious at a glance: the exports our users split, the quotes that do and do
// not open a field, the header alone, and a quote left open. The engine's
// record finder and both methods are checked against this model, so its own
// answers are spelt out here by hand.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/split_model.hpp"
#include "unit/printable.hpp"

namespace cjb {
namespace {

using model::LineEnds;
using ::testing::ElementsAreArray;
using namespace std::string_literals;

// One hand-worked case of table mode: the input, how lines end, and the header, delimiter, records
// and open-quote line the model must give.
struct TableCase {
    const char* what;
    // Read as plain bytes, with no mark.
    std::string body;
    // With lf a bare LF ends a line outside quotes; with crlf only CR LF does, so "h\r\na\nb\r\n"
    // gives the single record "a\nb".
    LineEnds ends;
    // Without its line end; quoted line breaks inside a header cell stay in it.
    std::string header;
    // One of the four delimiters, or '\0' when the header holds none outside quotes; ties go to
    // the one that comes first, e.g. "a;b,c" gives ','.
    char delimiter;
    // Each without its line end; a blank row is an empty string, and a record whose quote never
    // closes keeps every byte to the end of the body.
    std::vector<std::string> records;
    // The line, counted from 1 over every line end quoted or not, on which a quote that never
    // closes began; nullopt when all quotes close. For "\"a\nb\",c\nx,\"1\n" it is 3: lines "\"a",
    // "b\",c", then "x,\"1".
    std::optional<std::size_t> unclosed_quote_line = std::nullopt;
};

// Runs model::table_in on each case and compares every field it gives with the one worked out by
// hand.
TEST(TableModel, ReadsHeaderRecordsAndQuotes) {
    // A worked example: in "after another delimiter it does not" the header "a;b" picks ';', so
    // the quote after ',' in "x,\"1" opens no field and the LF ends that record, giving "x,\"1"
    // and "2\"".
    const TableCase cases[] = {
        {"an Excel CSV: a bare LF in a quoted cell",
         "id,note\r\n1,\"a\nb\"\r\n2,x\r\n",
         LineEnds::lf,
         "id,note",
         ',',
         {"1,\"a\nb\"", "2,x"}},
        {"the same by CR LF",
         "id,note\r\n1,\"a\nb\"\r\n2,x\r\n",
         LineEnds::crlf,
         "id,note",
         ',',
         {"1,\"a\nb\"", "2,x"}},
        {"CR LF inside quotes",
         "h,i\r\n\"a\r\nb\",c\r\nd\r\n",
         LineEnds::crlf,
         "h,i",
         ',',
         {"\"a\r\nb\",c", "d"}},
        {"a bare LF outside quotes is no line end by CR LF",
         "h\r\na\nb\r\n",
         LineEnds::crlf,
         "h",
         '\0',
         {"a\nb"}},
        {"\"\" inside a field is a quote, not its end",
         "h\n\"say \"\"hi\n\"\"\"\nnext\n",
         LineEnds::lf,
         "h",
         '\0',
         {"\"say \"\"hi\n\"\"\"", "next"}},
        {"a quote mid-field is ordinary",
         "size,name\n5\" screen,\"x\ny\"\n",
         LineEnds::lf,
         "size,name",
         ',',
         {"5\" screen,\"x\ny\""}},
        {"a quote after a closed quote is ordinary",
         "a,b\n\"x\"y\"\nz\n",
         LineEnds::lf,
         "a,b",
         ',',
         {"\"x\"y\"", "z"}},
        {"a quote after the delimiter opens a field",
         "a;b\nx;\"1\n2\";y\n",
         LineEnds::lf,
         "a;b",
         ';',
         {"x;\"1\n2\";y"}},
        {"after another delimiter it does not",
         "a;b\nx,\"1\n2\"\n",
         LineEnds::lf,
         "a;b",
         ';',
         {"x,\"1", "2\""}},
        {"no delimiter in the header: only a record's first quote opens",
         "title\nx,\"1\n2\"\n\"3\n4\"\n",
         LineEnds::lf,
         "title",
         '\0',
         {"x,\"1", "2\"", "\"3\n4\""}},
        {"a tie goes to the earlier: comma before semicolon",
         "a;b,c\nx\n",
         LineEnds::lf,
         "a;b,c",
         ',',
         {"x"}},
        {"a tie goes to the earlier: TAB before bar",
         "a|b\tc\nx\n",
         LineEnds::lf,
         "a|b\tc",
         '\t',
         {"x"}},
        {"the most frequent wins", "a|b|c,d\nx\n", LineEnds::lf, "a|b|c,d", '|', {"x"}},
        {"a line break in a quoted header cell stays in the header",
         "\"a\nb\"\n1\n",
         LineEnds::lf,
         "\"a\nb\"",
         '\0',
         {"1"}},
        {"a two-line header cell, as business sheets have",
         "编号,\"金额\n(元)\",备注\n1,2,3\n",
         LineEnds::lf,
         "编号,\"金额\n(元)\",备注",
         ',',
         {"1,2,3"}},
        {"the same by CR LF",
         "编号,\"金额\r\n(元)\",备注\r\n1,2,3\r\n",
         LineEnds::crlf,
         "编号,\"金额\r\n(元)\",备注",
         ',',
         {"1,2,3"}},
        {"a bare LF in a quoted header cell by CR LF",
         "a,\"b\nc\"\r\n1,\"x\ny\"\r\n",
         LineEnds::crlf,
         "a,\"b\nc\"",
         ',',
         {"1,\"x\ny\""}},
        {"a header quote opens after any of the four",
         "a|\"b\nc\";d\n1;\"2\n3\"\n",
         LineEnds::lf,
         "a|\"b\nc\";d",
         ';',
         {"1;\"2\n3\""}},
        {"delimiters inside the header's quotes are not counted",
         "\"a,b,c\";d\nx;\"1\n2\"\n",
         LineEnds::lf,
         "\"a,b,c\";d",
         ';',
         {"x;\"1\n2\""}},
        {"a quote mid-cell in the header is ordinary",
         "5\" screen,b\nx\n",
         LineEnds::lf,
         "5\" screen,b",
         ',',
         {"x"}},
        {"\"\" in a header cell is a quote",
         "\"a\"\"\nb\",c\n1,2\n",
         LineEnds::lf,
         "\"a\"\"\nb\",c",
         ',',
         {"1,2"}},
        {"a header quote left open runs to the end",
         "a,\"b\nc\nd",
         LineEnds::lf,
         "a,\"b\nc\nd",
         '\0',
         {},
         1},
        {"its line is where it began",
         "\"x\ny\",\"z\nw\r",
         LineEnds::lf,
         "\"x\ny\",\"z\nw",
         '\0',
         {},
         2},
        {"records count their lines after a two-line header",
         "\"a\nb\",c\nx,\"1\n",
         LineEnds::lf,
         "\"a\nb\",c",
         ',',
         {"x,\"1\n"},
         3},
        {"a header alone, without a line end", "a,b", LineEnds::lf, "a,b", '\0', {}},
        {"a header alone with its lone CR", "a,b\r", LineEnds::lf, "a,b", '\0', {}},
        {"an empty header line", "\n\"x\ny\"\n", LineEnds::lf, "", '\0', {"\"x\ny\""}},
        {"blank rows are records", "h\n\n\"a\"\n\n", LineEnds::lf, "h", '\0', {"", "\"a\"", ""}},
        {"no final line end", "h\r\nx,y", LineEnds::crlf, "h", '\0', {"x,y"}},
        {"a lone CR at the end belongs to the streaming split's line end",
         "h\nx\r",
         LineEnds::lf,
         "h",
         '\0',
         {"x"}},
        {"and stays in the record by CR LF", "h\r\nx\r", LineEnds::crlf, "h", '\0', {"x\r"}},
        {"a quote left open: the rest is its record",
         "h,i\na\n\"b\nc\n",
         LineEnds::lf,
         "h,i",
         ',',
         {"a", "\"b\nc\n"},
         3},
        {"its line counts every line end, quoted or not",
         "h,i\r\n\"1\r\n2\",x\r\ny,\"3\r\n\r\n",
         LineEnds::crlf,
         "h,i",
         ',',
         {"\"1\r\n2\",x", "y,\"3\r\n\r\n"},
         4},
        {"a quote left open at the end keeps its lone CR out",
         "h\n\"x\r",
         LineEnds::lf,
         "h",
         '\0',
         {"\"x"},
         2},
    };
    for (const TableCase& c : cases) {
        // Names the case and shows its body with control bytes made visible, so a failure points
        // at one case.
        SCOPED_TRACE(std::string(c.what) + ": " + testing::printable(c.body));
        const model::Table table = model::table_in(c.body, model::Encoding::bytes, c.ends);
        // Each body here has at least a header line, even an empty one, so no table comes back
        // empty.
        EXPECT_FALSE(table.empty);
        EXPECT_EQ(table.header, c.header);
        // The delimiter is compared only where there are records, so the '\0' of the header-only
        // cases is not asserted.
        if (!c.records.empty()) {
            EXPECT_EQ(table.delimiter, c.delimiter);
        }
        EXPECT_THAT(table.records, ElementsAreArray(c.records));
        // Cases that leave the field unset expect nullopt here, so a quote reported open where
        // none is fails too.
        EXPECT_EQ(table.unclosed_quote_line, c.unclosed_quote_line);
    }
}

// Every part starts with the mark, the header and CR LF, and the header is
// not counted; a new part begins only for a record.
TEST(TableModel, PutsTheHeaderAtTheStartOfEveryPart) {
    // Input, how its lines end, records per part, and the exact bytes of each part.
    struct PartsCase {
        std::string input;
        LineEnds ends;
        std::size_t per_part;
        std::vector<std::string> parts;
    };
    // A worked example: "a,b\n1\n\"2\n3\"\n4" at 2 per part puts "1" and the quoted record, its LF
    // kept, in part 1, and "4" in part 2 behind the repeated header, each line ended by CR LF. An
    // empty input still gives one empty part, a mark alone gives the mark, and the UTF-16 cases
    // end lines in that encoding's units; in the big-endian case "x\x0A" is one unit, not an LF,
    // so it stays inside its record.
    const PartsCase cases[] = {
        {"", LineEnds::lf, 2, {""}},
        {"\xEF\xBB\xBF", LineEnds::lf, 2, {"\xEF\xBB\xBF"}},
        {"a,b", LineEnds::lf, 2, {"a,b\r\n"}},
        {"a,b\n", LineEnds::lf, 2, {"a,b\r\n"}},
        {"\n", LineEnds::lf, 2, {"\r\n"}},
        {"a,b\n1\n2\n", LineEnds::lf, 2, {"a,b\r\n1\r\n2\r\n"}},
        {"a,b\n1\n\"2\n3\"\n4", LineEnds::lf, 2, {"a,b\r\n1\r\n\"2\n3\"\r\n", "a,b\r\n4\r\n"}},
        {"\xEF\xBB\xBF"
         "h\r\n1\r\n2\r\n",
         LineEnds::crlf,
         1,
         {"\xEF\xBB\xBF"
          "h\r\n1\r\n",
          "\xEF\xBB\xBF"
          "h\r\n2\r\n"}},
        {"\xFF\xFE"
         "h\0\t\0\r\0\n\0\"\0\n\0\"\0\n\0x\0"s,
         LineEnds::lf,
         1,
         {"\xFF\xFE"
          "h\0\t\0\r\0\n\0\"\0\n\0\"\0\r\0\n\0"s,
          "\xFF\xFE"
          "h\0\t\0\r\0\n\0x\0\r\0\n\0"s}},
        {"\xFE\xFF\0h\0\n\0x\x0A"s, LineEnds::lf, 5, {"\xFE\xFF\0h\0\r\0\n\0x\x0A\0\r\0\n"s}},
    };
    for (const PartsCase& c : cases) {
        SCOPED_TRACE(testing::printable(c.input));
        // Splits with the same line-end rule as table_in, repeating the mark and header at the
        // head of each part.
        const model::TableParts got = model::table_parts(c.input, c.ends, c.per_part);
        EXPECT_THAT(got.parts, ElementsAreArray(c.parts));
        // Every quote in these inputs closes, so no open-quote line is expected.
        EXPECT_EQ(got.unclosed_quote_line, std::nullopt);
    }
}

}  // namespace
}  // namespace cjb
