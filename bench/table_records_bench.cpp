// The record finder of table mode (engine/table_records.hpp) against the
// plain line search it stands in for, on the same text: every record end
// against every line end, by each method's line ends, over 8 MiB given in
// ranges of 1 MiB as the streaming split reads them. The texts are a CSV
// export whose rows all have quoted cells, a third of them holding a line
// break, the same rows without quotes (bench/csv_rows.hpp), and the quoted
// one in UTF-16LE. What table mode may add to a method is the difference of
// the two times, per byte, against the method's own time per byte.
//
//   table_records_bench [Google Benchmark options]
#include <benchmark/benchmark.h>

#include <string>

#include "csv_rows.hpp"
#include "engine/line_search.hpp"
#include "engine/table_records.hpp"

namespace {

using cjb::TableLineEnd;
using cjb::UnitLayout;

constexpr std::size_t kTextSize = std::size_t{8} << 20;
constexpr std::size_t kRange = std::size_t{1} << 20;

// The rows of an export after its header, as bytes.
std::string make_csv(bool quoted) {
    cjb::bench::CsvRows rows(quoted);
    std::string text;
    while (text.size() < kTextSize) rows.append_row(text);
    return text;
}

// The same in UTF-16LE, each byte a unit of its own (GBK bytes stand in for
// characters; none of them is a character looked for).
std::string widen(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        out += c;
        out += '\0';
    }
    return out;
}

// The plain line search as each method does it: every LF (streaming), or
// every LF with a CR before it (whole-file).
template <UnitLayout kLayout, TableLineEnd kEnd>
std::size_t count_lines(const std::string& text) {
    constexpr std::size_t w = sizeof(cjb::SearchUnit<kLayout>);
    std::size_t lines = 0;
    for (std::size_t at = 0; at < text.size(); at += kRange) {
        const char* const from = text.data() + at;
        const char* const to = text.data() + std::min(text.size(), at + kRange);
        for (const char* p = from; (p = cjb::find_unit<kLayout>(p, to, '\n')) != nullptr; p += w) {
            if (kEnd == TableLineEnd::lf ||
                (p > from && cjb::line_search_detail::unit_at<kLayout>(p - w) == '\r'))
                ++lines;
        }
    }
    return lines;
}

// The record finder as each method uses it: the streaming split takes the
// record ends a batch at a time, the whole-file split counts them, as many
// as a part of 100000 records takes at once.
template <UnitLayout kLayout, TableLineEnd kEnd>
std::size_t count_records(const std::string& text) {
    cjb::RecordFinder<kLayout, kEnd> finder(cjb::Delimiter::comma);
    std::size_t records = 0;
    for (std::size_t at = 0; at < text.size(); at += kRange) {
        finder.take(text.data() + at, text.data() + std::min(text.size(), at + kRange));
        if constexpr (kEnd == TableLineEnd::lf) {
            const char* ends[64];
            for (std::size_t found = 64; found == 64;) {
                found = finder.next_ends(ends, 64);
                for (std::size_t i = 0; i < found; ++i) benchmark::DoNotOptimize(ends[i]);
                records += found;
            }
        } else {
            const char* last = nullptr;
            for (std::uint64_t taken = 100000; taken == 100000;) {
                taken = finder.take_ends(100000, last);
                records += taken;
            }
            benchmark::DoNotOptimize(last);
        }
    }
    return records;
}

void add(const std::string& name, const std::string& text,
         std::size_t (*count)(const std::string&)) {
    benchmark::RegisterBenchmark(name.c_str(), [&text, count](benchmark::State& state) {
        std::size_t n = 0;
        for (auto _ : state) {
            n = count(text);
            benchmark::DoNotOptimize(n);
        }
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
        state.counters["ends"] = static_cast<double>(n);
    })->Unit(benchmark::kMicrosecond);
}

template <UnitLayout kLayout>
void add_all(const std::string& kind, const std::string& text) {
    add(kind + "/lines/LF", text, count_lines<kLayout, TableLineEnd::lf>);
    add(kind + "/records/LF", text, count_records<kLayout, TableLineEnd::lf>);
    add(kind + "/lines/CRLF", text, count_lines<kLayout, TableLineEnd::crlf>);
    add(kind + "/records/CRLF", text, count_records<kLayout, TableLineEnd::crlf>);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    static const std::string quoted = make_csv(true);
    static const std::string plain = make_csv(false);
    static const std::string quoted16 = widen(quoted);
    add_all<UnitLayout::bytes>("CsvQuoted", quoted);
    add_all<UnitLayout::bytes>("CsvPlain", plain);
    add_all<UnitLayout::utf16le>("CsvQuotedUtf16", quoted16);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
