// The engine's line search (engine/line_search.hpp), by the fastest way the
// processor runs and by SSE2 alone, one hit a call (find_unit) and 64 hits a
// call (find_units), against the ways it replaces: the C runtime's memchr for
// bytes, and for UTF-16 memchr for the LF's byte with a check of where it
// stands and of the other byte of its unit (bench/memchr_search.hpp). Each
// benchmark finds every LF in 1 MiB of
// text, a hit every 20 or 61 units (short lines), every 4096 units, or none.
// UTF-16 text is ASCII letters, or Chinese with every other unit 上 (U+4E0A,
// the bytes 0A 4E), at which a search for the byte 0A stops.
//
//   line_search_bench [Google Benchmark options]
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>

#include "engine/line_search.hpp"
#include "bench/memchr_search.hpp"

namespace {

using cjb::UnitLayout;

constexpr std::size_t kTextSize = 1 << 20;
// Units from one LF to the next; 0: none; kRandom: 1 to 121 at random.
constexpr std::size_t kRandom = ~std::size_t{0};
constexpr std::size_t kGaps[] = {20, 61, kRandom, 4096, 0};

// 1 MiB of text in `layout`, an LF ending every `gap` units (none if 0).
std::string make_text(UnitLayout layout, std::size_t gap, bool shang) {
    static const char kGbk[] = "the split \xB7\xD6\xB8\xF4 0123456789 \xD6\xD0\xCE\xC4 ";
    const std::size_t width = layout == UnitLayout::bytes ? 1 : 2;
    std::string text;
    std::mt19937 random(61);
    std::size_t next_lf = gap == kRandom ? random() % 121 : gap - 1;
    for (std::size_t i = 0; text.size() < kTextSize; ++i) {
        char16_t unit = static_cast<char16_t>('a' + i % 26);
        if (layout == UnitLayout::bytes)
            unit = static_cast<unsigned char>(kGbk[i % (sizeof kGbk - 1)]);
        if (shang) unit = i % 2 == 0 ? u'\u4E0A' : u'\u6587';  // 上, 文
        if (gap != 0 && i == next_lf) {
            unit = u'\n';
            next_lf += gap == kRandom ? 1 + random() % 121 : gap;
        }
        if (width == 1) {
            text += static_cast<char>(unit);
        } else if (layout == UnitLayout::utf16le) {
            text += static_cast<char>(unit & 0xFF);
            text += static_cast<char>(unit >> 8);
        } else {
            text += static_cast<char>(unit >> 8);
            text += static_cast<char>(unit & 0xFF);
        }
    }
    return text;
}

// Counts the hits of `find` in `text`, stepping `width` bytes past each.
template <typename Find>
void count_hits(benchmark::State& state, const std::string& text, std::size_t width, Find find) {
    std::size_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        const char* const end = text.data() + text.size();
        for (const char* p = text.data(); (p = find(p, end)) != nullptr; p += width) ++hits;
        benchmark::DoNotOptimize(hits);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["hits"] = static_cast<double>(hits);
}

const char* runtime_memchr(const char* from, const char* to) {
    return static_cast<const char*>(std::memchr(from, '\n', static_cast<std::size_t>(to - from)));
}

template <UnitLayout kLayout>
const char* ours(const char* from, const char* to) {
    return cjb::find_unit<kLayout>(from, to, '\n');
}

// The same by SSE2 alone, where AVX2 is what find_unit takes.
template <UnitLayout kLayout>
const char* ours_sse2(const char* from, const char* to) {
    return cjb::line_search_detail::find<kLayout, false>(cjb::Kernel::sse2, from, to, '\n', '\n');
}

template <UnitLayout kLayout>
const char* ours_either(const char* from, const char* to) {
    return cjb::find_either<kLayout>(from, to, '\n', '"');
}

// Counts the hits of find_units in `text`, 64 a call.
template <UnitLayout kLayout>
void count_batched(benchmark::State& state, const std::string& text) {
    constexpr std::size_t kBatch = 64;
    const char* hits_of_call[kBatch];
    std::size_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        const char* const end = text.data() + text.size();
        for (const char* p = text.data();;) {
            const std::size_t n = cjb::find_units<kLayout>(p, end, '\n', hits_of_call, kBatch);
            hits += n;
            if (n < kBatch) break;
            p = hits_of_call[n - 1] + sizeof(cjb::SearchUnit<kLayout>);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["hits"] = static_cast<double>(hits);
}

template <UnitLayout kLayout>
void add_batched(const std::string& name, const std::string& text) {
    benchmark::RegisterBenchmark(name.c_str(), [text](benchmark::State& state) {
        count_batched<kLayout>(state, text);
    })->Unit(benchmark::kMicrosecond);
}

void add(const std::string& name, const std::string& text, std::size_t width,
         const char* (*find)(const char*, const char*)) {
    benchmark::RegisterBenchmark(name.c_str(), [text, width, find](benchmark::State& state) {
        count_hits(state, text, width, find);
    })->Unit(benchmark::kMicrosecond);
}

std::string gap_name(std::size_t gap) {
    return gap == 0 ? "none" : gap == kRandom ? "random" : std::to_string(gap);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (const std::size_t gap : kGaps) {
        const std::string bytes = make_text(UnitLayout::bytes, gap, false);
        add("Bytes/memchr/gap:" + gap_name(gap), bytes, 1, runtime_memchr);
        add("Bytes/find_unit/gap:" + gap_name(gap), bytes, 1, ours<UnitLayout::bytes>);
        add("Bytes/find_unit_sse2/gap:" + gap_name(gap), bytes, 1, ours_sse2<UnitLayout::bytes>);
        add_batched<UnitLayout::bytes>("Bytes/find_units/gap:" + gap_name(gap), bytes);
        add("Bytes/find_either/gap:" + gap_name(gap), bytes, 1, ours_either<UnitLayout::bytes>);
    }
    for (const bool shang : {false, true}) {
        for (const std::size_t gap : kGaps) {
            const std::string kind = shang ? "Utf16LeShang" : "Utf16LeAscii";
            const std::string text = make_text(UnitLayout::utf16le, gap, shang);
            add(kind + "/memchr_and_check/gap:" + gap_name(gap), text, 2,
                cjb::bench::memchr_and_check_lf<false>);
            add(kind + "/find_unit/gap:" + gap_name(gap), text, 2, ours<UnitLayout::utf16le>);
            add(kind + "/find_unit_sse2/gap:" + gap_name(gap), text, 2,
                ours_sse2<UnitLayout::utf16le>);
            add_batched<UnitLayout::utf16le>(kind + "/find_units/gap:" + gap_name(gap), text);
            add(kind + "/find_either/gap:" + gap_name(gap), text, 2,
                ours_either<UnitLayout::utf16le>);
        }
    }
    for (const std::size_t gap : kGaps) {
        const std::string text = make_text(UnitLayout::utf16be, gap, true);
        add("Utf16BeShang/memchr_and_check/gap:" + gap_name(gap), text, 2,
            cjb::bench::memchr_and_check_lf<true>);
        add("Utf16BeShang/find_unit/gap:" + gap_name(gap), text, 2, ours<UnitLayout::utf16be>);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
