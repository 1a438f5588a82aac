// The header finder (engine/table_header.hpp) and the record finder
// (engine/table_records.hpp) against the model of table mode
// (support/split_model.hpp): a table of cases in every encoding the program
// reads and by both methods' line ends, each fed to the finders in ranges of
// every size from one unit up, so that every state they carry crosses the
// end of a range; every text of up to five units over the
// characters that matter; and random texts long enough to cross its windows
// of 64 bytes many times, with long stretches of nothing. Every reading also
// takes the record ends in bulk, a few at a time, and must find the same.
//
// Each range is copied into a buffer of its own, of exactly its size, as the
// streaming split's blocks are: the finder must neither read past a range nor
// keep a pointer into one.
#include "engine/table_records.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/line_units.hpp"
#include "engine/table_header.hpp"
#include "services/checks.hpp"
#include "support/split_model.hpp"
#include "unit/printable.hpp"
#include "unit/table_cases.hpp"
#include "unit/search_kernels.hpp"

namespace cjb {
namespace {

using model::Encoding;
using model::LineEnds;
using namespace std::string_view_literals;
using testing::encode;
using testing::kEncodings;
using testing::kTableCases;
using testing::name_of;
using testing::TableCase;

using testing::kernel_name;
using testing::kernels;

template <UnitLayout kLayout>
constexpr std::size_t kWidth = sizeof(SearchUnit<kLayout>);

template <UnitLayout kLayout>
bool is_unit(std::string_view body, std::size_t at, char ascii) {
    return at + kWidth<kLayout> <= body.size() &&
           line_search_detail::unit_at<kLayout>(body.data() + at) ==
               static_cast<SearchUnit<kLayout>>(ascii);
}

// Copies [from, to) of `body` into a buffer of its own, of exactly its size.
std::vector<char> range_of(std::string_view body, std::size_t from, std::size_t to) {
    return std::vector<char>(body.begin() + static_cast<std::ptrdiff_t>(from),
                             body.begin() + static_cast<std::ptrdiff_t>(to));
}

// `body`, text after its mark, read as a table the way a method reads it:
// the header and its delimiter by the header finder, the records by the
// record finder, both given the text in ranges of `range_units` units. The
// answer is in the model's terms.
template <UnitLayout kLayout, TableLineEnd kEnd>
model::Table read_table(std::string_view body, std::size_t range_units, Kernel kernel) {
    constexpr std::size_t w = kWidth<kLayout>;
    model::Table table;
    if (body.empty()) return table;
    table.empty = false;
    const std::size_t units_end = body.size() - body.size() % w;
    const std::size_t range_size = range_units * w;
    const auto cr_before = [&](std::size_t lf, std::size_t start) {
        return lf >= start + w && is_unit<kLayout>(body, lf - w, '\r');
    };
    // The last line, from `start` on: a CR right before the end of the text
    // belongs to the streaming split's line end.
    const auto last_line = [&](std::size_t start) {
        std::string_view line = body.substr(start);
        if (kEnd == TableLineEnd::lf && body.size() == units_end && cr_before(body.size(), start))
            line.remove_suffix(w);
        return line;
    };

    // The header: its line end found by the header finder, range by range.
    using Units = std::conditional_t<kLayout == UnitLayout::bytes, ByteUnits,
                                     Utf16Units<kLayout == UnitLayout::utf16be>>;
    HeaderFinder<Units, kEnd> header;
    std::size_t header_end = units_end;
    for (std::size_t at = 0; at < units_end; at += range_size) {
        const std::vector<char> range = range_of(body, at, std::min(units_end, at + range_size));
        if (const char* lf = header.take(range.data(), range.data() + range.size())) {
            header_end = at + static_cast<std::size_t>(lf - range.data());
            break;
        }
    }
    if (header_end == units_end) {
        table.header = last_line(0);
        if (header.in_quoted_field())
            table.unclosed_quote_line = static_cast<std::size_t>(header.open_quote_line());
        return table;
    }
    if (!is_unit<kLayout>(body, header_end, '\n')) ADD_FAILURE() << "a header end that is no LF";
    if (kEnd == TableLineEnd::crlf && !cr_before(header_end, 0))
        ADD_FAILURE() << "a header end without its CR";
    table.header = body.substr(0, header_end - (cr_before(header_end, 0) ? w : 0));
    const Delimiter delimiter = header.delimiter();
    table.delimiter = static_cast<char>(delimiter);
    const std::uint64_t first_line = header.lines() + 1;

    RecordFinder<kLayout, kEnd> finder(delimiter, first_line, kernel);
    // A second finder takes the same ends in bulk, a few at a time, and a
    // third a few at a time into an array.
    RecordFinder<kLayout, kEnd> bulk(delimiter, first_line, kernel);
    RecordFinder<kLayout, kEnd> batch(delimiter, first_line, kernel);
    constexpr std::uint64_t kMosts[] = {1, 2, 3, 64, ~std::uint64_t{0}};
    std::size_t takes = 0;
    std::size_t start = header_end + w;
    for (std::size_t at = start; at < units_end; at += range_size) {
        const std::vector<char> range = range_of(body, at, std::min(units_end, at + range_size));
        finder.take(range.data(), range.data() + range.size());
        std::vector<const char*> ends;
        while (const char* lf = finder.next_end()) ends.push_back(lf);
        bulk.take(range.data(), range.data() + range.size());
        for (std::size_t taken = 0;;) {
            const std::uint64_t most = kMosts[takes++ % std::size(kMosts)];
            const char* last = nullptr;
            const std::uint64_t n = bulk.take_ends(most, last);
            const std::size_t want = std::min<std::size_t>(most, ends.size() - taken);
            if (n != want)
                ADD_FAILURE() << "took " << n << " ends in bulk, not " << want << ", at " << at;
            if (n != want) break;
            if (n > 0 && last != ends[taken + n - 1])
                ADD_FAILURE() << "the last end taken in bulk is not the finder's";
            taken += n;
            if (n < most) break;
        }
        batch.take(range.data(), range.data() + range.size());
        std::vector<const char*> batched;
        for (std::size_t room = 1 + takes % 3;; room = room * 3 % 70) {
            const char* hits[64];
            const std::size_t n = batch.next_ends(hits, std::min<std::size_t>(room, 64));
            batched.insert(batched.end(), hits, hits + n);
            if (n < std::min<std::size_t>(room, 64)) break;
        }
        if (batched != ends) ADD_FAILURE() << "the ends taken into an array differ, at " << at;
        for (const char* lf : ends) {
            const std::size_t end = at + static_cast<std::size_t>(lf - range.data());
            if (!is_unit<kLayout>(body, end, '\n'))
                ADD_FAILURE() << "a record end that is no LF, at " << end;
            const bool cr = cr_before(end, start);
            if (kEnd == TableLineEnd::crlf && !cr)
                ADD_FAILURE() << "an LF without its CR, at " << end;
            table.records.push_back(body.substr(start, end - (cr ? w : 0) - start));
            start = end + w;
        }
    }
    if (start < body.size()) table.records.push_back(last_line(start));
    if (finder.in_quoted_field())
        table.unclosed_quote_line = static_cast<std::size_t>(finder.open_quote_line());
    for (const auto* other : {&bulk, &batch}) {
        if (other->in_quoted_field() != finder.in_quoted_field() ||
            (finder.in_quoted_field() && other->open_quote_line() != finder.open_quote_line()))
            ADD_FAILURE() << "a finder taking ends in bulk ends in another state";
    }
    return table;
}

template <TableLineEnd kEnd>
model::Table read_table(std::string_view body, Encoding encoding, std::size_t range_units,
                        Kernel kernel) {
    switch (encoding) {
        case Encoding::utf16le:
            return read_table<UnitLayout::utf16le, kEnd>(body, range_units, kernel);
        case Encoding::utf16be:
            return read_table<UnitLayout::utf16be, kEnd>(body, range_units, kernel);
        case Encoding::bytes:
        case Encoding::utf8_bom:
            break;
    }
    return read_table<UnitLayout::bytes, kEnd>(body, range_units, kernel);
}

model::Table read_table(std::string_view input, LineEnds ends, std::size_t range_units,
                        Kernel kernel) {
    const model::Text text = model::text_of(input);
    return ends == LineEnds::lf
               ? read_table<TableLineEnd::lf>(text.body, text.encoding, range_units, kernel)
               : read_table<TableLineEnd::crlf>(text.body, text.encoding, range_units, kernel);
}

// What differs between two readings of a table, or nothing.
std::string difference(const model::Table& got, const model::Table& want) {
    if (got.empty != want.empty)
        return "empty: " + std::to_string(got.empty) + ", not " + std::to_string(want.empty);
    if (got.header != want.header)
        return "header " + testing::printable(got.header) + ", not " +
               testing::printable(want.header);
    if (!want.records.empty() && got.delimiter != want.delimiter)
        return "delimiter " + testing::printable({&got.delimiter, 1}) + ", not " +
               testing::printable({&want.delimiter, 1});
    for (std::size_t k = 0; k < std::max(got.records.size(), want.records.size()); ++k) {
        const auto record = [k](const model::Table& t) {
            return k < t.records.size() ? "\"" + testing::printable(t.records[k]) + "\""
                                        : std::string("none");
        };
        if (k >= got.records.size() || k >= want.records.size() ||
            got.records[k] != want.records[k])
            return "record " + std::to_string(k + 1) + " " + record(got) + ", not " + record(want);
    }
    const auto line = [](const std::optional<std::size_t>& l) {
        return l ? std::to_string(*l) : std::string("none");
    };
    if (got.unclosed_quote_line != want.unclosed_quote_line)
        return "unclosed quote on line " + line(got.unclosed_quote_line) + ", not " +
               line(want.unclosed_quote_line);
    return {};
}

// Checks `input` by both line ends, in ranges of each of `range_sizes` units,
// by each way of searching. False after the first difference, which is
// reported.
bool agrees_with_model(std::string_view input, const std::vector<std::size_t>& range_sizes) {
    for (const LineEnds ends : {LineEnds::lf, LineEnds::crlf}) {
        const model::Table want =
            model::table_in(model::text_of(input).body, model::text_of(input).encoding, ends);
        for (const Kernel kernel : kernels()) {
            for (const std::size_t units : range_sizes) {
                const std::string diff = difference(read_table(input, ends, units, kernel), want);
                if (diff.empty()) continue;
                ADD_FAILURE() << testing::printable(input)
                              << (ends == LineEnds::lf ? " by LF" : " by CR LF") << ", ranges of "
                              << units << " units, " << kernel_name(kernel) << ": " << diff;
                return false;
            }
        }
    }
    return true;
}

// Range sizes from one unit to past the whole text.
std::vector<std::size_t> every_range_size(std::size_t units) {
    std::vector<std::size_t> sizes;
    for (std::size_t n = 1; n <= units + 1; ++n) sizes.push_back(n);
    return sizes;
}

TEST(RecordFinder, AgreesWithTheModelOnTheCasesThatMatter) {
    for (const TableCase& c : kTableCases) {
        for (const Encoding encoding : kEncodings) {
            for (const bool odd_byte : {false, true}) {
                if (odd_byte && model::unit_size(encoding) == 1) continue;
                std::string input = encode(c.text, encoding);
                if (odd_byte) input += '"';  // no unit: a last odd byte of the last record
                SCOPED_TRACE(std::string(c.what) + ", " + name_of(encoding) +
                             (odd_byte ? ", an odd last byte" : ""));
                const std::size_t units =
                    (input.size() - model::mark_of(encoding).size()) / model::unit_size(encoding);
                agrees_with_model(input, every_range_size(units));
            }
        }
    }
}

// Every text of up to five units over the characters that matter, alone and
// after a header whose delimiter is the comma.
TEST(RecordFinder, AgreesWithTheModelOnEveryShortText) {
    constexpr std::string_view kAlphabet = "a\",\t\r\n";
    for (const Encoding encoding : {Encoding::bytes, Encoding::utf16le, Encoding::utf16be}) {
        SCOPED_TRACE(name_of(encoding));
        std::string text;
        std::vector<std::size_t> digits;
        for (;;) {
            text.clear();
            for (const std::size_t d : digits) text += kAlphabet[d];
            for (const std::string_view head : {"", "h,i\r\n"}) {
                if (!agrees_with_model(encode(std::string(head) + text, encoding), {1, 64})) return;
            }
            // The next text: count in base 6, then one unit longer.
            std::size_t k = 0;
            while (k < digits.size() && ++digits[k] == kAlphabet.size()) digits[k++] = 0;
            if (k == digits.size()) {
                if (digits.size() == 5) break;
                digits.assign(digits.size() + 1, 0);
            }
        }
    }
}

// Random texts of a few hundred units, quotes thick or thin, with runs long
// long enough to fill windows, in ranges of random sizes and of every size up to
// past a window.
TEST(RecordFinder, AgreesWithTheModelOnRandomTexts) {
    std::mt19937 random(19);
    const std::string pieces[] = {"a",
                                  "\"",
                                  "\"\"",
                                  ",",
                                  ";",
                                  "\t",
                                  "\r",
                                  "\n",
                                  "\r\n",
                                  "~",
                                  "^",
                                  "@",
                                  std::string(1, '\0'),
                                  ",\"",
                                  "\n\"",
                                  std::string(70, 'a'),
                                  std::string(150, 'b')};
    for (int round = 0; round < 300; ++round) {
        const std::string heads[] = {"h,i", "h;i", "h", "h\ti|j\tk", ""};
        std::string text = heads[random() % std::size(heads)] + (random() % 2 ? "\r\n" : "\n");
        // Weights: mostly short pieces; the long runs now and then.
        const std::size_t length = random() % 400;
        const std::size_t quote_weight = 1 + random() % 6;
        while (text.size() < length) {
            std::size_t k = random() % (std::size(pieces) - 2 + quote_weight);
            if (k >= std::size(pieces) - 2) k = 1;
            if (random() % 40 == 0) k = std::size(pieces) - 2 + random() % 2;
            text += pieces[k];
        }
        const Encoding encoding = kEncodings[random() % std::size(kEncodings)];
        SCOPED_TRACE(std::string(name_of(encoding)) + ", round " + std::to_string(round));
        std::vector<std::size_t> sizes = {1, 2, 3, 31, 32, 33, 63, 64, 65, 1000};
        for (int i = 0; i < 6; ++i) sizes.push_back(1 + random() % 200);
        if (!agrees_with_model(encode(text, encoding), sizes)) return;
    }
}

// A method that takes the next range before asking for every record end of
// the last would lose records: a build with the checks ends there, with a
// message.
TEST(RecordFinderDeathTest, ANewRangeBeforeTheLastIsDoneEndsACheckedBuild) {
#if !CJB_CHECKS
    GTEST_SKIP() << "the check is in builds with CJB_CHECKS only";
#else
    using Finder = RecordFinder<UnitLayout::bytes, TableLineEnd::lf>;
    const std::string text = "a\nb\n";
    EXPECT_DEATH(
        {
            Finder finder(Delimiter::comma);
            finder.take(text.data(), text.data() + text.size());
            static_cast<void>(finder.next_end());
            finder.take(text.data(), text.data() + text.size());
        },
        "still holds record ends");
#endif
}

}  // namespace
}  // namespace cjb
